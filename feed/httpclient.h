#pragma once

#include "store/failure.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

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
    ConnectionFailure(const QString &message, Reason reason) : store::Failure(message), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// A GET that returns only once the answer is complete, while a nested event loop keeps the windows alive.
class HttpClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpClient)

public:
    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // Redirects are followed. Throws ConnectionFailure; never runs two requests at once (throws if busy).
    HttpResponse get(const QUrl &url);

    bool isBusy() const { return m_reply != nullptr; }
    void abort(); // ends the running request with ConnectionFailure(Aborted)

    // No data for this long counts as a connection failure.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

private:
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_aborted = false;
    HttpResponse get(const QUrl &url, int redirectsLeft);
    // The steps of one request: send it, take the finished reply, read its status.
    QNetworkReply *send(const QUrl &url);
    std::unique_ptr<QNetworkReply> takeFinished(QNetworkReply *reply);
    int statusOf(const QNetworkReply &reply, const QUrl &url) const;

    int m_transferTimeoutMs = 60'000;
};

// Builds base + path + "?" + the given query items, each value percent-encoded.
QUrl buildRequestUrl(const QString &baseUrl, const QString &path, const QList<std::pair<QString, QString>> &query);

} // namespace feed
