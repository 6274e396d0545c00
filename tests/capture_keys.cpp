// A binding field in capture mode for the key name test: prints the capture prompt, then for
// every key press the name capture gives it and Qt's key and modifiers of the press, in hex ("key
// F5 1000034 0"; "key (none) ..." where capture refuses the key), and starts capture again.
#include "main/KeyCapture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

class PressReporter : public QObject
{
public:
    PressReporter(KeyCapture &capture, QLineEdit &field) : capture_(capture), field_(field) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Capture mode ends when the field loses the focus, as when the window is first focused.
        if (event->type() == QEvent::FocusIn && !capture_.capturing())
            QTimer::singleShot(0, this, [this] { capture_.start(&field_); });
        const auto *press =
            event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        if (press && !press->isAutoRepeat()) {
            // Capture takes the press after this filter: its outcome is known once the event is
            // done.
            const int key = press->key();
            const unsigned modifiers = press->modifiers().toInt();
            QTimer::singleShot(0, this, [this, key, modifiers] {
                const bool refused = capture_.capturing() != nullptr;
                std::printf("key %s %x %x\n", refused ? "(none)" : qPrintable(field_.text()), key,
                            modifiers);
                std::fflush(stdout);
                capture_.start(&field_);
            });
        }
        return false;
    }

private:
    KeyCapture &capture_;
    QLineEdit &field_;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("capture_keys"));
    KeyCapture capture;
    capture.install(&field);
    PressReporter reporter(capture, field);
    field.installEventFilter(&reporter);
    field.resize(300, 30);
    field.show();
    capture.start(&field);
    std::printf("prompt %s\n", qPrintable(field.placeholderText()));
    std::fflush(stdout);
    return app.exec();
}
