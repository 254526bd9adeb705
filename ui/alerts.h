#pragma once

// Calling the trader back when good lines arrive: the main window asks for attention, and the desktop's
// notification service (org.freedesktop.Notifications on the session bus) shows which line is best. Without a
// session bus or a notification service nothing is reported: the attention request is all there is.

#include "store/lines.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ui {

// "3 new lines, best 2.4 %: Tennis, Velvet Odds / Copperline"; rows best first, as the history gives them.
QString alertText(const store::LineSnapshot &lines, const std::vector<std::size_t> &rows);

class DesktopNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotifier)

public:
    // busAddress empty: the user's session bus (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus); a bus is
    // never launched for the purpose.
    explicit DesktopNotifier(QString busAddress = {}, QObject *parent = nullptr);
    ~DesktopNotifier() override;

    // Shows a notification when a service is there; returns at once and never fails.
    void notify(const QString &summary, const QString &body);

signals:
    void notified(uint id); // the service's answer, for whoever wants to know it was shown

private:
    void send(const QString &summary, const QString &body);
    bool connectBus();

    QString m_address;
    QString m_connectionName;
    bool m_connected = false;
    bool m_tried = false;
    std::optional<bool> m_markup; // whether the service reads the body as markup, once it has said
};

} // namespace ui
