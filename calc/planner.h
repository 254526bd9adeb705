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
    // Stakes as exact decimals ("23", "53.85"); returns and profits rounded to the cent, halves to even.
    std::string stakeText(std::size_t leg) const;
    std::string returnText(std::size_t leg) const;
    std::string profitText(std::size_t leg) const;
    std::string stakedText() const;
    std::string worstText() const;
    std::string objectiveText() const;
    // The worst case as a share of the total staked, in percent to two places ("0.21").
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

// Pure: texts in, the best plan or a one-line reason out. Never throws for any input.
PlanResult MakePlan(const PlanInput &input);

// The plain verdict: "Sure profit 0.18 on 84 staked (0.21 %)" or "No sure profit at these odds: worst case
// -0.27"; in AllOnOne with nothing lost anywhere, the profit on the chosen outcome (named by `profitLabel`).
std::string Verdict(const Plan &plan, const std::string &profitLabel);

// How many steps of the search the planner takes at most, so that no input makes it run for long.
inline constexpr long long searchBudget = 40'000'000;

} // namespace calc::planner
