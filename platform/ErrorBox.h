#pragma once

#include <QString>

#include <exception>
#include <utility>

// The application-wide error box. Handlers never catch their own errors: every connection to a
// handler goes through guarded(), which ends the handler and shows its error here, after which
// the program goes on with the next event.
namespace ErrorBox {

// The message as shown: a full stop is added unless the text is empty or already ends in a
// character whose code is at or below that of the full stop.
QString withFullStop(const QString &message);

// Modal box owned by the application: caption is the application title (its name), stop icon, OK.
void show(const QString &message);

// Shows the message of an exception that escaped a handler.
void showException(const std::exception &error);
void showUnknown();

// Shows the message later, from the event loop: for errors found while painting.
void post(const QString &message);

} // namespace ErrorBox

// A handler whose errors end up in the error box instead of unwinding through the toolkit's frames
// (which are built without exception tables). It takes the arguments its handler takes, so a
// connection passes on as many of the signal's arguments as the handler wants.
template <typename F> class Guarded
{
public:
    explicit Guarded(F handler) : handler_(std::move(handler)) {}

    template <typename... Args>
    auto operator()(Args &&...args)
        -> decltype(std::declval<F &>()(std::forward<Args>(args)...), void())
    {
        try {
            handler_(std::forward<Args>(args)...);
        } catch (const std::exception &error) {
            ErrorBox::showException(error);
        } catch (...) {
            ErrorBox::showUnknown();
        }
    }

private:
    F handler_;
};

// For connect(), or called at once where a handler runs outside a connection.
template <typename F> Guarded<F> guarded(F handler)
{
    return Guarded<F>(std::move(handler));
}
