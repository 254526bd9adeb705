#pragma once

// Recording the trade a pair of bookmaker windows shows: each leg read from its own bookmaker's window (the top
// row), or from this window's rows when its twin is not open, with the texts as shown.

#include "feed/journal.h"

namespace ui {

class BookmakerForm;

// The trade as shown. The windows show no commission, so every leg has none.
feed::RecordedTrade tradeFromBookmakerWindows(const BookmakerForm &window, const BookmakerForm *twin);

// Records it and tells the user the trade's number; a trade the journal refuses gets a plain message saying why.
void recordFromBookmakerWindows(BookmakerForm &window, const BookmakerForm *twin,
                                const feed::TradeRecorder &record);

} // namespace ui
