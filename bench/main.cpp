// velmora-bench: measures the program against a floor in the same run and prints one row per measurement.
//
//   velmora-bench refresh [--quick] [--lines N] the refresh at 1,000, 10,000 and 100,000 lines (or N only)
//   velmora-bench startup PLATFORM [--quick]   start-up to the login window (offscreen or xcb)
//   velmora-bench memory [--quick]             peak resident size with 10,000 and 100,000 lines listed
//   velmora-bench stall [--quick]              longest window stall during a refresh at 10,000 to 380,000 lines
//   velmora-bench filter [--quick] [--lines N]  longest window stall while a filter word is typed, 380,000 lines
//   velmora-bench accounts [--quick]           the accounts window over 50 accounts and 100,000 legs
//   velmora-bench replan [--quick]             the planner window re-planning a trade with two legs placed
//   velmora-bench placing [--quick]            the placing statistics over 100,000 placed and rejected legs
//   velmora-bench soak [--quick]               resident growth over 1,000 refreshes with marks and the journal
//   velmora-bench placetrades PLATFORM [--quick] Place Trades to its windows painted, first time and again
//   velmora-bench table < rows                 the rows of the others as one table
//
// Rows are tab-separated: benchmark, ours, floor, ratio, goal, result. Lines starting "#note" are footnotes.

#include "bench/accountsbench.h"
#include "bench/benchdb.h"
#include "bench/child.h"
#include "bench/feedbody.h"
#include "bench/filterstall.h"
#include "bench/floor.h"
#include "bench/historychurn.h"
#include "bench/journalbench.h"
#include "bench/memorychild.h"
#include "bench/ourrefresh.h"
#include "bench/placetrades.h"
#include "bench/placingbench.h"
#include "bench/planner.h"
#include "bench/replanbench.h"
#include "bench/soak.h"
#include "bench/stall.h"

#include "ui/browser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using bench::valueAfter;

// Takes a copy, so the caller's order survives the sort. An even count gives the mean of the two
// middle values: 1, 2, 4 and 9 give 3. An empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The English locale is named so that 100000 prints as 100,000 whatever the machine's own locale.
QString grouped(long long value)
{
    QLocale english(QLocale::English);
    return english.toString(value);
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Writes one line in the form that printTable() reads back: six fields with tabs between them, so
// no field may hold a tab or a line break. The flush lets a reader at the other end of a pipe see
// each row as soon as it is measured.
void row(const QString &benchmark, const QString &ours, const QString &floor, const QString &ratio, const QString &goal,
         const QString &result)
{
    const QStringList fields{benchmark, ours, floor, ratio, goal, result};
    std::printf("%s\n", qPrintable(fields.join(u'\t')));
    std::fflush(stdout);
}

void note(const QString &text)
{
    std::printf("#note\t%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Goes to stderr, so that stdout holds only rows and notes and can be piped into the table
// command.
void progress(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// The goal itself still passes: 1.25 against 1.25 is a pass. The ratio is compared unrounded, so
// 1.254 fails although the row prints it as 1.25.
QString verdict(double ratio, double goal)
{
    return ratio <= goal ? QStringLiteral("pass") : QStringLiteral("FAIL");
}

// Asks over the program's own connection, because SQLite keeps `synchronous` per connection and
// another one could answer differently. The answers are joined with a slash; SQLite's defaults
// would read "delete/2".
QString ourJournalSettings(store::Store &store)
{
    QString result;
    for (const char *pragma : {"PRAGMA journal_mode", "PRAGMA synchronous"}) {
        store::sql::Statement query = store.database().prepare(pragma);
        if (query.step()) {
            if (!result.isEmpty())
                result += u'/';
            result += query.text(0);
        }
    }
    return result;
}

// ---- refresh -------------------------------------------------------------------------------------------------

int runRefresh(bool quick, int onlyLines)
{
    struct Size
    {
        int lines;
        int runs;
        double goal; // 0: shown, not judged
    };
    // Enough paired rounds that the median of their ratios gives the same verdict from run to run.
    std::vector<Size> sizes = quick ? std::vector<Size>{{1000, 4, 0}, {10000, 6, 1.25}}
                                    : std::vector<Size>{{1000, 16, 0}, {10000, 30, 1.25}, {100000, 25, 1.25}};
    // One size asked for by hand replaces the whole list. Its goal is 0, so the row shows "info"
    // instead of a verdict.
    if (onlyLines > 0)
        sizes = {{onlyLines, quick ? 2 : 6, 0}}; // for a profiler's run

    const double level = 100; // the shipped settings' level: every line passes it
    bool journalNoted = false;
    for (const Size &size : sizes) {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString ourPath = dir.filePath(QStringLiteral("ours.mdb"));
        const QString floorPath = dir.filePath(QStringLiteral("floor.mdb"));
        // Each side gets its own file, so neither refresh finds or deletes the rows of the other.
        // Both are then fed the same body.
        bench::createDatabase(ourPath);
        bench::createDatabase(floorPath);
        const QByteArray body = bench::makeFeedBody(size.lines, bench::providerNames(ourPath));

        bench::OurRefresh ours(ourPath);
        bench::FloorStore floor(floorPath);
        if (!journalNoted) {
            note(QStringLiteral(
                     "Both refreshes run on a file in a temporary folder with SQLite's default journal "
                     "(journal_mode/synchronous: ours %1, floor %2), each connection opened as Qt's driver opens one.")
                     .arg(ourJournalSettings(ours.store()), bench::journalSettings(floorPath)));
            journalNoted = true;
        }

        // The first round fills arbit, so every measured round deletes a full table as a real refresh does.
        const bench::RefreshStages first = ours.refresh(body, level);
        const bench::FloorStore::Result floorFirst = floor.refresh(body, level);
        // Timings mean something only if both sides did the same work. The two must list equally
        // many lines and the floor must have inserted the full body; otherwise the exception ends
        // the run and main() returns 1.
        if (first.listed != floorFirst.listed || floorFirst.inserted != size.lines)
            throw std::runtime_error("the program and the floor disagree: " + std::to_string(first.listed) +
                                     " against " + std::to_string(floorFirst.listed) + " lines listed");

        std::vector<double> ourTotals, floorTotals, rewrite, query, history, model, floorRewrite, floorQuery, ratios;
        // The total comes from the stages that the refresh reports about itself, and the four
        // stage lists feed only the note below. The floor's total is a clock around its whole call
        // instead.
        const auto runOurs = [&] {
            const bench::RefreshStages stages = ours.refresh(body, level);
            ourTotals.push_back(stages.total());
            rewrite.push_back(stages.rewriteSeconds);
            query.push_back(stages.querySeconds);
            history.push_back(stages.historySeconds);
            model.push_back(stages.modelSeconds);
        };
        const auto runFloor = [&] {
            QElapsedTimer timer;
            timer.start();
            const bench::FloorStore::Result floorRun = floor.refresh(body, level);
            floorTotals.push_back(double(timer.nsecsElapsed()) / 1e9);
            floorRewrite.push_back(floorRun.rewriteSeconds);
            floorQuery.push_back(floorRun.querySeconds);
        };
        // Each round pairs one of ours with one of the floor, so both meet the same state of the machine; each goes
        // first every other round, as the one that follows a commit meets its writes still being flushed.
        for (int run = 0; run < size.runs; ++run) {
            if (run % 2 == 0) {
                runOurs();
                runFloor();
            } else {
                runFloor();
                runOurs();
            }
            // Both runners append to their lists, so the two last entries belong to this round
            // whichever of them went first.
            ratios.push_back(ourTotals.back() / floorTotals.back());
        }
        const double ourSeconds = median(ourTotals);
        const double floorSeconds = median(floorTotals);
        // The verdict is the median of the paired ratios; the spread beside it is their middle half.
        const double ratio = median(ratios);
        std::vector<double> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        // The quarter points are picked by index, without interpolation: of 30 rounds, entries 7
        // and 22 counted from 0; of 4 rounds, entries 1 and 3.
        const double low = sorted[sorted.size() / 4];
        const double high =
            sorted[(sorted.size() * 3) / 4 == sorted.size() ? sorted.size() - 1 : (sorted.size() * 3) / 4];
        row(QStringLiteral("Refresh, %1 lines (%2 MB body)").arg(grouped(size.lines), fixed(body.size() / 1e6, 1)),
            QStringLiteral("%1 s").arg(fixed(ourSeconds, 3)), QStringLiteral("%1 s").arg(fixed(floorSeconds, 3)),
            QStringLiteral("%1 (%2-%3)").arg(fixed(ratio, 2), fixed(low, 2), fixed(high, 2)),
            size.goal > 0 ? QStringLiteral("<= %1").arg(fixed(size.goal, 2)) : QStringLiteral("-"),
            size.goal > 0 ? verdict(ratio, size.goal) : QStringLiteral("info"));
        // arg() fills the places by their number, not by where they stand in the text. The
        // history's median is therefore passed last, for %9, though it is printed before the
        // model's %5.
        note(QStringLiteral("Refresh, %1 lines, stages (medians of %2 paired rounds; the ratio is the median of the "
                            "rounds' ratios, with their middle half in brackets): ours rewrite %3 s, line query %4 s, "
                            "line history %9 s, model %5 s; floor rewrite %6 s, line query %7 s; %8 lines listed.")
                 .arg(grouped(size.lines))
                 .arg(size.runs)
                 .arg(fixed(median(rewrite), 3), fixed(median(query), 3), fixed(median(model), 4),
                      fixed(median(floorRewrite), 3), fixed(median(floorQuery), 3), grouped(first.listed),
                      fixed(median(history), 4)));
        // The history's own share when the lines move, so that every round writes (the rounds above list the same
        // body each time, so after the first they find nothing to write).
        if (const auto listed = ours.model().snapshot(); listed && size.lines >= 10000) {
            // Works on the snapshot that the last refresh left in the model and writes to a
            // database file of its own in the same temporary folder, so the two files compared
            // above are not touched. Sizes under 10,000 lines are left out.
            const bench::HistoryChurn churn = bench::measureHistoryChurn(*listed, dir.path(), quick ? 4 : 10);
            row(QStringLiteral("Line history, %1 lines, %2 written")
                    .arg(grouped(size.lines), grouped(qint64(churn.written))),
                QStringLiteral("%1 s").arg(fixed(churn.seconds, 4)), QStringLiteral("%1 s").arg(fixed(floorSeconds, 3)),
                fixed(churn.seconds / floorSeconds, 2), QStringLiteral("-"), QStringLiteral("info"));
            note(QStringLiteral("Line history, %1 lines: a tenth of the figures moved and a twentieth of the lines new "
                                "(as many gone) at each round, written in one transaction; the floor column is the "
                                "refresh floor above, so the ratio is the history's share of a whole refresh.")
                     .arg(grouped(size.lines)));
        }
        progress(QStringLiteral("refresh %1 lines: ours %2 s, floor %3 s")
                     .arg(size.lines)
                     .arg(ourSeconds)
                     .arg(floorSeconds));
    }
    return 0;
}

// ---- start-up ------------------------------------------------------------------------------------------------

struct StartupSample
{
    // False when the child did not finish or reported no start-up time; `output` then explains it
    // in the failure note.
    bool ok = false;
    double ms = 0;
    bool webEngine = false;
    std::string output;
};

// Starts a program once and reads its timing from what it printed. The child reports nanoseconds,
// so a startup_ns of 85,000,000 becomes 85 ms. A value of 0 or less counts as a failed start,
// which keeps it out of the medians.
StartupSample startOnce(const std::string &program, const std::string &platform, const std::string &folder)
{
    const bench::ChildRun run = bench::runChild(program, {}, {"QT_QPA_PLATFORM=" + platform}, folder, 30000);
    StartupSample sample;
    const long long ns = valueAfter(run.output, "startup_ns");
    sample.ok = run.finished && ns > 0;
    sample.ms = double(ns) / 1e6;
    sample.webEngine = valueAfter(run.output, "webengine") == 1;
    sample.output = run.output;
    return sample;
}

// Starts the login window and a plain one-dialog program in turn and judges the ratio of their
// medians. Plain 50 ms and ours 60 ms give 1.20, a pass against 1.30. Both programs are looked for
// in this program's own folder. A failed start yields a FAIL row and a note, not an exception, and
// the function still returns 0.
int runStartup(const std::string &platform, bool quick)
{
    const std::string dir = bench::ownDirectory();
    const std::string ours = dir + "/velmora-bench-startup";
    const std::string plain = dir + "/velmora-bench-plain-dialog";
    QTemporaryDir work; // the program's working folder, so nothing lands in the tree
    const std::string folder = work.path().toStdString();
    const int runs = quick ? 5 : 25;
    const QString label = QString::fromStdString(platform == "xcb" ? std::string("Xvfb") : platform);

    std::vector<double> ourMs, plainMs;
    bool webEngine = false;
    std::string failure;
    // Two rounds unmeasured, so both find their libraries in the page cache; then turn about.
    for (int run = -2; run < runs && failure.empty(); ++run) {
        // The plain dialog goes first in each round, including the two unmeasured ones, numbered
        // -2 and -1. A failure in any round ends the loop, and the plain program's is reported
        // before ours.
        const StartupSample p = startOnce(plain, platform, folder);
        const StartupSample o = startOnce(ours, platform, folder);
        if (!p.ok)
            failure = "the plain dialog did not show: " + p.output;
        else if (!o.ok)
            failure = "the login window did not show: " + o.output;
        // One start with the web engine mapped is enough to fail the second row, and the
        // unmeasured rounds count here too.
        webEngine = webEngine || o.webEngine;
        if (run >= 0) {
            plainMs.push_back(p.ms);
            ourMs.push_back(o.ms);
        }
    }
    const QString name = QStringLiteral("Start-up to login window (%1)").arg(label);
    if (!failure.empty()) {
        row(name, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("<= 1.30"),
            QStringLiteral("FAIL"));
        // simplified() turns line breaks and tabs into single spaces, because a note has to stay
        // on one line for the table command. Passing both strings in one arg() call keeps a
        // percent sign in the child's output from being taken for a place to fill.
        note(QStringLiteral("%1: %2").arg(name, QString::fromStdString(failure).simplified().left(300)));
        return 0;
    }
    const double ourMedian = median(ourMs);
    const double plainMedian = median(plainMs);
    const double ratio = ourMedian / plainMedian;
    row(name, QStringLiteral("%1 ms").arg(fixed(ourMedian, 1)), QStringLiteral("%1 ms").arg(fixed(plainMedian, 1)),
        fixed(ratio, 2), QStringLiteral("<= 1.30"), verdict(ratio, 1.30));
    row(QStringLiteral("Web engine mapped at login window (%1)").arg(label),
        webEngine ? QStringLiteral("loaded") : QStringLiteral("not loaded"), QStringLiteral("-"), QStringLiteral("-"),
        QStringLiteral("not loaded"), webEngine ? QStringLiteral("FAIL") : QStringLiteral("pass"));
    note(QStringLiteral("%1: medians of %2 starts each, alternating with the plain one-dialog program; from the "
                        "spawn to the first expose.")
             .arg(name)
             .arg(runs));
    progress(QStringLiteral("startup %1: ours %2 ms, plain %3 ms").arg(label).arg(ourMedian).arg(plainMedian));
    return 0;
}

// ---- memory --------------------------------------------------------------------------------------------------

struct MemorySample
{
    // Needs a finished child, exit code 0 and a peak above zero. Whether any lines were listed is
    // a separate question, which runMemory() asks of `rows`.
    bool ok = false;
    long long hwmKb = 0;
    long long rssKb = 0;
    long long rows = 0;
    long long snapshotBytes = 0;
    std::string output;
};

// Runs this same program again as "memory-child" and reads the figures it prints. A process's peak
// resident size does not come down when memory is freed, so each measurement needs a new process;
// measured in here, a large run would hide the smaller ones after it.
MemorySample measureOnce(const QString &bodyFile, const QString &databaseFile, const std::string &folder)
{
    std::vector<std::string> args{"memory-child"};
    // The two paths go together or not at all: main() passes them on only when both are there.
    // Without them the child shows the bare grid.
    if (!bodyFile.isEmpty())
        args.insert(args.end(), {bodyFile.toStdString(), databaseFile.toStdString()});
    const bench::ChildRun run =
        bench::runChild(bench::ownDirectory() + "/velmora-bench", args, {"QT_QPA_PLATFORM=offscreen"}, folder, 120000);
    MemorySample sample;
    sample.hwmKb = valueAfter(run.output, "hwm_kb");
    sample.rssKb = valueAfter(run.output, "rss_kb");
    sample.rows = valueAfter(run.output, "rows");
    sample.snapshotBytes = valueAfter(run.output, "snapshot_bytes");
    sample.ok = run.finished && run.exitCode == 0 && sample.hwmKb > 0;
    sample.output = run.output;
    return sample;
}

// "shown=31000 read=32400 ..." (kB) as "shown 30.3, read 31.6, ..." (MiB).
QString peakSteps(const std::string &output)
{
    // The label is 14 characters long, hence the 14 in both offsets below. The steps run from
    // there to the end of the line, or to the end of the output if no line break follows. Without
    // the label the note shows a question mark.
    const std::size_t at = output.find("peak_kb_after:");
    if (at == std::string::npos)
        return QStringLiteral("?");
    const std::size_t end = output.find('\n', at);
    const QString steps =
        QString::fromStdString(output.substr(at + 14, end == std::string::npos ? end : end - at - 14));
    QStringList shown;
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = step.split(u'=');
        // Pieces that are not a single name=value pair are dropped.
        if (parts.size() == 2)
            shown << QStringLiteral("%1 %2").arg(parts[0], fixed(parts[1].toDouble() / 1024, 1));
    }
    return shown.join(QStringLiteral(", "));
}

// Measures the peak in three settings: the bare grid, the grid with an empty database open, and
// the grid with a feed body listed. The bare grid is the base for the judged ratio; the open
// database serves only the notes. Any child that fails raises an exception, so no row is printed
// from partial figures.
int runMemory(bool quick)
{
    const std::vector<int> sizes = quick ? std::vector<int>{10000} : std::vector<int>{10000, 100000};
    const int runs = quick ? 1 : 3;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();

    std::vector<double> plainHwm;
    for (int run = 0; run < runs; ++run) {
        const MemorySample plain = measureOnce({}, {}, folder);
        if (!plain.ok)
            throw std::runtime_error("the plain grid program failed: " + plain.output);
        plainHwm.push_back(double(plain.hwmKb));
    }
    const double plainKb = median(plainHwm);
    // What an open database costs before any line: the main window opens it at creation, lines or not.
    const QString emptyDatabase = dir.filePath(QStringLiteral("empty.mdb"));
    bench::createDatabase(emptyDatabase);
    std::vector<double> openHwm;
    for (int run = 0; run < runs; ++run) {
        // The dash stands where the body file would, so that the child gets its two arguments and
        // opens the database without a feed body to list.
        const MemorySample open = measureOnce(QStringLiteral("-"), emptyDatabase, folder);
        if (!open.ok)
            throw std::runtime_error("the grid with an open database failed: " + open.output);
        openHwm.push_back(double(open.hwmKb));
    }
    const double openKb = median(openHwm);
    note(QStringLiteral("Peak memory: the plain program is the same grid shown offscreen with nothing listed, "
                        "VmHWM %1 MiB; ours is the peak with the lines listed over that, floor the feed body's "
                        "size. With the database open and nothing listed the grid peaks at %2 MiB.")
             .arg(fixed(plainKb / 1024, 1), fixed(openKb / 1024, 1)));

    for (const int lines : sizes) {
        const QString databaseFile = dir.filePath(QStringLiteral("lines-%1.mdb").arg(lines));
        bench::createDatabase(databaseFile);
        const QByteArray body = bench::makeFeedBody(lines, bench::providerNames(databaseFile));
        const QString bodyFile = dir.filePath(QStringLiteral("body-%1.txt").arg(lines));
        QFile out(bodyFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size())
            throw std::runtime_error("cannot write the body file");
        // Closing flushes what QFile still holds, so the child finds the complete body on disk.
        out.close();

        std::vector<double> hwm, rss;
        MemorySample last;
        for (int run = 0; run < runs; ++run) {
            last = measureOnce(bodyFile, databaseFile, folder);
            // A child that listed nothing would show a flatteringly small peak, so zero rows count
            // as a failure as well.
            if (!last.ok || last.rows <= 0)
                throw std::runtime_error("the memory child failed: " + last.output);
            hwm.push_back(double(last.hwmKb));
            rss.push_back(double(last.rssKb));
        }
        // VmHWM is in kB and the body in bytes, hence the 1024. With 40,000 kB for the plain grid
        // and 60,000 kB with the lines, the extra is 20,480,000 bytes; over a body of 10,000,000
        // bytes that is 2.05, a pass against 3.00.
        const double extraBytes = (median(hwm) - plainKb) * 1024;
        const double ratio = extraBytes / double(body.size());
        row(QStringLiteral("Peak memory, %1 lines listed").arg(grouped(lines)),
            QStringLiteral("+%1 MiB").arg(fixed(extraBytes / 1048576, 1)),
            QStringLiteral("%1 MiB body").arg(fixed(body.size() / 1048576.0, 1)), fixed(ratio, 2),
            QStringLiteral("<= 3.00"), verdict(ratio, 3.0));
        // Peak and resident size are medians over the runs; the snapshot's size and the
        // step-by-step peaks come from the last run alone.
        note(QStringLiteral("Peak memory, %1 lines: VmHWM %2 MiB (%3 x the body over the grid with the database "
                            "open), VmRSS after the refresh %4 MiB, the listed snapshot itself %5 MiB (%6 x the "
                            "body); VmHWM in MiB after each step: %7.")
                 .arg(grouped(lines), fixed(median(hwm) / 1024, 1),
                      fixed((median(hwm) - openKb) * 1024 / double(body.size()), 2), fixed(median(rss) / 1024, 1),
                      fixed(double(last.snapshotBytes) / 1048576, 1),
                      fixed(double(last.snapshotBytes) / double(body.size()), 2), peakSteps(last.output)));
        progress(QStringLiteral("memory %1 lines: +%2 MiB over the plain grid").arg(lines).arg(extraBytes / 1048576));
    }
    return 0;
}

// ---- table ---------------------------------------------------------------------------------------------------

int printTable()
{
    // The heading is the first row, so it takes part in the column widths like the others.
    std::vector<QStringList> rows{{QStringLiteral("Benchmark"), QStringLiteral("Ours"), QStringLiteral("Floor"),
                                   QStringLiteral("Ratio"), QStringLiteral("Goal"), QStringLiteral("Result")}};
    QStringList notes;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromStdString(line);
        if (text.startsWith(u"#note\t")) {
            // Skips the six characters of "#note" and its tab. Notes are held back and printed
            // after the table, wherever they stood in the input.
            notes << text.mid(6);
            continue;
        }
        const QStringList fields = text.split(u'\t');
        // Lines with another number of fields are dropped without a word, so stray output in the
        // pipe does not break the table. It also makes the indexing by column below valid for each
        // stored row.
        if (fields.size() == 6)
            rows.push_back(fields);
    }
    std::vector<qsizetype> widths(6, 0);
    for (const QStringList &fields : rows) {
        for (std::size_t i = 0; i < widths.size(); ++i)
            widths[i] = std::max(widths[i], fields[qsizetype(i)].size());
    }
    const auto print = [&widths](const QStringList &fields) {
        QString out = QStringLiteral("|");
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const bool left = i == 0;
            // Names are set to the left and figures to the right. Padding is done on the QString,
            // before the conversion for printing, so it counts characters and not the bytes they
            // take up.
            const QString cell =
                left ? fields[qsizetype(i)].leftJustified(widths[i]) : fields[qsizetype(i)].rightJustified(widths[i]);
            out += u' ' + cell + QStringLiteral(" |");
        }
        std::printf("%s\n", qPrintable(out));
    };
    print(rows.front());
    QString rule = QStringLiteral("|");
    // The Markdown rule under the heading. A colon at the end aligns a column to the right and
    // takes the place of one dash, so a column five wide gets "----:". The headings make each
    // column at least four wide, so the dash count stays positive.
    for (std::size_t i = 0; i < widths.size(); ++i)
        rule += u' ' + (i == 0 ? QString(widths[i], u'-') : QString(widths[i] - 1, u'-') + u':') + QStringLiteral(" |");
    std::printf("%s\n", qPrintable(rule));
    for (std::size_t r = 1; r < rows.size(); ++r)
        print(rows[r]);
    if (!notes.isEmpty()) {
        // Markdown needs the blank line to end the table before the list of notes begins.
        std::printf("\n");
        for (const QString &text : notes)
            std::printf("- %s\n", qPrintable(text));
    }
    return 0;
}

// Exit code 2 tells a wrong command line from a measurement that failed, which gives 1.
int usage()
{
    std::fprintf(stderr, "usage: velmora-bench refresh|memory|stall|filter|soak [--quick] | "
                         "startup|placetrades PLATFORM [--quick] | table\n");
    return 2;
}

} // namespace

// Picks the benchmark by the first argument. The order of the tests matters, because a process may
// hold only one Qt application object: the commands that make their own, or are handed argc and
// argv, return before the QCoreApplication further down is built. A known command that lacks its
// platform falls through to the usage text.
int main(int argc, char *argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();
    const std::string &command = args[0];
    const bool quick = std::find(args.begin(), args.end(), "--quick") != args.end();
    try {
        if (command == "memory-child") {
            QApplication application(argc, argv);
            return bench::runMemoryChild(args.size() > 2 ? QString::fromStdString(args[1]) : QString(),
                                         args.size() > 2 ? QString::fromStdString(args[2]) : QString());
        }
        if (command == "placetrades-child") {
            // Comes before the QApplication, since Qt WebEngine's set-up has to be done before an
            // application object exists.
            ui::prepareWebEngine();
            QApplication application(argc, argv);
            return bench::runPlaceTradesChild();
        }
        if (command == "table")
            return printTable();
        if (command == "journal")
            return bench::runJournalBench(argc, argv, quick);
        if (command == "accounts")
            return bench::runAccountsBench(argc, argv, quick);
        if (command == "replan")
            return bench::runReplanBench(argc, argv, quick);
        if (command == "placing")
            return bench::runPlacingBench(argc, argv, quick);
        if (command == "soak")
            return bench::runSoak(argc, argv, quick);
        if (command == "filter") {
            const auto lines = std::find(args.begin(), args.end(), "--lines");
            return bench::runFilterStall(argc, argv, quick,
                                         lines != args.end() && lines + 1 != args.end() ? std::stoi(*(lines + 1)) : 0);
        }
        QCoreApplication application(argc, argv);
        if (command == "refresh") {
            const auto lines = std::find(args.begin(), args.end(), "--lines");
            // Without --lines, or with nothing after it, 0 is passed and the usual sizes run. A
            // word that is no number makes std::stoi throw, which the handler below reports with
            // exit code 1.
            return runRefresh(quick, lines != args.end() && lines + 1 != args.end() ? std::stoi(*(lines + 1)) : 0);
        }
        // The platform is taken from the place right after the command, so --quick has to follow
        // it.
        if (command == "startup" && args.size() >= 2)
            return runStartup(args[1], quick);
        if (command == "placetrades" && args.size() >= 2)
            return bench::runPlaceTrades(args[1], quick);
        if (command == "memory")
            return runMemory(quick);
        if (command == "planner")
            return bench::runPlanner(quick);
        if (command == "stall")
            return bench::runStall(quick);
    } catch (const std::exception &failure) {
        // The measurements report trouble by throwing. Rows printed before that have already been
        // flushed, so they are kept.
        std::fprintf(stderr, "velmora-bench %s: %s\n", command.c_str(), failure.what());
        return 1;
    }
    return usage();
}
