#pragma once

// The money of a recorded trade, exact to the cent: what each leg brings once the trade is settled, and what the
// trade is sure to bring whichever outcome wins. Every figure comes from the decimal texts the user saw (odds,
// commission in percent, stake), through GMP rationals, never binary floating point.
//
// A leg's result is rounded to the cent (halves to even) on its own, as a bookmaker pays it; a trade's figure is
// the sum of its legs' results, so the per-leg figures of an export add up to the trade's and the journal's.

#include "calc/exact.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc::settlement {

enum class LegState
{
    Open,
    Won,
    Lost,
    Void // the stake comes back
};

struct Leg
{
    std::string outcome;
    std::string odds;       // decimal odds, stake included
    std::string commission; // percent of net winnings
    std::string stake;
    LegState state = LegState::Open;
};

// Checks one leg's texts; throws Failure with a message that names the field and the text. Odds above 1,
// commission from 0 to 100, a stake of zero or more in whole cents.
void CheckLeg(const Leg &leg);

// The leg's result in cents-exact rational form for a state: Won gives stake * (net odds - 1) rounded to the
// cent, Lost gives -stake, Void and Open give 0.
exact::Rational LegResult(const Leg &leg, LegState state);

// The legs' states once `winningOutcome` has won: its legs won, the others lost, void legs stay void.
std::vector<LegState> StatesForWinner(const std::vector<Leg> &legs, std::string_view winningOutcome);

// The realised profit: the sum of every leg's result in its own state. Open legs count as nothing.
exact::Rational RealisedProfit(const std::vector<Leg> &legs);

// The worst-case profit over the outcomes the legs back, a void leg's outcome included (its stake comes back, the
// other legs still lose when it wins). Empty for no legs.
std::optional<exact::Rational> WorstCaseProfit(const std::vector<Leg> &legs);

// The distinct outcomes the legs back, in the order the legs name them.
std::vector<std::string> Outcomes(const std::vector<Leg> &legs);

// A whole-cent amount text ("12.5", "-3.07", "0") as cents; throws Failure for any other text.
long long ParseCents(std::string_view text);
// Cents as the amount text the journal stores and shows: "." as the separator, no thousands separator, trailing
// zeros trimmed as FormatRounded does ("12.5", "-3.07", "0").
std::string FormatCents(long long cents);

} // namespace calc::settlement
