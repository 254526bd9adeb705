/*
 * Times three reads of a temporary journal of 100,000 legs and prints a row for each. The legs are
 * filled in, marked as placed or rejected with plain SQL, and only then read through a Journal,
 * each read running in rounds whose median is the figure. The whole-journal read goes first, since
 * its bookmaker count is what the placing-history read is checked against. Only the other two
 * reads have goals, and those decide the exit code.
 */
#include "bench/placingbench.h"

#include "bench/journalbench.h"
#include "bench/rows.h"
#include "journal/journal.h"
#include "journal/placementstats.h"
#include "store/localdb.h"
#include "store/sqlite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace bench {

void placeEveryLeg(store::LocalDatabase &database)
{
    store::sql::Database &db = database.db();
    // The updates land together, and the checkpoint below comes after the commit because SQLite
    // cannot checkpoint while this connection holds a write transaction.
    store::sql::Transaction transaction(db, store::sql::Transaction::Kind::Immediate);
    // The plan is what was recorded; what was placed moves from it as the comment above says.
    db.execute("UPDATE journal_leg SET planned_odds = odds, planned_stake = stake, "
               "placement = CASE WHEN id % 25 = 0 THEN 'rejected' ELSE 'placed' END, "
               "placed_at = (SELECT recorded_at FROM journal_trade WHERE id = trade_id) + (id % 600) * 1000");
    // Odds are decimal text, hence the cast and the printf: 2.10 becomes 2.05. Leg 175 divides by
    // 7 but also by 25, so it was rejected above and keeps its odds.
    db.execute("UPDATE journal_leg SET odds = printf('%.2f', CAST(odds AS REAL) - 0.05) "
               "WHERE id % 7 = 0 AND placement = 'placed'");
    // Independent of the odds rule: leg 77 gets both lower odds and a smaller stake.
    db.execute("UPDATE journal_leg SET stake = printf('%.2f', CAST(stake AS REAL) - 5) "
               "WHERE id % 11 = 0 AND placement = 'placed'");
    db.execute("UPDATE journal_leg SET state = 'void', result = '0' WHERE placement = 'rejected'");
    transaction.commit();
    // As the program finds the file at its next start: the last one's write-ahead log folded into it.
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

namespace {

// The median time of the work over the rounds, in milliseconds.
double timed(int rounds, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

} // namespace

int runPlacingBench(int argc, char *argv[], bool quick)
{
    QCoreApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int rounds = quick ? 3 : 9;
    // Declared before the database, so the file is closed before the folder is removed.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    store::LocalDatabase database(dir.filePath(QStringLiteral("local.sqlite")));
    fillJournal(database, 100000);
    placeEveryLeg(database);
    journal::Journal journal(database);
    std::size_t bookmakers = 0;
    const double whole = timed(rounds, [&] { bookmakers = journal::placementStatsOf(journal.trades()).size(); });
    const double all = timed(rounds, [&] {
        if (journal::placementStatsOf(journal.placingHistory()).size() != bookmakers)
            throw std::runtime_error("the placings and the whole journal disagree");
    });
    // Moves on a bookmaker each round, so no round repeats the last one's question: round 0 asks
    // for 0, 7 and 13, round 8 for 8, 15 and 1.
    int round = 0;
    const double line = timed(rounds, [&] {
        const QStringList names{QStringLiteral("Bookmaker %1").arg(round % 20),
                                QStringLiteral("Bookmaker %1").arg((round + 7) % 20),
                                QStringLiteral("Bookmaker %1").arg((round + 13) % 20)};
        ++round;
        journal::firstToPlaceAt(journal, names);
    });
    printMsRow(QStringLiteral("Placing statistics, every bookmaker, 100,000 legs"), all, QStringLiteral("<= 150 ms"),
               all <= 150);
    printMsRow(QStringLiteral("Place-first advice for a line's three bookmakers, 100,000 legs"), line,
               QStringLiteral("<= 50 ms"), line <= 50);
    printMsRow(QStringLiteral("Placing statistics from the whole journal read, 100,000 legs"), whole,
               QStringLiteral("-"), true);
    return all <= 150 && line <= 50 ? 0 : 1;
}

} // namespace bench
