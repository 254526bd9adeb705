#include "feed/refreshcycle.h"

#include "feed/httpclient.h"
#include "calc/numbers.h"
#include "feed/records.h"
#include "feed/store.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace feed {

namespace {

const QString refreshingText = QStringLiteral("Refreshing...");

} // namespace

// Thrown past the rest of a refresh when a receiver shut the cycle down or destroyed it.
struct RefreshCycle::Abandoned
{
};

RefreshCycle::RefreshCycle(Store &store, HttpClient &http, QObject *parent)
    : QObject(parent), m_store(store), m_http(&http)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &RefreshCycle::tick);
}

RefreshCycle::~RefreshCycle()
{
    shutdown();
}

void RefreshCycle::start()
{
    restart();
}

void RefreshCycle::restart()
{
    if (m_shutDown)
        return;
    if (m_requesting) {
        m_restartPending = true; // the request's own end would start the countdown from the refresh rate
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
        emit countdownTextChanged(QString::number(m_count));
        return;
    }
    refresh();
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
            emit countdownTextChanged(refreshingText);
            checkStillRunning(self);
            if (!m_http)
                throw Failure(QStringLiteral("The connection to the data server is gone"));
            // The windows keep running while this waits; the receivers below may even destroy the cycle.
            HttpResponse response = m_http->get(m_url);
            checkStillRunning(self);
            if (response.kind == HttpResponse::Kind::Answer)
                receive(std::move(response.body), response.contentType, linesWereOpened);
            else
                receiveErrorStatus();
        } catch (const Abandoned &) {
            throw;
        } catch (const std::exception &failure) {
            checkStillRunning(self); // an abort by shutdown() is no failure to report
            stopAfterFailure(QString::fromUtf8(failure.what()), linesWereOpened);
        } catch (...) {
            checkStillRunning(self);
            stopAfterFailure(QStringLiteral("An unknown failure ended the refresh"), linesWereOpened);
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

    m_store.ensureOpen();
    m_store.rewriteBody(body, contentType);
    // The stored lines are all that is needed from here on: the body goes before the list is built, so the two
    // never take up memory at once.
    body = QByteArray();

    if (!m_settings)
        throw Failure(QStringLiteral("The settings are not available"));
    const double level = double(calc::ParseNumber(m_settings->levelText().toStdString()));
    std::shared_ptr<const LineSnapshot> lines = m_store.queryLines(level);
    linesWereOpened = true;
    emit linesOpened(std::move(lines));
    checkStillRunning(self);
    finishRequest();
}

void RefreshCycle::receiveErrorStatus()
{
    const QPointer<RefreshCycle> self(this);
    emit failureNoticeChanged(true);
    checkStillRunning(self);
    emit linesClosed(); // the grid empties; the stored lines stay
    checkStillRunning(self);
    finishRequest();
}

void RefreshCycle::finishRequest()
{
    const QPointer<RefreshCycle> self(this);
    if (!m_settings)
        throw Failure(QStringLiteral("The settings are not available"));
    // A rate below 1 would never bring the count back to 1, and no request would follow.
    const int rate = std::clamp(m_settings->refreshRate(), 1, INT_MAX / 60);
    m_count = rate * 60;
    const QString amount = m_settings->defaultAmountText();
    emit tradeAmountReset(amount);
    checkStillRunning(self);

    m_requesting = false;
    if (std::exchange(m_restartPending, false))
        m_count = 1;
    m_timer.start();
    emit countdownTextChanged(QString::number(m_count));
}

void RefreshCycle::stopAfterFailure(const QString &message, bool linesWereOpened)
{
    const QPointer<RefreshCycle> self(this);
    // Stopped: only a restart resumes the cycle.
    m_timer.stop();
    m_count = 1;
    m_requesting = false;
    m_stopped = true;
    const bool restart = std::exchange(m_restartPending, false);
    if (linesWereOpened) {
        emit linesClosed(); // a failure after the new list leaves the grid empty, as any failed rewrite does
        checkStillRunning(self);
    }
    if (m_onError)
        m_onError(message);
    // The error box ran its own event loop; a restart asked for during the request applies only now, so no
    // request starts while the box is still up.
    checkStillRunning(self);
    if (restart && m_stopped) {
        m_count = 1;
        m_stopped = false;
        m_timer.start();
    }
}

} // namespace feed
