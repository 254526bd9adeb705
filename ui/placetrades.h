#pragma once

// Place Trades: one bookmaker window per bookmaker of the selected line, made once and refilled afterwards.

#include <QString>

#include <memory>

class QWidget;

namespace ui {

class TradeWindows;

// The captions of the selection panel's bookmaker names before any line has been computed.
inline const QString PlaceholderBookmakerA = QStringLiteral("Bookmaker A");
inline const QString PlaceholderBookmakerB = QStringLiteral("Bookmaker B");

// What Place Trades takes from the main window's panel and from the current line.
struct PlaceTradesInput
{
    QString bookmakerA;  // Label6
    QString bookmakerB;  // Label7
    QString tradeAmount; // Edit1
    QString stakeA;      // Edit2
    QString stakeB;      // Edit3
    QString profitA;     // Label16
    QString profitB;     // Label17
    // From the current line; empty texts when the list has no current line.
    QString playerA, playerB, oddsA, oddsB, urlA, urlB;
};

// Throws on the first failing step; what was filled before stays filled. Its messages belong to owner.
void placeTrades(const PlaceTradesInput &input, TradeWindows &windows, QWidget *owner = nullptr);

} // namespace ui
