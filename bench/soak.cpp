/*
 * Measures how much resident memory a client session gains over hundreds of refreshes. The demo
 * service is forked off first and reports its port through a pipe; then the data folders are
 * redirected, and the application and a Session are built against that port. The refresh cycle is
 * driven by hand while memory is sampled, and the growth decides the exit code. The order matters:
 * the fork comes before the client has threads, and the folders are set before the session looks
 * for them. Texts of message boxes are gathered along the way, and one is enough to fail the run.
 */
#include "bench/soak.h"

#include "app/session.h"
#include "app/startup.h"
#include "bench/benchdb.h"
#include "feed/httpclient.h"
#include "feed/refreshcycle.h"
#include "server/bookmakers.h"
#include "server/demolines.h"
#include "ui/journalwindow.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <httplib.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// The baseline is taken here, so that start-up and the first fills do not count as growth. It must
// be a multiple of 100 and no more than the number of refreshes, since memory is sampled only at
// every hundredth; otherwise the baseline stays 0.
constexpr int firstSample = 100;
// The kernel's figures are in units of 1024 bytes, so the goal is 976.5625 of them: growth of 976
// passes, 977 fails.
constexpr double goalKb = 1'000'000 / 1024.0; // 1 MB

// The demo service's feed; every request is the next time slice, so each refresh sees the
// lines change as a real session sees them change from minute to minute.
class DemoService final
{
public:
    explicit DemoService(const std::string &seedFile) : m_bookmakers(dataserver::loadBookmakers(seedFile))
    {
        m_server.Get("/getdata.php", [this](const httplib::Request &, httplib::Response &response) {
            // Atomic because httplib answers requests on its worker threads; two requests at once
            // still get different slices.
            const std::int64_t slice = m_slice++;
            response.set_content(dataserver::feedBody(dataserver::linesAt(m_bookmakers, 0, slice)),
                                 "text/plain; charset=utf-8");
        });
        // Binding happens here and not on the thread, so the port is known, and a failure can be
        // thrown, before serving begins.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            throw std::runtime_error("no loopback port for the soak");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~DemoService()
    {
        // Stopping makes the listen call return, and the join then waits for it; destroying a
        // thread that was not joined would end the process.
        m_server.stop();
        m_thread.join();
    }
    DemoService(const DemoService &) = delete;
    DemoService &operator=(const DemoService &) = delete;
    int port() const { return m_port; }

private:
    std::vector<dataserver::Bookmaker> m_bookmakers;
    std::atomic<std::int64_t> m_slice = 28'000'000; // about the slices of today, at one a minute
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

// The demo service in a process of its own, so that its memory is not counted as the client's. Made before the
// client starts any thread.
class DemoProcess final
{
public:
    explicit DemoProcess(const std::string &seedFile)
    {
        int channel[2];
        if (::pipe(channel) != 0)
            throw std::runtime_error("no pipe for the demo service");
        // The child gets only the calling thread. A lock held by another thread at this moment
        // would stay locked in it for good, which is why the fork comes so early.
        m_pid = ::fork();
        if (m_pid < 0)
            throw std::runtime_error("the demo service cannot start");
        if (m_pid == 0)
            serve(seedFile, channel[1]);
        ::close(channel[1]);
        // Blocks until the child reports. The parent has closed its own writing end by now, so a
        // child that dies without writing ends the read instead of leaving it waiting. A reported
        // 0 means the service failed to start.
        if (::read(channel[0], &m_port, sizeof m_port) != sizeof m_port || m_port <= 0)
            m_port = 0;
        ::close(channel[0]);
        if (m_port == 0) {
            // A constructor that throws gets no destructor call, so the child has to be ended and
            // reaped here.
            stop();
            throw std::runtime_error("the demo service did not start");
        }
    }
    ~DemoProcess() { stop(); }
    DemoProcess(const DemoProcess &) = delete;
    DemoProcess &operator=(const DemoProcess &) = delete;
    int port() const { return m_port; }

private:
    void stop()
    {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    // Runs in the child and never returns to the constructor's code. The port stays 0 until the
    // service is up, so the same write tells the parent of success or failure.
    [[noreturn]] static void serve(const std::string &seedFile, int channel)
    {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlives the soak
        int port = 0;
        try {
            DemoService service(seedFile);
            port = service.port();
            [[maybe_unused]] const ssize_t written = ::write(channel, &port, sizeof port);
            // The service's own threads answer the requests. The loop is there because pause
            // returns once a signal handler has run.
            for (;;)
                ::pause(); // until the soak ends it
        } catch (const std::exception &failure) {
            std::fprintf(stderr, "velmora-bench soak: the demo service: %s\n", failure.what());
            [[maybe_unused]] const ssize_t written = ::write(channel, &port, sizeof port);
        }
        // Leaves without running exit handlers or flushing the output buffers copied from the
        // parent, which would otherwise print the parent's pending text twice.
        std::_Exit(1);
    }

    pid_t m_pid = -1;
    int m_port = 0;
};

long long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The line looks like "VmRSS:   51200 kB": the label is six characters, and stoll skips
        // the blanks and stops at the unit. Without such a line the answer is -1.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return -1;
}

// The program's data and settings folders, inside the soak's own folder.
void useFoldersIn(const QTemporaryDir &dir)
{
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        ::setenv(name, qPrintable(dir.filePath(QString::fromLatin1(name))), 1);
}

// What the program holds on the heap, apart from what the allocator keeps free.
long long heapInUseKb()
{
    // Large blocks are mapped on their own and counted in hblkhd, not in uordblks, so both are
    // needed.
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<long long>((info.uordblks + info.hblkhd) / 1024);
}

struct SoakResult
{
    long long firstKb = 0; // after firstSample refreshes
    long long lastKb = 0;
    long long firstHeapKb = 0;
    long long lastHeapKb = 0;
    QStringList samples; // MiB after every hundred
    double msPerRefresh = 0;
};

SoakResult soak(app::Session &session, int refreshes)
{
    feed::RefreshCycle &cycle = session.cycle();
    int opened = 0;
    QObject::connect(&cycle, &feed::RefreshCycle::linesOpened, &session.mainWindow(), [&opened] { ++opened; });
    SoakResult result;
    QElapsedTimer clock;
    clock.start();
    for (int refresh = 1; refresh <= refreshes; ++refresh) {
        cycle.restart();
        cycle.tick(); // no countdown: the refresh at once, over when this returns
        // Lets work the refresh left queued, such as repainting, run before the next refresh, as a
        // session's event loop would.
        QApplication::processEvents();
        // Exactly one opening is expected per refresh, so a refresh that opened nothing, or opened
        // twice, ends the run instead of blurring the figures.
        if (opened != refresh)
            throw std::runtime_error("refresh " + std::to_string(refresh) + " listed no lines");
        if (refresh % 100 == 0) {
            const long long kb = residentKb();
            result.samples << QString::number(double(kb) / 1024, 'f', 1);
            if (refresh == firstSample) {
                result.firstKb = kb;
                result.firstHeapKb = heapInUseKb();
            }
        }
    }
    result.lastKb = residentKb();
    result.lastHeapKb = heapInUseKb();
    result.msPerRefresh = double(clock.elapsed()) / refreshes;
    return result;
}

} // namespace

int runSoak(int argc, char *argv[], bool quick)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const DemoProcess service(VELMORA_DATA_DIR "/seed.sql");
    useFoldersIn(dir);
    QApplication application(argc, argv);
    QStringList shown;
    ui::MessageBox::setHook([&shown](const ui::ShownMessage &message) { shown << message.text; });

    const int refreshes = quick ? 300 : 1000;
    app::AppConfig config;
    config.serverBaseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(service.port());
    config.serviceName = QStringLiteral("Soak");
    config.databasePath = dir.filePath(QStringLiteral("main.mdb"));
    config.userDataFolders = true; // the line marks and the journal, as a user's session has them
    createDatabase(config.databasePath);

    feed::HttpClient http;
    SoakResult result;
    {
        // The scope ends the session before the messages are checked, so a failure told while it
        // closes counts too.
        app::Session session(config, QStringLiteral("demo"), http);
        session.mainWindow().show();
        if (!session.journalWindow())
            throw std::runtime_error("the journal window is missing: " + shown.join(u' ').toStdString());
        session.journalWindow()->show();
        result = soak(session, refreshes);
    }
    if (!shown.isEmpty())
        throw std::runtime_error("the session told a failure: " + shown.first().toStdString());

    // The span is 200 refreshes on a quick run and 900 on a full one, against the same goal.
    const double growthKb = double(result.lastKb - result.firstKb);
    const bool pass = growthKb < goalKb;
    const QLocale english(QLocale::English);
    const QStringList fields{
        QStringLiteral("Resident growth, refresh %1 to %2 (marks and journal open)")
            .arg(english.toString(firstSample), english.toString(refreshes)),
        QStringLiteral("%1%2 KiB")
            .arg(growthKb >= 0 ? QStringLiteral("+") : QString(), QString::number(growthKb, 'f', 0)),
        QStringLiteral("-"),
        QStringLiteral("-"),
        QStringLiteral("< 1 MB"),
        pass ? QStringLiteral("pass") : QStringLiteral("FAIL")};
    std::printf("%s\n", qPrintable(fields.join(u'\t')));
    std::printf("#note\tThe soak: %d refreshes of the demo service's lines (a new time slice each) in one process, "
                "no countdown between them, %.1f ms each; VmRSS %.1f MiB after %d and %.1f MiB after %d; MiB after "
                "every hundred: %s; the window thread's heap in use %.1f MiB after %d and %.1f MiB at the end. What "
                "may grow is the line history: it keeps every line seen within a day, a few more each refresh, and "
                "the demo service runs in a process of its own.\n",
                refreshes, result.msPerRefresh, double(result.firstKb) / 1024, firstSample,
                double(result.lastKb) / 1024, refreshes, qPrintable(result.samples.join(QStringLiteral(", "))),
                double(result.firstHeapKb) / 1024, firstSample, double(result.lastHeapKb) / 1024);
    std::fflush(stdout);
    ui::MessageBox::setHook({});
    return pass ? 0 : 1;
}

} // namespace bench
