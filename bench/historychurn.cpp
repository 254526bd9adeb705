/*
 * Times how long the line history takes to record a list when many lines differ from the list
 * before it. moved() derives a second list from the given one. measureHistoryChurn() records the
 * original once, untimed, then the two in turn against the same history, and returns the median
 * time.
 */
#include "bench/historychurn.h"

#include "store/linehistory.h"
#include "store/localdb.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace bench {

namespace {

// The same lines with every tenth figure moved and every twentieth line another event.
std::shared_ptr<store::LineSnapshot> moved(const store::LineSnapshot &lines)
{
    auto result = std::make_shared<store::LineSnapshot>();
    result->reserve(lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row) {
        store::ArbitrageLine line = lines.line(row);
        // Remainders 3 and 7 keep the two changes on separate rows: 3, 13 and 23 get a new figure,
        // 7 and 27 a new player.
        if (row % 10 == 3 && line.arbitrage)
            line.arbitrage = *line.arbitrage + 0.25;
        if (row % 20 == 7)
            line.texts[std::size_t(store::Column::PlayerA)] += QStringLiteral(" II");
        result->append(line);
    }
    result->sortByArbitrage();
    return result;
}

} // namespace

HistoryChurn measureHistoryChurn(const store::LineSnapshot &lines, const QString &folder, int rounds)
{
    const auto other = moved(lines);
    store::LocalDatabase local(QDir(folder).filePath(QStringLiteral("churn.sqlite")));
    store::LineHistory history(local.db());
    qint64 now = 1'800'000'000'000;
    history.record(lines, now, 1.0);

    HistoryChurn churn;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        now += 60 * 1000;
        const store::LineSnapshot &list = round % 2 == 0 ? *other : lines;
        QElapsedTimer timer;
        timer.start();
        const store::LineMarks marks = history.record(list, now, 1.0);
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
        churn.written = marks.summary.added + marks.summary.changed + marks.summary.gone;
    }
    std::sort(times.begin(), times.end());
    // An even count gives the upper middle time: of four rounds, the third smallest. `rounds` must
    // be at least 1, or there is no time to read.
    churn.seconds = times[times.size() / 2];
    return churn;
}

} // namespace bench
