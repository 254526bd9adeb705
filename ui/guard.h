#pragma once

// Window handlers run through guarded(): no exception may cross Qt's signal-slot machinery. (The login window
// catches its request's failures itself, as it must answer them with its own box.)
// A failure ends the handler where it arose (what it did before stays done) and reaches the error handler.

#include <QString>

#include <exception>
#include <functional>

namespace calc {
class Failure;
}

namespace ui {

// The application-wide error handler. Until one is installed, failures still show in a plain error box.
class ErrorHandler final
{
public:
    using Handler = std::function<void(const QString &message)>;
    static void install(Handler handler);
    static void report(const QString &message);
    static void reportCurrentException(); // call from a catch block
};

// A failure of the arithmetic in the user's language (what() is its English wording).
QString failureText(const calc::Failure &failure);

// The message the error box shows: the failure, an empty line, the contact line.
QString errorReportText(const QString &message, const QString &supportContact);

template <typename F> void guarded(F &&handler) noexcept
{
    try {
        handler();
    } catch (...) {
        ErrorHandler::reportCurrentException();
    }
}

} // namespace ui
