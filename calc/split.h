#pragma once

// The stake split of the selected line: how much to stake on each outcome so every outcome returns the same.

#include "calc/numbers.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

enum class SplitField
{
    StakeA,
    ProfitA,
    StakeB,
    ProfitB,
    StakeD,
    ProfitD
};

// Receives each text in the order the panel shows it. A rounded figure arrives twice: first as computed,
// then rounded to cents, so a failure while rounding leaves the computed text on show.
using SplitSink = std::function<void(SplitField field, const std::string &text)>;

// The draw odds of a two-way line; the store's line query binds this very text.
inline constexpr std::string_view TwoWayDrawOdds = "NA";

// A line is two-way when its draw odds are exactly TwoWayDrawOdds.
bool IsTwoWay(std::string_view oddsD);

// The split runs only for lines whose arbitrage figure, rounded half to even, is above zero.
// A missing figure counts as zero.
bool SplitGuardPasses(std::optional<double> arbitrage);

// Parses every input before the first text is shown, then yields the stakes and profits.
void SplitStakes(std::string_view oddsA, std::string_view oddsB, std::string_view oddsD, std::string_view tradeAmount,
                 const SplitSink &show);

// The three-way split whatever the draw's text: what SplitStakes runs for a line with a draw.
void SplitThreeWay(std::string_view oddsA, std::string_view oddsB, std::string_view oddsD, std::string_view tradeAmount,
                   const SplitSink &show);

} // namespace calc
