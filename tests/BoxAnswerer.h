#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

// Answers the message boxes a handler opens, one after another, and records what each showed.
class BoxAnswerer : public QObject
{
public:
    struct Box {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers) : answers_(std::move(answers))
    {
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(10);
    }

    QList<Box> boxes;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == last_ || !box->isVisible())
            return;
        last_ = box;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        if (box->defaultButton())
            defaultButton = box->standardButton(box->defaultButton());
        boxes.append(
            {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), defaultButton});
        const QMessageBox::StandardButton answer =
            answers_.isEmpty() ? QMessageBox::Ok : answers_.takeFirst();
        if (QAbstractButton *button = box->button(answer))
            button->click();
        else
            box->reject();
    }

    QList<QMessageBox::StandardButton> answers_;
    QPointer<QMessageBox> last_;
    QTimer timer_;
};
