/*
 * Turns a failure caught at the edge of a window handler into a message for the user. The header's
 * guarded() catches what a handler throws and calls reportCurrentException(), which throws it
 * again to learn its type, words it and passes the text to report(). That hands it to the one
 * handler install() stored, or to an error box if none is set.
 */
#include "ui/guard.h"

#include "calc/numbers.h"
#include "ui/messagebox.h"

#include <QCoreApplication>

#include <stdexcept>

namespace ui {

namespace {
ErrorHandler::Handler &installed()
{
    // Built on the first call, so install() and report() do not depend on the order in which other
    // statics are set up.
    static ErrorHandler::Handler instance;
    return instance;
}
} // namespace

void ErrorHandler::install(Handler handler)
{
    installed() = std::move(handler);
}

void ErrorHandler::report(const QString &message)
{
    if (installed())
        installed()(message);
    else
        MessageBox::error(message);
}

void ErrorHandler::reportCurrentException()
{
    try {
        // Rethrows the exception being handled; with none in flight this would end the program
        // through std::terminate.
        throw;
    } catch (const calc::Failure &failure) {
        report(failureText(failure));
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QCoreApplication::translate("ui::ErrorHandler", "Unknown failure"));
    }
}

QString failureText(const calc::Failure &failure)
{
    const QString text = QString::fromStdString(failure.text());
    switch (failure.kind()) {
    case calc::Failure::Kind::NotAFloat:
        return QCoreApplication::translate("ui::ErrorHandler", "'%1' is not a valid floating point value").arg(text);
    case calc::Failure::Kind::NotAnInteger:
        return QCoreApplication::translate("ui::ErrorHandler", "'%1' is not a valid integer value").arg(text);
    case calc::Failure::Kind::NotADecimal:
        return QCoreApplication::translate("ui::ErrorHandler", "'%1' is not a valid number").arg(text);
    case calc::Failure::Kind::DivisionByZero:
        return QCoreApplication::translate("ui::ErrorHandler", "Floating point division by zero");
    case calc::Failure::Kind::InvalidOperation:
        return QCoreApplication::translate("ui::ErrorHandler", "Invalid floating point operation");
    case calc::Failure::Kind::Overflow:
        return QCoreApplication::translate("ui::ErrorHandler", "Floating point overflow");
    // Has no translated wording here, so the text falls back to what().
    case calc::Failure::Kind::Other:
        break;
    }
    return QString::fromUtf8(failure.what());
}

QString errorReportText(const QString &message, const QString &supportContact)
{
    return message + QStringLiteral("\r\n\r\n") +
           QCoreApplication::translate("ui::ErrorHandler", "You can contact us: %1").arg(supportContact);
}

} // namespace ui
