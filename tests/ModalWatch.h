#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on each modal window the moment it has come up, from inside that window's own event loop,
// without polling. At its deadline it takes down every modal window still up, so that a test that
// misses what it waits for fails at once instead of hanging until ctest gives up on it.
class ModalWatch : public QObject
{
public:
    // Called once for each modal window shown; returns true once the watch has seen enough.
    using Act = std::function<bool(QWidget *modal)>;

    explicit ModalWatch(Act act, int deadlineMs = 10000) : act_(std::move(act))
    {
        qApp->installEventFilter(this);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] { expire(); });
        deadline_.start(deadlineMs);
    }
    ~ModalWatch() override { qApp->removeEventFilter(this); }

    // A modal window was still up at the deadline.
    bool timedOut() const { return timedOut_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !done_ && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && widget->isModal()) {
                // Queued: it runs once the window's own event loop has started.
                QPointer<QWidget> modal(widget);
                QMetaObject::invokeMethod(
                    this,
                    [this, modal] {
                        if (modal && modal->isVisible() && !done_)
                            done_ = act_(modal);
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void expire()
    {
        done_ = true;
        // A Yes/No box ignores its close command: a dialog is rejected instead.
        for (int i = 0; i < 16; ++i) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            timedOut_ = true;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->hide();
        }
    }

    Act act_;
    QTimer deadline_;
    bool done_ = false;
    bool timedOut_ = false;
};
