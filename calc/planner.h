#pragma once

// The stake planner: stakes a trader can actually place. Each stake is a whole number of its bookmaker's stake
// step (or one leg is locked at a given stake), commission comes off net winnings, and the plan chosen is the
// best one exactly, in GMP rationals from the decimal texts: never binary floating point.
//
// A plan puts s_i = k_i * step_i on outcome i (k_i >= 1); its return is s_i * n_i with the net odds
// n_i = 1 + (odds_i - 1) * (1 - commission_i / 100), its profit the return less the total staked.
//
//   Same profit, nothing locked:  total staked <= total; the greatest worst-case profit, then the smaller total.
//   Same profit, one leg locked:  that stake fixed, no cap; the greatest worst-case profit, then the smaller total.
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
    std::string odds;
    std::string commission = "0"; // percent on net winnings
    std::string step = "1";
};

struct PlanInput
{
    std::vector<LegInput> legs; // two or three
    std::string total;          // the most to stake; not needed (and ignored) with a locked leg
    Mode mode = Mode::SameProfit;
    int profitLeg = 0;        // AllOnOne: the outcome taking the profit (0-based)
    int lockedLeg = -1;       // -1: none
    std::string lockedStake;  // the locked leg's stake, exactly
};

struct Plan
{
    std::vector<Rational> netOdds;
    std::vector<Rational> stakes;
    std::vector<Rational> returns;
    std::vector<Rational> profits;
    Rational staked;
    Rational worst;     // the smallest profit over the outcomes
    Rational objective; // what the plan maximises: `worst`, or in AllOnOne the profit on the chosen outcome
    Mode mode = Mode::SameProfit;
    int profitLeg = 0;

    bool sure() const { return worst > 0; }
    // Whether the plan promises a gain: a sure profit, or in AllOnOne a profit on its outcome and no loss
    // elsewhere. Otherwise its verdict starts "No sure profit".
    bool promisesProfit() const { return sure() || (mode == Mode::AllOnOne && worst >= 0 && objective > 0); }
    // Money as MoneyText shows it: stakes exactly ("23.00", "53.85", "0.015"), returns and profits to the cent,
    // a loss in full and the return beside it too.
    std::string stakeText(std::size_t leg) const;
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
    Kind kind = Kind::BadInput;
    std::string message;
};

using PlanResult = std::variant<Plan, PlanError>;

// Pure: texts in, the best plan or a one-line reason out. Never throws for any input. Every figure has at most
// six decimals and is at most 1,000,000,000; the field's message says which is not.
PlanResult MakePlan(const PlanInput &input);

// The plain verdict: "Sure profit 0.18 on 84.00 staked (0.21 %)"; in AllOnOne with nothing lost anywhere, the
// profit on the chosen outcome (named by `profitLabel`); otherwise "No sure profit at these odds: the best plan
// loses 0.001" (or "breaks even").
std::string Verdict(const Plan &plan, const std::string &profitLabel);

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
