/*
 * Measures how long the window thread stays unresponsive during a refresh. For each size a fresh
 * database and a feed body are made, a loopback server hands out that body, and a RefreshCycle
 * fetches, stores and lists it into a LineModel. A 5 ms timer runs on the same thread meanwhile,
 * and the longest gap between its ticks is the stall. One unmeasured round fills the table, then
 * the worst of the measured ones is held against the goal, and any size that misses it makes the
 * exit code 1.
 */
#include "bench/stall.h"

#include "bench/benchdb.h"
#include "bench/feedbody.h"
#include "feed/httpclient.h"
#include "feed/refreshcycle.h"
#include "store/lines.h"
#include "store/store.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

class BenchSettings final : public feed::FeedSettings
{
public:
    int refreshRate() override { return 1; }
    QString defaultAmountText() override { return QStringLiteral("500"); }
    QString levelText() override { return QStringLiteral("100"); }
};

// Serves one body at /getdata.php from its own thread, so the window thread does only the client's share.
class BodyServer final
{
public:
    // The body is copied once and not changed afterwards, so the server's threads can read it
    // without a lock.
    explicit BodyServer(const QByteArray &body) : m_body(body.toStdString())
    {
        // A type that the server does not compress: the data service sends its body as it is.
        m_server.Get("/getdata.php", [this](const httplib::Request &, httplib::Response &response) {
            response.set_content(m_body, "application/octet-stream; charset=utf-8");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            throw std::runtime_error("no loopback port for the stall benchmark");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~BodyServer()
    {
        // The thread must be over before the server and the body it reads are destroyed.
        m_server.stop();
        m_thread.join();
    }
    BodyServer(const BodyServer &) = delete;
    BodyServer &operator=(const BodyServer &) = delete;
    int port() const { return m_port; }

private:
    std::string m_body;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

// One refresh through the cycle, as the window sees it; returns the longest gap between the timer's ticks, in ms.
double longestStall(feed::RefreshCycle &cycle, store::LineModel &model, std::size_t expected)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        const qint64 now = clock.nsecsElapsed();
        // With ticks at 5, 10, 62 and 67 ms the longest gap is 52 ms, which misses a goal of 50. A
        // thread that is never held up still shows about 5 ms, the timer's interval, not 0.
        longest = std::max(longest, now - last);
        last = now;
    });
    std::size_t listed = 0;
    const QMetaObject::Connection opened =
        QObject::connect(&cycle, &feed::RefreshCycle::linesOpened, &model,
                         [&](std::shared_ptr<const store::LineSnapshot> lines, const std::any &) {
                             // Counted before the move, which leaves the pointer empty.
                             listed = lines->size();
                             model.setSnapshot(std::move(lines)); // the grid's share of the window thread's work
                         });
    const QMetaObject::Connection closed =
        QObject::connect(&cycle, &feed::RefreshCycle::linesClosed, &model, [&] { model.setSnapshot(nullptr); });
    // The clock starts just ahead of the ticker and the last tick counts as 0, so the wait for the
    // first tick is measured as well.
    clock.start();
    ticker.start();
    cycle.restart();
    cycle.tick(); // returns when the refresh is over; the ticker runs in its nested waits
    const qint64 end = clock.nsecsElapsed();
    // The stretch after the last tick counts too. If the timer never got to run, this is the whole
    // refresh.
    longest = std::max(longest, end - last);
    ticker.stop();
    // The slots refer to this call's locals, while the cycle and the model live on into the next
    // round; left connected, they would write to variables that are gone.
    QObject::disconnect(opened);
    QObject::disconnect(closed);
    // A refresh that listed nothing or lost lines would do less work and look quick, so its time
    // is not accepted.
    if (listed != expected)
        throw std::runtime_error("the stall benchmark listed " + std::to_string(listed) + " lines, not " +
                                 std::to_string(expected));
    return double(longest) / 1e6;
}

} // namespace

int runStall(bool quick)
{
    const std::vector<int> sizes = quick ? std::vector<int>{10000} : std::vector<int>{10000, 100000, 380000};
    constexpr double goalMs = 50;
    constexpr int rounds = 3;
    int status = 0;
    for (const int lines : sizes) {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString path = dir.filePath(QStringLiteral("main.mdb"));
        createDatabase(path);
        // The provider names come from the database, so it has to be created first.
        const QByteArray body = makeFeedBody(lines, providerNames(path));
        BodyServer server(body);

        store::Store store(path);
        store.open();
        feed::HttpClient http;
        // Handed over by pointer, so it is declared before the cycle and outlives it.
        BenchSettings settings;
        feed::RefreshCycle cycle(store, http);
        cycle.setRequestUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/getdata.php?username=bench").arg(server.port())));
        cycle.setSettings(&settings);
        QString failure;
        cycle.setErrorHandler([&failure](const QString &message) { failure = message; });
        store::LineModel model;

        // The first round fills arbit, so every measured round deletes a full table as a real refresh does.
        longestStall(cycle, model, std::size_t(lines));
        // The worst round and not the median, since a single long freeze is what a user would
        // notice.
        double worst = 0;
        for (int round = 0; round < rounds; ++round)
            worst = std::max(worst, longestStall(cycle, model, std::size_t(lines)));
        if (!failure.isEmpty())
            throw std::runtime_error("the refresh failed: " + failure.toStdString());
        const bool pass = worst <= goalMs;
        // A missed goal is remembered, but the larger sizes still run and print their rows.
        status |= pass ? 0 : 1;
        const QString name =
            QStringLiteral("Longest window stall during a refresh, %1 lines (%2 MB body)")
                .arg(QLocale(QLocale::English).toString(lines), QString::number(double(body.size()) / 1e6, 'f', 1));
        const QStringList fields{name,
                                 QStringLiteral("%1 ms").arg(QString::number(worst, 'f', 1)),
                                 QStringLiteral("-"),
                                 QStringLiteral("-"),
                                 QStringLiteral("<= %1 ms").arg(QString::number(goalMs, 'f', 0)),
                                 pass ? QStringLiteral("pass") : QStringLiteral("FAIL")};
        std::printf("%s\n", qPrintable(fields.join(u'\t')));
        std::fflush(stdout);
    }
    std::printf("#note\tThe stall is the largest gap between the ticks of a 5 ms timer on the window thread over a "
                "whole refresh (request, download, rewrite, line query, the grid's new model), the worst of %d "
                "rounds; the server runs on a thread of its own.\n",
                rounds);
    return status;
}

} // namespace bench
