#include "bench/planner.h"

#include "calc/planner.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

double medianMs(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One planner answer, timed from the texts in to the plan out. `tooMany`: "Too many stakes to try" is an answer.
double planOnceMs(const calc::planner::PlanInput &input, bool tooMany = false)
{
    QElapsedTimer timer;
    timer.start();
    const calc::planner::PlanResult result = calc::planner::MakePlan(input);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (const auto *error = std::get_if<calc::planner::PlanError>(&result)) {
        if (!tooMany || error->message.rfind("Too many stakes to try", 0) != 0)
            throw std::runtime_error("the planner found no plan: " + error->message);
    }
    return ms;
}

double medianOfRuns(const calc::planner::PlanInput &input, int runs, bool tooMany)
{
    std::vector<double> ms;
    planOnceMs(input, tooMany); // warm
    for (int run = 0; run < runs; ++run)
        ms.push_back(planOnceMs(input, tooMany));
    return medianMs(ms);
}

// The inputs the window's fields accept that keep the search longest: each runs to the end of its budget of
// candidate stakes, in 128-bit integers or (the largest scales) in GMP's. The row is the slowest of them.
std::vector<calc::planner::PlanInput> slowestInputs()
{
    using calc::planner::Mode;
    using calc::planner::PlanInput;
    std::vector<PlanInput> inputs;
    const auto add = [&](std::vector<calc::planner::LegInput> legs, const char *total, Mode mode, int locked,
                         const char *lockedStake) {
        PlanInput input;
        input.legs = std::move(legs);
        input.total = total;
        input.mode = mode;
        input.profitLeg = 2;
        input.lockedLeg = locked;
        input.lockedStake = lockedStake;
        inputs.push_back(std::move(input));
    };
    const std::vector<calc::planner::LegInput> cents{
        {"A", "5.21", "0", "0.01"}, {"B", "1.79", "0", "0.01"}, {"draw", "4.94", "0", "0.01"}};
    const std::vector<calc::planner::LegInput> sixDecimals{{"A", "5.210001", "0.000001", "0.000001"},
                                                           {"B", "1.790003", "0.000003", "0.000003"},
                                                           {"draw", "4.940007", "0.000007", "0.000007"}};
    // A bookmaker step of 1,000 at odds of ten million beside micro steps: scales beyond 128 bits.
    const std::vector<calc::planner::LegInput> huge{{"A", "10000000.000001", "0.000001", "1000"},
                                                    {"B", "1.000001", "0.000003", "0.000001"},
                                                    {"draw", "1.000003", "0.000007", "0.000003"}};
    add(cents, "1000000", Mode::SameProfit, -1, "");
    add(cents, "1000000", Mode::AllOnOne, -1, "");
    add(sixDecimals, "1000000000", Mode::SameProfit, -1, "");
    add(sixDecimals, "1000000000", Mode::AllOnOne, -1, "");
    add(sixDecimals, "", Mode::SameProfit, 0, "1000000000");
    add(huge, "", Mode::SameProfit, 0, "1000000000");
    add(huge, "1000000000", Mode::SameProfit, -1, "");
    add(huge, "", Mode::AllOnOne, 0, "1000000000");
    return inputs;
}

} // namespace

int runPlanner(bool quick)
{
    using calc::planner::Mode;
    using calc::planner::PlanInput;
    struct Case
    {
        const char *name;
        PlanInput input;
    };
    // Three different returns per cent staked make the longest walk (every cent of every leg is a step of its
    // own); even odds, where the legs move together, and the all-on-one mode are shown beside it.
    const auto line = [](const char *a, const char *b, const char *c, Mode mode) {
        PlanInput input;
        input.legs = {{"A", a, "0", "0.01"}, {"B", b, "0", "0.01"}, {"draw", c, "0", "0.01"}};
        input.total = "10000";
        input.mode = mode;
        input.profitLeg = 2;
        return input;
    };
    // Caps cost a comparison a step: caps never reached, with a rate on one leg, walk the whole line; a cap met
    // where no plan profits walks on past it to the end, to tell that it does not hold the plan back.
    PlanInput capped = line("5.21", "1.79", "4.94", Mode::SameProfit);
    for (calc::planner::LegInput &leg : capped.legs)
        leg.cap = "20000";
    capped.legs[1].rate = "0.86";
    PlanInput capMet = line("3", "3", "3", Mode::SameProfit);
    capMet.legs[0].cap = "100";
    // A re-plan: two legs placed, the third walked over a million cents to the smaller placed return.
    PlanInput replan = line("5.21", "1.79", "4.94", Mode::SameProfit);
    replan.total.clear();
    replan.legs[0].locked = true;
    replan.legs[0].lockedStake = "10000";
    replan.legs[1].locked = true;
    replan.legs[1].lockedStake = "28000";
    const std::vector<Case> cases{
        {"planner, three-way, total/step = 1,000,000", line("5.21", "1.79", "4.94", Mode::SameProfit)},
        {"planner, even odds, total/step = 1,000,000", line("3", "3", "3", Mode::SameProfit)},
        {"planner, all on one, total/step = 1,000,000", line("5.21", "1.79", "4.94", Mode::AllOnOne)},
        {"planner, caps and a rate, total/step = 1,000,000", capped},
        {"planner, even odds, a cap met, total/step = 1,000,000", capMet},
        {"planner, re-plan, two legs placed, 1,000,000 steps", replan},
    };
    const int runs = quick ? 3 : 15;
    const double goalMs = 50;
    for (const Case &item : cases) {
        const double median = medianOfRuns(item.input, runs, false);
        const QStringList fields{QString::fromLatin1(item.name),
                                 QStringLiteral("%1 ms").arg(median, 0, 'f', 1),
                                 QStringLiteral("-"),
                                 QStringLiteral("-"),
                                 QStringLiteral("<= 50 ms"),
                                 median <= goalMs ? QStringLiteral("pass") : QStringLiteral("FAIL")};
        std::printf("%s\n", qPrintable(fields.join(u'\t')));
    }
    // The slowest input accepted: at most 100 ms to its answer, a plan or "Too many stakes to try".
    double slowest = 0;
    std::size_t slowestAt = 0;
    const std::vector<PlanInput> inputs = slowestInputs();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const double median = medianOfRuns(inputs[i], runs, true);
        if (median > slowest) {
            slowest = median;
            slowestAt = i;
        }
    }
    const double slowestGoalMs = 100;
    const QStringList worst{QStringLiteral("planner, slowest input accepted (of %1)").arg(inputs.size()),
                            QStringLiteral("%1 ms").arg(slowest, 0, 'f', 1),
                            QStringLiteral("-"),
                            QStringLiteral("-"),
                            QStringLiteral("<= 100 ms"),
                            slowest <= slowestGoalMs ? QStringLiteral("pass") : QStringLiteral("FAIL")};
    std::printf("%s\n", qPrintable(worst.join(u'\t')));
    std::printf("#note\tPlanner, slowest input: the longest median of %zu inputs that run the search to the end "
                "of its budget (%lld candidate stakes, %lld at scales beyond 128 bits) was input %zu.\n",
                inputs.size(), calc::planner::searchBudget, calc::planner::wideSearchBudget, slowestAt + 1);
    std::printf("#note\tPlanner: medians of %d answers each, from the texts to the best plan over every cent of a "
                "total of 10,000 on three outcomes; the walk adds and compares 128-bit scaled integers.\n",
                runs);
    std::fflush(stdout);
    return 0;
}

} // namespace bench
