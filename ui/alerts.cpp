/*
 * Words the text for newly arrived lines and passes notifications to the desktop over a private
 * D-Bus connection. The connection is opened by the first notify call, which then asks the service
 * what it can do; the answer decides how send writes the body, and is kept for later calls. Calls
 * to the service are asynchronous, and their answers come back through watchers owned by the
 * notifier.
 */
#include "ui/alerts.h"

#include "store/shown.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace ui {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// Numbers the connection names, since Qt shares connections by name: closing one notifier's
// connection must not cut another's.
int g_connections = 0;

} // namespace

QString alertText(const store::LineSnapshot &lines, const std::vector<std::size_t> &rows)
{
    // front() needs at least one row.
    if (rows.empty())
        return {};
    const std::size_t best = rows.front();
    const QString count = rows.size() == 1
                              ? QCoreApplication::translate("ui::DesktopNotifier", "1 new line")
                              : QCoreApplication::translate("ui::DesktopNotifier", "%1 new lines").arg(rows.size());
    // The feed's texts isolated, their direction controls marked: a name cannot pose as another in the box.
    const auto shown = [&](store::Column column) { return store::shownText(lines.text(best, column)); };
    // One arg call with all the texts fills the places in a single pass, so a "%1" inside a
    // bookmaker's name stays as it is.
    return QCoreApplication::translate("ui::DesktopNotifier", "%1, best %2 %: %3, %4 / %5")

        .arg(count, shown(store::Column::Arbitrage), shown(store::Column::Sport), shown(store::Column::BookmakerA),
             shown(store::Column::BookmakerB));
}

DesktopNotifier::DesktopNotifier(QString busAddress, QObject *parent)
    : QObject(parent), m_address(std::move(busAddress)),
      m_connectionName(QStringLiteral("velmora-notifications-%1").arg(++g_connections))
{
}

DesktopNotifier::~DesktopNotifier()
{
    if (m_connected)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool DesktopNotifier::connectBus()
{
    if (m_tried)
        return m_connected;
    // Set before the attempt, so a failure counts too: later calls return false without trying
    // again.
    m_tried = true;
    QString address = m_address;
    if (address.isEmpty())
        address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString socket = QDir(runtime).filePath(QStringLiteral("bus"));
        // With an empty runtime directory the path would be a relative "bus", so a file of that
        // name in the working directory must not count. With /run/user/1000 the address is
        // unix:path=/run/user/1000/bus.
        if (!runtime.isEmpty() && QFileInfo(socket).exists())
            address = QStringLiteral("unix:path=") + socket;
    }
    if (address.isEmpty())
        return false;
    m_connected = QDBusConnection::connectToBus(address, m_connectionName).isConnected();
    return m_connected;
}

void DesktopNotifier::notify(const QString &summary, const QString &body)
{
    if (!connectBus())
        return;
    // Tests whether the answer is known, not whether it is true.
    if (m_markup) {
        send(summary, body);
        return;
    }
    // Some services read the body as markup: ask first, so that a name with "<" or "&" shows as it is.
    QDBusConnection bus(m_connectionName);
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, summary, body](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        if (reply.isError())
            return; // no notification service: the attention request is all there is
        // Several notifications may ask before the first answer comes; each is sent on its own
        // answer, but only the first sets the value.
        if (!m_markup)
            m_markup = reply.value().contains(QStringLiteral("body-markup"));
        send(summary, body);
    });
}

void DesktopNotifier::send(const QString &summary, const QString &body)
{
    QDBusConnection bus(m_connectionName);
    QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
    // The hint must travel as a D-Bus byte, hence uchar; a plain int would go out as a 32-bit
    // integer.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    // Order and types must match the Notify signature: 0 replaces no earlier notification, and -1
    // leaves the display time to the service. Only the body is escaped, and also while the answer
    // is unknown.
    message << QStringLiteral("Velmora") << uint(0) << QString() << summary
            << (m_markup.value_or(true) ? body.toHtmlEscaped() : body) << QStringList() << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (!reply.isError())
            emit notified(reply.value());
    });
}

} // namespace ui
