#include "calc/planner.h"

#include <array>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace calc::planner {

namespace {

using exact::FormatExact;
using exact::FormatRounded;
using exact::ParseDecimal;

constexpr std::size_t maxLegs = 3;
using Counts = std::array<long long, maxLegs>;

// The input as exact values, every field checked. Amounts are in each leg's own currency.
struct Terms
{
    std::size_t legs = 0;
    std::vector<Rational> net;
    std::vector<Rational> step;
    std::vector<Rational> rate;
    std::vector<std::optional<Rational>> cap; // none on a locked leg: it is not capped
    std::vector<bool> locked;
    std::vector<Rational> lockedStake;
    std::size_t lockedCount = 0;
    std::vector<std::string> label;
    std::optional<Rational> total; // none with a locked leg: the total is not capped then
    Mode mode = Mode::SameProfit;
    int target = 0;
};

using Reason = PlanError::Reason;
using Field = PlanError::Field;

// Where a refusal points: a field, on an outcome when it is one of an outcome's.
struct FieldOf
{
    Field field = Field::None;
    int leg = -1;
    std::string label;
};

FieldOf notOnAnOutcome(Field field)
{
    return {field, -1, {}};
}

std::string figureOf(const PlanError &error, std::size_t index)
{
    return index < error.figures.size() ? error.figures[index] : std::string();
}

// The field as the English messages name it.
std::string fieldText(Field field, const std::string &label)
{
    switch (field) {
    case Field::Odds:
        return "Odds on " + label;
    case Field::Commission:
        return "Commission on " + label;
    case Field::Step:
        return "Stake step on " + label;
    case Field::Rate:
        return "Rate on " + label;
    case Field::Cap:
        return "Cap on " + label;
    case Field::LockedStake:
        return "Locked stake on " + label;
    case Field::Total:
        return "Total";
    case Field::LockedOutcome:
        return "The locked outcome";
    case Field::ProfitOutcome:
        return "The outcome taking the profit";
    case Field::None:
        break;
    }
    return {};
}

std::string badInputText(const PlanError &error)
{
    const std::string field = fieldText(error.field, error.label);
    switch (error.reason) {
    case Reason::NotANumber:
        return field + ": '" + figureOf(error, 0) + "' is not a valid number";
    case Reason::TooManyDecimals:
        return field + ": at most " + figureOf(error, 0) + " decimals";
    case Reason::TooLarge:
        return field + " must be at most " + figureOf(error, 0);
    case Reason::NotAboveZero:
        return (error.field == Field::Total ? std::string("The total") : field) + " must be above 0";
    case Reason::NotAboveOne:
        return field + " must be above 1";
    case Reason::NotAPercentage:
        return field + " must be from 0 to 100 %";
    case Reason::Missing:
        return error.field == Field::Total ? std::string("Enter the total to stake")
                                           : "Enter the locked stake on " + error.label;
    case Reason::NoSuchOutcome:
        return field + " must be 1 to " + figureOf(error, 0);
    case Reason::OutcomeCount:
        return "A plan needs two or three outcomes";
    default:
        return error.message;
    }
}

// The English wording of a refusal, which velmora-plan prints: built from its parts alone.
std::string englishText(const PlanError &error)
{
    switch (error.reason) {
    case Reason::CapBelowStep:
        return "The cap " + figureOf(error, 0) + " on " + error.label + " is below its stake step (" +
               figureOf(error, 1) + ")";
    case Reason::OthersCannotBreakEven:
        return "No plan lets every other outcome break even at these odds";
    case Reason::TotalBelowStakes:
        return "The total " + figureOf(error, 0) + " is below the smallest stakes (" + figureOf(error, 1) + ")";
    case Reason::NotWithinCaps:
        return "No plan within the caps lets every other outcome break even";
    case Reason::NotWithinTotal:
        return "No plan within the total lets every other outcome break even";
    case Reason::NotWithLockedStake:
        return "No plan with this locked stake lets every other outcome break even";
    case Reason::NotWithLockedStakes:
        return "No plan with these locked stakes lets every other outcome break even";
    case Reason::TooManyStakes:
        return "Too many stakes to try: choose a larger stake step or a smaller total";
    default:
        return badInputText(error);
    }
}

PlanError refusal(PlanError::Kind kind, Reason reason, const FieldOf &where = {}, std::vector<std::string> figures = {})
{
    PlanError error{kind, reason, where.field, where.leg, where.label, std::move(figures), {}};
    error.message = englishText(error);
    return error;
}

struct BadInput
{
    PlanError error;
};

[[noreturn]] void refuse(Reason reason, const FieldOf &where = {}, std::vector<std::string> figures = {})
{
    throw BadInput{refusal(PlanError::Kind::BadInput, reason, where, std::move(figures))};
}

std::string labelOf(const PlanInput &input, std::size_t leg)
{
    const std::string &label = input.legs[leg].label;
    return label.empty() ? "outcome " + std::to_string(leg + 1) : label;
}

// A figure the planner takes: a number of at most six decimals, at most largestFigure either way. The search's
// scales follow from the decimals, so these two bounds keep every input within its budget of time.
Rational parseField(const FieldOf &where, const std::string &text)
{
    Rational value;
    try {
        value = ParseDecimal(text);
    } catch (const Failure &) {
        refuse(Reason::NotANumber, where, {text});
    }
    static const mpz_class million = 1'000'000;
    if (!mpz_divisible_p(million.get_mpz_t(), value.get_den().get_mpz_t()))
        refuse(Reason::TooManyDecimals, where, {std::to_string(figureDecimals)});
    if (abs(value) > largestFigure)
        refuse(Reason::TooLarge, where, {std::to_string(largestFigure)});
    return value;
}

Rational parsePositive(const FieldOf &where, const std::string &text)
{
    const Rational value = parseField(where, text);
    if (value <= 0)
        refuse(Reason::NotAboveZero, where);
    return value;
}

void readLeg(const LegInput &in, std::size_t leg, const std::string &label, Terms &terms)
{
    const auto on = [&](Field field) { return FieldOf{field, int(leg), label}; };
    const Rational odds = parseField(on(Field::Odds), in.odds);
    if (odds <= 1)
        refuse(Reason::NotAboveOne, on(Field::Odds));
    const Rational commission = parseField(on(Field::Commission), in.commission);
    if (commission < 0 || commission > 100)
        refuse(Reason::NotAPercentage, on(Field::Commission));
    const Rational step = parsePositive(on(Field::Step), in.step);
    terms.rate.push_back(parsePositive(on(Field::Rate), in.rate));
    terms.cap.push_back(in.cap.empty() ? std::nullopt : std::optional(parsePositive(on(Field::Cap), in.cap)));
    terms.net.push_back(exact::NetOdds(odds, commission));
    terms.step.push_back(step);
    terms.label.push_back(label);
}

// Each leg locked by its own fields or by the input's one locked leg, in the order the legs are shown.
void readLocks(const PlanInput &input, Terms &terms)
{
    if (input.lockedLeg >= 0 && std::size_t(input.lockedLeg) >= terms.legs)
        refuse(Reason::NoSuchOutcome, notOnAnOutcome(Field::LockedOutcome), {std::to_string(terms.legs)});
    for (std::size_t leg = 0; leg < terms.legs; ++leg) {
        const bool byInput = int(leg) == input.lockedLeg;
        const bool locked = byInput || input.legs[leg].locked;
        terms.locked.push_back(locked);
        terms.lockedStake.emplace_back(0);
        if (!locked)
            continue;
        const FieldOf where{Field::LockedStake, int(leg), terms.label[leg]};
        const std::string &text = byInput ? input.lockedStake : input.legs[leg].lockedStake;
        if (text.empty())
            refuse(Reason::Missing, where);
        terms.lockedStake.back() = parsePositive(where, text);
        terms.cap[leg].reset();
        ++terms.lockedCount;
    }
}

Terms readTerms(const PlanInput &input)
{
    Terms terms;
    terms.legs = input.legs.size();
    if (terms.legs < 2 || terms.legs > maxLegs)
        refuse(Reason::OutcomeCount);
    // Read in the order the fields are shown, so the first bad field is the one named.
    for (std::size_t leg = 0; leg < terms.legs; ++leg)
        readLeg(input.legs[leg], leg, labelOf(input, leg), terms);
    terms.mode = input.mode;
    if (input.mode == Mode::AllOnOne) {
        if (input.profitLeg < 0 || std::size_t(input.profitLeg) >= terms.legs)
            refuse(Reason::NoSuchOutcome, notOnAnOutcome(Field::ProfitOutcome), {std::to_string(terms.legs)});
        terms.target = input.profitLeg;
    }
    readLocks(input, terms);
    if (terms.lockedCount == 0) {
        if (input.total.empty())
            refuse(Reason::Missing, notOnAnOutcome(Field::Total));
        terms.total = parsePositive(notOnAnOutcome(Field::Total), input.total);
    }
    return terms;
}

// ---- the search, in integers ---------------------------------------------------------------------------------
//
// Every amount is in the base currency (a leg's stake over its rate) and scaled by one common denominator D, so
// stakes, returns and totals are whole numbers and the search only adds and compares: exact, and fast enough to
// run on every keystroke. D is the least common multiple of the denominators of every step and its return in base
// and of every locked stake and its return in base.
//
// Same profit. Let R be the smallest return of a plan. If some free leg j could lose one step and still return
// at least R, doing so keeps the smallest return at R and lowers the total staked, so the worst case grows: an
// optimal plan has every free leg at k_j = max(1, ceil(R / (step_j * n_j))), and R is the return of one of its
// legs (or a locked leg's return). So the optimum is among plan(R) for R running through the union of the legs'
// returns k * step_j * n_j, ascending. Walking that union is a merge: hold each free leg at the smallest return
// not below the current R, take R as the least of them, and move every leg at R up one step. Each such plan(R)
// also stakes no more than any plan with the same smallest return, so a tie in the worst case goes to the first
// met (the total only grows along the walk). Without a lock the walk ends when the total passes the cap; with
// locks it ends when R reaches the smallest locked return, beyond which the smallest return cannot grow.
//
// All on one. For a given stake on the chosen outcome t, the profit on t is its return less the total, so the
// best plan has the other legs as small as the break-even rule allows: each at least the total over its net
// odds. Those rules are monotone, so there is a least plan meeting them, reached from below by raising any leg
// that falls short one step at a time, and it grows with the stake on t: each stake on t starts from the
// previous one's plan. Nothing meets the rules when the other free legs' 1 / n sum to 1 or more (the total would
// have to exceed itself); otherwise the walk ends when the total passes the cap or a locked leg's return.
//
// Caps. Both walks only ever raise stakes, and the plans they visit are the least ones for their R (or their
// stake on t), so once a leg must pass its cap every later plan must too: the walk's best before that point is
// the best within the caps. Whether the cap held the plan back is found by walking on past it, caps set aside:
// the cap holds when a strictly better plan comes (the first such ends the walk). Setting caps aside only
// continues the walk the plan without caps would take, so caps never make the search longer.

// GCC's and Clang's 128-bit integers: exact, and far faster than GMP's for the walk.
__extension__ typedef __int128 Int128;

constexpr long long noCap = std::numeric_limits<long long>::max();

template <typename Int> struct Scaled
{
    std::vector<Int> step; // step_j / r_j * D
    std::vector<Int> ret;  // step_j * n_j / r_j * D
    std::array<bool, maxLegs> locked{};
    std::vector<Int> lockedStake; // s_j / r_j * D
    std::vector<Int> lockedReturn;
    Counts most{}; // the most steps each free leg may take
    Int cap = 0;   // floor(total * D), when capped
    bool capped = false;
    // Same profit: the smallest locked return; all on one: the smallest among the legs other than t.
    std::optional<Int> lockedFloor;
};

struct Outcome
{
    bool found = false;
    bool outOfBudget = false;
    bool cappedOut = false; // a cap ended the walk before any plan within the caps
    int heldLeg = -1;       // the leg whose cap holds the plan back
    Counts counts{};
    // The budget ran out past a cap: whether the cap holds is decided from where the walk stopped.
    bool undecided = false;
    Counts stoppedAt{};
};

template <typename Int> constexpr long long budgetFor()
{
    return std::is_same_v<Int, mpz_class> ? wideSearchBudget : searchBudget;
}

template <typename Int> struct Walk
{
    const Scaled<Int> &in;
    std::size_t legs;
    Counts k{};
    std::array<Int, maxLegs> returned{};
    Int staked = 0;
    long long budget;
    int passedCap = -1; // the first leg raised past its cap; the caps are set aside from then on
    Outcome outcome;

    Walk(const Scaled<Int> &scaled, std::size_t legCount) : in(scaled), legs(legCount), budget(budgetFor<Int>())
    {
        for (std::size_t j = 0; j < legs; ++j) {
            k[j] = 1;
            returned[j] = in.locked[j] ? in.lockedReturn[j] : in.ret[j];
            staked += in.locked[j] ? in.lockedStake[j] : in.step[j];
        }
    }

    bool withinCaps() const { return passedCap < 0; }

    void raise(std::size_t j)
    {
        if (passedCap < 0 && k[j] >= in.most[j])
            passedCap = int(j);
        ++k[j];
        returned[j] += in.ret[j];
        staked += in.step[j];
    }

    bool overCap() const { return in.capped && staked > in.cap; }

    // A candidate's objective, against the best within the caps. True when the walk is done: past a cap, a
    // strictly better plan shows the cap holds.
    bool judge(const Int &objective, Int &best)
    {
        if (withinCaps()) {
            if (!outcome.found || objective > best) {
                outcome.found = true;
                best = objective;
                outcome.counts = k;
            }
            return false;
        }
        if (objective > best) {
            outcome.heldLeg = passedCap;
            return true;
        }
        return false;
    }

    // One more candidate stake tried; false when the budget is spent. Past a cap the plan within the caps is
    // already known; whether the cap holds is left to capHolds, from where the walk stopped.
    bool spend()
    {
        if (--budget >= 0)
            return true;
        if (!withinCaps() && outcome.found) {
            outcome.heldLeg = passedCap;
            outcome.undecided = true;
            outcome.stoppedAt = k;
        } else {
            outcome.outOfBudget = true;
        }
        return false;
    }

    // Past a cap with no plan found within the caps: none exists.
    bool cappedOut()
    {
        if (withinCaps() || outcome.found)
            return false;
        outcome.cappedOut = true;
        return true;
    }
};

template <typename Int> Outcome searchSameProfit(const Scaled<Int> &scaled, std::size_t legs)
{
    Walk<Int> walk(scaled, legs);
    Int best = 0;
    for (;;) {
        if (walk.overCap())
            break;
        Int least = walk.returned[0];
        for (std::size_t j = 1; j < legs; ++j) {
            if (walk.returned[j] < least)
                least = walk.returned[j];
        }
        if (walk.judge(Int(least - walk.staked), best))
            break;
        if (scaled.lockedFloor && least == *scaled.lockedFloor)
            break;
        for (std::size_t j = 0; j < legs; ++j) {
            if (!scaled.locked[j] && walk.returned[j] == least)
                walk.raise(j);
        }
        if (!walk.spend())
            break;
    }
    return walk.outcome;
}

template <typename Int> Outcome searchAllOnOne(const Scaled<Int> &scaled, std::size_t legs, std::size_t target)
{
    Walk<Int> walk(scaled, legs);
    Int best = 0;
    const auto beyondReach = [&] {
        return walk.overCap() || (scaled.lockedFloor && walk.staked > *scaled.lockedFloor);
    };
    for (;;) {
        // The least plan in which every free other leg returns at least the total.
        bool stop = false;
        for (bool changed = true; changed && !stop;) {
            changed = false;
            for (std::size_t j = 0; j < legs && !stop; ++j) {
                if (j == target || scaled.locked[j])
                    continue;
                while (walk.returned[j] < walk.staked) {
                    walk.raise(j);
                    changed = true;
                    if (walk.cappedOut() || !walk.spend())
                        return walk.outcome;
                    if (beyondReach()) {
                        stop = true;
                        break;
                    }
                }
            }
        }
        if (stop || beyondReach())
            break;
        if (walk.judge(Int(walk.returned[target] - walk.staked), best) || scaled.locked[target])
            break;
        walk.raise(target);
        if (walk.cappedOut() || !walk.spend())
            break;
    }
    return walk.outcome;
}

template <typename Int> Outcome search(const Scaled<Int> &scaled, const Terms &terms)
{
    return terms.mode == Mode::SameProfit ? searchSameProfit(scaled, terms.legs)
                                          : searchAllOnOne(scaled, terms.legs, std::size_t(terms.target));
}

Int128 toInt128(const mpz_class &value) // 0 <= value < 2^126
{
    const mpz_class high = value >> 64;
    const mpz_class low = value - (high << 64);
    return (static_cast<Int128>(mpz_get_ui(high.get_mpz_t())) << 64) | static_cast<Int128>(mpz_get_ui(low.get_mpz_t()));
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

// The amounts the walk adds, in the base currency: per leg its step and the step's return, or its locked stake
// and that stake's return.
struct BaseAmounts
{
    std::vector<Rational> step, ret, lockedStake, lockedReturn;
};

BaseAmounts baseAmounts(const Terms &terms)
{
    BaseAmounts base;
    for (std::size_t j = 0; j < terms.legs; ++j) {
        base.step.push_back(terms.step[j] / terms.rate[j]);
        base.ret.push_back(terms.step[j] * terms.net[j] / terms.rate[j]);
        base.lockedStake.push_back(terms.lockedStake[j] / terms.rate[j]);
        base.lockedReturn.push_back(terms.lockedStake[j] * terms.net[j] / terms.rate[j]);
    }
    return base;
}

Scaled<mpz_class> scaledTerms(const Terms &terms, mpz_class &bound, mpz_class &wideBound)
{
    const BaseAmounts base = baseAmounts(terms);
    mpz_class scale = 1;
    for (std::size_t j = 0; j < terms.legs; ++j) {
        for (const Rational *amount : {&base.step[j], &base.ret[j], &base.lockedStake[j], &base.lockedReturn[j]})
            scale = lcm(scale, amount->get_den());
    }
    Scaled<mpz_class> wide;
    std::copy(terms.locked.begin(), terms.locked.end(), wide.locked.begin());
    mpz_class sum = 0, fixed = 0;
    for (std::size_t j = 0; j < terms.legs; ++j) {
        wide.step.push_back(scaledWhole(base.step[j], scale));
        wide.ret.push_back(scaledWhole(base.ret[j], scale));
        wide.lockedStake.push_back(scaledWhole(base.lockedStake[j], scale));
        wide.lockedReturn.push_back(scaledWhole(base.lockedReturn[j], scale));
        sum += wide.step.back() + wide.ret.back();
        fixed += wide.lockedStake.back() + wide.lockedReturn.back();
        wide.most[j] = noCap;
        if (terms.cap[j]) {
            const mpz_class most =
                terms.cap[j]->get_num() * terms.step[j].get_den() / (terms.cap[j]->get_den() * terms.step[j].get_num());
            if (most.fits_slong_p())
                wide.most[j] = most.get_si();
        }
        if (terms.locked[j] && (terms.mode == Mode::SameProfit || int(j) != terms.target) &&
            (!wide.lockedFloor || wide.lockedReturn[j] < *wide.lockedFloor))
            wide.lockedFloor = wide.lockedReturn[j];
    }
    // No amount the walk reaches exceeds this: within the budget no leg takes more than budget + 1 steps.
    bound = mpz_class(static_cast<long>(searchBudget + 2)) * sum + fixed;
    wideBound = mpz_class(static_cast<long>(wideSearchBudget + 2)) * sum + fixed;
    if (terms.total) {
        wide.capped = true;
        mpz_class cap;
        mpz_fdiv_q(cap.get_mpz_t(), mpz_class(terms.total->get_num() * scale).get_mpz_t(),
                   terms.total->get_den().get_mpz_t());
        wide.cap = cap < bound ? cap : bound; // a cap beyond the bound runs out of budget first
    }
    return wide;
}

Outcome runSearch(const Terms &terms)
{
    mpz_class bound, wideBound;
    Scaled<mpz_class> wide = scaledTerms(terms, bound, wideBound);
    if (mpz_sizeinbase(bound.get_mpz_t(), 2) > 120) {
        // Huge scales: the same walk in GMP integers, on its own smaller budget.
        if (wide.capped && wide.cap > wideBound)
            wide.cap = wideBound;
        return search(wide, terms);
    }

    Scaled<Int128> narrow;
    narrow.capped = wide.capped;
    narrow.cap = toInt128(wide.cap);
    narrow.locked = wide.locked;
    narrow.most = wide.most;
    if (wide.lockedFloor)
        narrow.lockedFloor = toInt128(*wide.lockedFloor);
    for (std::size_t j = 0; j < terms.legs; ++j) {
        narrow.step.push_back(toInt128(wide.step[j]));
        narrow.ret.push_back(toInt128(wide.ret[j]));
        narrow.lockedStake.push_back(toInt128(wide.lockedStake[j]));
        narrow.lockedReturn.push_back(toInt128(wide.lockedReturn[j]));
    }
    return search(narrow, terms);
}

Plan planFrom(const Terms &terms, const Outcome &outcome)
{
    Plan plan;
    plan.mode = terms.mode;
    plan.profitLeg = terms.target;
    plan.netOdds = terms.net;
    plan.rates = terms.rate;
    plan.locked = terms.locked;
    plan.staked = 0;
    for (std::size_t j = 0; j < terms.legs; ++j) {
        const Rational stake =
            terms.locked[j] ? terms.lockedStake[j] : Rational(terms.step[j] * static_cast<long>(outcome.counts[j]));
        plan.stakes.push_back(stake);
        plan.baseStakes.push_back(stake / terms.rate[j]);
        plan.ownReturns.push_back(stake * terms.net[j]);
        plan.returns.push_back(plan.ownReturns.back() / terms.rate[j]);
        plan.staked += plan.baseStakes.back();
    }
    for (std::size_t j = 0; j < terms.legs; ++j)
        plan.profits.push_back(plan.returns[j] - plan.staked);
    plan.worst = plan.profits[0];
    for (const Rational &profit : plan.profits) {
        if (profit < plan.worst)
            plan.worst = profit;
    }
    plan.objective = terms.mode == Mode::SameProfit ? plan.worst : plan.profits[std::size_t(terms.target)];
    if (outcome.heldLeg >= 0) {
        const auto leg = std::size_t(outcome.heldLeg);
        plan.held = CapHeld{leg, *terms.cap[leg]};
    }
    return plan;
}

// Whether any plan the walk had yet to reach, all its free stakes at least those where it stopped and the caps
// set aside, could beat `best`: true unless a bound on their objective, stakes taken as continuous, says no.
// Same profit: the least free return is at most B / S for B the free legs' stakes in base and S their 1 / n
// summed, so worst <= min(L, B / S) - F - B (L the least locked return, F the locked stakes). All on one: every
// other leg breaking even takes staked >= (b_t + F) / (1 - S) over the free other legs, so the profit on t is
// at most b_t * n_t - (b_t + F) / (1 - S), linear in t's stake b_t.
bool capHolds(const Terms &terms, const Plan &stopped, const Rational &best)
{
    const bool allOnOne = terms.mode == Mode::AllOnOne;
    const auto target = std::size_t(terms.target);
    Rational share = 0, fixed = 0, free = 0;
    std::optional<Rational> leastLocked;
    for (std::size_t j = 0; j < terms.legs; ++j) {
        if (allOnOne && j == target)
            continue;
        if (!terms.locked[j]) {
            share += 1 / terms.net[j];
            free += stopped.baseStakes[j];
        } else {
            fixed += stopped.baseStakes[j];
            if (!leastLocked || stopped.returns[j] < *leastLocked)
                leastLocked = stopped.returns[j];
        }
    }
    // The most a later plan may stake in base: the total, and (all on one) each locked other leg's return.
    std::optional<Rational> most = terms.total;
    if (allOnOne && leastLocked && (!most || *leastLocked < *most))
        most = leastLocked;
    if (!allOnOne) {
        const auto worstAt = [&](const Rational &b) {
            const Rational least = b / share;
            return Rational((leastLocked && *leastLocked < least ? *leastLocked : least) - fixed - b);
        };
        Rational b = free;
        if (share < 1) // rising until the least locked return, or the total, is reached
            b = leastLocked ? Rational(*leastLocked * share) : Rational(*most - fixed);
        if (b < free)
            b = free;
        if (most && b > *most - fixed)
            b = *most - fixed;
        return b >= free && worstAt(b) > best;
    }
    const Rational net = terms.net[target];
    const auto profitAt = [&](const Rational &b) { return Rational(b * net - (b + fixed) / (1 - share)); };
    Rational b = stopped.baseStakes[target];
    if (!terms.locked[target] && net > 1 / (1 - share))
        b = *most * (1 - share) - fixed; // a total or a locked other leg bounds it
    return b >= stopped.baseStakes[target] && profitAt(b) > best;
}

Rational smallestStakes(const Terms &terms) // in base
{
    Rational sum = 0;
    for (std::size_t j = 0; j < terms.legs; ++j)
        sum += (terms.locked[j] ? terms.lockedStake[j] : terms.step[j]) / terms.rate[j];
    return sum;
}

// A finite decimal in full; a figure in base that is not one (a stake over a rate) to six places.
std::string exactText(const Rational &value)
{
    return exact::IsFiniteDecimal(value) ? FormatExact(value, 1000) : FormatRounded(value, figureDecimals);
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

// Money in full; one with no finite decimal expansion rounded as a gain is, never to zero.
std::string exactMoney(const Rational &value)
{
    if (!exact::IsFiniteDecimal(value))
        return visibleRounded(value, 1000);
    return withTwoDecimals(FormatExact(value, 1000));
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
std::string Plan::baseStakeText(std::size_t leg) const
{
    return exactMoney(baseStakes.at(leg));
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

namespace {

// Why no plan can be made before searching, if the terms show it: a free leg capped below one step, or (all on
// one) free other legs whose break-even stakes alone would exceed the total.
std::optional<PlanError> plainlyImpossible(const Terms &terms)
{
    for (std::size_t j = 0; j < terms.legs; ++j) {
        if (!terms.locked[j] && terms.cap[j] && *terms.cap[j] < terms.step[j])
            return refusal(PlanError::Kind::NoPlan, Reason::CapBelowStep, {Field::Cap, int(j), terms.label[j]},
                           {exactText(*terms.cap[j]), exactText(terms.step[j])});
    }
    if (terms.mode == Mode::AllOnOne) {
        Rational share = 0; // the free other legs' 1 / n
        for (std::size_t j = 0; j < terms.legs; ++j) {
            if (int(j) != terms.target && !terms.locked[j])
                share += 1 / terms.net[j];
        }
        if (share >= 1)
            return refusal(PlanError::Kind::NoPlan, Reason::OthersCannotBreakEven);
    }
    return std::nullopt;
}

PlanError noPlanFound(const Terms &terms, const Outcome &outcome)
{
    const auto noPlan = [](Reason reason, std::vector<std::string> figures = {}) {
        return refusal(PlanError::Kind::NoPlan, reason, {}, std::move(figures));
    };
    const Rational least = smallestStakes(terms);
    if (terms.total && *terms.total < least)
        return noPlan(Reason::TotalBelowStakes, {exactText(*terms.total), exactText(least)});
    if (outcome.cappedOut)
        return noPlan(Reason::NotWithinCaps);
    if (terms.total)
        return noPlan(Reason::NotWithinTotal);
    return noPlan(terms.lockedCount == 1 ? Reason::NotWithLockedStake : Reason::NotWithLockedStakes);
}

} // namespace

PlanResult MakePlan(const PlanInput &input)
{
    try {
        const Terms terms = readTerms(input);
        if (std::optional<PlanError> impossible = plainlyImpossible(terms))
            return *std::move(impossible);
        const Outcome outcome = runSearch(terms);
        if (outcome.outOfBudget)
            return refusal(PlanError::Kind::NoPlan, Reason::TooManyStakes);
        if (!outcome.found)
            return noPlanFound(terms, outcome);
        Plan plan = planFrom(terms, outcome);
        if (outcome.undecided) {
            Outcome stopped = outcome;
            stopped.counts = outcome.stoppedAt;
            if (!capHolds(terms, planFrom(terms, stopped), plan.objective))
                plan.held.reset();
        }
        return plan;
    } catch (const BadInput &bad) {
        return bad.error;
    } catch (const std::exception &failure) {
        PlanError error;
        error.message = failure.what();
        return error;
    }
}

std::string CapHeld::capText() const
{
    return exactMoney(cap);
}

std::string HeldText(const CapHeld &held, const std::string &legLabel, CapWording wording)
{
    return "Held to the " + held.capText() + (wording == CapWording::Available ? " available at " : " cap on ") +
           legLabel;
}

VerdictFigures VerdictOf(const Plan &plan)
{
    using Kind = VerdictFigures::Kind;
    if (plan.sure() && plan.mode == Mode::SameProfit)
        return {Kind::SureProfit, plan.worstText(), plan.stakedText(), plan.worstShareText()};
    if (plan.promisesProfit())
        return {Kind::ProfitIfWins, plan.objectiveText(), plan.stakedText(),
                visibleRounded(Rational(plan.objective * 100 / plan.staked), 12)};
    if (plan.worst == 0)
        return {Kind::BreaksEven, {}, {}, {}};
    return {Kind::Loses, exactMoney(Rational(-plan.worst)), {}, {}};
}

std::string Verdict(const Plan &plan, const std::string &profitLabel)
{
    const VerdictFigures verdict = VerdictOf(plan);
    switch (verdict.kind) {
    case VerdictFigures::Kind::SureProfit:
        return "Sure profit " + verdict.profit + " on " + verdict.staked + " staked (" + verdict.share + " %)";
    case VerdictFigures::Kind::ProfitIfWins:
        return "Profit " + verdict.profit + " on " + verdict.staked + " staked if " + profitLabel + " wins (" +
               verdict.share + " %), no loss otherwise";
    case VerdictFigures::Kind::BreaksEven:
        break;
    case VerdictFigures::Kind::Loses:
        return "No sure profit at these odds: the best plan loses " + verdict.profit;
    }
    return "No sure profit at these odds: the best plan breaks even";
}

} // namespace calc::planner
