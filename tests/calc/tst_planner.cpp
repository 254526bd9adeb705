// The stake planner: the best placeable plan, exactly, checked against the worked cases and against an
// exhaustive search over every whole step on thousands of small random lines.

#include "calc/planner.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <random>

using namespace calc::planner;
using calc::exact::ParseDecimal;
using namespace Qt::StringLiterals;

namespace {

// The three texts most checks vary for each leg. They stay unparsed so that bad ones reach
// MakePlan as a user would type them; rates, caps and placed stakes are added afterwards by
// setLegLists.
struct Leg
{
    std::string odds;
    std::string commission;
    std::string step;
};

// Builds the planner's input from the parts a check cares about. By default the goal is the same
// profit on each outcome and no leg is locked, which lockedLeg says with -1; legs are counted from
// 0.
PlanInput makeInput(const std::vector<Leg> &legs, const std::string &total, Mode mode = Mode::SameProfit,
                    int profitLeg = 0, int lockedLeg = -1, const std::string &lockedStake = {})
{
    PlanInput input;
    // The braces fill the leg's members by position: the first stays empty, then come odds,
    // commission and step. The rest, among them rate, cap and lock, keep their defaults.
    for (const Leg &leg : legs)
        input.legs.push_back({{}, leg.odds, leg.commission, leg.step});
    input.total = total;
    input.mode = mode;
    input.profitLeg = profitLeg;
    input.lockedLeg = lockedLeg;
    input.lockedStake = lockedStake;
    return input;
}

// The refusal's message, or an empty text for a plan. The checks pass it to QVERIFY2, so an
// unexpected refusal says its reason in the test log.
std::string refusal(const PlanResult &result)
{
    return std::holds_alternative<PlanError>(result) ? std::get<PlanError>(result).message : std::string();
}

// "3.5" or "541/215", exactly.
Rational exactValue(const QString &text)
{
    if (!text.contains(u'/'))
        return ParseDecimal(text.toStdString());
    // GMP takes the fraction as written, without reducing it, and its == compares numerator and
    // denominator. Without canonicalize an expected value such as 6/4 would differ from an equal
    // plan figure of 3/2.
    Rational value(text.toStdString());
    value.canonicalize();
    return value;
}

// Per-leg rates, caps and placed stakes from comma-separated lists, an empty entry for none (rate 1).
void setLegLists(PlanInput &input, const QString &rates, const QString &caps, const QString &locks)
{
    for (std::size_t i = 0; i < input.legs.size(); ++i) {
        LegInput &leg = input.legs[i];
        // section gives an empty text for an entry that is missing, so a list may be shorter than
        // the line: "30," caps leg 1 alone, and an empty list sets nothing on any leg.
        const auto entry = [i](const QString &list) { return list.section(u',', int(i), int(i)).toStdString(); };
        // An empty entry leaves the rate at the default of the input. Caps and locks need no such
        // test, as an empty text is their way of saying "none".
        if (!entry(rates).empty())
            leg.rate = entry(rates);
        leg.cap = entry(caps);
        leg.lockedStake = entry(locks);
        // The flag follows the text, so a leg is placed exactly when its entry is there. A bad
        // stake such as "-2" still counts as placed and reaches MakePlan's own checks.
        leg.locked = !leg.lockedStake.empty();
    }
}

// Drops empty entries, so a later entry would move up one leg. It suits lists that are complete;
// the checks with blank or missing entries call QString::split directly, which keeps them.
QStringList split(const QString &texts)
{
    return texts.split(u',', Qt::SkipEmptyParts);
}

// The line as the reference reads it, in each leg's own currency: the one locked leg of the input or the legs'
// own locks, rates and caps.
struct Line
{
    // The vectors below run in parallel, one element for each of the n legs. An unset cap means no
    // cap, and lockedStake is 0 on a leg that is not locked. anyLocked decides whether the total
    // counts: it limits the stakes only while nothing is locked.
    std::size_t n = 0;
    std::vector<Rational> net, step, rate;
    std::vector<std::optional<Rational>> cap;
    std::vector<bool> locked;
    std::vector<Rational> lockedStake;
    bool anyLocked = false;
};

// Reads the figures afresh, not through the planner. ParseDecimal and NetOdds are shared with it,
// though, so the reference is independent in its search but not in these two, which the tests of
// exact money cover. The input must be valid: a text that cannot be read throws calc::Failure out
// of the check.
Line readLine(const PlanInput &input)
{
    Line line;
    line.n = input.legs.size();
    for (std::size_t j = 0; j < line.n; ++j) {
        const LegInput &leg = input.legs[j];
        line.net.push_back(calc::exact::NetOdds(ParseDecimal(leg.odds), ParseDecimal(leg.commission)));
        line.step.push_back(ParseDecimal(leg.step));
        line.rate.push_back(ParseDecimal(leg.rate));
        // A leg can be locked in two ways, by the input's lockedLeg or by its own flag. When both
        // name the same leg, the stake given with the input counts. A lockedLeg of -1 matches no
        // leg.
        const bool byInput = int(j) == input.lockedLeg;
        line.locked.push_back(byInput || leg.locked);
        line.lockedStake.push_back(line.locked[j] ? ParseDecimal(byInput ? input.lockedStake : leg.lockedStake)
                                                  : Rational(0));
        // A locked leg loses its cap here: the bet is already placed, so 50 on a leg capped at 10
        // stands.
        line.cap.push_back(leg.cap.empty() || line.locked[j] ? std::nullopt
                                                             : std::optional<Rational>(ParseDecimal(leg.cap)));
        line.anyLocked = line.anyLocked || line.locked[j];
    }
    return line;
}

// The reference: every combination of whole steps within a bound no better plan can exceed, judged by the
// rules as written, in rationals, in the base currency. `withCaps` false sets the legs' caps aside.
struct Best
{
    // found stays false when no combination keeps the rules; the other two values then mean
    // nothing. objective is the worst profit, or the chosen leg's profit when all goes on one.
    // Between equal objectives the smaller staked wins.
    bool found = false;
    Rational objective;
    Rational staked;
};

// The most a better plan can stake, in base; none when no plan can exist.
std::optional<Rational> stakeBound(const PlanInput &input, const Line &line)
{
    // With nothing locked the total itself is the limit. With a lock the total is set aside, and a
    // limit must be worked out from the locked stakes, as the search would otherwise have no end.
    if (!line.anyLocked)
        return ParseDecimal(input.total);
    const auto target = std::size_t(input.profitLeg);
    std::optional<Rational> leastLocked; // the smallest locked return (all on one: of the legs other than t)
    for (std::size_t j = 0; j < line.n; ++j) {
        const Rational ret = line.lockedStake[j] * line.net[j] / line.rate[j];
        // Whatever is staked, a locked leg's return is fixed. For the same profit each locked leg
        // counts. When all goes on one, the target's own return does not bind, as only the others
        // must break even.
        if (line.locked[j] && (input.mode == Mode::SameProfit || j != target) && (!leastLocked || ret < *leastLocked))
            leastLocked = ret;
    }
    if (input.mode == Mode::SameProfit) {
        // worst <= the smallest locked return - staked, and the plan of one step each is a candidate.
        Rational ones = 0, least = *leastLocked;
        // Adds up the smallest possible plan, one step on each open leg next to the locked stakes:
        // ones is its total and least its smallest return. Stakes are in the leg's own currency,
        // so both are divided by the rate before they are compared.
        for (std::size_t j = 0; j < line.n; ++j) {
            const Rational stake = line.locked[j] ? line.lockedStake[j] : line.step[j];
            ones += stake / line.rate[j];
            if (stake * line.net[j] / line.rate[j] < least)
                least = stake * line.net[j] / line.rate[j];
        }
        // The one-step plan ends at least - ones, so a better plan must satisfy leastLocked -
        // staked >= least - ones. With 100 at 2.45 and 70 at 3.40 placed and cents at 3.30 open,
        // leastLocked is 238, ones 170.01 and least 0.033, which gives a bound of 407.977.
        return *leastLocked - (least - ones);
    }
    if (leastLocked)
        return *leastLocked; // a locked other leg must break even
    // Only t locked; the others at the least break-even stakes: s_j <= S / n_j + step_j, so
    // S (1 - sum 1/n) <= s_t + sum step (all in base).
    Rational share = 0, steps = 0;
    // Adds up what the other legs need: a leg breaks even on a total S with S / net in base, and
    // rounding up to a whole step adds less than one step.
    for (std::size_t j = 0; j < line.n; ++j) {
        if (j == target)
            continue;
        share += 1 / line.net[j];
        steps += line.step[j] / line.rate[j];
    }
    // The others would then need the whole total or more, which leaves nothing for the locked
    // target. Two other legs at net odds of 2 need 1/2 + 1/2 = 1, so no plan can exist.
    if (share >= 1)
        return std::nullopt;
    // With 10 locked on the target and one other leg at net odds of 2 in steps of 1, this is (10 +
    // 1) / (1 - 0.5) + 1 = 23. The added 1 is slack: too large a bound costs time, while too small
    // a one could miss the best plan.
    return (line.lockedStake[target] / line.rate[target] + steps) / (1 - share) + 1;
}

// Tries the combinations of whole steps one by one and keeps the best. The work grows with the
// product of the step counts, so callers hand it small lines or lines with few open legs. A result
// with found false means that no plan exists.
Best exhaustive(const PlanInput &input, bool withCaps = true)
{
    const Line line = readLine(input);
    const std::size_t n = line.n;
    const std::optional<Rational> bound = stakeBound(input, line);
    if (!bound)
        return {};

    Best best;
    std::vector<Rational> stakes(n);
    // Judges the stakes now in place. Each profit is the leg's return in base less everything
    // staked, so each depends on the whole combination and can be known only when the last leg is
    // set.
    const auto judge = [&](const Rational &staked) {
        std::vector<Rational> profits(n);
        Rational worst;
        for (std::size_t j = 0; j < n; ++j) {
            profits[j] = stakes[j] * line.net[j] / line.rate[j] - staked;
            if (j == 0 || profits[j] < worst)
                worst = profits[j];
        }
        Rational objective = worst;
        if (input.mode == Mode::AllOnOne) {
            for (std::size_t j = 0; j < n; ++j) {
                // When all goes on one, a combination in which another outcome loses is no plan at
                // all, however much the target would win. Exactly 0 is allowed.
                if (j != std::size_t(input.profitLeg) && profits[j] < 0)
                    return;
            }
            objective = profits[std::size_t(input.profitLeg)];
        }
        // A strictly better objective wins, and on a tie the smaller total. The planner promises
        // the same order, so the checks can compare both figures exactly.
        if (!best.found || objective > best.objective || (objective == best.objective && staked < best.staked))
            best = {true, objective, staked};
    };
    // Sets leg j and calls itself for the next one, carrying the total staked so far in base. It
    // is a std::function because a lambda cannot call itself by name without one, and it must stay
    // in scope while the search runs.
    const std::function<void(std::size_t, const Rational &)> place = [&](std::size_t j, const Rational &staked) {
        // Stakes are never negative, so the total can only grow on the way down; past the bound no
        // continuation is worth trying. This also ends a branch in which the locked stakes alone
        // exceed it.
        if (staked > *bound)
            return;
        if (j == n) {
            judge(staked);
            return;
        }
        // A locked leg has one possible stake, which need not be a whole number of steps and is
        // not held to a cap.
        if (line.locked[j]) {
            stakes[j] = line.lockedStake[j];
            place(j + 1, staked + stakes[j] / line.rate[j]);
            return;
        }
        // Starts at one step, as a plan must place something on each open leg. The loop has no end
        // of its own: the stake grows with k until the test below stops it.
        for (long k = 1;; ++k) {
            stakes[j] = line.step[j] * k;
            // Breaking off is right here, not just skipping: a larger k costs more and lies
            // further above the cap, so nothing after it can pass either.
            if (staked + stakes[j] / line.rate[j] > *bound || (withCaps && line.cap[j] && stakes[j] > *line.cap[j]))
                break;
            place(j + 1, staked + stakes[j] / line.rate[j]);
        }
    };
    place(0, 0);
    return best;
}

// The plan keeps every rule: whole steps of at least one within the caps, the locks, the total, the others
// breaking even, and figures that follow from the stakes, in each leg's currency and in base.
void checkPlanKeepsTheRules(const PlanInput &input, const Plan &plan)
{
    // A failed QCOMPARE or QVERIFY returns from this helper, not from the check that called it.
    // The row still counts as failed, but the caller goes on with the plan.
    const Line line = readLine(input);
    const std::size_t n = line.n;
    // Comes first because the loops below index the plan's vectors by leg.
    QCOMPARE(plan.stakes.size(), n);
    Rational staked = 0;
    for (std::size_t j = 0; j < n; ++j) {
        // An element of vector<bool> is a proxy object, not a bool, so both sides are converted to
        // give QCOMPARE one type.
        QCOMPARE(bool(plan.locked[j]), bool(line.locked[j]));
        if (line.locked[j]) {
            QVERIFY(plan.stakes[j] == line.lockedStake[j]);
        } else {
            // GMP keeps the results of its arithmetic in lowest terms, so a denominator of 1 means
            // a whole number of steps: 2.5 in steps of 0.5 gives 5, in steps of 1 it gives 5/2.
            const Rational steps = plan.stakes[j] / line.step[j];
            QVERIFY(steps.get_den() == 1 && steps >= 1);
            QVERIFY(!line.cap[j] || plan.stakes[j] <= *line.cap[j]);
        }
        // The rate says how many units of the leg's currency make one base unit, so going to base
        // divides. 43 at a rate of 0.86 is 50 in base; at net odds of 2.05 it returns 88.15 in its
        // own currency and 102.50 in base.
        QVERIFY(plan.baseStakes[j] == plan.stakes[j] / line.rate[j]);
        QVERIFY(plan.ownReturns[j] == plan.stakes[j] * line.net[j]);
        QVERIFY(plan.returns[j] == plan.stakes[j] * line.net[j] / line.rate[j]);
        staked += plan.baseStakes[j];
    }
    QVERIFY(plan.staked == staked);
    // With a locked leg the input may have no total at all, and an empty text would not parse.
    if (!line.anyLocked)
        QVERIFY(plan.staked <= ParseDecimal(input.total));
    for (std::size_t j = 0; j < n; ++j) {
        QVERIFY(plan.profits[j] == plan.returns[j] - staked);
        QVERIFY(plan.worst <= plan.profits[j]);
        if (input.mode == Mode::AllOnOne && int(j) != input.profitLeg)
            QVERIFY(plan.profits[j] >= 0);
    }
    // Checks that the cap named is a real one with the right figure. A locked leg has no cap in
    // line, so it can never be the one named. Whether the cap truly costs profit is left to the
    // searches with and without caps.
    if (plan.held) {
        QVERIFY(plan.held->leg < n && line.cap[plan.held->leg]);
        QVERIFY(plan.held->cap == *line.cap[plan.held->leg]);
    }
}

// Odds between low and high hundredths, ends included, as text with two decimals. Working in whole
// hundredths keeps binary fractions out, and the "0" pads the decimals: 205 becomes "2.05", not
// "2.5".
std::string randomOdds(std::mt19937 &random, int low, int high)
{
    const int hundredths = std::uniform_int_distribution<int>(low, high)(random);
    return std::to_string(hundredths / 100) + "." + (hundredths % 100 < 10 ? "0" : "") +
           std::to_string(hundredths % 100);
}

} // namespace

// Most checks build a PlanInput from the texts of a row, call MakePlan and look at the Plan or
// PlanError it returns. Plans are tested in three ways: against figures worked out beforehand,
// against the rules in checkPlanKeepsTheRules, and against the exhaustive reference, which must
// agree on objective and total staked. Refusals are tested by kind, message and parts. Amounts are
// compared as rationals, so a difference far below a cent still fails; the shown texts are
// compared separately.
class TestPlanner final : public QObject
{
    Q_OBJECT

private slots:
    // The worked cases, each found by an exhaustive search by hand beforehand.
    void workedCasesGiveTheBestPlan_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("commissions");
        QTest::addColumn<int>("mode"); // 0 same profit, 1 all on profitLeg
        QTest::addColumn<int>("profitLeg");
        QTest::addColumn<int>("lockedLeg");
        QTest::addColumn<QString>("lockedStake");
        QTest::addColumn<QString>("stakes");
        QTest::addColumn<QString>("objective");
        QTest::addColumn<QString>("exactObjective");
        QTest::addColumn<QString>("staked");

        // 23 x 3.66 and 61 x 1.38 both return 84.18, which is 0.18 more than the 84 staked.
        // Splitting the full 100 as 27 and 73 returns 98.82 at worst, a loss of 1.18: with coarse
        // steps it can pay to leave part of the total unused.
        QTest::newRow("two-way, whole units: not the naive 27 and 73") << "3.66,1.38"
                                                                       << "100"
                                                                       << "1,1"
                                                                       << "0,0" << 0 << 0 << -1 << ""
                                                                       << "23.00,61.00"
                                                                       << "0.18"
                                                                       << "0.18"
                                                                       << "84.00";
        // 790 x 1.27 = 1003.30 and 190 x 5.31 = 1008.90 against 980 staked, so the first outcome
        // is the worst with 23.30.
        QTest::newRow("two-way, steps of ten") << "1.27,5.31"
                                               << "1000"
                                               << "10,10"
                                               << "0,0" << 0 << 0 << -1 << ""
                                               << "790.00,190.00"
                                               << "23.30"
                                               << "23.3"
                                               << "980.00";
        // The returns are 208.40, 207.64 and 207.48 on 198 staked. The last is the smallest and
        // gives 9.48.
        QTest::newRow("three-way, whole units") << "5.21,1.79,4.94"
                                                << "200"
                                                << "1,1,1"
                                                << "0,0,0" << 0 << 0 << -1 << ""
                                                << "40.00,116.00,42.00"
                                                << "9.48"
                                                << "9.48"
                                                << "198.00";
        // The locked 50 returns 105. 53.85 x 1.95 = 105.0075 is the first stake in cents to reach
        // that, so A sets the worst case at 105 - 103.85 = 1.15; a cent less would give 1.148.
        QTest::newRow("A locked at 50, sure profit") << "2.10,1.95"
                                                     << ""
                                                     << "0.01,0.01"
                                                     << "0,0" << 0 << 0 << 0 << "50"
                                                     << "50.00,53.85"
                                                     << "1.15"
                                                     << "1.15"
                                                     << "103.85";
        // 55.26 x 1.90 = 104.994 falls just short of the locked leg's 105 and loses 0.266. A cent
        // more covers the 105 but costs that cent, and the loss becomes 0.27.
        QTest::newRow("A locked at 50, a loss: 55.26, not 55.27") << "2.10,1.90"
                                                                  << ""
                                                                  << "0.01,0.01"
                                                                  << "0,0" << 0 << 0 << 0 << "50"
                                                                  << "50.00,55.26"
                                                                  << "-0.266"
                                                                  << "-0.266"
                                                                  << "105.26";
        // 48.78 x 2.05 = 99.999 still covers the 99.99 staked, and A wins 51.21 x 2.10 - 99.99 =
        // 7.551. With 48.79 the total is 100 and A wins 7.541. The shown objective is 7.55, the
        // exact one 7.551.
        QTest::newRow("all on A: 48.78, not 48.79") << "2.10,2.05"
                                                    << "100"
                                                    << "0.01,0.01"
                                                    << "0,0" << 1 << 0 << -1 << ""
                                                    << "51.21,48.78"
                                                    << "7.55"
                                                    << "7.551"
                                                    << "99.99";
    }
    void workedCasesGiveTheBestPlan()
    {
        QFETCH(QString, odds);
        QFETCH(QString, total);
        QFETCH(QString, steps);
        QFETCH(QString, commissions);
        QFETCH(int, mode);
        QFETCH(int, profitLeg);
        QFETCH(int, lockedLeg);
        QFETCH(QString, lockedStake);
        QFETCH(QString, stakes);
        QFETCH(QString, objective);
        QFETCH(QString, exactObjective);
        QFETCH(QString, staked);

        std::vector<Leg> legs;
        const QStringList oddsList = split(odds), stepList = split(steps), commissionList = split(commissions);
        // The steps and commissions are read at the index of the odds, so the three lists of a row
        // must have the same length.
        for (qsizetype i = 0; i < oddsList.size(); ++i)
            legs.push_back({oddsList[i].toStdString(), commissionList[i].toStdString(), stepList[i].toStdString()});
        const PlanInput input = makeInput(legs, total.toStdString(), mode ? Mode::AllOnOne : Mode::SameProfit,
                                          profitLeg, lockedLeg, lockedStake.toStdString());
        const PlanResult result = MakePlan(input);
        QVERIFY2(std::holds_alternative<Plan>(result), refusal(result).c_str());
        const Plan &plan = std::get<Plan>(result);
        QStringList shown;
        for (std::size_t j = 0; j < plan.stakes.size(); ++j)
            shown << QString::fromStdString(plan.stakeText(j));
        QCOMPARE(shown.join(u','), stakes);
        QCOMPARE(QString::fromStdString(plan.objectiveText()), objective);
        // The exact objective is compared besides its text: two plans that differ by less than a
        // cent can show the same 7.55.
        QCOMPARE(plan.objective, ParseDecimal(exactObjective.toStdString()));
        QCOMPARE(QString::fromStdString(plan.stakedText()), staked);
        checkPlanKeepsTheRules(input, plan);
        // The reference search too, where it runs in moments (the cent-step rows have millions of plans).
        if (plan.stakes.size() == 2 && !steps.startsWith(u"0.01")) {
            const Best best = exhaustive(input);
            QVERIFY(best.found);
            // The total is compared as well, since several plans can share the best objective and
            // the planner must take the cheapest.
            QVERIFY(best.objective == plan.objective && best.staked == plan.staked);
        }
    }

    void netOddsTakeTheCommissionOffWinnings_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("net");
        QTest::newRow("1.9 at 5 %") << "1.9"
                                    << "5"
                                    << "1.855";
        QTest::newRow("1.8 at 4 %") << "1.8"
                                    << "4"
                                    << "1.768";
        QTest::newRow("no commission") << "3.66"
                                       << "0"
                                       << "3.66";
    }
    void netOddsTakeTheCommissionOffWinnings()
    {
        QFETCH(QString, odds);
        QFETCH(QString, commission);
        QFETCH(QString, net);
        // The second leg, at 3 without commission, is there to complete the line. Net odds can be
        // read from a plan alone, so the line must have one within 100 in whole units.
        const PlanResult result =
            MakePlan(makeInput({{odds.toStdString(), commission.toStdString(), "1"}, {"3", "0", "1"}}, "100"));
        QVERIFY(std::holds_alternative<Plan>(result));
        QCOMPARE(std::get<Plan>(result).netOdds[0], ParseDecimal(net.toStdString()));
    }

    void exhaustiveSearchAgrees_data()
    {
        QTest::addColumn<int>("legs");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("commission");
        // Two sizes, two modes, with and without a lock, with and without commission: 16 rows,
        // each with a name of its own.
        for (const int legs : {2, 3}) {
            for (const int mode : {0, 1}) {
                for (const bool lock : {false, true}) {
                    for (const bool commission : {false, true}) {
                        const QString name = QStringLiteral("%1-way, %2%3%4")
                                                 .arg(legs)
                                                 .arg(mode ? QStringLiteral("all on one") : QStringLiteral("same"))
                                                 .arg(lock ? QStringLiteral(", locked") : QString())
                                                 .arg(commission ? QStringLiteral(", commission") : QString());
                        QTest::newRow(name.toUtf8().constData()) << legs << mode << lock << commission;
                    }
                }
            }
        }
    }
    // Random small lines, each judged by the exhaustive search: the planner must find the best objective
    // with the smallest total staked, or agree that no plan exists.
    void exhaustiveSearchAgrees()
    {
        QFETCH(int, legs);
        QFETCH(int, mode);
        QFETCH(bool, lock);
        QFETCH(bool, commission);
        // The seed is made from the row's columns, so a row meets the same lines on each run and
        // "case 17" can be found again; a three-way row in mode 1 with a lock and no commission
        // gets 3110. The standard fixes the engine's numbers but not those of
        // uniform_int_distribution, so another standard library may give other lines.
        std::mt19937 random(std::uint32_t(legs * 1000 + mode * 100 + lock * 10 + commission));
        // Three legs get coarser steps, and further down smaller totals and fewer cases, because
        // the reference tries the product of the step counts. Two legs at 0.1 on 24 have at most
        // 240 steps each.
        const std::vector<std::string> steps = legs == 2 ? std::vector<std::string>{"0.1", "0.5", "1", "2", "5", "0.25"}
                                                         : std::vector<std::string>{"0.5", "1", "2", "1.5"};
        const std::vector<std::string> commissions{"2", "5", "6.5", "10"};
        const std::vector<std::string> lockedStakes{"1", "2.5", "3", "7.3", "10"};
        const int cases = legs == 2 ? 300 : 160;
        int found = 0;
        for (int c = 0; c < cases; ++c) {
            std::vector<Leg> line;
            // Half the lines close to a sure profit, where the rounding decides.
            const bool thin = c % 2 == 0;
            for (int j = 0; j < legs; ++j) {
                // Fair odds are 2 on a two-way line and 3 on a three-way one, so the thin ranges,
                // 1.90 to 2.25 and 2.80 to 3.30, lie on both sides of break-even. The other lines
                // range from 1.05 to 6.00.
                const std::string odds = thin ? randomOdds(random, legs == 2 ? 190 : 280, legs == 2 ? 225 : 330)
                                              : randomOdds(random, 105, 600);
                // random() is called only when the row has commission, and about half of those
                // legs then pay one. The order of the draws decides which lines a seed gives, so
                // adding or moving a draw changes all later cases.
                const std::string taken =
                    commission && random() % 2 ? commissions[random() % commissions.size()] : std::string("0");
                line.push_back({odds, taken, steps[random() % steps.size()]});
            }
            // Some totals are smaller than one step on each leg. Such a line has no plan, and the
            // planner must say so too.
            const int total = std::uniform_int_distribution<int>(1, legs == 2 ? 24 : 12)(random);
            const int profitLeg = int(random() % std::uint32_t(legs));
            const int lockedLeg = lock ? int(random() % std::uint32_t(legs)) : -1;
            const PlanInput input =
                makeInput(line, std::to_string(total), mode ? Mode::AllOnOne : Mode::SameProfit, profitLeg, lockedLeg,
                          lock ? lockedStakes[random() % lockedStakes.size()] : std::string());
            const PlanResult result = MakePlan(input);
            const Best best = exhaustive(input);
            const std::string where = "case " + std::to_string(c);
            // The input is well formed, so a refusal must be of the kind NoPlan; BadInput would
            // mean that the planner rejected a figure it should read. These cases do not count as
            // found.
            if (!best.found) {
                QVERIFY2(std::holds_alternative<PlanError>(result), where.c_str());
                QVERIFY2(std::get<PlanError>(result).kind == PlanError::Kind::NoPlan, where.c_str());
                continue;
            }
            QVERIFY2(std::holds_alternative<Plan>(result), (where + ": " + refusal(result)).c_str());
            const Plan &plan = std::get<Plan>(result);
            checkPlanKeepsTheRules(input, plan);
            // On a mismatch the message gives the case number and both objectives as fractions,
            // enough to rebuild the line from the seed.
            QVERIFY2(plan.objective == best.objective,
                     (where + ": objective " + plan.objective.get_str() + ", exhaustive " + best.objective.get_str())
                         .c_str());
            QVERIFY2(plan.staked == best.staked, where.c_str());
            ++found;
        }
        QVERIFY(found > cases / 4); // the cases are not mostly refusals
    }

    // Caps, currencies and placed legs: the worked plans. A list holds one entry per leg, empty for none.
    void capsRatesAndLocksGiveTheWorkedPlans_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("step"); // the same on every leg
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("mode"); // 0 same profit, 1 all on outcome 1
        QTest::addColumn<QString>("rates");
        QTest::addColumn<QString>("caps");
        QTest::addColumn<QString>("locks"); // the stakes already placed
        QTest::addColumn<QString>("stakes");
        QTest::addColumn<QString>("objective"); // exactly: a decimal or a fraction
        QTest::addColumn<QString>("staked");
        QTest::addColumn<QString>("held");  // HeldText with CapWording::Cap, or empty
        QTest::addColumn<int>("searchAll"); // the exhaustive search too: 1 with the caps, 2 also without them

        // 30 x 2.10 = 63 less 61 leaves 2. A stake of 30 on leg 2 would return 61.50 on 60, just
        // 1.50, and 32 would leave the capped leg 1. Without the cap 3.5 is possible, so the cap
        // is named.
        QTest::newRow("two-way, leg 1 capped at 30") << "2.10,2.05"
                                                     << "1"
                                                     << "100" << 0 << ""
                                                     << "30,"
                                                     << ""
                                                     << "30.00,31.00"
                                                     << "2"
                                                     << "61.00"
                                                     << "Held to the 30.00 cap on outcome 1" << 2;
        // The returns are 102.90 and 102.50 on 99 staked, so the worst profit is 3.50. The next
        // two rows come to the same plan in base.
        QTest::newRow("two-way, no cap") << "2.10,2.05"
                                         << "1"
                                         << "100" << 0 << ""
                                         << ""
                                         << ""
                                         << "49.00,50.00"
                                         << "3.5"
                                         << "99.00"
                                         << "" << 2;
        // The cap of 50 is exactly the stake the best plan wants. Reaching a cap is not enough for
        // it to be named: a better plan must be lost to it.
        QTest::newRow("two-way, a cap above the stake does not hold") << "2.10,2.05"
                                                                      << "1"
                                                                      << "100" << 0 << ""
                                                                      << ",50"
                                                                      << ""
                                                                      << "49.00,50.00"
                                                                      << "3.5"
                                                                      << "99.00"
                                                                      << "" << 2;
        // 43 at 0.86 is 50 in base, so this is the plan of the row without a cap, with leg 2
        // written in its own currency.
        QTest::newRow("two-way, leg 2 at 0.86 to the base unit") << "2.10,2.05"
                                                                 << "1"
                                                                 << "100" << 0 << "1,0.86"
                                                                 << ""
                                                                 << ""
                                                                 << "49.00,43.00"
                                                                 << "3.5"
                                                                 << "99.00"
                                                                 << "" << 2;
        // The cap of 30 is 30 / 0.86 = 34.88 in base. Leg 1 returns 34 x 2.10 = 71.40 on 68.88
        // staked, which leaves 541/215, about 2.516. That has no finite decimal form, hence the
        // fraction.
        QTest::newRow("a cap binds in the leg's own currency") << "2.10,2.05"
                                                               << "1"
                                                               << "100" << 0 << "1,0.86"
                                                               << ",30"
                                                               << ""
                                                               << "34.00,30.00"
                                                               << "541/215"
                                                               << "68.88"
                                                               << "Held to the 30.00 cap on outcome 2" << 2;
        // The returns are 34, 33 and 32.40 on 29 staked, so the worst profit is 3.40. A third 10
        // would return 33 at worst on 30 and leave 3. Outcomes 1 and 2 both sit at their cap; the
        // one named is outcome 2, with the lower return.
        QTest::newRow("three-way, each capped at 10")
            << "3.40,3.30,3.60"
            << "1"
            << "300" << 0 << ""
            << "10,10,10"
            << ""
            << "10.00,10.00,9.00"
            << "3.4"
            << "29.00"
            << "Held to the 10.00 cap on outcome 2" << 1; // without caps: millions of plans
        // One unit on each loses 0.1, and two on each would lose 0.2. Leg 1 is at its cap, but a
        // larger stake would only lose more, so nothing is named.
        QTest::newRow("no sure profit: a cap that does not hold the loss back") << "1.90,1.90"
                                                                                << "1"
                                                                                << "10" << 0 << ""
                                                                                << "1,"
                                                                                << ""
                                                                                << "1.00,1.00"
                                                                                << "-0.1"
                                                                                << "2.00"
                                                                                << "" << 2;
        // 39 x 2.05 = 79.95 covers the 79 staked, and outcome 1 wins 84 - 79 = 5. With 38 on leg 2
        // the return is 77.90 on 78, which is a loss and not allowed.
        QTest::newRow("all on outcome 1, capped at 40") << "2.10,2.05"
                                                        << "1"
                                                        << "100" << 1 << ""
                                                        << "40,"
                                                        << ""
                                                        << "40.00,39.00"
                                                        << "5"
                                                        << "79.00"
                                                        << "Held to the 40.00 cap on outcome 1" << 2;
        // Past the cap the walk would run out of stakes to try: a bound on every later plan decides instead.
        QTest::newRow("no gain anywhere, a cap met on a huge total: it does not hold") << "3,3,3"
                                                                                       << "0.01"
                                                                                       << "1000000" << 0 << ""
                                                                                       << "1,,"
                                                                                       << ""
                                                                                       << "0.01,0.01,0.01"
                                                                                       << "0"
                                                                                       << "0.03"
                                                                                       << "" << 0;
        QTest::newRow("a loss, a cap met on a huge total: it does not hold") << "1.9,1.9"
                                                                             << "0.01"
                                                                             << "1000000" << 0 << ""
                                                                             << "1,"
                                                                             << ""
                                                                             << "0.01,0.01"
                                                                             << "-0.001"
                                                                             << "0.02"
                                                                             << "" << 0;
        // Leg 1 returns 521 at its cap, and the others come as near as cents allow: 291.06 x 1.79
        // = 520.9974 and 105.47 x 4.94 = 521.0218. The first of these less 496.53 is 24.4674. The
        // same odds, steps and total without the cap are refused as too many stakes to try.
        QTest::newRow("a sure profit, a cap met on a huge total: it holds")
            << "5.21,1.79,4.94"
            << "0.01"
            << "1000000" << 0 << ""
            << "100,,"
            << ""
            << "100.00,291.06,105.47"
            << "24.4674"
            << "496.53"
            << "Held to the 100.00 cap on outcome 1" << 0;
        // The placed 100 returns 250. 69.45 and 75.76 are the smallest stakes in cents that reach
        // 250 at 3.60 and 3.30, so the placed leg sets the worst case at 250 - 245.21 = 4.79.
        QTest::newRow("leg 1 placed at 100") << "2.50,3.60,3.30"
                                             << "0.01"
                                             << "" << 0 << ""
                                             << ""
                                             << "100,,"
                                             << "100.00,69.45,75.76"
                                             << "4.79"
                                             << "245.21"
                                             << "" << 0;
        // The placed stakes return 245 and 238, so the worst case can be no better than 238 less
        // the total. 72.12 x 3.30 = 237.996 loses 4.124; a cent more would reach 238 but lose
        // 4.13.
        QTest::newRow("two placed at worse odds: the least loss") << "2.45,3.40,3.30"
                                                                  << "0.01"
                                                                  << "" << 0 << ""
                                                                  << ""
                                                                  << "100,70,"
                                                                  << "100.00,70.00,72.12"
                                                                  << "-4.124"
                                                                  << "242.12"
                                                                  << "" << 2;
        // Leg 2 now returns 252, so leg 1's 245 is the limit. 74.24 x 3.30 = 244.992 less 244.24
        // leaves 0.752, against 0.75 with a cent more.
        QTest::newRow("two placed, leg 2 at 3.60") << "2.45,3.60,3.30"
                                                   << "0.01"
                                                   << "" << 0 << ""
                                                   << ""
                                                   << "100,70,"
                                                   << "100.00,70.00,74.24"
                                                   << "0.752"
                                                   << "244.24"
                                                   << "" << 2;
        QTest::newRow("a placed leg is not capped") << "2.10,1.95"
                                                    << "0.01"
                                                    << "" << 0 << ""
                                                    << "10,"
                                                    << "50,"
                                                    << "50.00,53.85"
                                                    << "1.15"
                                                    << "103.85"
                                                    << "" << 2;
        // 50 x 3.30 = 165 against 220 staked loses 55. Each further unit on the draw would gain
        // 2.30 there, so the cap holds the plan back even though the result is a loss.
        QTest::newRow("two placed, the draw capped below its best") << "2.45,3.60,3.30"
                                                                    << "0.01"
                                                                    << "" << 0 << ""
                                                                    << ",,50"
                                                                    << "100,70,"
                                                                    << "100.00,70.00,50.00"
                                                                    << "-55"
                                                                    << "220.00"
                                                                    << "Held to the 50.00 cap on outcome 3" << 2;
        // Nothing is left to choose; the plan just reports the placed stakes. The second outcome
        // returns 104.50 on 105, a loss of 0.5.
        QTest::newRow("every leg placed") << "2.10,1.90"
                                          << "0.01"
                                          << "" << 0 << ""
                                          << ""
                                          << "50,55"
                                          << "50.00,55.00"
                                          << "-0.5"
                                          << "105.00"
                                          << "" << 2;
    }
    void capsRatesAndLocksGiveTheWorkedPlans()
    {
        QFETCH(QString, odds);
        QFETCH(QString, step);
        QFETCH(QString, total);
        QFETCH(int, mode);
        QFETCH(QString, rates);
        QFETCH(QString, caps);
        QFETCH(QString, locks);
        QFETCH(QString, stakes);
        QFETCH(QString, objective);
        QFETCH(QString, staked);
        QFETCH(QString, held);
        QFETCH(int, searchAll);

        const QStringList o = split(odds);
        std::vector<Leg> legs;
        for (const QString &each : o)
            legs.push_back({each.toStdString(), "0", step.toStdString()});
        // The target is outcome 1 in each row. Where a leg is placed the total is empty, which the
        // planner must accept.
        PlanInput input = makeInput(legs, total.toStdString(), mode ? Mode::AllOnOne : Mode::SameProfit, 0);
        setLegLists(input, rates, caps, locks);
        const PlanResult result = MakePlan(input);
        QVERIFY2(std::holds_alternative<Plan>(result), refusal(result).c_str());
        const Plan &plan = std::get<Plan>(result);
        QStringList shown;
        for (std::size_t j = 0; j < plan.stakes.size(); ++j)
            shown << QString::fromStdString(plan.stakeText(j));
        QCOMPARE(shown.join(u','), stakes);
        QCOMPARE(plan.objective, exactValue(objective));
        QCOMPARE(QString::fromStdString(plan.stakedText()), staked);
        // Legs are counted from 0 and outcomes from 1, hence the + 1. With no cap held the text is
        // empty, as in the rows.
        QCOMPARE(QString::fromStdString(
                     plan.held ? HeldText(*plan.held, "outcome " + std::to_string(plan.held->leg + 1), CapWording::Cap)
                               : std::string()),
                 held);
        checkPlanKeepsTheRules(input, plan);
        if (searchAll) {
            const Best best = exhaustive(input);
            QVERIFY(best.found);
            QVERIFY(best.objective == plan.objective && best.staked == plan.staked);
            // Repeats the search with the caps set aside. The planner must name a cap exactly when
            // that finds a strictly better objective; an equal one means that the cap costs
            // nothing.
            if (searchAll == 2)
                QCOMPARE(bool(plan.held), exhaustive(input, false).objective > best.objective);
        }
    }

    // Random small lines with caps, rates and one, two or every leg placed, each judged by the exhaustive search:
    // the best objective with the smallest total staked, or no plan where none exists; and a cap is said to hold
    // exactly when the same line without caps has a strictly better plan.
    void exhaustiveSearchAgreesWithCapsRatesAndLocks_data()
    {
        QTest::addColumn<int>("legs");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lockedLegs");
        for (const int legs : {2, 3}) {
            for (const int mode : {0, 1}) {
                // Goes up to every leg placed, where the planner has nothing left to choose and
                // can merely work out the result or refuse it.
                for (int locked = 0; locked <= legs; ++locked) {
                    const QString name = QStringLiteral("%1-way, %2, %3 placed")
                                             .arg(legs)
                                             .arg(mode ? QStringLiteral("all on one") : QStringLiteral("same"))
                                             .arg(locked == legs ? QStringLiteral("all") : QString::number(locked));
                    QTest::newRow(name.toUtf8().constData()) << legs << mode << locked;
                }
            }
        }
    }
    void exhaustiveSearchAgreesWithCapsRatesAndLocks()
    {
        QFETCH(int, legs);
        QFETCH(int, mode);
        QFETCH(int, lockedLegs);
        // The seeds start at 7000, away from those of the other random check, and differ from row
        // to row.
        std::mt19937 random(std::uint32_t(7000 + legs * 100 + mode * 10 + lockedLegs));
        const std::vector<std::string> steps = legs == 2 ? std::vector<std::string>{"0.1", "0.5", "1", "2", "5", "0.25"}
                                                         : std::vector<std::string>{"0.5", "1", "2", "1.5"};
        const std::vector<std::string> rates{"0.5", "0.86", "1.1", "1.25", "2"};
        const std::vector<std::string> lockedStakes{"1", "2.5", "3", "7.3", "10"};
        const int cases = legs == 2 ? 200 : 120;
        int found = 0, held = 0;
        for (int c = 0; c < cases; ++c) {
            std::vector<Leg> line;
            const bool thin = c % 2 == 0;
            for (int j = 0; j < legs; ++j) {
                const std::string odds = thin ? randomOdds(random, legs == 2 ? 190 : 280, legs == 2 ? 225 : 330)
                                              : randomOdds(random, 105, 600);
                // One leg in three, on average, pays 5 % commission.
                line.push_back({odds, random() % 3 ? "0" : "5", steps[random() % steps.size()]});
            }
            const int total = std::uniform_int_distribution<int>(1, legs == 2 ? 24 : 12)(random);
            PlanInput input = makeInput(line, std::to_string(total), mode ? Mode::AllOnOne : Mode::SameProfit,
                                        int(random() % std::uint32_t(legs)));
            // Shuffles the leg numbers and locks the first lockedLegs of them, which gives
            // distinct legs without drawing again. The locks are set on the legs themselves; the
            // input's own lockedLeg stays at -1.
            std::vector<int> order(std::size_t(legs), 0);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), random);
            for (int i = 0; i < lockedLegs; ++i) {
                LegInput &leg = input.legs[std::size_t(order[std::size_t(i)])];
                leg.locked = true;
                leg.lockedStake = lockedStakes[random() % lockedStakes.size()];
            }
            for (LegInput &leg : input.legs) {
                // About half the legs get a rate and, separately, about half a cap between 0.3 and
                // 8.0 in tenths. Placed legs can get one as well, where it must have no effect on
                // the plan.
                if (random() % 2)
                    leg.rate = rates[random() % rates.size()];
                if (random() % 2) // some below the step, some not on it, some never reached
                    leg.cap = calc::exact::FormatExact(Rational(std::uniform_int_distribution<int>(3, 80)(random), 10));
            }
            const PlanResult result = MakePlan(input);
            const Best best = exhaustive(input);
            const std::string where = "case " + std::to_string(c);
            if (!best.found) {
                QVERIFY2(std::holds_alternative<PlanError>(result), where.c_str());
                QVERIFY2(std::get<PlanError>(result).kind == PlanError::Kind::NoPlan, where.c_str());
                continue;
            }
            QVERIFY2(std::holds_alternative<Plan>(result), (where + ": " + refusal(result)).c_str());
            const Plan &plan = std::get<Plan>(result);
            checkPlanKeepsTheRules(input, plan);
            QVERIFY2(plan.objective == best.objective,
                     (where + ": objective " + plan.objective.get_str() + ", exhaustive " + best.objective.get_str())
                         .c_str());
            QVERIFY2(plan.staked == best.staked, where.c_str());
            const Best uncapped = exhaustive(input, false);
            // Both directions count: a cap must be named when it costs profit, and none may be
            // named when the line without caps does no better.
            QVERIFY2(bool(plan.held) == (uncapped.objective > best.objective), where.c_str());
            ++found;
            held += plan.held ? 1 : 0;
        }
        // With all on one and every leg placed, most lines leave some other outcome short of
        // breaking even, so refusals are expected to prevail there and no share of plans is asked
        // for.
        if (mode == 0 || lockedLegs < legs)
            QVERIFY(found > cases / 4); // the cases are not mostly refusals
        // On a line with every leg placed the caps are set aside, so none can hold. On the other
        // rows at least one must, or the comparison above would have tested one direction alone.
        if (lockedLegs < legs)
            QVERIFY(held > 0); // and some caps do hold
    }

    // A bad rate, cap or placed stake is named, bad figures on a placed leg too; terms no plan can meet say why.
    void capsRatesAndLocksRefuseClearly_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<int>("mode"); // 0 same profit, 1 all on the last outcome
        QTest::addColumn<QString>("rates");
        QTest::addColumn<QString>("caps");
        QTest::addColumn<QString>("locks");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const int bad = int(PlanError::Kind::BadInput), none = int(PlanError::Kind::NoPlan);
        // A rate divides, so 0 would have no meaning in base. The rate is refused by name before
        // any figure is worked out with it.
        QTest::newRow("a rate of 0") << "2,2.1" << 0 << "0,"
                                     << ""
                                     << "" << bad << "Rate on outcome 1 must be above 0";
        QTest::newRow("a rate below 0") << "2,2.1" << 0 << ",-0.86"
                                        << ""
                                        << "" << bad << "Rate on outcome 2 must be above 0";
        QTest::newRow("a rate not a number") << "2,2.1" << 0 << "x,"
                                             << ""
                                             << "" << bad << "Rate on outcome 1: 'x' is not a valid number";
        QTest::newRow("a rate of seven decimals") << "2,2.1" << 0 << "0.8600001,"
                                                  << ""
                                                  << "" << bad << "Rate on outcome 1: at most 6 decimals";
        QTest::newRow("a cap of 0") << "2,2.1" << 0 << ""
                                    << "0,"
                                    << "" << bad << "Cap on outcome 1 must be above 0";
        QTest::newRow("a cap not a number") << "2,2.1" << 0 << ""
                                            << ",12a"
                                            << "" << bad << "Cap on outcome 2: '12a' is not a valid number";
        // Leg 1 is placed and its cap would not be used, but a bad figure is still refused, so the
        // user hears of it.
        QTest::newRow("a bad cap on a placed leg") << "2,2.1" << 0 << ""
                                                   << "-1,"
                                                   << "5," << bad << "Cap on outcome 1 must be above 0";
        QTest::newRow("the second placed stake below 0")
            << "2,2.1,3" << 0 << ""
            << ""
            << "5,-2," << bad << "Locked stake on outcome 2 must be above 0";
        // The smallest stake on outcome 1 is one step, 1, which is already above 0.5. The figures
        // are readable, so this is a missing plan and not bad input.
        QTest::newRow("a cap below the step") << "2,2.1" << 0 << ""
                                              << "0.5,"
                                              << "" << none << "The cap 0.5 on outcome 1 is below its stake step (1)";
        // Outcome 1 can return at most 1.60, while the smallest total is 1 + 1 = 2, so it can
        // never break even.
        QTest::newRow("all on one: the caps keep another from breaking even")
            << "1.6,3" << 1 << ""
            << "1,"
            << "" << none << "No plan within the caps lets every other outcome break even";
        // Each placed leg returns 20, but 20 is staked before the third outcome gets its first
        // unit. From 21 on, both lose.
        QTest::newRow("all on one: two placed legs cannot break even")
            << "2,2,3" << 1 << ""
            << ""
            << "10,10," << none << "No plan with these locked stakes lets every other outcome break even";
    }
    void capsRatesAndLocksRefuseClearly()
    {
        QFETCH(QString, odds);
        QFETCH(int, mode);
        QFETCH(QString, rates);
        QFETCH(QString, caps);
        QFETCH(QString, locks);
        QFETCH(int, kind);
        QFETCH(QString, message);
        const QStringList o = split(odds);
        std::vector<Leg> legs;
        for (const QString &each : o)
            legs.push_back({each.toStdString(), "0", "1"});
        // The target is the last outcome, so the legs the rows cap or lock are the ones that must
        // break even. The total of 100 is given in each row, also next to placed stakes.
        PlanInput input = makeInput(legs, "100", mode ? Mode::AllOnOne : Mode::SameProfit, int(o.size()) - 1);
        setLegLists(input, rates, caps, locks);
        const PlanResult result = MakePlan(input);
        QVERIFY(std::holds_alternative<PlanError>(result));
        QCOMPARE(int(std::get<PlanError>(result).kind), kind);
        QCOMPARE(QString::fromStdString(std::get<PlanError>(result).message), message);
    }

    // A refusal carries what a window needs to word it in its own language: the reason, the field and its
    // outcome, and the figures its English message shows.
    void refusalsCarryTheirParts_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("caps");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("lockedLeg");
        QTest::addColumn<QString>("lockedStake");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("leg");
        QTest::addColumn<QStringList>("figures");
        using R = PlanError::Reason;
        using F = PlanError::Field;
        const QString none;
        // The space in front of 2.1x belongs to the figure: the refusal must carry the text as it
        // was typed. Legs are counted from 0 in the leg column, so 1 is the second outcome.
        QTest::newRow("odds not a number") << "2, 2.1x"
                                           << "1,1" << none << "100" << -1 << none << int(R::NotANumber) << int(F::Odds)
                                           << 1 << QStringList{u" 2.1x"_s};
        QTest::newRow("a step of seven decimals")
            << "2,2.1"
            << "1,0.0000001" << none << "100" << -1 << none << int(R::TooManyDecimals) << int(F::Step) << 1
            << QStringList{u"6"_s};
        // A field that belongs to no single outcome, such as the total, carries the leg -1 and no
        // label. The figure is the limit that was passed, not the number entered.
        QTest::newRow("a total above a billion") << "2,2.1"
                                                 << "1,1" << none << "1000000001" << -1 << none << int(R::TooLarge)
                                                 << int(F::Total) << -1 << QStringList{u"1000000000"_s};
        QTest::newRow("a total of 0") << "2,2.1"
                                      << "1,1" << none << "0" << -1 << none << int(R::NotAboveZero) << int(F::Total)
                                      << -1 << QStringList{};
        QTest::newRow("a cap of 0") << "2,2.1"
                                    << "1,1"
                                    << ",0"
                                    << "100" << -1 << none << int(R::NotAboveZero) << int(F::Cap) << 1 << QStringList{};
        QTest::newRow("odds of 1") << "1,2.1"
                                   << "1,1" << none << "100" << -1 << none << int(R::NotAboveOne) << int(F::Odds) << 0
                                   << QStringList{};
        QTest::newRow("a locked stake not given")
            << "2,2.1,3"
            << "1,1,1" << none << "100" << 2 << none << int(R::Missing) << int(F::LockedStake) << 2 << QStringList{};
        QTest::newRow("no total") << "2,2.1"
                                  << "1,1" << none << none << -1 << none << int(R::Missing) << int(F::Total) << -1
                                  << QStringList{};
        QTest::newRow("a locked outcome beyond the line") << "2,2.1"
                                                          << "1,1" << none << "100" << 2 << "5" << int(R::NoSuchOutcome)
                                                          << int(F::LockedOutcome) << -1 << QStringList{u"2"_s};
        QTest::newRow("one outcome") << "2"
                                     << "1" << none << "100" << -1 << none << int(R::OutcomeCount) << int(F::None) << -1
                                     << QStringList{};
        // Two figures come in a fixed order, the cap before the step, so a translated message can
        // place each of them.
        QTest::newRow("a cap below its step")
            << "2,2.1"
            << "1,2.5"
            << ",2.25"
            << "100" << -1 << none << int(R::CapBelowStep) << int(F::Cap) << 1 << QStringList{u"2.25"_s, u"2.5"_s};
        // One step on each outcome costs 5 + 5 + 1 = 11, more than the 10 given. The figures are
        // the total and then this smallest sum.
        QTest::newRow("the total below the stakes") << "2,2,3"
                                                    << "5,5,1" << none << "10" << -1 << none << int(R::TotalBelowStakes)
                                                    << int(F::None) << -1 << QStringList{u"10"_s, u"11"_s};
        // 100000 in steps of 0.0001 is a thousand million steps on each leg, so the planner must
        // refuse at once and not start to try them.
        QTest::newRow("too many stakes") << "2,2,2"
                                         << "0.0001,0.0001,0.0001" << none << "100000" << -1 << none
                                         << int(R::TooManyStakes) << int(F::None) << -1 << QStringList{};
    }
    void refusalsCarryTheirParts()
    {
        QFETCH(QString, odds);
        QFETCH(QString, steps);
        QFETCH(QString, caps);
        QFETCH(QString, total);
        QFETCH(int, lockedLeg);
        QFETCH(QString, lockedStake);
        QFETCH(int, reason);
        QFETCH(int, field);
        QFETCH(int, leg);
        QFETCH(QStringList, figures);
        static const std::vector<std::string> bookmakers{"Velvet Odds", "Brisk Bet", "Harbour Sports"};
        // Splits without dropping empty parts, so a blank entry would keep its place in the line.
        const QStringList o = odds.split(u','), s = steps.split(u',');
        std::vector<Leg> legs;
        for (qsizetype i = 0; i < o.size(); ++i)
            legs.push_back({o[i].toStdString(), "0", s[i].toStdString()});
        PlanInput input =
            makeInput(legs, total.toStdString(), Mode::SameProfit, 0, lockedLeg, lockedStake.toStdString());
        setLegLists(input, {}, caps, {});
        // The labels are set after the lists, one for each leg; a line may therefore have no more
        // legs than there are names above.
        for (std::size_t i = 0; i < input.legs.size(); ++i)
            input.legs[i].label = bookmakers[i];
        const PlanResult result = MakePlan(input);
        QVERIFY(std::holds_alternative<PlanError>(result));
        const PlanError &error = std::get<PlanError>(result);
        QCOMPARE(int(error.reason), reason);
        // The expected kind follows from the order of the enum: reasons before CapBelowStep are
        // bad input, CapBelowStep and those after it mean that no plan exists. A new reason must
        // be added on the right side of that border.
        QCOMPARE(int(error.kind), int(reason < int(PlanError::Reason::CapBelowStep) ? PlanError::Kind::BadInput
                                                                                    : PlanError::Kind::NoPlan));
        QCOMPARE(int(error.field), field);
        QCOMPARE(error.leg, leg);
        // The refusal must bring the name of the outcome it concerns, and no name when it concerns
        // none.
        QCOMPARE(QString::fromStdString(error.label),
                 leg >= 0 ? QString::fromStdString(bookmakers[std::size_t(leg)]) : QString());
        QStringList carried;
        for (const std::string &figure : error.figures)
            carried << QString::fromStdString(figure);
        QCOMPARE(carried, figures);
        // The English message shows the same figures, and names the outcome by its label.
        for (const QString &figure : figures)
            QVERIFY2(QString::fromStdString(error.message).contains(figure), error.message.c_str());
        // The label must stand in the message in place of "outcome 2", the wording the unlabelled
        // legs of the other checks get.
        if (leg >= 0)
            QVERIFY2(error.message.find(error.label) != std::string::npos, error.message.c_str());
    }

    // The line that names the binding cap, in the two wordings.
    void heldTextNamesTheCap()
    {
        // The name in the text comes from the argument, not from the leg number in CapHeld. The
        // cap shows at least two decimals, 120 as 120.00, but is not cut when it has more, as with
        // 30.005 below.
        const CapHeld held{1, ParseDecimal("120")};
        QCOMPARE(QString::fromStdString(HeldText(held, "Velvet Odds", CapWording::Available)),
                 u"Held to the 120.00 available at Velvet Odds"_s);
        QCOMPARE(QString::fromStdString(HeldText({0, ParseDecimal("30.005")}, "outcome 1", CapWording::Cap)),
                 u"Held to the 30.005 cap on outcome 1"_s);
    }

    // A figure in base with no finite decimal expansion shows rounded, not as a thousand decimals.
    void baseFiguresOverARateShowRounded()
    {
        PlanInput input = makeInput({{"2.10", "0", "1"}, {"2.05", "0", "1"}}, "100");
        // 54 / 1.1 = 49.0909... never ends in decimals. The exact value stays a fraction in the
        // plan and is rounded to cents only when shown.
        input.legs[1].rate = "1.1";
        const PlanResult result = MakePlan(input);
        QVERIFY2(std::holds_alternative<Plan>(result), refusal(result).c_str());
        const Plan &plan = std::get<Plan>(result);
        QCOMPARE(QString::fromStdString(plan.stakeText(0) + " " + plan.stakeText(1)), u"48.00 54.00"_s);
        QCOMPARE(QString::fromStdString(plan.baseStakeText(1)), u"49.09"_s); // 54 / 1.1
        // 48 + 54 / 1.1 = 1068/11. The fraction is already in lowest terms, which a Rational built
        // from two integers must be before it is compared.
        QCOMPARE(plan.staked, Rational(1068, 11));
        QCOMPARE(QString::fromStdString(plan.stakedText()), u"97.09"_s);
        // Outcome 2 is the worst: 54 x 2.05 / 1.1 = 100.636... less 97.0909... is 39/11, about
        // 3.55.
        QCOMPARE(plan.worst, Rational(39, 11));
        // The cap is in leg 2's own currency, 2 below the 54 the plan wanted, and leg 1 must come
        // down from 48 to 46 to match.
        input.legs[1].cap = "52";
        const PlanResult cappedResult = MakePlan(input);
        QVERIFY2(std::holds_alternative<Plan>(cappedResult), refusal(cappedResult).c_str());
        const Plan &capped = std::get<Plan>(cappedResult);
        QCOMPARE(QString::fromStdString(capped.stakeText(0) + " " + capped.stakeText(1)), u"46.00 52.00"_s);
        QCOMPARE(QString::fromStdString(capped.baseStakeText(1)), u"47.27"_s); // 52 / 1.1
        QCOMPARE(QString::fromStdString(capped.stakedText()), u"93.27"_s);     // 1026 / 11
        // Now outcome 1 is the worst: 46 x 2.10 = 96.60 less 1026/11 is 183/55, about 3.33. With
        // 47 on leg 1, outcome 2 would fall to about 2.64.
        QCOMPARE(capped.worst, Rational(183, 55));
    }

    // A large line: one cent on a total of 10,000 in three ways is a million steps a leg. The best plan must beat
    // or equal every neighbour one step away on any leg, and rounding each ideal stake to the cent.
    void largeLinesKeepTheRules_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lockedLeg");
        // The inverse odds add up to about 0.953, below 1, so a sure profit exists. At 3, 3 and 3
        // they make exactly 1 and the best possible result is 0.
        QTest::newRow("three-way arbitrage, same") << "5.21,1.79,4.94" << 0 << -1;
        QTest::newRow("three-way, no arbitrage, same") << "3,3,3" << 0 << -1;
        QTest::newRow("three-way, all on the draw") << "5.21,1.79,4.94" << 1 << -1;
        QTest::newRow("two-way, locked") << "2.10,1.95" << 0 << 0;
    }
    void largeLinesKeepTheRules()
    {
        QFETCH(QString, odds);
        QFETCH(int, mode);
        QFETCH(int, lockedLeg);
        std::vector<Leg> legs;
        for (const QString &o : split(odds))
            legs.push_back({o.toStdString(), "0", "0.01"});
        // The target is the last leg. The locked stake of 5000 is passed on each row but counts on
        // the one that locks leg 1, where the total of 10000 no longer applies.
        const PlanInput input =
            makeInput(legs, "10000", mode ? Mode::AllOnOne : Mode::SameProfit, int(legs.size()) - 1, lockedLeg, "5000");
        const PlanResult result = MakePlan(input);
        QVERIFY(std::holds_alternative<Plan>(result));
        const Plan &plan = std::get<Plan>(result);
        checkPlanKeepsTheRules(input, plan);

        // Judges one set of stakes by the same rules as the plan and returns false when they break
        // one: another outcome loses in the all-on-one mode, or the total is exceeded with nothing
        // locked. The legs have no rates here, so stakes and returns add up directly. The
        // objective is set only on true.
        const auto judge = [&](const std::vector<Rational> &stakes, Rational &objective, Rational &staked) {
            staked = 0;
            for (const Rational &s : stakes)
                staked += s;
            Rational worst;
            for (std::size_t j = 0; j < stakes.size(); ++j) {
                const Rational profit = stakes[j] * plan.netOdds[j] - staked;
                if (j == 0 || profit < worst)
                    worst = profit;
                if (mode && j + 1 != stakes.size() && profit < 0)
                    return false;
            }
            if (lockedLeg < 0 && staked > 10000)
                return false;
            // GMP's arithmetic gives expression objects, not Rationals, so the first branch is
            // converted to give both sides of the ?: one type.
            objective = mode ? Rational(stakes.back() * plan.netOdds.back() - staked) : worst;
            return true;
        };
        const Rational cent = ParseDecimal("0.01");
        for (std::size_t j = 0; j < plan.stakes.size(); ++j) {
            if (int(j) == lockedLeg)
                continue;
            // Moves one leg a cent down and a cent up. At 3, 3 and 3 with a cent on each, going
            // down leaves a stake of 0, which the lambda does not refuse; that outcome then loses
            // the rest, so the plan still wins.
            for (const int delta : {-1, 1}) {
                std::vector<Rational> stakes = plan.stakes;
                stakes[j] += cent * delta;
                Rational objective, staked;
                // A neighbour may reach the same objective, but then it must not stake less.
                // Neighbours that break a rule are passed over.
                if (judge(stakes, objective, staked))
                    QVERIFY(objective < plan.objective || (objective == plan.objective && staked >= plan.staked));
            }
        }
    }

    void badInputNamesTheField_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("commissions");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("lockedLeg");
        QTest::addColumn<QString>("lockedStake");
        QTest::addColumn<QString>("message");
        // A decimal comma splits the field: "3.66,1,38" is read as three legs, and the second has
        // odds of 1. What is refused is therefore that value, not the form of the text.
        QTest::newRow("odds not a number") << "3.66,1,38"
                                           << "0,0,0"
                                           << "1,1,1"
                                           << "100" << -1 << ""
                                           << "Odds on outcome 2 must be above 1";
        QTest::newRow("odds with a semicolon") << "3.66;x,2"
                                               << "0,0"
                                               << "1,1"
                                               << "100" << -1 << ""
                                               << "Odds on outcome 1: '3.66;x' is not a valid number";
        QTest::newRow("odds of 1") << "1,2"
                                   << "0,0"
                                   << "1,1"
                                   << "100" << -1 << ""
                                   << "Odds on outcome 1 must be above 1";
        QTest::newRow("commission over 100") << "2,2"
                                             << "0,101"
                                             << "1,1"
                                             << "100" << -1 << ""
                                             << "Commission on outcome 2 must be from 0 to 100 %";
        QTest::newRow("negative commission") << "2,2"
                                             << "-1,0"
                                             << "1,1"
                                             << "100" << -1 << ""
                                             << "Commission on outcome 1 must be from 0 to 100 %";
        QTest::newRow("zero step") << "2,2"
                                   << "0,0"
                                   << "1,0"
                                   << "100" << -1 << ""
                                   << "Stake step on outcome 2 must be above 0";
        // The text starts with a comma, so the first step is empty. It must keep its place and be
        // refused as leg 1's, not be filled by the 1 behind it.
        QTest::newRow("empty step") << "2,2"
                                    << "0,0"
                                    << ",1"
                                    << "100" << -1 << ""
                                    << "Stake step on outcome 1: '' is not a valid number";
        // An empty total gets a request to enter one, while a text that cannot be read, in the
        // next row, is quoted back.
        QTest::newRow("no total") << "2,2"
                                  << "0,0"
                                  << "1,1"
                                  << "" << -1 << ""
                                  << "Enter the total to stake";
        QTest::newRow("total not a number") << "2,2"
                                            << "0,0"
                                            << "1,1"
                                            << "1e3" << -1 << ""
                                            << "Total: '1e3' is not a valid number";
        QTest::newRow("zero total") << "2,2"
                                    << "0,0"
                                    << "1,1"
                                    << "0" << -1 << ""
                                    << "The total must be above 0";
        QTest::newRow("no locked stake") << "2,2"
                                         << "0,0"
                                         << "1,1"
                                         << "" << 1 << ""
                                         << "Enter the locked stake on outcome 2";
        QTest::newRow("negative locked stake") << "2,2"
                                               << "0,0"
                                               << "1,1"
                                               << "" << 1 << "-5"
                                               << "Locked stake on outcome 2 must be above 0";
        QTest::newRow("one outcome") << "2"
                                     << "0"
                                     << "1"
                                     << "100" << -1 << ""
                                     << "A plan needs two or three outcomes";
        // Figures carry at most six decimals and at most a billion, so no input keeps the search busy.
        QTest::newRow("odds of seven decimals") << "1.9000001,2"
                                                << "0,0"
                                                << "1,1"
                                                << "100" << -1 << ""
                                                << "Odds on outcome 1: at most 6 decimals";
        // The limit counts decimals that carry a value: 2.5000000 is 2.5 and is accepted. The
        // empty message says that a plan is expected.
        QTest::newRow("six decimals and trailing zeros") << "2,2"
                                                         << "0,0"
                                                         << "1,1"
                                                         << "2.5000000" << -1 << ""
                                                         << "";
        // The steps are put together in one column: "0.", 19998 zeros and "1" for the first leg,
        // then ",1" for the second. The message must not repeat such a text.
        QTest::newRow("a step of 20,000 digits")
            << "2,2"
            << "0,0" << u"0."_s + QString(19998, u'0') + u"1,1"_s << "100" << -1 << ""
            << "Stake step on outcome 1: at most 6 decimals";
        QTest::newRow("a commission of seven decimals") << "2,2"
                                                        << "0,0.0000001"
                                                        << "1,1"
                                                        << "100" << -1 << ""
                                                        << "Commission on outcome 2: at most 6 decimals";
        QTest::newRow("a total of seven decimals") << "2,2"
                                                   << "0,0"
                                                   << "1,1"
                                                   << "100.0000001" << -1 << ""
                                                   << "Total: at most 6 decimals";
        QTest::newRow("a locked stake of seven decimals") << "2,2"
                                                          << "0,0"
                                                          << "1,1"
                                                          << "" << 1 << "50.0000001"
                                                          << "Locked stake on outcome 2: at most 6 decimals";
        QTest::newRow("odds above a billion") << "1000000000.5,2"
                                              << "0,0"
                                              << "1,1"
                                              << "100" << -1 << ""
                                              << "Odds on outcome 1 must be at most 1000000000";
        QTest::newRow("a total above a billion") << "2,2"
                                                 << "0,0"
                                                 << "1,1"
                                                 << "1000000000.01" << -1 << ""
                                                 << "Total must be at most 1000000000";
    }
    void badInputNamesTheField()
    {
        QFETCH(QString, odds);
        QFETCH(QString, commissions);
        QFETCH(QString, steps);
        QFETCH(QString, total);
        QFETCH(int, lockedLeg);
        QFETCH(QString, lockedStake);
        QFETCH(QString, message);
        // Empty parts are kept, which the row with an empty step depends on.
        const QStringList o = odds.split(u','), c = commissions.split(u','), s = steps.split(u',');
        std::vector<Leg> legs;
        // value(i) gives an empty text past the end of a list, where [i] would not be allowed, so
        // a list that is too short reaches MakePlan as an empty figure.
        for (qsizetype i = 0; i < o.size(); ++i)
            legs.push_back({o[i].toStdString(), c.value(i).toStdString(), s.value(i).toStdString()});
        const PlanResult result =
            MakePlan(makeInput(legs, total.toStdString(), Mode::SameProfit, 0, lockedLeg, lockedStake.toStdString()));
        if (message.isEmpty()) {
            QVERIFY2(std::holds_alternative<Plan>(result), refusal(result).c_str());
            return;
        }
        QVERIFY(std::holds_alternative<PlanError>(result));
        // The kind matters besides the text: BadInput says that a field needs correcting, NoPlan
        // that the figures are readable but cannot be met.
        QCOMPARE(int(std::get<PlanError>(result).kind), int(PlanError::Kind::BadInput));
        QCOMPARE(QString::fromStdString(std::get<PlanError>(result).message), message);
    }

    void impossiblePlansAreTold_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("total below the smallest stakes")
            << "2,2,3"
            << "5,5,1"
            << "10" << 0 << "The total 10 is below the smallest stakes (11)";
        // The two others, at 1.5 and 2.5, would need 1/1.5 + 1/2.5 = 1.067 of the total to break
        // even, more than all of it, so no total or step could help.
        QTest::newRow("others cannot break even")
            << "2,1.5,2.5"
            << "1,1,1"
            << "100" << 1 << "No plan lets every other outcome break even at these odds";
        // At 1.5 and 4 the others need 0.917 of the total, so a plan exists for larger totals.
        // Here outcome 2 gets 5 and returns 7.50, but outcome 3 needs 2 to break even, which makes
        // 8 staked; the next step of 10 on outcome 2 passes the total.
        QTest::newRow("others cannot break even within the total")
            << "2,1.5,4"
            << "1,5,1"
            << "10" << 1 << "No plan within the total lets every other outcome break even";
        // Plans do exist here, such as one step on each outcome. The refusal is about the work of
        // the search, yet it is of the kind NoPlan, as no single figure is wrong.
        QTest::newRow("too many stakes to try")
            << "2,2,2"
            << "0.0001,0.0001,0.0001"
            << "100000" << 0 << "Too many stakes to try: choose a larger stake step or a smaller total";
        QTest::newRow("three-way, a total of 1,000,000 at cent steps")
            << "5.21,1.79,4.94"
            << "0.01,0.01,0.01"
            << "1000000" << 0 << "Too many stakes to try: choose a larger stake step or a smaller total";
        // The limit on the work must apply in both modes, so the line of the row above is tried
        // again with all on one.
        QTest::newRow("all on one, a total of 1,000,000 at cent steps")
            << "5.21,1.79,4.94"
            << "0.01,0.01,0.01"
            << "1000000" << 1 << "Too many stakes to try: choose a larger stake step or a smaller total";
    }
    void impossiblePlansAreTold()
    {
        QFETCH(QString, odds);
        QFETCH(QString, steps);
        QFETCH(QString, total);
        QFETCH(int, mode);
        QFETCH(QString, message);
        std::vector<Leg> legs;
        const QStringList o = split(odds), s = split(steps);
        for (qsizetype i = 0; i < o.size(); ++i)
            legs.push_back({o[i].toStdString(), "0", s[i].toStdString()});
        // The target is outcome 1, so in the break-even rows outcomes 2 and 3 are the ones that
        // fall short.
        const PlanResult result =
            MakePlan(makeInput(legs, total.toStdString(), mode ? Mode::AllOnOne : Mode::SameProfit, 0));
        QVERIFY(std::holds_alternative<PlanError>(result));
        QCOMPARE(int(std::get<PlanError>(result).kind), int(PlanError::Kind::NoPlan));
        QCOMPARE(QString::fromStdString(std::get<PlanError>(result).message), message);
    }

    // A plan that may lose says so in words, and a loss shows every decimal it has: on 1.90 and 1.90 the best
    // plan is a cent on each, losing a tenth of a cent, which rounded to the cent would read as no loss at all.
    void lossesAreToldInFull_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("stakes");
        QTest::addColumn<QString>("profits");
        QTest::addColumn<QString>("worst"); // the worst case and its share of the stakes
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<bool>("promises");
        // 0.01 x 1.90 = 0.019 against 0.02 staked. The loss of 0.001 is 5 % of the stakes, and a
        // larger plan at these odds would lose more.
        QTest::newRow("1.90 and 1.90: a tenth of a cent lost")
            << "1.90,1.90"
            << "0.01,0.01"
            << "500"
            << "0.01,0.01"
            << "-0.001,-0.001"
            << "-0.001 (-5.00 %)"
            << "No sure profit at these odds: the best plan loses 0.001" << false;
        QTest::newRow("even odds: nothing gained")
            << "2,2"
            << "1,1"
            << "10"
            << "1.00,1.00"
            << "0.00,0.00"
            << "0.00 (0.00 %)"
            << "No sure profit at these odds: the best plan breaks even" << false;
        // 0.01 x 2.001 = 0.02001 on 0.02 staked. Rounded to cents this gain would read 0.00,
        // although the verdict promises a profit.
        QTest::newRow("a gain under half a cent is seen") << "2.001,2.001"
                                                          << "0.01,0.01"
                                                          << "0.02"
                                                          << "0.01,0.01"
                                                          << "0.00001,0.00001"
                                                          << "0.00001 (0.05 %)"
                                                          << "Sure profit 0.00001 on 0.02 staked (0.05 %)" << true;
        // 0.001 x 2.9 = 0.0029 against 0.003 staked. The amount shows all four decimals, while its
        // share, 3.333... %, is rounded to two.
        QTest::newRow("a loss of many decimals, three-way")
            << "2.9,2.9,2.9"
            << "0.001,0.001,0.001"
            << "1"
            << "0.001,0.001,0.001"
            << "-0.0001,-0.0001,-0.0001"
            << "-0.0001 (-3.33 %)"
            << "No sure profit at these odds: the best plan loses 0.0001" << false;
        QTest::newRow("a sure profit to the cent") << "3.66,1.38"
                                                   << "1,1"
                                                   << "100"
                                                   << "23.00,61.00"
                                                   << "0.18,0.18"
                                                   << "0.18 (0.21 %)"
                                                   << "Sure profit 0.18 on 84.00 staked (0.21 %)" << true;
    }
    void lossesAreToldInFull()
    {
        QFETCH(QString, odds);
        QFETCH(QString, steps);
        QFETCH(QString, total);
        QFETCH(QString, stakes);
        QFETCH(QString, profits);
        QFETCH(QString, worst);
        QFETCH(QString, verdict);
        QFETCH(bool, promises);
        std::vector<Leg> legs;
        const QStringList o = split(odds), s = split(steps);
        for (qsizetype i = 0; i < o.size(); ++i)
            legs.push_back({o[i].toStdString(), "0", s[i].toStdString()});
        const PlanResult result = MakePlan(makeInput(legs, total.toStdString(), Mode::SameProfit, 0));
        QVERIFY2(std::holds_alternative<Plan>(result), refusal(result).c_str());
        const Plan &plan = std::get<Plan>(result);
        QStringList shownStakes, shownProfits;
        for (std::size_t j = 0; j < plan.stakes.size(); ++j) {
            shownStakes << QString::fromStdString(plan.stakeText(j));
            shownProfits << QString::fromStdString(plan.profitText(j));
        }
        QCOMPARE(shownStakes.join(u','), stakes);
        QCOMPARE(shownProfits.join(u','), profits);
        // Joins the amount and its share into one text, as the rows write them; the brackets and
        // the percent sign come from here, not from the plan.
        QCOMPARE(QString::fromStdString(plan.worstText() + " (" + plan.worstShareText() + " %)"), worst);
        // These rows all aim at the same profit, whose verdict does not mention the name passed.
        // It appears in the all-on-one wording, checked in verdictIsPlain.
        QCOMPARE(QString::fromStdString(Verdict(plan, "Velvet Odds")), verdict);
        // Breaking even is not a promise of profit: the row at even odds expects false.
        QCOMPARE(plan.promisesProfit(), promises);
    }

    void verdictIsPlain_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lockedLeg");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("sure profit") << "3.66,1.38"
                                     << "100" << 0 << -1 << "Sure profit 0.18 on 84.00 staked (0.21 %)";
        QTest::newRow("a loss") << "2.10,1.90"
                                << "" << 0 << 0 << "No sure profit at these odds: the best plan loses 0.266";
        // The exact profit is 7.551 on 99.99. The verdict names the outcome that wins it and adds
        // that the others do not lose, which the rules of this mode guarantee.
        QTest::newRow("all on A") << "2.10,2.05"
                                  << "100" << 1 << -1
                                  << "Profit 7.55 on 99.99 staked if Velvet Odds wins (7.55 %), no loss otherwise";
    }
    void verdictIsPlain()
    {
        QFETCH(QString, odds);
        QFETCH(QString, total);
        QFETCH(int, mode);
        QFETCH(int, lockedLeg);
        QFETCH(QString, verdict);
        std::vector<Leg> legs;
        // The step is not a column but follows from the odds: lines that start with 2.10 use
        // cents, the other one whole units. A new row must fit this choice, or its expected
        // figures will not match.
        for (const QString &o : split(odds))
            legs.push_back({o.toStdString(), "0", odds.startsWith(u"2.10") ? "0.01" : "1"});
        // The stake of 50 is passed on each row and counts where lockedLeg names a leg. That row
        // has no total, and the lock takes its place.
        const PlanResult result = MakePlan(
            makeInput(legs, total.toStdString(), mode ? Mode::AllOnOne : Mode::SameProfit, 0, lockedLeg, "50"));
        QVERIFY(std::holds_alternative<Plan>(result));
        QCOMPARE(QString::fromStdString(Verdict(std::get<Plan>(result), "Velvet Odds")), verdict);
    }
};

// Runs the checks without creating an application object, which these calculations do not need.
// The class is declared in a source file, so the moc output for its Q_OBJECT has to be included
// below it.
QTEST_APPLESS_MAIN(TestPlanner)
#include "tst_planner.moc"
