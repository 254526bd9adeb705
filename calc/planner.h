#pragma once

// The stake planner: stakes a trader can actually place. Each stake is a whole number of its bookmaker's stake
// step (or the leg is locked at the stake already placed), commission comes off net winnings, and the plan chosen
// is the best one exactly, in GMP rationals from the decimal texts: never binary floating point.
//
// A plan puts s_i = k_i * step_i on outcome i (k_i >= 1), in that leg's own currency; at r_i units of it per unit
// of the base currency, the stake counts s_i / r_i in the base currency and returns s_i * n_i / r_i there, with the
// net odds n_i = 1 + (odds_i - 1) * (1 - commission_i / 100). Outcomes are compared in the base currency: the
// profit is the return less the total staked, both in base. A leg's cap bounds its stake in its own currency; a
// locked (placed) leg is not capped.
//
//   Same profit, nothing locked:  total staked <= total; the greatest worst-case profit, then the smaller total.
//   Same profit, legs locked:     their stakes fixed, no cap on the total; the greatest worst-case profit (where
//                                 nothing can profit any more, the least loss), then the smaller total.
//   All on outcome t:             every other outcome breaks even (profit >= 0), total staked <= total (no cap
//                                 with a locked leg); the greatest profit on t, then the smaller total.

#include "calc/exact.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace calc::planner {

using exact::Rational;

enum class Mode
{
    SameProfit, // the same worst case whatever happens
    AllOnOne    // all the profit on `profitLeg`, the others break even
};

// One outcome as the user typed it. `label` names it in messages ("outcome 1", "Velvet Odds").
struct LegInput
{
    std::string label;
    std::string odds;             // a locked leg's odds as placed
    std::string commission = "0"; // percent on net winnings
    std::string step = "1";       // in the leg's own currency
    std::string rate = "1";       // units of the leg's currency per unit of the base currency
    std::string cap{};            // the most the leg may take, in its own currency; empty: no cap
    bool locked = false;          // placed: the stake is fixed at lockedStake, in the leg's own currency
    std::string lockedStake{};
};

struct PlanInput
{
    std::vector<LegInput> legs; // two or three
    std::string total;          // the most to stake; not needed (and ignored) with a locked leg
    Mode mode = Mode::SameProfit;
    int profitLeg = 0; // AllOnOne: the outcome taking the profit (0-based)
    // One more way to lock a leg, for callers that lock one: the same as that leg's `locked` and `lockedStake`
    // (this stake wins where both are given).
    int lockedLeg = -1;      // -1: none
    std::string lockedStake; // the locked leg's stake, exactly
};

// The leg's cap that holds the plan back: without it, the plan would do strictly better.
struct CapHeld
{
    std::size_t leg = 0;
    Rational cap; // as given, in the leg's own currency

    std::string capText() const; // exactly, with two decimals at least: "120.00"
};

struct Plan
{
    std::vector<Rational> netOdds;
    std::vector<Rational> rates;
    std::vector<bool> locked;
    std::vector<Rational> stakes;     // in each leg's own currency
    std::vector<Rational> baseStakes; // stakes / rates: in the base currency
    std::vector<Rational> ownReturns; // stakes * net odds: in each leg's own currency
    std::vector<Rational> returns;    // in the base currency, as everything below
    std::vector<Rational> profits;
    Rational staked;
    Rational worst;     // the smallest profit over the outcomes
    Rational objective; // what the plan maximises: `worst`, or in AllOnOne the profit on the chosen outcome
    Mode mode = Mode::SameProfit;
    int profitLeg = 0;
    std::optional<CapHeld> held; // none when no cap holds the plan back

    bool sure() const { return worst > 0; }
    // Whether the plan promises a gain: a sure profit, or in AllOnOne a profit on its outcome and no loss
    // elsewhere. Otherwise its verdict starts "No sure profit".
    bool promisesProfit() const { return sure() || (mode == Mode::AllOnOne && worst >= 0 && objective > 0); }
    // Money as MoneyText shows it: stakes exactly ("23.00", "53.85", "0.015"), returns and profits to the cent,
    // a loss in full and the return beside it too. A figure in base that has no finite decimal expansion (a
    // stake over a rate) shows rounded as MoneyText rounds a gain.
    std::string stakeText(std::size_t leg) const;
    std::string baseStakeText(std::size_t leg) const;
    std::string returnText(std::size_t leg) const;
    std::string profitText(std::size_t leg) const;
    std::string stakedText() const;
    std::string worstText() const;
    std::string objectiveText() const;
    // The worst case as a share of the total staked, in percent to two places ("0.21", "-5.00"), more when two
    // would show a loss as none.
    std::string worstShareText() const;
};

struct PlanError
{
    enum class Kind
    {
        BadInput, // a field is not a number or out of range; the message names it
        NoPlan    // the input is sound but no plan meets the rules (or the search would be too large)
    };
    // What is wrong, for a window that words it in its user's language; `message` words it in English.
    enum class Reason
    {
        // Bad input, about `field` (on the outcome `leg` where the field is an outcome's).
        NotANumber,      // figures: the text as given
        TooManyDecimals, // figures: the most decimals a figure may have
        TooLarge,        // figures: the largest figure
        NotAboveZero,    // a step, rate, cap, locked stake or the total
        NotAboveOne,     // odds
        NotAPercentage,  // a commission outside 0 to 100
        Missing,         // the total, or a locked leg's stake, is not given
        NoSuchOutcome,   // the locked outcome or the one taking the profit; figures: the number of outcomes
        OutcomeCount,    // not two or three outcomes
        Failure,         // anything else; only `message` says what

        // No plan.
        CapBelowStep,          // on `leg`; figures: the cap, the step
        OthersCannotBreakEven, // all on one, at these odds
        TotalBelowStakes,      // figures: the total, the smallest stakes
        NotWithinCaps,         // all on one: no plan within the caps lets every other outcome break even
        NotWithinTotal,        // ... within the total
        NotWithLockedStake,    // ... with the one locked stake
        NotWithLockedStakes,   // ... with the locked stakes
        TooManyStakes
    };
    enum class Field
    {
        None,
        Odds,
        Commission,
        Step,
        Rate,
        Cap,
        LockedStake,
        Total,
        LockedOutcome,
        ProfitOutcome
    };
    Kind kind = Kind::BadInput;
    Reason reason = Reason::Failure;
    Field field = Field::None;
    int leg = -1;                     // the outcome concerned, 0-based; -1: none
    std::string label;                // that outcome's label, as in the message
    std::vector<std::string> figures; // as the reason lists them
    std::string message;              // in English, from the parts above: "Odds on outcome 1 must be above 1"
};

using PlanResult = std::variant<Plan, PlanError>;

// Pure: texts in, the best plan or a one-line reason out. Never throws for any input. Every figure has at most
// six decimals and is at most 1,000,000,000; the field's message says which is not.
PlanResult MakePlan(const PlanInput &input);

// The plain verdict: "Sure profit 0.18 on 84.00 staked (0.21 %)"; in AllOnOne with nothing lost anywhere, the
// profit on the chosen outcome (named by `profitLabel`); otherwise "No sure profit at these odds: the best plan
// loses 0.001" (or "breaks even").
std::string Verdict(const Plan &plan, const std::string &profitLabel);

// The verdict's case and its figures, as Verdict words them, for a window that words them in the user's language.
struct VerdictFigures
{
    enum class Kind
    {
        SureProfit,   // profit on staked (share %)
        ProfitIfWins, // profit on staked if the chosen outcome wins (share %), no loss otherwise
        BreaksEven,
        Loses // loss
    };
    Kind kind = Kind::BreaksEven;
    std::string profit; // or the loss, as a positive figure
    std::string staked;
    std::string share; // percent
};
VerdictFigures VerdictOf(const Plan &plan);

// The one line that says which cap holds the plan back, the cap's amount as given:
//   Available: "Held to the 120.00 available at Velvet Odds" (the account's balance or largest stake)
//   Cap:       "Held to the 30.00 cap on outcome 1"          (a cap typed for the leg)
enum class CapWording
{
    Available,
    Cap
};
std::string HeldText(const CapHeld &held, const std::string &legLabel, CapWording wording);

// Money as the planner shows it, always with two decimals at least: rounded to the cent (halves to even),
// except that a loss shows in full ("-0.001", never "0" or "-0.00") and a gain under half a cent shows as much
// as it takes to be seen.
std::string MoneyText(const Rational &value);

inline constexpr int figureDecimals = 6;
inline constexpr long largestFigure = 1'000'000'000;

// How many candidate stakes the exact search tries at most, so that no input keeps it busy for long: it either
// finds the best plan within them or says "Too many stakes to try". The walk in 128-bit integers is some ten
// times as quick as in GMP's, which only the largest scales need.
inline constexpr long long searchBudget = 3'000'000;
inline constexpr long long wideSearchBudget = 300'000;

} // namespace calc::planner
