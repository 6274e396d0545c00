#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class BindingMarks;
class QLineEdit;
class QWidget;
class WindowFields;

// The save command from the press to the written files: its boxes, the checks of the config
// name and the writing of the bind list and the settings file. Every question the save asks is
// here.
class SaveFlow
{
public:
    // The window's fields, made on first use: the pages not yet shown are filled first.
    using Fields = std::function<const WindowFields &()>;

    SaveFlow(QWidget *window, const QLineEdit &cfgNameField, const BindingMarks &marks,
             Fields fields);

    // Runs one save into the folder. cfgName is set to the config name, and gets "1" appended
    // once the bind list is written. Throws what writing the files throws.
    void run(QString &cfgName, const QByteArray &folder);

private:
    // Whether the player goes on with that name: false after a box that ends the save.
    bool nameTaken(const QString &cfgName);

    QWidget *window_;
    const QLineEdit &cfgNameField_;
    const BindingMarks &marks_;
    Fields fields_;
};
