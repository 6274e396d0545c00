#include "main/OpenFlow.h"

#include "format/ConfigReader.h"
#include "main/BindingMarks.h"
#include "main/FieldLabels.h"
#include "main/WindowFields.h"
#include "platform/SpinEdit.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

OpenFlow::OpenFlow(QWidget *window, QLineEdit &cfgNameField, BindingMarks &marks, Fields fields)
    : window_(window), cfgNameField_(cfgNameField), marks_(marks), fields_(std::move(fields))
{
}

void OpenFlow::choose(const QString &folder)
{
    const QString path = QFileDialog::getOpenFileName(window_, QStringLiteral("Открыть конфиг"),
                                                      folder, QStringLiteral("Конфиги (*.cfg)"));
    if (!path.isEmpty())
        open(path);
}

OpenFlow::Loaded OpenFlow::load(const QString &path)
{
    const ConfigReading reading = ConfigReader::readFile(path);
    const WindowFields &windowFields = fields_();
    Loaded loaded;
    loaded.notes = reading.notes;
    loaded.settingsFile = reading.settingsFile;
    auto captionOf = [this](const QString &field) {
        return FieldLabels::captionOf(window_, field);
    };
    marks_.hold();
    for (const ConfigReading::Text &text : reading.texts) {
        QLineEdit *field = windowFields.edit(text.field);
        if (!field)
            continue;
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
            value = number->clampedText(value);
            if (value != text.text)
                loaded.notes << QStringLiteral("%1: %2 вне пределов поля, взято %3")
                                    .arg(captionOf(text.field), text.text, value);
            else if (value.size() > field->maxLength())
                loaded.notes << QStringLiteral("%1: «%2» длиннее поля, обрезано")
                                    .arg(captionOf(text.field), value);
        }
        field->setText(value);
        ++loaded.filled;
    }
    for (const ConfigReading::Check &check : reading.checks) {
        if (QAbstractButton *button = windowFields.button(check.control)) {
            button->setChecked(check.on);
            ++loaded.filled;
        }
    }
    marks_.release();
    return loaded;
}

void OpenFlow::open(const QString &path)
{
    const Loaded loaded = load(path);
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QStringLiteral(".cfg"), Qt::CaseInsensitive))
        name.chop(4);
    // The game rewrites its own config; a bind list saved over it would lose the player's other
    // bindings, so its name is not taken.
    if (name.compare(QStringLiteral("q3config"), Qt::CaseInsensitive) != 0) {
        if (loaded.settingsFile && name.endsWith(u'1'))
            name.chop(1);
        cfgNameField_.setText(name);
    }
    QString text = QStringLiteral("Заполнено полей: %1.").arg(loaded.filled);
    if (!loaded.notes.isEmpty())
        text +=
            QStringLiteral("\n\nНе перенесено:\n• ") + loaded.notes.join(QStringLiteral("\n• "));
    QMessageBox::information(window_, QStringLiteral("Открыть конфиг"), text);
}
