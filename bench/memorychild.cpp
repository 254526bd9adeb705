#include "bench/memorychild.h"
#include "feed/linewriter.h"

#include "store/lines.h"
#include "store/store.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTableView>
#include <QWindow>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace bench {

namespace {

// A field of /proc/self/status in kB, or -1.
long long statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stoll(line.substr(prefix.size()));
    }
    return -1;
}

// Lets the view lay out and paint, as it does once shown.
void settle(QTableView &view)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && !(view.windowHandle() && view.windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    view.repaint();
}

} // namespace

int runMemoryChild(const QString &bodyFile, const QString &databaseFile)
{
    store::LineModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(1200, 700);
    view.show();
    settle(view);

    std::size_t snapshotBytes = 0;
    std::string stages = "peak_kb_after: shown=" + std::to_string(statusKb("VmHWM")); // where the peak grows
    qsizetype bodyBytes = 0;
    // The program keeps its connection, and with it SQLite's page cache, for the whole run.
    std::unique_ptr<store::Store> store;
    if (!databaseFile.isEmpty()) {
        store = std::make_unique<store::Store>(databaseFile);
        store->open();
        stages += " opened=" + std::to_string(statusKb("VmHWM"));
        {
            // The body as the network client holds it, then the refresh as the cycle runs it.
            QByteArray body;
            if (bodyFile != u"-") {
                QFile file(bodyFile);
                if (!file.open(QIODevice::ReadOnly)) {
                    std::fprintf(stderr, "cannot read %s\n", qPrintable(bodyFile));
                    return 1;
                }
                body = file.readAll();
            }
            bodyBytes = body.size();
            stages += " read=" + std::to_string(statusKb("VmHWM"));
            model.setSnapshot(nullptr);
            feed::writeBody(*store, body, QByteArrayLiteral("text/plain; charset=utf-8"));
            stages += " rewritten=" + std::to_string(statusKb("VmHWM"));
            body = QByteArray(); // as the cycle lets it go once the lines are stored, before the list is built
            model.setSnapshot(store->queryLines(100.0));
            stages += " listed=" + std::to_string(statusKb("VmHWM"));
        }
        snapshotBytes = model.snapshot() ? model.snapshot()->byteSize() : 0;
        settle(view);
        view.scrollToBottom(); // a user looking through the list
        settle(view);
    }
    std::printf("hwm_kb=%lld rss_kb=%lld rows=%d snapshot_bytes=%zu body_bytes=%lld\n%s\n", statusKb("VmHWM"),
                statusKb("VmRSS"), model.rowCount(), snapshotBytes, static_cast<long long>(bodyBytes), stages.c_str());
    std::fflush(stdout);
    return 0;
}

} // namespace bench
