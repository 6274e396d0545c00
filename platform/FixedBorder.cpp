#include "platform/FixedBorder.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FixedBorder::FixedBorder(QWidget *window, QSize size) : QObject(window), size_(size) {}

void FixedBorder::install(QWidget *window)
{
    window->setMinimumSize(window->size());
    window->installEventFilter(new FixedBorder(window, window->size()));
}

bool FixedBorder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        auto *window = static_cast<QWidget *>(watched);
        if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            && window->size() != size_) {
            // Undo after the window manager has finished its own resize.
            QTimer::singleShot(0, window, [window, size = size_] {
                if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                    window->resize(size);
            });
        }
    }
    return false;
}
