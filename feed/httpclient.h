#pragma once

#include "store/failure.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <climits>
#include <memory>
#include <utility>

class QNetworkAccessManager;

#include <QNetworkReply>

namespace feed {

struct HttpResponse
{
    enum class Kind
    {
        Answer,
        ErrorStatus
    };
    Kind kind = Kind::Answer; // Answer: 200-298; ErrorStatus: every other final status
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

// Raised when the server cannot be reached or the transfer breaks (time-outs and aborts included).
class ConnectionFailure final : public store::Failure
{
public:
    enum class Reason
    {
        Network,
        Aborted
    };
    ConnectionFailure(const QString &message, Reason reason, QString refusedRedirect = {})
        : store::Failure(message), m_reason(reason), m_refusedRedirect(std::move(refusedRedirect))
    {
    }
    Reason reason() const { return m_reason; }
    // Why a redirect the server asked for was not followed, in words for the user; empty for other failures.
    const QString &refusedRedirect() const { return m_refusedRedirect; }

private:
    Reason m_reason;
    QString m_refusedRedirect;
};

// A GET that returns only once the answer is complete, while a nested event loop keeps the windows alive.
class HttpClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpClient)

public:
    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // Redirects are followed, all within one deadline: no complete answer by then is a connection failure,
    // however steadily the bytes arrive. Throws ConnectionFailure; never runs two requests at once (throws if busy).
    HttpResponse get(const QUrl &url, int deadlineMs = defaultDeadlineMs);
    static constexpr int defaultDeadlineMs = 30'000;

    bool isBusy() const { return m_reply != nullptr; }
    void abort(); // ends the running request with ConnectionFailure(Aborted)

    // No data for this long counts as a connection failure.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    // No request's deadline is longer than this, whatever its caller asks for (tests make it short).
    void setDeadlineLimit(int milliseconds) { m_deadlineLimitMs = milliseconds; }

private:
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_aborted = false;
    bool m_pastDeadline = false;
    HttpResponse get(const QUrl &url, const QDeadlineTimer &deadline, int redirectsLeft);
    // The steps of one request: send it, take the finished reply, read its status.
    QNetworkReply *send(const QUrl &url, const QDeadlineTimer &deadline);
    std::unique_ptr<QNetworkReply> takeFinished(QNetworkReply *reply);
    int statusOf(const QNetworkReply &reply, const QUrl &url) const;

    int m_transferTimeoutMs = 60'000;
    int m_deadlineLimitMs = INT_MAX;
    int m_deadlineMs = 0; // of the request under way, for its message
};

// Why a redirect from one address to another is not followed, in words for the user; empty when it is followed.
// Only web addresses are followed, and never from https to plain http.
QString redirectRefusal(const QUrl &from, const QUrl &to);

// Builds base + path + "?" + the given query items, each value percent-encoded.
QUrl buildRequestUrl(const QString &baseUrl, const QString &path, const QList<std::pair<QString, QString>> &query);

} // namespace feed
