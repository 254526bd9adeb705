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

// One planner answer, timed from the texts in to the plan out.
double planOnceMs(const calc::planner::PlanInput &input)
{
    QElapsedTimer timer;
    timer.start();
    const calc::planner::PlanResult result = calc::planner::MakePlan(input);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!std::holds_alternative<calc::planner::Plan>(result))
        throw std::runtime_error("the planner found no plan: " + std::get<calc::planner::PlanError>(result).message);
    return ms;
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
    const std::vector<Case> cases{
        {"planner, three-way, total/step = 1,000,000", line("5.21", "1.79", "4.94", Mode::SameProfit)},
        {"planner, even odds, total/step = 1,000,000", line("3", "3", "3", Mode::SameProfit)},
        {"planner, all on one, total/step = 1,000,000", line("5.21", "1.79", "4.94", Mode::AllOnOne)},
    };
    const int runs = quick ? 3 : 15;
    const double goalMs = 50;
    for (const Case &item : cases) {
        std::vector<double> ms;
        planOnceMs(item.input); // warm
        for (int run = 0; run < runs; ++run)
            ms.push_back(planOnceMs(item.input));
        const double median = medianMs(ms);
        const QStringList fields{QString::fromLatin1(item.name), QStringLiteral("%1 ms").arg(median, 0, 'f', 1),
                                 QStringLiteral("-"), QStringLiteral("-"),
                                 QStringLiteral("<= 50 ms"),
                                 median <= goalMs ? QStringLiteral("pass") : QStringLiteral("FAIL")};
        std::printf("%s\n", qPrintable(fields.join(u'\t')));
    }
    std::printf("#note\tPlanner: medians of %d answers each, from the texts to the best plan over every cent of a "
                "total of 10,000 on three outcomes; the walk adds and compares 128-bit scaled integers.\n",
                runs);
    std::fflush(stdout);
    return 0;
}

} // namespace bench
