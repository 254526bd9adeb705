#pragma once

// The line the main window's panel shows and its split: what the panel draws, what Place Trades takes and what
// the bookmaker windows are filled with. No line is an empty std::optional<TradeLine>, never a caption.

#include <QString>

#include <optional>

namespace ui {

// One outcome of the line, as the panel shows it: the texts the feed gave and the split's figures.
struct TradeOutcome
{
    QString bookmaker;
    QString player;
    QString odds;
    QString url;    // the bookmaker's site; empty for the draw, which has no link
    QString stake;  // the split's stake, or what the user typed over it
    QString profit; // the split's profit if this outcome wins
};

// The current line with its split at the trade amount.
struct TradeLine
{
    QString tradeAmount;
    TradeOutcome a;
    TradeOutcome b;
    std::optional<TradeOutcome> draw; // three-way lines only
};

} // namespace ui
