// Alerts on new lines, as the desktop receives them: a notification listener of our own on a private session
// bus (CTest starts this test under dbus-run-session) takes the place of the desktop's notification service.

#include "tests/support/windowrig.h"

#include "ui/alerts.h"
#include "ui/linewatch.h"
#include "ui/markssettings.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace Qt::StringLiterals;
using rig::Line;

namespace {

// The name and path under which listen() registers the listener; the notifier finds it only
// because both match the desktop's own, so they can't be swapped for test names.
const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;

// One received Notify call, cut down to the three arguments the tests compare.
struct Shown
{
    QString app;
    QString summary;
    QString body;
};

} // namespace

// Answers as a desktop's notification service does.
class NotificationListener final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Read afresh at every GetCapabilities call, so a test may replace the list up to the moment
    // it notifies; init() puts this default back.
    QStringList capabilities{u"body"_s, u"actions"_s};
    QList<Shown> shown;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    // QtDBus picks the slot by its parameter types, so the unused parameters must stay, in this
    // order and with these types, or the call finds no method.
    uint Notify(const QString &app, uint replacesId, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replacesId);
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        shown << Shown{app, summary, body};
        // The count after appending serves as the id: the first notification of a test gets 1, the
        // second 2, and 0 is never handed out.
        return uint(shown.size());
    }
};

class TestAlerts final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps whatever the windows store through QStandardPaths out of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        // With the address empty the second condition isn't evaluated, so no connection is tried.
        // A skip here skips every test of the class.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QDBusConnection::sessionBus().isConnected())
            QSKIP("no private session bus here (dbus-run-session missing): the desktop notifications go untested");
    }

    void init()
    {
        // One listener serves all tests; without this the counts and ids of one test would run on
        // into the next.
        m_listener.shown.clear();
        m_listener.capabilities = {u"body"_s, u"actions"_s};
    }

    void cleanup()
    {
        // Runs after failed tests too. The name has to go, because
        // noNotificationServiceIsNoError() requires a bus where nobody owns it.
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(Path);
        bus.unregisterService(Service);
    }

    void notificationReachesTheDesktopAsPlainText_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("received");
        QTest::newRow("plain body") << QStringList{u"body"_s} << u"1 new line, best 2.4 %: <b>Tennis</b> & co"_s
                                    << u"1 new line, best 2.4 %: <b>Tennis</b> & co"_s;
        // The same kind of text as above, but the service now announces markup: angle brackets and
        // ampersand must arrive as entities, so that the desktop displays them literally.
        QTest::newRow("service reads markup: escaped")
            << QStringList{u"body"_s, u"body-markup"_s} << u"<b>Tennis</b> & co"_s
            << u"&lt;b&gt;Tennis&lt;/b&gt; &amp; co"_s;
    }

    void notificationReachesTheDesktopAsPlainText()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        QFETCH(QString, received);
        listen();
        // Set before the notifier exists, so it can't have seen the default list.
        m_listener.capabilities = capabilities;
        ui::DesktopNotifier notifier;
        QSignalSpy answered(&notifier, &ui::DesktopNotifier::notified);
        notifier.notify(u"New arbitrage lines"_s, body);
        // The listener lives in this same thread and answers only while the event loop runs, so
        // the arrival is polled for.
        QTRY_COMPARE(m_listener.shown.size(), 1);
        QCOMPARE(m_listener.shown[0].app, u"Velmora"_s);
        QCOMPARE(m_listener.shown[0].summary, u"New arbitrage lines"_s);
        QCOMPARE(m_listener.shown[0].body, received);
        // The reply travels back after the call was received, hence a second wait; the id it
        // carries is the listener's count, 1.
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(answered[0][0].toUInt(), 1u);
    }

    void noNotificationServiceIsNoError()
    {
        // The bus is there, the service is not: nothing shown, nothing reported, and the window still alerts.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
        rig::Windows w;
        QSignalSpy alerted(&w.main->lineWatch(), &ui::LineWatch::alerted);
        ui::MarkSettings settings;
        settings.alertOn = true;
        w.main->lineWatch().applySettings(settings);
        w.serve({rig::twoWay()});
        w.refresh();
        QCOMPARE(alerted.size(), 1);
        // An error reply would arrive late, and its absence can't be polled for, so the test gives
        // it 200 ms before looking.
        QTest::qWait(200);
        QVERIFY(w.boxes.errors.isEmpty());
        QVERIFY(w.boxes.shown.isEmpty());

        ui::DesktopNotifier nowhere(u"unix:path=/nonexistent/velmora-bus"_s);
        nowhere.notify(u"s"_s, u"b"_s); // no bus at all: returns quietly
    }

    void mainWindowAlertsOncePerNewGoodLine()
    {
        listen();
        rig::Windows w;
        ui::MarkSettings settings;
        settings.alertOn = true;
        // The limit is inclusive: of the three lines below, 2.4 and 2 alert and 1.9 doesn't.
        settings.alertAtOrAbove = 2;
        w.main->lineWatch().applySettings(settings);

        Line best = rig::twoWay();
        best.arbitrage = u"2.4"_s;
        best.bookmakerA = u"O'Brien Sports"_s;
        best.bookmakerB = u"Zeta"_s;
        Line good = rig::twoWay();
        good.arbitrage = u"2"_s;
        good.playerA = u"Second"_s;
        Line low = rig::twoWay();
        low.arbitrage = u"1.9"_s;
        low.playerA = u"Low"_s;
        // The best line is served last, so the text can't pass by naming the first one that
        // qualifies.
        w.serve({low, good, best});
        w.refresh();
        QTRY_COMPARE(m_listener.shown.size(), 1);
        QCOMPARE(m_listener.shown[0].body, u"2 new lines, best 2.4 %: Soccer, O'Brien Sports / Zeta"_s);

        // Still listed at the next refresh: no second alert; a new good line alerts alone.
        w.refresh();
        // The 2.4 line is still listed, yet the next text must count one line and name 3 as the
        // best: figures come from the new lines alone.
        Line later = rig::twoWay();
        later.arbitrage = u"3"_s;
        later.playerA = u"Later"_s;
        w.serve({low, good, best, later});
        w.refresh();
        QTRY_COMPARE(m_listener.shown.size(), 2);
        QCOMPARE(m_listener.shown[1].body, u"1 new line, best 3 %: Soccer, Alpha Bet / Omega"_s);
        // Leaves time for a stray extra notification, which the wait above would miss by stopping
        // at the second.
        QTest::qWait(200);
        QCOMPARE(m_listener.shown.size(), 2);
        QVERIFY(w.boxes.errors.isEmpty());
    }

    // A name with direction controls would pose as another in the notification: it arrives marked and isolated.
    void alertNamesAreMarkedAndIsolated()
    {
        listen();
        rig::Settings known;
        // Both names are also entered as known bookmakers: one wrapped in U+202E and U+202C, which
        // reverse the display order, the other plain Hebrew letters.
        known.bookmakers << testsupport::TestBookmaker{u"\u202Eevil.exe\u202C"_s, u"http://x.example/"_s}
                         << testsupport::TestBookmaker{u"\u05D1\u05D8"_s, u"http://y.example/"_s};
        rig::Windows w(known);
        QSignalSpy alerted(&w.main->lineWatch(), &ui::LineWatch::alerted);
        ui::MarkSettings settings;
        settings.alertOn = true;
        w.main->lineWatch().applySettings(settings);
        Line line = rig::twoWay();
        line.bookmakerA = u"\u202Eevil.exe\u202C"_s;
        line.bookmakerB = u"\u05D1\u05D8"_s;
        w.serve({line});
        w.refresh();
        // The two controls turn into visible names in brackets, while the honest right-to-left
        // name keeps its letters and is enclosed in U+2068 and U+2069, so it can't reorder the
        // text around it.
        const QString expected =
            u"1 new line, best 1.5 %: Soccer, \u27E8RLO\u27E9evil.exe\u27E8PDF\u27E9 / \u2068\u05D1\u05D8\u2069"_s;
        // The signal has fired by the time refresh() returns; the notification, carrying the same
        // text, needs the wait below.
        QCOMPARE(alerted.size(), 1);
        QCOMPARE(alerted[0][0].toString(), expected);
        QTRY_COMPARE(m_listener.shown.size(), 1);
        QCOMPARE(m_listener.shown[0].body, expected);
    }

private:
    // Called by the tests that want a notification service; the object is registered before the
    // name, so whoever sees the name finds the object behind it.
    void listen()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerObject(Path, &m_listener, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(Service));
    }

    NotificationListener m_listener;
};

QTEST_MAIN(TestAlerts)
#include "tst_alerts.moc"
