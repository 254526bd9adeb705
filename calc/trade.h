#pragma once

// The arithmetic of a bookmaker window: returns, the recalculation for a new total, and the MAX split.

#include "calc/numbers.h"

#include <functional>
#include <string>
#include <string_view>

namespace calc {

// Trade amount plus an outcome's profit, shown without rounding to cents.
std::string TradeReturn(std::string_view tradeAmount, std::string_view profit);

// The D fields are the draw's, on three-way lines only.
enum class TradeField
{
    PlaceA,
    PlaceB,
    ReturnA,
    ReturnB,
    ProfitA,
    ProfitB,
    PlaceD,
    ReturnD,
    ProfitD
};

// As with the split, a rounded figure arrives twice: computed, then rounded to cents.
using TradeSink = std::function<void(TradeField field, const std::string &text)>;

// Stakes, returns and profits of both outcomes for the total traded, in the order the window shows them.
void RecalculateTrade(std::string_view total, std::string_view euroA, std::string_view euroB, const TradeSink &show);

// A three-way line: the panel's three-way split with the total as its trade amount (stakes and profits, in the
// split's order), then each outcome's return, total plus its profit as shown. So for the trade amount the
// windows show exactly the panel's figures.
void RecalculateThreeWayTrade(std::string_view total, std::string_view euroA, std::string_view euroB,
                              std::string_view euroD, const TradeSink &show);

// The MAX split puts the whole profit on outcome X; outcome Y (and on a three-way line outcome Z) only breaks
// even.
enum class MaxField
{
    PlaceY,
    ProfitY,
    PlaceX,
    ProfitX,
    PlaceZ,
    ProfitZ
};
using MaxSink = std::function<void(MaxField field, const std::string &text)>;

void MaxSplit(std::string_view total, std::string_view oddsX, std::string_view oddsY, const MaxSink &show);

// Three outcomes: Y and Z each get T / their odds cut to cents, X the rest of the total. Shown in the order
// PlaceY, ProfitY, PlaceZ, ProfitZ, PlaceX, ProfitX.
void MaxSplitThreeWay(std::string_view total, std::string_view oddsX, std::string_view oddsY, std::string_view oddsZ,
                      const MaxSink &show);

} // namespace calc
