#include "feed/httpclient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <utility>

namespace feed {

using store::Failure;

namespace {

// The errors Qt derives from an HTTP status of 400 or more: the server did answer, completely.
bool isStatusError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

// The login URL carries the password in its query: a message shown to the user keeps only what precedes it.
QString withoutQueries(QString message, const QList<QUrl> &urls)
{
    constexpr QUrl::ComponentFormattingOptions formats[] = {QUrl::FullyEncoded, QUrl::PrettyDecoded,
                                                            QUrl::FullyDecoded};
    for (const QUrl &url : urls) {
        if (!url.hasQuery() && !url.hasFragment())
            continue;
        const QUrl bare = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
        for (const auto format : formats) {
            if (format != QUrl::FullyDecoded) // a whole URL cannot be written fully decoded
                message.replace(url.toString(format), bare.toString(format));
            const QString query = url.query(format);
            if (!query.isEmpty())
                message.replace(query, QString());
        }
        message.replace(url.toDisplayString(), bare.toDisplayString());
    }
    // Any other address in the text (a redirect target, say) loses its query too.
    static const QRegularExpression addressWithQuery(
        QStringLiteral(R"((\b[A-Za-z][A-Za-z0-9+.\-]*://[^\s?#]*)[?#]\S*)"));
    message.replace(addressWithQuery, QStringLiteral("\\1"));
    return message;
}

// As many as Qt follows on its own.
constexpr int maxRedirects = 50;

// What the network thread hands over at a time, at most.
constexpr qint64 readBufferBytes = qint64(1) << 20;

[[noreturn]] void throwCancelled()
{
    throw ConnectionFailure(
        QCoreApplication::translate("feed::HttpClient", "The request to the data server was cancelled"),
        ConnectionFailure::Reason::Aborted);
}

[[noreturn]] void throwUnreachable(const QString &reason)
{
    throw ConnectionFailure(
        QCoreApplication::translate("feed::HttpClient", "Cannot reach the data server: %1").arg(reason),
        ConnectionFailure::Reason::Network);
}

// The body is taken as it arrives, a piece at a time: read whole at the end, a large body would hold the window up
// while it is copied. Returns once the reply has finished, or is gone with its client.
QByteArray awaitBody(const QPointer<QNetworkReply> &reply)
{
    QByteArray body;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&body, reply] {
        if (body.isEmpty()) {
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (length > 0 && length < (qint64(1) << 31))
                body.reserve(qsizetype(length));
        }
        body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(); // windows repaint and take input meanwhile
    return body;
}

// The statuses that name one new address in their Location header.
bool isRedirect(int status)
{
    return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

[[noreturn]] void throwRefused(const QString &why)
{
    throw ConnectionFailure(
        QCoreApplication::translate("feed::HttpClient",
                                    "Cannot reach the data server: it redirected to an address that cannot be "
                                    "followed (%1)")
            .arg(why),
        ConnectionFailure::Reason::Network, why);
}

// Every redirect is followed here rather than by Qt, so that a refused one can say why and all of them share the
// request's deadline; a loop ends as too many redirects.
std::optional<QUrl> redirectTarget(const QNetworkReply &reply, int status, int redirectsLeft)
{
    if (!isRedirect(status) || !reply.hasRawHeader("Location"))
        return std::nullopt;
    const QUrl target = reply.url().resolved(QUrl::fromEncoded(reply.rawHeader("Location")));
    if (const QString refusal = redirectRefusal(reply.url(), target); !refusal.isEmpty())
        throwRefused(refusal);
    if (redirectsLeft <= 0)
        throwUnreachable(QCoreApplication::translate("feed::HttpClient", "too many redirects"));
    return target;
}

HttpResponse responseOf(int status, QByteArray body, QNetworkReply &reply)
{
    HttpResponse response;
    response.status = status;
    response.kind = status >= 200 && status <= 298 ? HttpResponse::Kind::Answer : HttpResponse::Kind::ErrorStatus;
    body += reply.readAll();
    response.body = std::move(body);
    response.contentType = reply.rawHeader("Content-Type");
    return response;
}

} // namespace

HttpClient::HttpClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

HttpClient::~HttpClient()
{
    // A request still waiting in get() ends as aborted; get() notices that its client is gone and touches nothing.
    abort();
}

void HttpClient::abort()
{
    if (!m_reply)
        return;
    m_aborted = true;
    m_reply->abort(); // emits finished() at once, which ends the waiting loop
}

HttpResponse HttpClient::get(const QUrl &url, int deadlineMs)
{
    if (m_reply)
        throw Failure(QCoreApplication::translate("feed::HttpClient", "A request to the data server is still running"));
    m_deadlineMs = std::clamp(std::min(deadlineMs, m_deadlineLimitMs), 0, INT_MAX);
    return get(url, QDeadlineTimer(m_deadlineMs, Qt::PreciseTimer), maxRedirects);
}

HttpResponse HttpClient::get(const QUrl &url, const QDeadlineTimer &deadline, int redirectsLeft)
{
    const QPointer<HttpClient> self(this);
    const QPointer<QNetworkReply> reply = send(url, deadline);
    QByteArray body = awaitBody(reply);
    if (!self || !reply)
        throwCancelled();

    const std::unique_ptr<QNetworkReply> owned = takeFinished(reply.data());
    const int status = statusOf(*owned, url);
    if (const std::optional<QUrl> target = redirectTarget(*owned, status, redirectsLeft))
        return get(*target, deadline, redirectsLeft - 1);
    return responseOf(status, std::move(body), *owned);
}

QNetworkReply *HttpClient::send(const QUrl &url, const QDeadlineTimer &deadline)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_transferTimeoutMs);

    QNetworkReply *reply = m_manager->get(request);
    // A bounded buffer keeps each piece handed to this thread small, so a fast server cannot hold the window up.
    reply->setReadBufferSize(readBufferBytes);
    m_reply = reply;
    m_aborted = false;
    m_pastDeadline = false;
    // The silence limit alone lets a server that sends a byte now and then hold the request for ever. The timer
    // goes with the reply: a single-shot timer would outlive a quick answer until its deadline, one per request.
    auto *pastDeadline = new QTimer(reply);
    pastDeadline->setSingleShot(true);
    pastDeadline->setTimerType(Qt::PreciseTimer);
    connect(pastDeadline, &QTimer::timeout, reply, [this, reply] {
        m_pastDeadline = true;
        reply->abort();
    });
    pastDeadline->start(int(std::max<qint64>(deadline.remainingTime(), 0)));
    return reply;
}

std::unique_ptr<QNetworkReply> HttpClient::takeFinished(QNetworkReply *reply)
{
    std::unique_ptr<QNetworkReply> owned(reply); // we are outside its signals: delete it here
    m_reply = nullptr;
    if (!owned->isFinished()) {
        // The loop was told to quit (the program is ending) while the answer was still arriving: what came so far
        // is not the answer, however complete it looks.
        owned->abort();
        throwUnreachable(QCoreApplication::translate("feed::HttpClient", "the answer did not arrive in full"));
    }
    if (std::exchange(m_aborted, false))
        throwCancelled();
    if (std::exchange(m_pastDeadline, false))
        throwUnreachable(QCoreApplication::translate("feed::HttpClient", "no complete answer came within %1 seconds")
                             .arg(m_deadlineMs / 1000.0));
    return owned;
}

int HttpClient::statusOf(const QNetworkReply &reply, const QUrl &url) const
{
    const QNetworkReply::NetworkError error = reply.error();
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    if (error != QNetworkReply::NoError && !(status >= 400 && isStatusError(error))) {
        if (error == QNetworkReply::OperationCanceledError) // only the transfer time-out cancels on its own
            throwUnreachable(QCoreApplication::translate("feed::HttpClient", "nothing arrived for %1 seconds")
                                 .arg(m_transferTimeoutMs / 1000.0));
        throwUnreachable(withoutQueries(reply.errorString(), {url, reply.url()}));
    }
    if (status <= 0)
        throw ConnectionFailure(QCoreApplication::translate("feed::HttpClient", "The data server sent no HTTP answer"),
                                ConnectionFailure::Reason::Network);
    return status;
}

QString redirectRefusal(const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    if (!to.isValid() || scheme.isEmpty())
        return QCoreApplication::translate("feed::HttpClient", "the new address is not a valid web address");
    if (scheme != u"http" && scheme != u"https")
        return QCoreApplication::translate("feed::HttpClient",
                                           "the new address is a %1: address, and only http: and https: are followed")
            .arg(scheme);
    if (from.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && scheme == u"http")
        return QCoreApplication::translate(
            "feed::HttpClient", "it leads from a secure https: address to a plain http: one, which others could read "
                                "on the way");
    if (to.host().isEmpty())
        return QCoreApplication::translate("feed::HttpClient", "the new address names no server");
    return {};
}

QUrl buildRequestUrl(const QString &baseUrl, const QString &path, const QList<std::pair<QString, QString>> &query)
{
    const QUrl base(baseUrl, QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || base.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw Failure(
            QCoreApplication::translate("feed::HttpClient", "The data server's address is not a valid web address: %1")
                .arg(withoutQueries(baseUrl, {base})));

    QByteArray text = base.toEncoded();
    text += QUrl::toPercentEncoding(path, "/");
    char separator = '?';
    for (const auto &[name, value] : query) {
        text += separator;
        text += QUrl::toPercentEncoding(name);
        text += '=';
        text += QUrl::toPercentEncoding(value);
        separator = '&';
    }
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid())
        throw Failure(
            QCoreApplication::translate("feed::HttpClient", "The data server's address is not a valid web address: %1")
                .arg(withoutQueries(baseUrl, {base})));
    return url;
}

} // namespace feed
