/*
 * Reads a config file the player picks and copies its values into the window's fields, then
 * reports how many fields were filled and what could not be carried over. choose() asks for a path
 * and hands it to open(). open() calls load(), names the config field after the file, and shows
 * the summary. load() holds BindingMarks while filling, so marks are worked out once at the end.
 * captionOf() and fieldNote() turn control names and reader notes into text that uses the window's
 * own captions.
 */
#include "main/OpenFlow.h"

#include "files/GameFolder.h"
#include "format/ConfigReader.h"
#include "main/BindingMarks.h"
#include "main/FieldLabels.h"
#include "main/WindowFields.h"
#include "platform/SpinEdit.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

OpenFlow::OpenFlow(QWidget *window, QLineEdit &cfgNameField, BindingMarks &marks, Fields fields)
    : window_(window), cfgNameField_(cfgNameField), marks_(marks), fields_(std::move(fields))
{
}

void OpenFlow::choose(const QByteArray &gameFolder)
{
    // Read-only: the dialog would otherwise remove a folder, with all it holds, in this thread.
    const QString path = QFileDialog::getOpenFileName(
        window_, QStringLiteral("Открыть конфиг"), QFile::decodeName(gameFolder),
        QStringLiteral("Конфиги (*.cfg)"), nullptr, QFileDialog::ReadOnly);
    // A cancelled dialog gives an empty path and nothing happens.
    if (!path.isEmpty())
        open(path, gameFolder);
}

OpenFlow::Loaded OpenFlow::load(const QString &path, const QByteArray &gameFolder)
{
    const ConfigReading reading = ConfigReader::readFile(GameFolder::pathOf(path), gameFolder);
    const WindowFields &windowFields = fields_();
    Loaded loaded;
    loaded.settingsFile = reading.settingsFile;
    // The report lists field notes first, then notes on fields that refused a value, and the
    // reader's other notes last.
    for (const ConfigReading::FieldNote &note : reading.fieldNotes)
        loaded.notes << fieldNote(note);
    // Without hold(), every setText() below would recompute every mark.
    marks_.hold();
    for (const ConfigReading::Text &text : reading.texts) {
        QLineEdit *field = windowFields.edit(text.field);
        // Texts for controls this window lacks are skipped and not counted.
        if (!field)
            continue;
        // A read-only field counts as filled when the file agrees with it; otherwise a note
        // reports both values.
        if (field->isReadOnly()) {
            if (text.text == field->text())
                ++loaded.filled;
            else
                loaded.notes << QStringLiteral("%1: поле не меняется, в файле «%2»")
                                    .arg(captionOf(text.field), text.text);
            continue;
        }
        QString value = text.text;
        if (const auto *number = qobject_cast<const SpinEdit *>(field)) {
            // The text is first brought into the field's range; holds() then checks that the
            // result still fits the field.
            value = number->clampedText(value);
            // Cut to its length or taken as a number, it would be saved as a value the file
            // never held.
            if (!number->holds(value)) {
                loaded.notes << QStringLiteral("%1: «%2» в поле не помещается, оставлено %3")
                                    .arg(captionOf(text.field), text.text, field->text());
                continue;
            }
            // A value changed by clamping is still set, and the note gives both the file's value
            // and the value taken.
            if (value != text.text)
                loaded.notes << QStringLiteral("%1: %2 вне пределов поля, взято %3")
                                    .arg(captionOf(text.field), text.text, value);
        }
        field->setText(value);
        ++loaded.filled;
    }
    for (const ConfigReading::Check &check : reading.checks) {
        // Checks whose control is no button in this window are skipped.
        if (QAbstractButton *button = windowFields.button(check.control)) {
            button->setChecked(check.on);
            ++loaded.filled;
        }
    }
    // release() marks once for all the texts set above.
    marks_.release();
    loaded.notes << reading.notes;
    return loaded;
}

QString OpenFlow::captionOf(const QString &control) const
{
    // Ampersands mark mnemonics in button texts, so "&Sound" is reported as "Sound".
    if (const auto *button = window_->findChild<const QAbstractButton *>(control))
        return button->text().remove(u'&');
    return FieldLabels::captionOf(window_, control);
}

QString OpenFlow::fieldNote(const ConfigReading::FieldNote &note) const
{
    using Kind = ConfigReading::FieldNote::Kind;
    const QString caption = captionOf(note.control);
    switch (note.kind) {
    case Kind::SeveralKeys:
        return QStringLiteral("%1: в файле клавиши %2, в поле взята %3")
            .arg(caption, note.values.join(QStringLiteral(", ")), note.values.value(0));
    case Kind::UnknownKey:
        // An empty key in the file gets its own wording, because there is no text to quote.
        if (note.values.value(0).isEmpty())
            return QStringLiteral("%1: в файле клавиша пустая, поле пустое и отмечено красным")
                .arg(caption);
        return QStringLiteral("%1: клавишу «%2» игра не знает, поле отмечено красным")
            .arg(caption, note.values.value(0));
    case Kind::NotZeroOrOne:
        return QStringLiteral("%1: в файле «%2» — не 0 и не 1, галочка не тронута")
            .arg(caption, note.values.value(0));
    }
    // Reached only for a kind the switch does not list; the bare caption is returned then.
    return caption;
}

void OpenFlow::open(const QString &path, const QByteArray &gameFolder)
{
    const Loaded loaded = load(path, gameFolder);
    QString name = QFileInfo(path).fileName();
    // The extension is dropped in any case, so "Binds.CFG" gives "Binds".
    if (name.endsWith(QStringLiteral(".cfg"), Qt::CaseInsensitive))
        name.chop(4);
    // The game rewrites its own config; a bind list saved over it would lose the player's other
    // bindings, so its name is not taken.
    if (name.compare(QStringLiteral("q3config"), Qt::CaseInsensitive) != 0) {
        // For a settings file, a trailing 1 is dropped, so "mybinds1" fills the field with
        // "mybinds".
        if (loaded.settingsFile && name.endsWith(u'1'))
            name.chop(1);
        cfgNameField_.setText(name);
    }
    // The count includes read-only fields that matched the file and every check that was set.
    QString text = QStringLiteral("Заполнено полей: %1.").arg(loaded.filled);
    if (!loaded.notes.isEmpty())
        text +=
            QStringLiteral("\n\nНе перенесено:\n• ") + loaded.notes.join(QStringLiteral("\n• "));
    QMessageBox::information(window_, QStringLiteral("Открыть конфиг"), text);
}
