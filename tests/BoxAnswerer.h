/*
 * Answers are used in the order given and default to Ok once the list runs out; each message box
 * the ModalWatch reports is recorded before it is answered, and any other modal window is left
 * alone.
 */
#pragma once

#include "ModalWatch.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

// Answers the message boxes a handler opens, one after another as each comes up, and records
// what each showed.
class BoxAnswerer
{
public:
    struct Box {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    // answers_ is declared before watch_, so the list is already filled when the watch starts and
    // can call answer().
    explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers)
        : answers_(std::move(answers)), watch_([this](QWidget *modal) { return answer(modal); })
    {
    }

    QList<Box> boxes;
    // A box was left unanswered until the deadline.
    bool timedOut() const { return watch_.timedOut(); }

private:
    bool answer(QWidget *modal)
    {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        // Stays NoButton when the box has no default button or its default is not a standard
        // button.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        if (box->defaultButton())
            defaultButton = box->standardButton(box->defaultButton());
        boxes.append(
            {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), defaultButton});
        const QMessageBox::StandardButton answer =
            answers_.isEmpty() ? QMessageBox::Ok : answers_.takeFirst();
        // An answer the box does not offer, such as Cancel on a Yes/No box, rejects the box
        // instead.
        if (QAbstractButton *button = box->button(answer))
            button->click();
        else
            box->reject();
        // Returning false keeps the watch answering every later box until its deadline.
        return false;
    }

    QList<QMessageBox::StandardButton> answers_;
    ModalWatch watch_;
};
