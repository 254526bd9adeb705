#pragma once

// The line the main window's panel shows and its split: what the panel draws, what Place Trades takes and what
// the bookmaker windows are filled with. No line is an empty std::optional<TradeLine>, never a caption.

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <optional>

namespace ui {

// The name a line's draw goes by as an outcome: in the panel's line, the planner's legs and the journal's records,
// the same in every language, so a journal reads alike whichever language recorded it.
inline const QString DrawOutcome = QStringLiteral("Draw");

// An outcome's name as a window shows it: the draw in the user's language, a player as the feed gave it.
inline QString shownOutcome(const QString &name)
{
    return name == DrawOutcome ? QCoreApplication::translate("ui::TradeLine", "Draw") : name;
}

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
    QString sport; // as the feed gives them; the journal records them with the trade
    QString eventDate;
    TradeOutcome a;
    TradeOutcome b;
    std::optional<TradeOutcome> draw; // three-way lines only
    // Which listed line it is (store::LineSnapshot::identity), so its windows can tell when a refresh moves its
    // odds or drops it; none for a line not taken from the list.
    std::optional<std::uint64_t> identity;
};

} // namespace ui
