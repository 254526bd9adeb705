// The program as a user meets it: log in, watch the lines arrive, lose the server.

#include "app/logindialog.h"
#include "app/startup.h"
#include "feed/httpclient.h"
#include "feed/refreshcycle.h"
#include "journal/journal.h"
#include "store/lines.h"
#include "store/localdb.h"
#include "tests/journal/smallfilesystem.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"
#include "ui/journalmodel.h"
#include "ui/journalwindow.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/plannerwindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;
using testsupport::TestResponse;
using testsupport::TestServer;
using ui::ShownMessage;

namespace {

// Runs the program in one process, from the login dialog through app::Session to the main, journal
// and planner windows, and checks what a user would read on screen. A local test server plays the
// service in the first test. The other two tests write trades through a short-lived journal, close
// it, and then let a new Session find them in the same data folder by way of HOME. A hook turns
// message boxes into entries of m_shown, so a test can count them and read their text.
const QByteArray twoLines = "(2.5,'Soccer','21/12 19:45','Alpha Bet','Lions','2.1','47','Omega','Tigers','2.05',"
                            "'48','Draw','NA','0','1');\r\n"
                            "(1.25,'Tennis','21/12 20:00','Omega','Smith','1.9','52','Zeta','Jones','2.3','43',"
                            "'','NA','0','2');";

} // namespace

class TestSession final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fromLoginToListedLinesAndALostServer();
    void readOnlyDataFolderKeepsTheJournalReadable();
    void replanIsRecordedAndTheJournalShowsIt();

private:
    QList<ShownMessage> m_shown;
};

void TestSession::init()
{
    // One object runs all the tests, so a box left from an earlier test would upset the counts
    // below.
    m_shown.clear();
    ui::MessageBox::setHook([this](const ShownMessage &m) { m_shown.append(m); });
}

void TestSession::cleanup()
{
    // The lambda set in init() holds this, so it is taken out again after each test.
    ui::MessageBox::setHook({});
}

void TestSession::fromLoginToListedLinesAndALostServer()
{
    testsupport::TestDatabase database;
    // Held by pointer so that the test can destroy the server halfway and leave the port dead.
    auto server = std::make_unique<TestServer>();
    server->on("/login.php", [](const testsupport::TestRequest &request) {
        TestResponse response;
        const QUrlQuery query = request.queryItems();
        // The space in the password has to survive the query encoding, or the answer is "Fail!".
        const bool known =
            query.queryItemValue(u"username"_s) == u"demo"_s && query.queryItemValue(u"password"_s) == u"pass word"_s;
        // The login has to accept the success word with its trailing newline.
        response.body = known ? "Success!\n" : "Fail!";
        return response;
    });
    TestResponse lines;
    lines.body = twoLines;
    server->respond("/getdata.php", lines);

    app::AppConfig config;
    config.serverBaseUrl = server->baseUrl().toString();
    config.supportContact = u"help@example.test"_s;
    config.serviceName = u"Test Lines"_s;
    config.databasePath = database.path();

    feed::HttpClient http;
    // Declared outside the block because the dialog is destroyed before the session starts.
    QString member;
    {
        app::LoginDialog login(http, config.serverBaseUrl);
        login.show();
        QTest::keyClicks(login.findChild<QLineEdit *>(app::logindialog::userName), u"demo"_s);
        QTest::keyClicks(login.findChild<QLineEdit *>(app::logindialog::password), u"pass word"_s);
        // loggedIn() is checked right after the click with no wait, so the click may return only
        // once the answer is in.
        QTest::mouseClick(login.findChild<QPushButton *>(app::logindialog::login), Qt::LeftButton);
        QVERIFY(login.loggedIn());
        member = login.memberName();
    }

    app::Session session(config, member, http);
    session.start();
    ui::MainWindow &mainWindow = session.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QCOMPARE(mainWindow.windowTitle(), u"Velmora V1.6 - Test Lines"_s);

    // The first tick requests at once; the lines arrive sorted, the first one computed.
    QTRY_COMPARE_WITH_TIMEOUT(mainWindow.lines().rowCount(), 2, 5000);
    // The rows are already there, so the last request is a refresh, not the login. It has to carry
    // the member name the dialog handed over.
    QCOMPARE(server->requests().last().queryItems().queryItemValue(u"username"_s), u"demo"_s);
    auto *grid = mainWindow.findChild<QTableView *>(ui::mainwindow::grid);
    QVERIFY(grid);
    // The server sends the 2.5 line first and the 1.25 line second, so 1.25 in row 0 proves the
    // sorting.
    QCOMPARE(grid->model()->index(0, int(store::Column::Arbitrage)).data().toString(), u"1.25"_s);
    // Omega and Zeta belong to the 1.25 line. The 2.5 line would give Alpha Bet and Omega.
    QCOMPARE(mainWindow.findChild<QLabel *>(ui::mainwindow::bookmakerA)->text(), u"Omega"_s);
    QCOMPARE(mainWindow.findChild<QLabel *>(ui::mainwindow::bookmakerB)->text(), u"Zeta"_s);
    QCOMPARE(mainWindow.findChild<QLineEdit *>(ui::mainwindow::tradeAmount)->text(), u"500"_s);
    auto *countdown = mainWindow.findChild<QLabel *>(ui::mainwindow::countdown);
    QTRY_COMPARE(countdown->text(), u"60"_s);
    QVERIFY(m_shown.isEmpty());

    // The service goes away: the next refresh reports it, and the countdown says so and tries again.
    server.reset();
    // The countdown stands near 60 seconds and the check below waits only 5, so restart() has to
    // request at once.
    mainWindow.cycle().restart();
    QTRY_COMPARE_WITH_TIMEOUT(m_shown.size(), 1, 5000);
    QCOMPARE(m_shown.first().kind, ShownMessage::Kind::Error);
    QCOMPARE(m_shown.first().title, u"Error - Velmora"_s);
    // Only the end is compared, since the reason before it depends on the network error. The
    // address is config.supportContact.
    QVERIFY2(m_shown.first().text.endsWith(u"\r\n\r\nYou can contact us: help@example.test"_s),
             qPrintable(m_shown.first().text));
    // The time of the failure stands in the middle and changes with each run, so only both ends
    // are checked.
    QVERIFY2(countdown->text().startsWith(u"Failed at "_s) && countdown->text().endsWith(u", next try in 60"_s),
             qPrintable(countdown->text()));
    QVERIFY(mainWindow.cycle().isTimerActive());
    QCOMPARE(mainWindow.lines().rowCount(), 2); // the grid keeps what it showed
}

// The user's data folder cannot be written (a read-only mount: root cannot write it either): the journal still
// opens, shows its 11 trades, and one box says which file, why, what is off and what to do.
void TestSession::readOnlyDataFolderKeepsTheJournalReadable()
{
    testsupport::SmallFileSystem disk;
    // The skip returns from the test, so it comes before HOME and the test mode are changed.
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.whyNotMounted()));
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(disk.path())); // the data folder and the settings land on the mount
    // In test mode QStandardPaths builds its folders from the home folder and ignores
    // XDG_DATA_HOME, so HOME alone decides where the data goes.
    QStandardPaths::setTestModeEnabled(true);
    const QString path = store::LocalDatabase::defaultPath();
    // Stops here if the path lies elsewhere, before any trade is written outside the mount.
    QVERIFY2(path.startsWith(disk.path()), qPrintable(path));
    {
        // The block closes the database before makeReadOnly(), as a file still open for writing
        // would block a read-only remount.
        store::LocalDatabase database(path);
        journal::Journal journal(database);
        for (int number = 1; number <= 11; ++number) {
            journal::RecordedTrade trade;
            trade.sport = u"Tennis"_s;
            trade.eventDate = u"31/3"_s;
            trade.players = u"Player %1 v Player %2"_s.arg(number).arg(number + 1);
            trade.legs = {{u"Omega"_s, u"Home"_s, u"2.10"_s, u"0"_s, u"48.78"_s},
                          {u"Zeta"_s, u"Away"_s, u"2.00"_s, u"5"_s, u"51.22"_s}};
            journal.record(trade);
        }
    }
    QVERIFY(disk.makeReadOnly());

    // The lines database stays in a writable place, so the journal is the only cause for a box.
    testsupport::TestDatabase database;
    app::AppConfig config;
    config.serverBaseUrl = u"http://127.0.0.1:1/"_s;
    config.databasePath = database.path();
    // Makes the session open the journal in the user's data folder, where the trades were just
    // recorded.
    config.userDataFolders = true;
    feed::HttpClient http;
    {
        app::Session session(config, u"demo"_s, http);
        // The box comes from building the session. start() is not called in this test.
        QCOMPARE(m_shown.size(), 1);
        const QString box = m_shown.first().text;
        QVERIFY2(box.startsWith(QDir::toNativeSeparators(path) + u" cannot be written: its folder is read-only."_s),
                 qPrintable(box));
        QVERIFY2(box.contains(u"The journal shows its trades as they stand"_s), qPrintable(box));
        QVERIFY2(box.contains(u"Make the folder writable for you"_s), qPrintable(box));
        ui::JournalWindow *journal = session.journalWindow();
        QVERIFY(journal);
        // isVisible() is false for a child of a hidden window, so the window is shown before the
        // note is checked.
        journal->show();
        QCOMPARE(journal->model()->rowCount(), 11);
        QVERIFY(journal->findChild<QLabel *>(ui::journalwindow::readOnlyNote)->isVisible());
    }
    QStandardPaths::setTestModeEnabled(false);
    qputenv("HOME", home);
}

// A trade with two legs placed, re-planned from the session as the journal window asks: the planner opens on it,
// and recording the re-plan writes the draw's new stake to the journal and into the journal window's list.
void TestSession::replanIsRecordedAndTheJournalShowsIt()
{
    QTemporaryDir home;
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path())); // the data folder and the settings land in it
    QStandardPaths::setTestModeEnabled(true);
    std::int64_t id = 0;
    {
        store::LocalDatabase database(store::LocalDatabase::defaultPath());
        journal::Journal journal(database);
        journal::RecordedTrade trade;
        trade.players = u"Home v Away"_s;
        // As planned, each leg returns about 250: 100.00 × 2.50, 69.45 × 3.60 and 75.76 × 3.30.
        // The stakes add up to 245.21, which leaves the 4.79 below.
        trade.legs = {{u"Velvet Odds"_s, u"Home"_s, u"2.50"_s, u"0"_s, u"100.00"_s},
                      {u"Brisk Bet"_s, u"Away"_s, u"3.60"_s, u"0"_s, u"69.45"_s},
                      {u"Copperline"_s, u"Draw"_s, u"3.30"_s, u"0"_s, u"75.76"_s}};
        trade.worstCaseProfit = u"4.79"_s;
        id = journal.record(trade);
        // Read back because markPlaced() needs the leg ids, which are not in the trade as it was
        // passed in.
        const journal::JournalTrade recorded = *journal.trade(id);
        // Both legs are placed at lower odds than planned, which is what makes a new plan differ
        // from the old one.
        journal.markPlaced(recorded.legs[0].id, u"2.45"_s, u"100"_s);
        journal.markPlaced(recorded.legs[1].id, u"3.40"_s, u"70"_s);
    }

    testsupport::TestDatabase database;
    app::AppConfig config;
    config.serverBaseUrl = u"http://127.0.0.1:1/"_s;
    config.databasePath = database.path();
    config.userDataFolders = true;
    feed::HttpClient http;
    {
        app::Session session(config, u"demo"_s, http);
        ui::JournalWindow *journal = session.journalWindow();
        QVERIFY(journal);
        journal->show();
        // "Re-plan the rest" on the trade in the journal window opens the planner on it.
        journal->view()->setCurrentIndex(journal->model()->index(0, 0));
        auto *replanButton = journal->findChild<QToolButton *>(ui::journalwindow::replan);
        QVERIFY(replanButton);
        // Triggering a disabled action does nothing, so this check shows the cause before the
        // planner is found missing.
        QVERIFY(replanButton->defaultAction()->isEnabled());
        replanButton->defaultAction()->trigger();
        ui::PlannerWindow *planner = session.mainWindow().planner().window();
        QVERIFY(planner);
        QVERIFY(planner->isVisible());
        // Planning finishes later, so the event loop runs until the planner is idle and its text
        // is final.
        QVERIFY(QTest::qWaitFor([planner] { return !planner->isPlanning(); }));
        // Home now returns 245 and Away 238. The draw is staked to match the lower one: 238 / 3.30
        // = 72.12. The stakes are then 242.12, and 238 − 242.12 = −4.12.
        QCOMPARE(planner->findChild<QLabel *>(ui::plannerwindow::replan)->text(),
                 u"Place 72.12 at Copperline: worst case −4.12 (planned +4.79)"_s);
        auto *record = planner->findChild<QPushButton *>(ui::plannerwindow::recordReplan);
        QVERIFY(record->isEnabled());
        record->click();
        QCOMPARE(planner->findChild<QLabel *>(ui::plannerwindow::replanned)->text(), u"Trade %1 re-planned"_s.arg(id));
        // Still one trade: the re-plan changes the recorded one and adds no second.
        QCOMPARE(journal->model()->allTrades().size(), std::size_t(1));
        const journal::JournalTrade &shown = journal->model()->allTrades().front();
        QCOMPARE(shown.legs[2].stake, u"72.12"_s);
        // Recording the new stake does not mark the leg as placed.
        QCOMPARE(shown.legs[2].placement, journal::LegPlacement::Planned);
        // first() must not be called on an empty list, so the message is taken from it only when
        // there is a box.
        QVERIFY2(m_shown.isEmpty(), qPrintable(m_shown.isEmpty() ? QString() : m_shown.first().text));
    }
    QStandardPaths::setTestModeEnabled(false);
    qputenv("HOME", homeBefore);
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
