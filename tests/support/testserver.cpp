#include "tests/support/testserver.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A status outside the list still gets a phrase: 418 goes out as "418 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// HTTP allows no body with 1xx, 204 and 304, so serve leaves out the body and the headers
// describing it for these.
bool mayHaveBody(int status)
{
    return status >= 200 && status != 204 && status != 304;
}

// A connection reset instead of an orderly close: linger off, then close.
void resetConnection(QTcpSocket *socket)
{
    // Linger on with a time of zero makes the close send a reset. It has to be set before abort(),
    // which gives up the descriptor.
    const linger noLinger{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
    socket->abort();
}

// Sends pieces one after the other, then ends the connection as the response asks.
void sendPieces(QTcpSocket *socket, std::shared_ptr<QList<QByteArray>> pieces, int intervalMs, bool cut, bool reset)
{
    // The client may have left between two pieces, with the socket not yet deleted.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (!pieces->isEmpty()) {
        socket->write(pieces->takeFirst());
        socket->flush();
    }
    if (!pieces->isEmpty()) {
        // The list is shared and shrinks with each call. Three pieces at 50 ms are written at 0,
        // 50 and 100 ms, and the connection ends right after the last. With the socket as context,
        // the timer dies with it.
        QTimer::singleShot(intervalMs, socket, [socket, pieces, intervalMs, cut, reset] {
            sendPieces(socket, pieces, intervalMs, cut, reset);
        });
        return;
    }
    if (cut && reset) {
        // abort() throws away what Qt still buffers, so the bytes before the cut are given up to a
        // second to leave first.
        socket->waitForBytesWritten(1000);
        resetConnection(socket);
    } else {
        socket->disconnectFromHost(); // after what is still buffered
    }
}

} // namespace

QUrlQuery TestRequest::queryItems() const
{
    return QUrlQuery(QString::fromLatin1(query));
}

TestServer::TestServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TestServer::onNewConnection);
    // Port 0 lets the system pick a free port, so test programs running side by side do not
    // collide; read it back through port().
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("TestServer cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
}

TestServer::~TestServer() = default;

void TestServer::on(const QByteArray &path, Handler handler)
{
    m_handlers.insert(path, std::move(handler));
}

void TestServer::respond(const QByteArray &path, TestResponse response)
{
    on(path, [response](const TestRequest &) { return response; });
}

QUrl TestServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port()));
}

quint16 TestServer::port() const
{
    return m_server.serverPort();
}

// Compares the path without its query, and also counts requests that found no handler or were
// never answered.
int TestServer::requestCount(const QByteArray &path) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&path](const TestRequest &request) { return request.path == path; }));
}

void TestServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // One buffer per connection, kept alive by the lambda, because a request head may arrive
        // over several readyRead signals.
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
            received->append(socket->readAll());
            const qsizetype headerEnd = received->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            // Request line: METHOD SP TARGET SP VERSION. A GET has no body to wait for.
            const QByteArray requestLine = received->left(received->indexOf("\r\n"));
            const QList<QByteArray> parts = requestLine.split(' ');
            TestRequest request;
            // "GET /omega?x=1 HTTP/1.1" gives target "/omega?x=1", path "/omega" and query "x=1".
            // value() yields an empty text where a part is missing.
            request.method = parts.value(0);
            request.target = parts.value(1);
            const qsizetype question = request.target.indexOf('?');
            request.path = question < 0 ? request.target : request.target.left(question);
            request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
            // Bytes arriving later must not trigger a second answer on this connection.
            disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
            // Recorded before serving, so a handler already finds its own request counted.
            m_requests.append(request);
            serve(socket, request);
        });
    }
}

void TestServer::serve(QTcpSocket *socket, const TestRequest &request)
{
    TestResponse response;
    if (const auto handler = m_handlers.constFind(request.path); handler != m_handlers.cend()) {
        response = (*handler)(request);
    } else {
        response.status = 404;
        response.body = "no handler for " + request.path;
    }

    // Captures copies, since it may run from a timer after serve has returned and the request is
    // gone.
    auto answer = [socket, response] {
        if (response.neverAnswer)
            return; // the connection stays open until the client gives up
        const bool withBody = mayHaveBody(response.status);
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        if (withBody) {
            head += "Content-Type: " + response.contentType + "\r\n";
            // The full size is announced even when the body is cut below: a body of 100 bytes cut
            // after 40 promises 100, sends 40 and closes.
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        }
        head += "Connection: close\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";

        QByteArray body = withBody ? response.body : QByteArray();
        // Zero is a cut too, sending the head alone; a negative value means no cut.
        const bool cut = response.cutAfterBytes >= 0;
        if (cut)
            body.truncate(response.cutAfterBytes);
        auto pieces = std::make_shared<QList<QByteArray>>();
        pieces->append(head);
        const int chunks = std::max(response.dripChunks, 1);
        // Rounded up: 10 bytes in 3 chunks go as 4, 4 and 2. Short bodies may give fewer pieces
        // than asked, as 5 bytes in 4 chunks go as 2, 2 and 1. An empty body gives size 0, but
        // then the loop does not run.
        const qsizetype chunkSize = (body.size() + chunks - 1) / chunks;
        for (qsizetype at = 0; at < body.size(); at += chunkSize)
            pieces->append(body.mid(at, chunkSize));
        if (response.dripChunks <= 1 && pieces->size() == 2)
            pieces->first() += pieces->takeLast(); // one write: head and body together
        sendPieces(socket, pieces, response.dripIntervalMs, cut, response.resetAfterCut);
    };
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, socket, answer);
    else
        answer();
}

quint16 closedPort()
{
    // A socket bound but never listening: the port stays ours, and every connection to it is refused.
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            qFatal("closedPort: cannot bind a socket on 127.0.0.1");
        // The kernel chose the port at bind, so it is read back here. The static keeps it, and
        // every call returns the same one.
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        return ntohs(address.sin_port); // the descriptor stays open for the whole test run
    }();
    return port;
}

} // namespace testsupport
