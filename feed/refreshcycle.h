#pragma once

// The periodic download: a one-second countdown, the feed request, the rewrite and the new list.
//
// A refresh is one call, tick() -> refresh(), that returns only when the refresh is over. It waits twice in a
// nested event loop, so the windows keep painting and handling input throughout: once for the HTTP answer (in
// HttpClient::get), once for the rewrite of the lines and the line query, which run on a worker thread with a
// connection of its own and hand back a finished snapshot. The window thread never waits on SQLite for the
// rewrite; the grid changes once, to the complete new list. A rewrite that cannot write the file (read-only, held
// by another program, a full disk) rolls back, and the grid gets the lines the file still holds instead.
//
// Re-entrancy during either wait, since any handler may run meanwhile:
// - tick() does nothing while a refresh runs, so there is never a second request or a second rewrite;
// - restart() (the options window's Save) is remembered and applied when the refresh ends, so the countdown it
//   asks for never races the refresh's own;
// - shutdown() and destroying the cycle (Exit, closing the main window) end the wait at once: the request is
//   aborted, the rewrite cancelled and rolled back (the former lines stay), and the rest of the refresh is
//   skipped without a word. The destructor waits for the worker, so the store is never used after it;
// - every signal may itself lead to a shutdown or to the cycle's destruction: after each one the refresh checks
//   that it is still wanted (checkStillRunning) and unwinds if not.
// A settings or exclusion write from the window thread while the worker rewrites waits for the rewrite's commit
// (SQLite's busy timeout): one writer at a time, and the rewrite stays one transaction.

#include "store/lines.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include <any>
#include <exception>
#include <functional>
#include <memory>

class QEventLoop;

namespace store {
class Store;
namespace sql {
class Database;
}
} // namespace store

namespace feed {

class HttpClient;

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
    // Runs on the worker thread with the finished snapshot, before the snapshot reaches the window thread; what it
    // returns travels with the snapshot in linesOpened. It must not touch window objects. A failure it throws
    // ends the refresh like any failure of the store.
    using SnapshotStep = std::function<std::any(const store::LineSnapshot &)>;
    // What linesOpened carries in place of the step's result when the rewrite failed and nothing was changed: the
    // lines are those the file still holds, listed without the step, and a refreshFailed follows.
    struct StoredLines
    {
    };

    // The store and the client must outlive the cycle; destroying the cycle shuts it down. The rewrite and the
    // line query use a Store of their own on the same file, on the worker thread.
    RefreshCycle(store::Store &store, HttpClient &http, QObject *parent = nullptr);
    ~RefreshCycle() override;

    void setRequestUrl(const QUrl &url) { m_url = url; }
    void setSettings(FeedSettings *settings) { m_settings = settings; }
    // Failures that end a refresh go here (the application's error box). A failure with the same message as the
    // one before it is not told again: the countdown says it.
    void setErrorHandler(std::function<void(const QString &message)> handler) { m_onError = std::move(handler); }
    void setSnapshotStep(SnapshotStep step) { m_snapshotStep = std::move(step); }
    void setClock(std::function<QTime()> clock) { m_clock = std::move(clock); } // for "Failed at"
    // Runs on the worker on its connection before each rewrite. For tests, which run as root (so file modes do not
    // stop a write): a short busy timeout, or SQLite told to refuse writes as a read-only file would.
    void setConnectionSetup(std::function<void(store::sql::Database &)> setup) { m_connectionSetup = std::move(setup); }

    void start();    // timer running, count 1: the first tick requests
    void restart();  // stop, count 1, start; during a refresh it takes effect when the refresh ends
    void shutdown(); // ends a running refresh and stops for good

    int count() const { return m_count; }
    bool isRequesting() const { return m_requesting; } // from the request to the end of the refresh
    bool isRewriting() const { return m_wait != nullptr; }
    bool isTimerActive() const { return m_timer.isActive(); }

    void tick(); // one second passed (public so tests can drive it)

signals:
    void countdownTextChanged(const QString &text); // "Refreshing...", the count, or "Failed at ..., next try in N"
    void failureNoticeChanged(bool visible);        // "Fail to connect to data server "
    void linesClosed();                             // the grid empties, no line current
    // The refresh failed at `at` ("10:22:27"), before its failure is told; the grid keeps what it shows by then.
    void refreshFailed(const QString &at);
    // The first line becomes current; stepResult is what the snapshot step returned (empty without a step), or a
    // StoredLines when the rewrite failed and the lines are those the file still holds.
    void linesOpened(std::shared_ptr<const store::LineSnapshot> lines, const std::any &stepResult);
    void tradeAmountReset(const QString &text); // the trade amount := default amount text

private:
    struct Abandoned; // the cycle was shut down or destroyed while a receiver ran
    struct Job;       // one rewrite and line query, handed to the worker and back
    void refresh();
    void receive(QByteArray body, const QByteArray &contentType, bool &linesWereOpened); // owns the body, to let it go
    std::exception_ptr readLevel(Job &job) const;
    void rewriteInBackground(const std::shared_ptr<Job> &job);
    void rewriteOnWorker(Job &job);
    void writeOnWorker(Job &job);
    void receiveErrorStatus();
    void finishRequest();
    void failAndCountDown(const QString &message, bool linesWereOpened);
    void showCount();
    int refreshTicks();
    static void checkStillRunning(const QPointer<RefreshCycle> &self);

    store::Store &m_store;
    std::unique_ptr<store::Store> m_workerStore; // opened and used on the worker thread only
    QPointer<HttpClient> m_http;
    FeedSettings *m_settings = nullptr;
    std::function<void(const QString &)> m_onError;
    SnapshotStep m_snapshotStep;
    std::function<void(store::sql::Database &)> m_connectionSetup;
    std::function<QTime()> m_clock = [] { return QTime::currentTime(); };
    QTimer m_timer;
    QUrl m_url;
    QThread m_worker;
    QObject *m_workerContext = nullptr; // lives on m_worker; runs the jobs
    QEventLoop *m_wait = nullptr;       // while the worker runs a job
    int m_count = 1;
    bool m_requesting = false;
    bool m_restartPending = false;
    bool m_stopped = false; // while a failure is being told, until the countdown resumes
    QString m_failedAt;     // the time of the failure the countdown is counting from; empty when none
    QString m_lastFailure;  // the message last told, until a refresh succeeds
    bool m_shutDown = false;
};

} // namespace feed
