#pragma once

// The periodic download: a one-second countdown, the feed request, the rewrite and the new list.

#include "feed/lines.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace feed {

class HttpClient;
class Store;

// Where the cycle reads its settings from, at the moment it needs them.
class FeedSettings
{
public:
    virtual ~FeedSettings() = default;
    virtual int refreshRate() = 0;           // minutes; below 1 counts as 1
    virtual QString defaultAmountText() = 0; // as the options window shows it
    virtual QString levelText() = 0;         // as the options window shows it
};

class RefreshCycle final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RefreshCycle)

public:
    // The store and the client must outlive the cycle; destroying the cycle shuts it down.
    RefreshCycle(Store &store, HttpClient &http, QObject *parent = nullptr);
    ~RefreshCycle() override;

    void setRequestUrl(const QUrl &url) { m_url = url; }
    void setSettings(FeedSettings *settings) { m_settings = settings; }
    // Failures that end a refresh go here (the application's error box).
    void setErrorHandler(std::function<void(const QString &message)> handler) { m_onError = std::move(handler); }

    void start();    // timer running, count 1: the first tick requests
    void restart();  // stop, count 1, start; during a request it takes effect when the request ends
    void shutdown(); // ends a running request and stops for good

    int count() const { return m_count; }
    bool isRequesting() const { return m_requesting; }
    bool isTimerActive() const { return m_timer.isActive(); }

    void tick(); // one second passed (public so tests can drive it)

signals:
    void countdownTextChanged(const QString &text);                    // "Refreshing..." or the count
    void failureNoticeChanged(bool visible);                           // "Fail to connect to data server "
    void linesClosed();                                                // the grid empties, no line current
    void linesOpened(std::shared_ptr<const feed::LineSnapshot> lines); // first line becomes current
    void tradeAmountReset(const QString &text);                        // the trade amount := default amount text

private:
    struct Abandoned; // the cycle was shut down or destroyed while a receiver ran
    void refresh();
    void receive(QByteArray body, const QByteArray &contentType, bool &linesWereOpened); // owns the body, to let it go
    void receiveErrorStatus();
    void finishRequest();
    void stopAfterFailure(const QString &message, bool linesWereOpened);
    static void checkStillRunning(const QPointer<RefreshCycle> &self);

    Store &m_store;
    QPointer<HttpClient> m_http;
    FeedSettings *m_settings = nullptr;
    std::function<void(const QString &)> m_onError;
    QTimer m_timer;
    QUrl m_url;
    int m_count = 1;
    bool m_requesting = false;
    bool m_restartPending = false;
    bool m_stopped = false; // after a failure, until the next restart
    bool m_shutDown = false;
};

} // namespace feed
