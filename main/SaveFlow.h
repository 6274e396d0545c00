#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class BindingMarks;
class QAbstractButton;
class QLineEdit;
class QWidget;
class WindowFields;

// The save command from the press to the written files: its boxes, the checks of the config
// name, the writing of the bind list and the settings file, and then of autoexec.cfg as the box
// for loading at game start says. Every question the save asks is here.
class SaveFlow
{
public:
    // The window's fields, made on first use: the pages not yet shown are filled first.
    using Fields = std::function<const WindowFields &()>;

    SaveFlow(QWidget *window, const QLineEdit &cfgNameField, const QAbstractButton &loadAtStart,
             const BindingMarks &marks, Fields fields);

    // Runs one save into the folder. cfgName is set to the config name, and gets "1" appended
    // once the bind list is written. Throws what writing the two files throws; a failure with
    // autoexec.cfg after them shows its own box.
    void run(QString &cfgName, const QByteArray &folder);

private:
    // Whether the player goes on with that name: false after a box that ends the save.
    bool nameTaken(const QString &cfgName);
    // Whether the player lets the save replace files of the pair that this program did not write.
    bool replaceTaken(const QString &cfgName, const QByteArray &folder);

    QWidget *window_;
    const QLineEdit &cfgNameField_;
    const QAbstractButton &loadAtStart_;
    const BindingMarks &marks_;
    Fields fields_;
};
