// The refresh cycle end to end: a loopback data server, a real main.mdb, the cycle's signals as the window sees them.

#include "feed/httpclient.h"
#include "feed/linewriter.h"
#include "feed/refreshcycle.h"
#include "store/sqlite.h"
#include "store/store.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;
using testsupport::TestDatabase;
using testsupport::TestResponse;
using testsupport::TestServer;

// Drives a feed cycle by calling tick() by hand, then compares the ordered events, the rows left
// in arbit and the server's request count with what the case expects. tick() comes back once its
// request is over, so the checks can follow it directly. It runs the event loop while it waits,
// which lets timers set beforehand act in the middle of a request. A step given to
// setSnapshotStep() runs on the worker thread, and two tests use it to observe or hold that
// thread. Every test builds its own Fixture, so no state passes from one test to the next.
class TestRefreshCycle final : public QObject
{
    Q_OBJECT

private slots:
    void feedOutcomes_data();
    void feedOutcomes();
    void errorStatusThenSuccess();
    void countsDownToTheNextRequest_data();
    void countsDownToTheNextRequest();
    void connectionFailureToldThenTriedAgain();
    void recoversAfterThreeFailures();
    void errorStatusAfterAFailureCountsPlainly();
    void unreadableLevelFailsAfterTheRewrite();
    void restartDuringARequestAppliesAfterIt();
    void endingDuringARequest_data();
    void endingDuringARequest();
    void snapshotStepRunsOnTheWorkerAndTravelsWithTheLines();
    void windowActsDuringTheRewrite_data();
    void windowActsDuringTheRewrite();
    void largeFeedListedInFigureOrderWithItsAddresses();
    void unwritableFileKeepsItsLinesInTheGrid_data();
    void unwritableFileKeepsItsLinesInTheGrid();
};

namespace {

// The time comes from the clock the Fixture sets; tests append the remaining count, so failedAt +
// "60" is the label right after a failure at rate 1.
const QString failedAt = u"countdown Failed at 10:42:07, next try in "_s;

// The cycle is handed a pointer to this object, so a test can change a field between two ticks and
// the next refresh uses the new value.
class FixedSettings final : public feed::FeedSettings
{
public:
    int rate = 1;
    QString amount = u"500"_s;
    // Kept as text so that a test can supply something that is not a number, such as "abc", and
    // see the refresh fail on it.
    QString level = u"100"_s;

    int refreshRate() override { return rate; }
    QString defaultAmountText() override { return amount; }
    QString levelText() override { return level; }
};

// One cycle over its own server and database; every signal and error lands in `events`, in order.
struct Fixture
{
    // The order of the members matters. The store is built from the database's path, and the cycle
    // from the store and the client. Destruction runs in reverse, so the cycle goes before the
    // settings, client, store, database and server it works with.
    TestServer server;
    TestDatabase db;
    store::Store store{db.path()};
    feed::HttpClient http;
    FixedSettings settings;
    // Held by pointer so that a test can destroy the cycle while a request is still running.
    std::unique_ptr<feed::RefreshCycle> cycle = std::make_unique<feed::RefreshCycle>(store, http);
    QStringList events;

    Fixture()
    {
        cycle->setRequestUrl(
            feed::buildRequestUrl(server.baseUrl().toString(), u"getdata.php"_s, {{u"username"_s, u"demo"_s}}));
        cycle->setSettings(&settings);
        cycle->setClock([] { return QTime(10, 42, 7); });
        cycle->setErrorHandler([this](const QString &message) { events << u"error: "_s + message; });
        // The cycle is also the receiver in the connections below, so they end with it when a test
        // resets the pointer.
        feed::RefreshCycle *c = cycle.get();
        QObject::connect(c, &feed::RefreshCycle::countdownTextChanged, c,
                         [this](const QString &text) { events << u"countdown "_s + text; });
        QObject::connect(c, &feed::RefreshCycle::failureNoticeChanged, c,
                         [this](bool visible) { events << (visible ? u"notice shown"_s : u"notice hidden"_s); });
        QObject::connect(c, &feed::RefreshCycle::linesClosed, c, [this] { events << u"closed"_s; });
        // The signal carries a second argument, the result of the snapshot step; Qt lets a slot
        // take fewer arguments, and this one leaves it out. The ids are listed in grid order, and
        // a snapshot without lines gives "opened " with nothing after it.
        QObject::connect(c, &feed::RefreshCycle::linesOpened, c,
                         [this](const std::shared_ptr<const store::LineSnapshot> &lines) {
                             QStringList ids;
                             for (std::size_t row = 0; row < lines->size(); ++row)
                                 ids << lines->text(row, store::Column::Id);
                             events << u"opened "_s + ids.join(u',');
                         });
        QObject::connect(c, &feed::RefreshCycle::tradeAmountReset, c,
                         [this](const QString &text) { events << u"amount "_s + text; });
    }

    void serve(const QByteArray &body, const QByteArray &contentType = "text/html")
    {
        TestResponse response;
        response.body = body;
        response.contentType = contentType;
        server.respond("/getdata.php", response);
    }

    // Rows come in the order they were inserted, which is the feed's order and can differ from the
    // grid's. One row reads like "a|Home|2.10".
    QStringList stored() const
    {
        return db.column(u"SELECT Id || '|' || PlayerA || '|' || OddsA FROM arbit ORDER BY rowid"_s);
    }

    // Counting down to the next request, at the refresh rate.
    bool isCountingFromTheRate() const
    {
        // At rate 1 the count must be exactly 60, so this holds right after a refresh and fails
        // once another tick has passed. It suits rates of 1 and up: for rate 0 the product is 0
        // although the cycle counts from 60.
        return cycle->isTimerActive() && !cycle->isRequesting() && cycle->count() == settings.rate * 60;
    }

    // From a count of 60, 59 ticks lead down to 1 and the 60th requests. The limit of 1000 ends
    // the loop if no request ever comes; the callers' own checks then fail.
    void tickUntilRequested()
    {
        const int before = server.requestCount("/getdata.php");
        for (int i = 0; i < 1000 && server.requestCount("/getdata.php") == before; ++i)
            cycle->tick();
    }
};

// Player, odds and figure are inserted as complete SQL literals, quotes included, so a test can
// pass a bare number or doubled quotes. The id gets its quotes from the template and must be given
// without them.
QString record(const QString &id, const QString &playerA = u"'Home'"_s, const QString &oddsA = u"'2.10'"_s,
               const QString &figure = u"1.5"_s)
{
    // All four texts go into one arg() call, which replaces the placeholders in a single pass; a
    // percent sign inside a value is not taken for another placeholder. The record has 15 values,
    // the number the feed reader expects.
    return u"(%1, 'Soccer', '12/05 19:45', 'Zeta', %2, %3, '47.6', 'Omega', 'Away', '2.05', '48.8', '', 'NA', '', "
           "'%4');"_s.arg(figure, playerA, oddsA, id);
}

const QStringList requested{u"countdown Refreshing..."_s};
// What a successful status brings before the body is judged: the notice goes and the grid closes.
// A bad record therefore still yields these events ahead of its error.
const QStringList received = requested + QStringList{u"notice hidden"_s, u"closed"_s};

} // namespace

void TestRefreshCycle::feedOutcomes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("events");

    const QByteArray html = "text/html";
    // The ids are given in grid order, lowest figure first. A good refresh ends with the amount
    // reset and the plain countdown.
    const auto done = [](const QString &ids) {
        return received + QStringList{u"opened "_s + ids, u"amount 500"_s, u"countdown 60"_s};
    };
    // After a bad record the grid is not opened again and the amount is not reset; the error comes
    // before the new label.
    const auto failed = [](const QString &message) {
        return received + QStringList{u"error: "_s + message, failedAt + u"60"_s};
    };

    // Figure 0.5 puts b ahead of a (1.5) in the grid, while the table keeps a, b as the feed sent
    // them.
    QTest::newRow("two records") << (record(u"a"_s) + record(u"b"_s, u"'Guests'"_s, u"'3'"_s, u"0.5"_s)).toUtf8()
                                 << html << QStringList{u"a|Home|2.10"_s, u"b|Guests|3"_s} << done(u"b,a"_s);
    // An empty answer is a good one with no records: the earlier line is removed and an empty list
    // opens.
    QTest::newRow("empty body") << QByteArray() << html << QStringList() << done(QString());
    QTest::newRow("white space only") << QByteArray(" \r\n\t \n") << html << QStringList() << done(QString());
    // Both figures are 1.5, and equal figures keep the feed's order, hence a,b.
    QTest::newRow("line breaks between records")
        << (u"\r\n"_s + record(u"a"_s) + u"\r\n\r\n"_s + record(u"b"_s) + u"\n"_s).toUtf8() << html
        << QStringList{u"a|Home|2.10"_s, u"b|Home|2.10"_s} << done(u"a,b"_s);
    // chopped(1) takes the final semicolon off record b. Record a was complete, so it stays stored
    // although the refresh as a whole fails.
    QTest::newRow("last record without its semicolon")
        << (record(u"a"_s) + record(u"b"_s).chopped(1)).toUtf8() << html << QStringList{u"a|Home|2.10"_s}
        << failed(u"Record 2 has no closing \";\""_s);
    QTest::newRow("14 values") << (record(u"a"_s) + u"(1, 's', 'd', 'Zeta', 'p', '2', 'x', 'Omega', 'q', '2', 'x', "
                                                    "'', 'NA', '');"_s)
                                      .toUtf8()
                               << html << QStringList{u"a|Home|2.10"_s}
                               << failed(u"Record 2: expected 15 values, found 14"_s);
    // Doubled quotes stand for one quote inside a literal: 'x'' OR ''a''=''a' must be stored as x'
    // OR 'a'='a. The check on the options row in feedOutcomes() would show it if the DELETE had
    // been run.
    QTest::newRow("injection texts stored verbatim")
        << record(u"i"_s, u"'x'' OR ''a''=''a'"_s, u"''') DELETE FROM options --'"_s).toUtf8() << html
        << QStringList{u"i|x' OR 'a'='a|') DELETE FROM options --"_s} << done(u"i"_s);
    // The unquoted 2.50 must come back with its last zero; passing it through a double would leave
    // 2.5.
    QTest::newRow("bare number keeps its digits")
        << record(u"n"_s, u"'Home'"_s, u"2.50"_s).toUtf8() << html << QStringList{u"n|Home|2.50"_s} << done(u"n"_s);
    // Reading stops at the first bad record: a is kept, b is refused, and c is not stored although
    // it is well formed.
    QTest::newRow("non-numeric arbitrage keeps the rows before it")
        << (record(u"a"_s) + record(u"b"_s, u"'Home'"_s, u"'2.10'"_s, u"'abc'"_s) + record(u"c"_s)).toUtf8() << html
        << QStringList{u"a|Home|2.10"_s} << failed(u"Record 2: the arbitrage figure 'abc' is not a number"_s);
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + record(u"a"_s).toUtf8() << html
                                     << QStringList{u"a|Home|2.10"_s} << done(u"a"_s);
    // In Latin-1 the ü is the single byte FC, which is not valid UTF-8, so the right text proves
    // that the charset in the header was used.
    QTest::newRow("Latin-1 charset") << record(u"m"_s, u"'München'"_s).toLatin1()
                                     << QByteArray("text/html; charset=ISO-8859-1") << QStringList{u"m|München|2.10"_s}
                                     << done(u"m"_s);
}

void TestRefreshCycle::feedOutcomes()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, events);

    Fixture f;
    // No expected result contains this line, so each case also proves that the rewrite removed it,
    // even where a record then failed.
    feed::writeLines(f.store, record(u"old"_s)); // the lines of an earlier run
    f.serve(body, contentType);

    // The count starts at 1, so this first tick sends the request.
    f.cycle->tick();

    QCOMPARE(f.events, events);
    QCOMPARE(f.stored(), stored);
    QCOMPARE(f.server.requestCount("/getdata.php"), 1);
    QCOMPARE(f.server.requests().first().query, QByteArray("username=demo"));
    QVERIFY(f.isCountingFromTheRate()); // after a failure too: the feed tries again by itself
    QCOMPARE(f.db.column(u"SELECT refrate || '|' || defamount || '|' || arblevel FROM options"_s),
             QStringList{u"1|500.0|100.0"_s});
    QCOMPARE(f.db.integrityCheck(), u"ok"_s);
}

void TestRefreshCycle::errorStatusThenSuccess()
{
    Fixture f;
    feed::writeLines(f.store, record(u"old"_s));
    int calls = 0;
    f.server.on("/getdata.php", [&calls](const testsupport::TestRequest &) {
        TestResponse response;
        // The 500 answer carries a perfectly good record as well; the stored lines staying at
        // "old" shows that the body of an error status is not used.
        response.status = ++calls == 1 ? 500 : 200;
        response.body = record(u"new"_s).toUtf8();
        return response;
    });
    f.settings.amount = QString(); // a default amount of 0 shows as an empty text, and is passed on as such

    f.cycle->tick();
    // An error status is not reported through the error handler: the notice shows, the grid closes
    // and stays closed, and the amount is still reset. The countdown is the plain one, without
    // "Failed at".
    QCOMPARE(f.events, requested + QStringList({u"notice shown"_s, u"closed"_s, u"amount "_s, u"countdown 60"_s}));
    QCOMPARE(f.stored(), QStringList{u"old|Home|2.10"_s}); // an error status leaves the stored lines alone
    QVERIFY(f.cycle->isTimerActive());

    f.events.clear();
    f.settings.amount = u"250"_s;
    // Sets the count back to 1, so the next tick requests at once instead of after 60 ticks.
    f.cycle->restart();
    f.cycle->tick();
    QCOMPARE(f.events, received + QStringList({u"opened new"_s, u"amount 250"_s, u"countdown 60"_s}));
    QCOMPARE(f.stored(), QStringList{u"new|Home|2.10"_s});
}

void TestRefreshCycle::countsDownToTheNextRequest_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("ticks");

    QTest::newRow("one minute") << 1 << 60;
    QTest::newRow("two minutes") << 2 << 120;
    QTest::newRow("rate 0 counts as 1") << 0 << 60;
    QTest::newRow("negative rate counts as 1") << -5 << 60;
}

void TestRefreshCycle::countsDownToTheNextRequest()
{
    QFETCH(int, rate);
    QFETCH(int, ticks);

    Fixture f;
    f.settings.rate = rate;
    f.serve(record(u"a"_s).toUtf8());
    QCOMPARE(f.cycle->count(), 1); // the first tick requests at once
    f.cycle->tick();
    QCOMPARE(f.cycle->count(), ticks);
    QCOMPARE(f.events.last(), u"countdown %1"_s.arg(ticks));

    f.events.clear();
    // One tick fewer than the count: from 60, 59 ticks give the texts 59 down to 1, and still no
    // second request.
    for (int i = 1; i < ticks; ++i)
        f.cycle->tick();
    QCOMPARE(f.events.size(), ticks - 1);
    QCOMPARE(f.events.first(), u"countdown %1"_s.arg(ticks - 1));
    QCOMPARE(f.events.last(), u"countdown 1"_s);
    QCOMPARE(f.server.requestCount("/getdata.php"), 1);

    // The tick at 1 requests; a countdown of 0 is not shown.
    f.cycle->tick();
    QCOMPARE(f.server.requestCount("/getdata.php"), 2);
    QCOMPARE(f.cycle->count(), ticks);
}

void TestRefreshCycle::connectionFailureToldThenTriedAgain()
{
    Fixture f;
    f.serve(record(u"a"_s).toUtf8());
    // Nothing listens on this port, so the connection is refused while the Fixture's own server
    // keeps a request count of 0.
    f.cycle->setRequestUrl(QUrl(u"http://127.0.0.1:%1/getdata.php?username=demo"_s.arg(testsupport::closedPort())));
    bool countingDuringTheBox = true;
    // Takes the place of the Fixture's handler, so it has to record the message itself. The real
    // handler shows a box that runs events, and the tick in here imitates one arriving meanwhile.
    f.cycle->setErrorHandler([&](const QString &message) {
        f.events << u"error: "_s + message;
        countingDuringTheBox = f.cycle->isTimerActive();
        f.cycle->tick(); // a tick meanwhile requests nothing
    });

    f.cycle->tick();
    // Exactly three events: no answer came, so the notice and the grid are left as they were. A
    // tick in the handler that counted or requested would add a fourth.
    QCOMPARE(f.events.size(), 3);
    QCOMPARE(f.events.first(), u"countdown Refreshing..."_s);
    QVERIFY2(f.events[1].startsWith(u"error: "_s), qPrintable(f.events[1]));
    QCOMPARE(f.events.last(), failedAt + u"60"_s); // the label tells the truth, not "Refreshing..."
    // The timer rests while the error is being told and runs again afterwards.
    QVERIFY(!countingDuringTheBox);
    QVERIFY(f.isCountingFromTheRate());

    f.events.clear();
    // A new address does not cut the wait short: the next tick goes from 60 to 59, keeps the
    // failure label and sends nothing.
    f.cycle->setRequestUrl(f.server.baseUrl().resolved(QUrl(u"getdata.php"_s)));
    f.cycle->tick();
    QCOMPARE(f.events, QStringList{failedAt + u"59"_s});
    QCOMPARE(f.server.requestCount("/getdata.php"), 0);
    // Save restarts at once, also after a failure.
    f.cycle->restart();
    QCOMPARE(f.cycle->count(), 1);
    f.cycle->tick();
    QCOMPARE(f.server.requestCount("/getdata.php"), 1);
    QCOMPARE(f.events.last(), u"countdown 60"_s);
}

void TestRefreshCycle::recoversAfterThreeFailures()
{
    // Cut short twice (the same failure, told once), a bad figure, then a good answer: each retry comes by itself.
    Fixture f;
    int calls = 0;
    f.server.on("/getdata.php", [&calls](const testsupport::TestRequest &) {
        TestResponse response;
        response.body = record(u"good"_s).toUtf8();
        // Calls 1 and 2 break off after 10 bytes and give the same message, so the second is not
        // told again. Call 3 is complete but has the figure 'x', a different failure, so it is
        // told.
        switch (++calls) {
        case 1:
        case 2:
            response.cutAfterBytes = 10;
            response.resetAfterCut = true;
            break;
        case 3:
            response.body = record(u"bad"_s, u"'Home'"_s, u"'2.10'"_s, u"'x'"_s).toUtf8();
            break;
        default:
            break;
        }
        return response;
    });

    f.cycle->tick();
    QCOMPARE(f.events.filter(u"error: "_s).size(), 1);
    QCOMPARE(f.events.last(), failedAt + u"60"_s);
    QVERIFY(f.isCountingFromTheRate());

    f.events.clear();
    f.tickUntilRequested();
    QCOMPARE(calls, 2);
    QCOMPARE(f.events.filter(u"error: "_s).size(), 0); // the same failure again: only the label says it
    QCOMPARE(f.events.last(), failedAt + u"60"_s);

    f.events.clear();
    f.tickUntilRequested();
    QCOMPARE(calls, 3);
    QCOMPARE(f.events.filter(u"error: "_s),
             QStringList{u"error: Record 1: the arbitrage figure 'x' is not a number"_s});
    QVERIFY(f.isCountingFromTheRate());

    f.events.clear();
    f.tickUntilRequested();
    QCOMPARE(calls, 4);
    QCOMPARE(f.events.filter(u"error: "_s).size(), 0);
    QVERIFY(f.events.contains(u"opened good"_s));
    QCOMPARE(f.events.last(), u"countdown 60"_s); // the first good answer clears the failure
    // One more tick shows that the failure is gone from the countdown itself, not just from the
    // text set after the answer.
    f.cycle->tick();
    QCOMPARE(f.events.last(), u"countdown 59"_s);
    QCOMPARE(f.stored(), QStringList{u"good|Home|2.10"_s});
}

void TestRefreshCycle::errorStatusAfterAFailureCountsPlainly()
{
    // The red notice tells of an error status; the countdown must not still speak of the failure before it.
    Fixture f;
    f.serve(record(u"a"_s, u"'Home'"_s, u"'2.10'"_s, u"'x'"_s).toUtf8());
    f.cycle->tick();
    QCOMPARE(f.events.last(), failedAt + u"60"_s);

    TestResponse status;
    status.status = 503;
    f.server.respond("/getdata.php", status);
    f.events.clear();
    f.tickUntilRequested();
    // The 59 ticks before the request still showed the failure label; the comparison starts at
    // "Refreshing..." to leave them out.
    QCOMPARE(f.events.mid(f.events.indexOf(u"countdown Refreshing..."_s)),
             requested + QStringList({u"notice shown"_s, u"closed"_s, u"amount 500"_s, u"countdown 60"_s}));
    f.cycle->tick();
    QCOMPARE(f.events.last(), u"countdown 59"_s);
}

void TestRefreshCycle::unreadableLevelFailsAfterTheRewrite()
{
    Fixture f;
    f.serve(record(u"a"_s).toUtf8());
    f.settings.level = u"abc"_s;

    f.cycle->tick();

    // The level is read after the lines are stored but before the grid opens, so there is an error
    // with no "opened" event although the new line is in the table.
    QCOMPARE(f.events,
             received + QStringList({u"error: 'abc' is not a valid floating point value"_s, failedAt + u"60"_s}));
    QCOMPARE(f.stored(), QStringList{u"a|Home|2.10"_s}); // the rewrite had happened
    QVERIFY(f.isCountingFromTheRate());
}

void TestRefreshCycle::restartDuringARequestAppliesAfterIt()
{
    Fixture f;
    TestResponse slow;
    slow.body = record(u"a"_s).toUtf8();
    slow.delayMs = 300;
    f.server.respond("/getdata.php", slow);
    // Fires inside tick(), 50 ms into an answer delayed by 300 ms. A QVERIFY that fails in here
    // leaves just this lambda; the test is marked failed but runs on.
    QTimer::singleShot(50, f.cycle.get(), [&f] {
        QVERIFY(f.cycle->isRequesting());
        f.cycle->restart();
        f.cycle->tick(); // a tick arriving meanwhile must not send a second request
        QVERIFY(!f.cycle->isTimerActive());
    });

    f.cycle->tick();

    QCOMPARE(f.server.requestCount("/getdata.php"), 1);
    // The restart is remembered until the answer has been handled: the countdown ends at 1 instead
    // of 60.
    QCOMPARE(f.events, received + QStringList({u"opened a"_s, u"amount 500"_s, u"countdown 1"_s}));
    QCOMPARE(f.cycle->count(), 1); // so the next tick requests
    QVERIFY(f.cycle->isTimerActive());
}

void TestRefreshCycle::endingDuringARequest_data()
{
    QTest::addColumn<bool>("destroy");

    QTest::newRow("shut down") << false;
    QTest::newRow("cycle destroyed") << true;
}

void TestRefreshCycle::endingDuringARequest()
{
    QFETCH(bool, destroy);

    Fixture f;
    TestResponse silent;
    silent.neverAnswer = true;
    f.server.respond("/getdata.php", silent);
    // The server is the context object because the handler may destroy the cycle. No answer ever
    // comes, so tick() can return only because the cycle was ended.
    QTimer::singleShot(50, &f.server, [&f, destroy] {
        if (destroy)
            f.cycle.reset();
        else
            f.cycle->shutdown();
    });

    // In the destroy case the cycle is deleted while this call is still on the stack, so tick()
    // must not touch its members after the wait.
    f.cycle->tick();

    QCOMPARE(f.events, requested); // nothing after the shutdown, no error either
    QVERIFY(!f.http.isBusy());
    // The pointer is null from here on in that case, and the checks below would dereference it.
    if (destroy)
        return;
    QVERIFY(!f.cycle->isRequesting());
    f.cycle->restart(); // stopped for good
    f.cycle->tick();
    QVERIFY(!f.cycle->isTimerActive());
    QCOMPARE(f.server.requestCount("/getdata.php"), 1);
}

void TestRefreshCycle::snapshotStepRunsOnTheWorkerAndTravelsWithTheLines()
{
    Fixture f;
    f.serve((record(u"a"_s) + record(u"b"_s)).toUtf8());
    QThread *const windowThread = QThread::currentThread();
    // Written on the worker and read on the window thread, hence atomic.
    std::atomic<bool> onWorker = false;
    f.cycle->setSnapshotStep([&](const store::LineSnapshot &lines) -> std::any {
        onWorker = QThread::currentThread() != windowThread;
        return u"%1 lines"_s.arg(lines.size());
    });
    QString carried;
    QObject::connect(f.cycle.get(), &feed::RefreshCycle::linesOpened, f.cycle.get(),
                     [&](const std::shared_ptr<const store::LineSnapshot> &, const std::any &result) {
                         // any_cast throws if the step's result does not arrive as the QString it
                         // returned.
                         carried = std::any_cast<QString>(result);
                     });

    f.cycle->tick();
    QVERIFY(onWorker);
    QCOMPARE(carried, u"2 lines"_s);

    // A failing step fails the refresh like the store would.
    f.cycle->setSnapshotStep([](const store::LineSnapshot &) -> std::any { throw store::Failure(u"step failed"_s); });
    f.events.clear();
    f.cycle->restart();
    f.cycle->tick();
    QCOMPARE(f.events, received + QStringList({u"error: step failed"_s, failedAt + u"60"_s}));
}

void TestRefreshCycle::windowActsDuringTheRewrite_data()
{
    QTest::addColumn<QString>("action");

    QTest::newRow("options saved") << u"save"_s;
    QTest::newRow("exit") << u"shutdown"_s;
    QTest::newRow("main window closed") << u"destroy"_s;
}

void TestRefreshCycle::windowActsDuringTheRewrite()
{
    // The worker is held in the snapshot step while the window thread, still running its events, acts; then let go.
    QFETCH(QString, action);

    Fixture f;
    feed::writeLines(f.store, record(u"old"_s));
    f.serve((record(u"a"_s) + record(u"b"_s)).toUtf8());
    // The worker releases "reached" to say it is in the step, then blocks on "gate" until the
    // window thread opens it.
    QSemaphore reached;
    QSemaphore gate;
    f.cycle->setSnapshotStep([&](const store::LineSnapshot &) -> std::any {
        reached.release();
        gate.acquire();
        return {};
    });
    bool rewriting = false;
    // The window thread must not block on "reached", since its events have to keep running; it
    // looks once a millisecond instead.
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (!reached.tryAcquire())
            return;
        poll.stop();
        rewriting = f.cycle->isRewriting() && f.cycle->isRequesting();
        f.cycle->tick(); // a tick meanwhile starts nothing
        // A settings write from the window thread meanwhile is kept.
        store::Settings settings = f.store.readSettings();
        settings.refrate = 2;
        f.store.writeSettings(settings);
        // Opened after the settings write, so the worker finishes later than that write, and
        // refrate 2 at the end proves it was not undone. Opened before the action, so that ending
        // the cycle cannot wait on a worker still held here.
        gate.release(); // the worker finishes, but its answer waits for this handler to end
        if (action == u"save")
            f.cycle->restart();
        else if (action == u"shutdown")
            f.cycle->shutdown();
        else
            f.cycle.reset();
    });
    poll.start();

    if (action == u"destroy") {
        // The handler empties f.cycle while tick() is running, so the call goes through a plain
        // pointer.
        feed::RefreshCycle *cycle = f.cycle.get();
        cycle->tick();
    } else {
        f.cycle->tick();
    }

    QVERIFY(rewriting);
    QCOMPARE(f.server.requestCount("/getdata.php"), 1);
    QCOMPARE(f.db.scalar(u"SELECT refrate FROM options"_s).toInt(), 2);
    QCOMPARE(f.db.integrityCheck(), u"ok"_s);
    if (action == u"save") {
        QCOMPARE(f.events, received + QStringList({u"opened a,b"_s, u"amount 500"_s, u"countdown 1"_s}));
        QCOMPARE(f.cycle->count(), 1); // so the next tick requests
        QVERIFY(f.cycle->isTimerActive());
        return;
    }
    QCOMPARE(f.events, received); // nothing after the window went, no error either
    const QStringList stored = f.stored();
    // The end may come before or after the new lines are final, so both lists are accepted, but
    // not a mixture or an empty table.
    QVERIFY2(stored == QStringList{u"old|Home|2.10"_s} || stored == (QStringList{u"a|Home|2.10"_s, u"b|Home|2.10"_s}),
             qPrintable(stored.join(u',')));
    if (f.cycle) {
        QVERIFY(!f.cycle->isRequesting());
        QVERIFY(!f.cycle->isTimerActive());
    }
}

void TestRefreshCycle::largeFeedListedInFigureOrderWithItsAddresses()
{
    // Enough lines for the list to span several blocks and for its unique texts to stop being shared; few figures,
    // so that many lines tie; the bookmakers spelled as the feed likes, each line with its own two addresses.
    Fixture f;
    const QStringList names{u"Alpha Bet"_s, u"OMEGA"_s, u"o''brien sports"_s, u"Zeta"_s};
    const QStringList addresses{u"http://127.0.0.1:1/alphabet"_s, u"http://127.0.0.1:1/omega"_s,
                                u"http://127.0.0.1:1/obrien"_s, u"http://127.0.0.1:1/zeta"_s};
    constexpr int count = 6000;
    QString body;
    for (int i = 0; i < count; ++i) {
        body += u"(%1, 'Soccer', '12/05 19:45', '%2', 'Home %3', '2.10', '47.6', '%4', 'Away %3', '2.05', '48.8', "
                "'', 'NA', '', '%5');\n"_s.arg((i * 7) % 13 / 4.0)
                    .arg(names[i % 4])
                    .arg(i % 300)
                    .arg(names[(i / 4 + 1) % 4])
                    .arg(i);
    }
    f.serve(body.toUtf8(), "text/plain; charset=utf-8");
    std::shared_ptr<const store::LineSnapshot> lines;
    // Keeps a share of the snapshot, so the lines can still be read after the signal has ended.
    QObject::connect(f.cycle.get(), &feed::RefreshCycle::linesOpened, f.cycle.get(),
                     [&lines](std::shared_ptr<const store::LineSnapshot> opened) { lines = std::move(opened); });

    f.cycle->tick();

    // Without an "opened" event the pointer is null; the recorded events are then printed to show
    // why.
    QVERIFY2(lines, qPrintable(f.events.join(u'\n')));
    QCOMPARE(lines->size(), std::size_t(count));
    int previousId = -1;
    for (std::size_t row = 0; row < lines->size(); ++row) {
        const int id = lines->text(row, store::Column::Id).toInt();
        // The id is the line's number in the feed, so all expected values are worked out again
        // from it, whatever row it was sorted to.
        QCOMPARE(lines->arbitrage(row), std::optional<double>((id * 7) % 13 / 4.0));
        if (row > 0) {
            QVERIFY(*lines->arbitrage(row - 1) <= *lines->arbitrage(row));
            if (lines->arbitrage(row - 1) == lines->arbitrage(row))
                QVERIFY2(previousId < id, "equal figures keep the feed's order");
        }
        previousId = id;
        const store::ArbitrageLine line = lines->line(row);
        QCOMPARE(line.text(store::Column::PlayerA), u"Home %1"_s.arg(id % 300));
        QCOMPARE(line.text(store::Column::bmaurl), addresses[id % 4]);
        QCOMPARE(line.text(store::Column::bmburl), addresses[(id / 4 + 1) % 4]);
        // The doubled quote in o''brien is SQL spelling; the line holds a single one and otherwise
        // keeps the feed's capitals.
        QCOMPARE(line.text(store::Column::BookmakerB), QString(names[(id / 4 + 1) % 4]).replace(u"''"_s, u"'"_s));
    }
}

void TestRefreshCycle::unwritableFileKeepsItsLinesInTheGrid_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("remedy");

    QTest::newRow("read-only file") << u"read-only file"_s << u"the file is read-only"_s
                                    << u"Allow your user to write the file"_s;
    QTest::newRow("read-only file system")
        << u"read-only file system"_s << u"the file is read-only"_s << u"move it to a folder you can write to"_s;
    QTest::newRow("held by another program")
        << u"held"_s << u"another program holds the file"_s << u"Close the other program"_s;
    QTest::newRow("full disk") << u"full disk"_s << u"the disk is full"_s << u"Free some space on the disk."_s;
}

void TestRefreshCycle::unwritableFileKeepsItsLinesInTheGrid()
{
    QFETCH(QString, situation);
    QFETCH(QString, cause);
    QFETCH(QString, remedy);

    Fixture f;
    QString former;
    QStringList formerIds;
    for (int i = 0; i < 50; ++i) {
        // Padded to two digits, s00 to s49. All figures are equal, so the grid must list them in
        // just this order.
        formerIds << u"s%1"_s.arg(i, 2, 10, QChar(u'0'));
        former += record(formerIds.last());
    }
    {
        store::Store writer(f.db.path());
        feed::writeLines(writer, former);
    }
    const QStringList before = f.stored();
    QString feed; // far more than the former lines, so a full disk cannot take it in the pages they free
    for (int i = 0; i < 3000; ++i)
        feed += record(u"n%1"_s.arg(i));
    f.serve(feed.toUtf8());

    std::optional<testsupport::SmallDisk> disk;
    if (situation == u"read-only file system" || situation == u"full disk")
        disk.emplace(f.db.folder(), 512 * 1024);
    // The transaction is declared after its connection and so ends before it; both go before the
    // disk does.
    std::optional<store::sql::Database> holder;
    std::optional<store::sql::Transaction> held;
    if (situation == u"read-only file") {
        // Root writes a file of mode 0444 all the same: SQLite is told to refuse every write, as it does for a
        // read-only file.
        f.cycle->setConnectionSetup([](store::sql::Database &db) { db.execute("PRAGMA query_only = ON"); });
    } else if (situation == u"read-only file system") {
        if (!disk->isMounted() || !disk->makeReadOnly())
            QSKIP("This system does not let the test mount a read-only file system");
    } else if (situation == u"held") {
        holder.emplace(f.db.path(), store::sql::Database::OpenMode::ReadWrite);
        // An immediate transaction takes SQLite's write lock at once but still lets others read,
        // so the cycle can list the stored lines. It is held to the end of the test, so the short
        // busy timeout merely saves waiting.
        held.emplace(*holder, store::sql::Transaction::Kind::Immediate);
        f.cycle->setConnectionSetup([](store::sql::Database &db) { db.setBusyTimeout(std::chrono::milliseconds(50)); });
    } else if (disk->isMounted()) {
        // Only the full disk case is left at this point, so "disk" has a value.
        QVERIFY(disk->fill());
    } else {
        // No tmpfs here: SQLite's own page limit stands in for the disk, at the pages the file has now.
        f.cycle->setConnectionSetup([](store::sql::Database &db) { db.execute("PRAGMA max_page_count = 1"); });
    }

    f.cycle->tick();
    // The three events after the answer are the former lines opened again, the error and the
    // failure label; the amount is not reset.
    QCOMPARE(f.events.size(), received.size() + 3);
    QCOMPARE(f.events.mid(0, received.size()), received);
    QCOMPARE(f.events[received.size()], u"opened "_s + formerIds.join(u','));
    const QString box = f.events[received.size() + 1];
    const QString file = QDir::toNativeSeparators(QFileInfo(f.db.path()).absoluteFilePath());
    for (const QString &part : QStringList{u"error: Writing the new lines to "_s + file + u" failed: "_s + cause + u'.',
                                           u"Nothing was changed: the grid shows the 50 lines the file holds."_s,
                                           remedy, u"The next refresh tries again."_s})
        QVERIFY2(box.contains(part), qPrintable(box));
    QCOMPARE(f.events.last(), failedAt + u"60"_s);
    QCOMPARE(f.stored(), before);

    // The same failure again: the grid shows the lines once more, and no second box.
    f.events.clear();
    // The cause is still in place, so the next tick fails in the same way.
    f.cycle->restart();
    f.cycle->tick();
    QCOMPARE(f.events, received + QStringList({u"opened "_s + formerIds.join(u','), failedAt + u"60"_s}));
    QCOMPARE(f.stored(), before);
    QCOMPARE(f.db.integrityCheck(), u"ok"_s);
}

// No widgets are used, so an application object without a GUI is enough. The moc file has to be
// included here because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRefreshCycle)
#include "tst_refreshcycle.moc"
