#pragma once

#include <QString>

#include <exception>
#include <type_traits>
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

// Wraps a handler so that an error leaving it ends up in the error box instead of unwinding through
// the toolkit's frames (which are built without exception tables).
template <typename F> auto guarded(F handler)
{
    return [handler = std::move(handler)](auto &&...args) mutable {
        try {
            // Handlers that take no arguments ignore those of the signal.
            if constexpr (std::is_invocable_v<F &, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        } catch (const std::exception &error) {
            ErrorBox::showException(error);
        } catch (...) {
            ErrorBox::showUnknown();
        }
    };
}
