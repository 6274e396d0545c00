#pragma once

#include "format/ConfigReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class BindingMarks;
class QLineEdit;
class QWidget;
class WindowFields;

// Opening a config: the file dialog, reading the file, filling the fields and the report of what
// was filled and what was not carried over.
class OpenFlow
{
public:
    // The window's fields, made on first use: the pages not yet shown are filled first.
    using Fields = std::function<const WindowFields &()>;

    OpenFlow(QWidget *window, QLineEdit &cfgNameField, BindingMarks &marks, Fields fields);

    // Asks for a config in the game folder and opens it; nothing when the dialog is cancelled.
    void choose(const QByteArray &gameFolder);

    // Opens a config as choosing it does: fills the fields, names the config after the file and
    // tells what was filled and what was not carried over. Throws ConfigReadError, with nothing
    // changed, where the file cannot be read. Exec lines name files from the game folder, as in
    // the game.
    void open(const QString &path, const QByteArray &gameFolder);

    // The fields filled from a config, without a box: how many were filled, and what was not
    // carried over.
    struct Loaded {
        int filled = 0;
        QStringList notes;
        bool settingsFile = false;
    };
    Loaded load(const QString &path, const QByteArray &gameFolder);

private:
    // What the window calls the field or check box.
    QString captionOf(const QString &control) const;
    QString fieldNote(const ConfigReading::FieldNote &note) const;

    QWidget *window_;
    QLineEdit &cfgNameField_;
    BindingMarks &marks_;
    Fields fields_;
};
