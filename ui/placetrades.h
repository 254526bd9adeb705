#pragma once

// Place Trades: one bookmaker window per bookmaker of the selected line, made once and refilled afterwards.

#include <optional>

class QWidget;

namespace ui {

class TradeWindows;
struct TradeLine;

// Fills the windows of outcomes A and B with the line and its split, and on a three-way line the draw's window
// too (one window per bookmaker of the line, each with a row per outcome); without a line it does nothing.
// Throws on the first failing step; what was filled before stays filled. Its messages belong to owner.
void placeTrades(const std::optional<TradeLine> &line, TradeWindows &windows, QWidget *owner = nullptr);

} // namespace ui
