/*
 * Times how long a line's bookmaker windows take to be painted with their stakes, and sets the
 * medians against fixed goals and a bare web view's start. In the parent process, runPlaceTrades
 * has sampleOnce start the children, gathers their figures in Samples and prints one tab-separated
 * row per measure. In the child, runPlaceTradesChild calls placeAndWait once cold and then round
 * after round on the same set of windows. Results pass between the two as printed key=value lines,
 * so a key must be renamed on both sides at once.
 */
#include "bench/placetrades.h"

#include "bench/child.h"
#include "bench/firstpaint.h"
#include "bench/startupprobe.h"

#include "ui/bookmakerwindow.h"
#include "ui/browser.h"
#include "ui/placetrades.h"
#include "ui/tradeline.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace bench {

namespace {

constexpr double firstGoalMs = 300;
constexpr double againGoalMs = 50;
constexpr int againRounds = 5;

// A two-way line whose stakes differ from round to round, so a paint of the last round's figures is caught.
ui::TradeLine lineOfRound(int round)
{
    // The two stakes add up to the trade amount in each round: round 0 gives 246.99 and 253.01,
    // round 5 gives 251.99 and 248.01, both 500 together.
    const QString stakeA = QStringLiteral("%1.99").arg(246 + round);
    const QString stakeB = QStringLiteral("%1.01").arg(253 - round);
    ui::TradeLine line;
    line.tradeAmount = QStringLiteral("500");
    // The pages' addresses refuse the connection at once: the page's load is not what is timed.
    line.a = {QStringLiteral("AlphaBet"),
              QStringLiteral("Arsenal"),
              QStringLiteral("2.1"),
              QStringLiteral("http://127.0.0.1:1/alpha"),
              stakeA,
              QStringLiteral("18.68")};
    line.b = {QStringLiteral("Omega"),
              QStringLiteral("Chelsea"),
              QStringLiteral("2.05"),
              QStringLiteral("http://127.0.0.1:1/omega"),
              stakeB,
              QStringLiteral("18.67")};
    return line;
}

// Maps a painted object to the window it counts for. Paints of anything but a trade panel give
// null, and so does a panel whose top-level window is of another class.
const ui::BookmakerWindow *bookmakerWindowOf(QObject *painted)
{
    auto *widget = qobject_cast<QWidget *>(painted);
    if (!widget || widget->objectName() != ui::bookmakerwindow::tradePanel)
        return nullptr;
    return qobject_cast<const ui::BookmakerWindow *>(widget->window());
}

// The two flags start at the values that leave the first window's result unchanged: figures is
// and-ed over the windows, engineAtPaint or-ed.
struct Placing
{
    qint64 ns = 0;
    qint64 lastPaint = 0; // on the process's clock
    bool figures = true;
    bool engineAtPaint = false;
};

// Place Trades on the line, to the first paint of the last of its windows.
// onViewMade: connected to each new window's browser.
Placing placeAndWait(const ui::TradeLine &line, ui::TradeWindows &windows, const std::function<void()> &onViewMade = {})
{
    Placing result;
    // Made anew for each placing, so the count starts from zero and a window painted in an earlier
    // round has to be painted again.
    FirstPaints paints([](QObject *painted) -> const QObject * { return bookmakerWindowOf(painted); });
    paints.onFirstPaint = [&](const QObject *key) {
        // The cast holds because bookmakerWindowOf yields nothing but bookmaker windows as keys; a
        // filter that let other objects through would break it.
        const auto *window = static_cast<const ui::BookmakerWindow *>(key);
        const QString expected = window->side() == ui::Side::A ? line.a.stake : line.b.stake;
        result.figures = result.figures && window->cellText(ui::Cell::Place, window->side()) == expected;
        result.engineAtPaint = result.engineAtPaint || libraryMapped("libQt6WebEngineCore");
        if (onViewMade)
            QObject::connect(window->browser(), &ui::Browser::viewMade, window->browser(), onViewMade);
    };
    // Read after the paint watcher is set up, so that its cost stays out of the measured time.
    const qint64 start = nowNs();
    ui::placeTrades(line, windows);
    // The lower bound of two matters: before any window exists, zero paints would equal zero
    // windows and the wait would end at once.
    waitUntil([&] { return paints.count() >= 2 && paints.count() == int(windows.windows().size()); }, 30000,
              "the bookmaker windows' paints");
    result.lastPaint = paints.last();
    result.ns = result.lastPaint - start;
    return result;
}

QString fixedMs(double ms)
{
    return QStringLiteral("%1 ms").arg(QString::number(ms, 'f', 1));
}

// Takes a copy because sorting reorders it. An even count averages the middle pair: 10, 1, 3, 2
// sorts to 1, 2, 3, 10 and gives 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The goal alone decides pass or FAIL; the floor only feeds the ratio, and a floor of 0 prints
// dashes for both. With ours 120, floor 400 and goal 300 the fields read 120.0 ms, 400.0 ms, 0.30,
// <= 300 ms, pass. The unrounded time is compared, so 50.04 against 50 prints as 50.0 ms and still
// fails.
void printRow(const QString &name, double ours, double floor, double goal)
{
    const bool pass = ours <= goal;
    const QStringList fields{name,
                             fixedMs(ours),
                             floor > 0 ? fixedMs(floor) : QStringLiteral("-"),
                             floor > 0 ? QString::number(ours / floor, 'f', 2) : QStringLiteral("-"),
                             QStringLiteral("<= %1 ms").arg(QString::number(goal, 'f', 0)),
                             pass ? QStringLiteral("pass") : QStringLiteral("FAIL")};
    std::printf("%s\n", qPrintable(fields.join(u'\t')));
    std::fflush(stdout);
}

void printNote(const QString &text)
{
    std::printf("#note\t%s\n", qPrintable(text));
    std::fflush(stdout);
}

// "12,34,56" after key= as numbers.
std::vector<double> valuesAfter(const std::string &text, const std::string &key)
{
    std::vector<double> values;
    const std::size_t at = text.find(key + "=");
    if (at == std::string::npos)
        return values;
    // Cuts from behind the equals sign to the line's end. On a last line without a newline the
    // length comes out huge, and substr stops at the end of the text.
    std::istringstream list(text.substr(at + key.size() + 1, text.find('\n', at) - at - key.size() - 1));
    std::string item;
    while (std::getline(list, item, ','))
        values.push_back(std::atof(item.c_str()));
    return values;
}

// Gathered over several runs. The flags are sticky, so one bad run marks the whole set, and an
// empty failure means that no run has failed.
struct Samples
{
    std::vector<double> firstMs, againMs, viewsMs, floorMs;
    bool figures = true;
    bool engineAtPaint = false;
    std::string failure;
};

void sampleOnce(const std::string &platform, const std::string &folder, Samples &samples)
{
    const std::vector<std::string> environment{"QT_QPA_PLATFORM=" + platform};
    const std::string dir = ownDirectory();
    const ChildRun floor = runChild(dir + "/velmora-bench-bare-webview", {}, environment, folder, 60000);
    const ChildRun ours = runChild(dir + "/velmora-bench", {"placetrades-child"}, environment, folder, 60000);
    const long long floorNs = valueAfter(floor.output, "floor_ns");
    const long long firstNs = valueAfter(ours.output, "first_ns");
    // Both children are checked before anything is stored, so a failed run adds no sample and the
    // floor and first-time lists stay equally long.
    if (!floor.finished || floor.exitCode != 0 || floorNs <= 0) {
        samples.failure = "the bare web view: " + floor.output;
        return;
    }
    if (!ours.finished || ours.exitCode != 0 || firstNs <= 0) {
        samples.failure = "Place Trades: " + ours.output;
        return;
    }
    samples.floorMs.push_back(double(floorNs) / 1e6);
    samples.firstMs.push_back(double(firstNs) / 1e6);
    samples.viewsMs.push_back(double(valueAfter(ours.output, "views_ns")) / 1e6);
    for (const double ns : valuesAfter(ours.output, "again_ns"))
        samples.againMs.push_back(ns / 1e6);
    samples.figures = samples.figures && valueAfter(ours.output, "figures") == 1;
    samples.engineAtPaint = samples.engineAtPaint || valueAfter(ours.output, "webengine_at_paint") == 1;
}

} // namespace

int runPlaceTradesChild()
{
    QWidget mainWindow;
    showMainWindowStandIn(mainWindow);
    ui::TradeWindows windows; // before the application goes: the windows hold web views
    qint64 viewsMade = 0;
    // Runs at each view made and keeps the time only once no window is still waiting. With two
    // windows the first view leaves 0, the second leaves its own time.
    const auto noteViews = [&windows, &viewsMade] {
        viewsMade = nowNs();
        for (const ui::BookmakerWindow *window : windows.windows())
            viewsMade = window->browser()->viewPending() ? 0 : viewsMade;
    };
    const Placing first = placeAndWait(lineOfRound(0), windows, noteViews);
    waitUntil(
        [&windows] {
            const std::vector<ui::BookmakerWindow *> all = windows.windows();
            return std::none_of(all.begin(), all.end(),
                                [](const ui::BookmakerWindow *window) { return window->browser()->viewPending(); });
        },
        30000, "the page views");
    const qint64 viewsNs = viewsMade - first.lastPaint;
    settle(500);

    bool figures = first.figures;
    std::string again;
    // Starts at 1 because round 0 was the first placing; its stakes would match figures left over
    // from that paint.
    for (int round = 1; round <= againRounds; ++round) {
        for (ui::BookmakerWindow *window : windows.windows())
            window->hide(); // as Escape puts it away
        settle(300);
        const Placing placed = placeAndWait(lineOfRound(round), windows);
        figures = figures && placed.figures;
        if (!again.empty())
            again += ',';
        again += std::to_string(placed.ns);
    }
    // Only the first placing's engine flag is reported, since the page views have been made before
    // the later rounds begin.
    std::printf("first_ns=%lld\nagain_ns=%s\nviews_ns=%lld\nfigures=%d\nwebengine_at_paint=%d\n",
                static_cast<long long>(first.ns), again.c_str(), static_cast<long long>(viewsNs), figures ? 1 : 0,
                first.engineAtPaint ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

int runPlaceTrades(const std::string &platform, bool quick)
{
    QTemporaryDir work; // the children's working folder, so nothing lands in the tree
    const std::string folder = work.path().toStdString();
    const int runs = quick ? 3 : 11;
    const QString label = QString::fromStdString(platform == "xcb" ? std::string("Xvfb") : platform);
    Samples unmeasured; // first, so both find their libraries in the page cache
    sampleOnce(platform, folder, unmeasured);
    Samples samples;
    // A failure in the warm-up run carries over and skips the measured runs; its timings are
    // dropped.
    samples.failure = unmeasured.failure;
    for (int run = 0; run < runs && samples.failure.empty(); ++run)
        sampleOnce(platform, folder, samples);

    const QString firstName = QStringLiteral("Place Trades to both windows painted, first time (%1)").arg(label);
    const QString againName = QStringLiteral("Place Trades to both windows painted, again (%1)").arg(label);
    // Any of the three faults voids the timings: both rows keep their six fields, with dashes for
    // the figures and FAIL at the end. The function still returns 0, so a caller has to read the
    // rows.
    if (!samples.failure.empty() || !samples.figures || samples.engineAtPaint) {
        for (const auto &[name, goal] : {std::pair{firstName, firstGoalMs}, std::pair{againName, againGoalMs}})
            std::printf("%s\t-\t-\t-\t<= %.0f ms\tFAIL\n", qPrintable(name), goal);
        const QString why = !samples.failure.empty() ? QString::fromStdString(samples.failure).simplified().left(300)
                            : !samples.figures
                                ? QStringLiteral("a window was painted without its line's stakes")
                                : QStringLiteral("the web engine was loaded before the windows were painted");
        // One arg call fills both places in a single pass, so a percent marker inside the child's
        // output is not replaced.
        printNote(QStringLiteral("Place Trades (%1): %2").arg(label, why));
        return 0;
    }
    const double floorMs = median(samples.floorMs);
    printRow(firstName, median(samples.firstMs), floorMs, firstGoalMs);
    printRow(againName, median(samples.againMs), floorMs, againGoalMs);
    // Each arg call fills the lowest marker left, in all its places, so the calls must follow the
    // numbering; %2 stands twice and takes one call.
    printNote(QStringLiteral("Place Trades (%1): a two-way line, from the call to the first paint of the last "
                             "bookmaker window's trade panel, each paint checked for the line's stakes; medians of "
                             "%2 processes (first time, the worst %3 ms) and of their %4 rounds again (the windows "
                             "put away as Escape does, then Place Trades on a line with other stakes; the worst "
                             "%5 ms). The floor is a plain Qt program that links the web engine making one "
                             "QWebEngineView and showing it, to its first paint, in %2 processes taking turns "
                             "with ours. The web engine was not loaded at any window's first paint; the page "
                             "views followed %6 ms (median) after the last paint.")
                  .arg(label)
                  .arg(runs)
                  .arg(QString::number(*std::max_element(samples.firstMs.begin(), samples.firstMs.end()), 'f', 1))
                  .arg(againRounds)
                  .arg(QString::number(*std::max_element(samples.againMs.begin(), samples.againMs.end()), 'f', 1))
                  .arg(QString::number(median(samples.viewsMs), 'f', 0)));
    std::fprintf(stderr, "placetrades %s: first %.1f ms, again %.1f ms, bare web view %.1f ms\n", qPrintable(label),
                 median(samples.firstMs), median(samples.againMs), floorMs);
    return 0;
}

} // namespace bench
