#pragma once

// Recording the trade a pair of bookmaker windows shows: each leg read from its own bookmaker's window (the top
// row), or from this window's rows when its twin is not open, with the texts as shown.

#include "feed/journal.h"

class QWidget;

namespace calc::planner {
struct Plan;
}

namespace ui {

class BookmakerForm;
struct PlannerLine;

// The trade as shown. The windows show no commission, so every leg has none.
feed::RecordedTrade tradeFromBookmakerWindows(const BookmakerForm &window, const BookmakerForm *twin);

// The trade the stake planner shows: its stakes and the line's odds, each leg's commission as the plan applied
// it, the plan's worst case.
feed::RecordedTrade tradeFromPlan(const calc::planner::Plan &plan, const PlannerLine &line);

// Records a trade and tells the user the trade's number; a trade the journal refuses gets a plain message saying why.
void recordFromBookmakerWindows(BookmakerForm &window, const BookmakerForm *twin, const feed::TradeRecorder &record);
void recordTrade(const feed::RecordedTrade &trade, const feed::TradeRecorder &record, QWidget *parent);

} // namespace ui
