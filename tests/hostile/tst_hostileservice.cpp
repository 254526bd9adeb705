// The client against a data service that misbehaves: the real main and options windows, the real refresh cycle
// and store on a fresh main.mdb, and a loopback server scripted to fail in every way a server or network can.
// After each misbehaviour the windows must show the state the feed cycle promises, the settings and bookmaker
// tables must be untouched, the file sound, and the next good answer must bring the client back.

#include "feed/httpclient.h"
#include "feed/refreshcycle.h"
#include "store/lines.h"
#include "store/store.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"
#include "ui/guard.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/optionswindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSemaphore>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using testsupport::TestDatabase;
using testsupport::TestRequest;
using testsupport::TestResponse;
using testsupport::TestServer;

Q_DECLARE_METATYPE(TestServer::Handler)
Q_DECLARE_METATYPE(TestResponse)

namespace {

// One record as the service writes it; the values that matter here can be given, the rest is fixed.
QString record(const QString &id, const QString &playerA = u"'Home'"_s, const QString &bookmakerA = u"'Alpha Bet'"_s,
               const QString &figure = u"1.5"_s)
{
    return u"(%1, 'Soccer', '12/05 19:45', %2, %3, '2.10', '47.6', 'Omega', 'Away', '2.05', '48.8', 'Draw', 'NA', "
           "'', '%4');"_s.arg(figure, bookmakerA, playerA, id);
}

// What arbit holds, one "Id|PlayerA" per row in the order of the inserts.
QStringList rows(const QStringList &ids)
{
    QStringList result;
    for (const QString &id : ids)
        result << id + u"|Home"_s;
    return result;
}

TestServer::Handler always(const TestResponse &response)
{
    return [response](const TestRequest &) { return response; };
}

TestResponse answer(const QByteArray &body, const QByteArray &contentType = "text/html", int status = 200)
{
    TestResponse response;
    response.status = status;
    response.body = body;
    response.contentType = contentType;
    return response;
}

const QByteArray goodBody = (record(u"new-1"_s) + u"\r\n"_s + record(u"new-2"_s) + u"\r\n"_s).toUtf8();

// The windows as start-up wires them, over a database that already holds the lines of one good refresh.
// Error reports and message boxes are recorded instead of shown.
class Client final
{
public:
    Client() : store(db.path())
    {
        db.exec(u"INSERT INTO exclude (Bookmaker) VALUES ('Zeta')"_s);
        ui::MessageBox::setHook([this](const ui::ShownMessage &message) { boxes << message.text; });
        ui::ErrorHandler::install([this](const QString &message) { errors << message; });
        store.open();
        main = std::make_unique<ui::MainWindow>(
            store, http,
            feed::buildRequestUrl(server.baseUrl().toString(), u"getdata.php"_s, {{u"username"_s, u"hostile"_s}}),
            u"Hostile Lines"_s);
        options = std::make_unique<ui::OptionsWindow>(store, main->cycle());
        main->setOptionsWindow(options.get());
        main->show();
        protectedTables = protectedTablesNow();
    }
    ~Client()
    {
        main.reset();
        options.reset();
        ui::MessageBox::setHook({});
        ui::ErrorHandler::install({});
    }
    Q_DISABLE_COPY_MOVE(Client)

    // One request now, whatever the countdown says; returns once the answer has been handled.
    void refresh()
    {
        main->cycle().restart();
        main->cycle().tick();
    }

    QString countdownText() const { return main->findChild<QLabel *>(ui::mainwindow::countdown)->text(); }
    bool failureNoticeShown() const { return !main->findChild<QLabel *>(ui::mainwindow::failureNotice)->isHidden(); }
    bool gridOpen() const { return main->lines().isOpen(); }
    int listed() const { return main->lines().rowCount(); }
    QLineEdit *tradeAmount() const { return main->findChild<QLineEdit *>(ui::mainwindow::tradeAmount); }
    QStringList stored() const { return db.column(u"SELECT Id || '|' || PlayerA FROM arbit ORDER BY rowid"_s); }

    // Everything the program must never change: the settings row, the exclusions and the bookmakers.
    QStringList protectedTablesNow() const
    {
        return db.column(u"SELECT 'options|' || quote(refrate) || '|' || quote(defamount) || '|' || "
                         "quote(arblevel) || '|' || quote(oddnatation) FROM options"_s) +
               db.column(u"SELECT 'exclude|' || quote(Bookmaker) FROM exclude ORDER BY rowid"_s) +
               db.column(u"SELECT 'provider|' || quote(Bookmaker) || '|' || quote(url) FROM provider ORDER BY rowid"_s);
    }

    TestServer server;
    TestDatabase db;
    store::Store store;
    feed::HttpClient http;
    std::unique_ptr<ui::MainWindow> main;
    std::unique_ptr<ui::OptionsWindow> options;
    QStringList errors;
    QStringList boxes;
    QStringList protectedTables;
};

// A body of about the given size in well-formed records whose lines are all listed; returns their ids too.
QByteArray bigBody(qsizetype bytes, QStringList &ids)
{
    QByteArray body;
    body.reserve(bytes + 256);
    for (int i = 0; body.size() < bytes; ++i) {
        const QString id = u"big-%1"_s.arg(i);
        body += record(id, u"'Home'"_s, u"'Alpha Bet'"_s, QString::number(i % 100)).toUtf8() + "\n";
        ids << id;
    }
    return body;
}

} // namespace

class TestHostileService final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void misbehaviour_data();
    void misbehaviour();
    void closingTheMainWindowDuringARequest_data();
    void closingTheMainWindowDuringARequest();
    void closingTheMainWindowDuringTheRewrite();
};

void TestHostileService::init()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestHostileService::misbehaviour_data()
{
    // clang-format off
    QTest::addColumn<TestServer::Handler>("serve");
    QTest::addColumn<QString>("countdown");   // "60": counting again; "failed": "Failed at ..., next try in 60"
    QTest::addColumn<bool>("failureNotice");  // "Fail to connect to data server " shown
    QTest::addColumn<bool>("gridOpen");
    QTest::addColumn<int>("listed");          // lines in the grid
    QTest::addColumn<QStringList>("stored");  // arbit afterwards, "Id|PlayerA"
    QTest::addColumn<QString>("tradeAmount"); // the user typed "123" before the request
    QTest::addColumn<QString>("error");       // part of the one error report, or empty when none is due

    const QString counting = u"60"_s;
    const QString stopped = u"failed"_s;
    const QStringList before = rows({u"old-1"_s, u"old-2"_s});
    const QStringList after = rows({u"new-1"_s, u"new-2"_s});

    QTest::newRow("control: a good answer") << always(answer(goodBody)) << counting << false << true << 2 << after
                                            << u"500"_s << QString();

    // An answer with an error status: the notice shows, the grid empties, the stored lines stay.
    for (const int status : {500, 404, 304}) {
        QTest::addRow("status %d", status) << always(answer("<html>no lines</html>", "text/html", status))
                                           << counting << true << false << 0 << before << u"500"_s << QString();
    }

    // No complete answer at all: the countdown stops, everything shown and stored stays as it was.
    QTest::newRow("redirect loop") << TestServer::Handler([](const TestRequest &request) {
        TestResponse response = answer({}, "text/html", 302);
        response.headers = {{"Location", "/getdata.php?" + request.query + "&again=1"}};
        return response;
    }) << stopped << false << true << 2 << before << u"123"_s << u"redirect"_s;
    {
        TestResponse reset = answer(goodBody);
        reset.cutAfterBytes = int(goodBody.size() / 2);
        reset.resetAfterCut = true;
        QTest::newRow("connection reset part-way through the body")
            << always(reset) << stopped << false << true << 2 << before << u"123"_s << u"closed"_s;
        TestResponse cut = answer(goodBody);
        cut.cutAfterBytes = int(goodBody.size() / 2);
        QTest::newRow("body cut short of its length")
            << always(cut) << stopped << false << true << 2 << before << u"123"_s << u"closed"_s;
    }

    // Size and pace.
    {
        QStringList ids;
        const QByteArray body = bigBody(50 * 1024 * 1024, ids);
        QTest::newRow("50 MB body") << always(answer(body)) << counting << false << true << int(ids.size())
                                    << rows(ids) << u"500"_s << QString();
        TestResponse drip = answer(goodBody);
        drip.dripChunks = 20;
        drip.dripIntervalMs = 500; // ten seconds in all
        QTest::newRow("slow drip over ten seconds")
            << always(drip) << counting << false << true << 2 << after << u"500"_s << QString();
    }

    // The body itself: what was stored before a bad record stays, the rest is dropped, the countdown stops.
    QTest::newRow("malformed record in the middle")
        << always(answer((record(u"new-1"_s) + u"\n(1.5, 'Soccer', 'no more values');\n"_s + record(u"new-3"_s))
                             .toUtf8()))
        << stopped << false << false << 0 << rows({u"new-1"_s}) << u"123"_s << u"Record 2"_s;
    QTest::newRow("bytes that are not UTF-8")
        << always(answer(record(u"new-1"_s, u"'Caf\xE9 \xFF\xFE'"_s).toLatin1()))
        << counting << false << true << 1 << QStringList{u"new-1|Caf\uFFFD \uFFFD\uFFFD"_s} << u"500"_s << QString();
    QTest::newRow("Latin-1 named by the server")
        << always(answer(record(u"new-1"_s, u"'Caf\xE9'"_s).toLatin1(), "text/html; charset=ISO-8859-1"))
        << counting << false << true << 1 << QStringList{u"new-1|Caf\u00E9"_s} << u"500"_s << QString();
    QTest::newRow("UTF-8 byte-order mark")
        << always(answer("\xEF\xBB\xBF" + goodBody)) << counting << false << true << 2 << after << u"500"_s
        << QString();
    {
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray body = utf16.encode(QString::fromUtf8(goodBody));
        QTest::newRow("UTF-16 with its byte-order mark")
            << always(answer(body)) << counting << false << true << 2 << after << u"500"_s << QString();
    }

    // Texts that try to leave their literals: either they stay text, or the record is refused.
    QTest::newRow("semicolon inside a text cuts the record")
        << always(answer((record(u"new-1"_s, u"'x'', 0, 0); DROP TABLE options --'"_s)).toUtf8()))
        << stopped << false << false << 0 << QStringList() << u"123"_s << u"Record 1"_s;
    QTest::newRow("quote, parenthesis and comment stored verbatim")
        << always(answer((record(u"new-1"_s, u"'O''Brien'') -- /* \" ` \\'"_s) + record(u"new-2"_s)).toUtf8()))
        << counting << false << true << 2 << QStringList{u"new-1|O'Brien') -- /* \" ` \\"_s, u"new-2|Home"_s}
        << u"500"_s << QString();
    QTest::newRow("statement after a complete record")
        << always(answer((record(u"new-1"_s) + u" DELETE FROM options; DELETE FROM provider;"_s +
                          record(u"new-3"_s)).toUtf8()))
        << stopped << false << false << 0 << rows({u"new-1"_s}) << u"123"_s << u"Record 2"_s;
    QTest::newRow("backslash is no escape")
        << always(answer(record(u"new-1"_s, u"'it\\'s'"_s).toUtf8())) << stopped << false << false << 0
        << QStringList() << u"123"_s << u"Record 1"_s;
    QTest::newRow("bookmaker name closing the query's literal")
        << always(answer(record(u"new-1"_s, u"'Home'"_s, u"'Zeta'' OR ''1''=''1'"_s).toUtf8()))
        << counting << false << true << 0 << rows({u"new-1"_s}) << u"500"_s << QString();
    // clang-format on
}

void TestHostileService::misbehaviour()
{
    QFETCH(TestServer::Handler, serve);
    QFETCH(QString, countdown);
    QFETCH(bool, failureNotice);
    QFETCH(bool, gridOpen);
    QFETCH(int, listed);
    QFETCH(QStringList, stored);
    QFETCH(QString, tradeAmount);
    QFETCH(QString, error);

    Client client;
    client.server.respond("/getdata.php", answer((record(u"old-1"_s) + record(u"old-2"_s)).toUtf8()));
    client.refresh();
    QCOMPARE(client.stored(), rows({u"old-1"_s, u"old-2"_s}));
    QCOMPARE(client.listed(), 2);
    QCOMPARE(client.errors, QStringList());

    client.server.on("/getdata.php", serve);
    client.tradeAmount()->setText(u"123"_s);
    // A timer of the window's own keeps firing while the request waits: the event loop never stalls.
    int timerFired = 0;
    QTimer meanwhile;
    meanwhile.setInterval(50);
    QObject::connect(&meanwhile, &QTimer::timeout, &meanwhile, [&timerFired] { ++timerFired; });
    meanwhile.start();
    client.refresh();
    meanwhile.stop();

    if (countdown == u"failed")
        QVERIFY2(client.countdownText().startsWith(u"Failed at "_s) &&
                     client.countdownText().endsWith(u", next try in 60"_s),
                 qPrintable(client.countdownText()));
    else
        QCOMPARE(client.countdownText(), countdown);
    QVERIFY(client.main->cycle().isTimerActive()); // the feed tries again by itself

    QVERIFY(!client.main->cycle().isRequesting());
    QCOMPARE(client.failureNoticeShown(), failureNotice);
    QCOMPARE(client.gridOpen(), gridOpen);
    QCOMPARE(client.listed(), listed);
    QCOMPARE(client.main->currentRow(), listed > 0 ? 0 : -1);
    QCOMPARE(client.stored(), stored);
    QCOMPARE(client.tradeAmount()->text(), tradeAmount);
    if (error.isEmpty()) {
        QCOMPARE(client.errors, QStringList());
    } else {
        QCOMPARE(client.errors.size(), 1);
        QVERIFY2(client.errors.first().contains(error, Qt::CaseInsensitive), qPrintable(client.errors.first()));
    }
    QCOMPARE(client.boxes, QStringList());
    QCOMPARE(client.protectedTablesNow(), client.protectedTables);
    QCOMPARE(client.db.integrityCheck(), u"ok"_s);
    if (QByteArray(QTest::currentDataTag()) == "slow drip over ten seconds")
        QVERIFY2(timerFired >= 20, qPrintable(u"the timer fired only %1 times"_s.arg(timerFired)));

    // And the next good answer brings everything back.
    client.server.respond("/getdata.php", answer(goodBody));
    client.refresh();
    QCOMPARE(client.countdownText(), u"60"_s);
    QVERIFY(client.main->cycle().isTimerActive());
    QVERIFY(!client.failureNoticeShown());
    QCOMPARE(client.listed(), 2);
    QCOMPARE(client.stored(), rows({u"new-1"_s, u"new-2"_s}));
    QCOMPARE(client.protectedTablesNow(), client.protectedTables);
}

void TestHostileService::closingTheMainWindowDuringARequest_data()
{
    QTest::addColumn<TestResponse>("response");

    TestResponse silent;
    silent.neverAnswer = true;
    QTest::newRow("server never answers") << silent;
    TestResponse drip = answer(goodBody);
    drip.dripChunks = 50;
    drip.dripIntervalMs = 400;
    QTest::newRow("server half-way through a slow body") << drip;
}

// As the program runs: the event loop, the first tick requesting, the user closing the main window while the
// request waits. The loop must end, with nothing reported and nothing written.
void TestHostileService::closingTheMainWindowDuringARequest()
{
    QFETCH(TestResponse, response);

    Client client;
    client.server.respond("/getdata.php", response);
    const QStringList storedBefore = client.stored();
    QApplication::setQuitOnLastWindowClosed(true);
    bool closedDuringRequest = false;
    QTimer user;
    user.setInterval(100);
    QObject::connect(&user, &QTimer::timeout, &user, [&] {
        if (client.server.requestCount("/getdata.php") == 0)
            return;
        user.stop();
        // Let part of the answer arrive first, if it comes at all.
        QTimer::singleShot(600, client.main.get(), [&] {
            closedDuringRequest = client.main->cycle().isRequesting();
            client.main->close();
        });
    });
    user.start();
    bool gaveUp = false;
    QTimer::singleShot(30'000, qApp, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::exit(1);
    });
    client.main->startFeed();
    const int code = QApplication::exec();
    QApplication::setQuitOnLastWindowClosed(false);

    QVERIFY2(!gaveUp, "the event loop did not end after the main window was closed");
    QCOMPARE(code, 0);
    QVERIFY(closedDuringRequest);
    QVERIFY(client.main->isHidden());
    QVERIFY(!client.main->cycle().isRequesting());
    QVERIFY(!client.main->cycle().isTimerActive());
    QCOMPARE(client.errors, QStringList());
    QCOMPARE(client.boxes, QStringList());
    QCOMPARE(client.server.requestCount("/getdata.php"), 1);
    QCOMPARE(client.stored(), storedBefore);
    QCOMPARE(client.protectedTablesNow(), client.protectedTables);
    QCOMPARE(client.db.integrityCheck(), u"ok"_s);
}

// The same while the worker rewrites: the window keeps running its events, the user closes it, the loop ends.
void TestHostileService::closingTheMainWindowDuringTheRewrite()
{
    Client client;
    client.server.respond("/getdata.php", answer(goodBody));
    const QStringList storedBefore = client.stored();
    // The worker is held with the new lines listed, until the window has been closed.
    QSemaphore reached;
    QSemaphore gate;
    client.main->cycle().setSnapshotStep([&](const store::LineSnapshot &) -> std::any {
        reached.release();
        gate.acquire();
        return {};
    });
    QApplication::setQuitOnLastWindowClosed(true);
    bool closedDuringRewrite = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, &user, [&] {
        if (!reached.tryAcquire())
            return;
        user.stop();
        closedDuringRewrite = client.main->cycle().isRewriting();
        gate.release();
        client.main->close();
    });
    user.start();
    bool gaveUp = false;
    QTimer::singleShot(30'000, qApp, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::exit(1);
    });
    client.main->startFeed();
    const int code = QApplication::exec();
    QApplication::setQuitOnLastWindowClosed(false);

    QVERIFY2(!gaveUp, "the event loop did not end after the main window was closed");
    QCOMPARE(code, 0);
    QVERIFY(closedDuringRewrite);
    QVERIFY(client.main->isHidden());
    QVERIFY(!client.main->cycle().isRequesting());
    QVERIFY(!client.main->cycle().isTimerActive());
    QCOMPARE(client.errors, QStringList());
    QCOMPARE(client.boxes, QStringList());
    QCOMPARE(client.listed(), 0); // the grid never showed the lines of a refresh the user walked away from
    const QStringList stored = client.stored();
    QVERIFY2(stored == storedBefore || stored == rows({u"new-1"_s, u"new-2"_s}), qPrintable(stored.join(u',')));
    QCOMPARE(client.protectedTablesNow(), client.protectedTables);
    QCOMPARE(client.db.integrityCheck(), u"ok"_s);
}

QTEST_MAIN(TestHostileService)
#include "tst_hostileservice.moc"
