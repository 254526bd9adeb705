#include "bench/replanbench.h"

#include "bench/rows.h"
#include "journal/accounts.h"
#include "journal/journal.h"
#include "store/bookmakerterms.h"
#include "store/localdb.h"
#include "ui/plannerwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// The engine's re-plan row as a trader meets it: 100.00 on A at 5.21 and 280.00 on B at 1.79 placed, the draw at
// 4.94 on cents, walked over a million of them to the smaller placed return.
std::int64_t recordPartlyPlaced(journal::Journal &journal)
{
    journal::RecordedTrade trade;
    trade.sport = QStringLiteral("Soccer");
    trade.eventDate = QStringLiteral("21/12");
    trade.players = QStringLiteral("A v B");
    trade.legs = {{QStringLiteral("Velvet Odds"), QStringLiteral("A"), QStringLiteral("5.21"), QStringLiteral("0"),
                   QStringLiteral("10000.00")},
                  {QStringLiteral("Brisk Bet"), QStringLiteral("B"), QStringLiteral("1.79"), QStringLiteral("0"),
                   QStringLiteral("28000.00")},
                  {QStringLiteral("Copperline"), QStringLiteral("Draw"), QStringLiteral("4.94"), QStringLiteral("0"),
                   QStringLiteral("10200.00")}};
    const std::int64_t id = journal.record(trade);
    const journal::JournalTrade recorded = *journal.trade(id);
    for (std::size_t leg : {0, 1})
        journal.markPlaced(recorded.legs[leg].id, recorded.legs[leg].odds, recorded.legs[leg].stake);
    return id;
}

} // namespace

int runReplanBench(int argc, char *argv[], bool quick)
{
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    store::LocalDatabase database(dir.filePath(QStringLiteral("local.sqlite")));
    store::BookmakerTermsStore terms(database);
    journal::Accounts accounts(database);
    journal::Journal journal(database);
    const std::int64_t id = recordPartlyPlaced(journal);

    ui::PlannerWindow window(&terms);
    window.setAccounts([&accounts](const QStringList &bookmakers) { return accounts.overviewAt(bookmakers); }, {});
    window.show();
    // From the trade read out of the journal to the best stake on the draw shown: the accounts read, the rows
    // filled, the search on the planner's thread and its answer back on the window's.
    const auto replanOnceMs = [&] {
        QElapsedTimer timer;
        timer.start();
        window.openForReplan(*journal.trade(id));
        while (window.isPlanning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!window.plan() || window.plan()->stakes.size() != 3)
            throw std::runtime_error("the re-plan found no plan: " + window.message().toStdString());
        return ms;
    };
    replanOnceMs(); // warm
    const int runs = quick ? 3 : 15;
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run)
        ms.push_back(replanOnceMs());
    const double median = bench::median(ms);
    const double goalMs = 100;
    printMsRow(QStringLiteral("planner window, re-plan, two legs placed, 1,000,000 steps"), median,
               QStringLiteral("<= 100 ms"), median <= goalMs);
    std::printf("#note\tPlanner window, re-plan: medians of %d openings on a journal trade, from reading it to the "
                "best stake left shown, the search on the planner's own thread.\n",
                runs);
    std::fflush(stdout);
    return 0;
}

} // namespace bench
