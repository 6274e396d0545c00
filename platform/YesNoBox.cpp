#include "platform/YesNoBox.h"

#include <QCloseEvent>
#include <QKeyEvent>

YesNoBox::YesNoBox(Icon icon, const QString &caption, const QString &text, QWidget *parent)
    : QMessageBox(icon, caption, text, Yes | No, parent)
{
    // The message box adds a close button to whatever flags it is given.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint);
    setDefaultButton(Yes);
}

QMessageBox::StandardButton YesNoBox::ask(Icon icon, const QString &caption, const QString &text,
                                          QWidget *parent)
{
    YesNoBox box(icon, caption, text, parent);
    return StandardButton(box.exec());
}

void YesNoBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void YesNoBox::closeEvent(QCloseEvent *event)
{
    // Alt+F4 or a window manager's close command: only the buttons answer.
    event->ignore();
}
