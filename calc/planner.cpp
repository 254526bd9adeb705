#include "calc/planner.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace calc::planner {

namespace {

using exact::FormatExact;
using exact::FormatRounded;
using exact::ParseDecimal;

constexpr std::size_t maxLegs = 3;
using Counts = std::array<long long, maxLegs>;

// The input as exact values, every field checked.
struct Terms
{
    std::size_t legs = 0;
    std::vector<Rational> net;
    std::vector<Rational> step;
    std::optional<Rational> total; // none with a locked leg: the total is not capped then
    int locked = -1;
    Rational lockedStake;
    Mode mode = Mode::SameProfit;
    int target = 0;
};

struct BadInput
{
    std::string message;
};

std::string labelOf(const PlanInput &input, std::size_t leg)
{
    const std::string &label = input.legs[leg].label;
    return label.empty() ? "outcome " + std::to_string(leg + 1) : label;
}

// A figure the planner takes: a number of at most six decimals, at most largestFigure either way. The search's
// scales follow from the decimals, so these two bounds keep every input within its budget of time.
Rational parseField(const std::string &what, const std::string &text)
{
    Rational value;
    try {
        value = ParseDecimal(text);
    } catch (const Failure &failure) {
        throw BadInput{what + ": " + failure.what()};
    }
    static const mpz_class million = 1'000'000;
    if (!mpz_divisible_p(million.get_mpz_t(), value.get_den().get_mpz_t()))
        throw BadInput{what + ": at most " + std::to_string(figureDecimals) + " decimals"};
    if (abs(value) > largestFigure)
        throw BadInput{what + " must be at most " + std::to_string(largestFigure)};
    return value;
}

Terms readTerms(const PlanInput &input)
{
    Terms terms;
    terms.legs = input.legs.size();
    if (terms.legs < 2 || terms.legs > maxLegs)
        throw BadInput{"A plan needs two or three outcomes"};
    // Read in the order the fields are shown, so the first bad field is the one named.
    for (std::size_t leg = 0; leg < terms.legs; ++leg) {
        const LegInput &in = input.legs[leg];
        const std::string label = labelOf(input, leg);
        const Rational odds = parseField("Odds on " + label, in.odds);
        if (odds <= 1)
            throw BadInput{"Odds on " + label + " must be above 1"};
        const Rational commission = parseField("Commission on " + label, in.commission);
        if (commission < 0 || commission > 100)
            throw BadInput{"Commission on " + label + " must be from 0 to 100 %"};
        const Rational step = parseField("Stake step on " + label, in.step);
        if (step <= 0)
            throw BadInput{"Stake step on " + label + " must be above 0"};
        terms.net.push_back(exact::NetOdds(odds, commission));
        terms.step.push_back(step);
    }
    terms.mode = input.mode;
    if (input.mode == Mode::AllOnOne) {
        if (input.profitLeg < 0 || std::size_t(input.profitLeg) >= terms.legs)
            throw BadInput{"The outcome taking the profit must be 1 to " + std::to_string(terms.legs)};
        terms.target = input.profitLeg;
    }
    if (input.lockedLeg >= 0) {
        if (std::size_t(input.lockedLeg) >= terms.legs)
            throw BadInput{"The locked outcome must be 1 to " + std::to_string(terms.legs)};
        terms.locked = input.lockedLeg;
        const std::string what = "Locked stake on " + labelOf(input, std::size_t(input.lockedLeg));
        if (input.lockedStake.empty())
            throw BadInput{"Enter the locked stake on " + labelOf(input, std::size_t(input.lockedLeg))};
        terms.lockedStake = parseField(what, input.lockedStake);
        if (terms.lockedStake <= 0)
            throw BadInput{what + " must be above 0"};
    } else {
        if (input.total.empty())
            throw BadInput{"Enter the total to stake"};
        const Rational total = parseField("Total", input.total);
        if (total <= 0)
            throw BadInput{"The total must be above 0"};
        terms.total = total;
    }
    return terms;
}

// ---- the search, in integers ---------------------------------------------------------------------------------
//
// Every amount is scaled by one common denominator D, so stakes, returns and totals are whole numbers and the
// search only adds and compares: exact, and fast enough to run on every keystroke. D is the least common
// multiple of the denominators of every step, every step times its net odds and the locked stake and its return.
//
// Same profit. Let R be the smallest return of a plan. If some free leg j could lose one step and still return
// at least R, doing so keeps the smallest return at R and lowers the total staked, so the worst case grows: an
// optimal plan has every free leg at k_j = max(1, ceil(R / (step_j * n_j))), and R is the return of one of its
// legs (or the locked leg's return). So the optimum is among plan(R) for R running through the union of the legs'
// returns k * step_j * n_j, ascending. Walking that union is a merge: hold each free leg at the smallest return
// not below the current R, take R as the least of them, and move every leg at R up one step. Each such plan(R)
// also stakes no more than any plan with the same smallest return, so a tie in the worst case goes to the first
// met (the total only grows along the walk). Without a lock the walk ends when the total passes the cap; with
// one it ends when R reaches the locked return, beyond which the smallest return cannot grow.
//
// All on one. For a given stake on the chosen outcome t, the profit on t is its return less the total, so the
// best plan has the other legs as small as the break-even rule allows: each at least the total over its net
// odds. Those rules are monotone, so there is a least plan meeting them, reached from below by raising any leg
// that falls short one step at a time, and it grows with the stake on t: each stake on t starts from the
// previous one's plan. Nothing meets the rules when the other free legs' 1 / n sum to 1 or more (the total would
// have to exceed itself); otherwise the walk ends when the total passes the cap or a locked leg's return.

// GCC's and Clang's 128-bit integers: exact, and far faster than GMP's for the walk.
__extension__ typedef __int128 Int128;

template<typename Int>
struct Scaled
{
    std::vector<Int> step; // step_j * D
    std::vector<Int> ret;  // step_j * n_j * D
    Int lockedStake = 0;   // s_L * D
    Int lockedReturn = 0;  // s_L * n_L * D
    Int cap = 0;           // floor(total * D), when capped
    bool capped = false;
};

struct Outcome
{
    bool found = false;
    bool outOfBudget = false;
    Counts counts{};
};

template<typename Int>
constexpr long long budgetFor()
{
    return std::is_same_v<Int, mpz_class> ? wideSearchBudget : searchBudget;
}

template<typename Int>
struct Walk
{
    const Scaled<Int> &in;
    std::size_t legs;
    int locked;
    Counts k{};
    std::array<Int, maxLegs> returned{};
    Int staked = 0;
    long long budget;

    Walk(const Scaled<Int> &scaled, std::size_t legCount, int lockedLeg)
        : in(scaled), legs(legCount), locked(lockedLeg), budget(budgetFor<Int>())
    {
        for (std::size_t j = 0; j < legs; ++j) {
            k[j] = 1;
            if (int(j) == locked) {
                returned[j] = in.lockedReturn;
                staked += in.lockedStake;
            } else {
                returned[j] = in.ret[j];
                staked += in.step[j];
            }
        }
    }

    void raise(std::size_t j)
    {
        ++k[j];
        returned[j] += in.ret[j];
        staked += in.step[j];
    }

    bool overCap() const { return in.capped && staked > in.cap; }
};

template<typename Int>
Outcome searchSameProfit(const Scaled<Int> &scaled, std::size_t legs, int locked)
{
    Walk<Int> walk(scaled, legs, locked);
    Outcome outcome;
    Int best = 0;
    for (;;) {
        if (walk.overCap())
            break;
        Int least = walk.returned[0];
        for (std::size_t j = 1; j < legs; ++j) {
            if (walk.returned[j] < least)
                least = walk.returned[j];
        }
        Int worst = least - walk.staked;
        if (!outcome.found || worst > best) {
            outcome.found = true;
            best = worst;
            outcome.counts = walk.k;
        }
        if (locked >= 0 && least == scaled.lockedReturn)
            break;
        for (std::size_t j = 0; j < legs; ++j) {
            if (int(j) != locked && walk.returned[j] == least)
                walk.raise(j);
        }
        if (--walk.budget < 0) {
            outcome.outOfBudget = true;
            return outcome;
        }
    }
    return outcome;
}

template<typename Int>
Outcome searchAllOnOne(const Scaled<Int> &scaled, std::size_t legs, int locked, int target)
{
    Walk<Int> walk(scaled, legs, locked);
    Outcome outcome;
    Int best = 0;
    const bool lockedOther = locked >= 0 && locked != target;
    const auto beyondReach = [&] {
        return walk.overCap() || (lockedOther && walk.staked > scaled.lockedReturn);
    };
    for (;;) {
        // The least plan in which every free other leg returns at least the total.
        bool stop = false;
        for (bool changed = true; changed && !stop;) {
            changed = false;
            for (std::size_t j = 0; j < legs && !stop; ++j) {
                if (int(j) == target || int(j) == locked)
                    continue;
                while (walk.returned[j] < walk.staked) {
                    walk.raise(j);
                    changed = true;
                    if (--walk.budget < 0) {
                        outcome.outOfBudget = true;
                        return outcome;
                    }
                    if (beyondReach()) {
                        stop = true;
                        break;
                    }
                }
            }
        }
        if (stop || beyondReach())
            break;
        Int profit = walk.returned[std::size_t(target)] - walk.staked;
        if (!outcome.found || profit > best) {
            outcome.found = true;
            best = profit;
            outcome.counts = walk.k;
        }
        if (locked == target)
            break;
        walk.raise(std::size_t(target));
        if (--walk.budget < 0) {
            outcome.outOfBudget = true;
            return outcome;
        }
    }
    return outcome;
}

template<typename Int>
Outcome search(const Scaled<Int> &scaled, const Terms &terms)
{
    return terms.mode == Mode::SameProfit ? searchSameProfit(scaled, terms.legs, terms.locked)
                                          : searchAllOnOne(scaled, terms.legs, terms.locked, terms.target);
}

Int128 toInt128(const mpz_class &value) // 0 <= value < 2^126
{
    const mpz_class high = value >> 64;
    const mpz_class low = value - (high << 64);
    return (static_cast<Int128>(mpz_get_ui(high.get_mpz_t())) << 64) |
           static_cast<Int128>(mpz_get_ui(low.get_mpz_t()));
}

mpz_class lcm(const mpz_class &a, const mpz_class &b)
{
    mpz_class result;
    mpz_lcm(result.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return result;
}

mpz_class scaledWhole(const Rational &value, const mpz_class &scale) // exact: scale is a multiple of the denominator
{
    return value.get_num() * (scale / value.get_den());
}

Outcome runSearch(const Terms &terms)
{
    mpz_class scale = 1;
    const Rational lockedReturn =
        terms.locked >= 0 ? Rational(terms.lockedStake * terms.net[std::size_t(terms.locked)]) : Rational(0);
    for (std::size_t j = 0; j < terms.legs; ++j) {
        scale = lcm(scale, terms.step[j].get_den());
        scale = lcm(scale, Rational(terms.step[j] * terms.net[j]).get_den());
    }
    if (terms.locked >= 0) {
        scale = lcm(scale, terms.lockedStake.get_den());
        scale = lcm(scale, lockedReturn.get_den());
    }

    Scaled<mpz_class> wide;
    mpz_class sum = 0;
    for (std::size_t j = 0; j < terms.legs; ++j) {
        wide.step.push_back(scaledWhole(terms.step[j], scale));
        wide.ret.push_back(scaledWhole(Rational(terms.step[j] * terms.net[j]), scale));
        sum += wide.step.back() + wide.ret.back();
    }
    if (terms.locked >= 0) {
        wide.lockedStake = scaledWhole(terms.lockedStake, scale);
        wide.lockedReturn = scaledWhole(lockedReturn, scale);
    }
    // No amount the walk reaches exceeds this: within the budget no leg takes more than budget + 1 steps.
    const mpz_class bound = mpz_class(static_cast<long>(searchBudget + 2)) * sum + wide.lockedStake + wide.lockedReturn;
    const mpz_class wideBound =
        mpz_class(static_cast<long>(wideSearchBudget + 2)) * sum + wide.lockedStake + wide.lockedReturn;
    if (terms.total) {
        wide.capped = true;
        mpz_class cap;
        mpz_fdiv_q(cap.get_mpz_t(), mpz_class(terms.total->get_num() * scale).get_mpz_t(),
                   terms.total->get_den().get_mpz_t());
        wide.cap = cap < bound ? cap : bound; // a cap beyond the bound runs out of budget first
    }
    if (mpz_sizeinbase(bound.get_mpz_t(), 2) > 120) {
        // Huge scales: the same walk in GMP integers, on its own smaller budget.
        if (wide.capped && wide.cap > wideBound)
            wide.cap = wideBound;
        return search(wide, terms);
    }

    Scaled<Int128> narrow;
    narrow.capped = wide.capped;
    narrow.cap = toInt128(wide.cap);
    narrow.lockedStake = toInt128(wide.lockedStake);
    narrow.lockedReturn = toInt128(wide.lockedReturn);
    for (std::size_t j = 0; j < terms.legs; ++j) {
        narrow.step.push_back(toInt128(wide.step[j]));
        narrow.ret.push_back(toInt128(wide.ret[j]));
    }
    return search(narrow, terms);
}

Plan planFrom(const Terms &terms, const Counts &counts)
{
    Plan plan;
    plan.mode = terms.mode;
    plan.profitLeg = terms.target;
    plan.netOdds = terms.net;
    plan.staked = 0;
    for (std::size_t j = 0; j < terms.legs; ++j) {
        const Rational stake =
            int(j) == terms.locked ? terms.lockedStake : Rational(terms.step[j] * static_cast<long>(counts[j]));
        plan.stakes.push_back(stake);
        plan.returns.push_back(stake * terms.net[j]);
        plan.staked += stake;
    }
    for (std::size_t j = 0; j < terms.legs; ++j)
        plan.profits.push_back(plan.returns[j] - plan.staked);
    plan.worst = plan.profits[0];
    for (const Rational &profit : plan.profits) {
        if (profit < plan.worst)
            plan.worst = profit;
    }
    plan.objective = terms.mode == Mode::SameProfit ? plan.worst : plan.profits[std::size_t(terms.target)];
    return plan;
}

Rational smallestStakes(const Terms &terms)
{
    Rational sum = 0;
    for (std::size_t j = 0; j < terms.legs; ++j)
        sum += int(j) == terms.locked ? terms.lockedStake : terms.step[j];
    return sum;
}

std::string exactText(const Rational &value)
{
    return FormatExact(value, 1000); // every amount here is a finite decimal: shown in full
}

// "53" as "53.00", "335.3" as "335.30"; more decimals stay.
std::string withTwoDecimals(std::string text)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text + ".00";
    if (text.size() - point < 3)
        text.append(3 - (text.size() - point), '0');
    return text;
}

// Rounded to two places, or to as many more as it takes for a figure other than zero not to show as zero.
std::string visibleRounded(const Rational &value, int mostDecimals)
{
    int decimals = 2;
    while (value != 0 && decimals < mostDecimals && exact::RoundHalfEven(value, decimals) == 0)
        ++decimals;
    return withTwoDecimals(FormatRounded(value, decimals));
}

std::string exactMoney(const Rational &value)
{
    return withTwoDecimals(exactText(value));
}

} // namespace

std::string MoneyText(const Rational &value)
{
    if (value < 0)
        return exactMoney(value);
    return visibleRounded(value, 1000);
}

std::string Plan::stakeText(std::size_t leg) const
{
    return exactMoney(stakes.at(leg));
}
std::string Plan::returnText(std::size_t leg) const
{
    // Beside a loss shown in full, the return in full too, so that the row adds up.
    return profits.at(leg) < 0 ? exactMoney(returns.at(leg)) : MoneyText(returns.at(leg));
}
std::string Plan::profitText(std::size_t leg) const
{
    return MoneyText(profits.at(leg));
}
std::string Plan::stakedText() const
{
    return exactMoney(staked);
}
std::string Plan::worstText() const
{
    return MoneyText(worst);
}
std::string Plan::objectiveText() const
{
    return MoneyText(objective);
}
std::string Plan::worstShareText() const
{
    return visibleRounded(Rational(worst * 100 / staked), 12);
}

PlanResult MakePlan(const PlanInput &input)
{
    try {
        const Terms terms = readTerms(input);
        if (terms.mode == Mode::AllOnOne) {
            Rational share = 0; // the free other legs' 1 / n
            for (std::size_t j = 0; j < terms.legs; ++j) {
                if (int(j) != terms.target && int(j) != terms.locked)
                    share += 1 / terms.net[j];
            }
            if (share >= 1)
                return PlanError{PlanError::Kind::NoPlan,
                                 "No plan lets every other outcome break even at these odds"};
        }
        const Outcome outcome = runSearch(terms);
        if (outcome.outOfBudget)
            return PlanError{PlanError::Kind::NoPlan,
                             "Too many stakes to try: choose a larger stake step or a smaller total"};
        if (!outcome.found) {
            const Rational least = smallestStakes(terms);
            if (terms.total && *terms.total < least)
                return PlanError{PlanError::Kind::NoPlan, "The total " + exactText(*terms.total) +
                                                              " is below the smallest stakes (" + exactText(least) +
                                                              ")"};
            return PlanError{PlanError::Kind::NoPlan,
                             terms.total ? "No plan within the total lets every other outcome break even"
                                         : "No plan with this locked stake lets every other outcome break even"};
        }
        return planFrom(terms, outcome.counts);
    } catch (const BadInput &bad) {
        return PlanError{PlanError::Kind::BadInput, bad.message};
    } catch (const std::exception &failure) {
        return PlanError{PlanError::Kind::BadInput, failure.what()};
    }
}

std::string Verdict(const Plan &plan, const std::string &profitLabel)
{
    if (plan.sure() && plan.mode == Mode::SameProfit)
        return "Sure profit " + plan.worstText() + " on " + plan.stakedText() + " staked (" + plan.worstShareText() +
               " %)";
    if (plan.promisesProfit()) {
        return "Profit " + plan.objectiveText() + " on " + plan.stakedText() + " staked if " + profitLabel +
               " wins (" + visibleRounded(Rational(plan.objective * 100 / plan.staked), 12) +
               " %), no loss otherwise";
    }
    if (plan.worst == 0)
        return "No sure profit at these odds: the best plan breaks even";
    return "No sure profit at these odds: the best plan loses " + exactMoney(Rational(-plan.worst));
}

} // namespace calc::planner
