#pragma once

// Recording the trade a pair of bookmaker windows shows: each leg read from its own bookmaker's window (the top
// row), or from this window's rows when its twin is not open, with the texts as shown.

#include "journal/journal.h"

class QWidget;

namespace calc::planner {
struct Plan;
}

namespace ui {

class BookmakerWindow;
struct PlannerLine;

// The trade as shown. The windows show no commission, so every leg has none.
journal::RecordedTrade tradeFromBookmakerWindows(const BookmakerWindow &window, const BookmakerWindow *twin);

// The trade the stake planner shows: its stakes and the line's odds, each leg's commission as the plan applied
// it, the plan's worst case.
journal::RecordedTrade tradeFromPlan(const calc::planner::Plan &plan, const PlannerLine &line);

// Records a trade and tells the user the trade's number; a trade the journal refuses gets a plain message saying why.
void recordFromBookmakerWindows(BookmakerWindow &window, const BookmakerWindow *twin, const journal::TradeRecorder &record);
void recordTrade(const journal::RecordedTrade &trade, const journal::TradeRecorder &record, QWidget *parent);

} // namespace ui
