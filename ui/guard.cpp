#include "ui/guard.h"

#include "ui/messagebox.h"

#include <QCoreApplication>

#include <stdexcept>

namespace ui {

namespace {
ErrorHandler::Handler &installed()
{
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
        throw;
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QCoreApplication::translate("ui::ErrorHandler", "Unknown failure"));
    }
}

QString errorReportText(const QString &message, const QString &supportContact)
{
    return message + QStringLiteral("\r\n\r\n") +
           QCoreApplication::translate("ui::ErrorHandler", "You can contact us: %1").arg(supportContact);
}

} // namespace ui
