#include "main/FieldLabels.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include <stdexcept>

FieldLabels::FieldLabels(QWidget *page) : QObject(page)
{
    for (QLineEdit *field : page->findChildren<QLineEdit *>()) {
        const QString name = field->objectName();
        if (!name.startsWith(u"ed") && !name.startsWith(u"se"))
            continue;
        auto *label = labelOf(page, name);
        if (!label)
            throw std::logic_error("Field " + name.toStdString() + " has no label "
                                   + labelName(name).toStdString());
        // Sized to its text from the start, as it is after a change of style, so that what a
        // screen reader reports of it and where its hint shows do not depend on the focus so far.
        label->adjustSize();
        labels_.insert(field, label);
        field->installEventFilter(this);
    }
}

QString FieldLabels::labelName(const QString &field)
{
    return QStringLiteral("lb") + field.mid(2);
}

QLabel *FieldLabels::labelOf(const QWidget *within, const QString &field)
{
    return within->findChild<QLabel *>(labelName(field));
}

QString FieldLabels::captionOf(const QWidget *within, const QString &field)
{
    const QLabel *label = labelOf(within, field);
    QString caption = label ? label->text() : field;
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption;
}

bool FieldLabels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        setBold(labels_.value(watched), true);
    } else if (event->type() == QEvent::FocusOut) {
        // Another program, a message box or the preview taking over is no exit from the field:
        // it keeps the focus within the window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            setBold(labels_.value(watched), false);
    }
    return false;
}

void FieldLabels::setBold(QLabel *label, bool bold)
{
    QFont font = label->font();
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    label->setFont(font);
    // Field labels size themselves to their text, so a bold label grows to the right.
    label->adjustSize();
}
