#include "platform/FixedBorder.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// No window on X11 is larger than this.
constexpr int largestWindow = 32767;

// The size hints live on the native window, which exists only once the widget is about to show.
class SizeHints : public QObject
{
public:
    SizeHints(QWidget *window, QSize size) : QObject(window), size_(size) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange) {
            auto *window = static_cast<QWidget *>(watched);
            if (QWindow *handle = window->windowHandle()) {
                // Some window managers keep to the steps when maximising too: a maximised window
                // has none, so that it fills the screen there as well.
                const bool maximised =
                    window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
                handle->setBaseSize(size_);
                handle->setSizeIncrement(maximised ? QSize() : QSize(largestWindow, largestWindow));
            }
        }
        return false;
    }

private:
    QSize size_;
};

} // namespace

namespace FixedBorder {

void install(QWidget *window)
{
    // Window managers take a window whose minimum and maximum sizes are equal for one that cannot
    // be maximised either, and drop the maximise button. Instead the window may grow only in
    // steps larger than any screen: a drag of the border leaves its size and place alone, while
    // maximising, which ignores the steps, fills the screen.
    window->setMinimumSize(window->size());
    window->installEventFilter(new SizeHints(window, window->size()));
}

} // namespace FixedBorder
