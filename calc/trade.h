#pragma once

// The arithmetic of a bookmaker window: returns, the recalculation for a new total, and the MAX split.

#include "calc/numbers.h"

#include <functional>
#include <string>
#include <string_view>

namespace calc {

// Trade amount plus an outcome's profit, shown without rounding to cents.
std::string TradeReturn(std::string_view tradeAmount, std::string_view profit);

enum class TradeField { PlaceA, PlaceB, ReturnA, ReturnB, ProfitA, ProfitB };

// As with the split, a rounded figure arrives twice: computed, then rounded to cents.
using TradeSink = std::function<void(TradeField field, const std::string &text)>;

// Stakes, returns and profits of both outcomes for the total traded, in the order the window shows them.
void RecalculateTrade(std::string_view total, std::string_view euroA, std::string_view euroB, const TradeSink &show);

// The MAX split puts the whole profit on outcome X; outcome Y only breaks even.
enum class MaxField { PlaceY, ProfitY, PlaceX, ProfitX };
using MaxSink = std::function<void(MaxField field, const std::string &text)>;

void MaxSplit(std::string_view total, std::string_view oddsX, std::string_view oddsY, const MaxSink &show);

} // namespace calc
