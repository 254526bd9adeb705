#pragma once

// Recording the trade a bookmaker window shows: every leg read from the window asked, whose rows show the whole
// line (two legs, or three with the draw), with the texts as shown. Then marking the window's leg of it placed or
// rejected, once the bookmaker has answered.

#include "journal/journal.h"
#include "ui/bookmakerwindow.h"

#include <optional>

class QWidget;

namespace calc::planner {
struct Plan;
}

namespace ui {

class JournalWindow;
struct PlannerLine;

// The trade as the window shows it: one leg per row, in the line's order (A, B, the draw), each with the Place
// column's stake, or the MAX column's when a MAX box is chosen; the least of the matching profits is the worst
// case. The windows show no commission, so every leg has none.
journal::RecordedTrade tradeFromBookmakerWindows(const BookmakerWindow &window);

// What a trade is known by when asking whether it was recorded before: its players and its legs' texts.
QString recordedTradeKey(const journal::RecordedTrade &trade);

// The trade the stake planner shows: its stakes and the line's odds, each leg's commission as the plan applied
// it, the plan's worst case.
journal::RecordedTrade tradeFromPlan(const calc::planner::Plan &plan, const PlannerLine &line);

// Records the window's trade and tells the user its number and, for a MAX split, which; a trade recorded from
// the windows before in this run is recorded again only when the user says so.
void recordFromBookmakerWindows(BookmakerWindow &window, const journal::TradeRecorder &record);
// Records a trade and tells the user the trade's number; a trade the journal refuses gets a plain message saying why.
void recordTrade(const journal::RecordedTrade &trade, const journal::TradeRecorder &record, QWidget *parent);

// The leg a bookmaker window marks: at the window's bookmaker, backing an outcome of its own rows, still to place,
// in the trade the windows recorded for the line shown, or else in the latest open trade recorded (from the
// planner too) for the same line: the same sport, event date and players.
struct LegToMark
{
    std::optional<journal::JournalTrade> trade; // none: there is no such leg
    std::size_t leg = 0;                        // which of the trade's legs
    QString whyNot;                             // when there is none: why, in one line
};
LegToMark legToMark(const BookmakerWindow &window, journal::Journal &journal);

// Marks the window's leg: placed in the box with the accepted odds and stake, rejected after a question. Without
// such a leg the user is told why. The journal window shows the change.
void markFromBookmakerWindow(BookmakerWindow &window, TradeWindows::Marking marking, JournalWindow &journalWindow);

} // namespace ui
