// The HTTP client against a loopback server: its three outcomes, redirects, the query on the wire, aborts.

#include "feed/httpclient.h"
#include "tests/support/testserver.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using testsupport::TestResponse;
using testsupport::TestServer;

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
    QTest::newRow("299 is an error status") << 299 << false;
    QTest::newRow("304 is an error status") << 304 << false;
    QTest::newRow("404 is an error status") << 404 << false;
    QTest::newRow("500 is an error status") << 500 << false;
}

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
    loop.headers = {{"Location", "/loop?password=secret"}};
    server.respond("/loop", loop);
    loop.status = 300;
    loop.headers = {{"Location", "/loop300?password=secret"}};
    server.respond("/loop300", loop);
    loop.headers = {{"Location", "file:///etc/passwd"}};
    server.respond("/tofile", loop);
    TestResponse cut;
    cut.body = QByteArray(4000, 'x');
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
    http.setTransferTimeout(300);
    try {
        http.get(url);
        QFAIL("the request did not fail");
    } catch (const feed::ConnectionFailure &failure) {
        QCOMPARE(failure.reason(), feed::ConnectionFailure::Reason::Network);
        QVERIFY2(!failure.message().isEmpty(), "a failure without a message");
        QVERIFY2(!failure.message().contains(u"secret"), qPrintable(failure.message()));
    }
    QVERIFY(!http.isBusy());
}

void TestHttpClient::followsRedirects_data()
{
    QTest::addColumn<int>("status");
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
    QCOMPARE(server.requestCount("/new.php"), 0);
}

void TestHttpClient::queryValuesArriveUnchanged()
{
    TestServer server;
    server.respond("/login.php", TestResponse{});

    const QString name = u"a&b=c#d%e f+g/h?i"_s;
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
    QCOMPARE(url.toEncoded(), QByteArray("https://lines.example:8443/svc/getdata.php?username=Demo%20User"));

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
    QTimer::singleShot(50, &http, [&http] {
        QVERIFY(http.isBusy());
        try {
            http.get(QUrl(u"http://127.0.0.1:1/"_s));
            QFAIL("a second request started while one runs");
        } catch (const feed::ConnectionFailure &) {
            QFAIL("refusing a second request is no connection failure");
        } catch (const store::Failure &) {
        }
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
    slow.dripChunks = 8;
    slow.dripIntervalMs = 60;
    server.respond("/getdata.php", slow);

    feed::HttpClient http;
    // As a log-off does: the application is asked to quit while the body is half way.
    QTimer::singleShot(200, &http, [] { QCoreApplication::exit(0); });
    try {
        const feed::HttpResponse response = http.get(server.baseUrl().resolved(QUrl(u"getdata.php"_s)));
        QFAIL(qPrintable(u"a part of the body was taken for the answer: %1 bytes"_s.arg(response.body.size())));
    } catch (const feed::ConnectionFailure &failure) {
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
    QTimer::singleShot(50, &server, [http] { delete http; });
    try {
        http->get(server.baseUrl().resolved(QUrl(u"getdata.php"_s)));
        QFAIL("the request outlived its client");
    } catch (const feed::ConnectionFailure &failure) {
        QCOMPARE(failure.reason(), feed::ConnectionFailure::Reason::Aborted);
    }
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
