#include "feed/refreshcycle.h"
#include "feed/linewriter.h"

#include "calc/numbers.h"
#include "feed/httpclient.h"
#include "feed/records.h"
#include "store/store.h"
#include "store/text.h"
#include "store/writefailure.h"

#include <QEventLoop>

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>
#include <utility>

namespace feed {

using store::Failure;
using store::LineSnapshot;
using store::Store;

namespace {

const char *const RefreshingText = QT_TRANSLATE_NOOP("feed::RefreshCycle", "Refreshing...");

} // namespace

// Thrown past the rest of a refresh when a receiver shut the cycle down or destroyed it.
struct RefreshCycle::Abandoned
{
};

struct RefreshCycle::Job
{
    QByteArray body;
    QByteArray contentType;
    std::optional<double> level; // none: the level text was unreadable, so only the rewrite runs
    SnapshotStep step;
    std::function<void(store::sql::Database &)> connectionSetup;
    // What comes back: the new lines, or after a rewrite that changed nothing the lines the file still holds.
    std::shared_ptr<const LineSnapshot> lines;
    bool stored = false; // the lines are those the file held before
    std::any stepResult;
    std::exception_ptr failure;
};

RefreshCycle::RefreshCycle(Store &store, HttpClient &http, QObject *parent)
    : QObject(parent), m_store(store), m_workerStore(std::make_unique<Store>(store.filePath())), m_http(&http)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &RefreshCycle::tick);
    m_worker.setObjectName(QStringLiteral("Line rewrite"));
    m_workerContext = new QObject;
    m_workerContext->moveToThread(&m_worker);
    connect(&m_worker, &QThread::finished, m_workerContext, &QObject::deleteLater);
}

RefreshCycle::~RefreshCycle()
{
    shutdown();
    // The worker's store is used on the worker until its job ends; the cancel makes that quick.
    m_worker.quit();
    m_worker.wait();
    if (!m_worker.isFinished())
        delete m_workerContext; // never started, so no finished() deletes it
    m_workerContext = nullptr;
}

void RefreshCycle::start()
{
    restart();
}

void RefreshCycle::restart()
{
    if (m_shutDown)
        return;
    if (m_requesting || m_stopped) {
        // The refresh's own end, or the end of the failure's box, starts the countdown: from 1 then.
        m_restartPending = true;
        return;
    }
    m_timer.stop();
    m_count = 1;
    m_stopped = false;
    m_timer.start();
}

void RefreshCycle::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_restartPending = false;
    m_timer.stop();
    m_workerStore->cancel(); // a rewrite under way rolls back; none starts after this
    if (m_wait)
        m_wait->quit();
    if (m_requesting && m_http)
        m_http->abort(); // the waiting request ends; refresh() sees the shutdown and stays silent
}

void RefreshCycle::checkStillRunning(const QPointer<RefreshCycle> &self)
{
    if (!self || self->m_shutDown)
        throw Abandoned{};
}

void RefreshCycle::tick()
{
    if (m_shutDown || m_stopped || m_requesting)
        return; // never a second request while one runs, and none after a failure until the restart
    if (m_count > 1) {
        --m_count;
        showCount();
        return;
    }
    refresh();
}

void RefreshCycle::showCount()
{
    if (m_failedAt.isEmpty())
        emit countdownTextChanged(QString::number(m_count));
    else
        emit countdownTextChanged(tr("Failed at %1, next try in %2").arg(m_failedAt).arg(m_count));
}

int RefreshCycle::refreshTicks()
{
    if (!m_settings)
        throw Failure(QStringLiteral("The settings are not available"));
    // A rate below 1 would never bring the count back to 1, and no request would follow.
    return std::clamp(m_settings->refreshRate(), 1, INT_MAX / 60) * 60;
}

void RefreshCycle::refresh()
{
    const QPointer<RefreshCycle> self(this);
    m_timer.stop();
    m_count = 1;
    m_requesting = true;
    bool linesWereOpened = false;
    try {
        try {
            emit countdownTextChanged(tr(RefreshingText));

            checkStillRunning(self);
            if (!m_http)
                throw Failure(QStringLiteral("The connection to the data server is gone"));
            // The windows keep running while this waits; the receivers below may even destroy the cycle.
            // A request may take as long as the refresh interval: by then the next refresh is due.
            qint64 ticks = 60; // without settings the request still ends, and the refresh then fails for them
            try {
                ticks = refreshTicks();
            } catch (const Failure &) {
            }
            HttpResponse response = m_http->get(m_url, int(std::min<qint64>(ticks * 1000, INT_MAX)));
            checkStillRunning(self);
            if (response.kind == HttpResponse::Kind::Answer)
                receive(std::move(response.body), response.contentType, linesWereOpened);
            else
                receiveErrorStatus();
        } catch (const Abandoned &) {
            throw;
        } catch (const std::exception &failure) {
            checkStillRunning(self); // an abort by shutdown() is no failure to report
            failAndCountDown(QString::fromUtf8(failure.what()), linesWereOpened);
        } catch (...) {
            checkStillRunning(self);
            failAndCountDown(QStringLiteral("An unknown failure ended the refresh"), linesWereOpened);
        }
    } catch (const Abandoned &) {
        if (self)
            m_requesting = false;
    }
}

void RefreshCycle::receive(QByteArray body, const QByteArray &contentType, bool &linesWereOpened)
{
    const QPointer<RefreshCycle> self(this);
    emit failureNoticeChanged(false);
    checkStillRunning(self);
    emit linesClosed();
    checkStillRunning(self);

    m_store.ensureOpen(); // the window's own connection, which the options window uses, tries again too

    auto job = std::make_shared<Job>();
    // The body goes to the worker, which lets it go before the list is built, so the two never take up memory
    // at once.
    job->body = std::exchange(body, QByteArray());
    job->contentType = contentType;
    job->step = m_snapshotStep;
    job->connectionSetup = m_connectionSetup;
    const std::exception_ptr levelFailure = readLevel(*job);
    rewriteInBackground(job);
    checkStillRunning(self);

    if (job->failure) {
        // Nothing was changed: the grid shows again what the file holds, and the failure is told after it.
        if (job->stored && job->lines) {
            emit linesOpened(std::exchange(job->lines, nullptr), std::any(StoredLines{}));
            checkStillRunning(self);
        }
        std::rethrow_exception(job->failure);
    }
    if (levelFailure)
        std::rethrow_exception(levelFailure);
    std::shared_ptr<const LineSnapshot> lines = std::move(job->lines);
    std::any stepResult = std::move(job->stepResult);
    job.reset();
    linesWereOpened = true;
    emit linesOpened(std::move(lines), stepResult);
    checkStillRunning(self);
    m_lastFailure.clear(); // a good answer: the failure the countdown told of is over
    finishRequest();
}

// The level is read now, from the window; an unreadable one fails after the rewrite, as it always has.
std::exception_ptr RefreshCycle::readLevel(Job &job) const
{
    try {
        if (!m_settings)
            throw Failure(QStringLiteral("The settings are not available"));
        job.level = double(calc::ParseNumber(store::utf8(m_settings->levelText())));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The windows stay alive while the worker rewrites the lines; throws Abandoned when the cycle is gone meanwhile.
void RefreshCycle::rewriteInBackground(const std::shared_ptr<Job> &job)
{
    const QPointer<RefreshCycle> self(this);
    QEventLoop wait;
    m_wait = &wait;
    if (!m_worker.isRunning())
        m_worker.start();
    QMetaObject::invokeMethod(
        m_workerContext,
        [this, job] {
            rewriteOnWorker(*job);
            // Queued to the window thread: dropped if the cycle is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_wait)
                        m_wait->quit();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    wait.exec();
    if (!self)
        throw Abandoned{};
    m_wait = nullptr;
}

void RefreshCycle::rewriteOnWorker(Job &job)
{
    try {
        m_workerStore->ensureOpen();
        if (job.connectionSetup)
            job.connectionSetup(m_workerStore->database());
        writeOnWorker(job);
        if (!job.level)
            return;
        std::shared_ptr<const LineSnapshot> lines = m_workerStore->queryLines(*job.level);
        if (job.step)
            job.stepResult = job.step(*lines);
        job.lines = std::move(lines);
    } catch (...) {
        job.failure = std::current_exception();
    }
}

// The rewrite; when the file cannot be written it rolls back, and the lines the file still holds are listed for the
// grid, so a read-only or busy file or a full disk never leaves it empty. The failure says so, and why.
void RefreshCycle::writeOnWorker(Job &job)
{
    try {
        const QByteArray body = std::exchange(job.body, QByteArray());
        feed::writeBody(*m_workerStore, body, job.contentType);
    } catch (const Failure &failure) {
        // A bad record keeps the rows before it, as it always has; a cancel is no failure to tell.
        if (failure.kind() != Failure::Kind::Database)
            throw;
        QString consequence = QStringLiteral("Nothing was changed, and the lines it holds cannot be shown either.");
        try {
            if (job.level) {
                job.lines = m_workerStore->queryLines(*job.level);
                job.stored = true;
                consequence = QStringLiteral("Nothing was changed: the grid shows the %1 lines the file holds.")
                                  .arg(job.lines->size());
            }
        } catch (const Failure &) {
            // Unreadable too: the failure of the write says more, and the grid stays empty.
        }
        throw store::writeFailure(failure, QStringLiteral("Writing the new lines"), m_workerStore->filePath(),
                                  consequence + QStringLiteral(" The next refresh tries again."));
    }
}

void RefreshCycle::receiveErrorStatus()
{
    const QPointer<RefreshCycle> self(this);
    emit failureNoticeChanged(true);
    checkStillRunning(self);
    emit linesClosed(); // the grid empties; the stored lines stay
    checkStillRunning(self);
    emit refreshFailed(m_clock().toString(QStringLiteral("HH:mm:ss")));
    checkStillRunning(self);
    finishRequest();
}

void RefreshCycle::finishRequest()
{
    const QPointer<RefreshCycle> self(this);
    m_count = refreshTicks();
    const QString amount = m_settings->defaultAmountText();
    emit tradeAmountReset(amount);
    checkStillRunning(self);

    m_requesting = false;
    m_failedAt.clear(); // the server answered: the countdown no longer counts from a failure
    if (std::exchange(m_restartPending, false))
        m_count = 1;
    m_timer.start();
    showCount();
}

void RefreshCycle::failAndCountDown(const QString &message, bool linesWereOpened)
{
    const QPointer<RefreshCycle> self(this);
    // Nothing is requested while the failure is being told.
    m_timer.stop();
    m_count = 1;
    m_requesting = false;
    m_stopped = true;
    m_failedAt = m_clock().toString(QStringLiteral("HH:mm:ss"));
    if (linesWereOpened) {
        emit linesClosed(); // a failure after the new list leaves the grid empty
        checkStillRunning(self);
    }
    emit refreshFailed(m_failedAt);
    checkStillRunning(self);
    // The same failure again is not told again: the countdown says it.
    if (message != std::exchange(m_lastFailure, message) && m_onError)
        m_onError(message);
    // The error box ran its own event loop; a restart asked for meanwhile applies only now, so no request starts
    // while the box is still up.
    checkStillRunning(self);
    m_stopped = false;
    const bool restart = std::exchange(m_restartPending, false);
    int ticks = 60;
    try {
        ticks = refreshTicks();
    } catch (const Failure &) {
        // Without settings the countdown still resumes, at one minute.
    }
    m_count = restart ? 1 : ticks;
    m_timer.start();
    showCount();
}

} // namespace feed
