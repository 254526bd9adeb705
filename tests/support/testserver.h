#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests, running in the test's own thread: the client's nested
// event loop serves it. Each path gets a handler; a handler may answer at once or script a misbehaviour.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpSocket;

namespace testsupport {

struct TestRequest
{
    QByteArray method;
    QByteArray path;   // without the query
    QByteArray query;  // raw, still percent-encoded
    QByteArray target; // as sent: path and query
    QUrlQuery queryItems() const;
};

struct TestResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/html";
    QList<std::pair<QByteArray, QByteArray>> headers; // extra headers, e.g. Location

    // Misbehaviours, applied in this order:
    int delayMs = 0;            // wait before answering
    bool neverAnswer = false;   // keep the connection open, send nothing
    int dripChunks = 0;         // send the body in this many pieces...
    int dripIntervalMs = 0;     // ...this far apart
    int cutAfterBytes = -1;     // send only this much of the body, then close (Content-Length still full)
    bool resetAfterCut = false; // abort the connection instead of closing it cleanly
};

class TestServer final : public QObject
{
    Q_OBJECT

public:
    explicit TestServer(QObject *parent = nullptr);
    ~TestServer() override;

    using Handler = std::function<TestResponse(const TestRequest &)>;
    void on(const QByteArray &path, Handler handler);            // "/getdata.php"
    void respond(const QByteArray &path, TestResponse response); // always the same answer

    QUrl baseUrl() const; // "http://127.0.0.1:PORT/"
    quint16 port() const;
    QList<TestRequest> requests() const { return m_requests; }
    int requestCount(const QByteArray &path) const;

private:
    void onNewConnection();
    void serve(QTcpSocket *socket, const TestRequest &request);

    QTcpServer m_server;
    QHash<QByteArray, Handler> m_handlers;
    QList<TestRequest> m_requests;
};

// A port on 127.0.0.1 where nothing listens (for "server unreachable").
quint16 closedPort();

} // namespace testsupport
