// The HTTP client against a loopback server: its three outcomes, redirects, the query on the wire, aborts.

#include "feed/httpclient.h"
#include "tests/support/testserver.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using testsupport::TestResponse;
using testsupport::TestServer;

// Most tests script the replies of a loopback TestServer by path, send a request through
// feed::HttpClient and check how get ends: it returns a response marked as an answer or an error
// status, or it throws a ConnectionFailure with a reason. Because get waits in a nested event
// loop, timers set before the call can abort it, delete the client or quit the application under
// it. Qt Test fills a table from each slot ending in _data and runs the slot of the same name once
// per row. Slots run in the order declared here, which the last one depends on.
class TestHttpClient final : public QObject
{
    Q_OBJECT

private slots:
    void answersByStatus_data();
    void answersByStatus();
    void connectionFailures_data();
    void connectionFailures();
    void followsRedirects_data();
    void followsRedirects();
    void redirectStatusesNotFollowed_data();
    void redirectStatusesNotFollowed();
    void deadlineEndsTheRequest_data();
    void deadlineEndsTheRequest();
    void refusedRedirectsSayWhy_data();
    void refusedRedirectsSayWhy();
    void redirectRefusals_data();
    void redirectRefusals();
    void queryValuesArriveUnchanged();
    void buildsHttpsAddresses();
    void abortEndsAWaitingRequest();
    void destroyingTheClientEndsAWaitingRequest();
    // Last: once the application has been told to quit, every event loop of the process returns at once.
    void quitDuringADownloadIsAConnectionFailure();
};

void TestHttpClient::answersByStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("answer");

    QTest::newRow("200 is an answer") << 200 << true;
    QTest::newRow("298 is an answer") << 298 << true;
    // Answers end between 298 and 299. Although 299 belongs to the 2xx class, it must come back as
    // an error status, so a plain test for 200 to 299 in the client would fail this row.
    QTest::newRow("299 is an error status") << 299 << false;
    QTest::newRow("304 is an error status") << 304 << false;
    QTest::newRow("404 is an error status") << 404 << false;
    QTest::newRow("500 is an error status") << 500 << false;
}

// An error status is returned and not thrown, so both outcomes leave get as a response and are
// told apart by kind. Exceptions are kept for requests that brought no complete answer.
void TestHttpClient::answersByStatus()
{
    QFETCH(int, status);
    QFETCH(bool, answer);

    TestServer server;
    TestResponse response;
    response.status = status;
    response.body = "body of " + QByteArray::number(status);
    response.contentType = "text/plain; charset=ISO-8859-1";
    server.respond("/getdata.php", response);

    feed::HttpClient http;
    const feed::HttpResponse got = http.get(server.baseUrl().resolved(QUrl(u"getdata.php"_s)));

    QCOMPARE(got.status, status);
    QCOMPARE(got.kind, answer ? feed::HttpResponse::Kind::Answer : feed::HttpResponse::Kind::ErrorStatus);
    // Body and content type are pinned for answers only. For an error status the test promises
    // callers nothing beyond status and kind.
    if (answer) {
        QCOMPARE(got.body, response.body);
        QCOMPARE(got.contentType, response.contentType);
    }
    QVERIFY(!http.isBusy());
}

void TestHttpClient::connectionFailures_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("closedPort");

    // The path plays no part in this row: the port is swapped for a closed one, so the connection
    // fails before a path could be looked up.
    QTest::newRow("nothing listens") << QByteArray("/getdata.php") << true;
    QTest::newRow("redirect loop") << QByteArray("/loop") << false;
    QTest::newRow("300 redirect loop") << QByteArray("/loop300") << false;
    QTest::newRow("300 to a file address") << QByteArray("/tofile") << false;
    QTest::newRow("body cut short") << QByteArray("/cut") << false;
    QTest::newRow("connection reset") << QByteArray("/reset") << false;
    QTest::newRow("silence past the transfer time-out") << QByteArray("/silent") << false;
}

void TestHttpClient::connectionFailures()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, closedPort);

    TestServer server;
    TestResponse loop;
    loop.status = 302;
    // The target is the path itself, so the request can only end if the client bounds the number
    // of hops. The password stands in the Location value too, which catches a message that quotes
    // the redirect target as well as one that quotes the first address.
    loop.headers = {{"Location", "/loop?password=secret"}};
    server.respond("/loop", loop);
    loop.status = 300;
    loop.headers = {{"Location", "/loop300?password=secret"}};
    server.respond("/loop300", loop);
    loop.headers = {{"Location", "file:///etc/passwd"}};
    server.respond("/tofile", loop);
    TestResponse cut;
    cut.body = QByteArray(4000, 'x');
    // The server is told to stop after 100 of the 4000 bytes. A client that returned what it had
    // by then would pass a truncated body off as an answer.
    cut.cutAfterBytes = 100;
    server.respond("/cut", cut);
    cut.resetAfterCut = true;
    server.respond("/reset", cut);
    TestResponse silent;
    silent.neverAnswer = true;
    server.respond("/silent", silent);

    QUrl base = server.baseUrl();
    if (closedPort)
        base.setPort(testsupport::closedPort());
    // The login request carries the password in its query: no failure message may show it.
    const QUrl url = feed::buildRequestUrl(base.toString(), QString::fromLatin1(path.mid(1)),
                                           {{u"username"_s, u"demo"_s}, {u"password"_s, u"secret"_s}});
    feed::HttpClient http;
    // This is the limit the silent row runs into. It is kept at 300 ms so that the row ends
    // quickly, since get is called here without a deadline of its own.
    http.setTransferTimeout(300);
    try {
        http.get(url);
        QFAIL("the request did not fail");
    } catch (const feed::ConnectionFailure &failure) {
        QCOMPARE(failure.reason(), feed::ConnectionFailure::Reason::Network);
        QVERIFY2(!failure.message().isEmpty(), "a failure without a message");
        QVERIFY2(!failure.message().contains(u"secret"), qPrintable(failure.message()));
    }
    // The busy state has to be cleared on the throwing path too. If it stayed set, the client
    // would refuse the next request as a second one.
    QVERIFY(!http.isBusy());
}

void TestHttpClient::followsRedirects_data()
{
    QTest::addColumn<int>("status");
    // With a Location header, 300 is followed just like the other statuses in this table, although
    // its name suggests a choice left to the reader.
    QTest::newRow("300 multiple choices, with a Location") << 300;
    QTest::newRow("301 moved permanently") << 301;
    QTest::newRow("302 found") << 302;
    QTest::newRow("303 see other") << 303;
    QTest::newRow("307 temporary redirect") << 307;
    QTest::newRow("308 permanent redirect") << 308;
}

void TestHttpClient::followsRedirects()
{
    QFETCH(int, status);
    TestServer server;
    TestResponse moved;
    moved.status = status;
    moved.headers = {{"Location", "/new.php?from=old"}};
    server.respond("/old.php", moved);
    TestResponse target;
    target.body = "arrived";
    target.dripChunks = 3; // several reads under the nested loop
    target.dripIntervalMs = 20;
    server.respond("/new.php", target);

    feed::HttpClient http;
    const feed::HttpResponse got = http.get(server.baseUrl().resolved(QUrl(u"old.php"_s)));

    QCOMPARE(got.kind, feed::HttpResponse::Kind::Answer);
    QCOMPARE(got.body, QByteArray("arrived"));
    // The target was fetched exactly once. The last request recorded is that second hop, and its
    // query shows that the part of the Location value after the question mark was kept.
    QCOMPARE(server.requestCount("/new.php"), 1);
    QCOMPARE(server.requests().last().query, QByteArray("from=old"));
}

void TestHttpClient::redirectStatusesNotFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("304 not modified") << 304;
}

void TestHttpClient::redirectStatusesNotFollowed()
{
    // A status that names no single new address ends the request as an error status, a Location header or not.
    QFETCH(int, status);
    TestServer server;
    TestResponse moved;
    moved.status = status;
    moved.headers = {{"Location", "/new.php"}};
    server.respond("/old.php", moved);
    TestResponse target;
    target.body = "arrived";
    server.respond("/new.php", target);

    feed::HttpClient http;
    const feed::HttpResponse got = http.get(server.baseUrl().resolved(QUrl(u"old.php"_s)));

    QCOMPARE(got.kind, feed::HttpResponse::Kind::ErrorStatus);
    QCOMPARE(got.status, status);
    // The status alone would not prove that the target was left alone. The count does: no request
    // for it reached the server.
    QCOMPARE(server.requestCount("/new.php"), 0);
}

void TestHttpClient::deadlineEndsTheRequest_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("deadlineMs"); // asked for by the caller
    QTest::addColumn<int>("limitMs");    // the client's limit; 0: none
    QTest::addColumn<QString>("message");

    // The message names the limit that took effect, in seconds. A deadline of 400 ms reads as 0.4,
    // and in the last row the limit of 300 ms wins over the 30'000 ms asked for, so it reads as
    // 0.3.
    const QString within = u"Cannot reach the data server: no complete answer came within %1 seconds"_s;
    QTest::newRow("never answers") << QByteArray("/silent") << 400 << 0 << within.arg(u"0.4"_s);
    QTest::newRow("drips a byte at a time") << QByteArray("/drip") << 400 << 0 << within.arg(u"0.4"_s);
    QTest::newRow("drips after a redirect, one deadline for both")
        << QByteArray("/todrip") << 400 << 0 << within.arg(u"0.4"_s);
    QTest::newRow("the client's limit beats a longer deadline")
        << QByteArray("/drip") << 30'000 << 300 << within.arg(u"0.3"_s);
}

void TestHttpClient::deadlineEndsTheRequest()
{
    // The silence limit never fires here: something keeps arriving, or the wait is shorter than it.
    QFETCH(QByteArray, path);
    QFETCH(int, deadlineMs);
    QFETCH(int, limitMs);
    QFETCH(QString, message);

    TestServer server;
    TestResponse silent;
    silent.neverAnswer = true;
    server.respond("/silent", silent);
    TestResponse drip;
    drip.body = QByteArray(408, 'x'); // a login answer, a byte every 20 ms: eight seconds in all
    drip.dripChunks = 408;
    drip.dripIntervalMs = 20;
    server.respond("/drip", drip);
    // Each hop alone stays within the deadline; both together do not.
    TestResponse moved;
    moved.status = 302;
    moved.delayMs = 250;
    moved.headers = {{"Location", "/shortdrip"}};
    server.respond("/todrip", moved);
    // This hop sends 15 bytes 20 ms apart, about 300 ms, after a first hop delayed by 250 ms. The
    // sum of about 550 ms exceeds the 400 ms deadline, so a client that started the clock afresh
    // at the redirect would return an answer and fail the row.
    drip.body = QByteArray(15, 'x');
    drip.dripChunks = 15;
    server.respond("/shortdrip", drip);

    feed::HttpClient http;
    if (limitMs > 0)
        http.setDeadlineLimit(limitMs);
    try {
        const feed::HttpResponse got =
            http.get(server.baseUrl().resolved(QUrl(QString::fromLatin1(path.mid(1)))), deadlineMs);
        QFAIL(qPrintable(u"an answer of %1 bytes came back"_s.arg(got.body.size())));
    } catch (const feed::ConnectionFailure &failure) {
        QCOMPARE(failure.reason(), feed::ConnectionFailure::Reason::Network);
        QCOMPARE(failure.message(), message);
        // Running out of time must not be reported as a refused redirect, not even in the row
        // where a redirect was followed first.
        QVERIFY(failure.refusedRedirect().isEmpty());
    }
    QVERIFY(!http.isBusy());

    // The next request has a deadline of its own.
    server.respond("/quick", TestResponse{});
    // The same client is used again on purpose. A timer left over from the failed request, or its
    // expired deadline, would end this one as well.
    QCOMPARE(http.get(server.baseUrl().resolved(QUrl(u"quick"_s)), deadlineMs).kind, feed::HttpResponse::Kind::Answer);
}

void TestHttpClient::refusedRedirectsSayWhy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("why");

    const QString onlyWeb = u"the new address is a %1: address, and only http: and https: are followed"_s;
    QTest::newRow("302 to a file") << 302 << QByteArray("file:///etc/passwd") << onlyWeb.arg(u"file"_s);
    QTest::newRow("301 to javascript") << 301 << QByteArray("javascript:alert(1)") << onlyWeb.arg(u"javascript"_s);
    // The target carries the password, so the reason may name the scheme but must not quote the
    // address.
    QTest::newRow("307 to ftp") << 307 << QByteArray("ftp://127.0.0.1/lines?password=secret") << onlyWeb.arg(u"ftp"_s);
    // QUrl turns the scheme into lower case, so FILE: is expected to be reported as file.
    QTest::newRow("300 to a file") << 300 << QByteArray("FILE:///etc/passwd") << onlyWeb.arg(u"file"_s);
}

void TestHttpClient::refusedRedirectsSayWhy()
{
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    QFETCH(QString, why);

    TestServer server;
    TestResponse moved;
    moved.status = status;
    moved.headers = {{"Location", location}};
    server.respond("/login.php", moved);

    const QUrl url = feed::buildRequestUrl(server.baseUrl().toString(), u"login.php"_s,
                                           {{u"username"_s, u"demo"_s}, {u"password"_s, u"secret"_s}});
    feed::HttpClient http;
    try {
        http.get(url);
        QFAIL("the redirect was followed");
    } catch (const feed::ConnectionFailure &failure) {
        QCOMPARE(failure.reason(), feed::ConnectionFailure::Reason::Network);
        QCOMPARE(failure.refusedRedirect(), why);
        // The reason is given twice: by itself in refusedRedirect, and in parentheses at the end
        // of the message. Both must be the same text.
        QVERIFY2(failure.message().endsWith(u"(" + why + u")"), qPrintable(failure.message()));
        QVERIFY2(!failure.message().contains(u"secret"), qPrintable(failure.message()));
    }
    QVERIFY(!http.isBusy());
}

void TestHttpClient::redirectRefusals_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("why"); // empty: followed

    const QString page = u"http://lines.example/old.php"_s;
    const QString securePage = u"https://lines.example/old.php"_s;
    QTest::newRow("http to http") << page << u"http://lines.example/new.php"_s << QString();
    QTest::newRow("http to https") << page << u"https://lines.example/new.php"_s << QString();
    // Moving to another server is allowed as long as the connection stays secure. The upper-case
    // scheme must not be taken for a different one.
    QTest::newRow("https to https") << securePage << u"HTTPS://other.example/"_s << QString();
    QTest::newRow("https to http") << securePage << u"http://lines.example/new.php"_s
                                   << u"it leads from a secure https: address to a plain http: one, which others "
                                      "could read on the way"_s;
    QTest::newRow("upper-case HTTPS to http")
        << u"HTTPS://lines.example/"_s << u"Http://lines.example/"_s
        << u"it leads from a secure https: address to a plain http: one, which others could read on the way"_s;
    QTest::newRow("to a file") << page << u"file:///etc/passwd"_s
                               << u"the new address is a file: address, and only http: and https: are followed"_s;
    // The page is secure here, yet the scheme is the expected reason. The one about leaving https:
    // is for targets with plain http:.
    QTest::newRow("to data") << securePage << u"data:text/plain,Success!"_s
                             << u"the new address is a data: address, and only http: and https: are followed"_s;
    // With three slashes the host is empty. The scheme passes, so the missing server is what
    // refuses the address.
    QTest::newRow("to a web address without a server")
        << page << u"http:///getdata.php"_s << u"the new address names no server"_s;
}

// The rule is called by itself and nothing is sent, so the rows can use https: pages and made-up
// hosts. QCOMPARE takes a null and an empty QString as equal, so either may stand for "followed".
void TestHttpClient::redirectRefusals()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, why);
    QCOMPARE(feed::redirectRefusal(QUrl(from), QUrl(to)), why);
}

void TestHttpClient::queryValuesArriveUnchanged()
{
    TestServer server;
    server.respond("/login.php", TestResponse{});

    // Left unescaped, the & would start another query item and the # would end the query before
    // the password. The count of two items below would then fail.
    const QString name = u"a&b=c#d%e f+g/h?i"_s;
    // The %20 in this password is literal text: it must come back as those three characters and
    // not as a space.
    const QString password = u"p&password=x#%20 é'\""_s;
    const QUrl url = feed::buildRequestUrl(server.baseUrl().toString(), u"login.php"_s,
                                           {{u"username"_s, name}, {u"password"_s, password}});
    feed::HttpClient http;
    http.get(url);

    QCOMPARE(server.requests().size(), 1);
    const QUrlQuery query = server.requests().first().queryItems();
    QCOMPARE(query.queryItems().size(), 2);
    QCOMPARE(query.queryItemValue(u"username"_s, QUrl::FullyDecoded), name);
    QCOMPARE(query.queryItemValue(u"password"_s, QUrl::FullyDecoded), password);
}

void TestHttpClient::buildsHttpsAddresses()
{
    const QUrl url = feed::buildRequestUrl(u"https://lines.example:8443/svc/"_s, u"getdata.php"_s,
                                           {{u"username"_s, u"Demo User"_s}});
    QVERIFY(url.isValid());
    // The path is appended below the /svc/ of the base, the port is kept, and the space in the
    // value is written as %20 and not as a plus sign.
    QCOMPARE(url.toEncoded(), QByteArray("https://lines.example:8443/svc/getdata.php?username=Demo%20User"));

    // The empty handler is the passing case: a base that is no full address has to be refused
    // while the URL is built, before there is any request to fail.
    try {
        feed::buildRequestUrl(u"not an address"_s, u"getdata.php"_s, {});
        QFAIL("a relative base address was accepted");
    } catch (const store::Failure &) {
    }
}

void TestHttpClient::abortEndsAWaitingRequest()
{
    TestServer server;
    TestResponse silent;
    silent.neverAnswer = true;
    server.respond("/getdata.php", silent);

    feed::HttpClient http;
    // The call to get further down blocks this function, so the checks made during the request run
    // from a timer inside its nested event loop. With http as context, the timer is dropped if the
    // client goes away first.
    QTimer::singleShot(50, &http, [&http] {
        QVERIFY(http.isBusy());
        // A client runs one request at a time. A nested call has to fail with a store::Failure
        // that is no ConnectionFailure, so that callers do not mistake their own misuse for a
        // network problem. The more specific type is therefore caught first.
        try {
            http.get(QUrl(u"http://127.0.0.1:1/"_s));
            QFAIL("a second request started while one runs");
        } catch (const feed::ConnectionFailure &) {
            QFAIL("refusing a second request is no connection failure");
        } catch (const store::Failure &) {
        }
        // Coming after the refused call, this also shows that the refusal left the first request
        // running: that one ends here, with the reason Aborted.
        http.abort();
    });
    try {
        http.get(server.baseUrl().resolved(QUrl(u"getdata.php"_s)));
        QFAIL("the aborted request returned an answer");
    } catch (const feed::ConnectionFailure &failure) {
        QCOMPARE(failure.reason(), feed::ConnectionFailure::Reason::Aborted);
    }
    QVERIFY(!http.isBusy());
    QCOMPARE(server.requestCount("/getdata.php"), 1);
}

void TestHttpClient::quitDuringADownloadIsAConnectionFailure()
{
    TestServer server;
    TestResponse slow;
    slow.body = QByteArray(4000, 'x');
    // Eight chunks of 500 bytes, 60 ms apart, take roughly 480 ms. The quit after 200 ms thus
    // falls between the first chunks and the last.
    slow.dripChunks = 8;
    slow.dripIntervalMs = 60;
    server.respond("/getdata.php", slow);

    feed::HttpClient http;
    // As a log-off does: the application is asked to quit while the body is half way.
    QTimer::singleShot(200, &http, [] { QCoreApplication::exit(0); });
    try {
        // The quit makes the nested loop return with the transfer unfinished. Therefore get cannot
        // take the end of its loop as the end of the body; it has to check that the reply is
        // complete.
        const feed::HttpResponse response = http.get(server.baseUrl().resolved(QUrl(u"getdata.php"_s)));
        QFAIL(qPrintable(u"a part of the body was taken for the answer: %1 bytes"_s.arg(response.body.size())));
    } catch (const feed::ConnectionFailure &failure) {
        // Network is expected here, not Aborted, which these tests see only after abort and after
        // the client's destruction.
        QCOMPARE(failure.reason(), feed::ConnectionFailure::Reason::Network);
        QCOMPARE(QString::fromUtf8(failure.what()),
                 u"Cannot reach the data server: the answer did not arrive in full"_s);
    }
    QVERIFY(!http.isBusy());
}

void TestHttpClient::destroyingTheClientEndsAWaitingRequest()
{
    // The program closes while the request waits: the client goes away under the nested loop.
    TestServer server;
    TestResponse silent;
    silent.neverAnswer = true;
    server.respond("/getdata.php", silent);

    auto *http = new feed::HttpClient;
    // The delete runs while get is still on the stack, so once its loop returns, get must not use
    // any member of the client. The timer's context is the server and not the object being
    // deleted.
    QTimer::singleShot(50, &server, [http] { delete http; });
    try {
        http->get(server.baseUrl().resolved(QUrl(u"getdata.php"_s)));
        QFAIL("the request outlived its client");
    } catch (const feed::ConnectionFailure &failure) {
        // The client no longer exists at this point, so the isBusy check that ends other tests has
        // no place here.
        QCOMPARE(failure.reason(), feed::ConnectionFailure::Reason::Aborted);
    }
}

// Sockets and timers need the event loop of a QCoreApplication, but nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
