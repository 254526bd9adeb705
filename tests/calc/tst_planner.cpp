// The stake planner: the best placeable plan, exactly, checked against the worked cases and against an
// exhaustive search over every whole step on thousands of small random lines.

#include "calc/planner.h"

#include <QTest>

#include <random>

using namespace calc::planner;
using calc::exact::ParseDecimal;
using namespace Qt::StringLiterals;

namespace {

struct Leg
{
    std::string odds;
    std::string commission;
    std::string step;
};

PlanInput makeInput(const std::vector<Leg> &legs, const std::string &total, Mode mode = Mode::SameProfit,
                    int profitLeg = 0, int lockedLeg = -1, const std::string &lockedStake = {})
{
    PlanInput input;
    for (const Leg &leg : legs)
        input.legs.push_back({{}, leg.odds, leg.commission, leg.step});
    input.total = total;
    input.mode = mode;
    input.profitLeg = profitLeg;
    input.lockedLeg = lockedLeg;
    input.lockedStake = lockedStake;
    return input;
}

std::string refusal(const PlanResult &result)
{
    return std::holds_alternative<PlanError>(result) ? std::get<PlanError>(result).message : std::string();
}

QStringList split(const QString &texts)
{
    return texts.split(u',', Qt::SkipEmptyParts);
}

// The reference: every combination of whole steps within a bound no better plan can exceed, judged by the
// rules as written, in rationals.
struct Best
{
    bool found = false;
    Rational objective;
    Rational staked;
};

Best exhaustive(const PlanInput &input)
{
    const std::size_t n = input.legs.size();
    std::vector<Rational> net, step;
    for (const LegInput &leg : input.legs) {
        net.push_back(calc::exact::NetOdds(ParseDecimal(leg.odds), ParseDecimal(leg.commission)));
        step.push_back(ParseDecimal(leg.step));
    }
    const bool locked = input.lockedLeg >= 0;
    const auto lockedIndex = std::size_t(input.lockedLeg);
    const Rational lockedStake = locked ? ParseDecimal(input.lockedStake) : Rational(0);
    const Rational lockedReturn = locked ? Rational(lockedStake * net[lockedIndex]) : Rational(0);

    // The most a better plan can stake.
    Rational bound;
    if (!locked) {
        bound = ParseDecimal(input.total);
    } else if (input.mode == Mode::SameProfit) {
        // worst <= locked return - staked, and the plan of one step each is a candidate.
        Rational ones = 0, least = lockedReturn;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == lockedIndex)
                continue;
            ones += step[j];
            if (step[j] * net[j] < least)
                least = step[j] * net[j];
        }
        ones += lockedStake;
        bound = lockedReturn - (least - ones);
    } else if (std::size_t(input.profitLeg) != lockedIndex) {
        bound = lockedReturn; // the locked leg must break even
    } else {
        // Others at the least break-even stakes: s_j <= S / n_j + step_j, so S (1 - sum 1/n) <= s_t + sum step.
        Rational share = 0, steps = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == lockedIndex)
                continue;
            share += 1 / net[j];
            steps += step[j];
        }
        if (share >= 1)
            return {};
        bound = (lockedStake + steps) / (1 - share) + 1;
    }

    Best best;
    std::vector<Rational> stakes(n);
    const auto judge = [&](const Rational &staked) {
        std::vector<Rational> profits(n);
        Rational worst;
        for (std::size_t j = 0; j < n; ++j) {
            profits[j] = stakes[j] * net[j] - staked;
            if (j == 0 || profits[j] < worst)
                worst = profits[j];
        }
        Rational objective = worst;
        if (input.mode == Mode::AllOnOne) {
            for (std::size_t j = 0; j < n; ++j) {
                if (j != std::size_t(input.profitLeg) && profits[j] < 0)
                    return;
            }
            objective = profits[std::size_t(input.profitLeg)];
        }
        if (!best.found || objective > best.objective || (objective == best.objective && staked < best.staked))
            best = {true, objective, staked};
    };
    const std::function<void(std::size_t, const Rational &)> place = [&](std::size_t j, const Rational &staked) {
        if (staked > bound)
            return;
        if (j == n) {
            judge(staked);
            return;
        }
        if (locked && j == lockedIndex) {
            stakes[j] = lockedStake;
            place(j + 1, staked + lockedStake);
            return;
        }
        for (long k = 1;; ++k) {
            stakes[j] = step[j] * k;
            if (staked + stakes[j] > bound)
                break;
            place(j + 1, staked + stakes[j]);
        }
    };
    place(0, 0);
    return best;
}

// The plan keeps every rule: whole steps of at least one, the lock, the cap, the others breaking even, and
// figures that follow from the stakes.
void checkPlanKeepsTheRules(const PlanInput &input, const Plan &plan)
{
    const std::size_t n = input.legs.size();
    QCOMPARE(plan.stakes.size(), n);
    Rational staked = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const Rational net =
            calc::exact::NetOdds(ParseDecimal(input.legs[j].odds), ParseDecimal(input.legs[j].commission));
        if (int(j) == input.lockedLeg) {
            QVERIFY(plan.stakes[j] == ParseDecimal(input.lockedStake));
        } else {
            const Rational steps = plan.stakes[j] / ParseDecimal(input.legs[j].step);
            QVERIFY(steps.get_den() == 1 && steps >= 1);
        }
        QVERIFY(plan.returns[j] == plan.stakes[j] * net);
        staked += plan.stakes[j];
    }
    QVERIFY(plan.staked == staked);
    if (input.lockedLeg < 0)
        QVERIFY(plan.staked <= ParseDecimal(input.total));
    for (std::size_t j = 0; j < n; ++j) {
        QVERIFY(plan.profits[j] == plan.returns[j] - staked);
        QVERIFY(plan.worst <= plan.profits[j]);
        if (input.mode == Mode::AllOnOne && int(j) != input.profitLeg)
            QVERIFY(plan.profits[j] >= 0);
    }
}

std::string randomOdds(std::mt19937 &random, int low, int high)
{
    const int hundredths = std::uniform_int_distribution<int>(low, high)(random);
    return std::to_string(hundredths / 100) + "." + (hundredths % 100 < 10 ? "0" : "") +
           std::to_string(hundredths % 100);
}

} // namespace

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
        QTest::addColumn<int>("mode");       // 0 same profit, 1 all on profitLeg
        QTest::addColumn<int>("profitLeg");
        QTest::addColumn<int>("lockedLeg");
        QTest::addColumn<QString>("lockedStake");
        QTest::addColumn<QString>("stakes");
        QTest::addColumn<QString>("objective");
        QTest::addColumn<QString>("exactObjective");
        QTest::addColumn<QString>("staked");

        QTest::newRow("two-way, whole units: not the naive 27 and 73")
            << "3.66,1.38" << "100" << "1,1" << "0,0" << 0 << 0 << -1 << "" << "23.00,61.00" << "0.18" << "0.18" << "84.00";
        QTest::newRow("two-way, steps of ten")
            << "1.27,5.31" << "1000" << "10,10" << "0,0" << 0 << 0 << -1 << "" << "790.00,190.00" << "23.30" << "23.3"
            << "980.00";
        QTest::newRow("three-way, whole units")
            << "5.21,1.79,4.94" << "200" << "1,1,1" << "0,0,0" << 0 << 0 << -1 << "" << "40.00,116.00,42.00" << "9.48"
            << "9.48" << "198.00";
        QTest::newRow("A locked at 50, sure profit")
            << "2.10,1.95" << "" << "0.01,0.01" << "0,0" << 0 << 0 << 0 << "50" << "50.00,53.85" << "1.15" << "1.15"
            << "103.85";
        QTest::newRow("A locked at 50, a loss: 55.26, not 55.27")
            << "2.10,1.90" << "" << "0.01,0.01" << "0,0" << 0 << 0 << 0 << "50" << "50.00,55.26" << "-0.266" << "-0.266"
            << "105.26";
        QTest::newRow("all on A: 48.78, not 48.79")
            << "2.10,2.05" << "100" << "0.01,0.01" << "0,0" << 1 << 0 << -1 << "" << "51.21,48.78" << "7.55"
            << "7.551" << "99.99";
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
        QCOMPARE(plan.objective, ParseDecimal(exactObjective.toStdString()));
        QCOMPARE(QString::fromStdString(plan.stakedText()), staked);
        checkPlanKeepsTheRules(input, plan);
        // The reference search too, where it runs in moments (the cent-step rows have millions of plans).
        if (plan.stakes.size() == 2 && !steps.startsWith(u"0.01")) {
            const Best best = exhaustive(input);
            QVERIFY(best.found);
            QVERIFY(best.objective == plan.objective && best.staked == plan.staked);
        }
    }

    void netOddsTakeTheCommissionOffWinnings_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("net");
        QTest::newRow("1.9 at 5 %") << "1.9" << "5" << "1.855";
        QTest::newRow("1.8 at 4 %") << "1.8" << "4" << "1.768";
        QTest::newRow("no commission") << "3.66" << "0" << "3.66";
    }
    void netOddsTakeTheCommissionOffWinnings()
    {
        QFETCH(QString, odds);
        QFETCH(QString, commission);
        QFETCH(QString, net);
        const PlanResult result = MakePlan(makeInput(
            {{odds.toStdString(), commission.toStdString(), "1"}, {"3", "0", "1"}}, "100"));
        QVERIFY(std::holds_alternative<Plan>(result));
        QCOMPARE(std::get<Plan>(result).netOdds[0], ParseDecimal(net.toStdString()));
    }

    void exhaustiveSearchAgrees_data()
    {
        QTest::addColumn<int>("legs");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("commission");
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
        std::mt19937 random(std::uint32_t(legs * 1000 + mode * 100 + lock * 10 + commission));
        const std::vector<std::string> steps =
            legs == 2 ? std::vector<std::string>{"0.1", "0.5", "1", "2", "5", "0.25"}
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
                const std::string odds =
                    thin ? randomOdds(random, legs == 2 ? 190 : 280, legs == 2 ? 225 : 330) : randomOdds(random, 105, 600);
                const std::string taken =
                    commission && random() % 2 ? commissions[random() % commissions.size()] : std::string("0");
                line.push_back({odds, taken, steps[random() % steps.size()]});
            }
            const int total = std::uniform_int_distribution<int>(1, legs == 2 ? 24 : 12)(random);
            const int profitLeg = int(random() % std::uint32_t(legs));
            const int lockedLeg = lock ? int(random() % std::uint32_t(legs)) : -1;
            const PlanInput input = makeInput(line, std::to_string(total), mode ? Mode::AllOnOne : Mode::SameProfit,
                                              profitLeg, lockedLeg,
                                              lock ? lockedStakes[random() % lockedStakes.size()] : std::string());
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
            QVERIFY2(plan.objective == best.objective, (where + ": objective " + plan.objective.get_str() +
                                                        ", exhaustive " + best.objective.get_str())
                                                           .c_str());
            QVERIFY2(plan.staked == best.staked, where.c_str());
            ++found;
        }
        QVERIFY(found > cases / 4); // the cases are not mostly refusals
    }

    // A large line: one cent on a total of 10,000 in three ways is a million steps a leg. The best plan must beat
    // or equal every neighbour one step away on any leg, and rounding each ideal stake to the cent.
    void largeLinesKeepTheRules_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lockedLeg");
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
        const PlanInput input = makeInput(legs, "10000", mode ? Mode::AllOnOne : Mode::SameProfit,
                                          int(legs.size()) - 1, lockedLeg, "5000");
        const PlanResult result = MakePlan(input);
        QVERIFY(std::holds_alternative<Plan>(result));
        const Plan &plan = std::get<Plan>(result);
        checkPlanKeepsTheRules(input, plan);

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
            objective = mode ? Rational(stakes.back() * plan.netOdds.back() - staked) : worst;
            return true;
        };
        const Rational cent = ParseDecimal("0.01");
        for (std::size_t j = 0; j < plan.stakes.size(); ++j) {
            if (int(j) == lockedLeg)
                continue;
            for (const int delta : {-1, 1}) {
                std::vector<Rational> stakes = plan.stakes;
                stakes[j] += cent * delta;
                Rational objective, staked;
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
        QTest::newRow("odds not a number") << "3.66,1,38" << "0,0,0" << "1,1,1" << "100" << -1 << ""
                                           << "Odds on outcome 2 must be above 1";
        QTest::newRow("odds with a semicolon") << "3.66;x,2" << "0,0" << "1,1" << "100" << -1 << ""
                                           << "Odds on outcome 1: '3.66;x' is not a valid number";
        QTest::newRow("odds of 1") << "1,2" << "0,0" << "1,1" << "100" << -1 << ""
                                   << "Odds on outcome 1 must be above 1";
        QTest::newRow("commission over 100") << "2,2" << "0,101" << "1,1" << "100" << -1 << ""
                                             << "Commission on outcome 2 must be from 0 to 100 %";
        QTest::newRow("negative commission") << "2,2" << "-1,0" << "1,1" << "100" << -1 << ""
                                             << "Commission on outcome 1 must be from 0 to 100 %";
        QTest::newRow("zero step") << "2,2" << "0,0" << "1,0" << "100" << -1 << ""
                                   << "Stake step on outcome 2 must be above 0";
        QTest::newRow("empty step") << "2,2" << "0,0" << ",1" << "100" << -1 << ""
                                    << "Stake step on outcome 1: '' is not a valid number";
        QTest::newRow("no total") << "2,2" << "0,0" << "1,1" << "" << -1 << "" << "Enter the total to stake";
        QTest::newRow("total not a number") << "2,2" << "0,0" << "1,1" << "1e3" << -1 << ""
                                            << "Total: '1e3' is not a valid number";
        QTest::newRow("zero total") << "2,2" << "0,0" << "1,1" << "0" << -1 << "" << "The total must be above 0";
        QTest::newRow("no locked stake") << "2,2" << "0,0" << "1,1" << "" << 1 << ""
                                         << "Enter the locked stake on outcome 2";
        QTest::newRow("negative locked stake") << "2,2" << "0,0" << "1,1" << "" << 1 << "-5"
                                               << "Locked stake on outcome 2 must be above 0";
        QTest::newRow("one outcome") << "2" << "0" << "1" << "100" << -1 << ""
                                     << "A plan needs two or three outcomes";
        // Figures carry at most six decimals and at most a billion, so no input keeps the search busy.
        QTest::newRow("odds of seven decimals") << "1.9000001,2" << "0,0" << "1,1" << "100" << -1 << ""
                                                << "Odds on outcome 1: at most 6 decimals";
        QTest::newRow("six decimals and trailing zeros") << "2,2" << "0,0" << "1,1" << "2.5000000" << -1 << ""
                                                         << "";
        QTest::newRow("a step of 20,000 digits") << "2,2" << "0,0" << u"0."_s + QString(19998, u'0') + u"1,1"_s
                                                 << "100" << -1 << "" << "Stake step on outcome 1: at most 6 decimals";
        QTest::newRow("a commission of seven decimals") << "2,2" << "0,0.0000001" << "1,1" << "100" << -1 << ""
                                                        << "Commission on outcome 2: at most 6 decimals";
        QTest::newRow("a total of seven decimals") << "2,2" << "0,0" << "1,1" << "100.0000001" << -1 << ""
                                                   << "Total: at most 6 decimals";
        QTest::newRow("a locked stake of seven decimals") << "2,2" << "0,0" << "1,1" << "" << 1 << "50.0000001"
                                                          << "Locked stake on outcome 2: at most 6 decimals";
        QTest::newRow("odds above a billion") << "1000000000.5,2" << "0,0" << "1,1" << "100" << -1 << ""
                                              << "Odds on outcome 1 must be at most 1000000000";
        QTest::newRow("a total above a billion") << "2,2" << "0,0" << "1,1" << "1000000000.01" << -1 << ""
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
        const QStringList o = odds.split(u','), c = commissions.split(u','), s = steps.split(u',');
        std::vector<Leg> legs;
        for (qsizetype i = 0; i < o.size(); ++i)
            legs.push_back({o[i].toStdString(), c.value(i).toStdString(), s.value(i).toStdString()});
        const PlanResult result = MakePlan(
            makeInput(legs, total.toStdString(), Mode::SameProfit, 0, lockedLeg, lockedStake.toStdString()));
        if (message.isEmpty()) {
            QVERIFY2(std::holds_alternative<Plan>(result), refusal(result).c_str());
            return;
        }
        QVERIFY(std::holds_alternative<PlanError>(result));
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
            << "2,2,3" << "5,5,1" << "10" << 0 << "The total 10 is below the smallest stakes (11)";
        QTest::newRow("others cannot break even")
            << "2,1.5,2.5" << "1,1,1" << "100" << 1 << "No plan lets every other outcome break even at these odds";
        QTest::newRow("others cannot break even within the total")
            << "2,1.5,4" << "1,5,1" << "10" << 1 << "No plan within the total lets every other outcome break even";
        QTest::newRow("too many stakes to try")
            << "2,2,2" << "0.0001,0.0001,0.0001" << "100000" << 0
            << "Too many stakes to try: choose a larger stake step or a smaller total";
        QTest::newRow("three-way, a total of 1,000,000 at cent steps")
            << "5.21,1.79,4.94" << "0.01,0.01,0.01" << "1000000" << 0
            << "Too many stakes to try: choose a larger stake step or a smaller total";
        QTest::newRow("all on one, a total of 1,000,000 at cent steps")
            << "5.21,1.79,4.94" << "0.01,0.01,0.01" << "1000000" << 1
            << "Too many stakes to try: choose a larger stake step or a smaller total";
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
        QTest::newRow("1.90 and 1.90: a tenth of a cent lost")
            << "1.90,1.90" << "0.01,0.01" << "500" << "0.01,0.01" << "-0.001,-0.001" << "-0.001 (-5.00 %)"
            << "No sure profit at these odds: the best plan loses 0.001" << false;
        QTest::newRow("even odds: nothing gained")
            << "2,2" << "1,1" << "10" << "1.00,1.00" << "0.00,0.00" << "0.00 (0.00 %)"
            << "No sure profit at these odds: the best plan breaks even" << false;
        QTest::newRow("a gain under half a cent is seen")
            << "2.001,2.001" << "0.01,0.01" << "0.02" << "0.01,0.01" << "0.00001,0.00001" << "0.00001 (0.05 %)"
            << "Sure profit 0.00001 on 0.02 staked (0.05 %)" << true;
        QTest::newRow("a loss of many decimals, three-way")
            << "2.9,2.9,2.9" << "0.001,0.001,0.001" << "1" << "0.001,0.001,0.001" << "-0.0001,-0.0001,-0.0001"
            << "-0.0001 (-3.33 %)" << "No sure profit at these odds: the best plan loses 0.0001" << false;
        QTest::newRow("a sure profit to the cent")
            << "3.66,1.38" << "1,1" << "100" << "23.00,61.00" << "0.18,0.18" << "0.18 (0.21 %)"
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
        QCOMPARE(QString::fromStdString(plan.worstText() + " (" + plan.worstShareText() + " %)"), worst);
        QCOMPARE(QString::fromStdString(Verdict(plan, "Velvet Odds")), verdict);
        QCOMPARE(plan.promisesProfit(), promises);
    }

    void verdictIsPlain_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lockedLeg");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("sure profit") << "3.66,1.38" << "100" << 0 << -1 << "Sure profit 0.18 on 84.00 staked (0.21 %)";
        QTest::newRow("a loss") << "2.10,1.90" << "" << 0 << 0 << "No sure profit at these odds: the best plan loses 0.266";
        QTest::newRow("all on A") << "2.10,2.05" << "100" << 1 << -1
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
        for (const QString &o : split(odds))
            legs.push_back({o.toStdString(), "0", odds.startsWith(u"2.10") ? "0.01" : "1"});
        const PlanResult result = MakePlan(makeInput(legs, total.toStdString(), mode ? Mode::AllOnOne : Mode::SameProfit,
                                                     0, lockedLeg, "50"));
        QVERIFY(std::holds_alternative<Plan>(result));
        QCOMPARE(QString::fromStdString(Verdict(std::get<Plan>(result), "Velvet Odds")), verdict);
    }
};

QTEST_APPLESS_MAIN(TestPlanner)
#include "tst_planner.moc"
