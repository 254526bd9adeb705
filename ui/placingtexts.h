#pragma once

// How the windows word what the bookmakers did to the plans (journal/placementstats.h): the advice on which leg to
// place first, and the figures of the accounts window's Placing tab.

#include "journal/placementstats.h"

#include <QString>

#include <cstdint>

namespace ui {

// "Place at Velvet Odds first: 18 % of its legs slipped"
QString firstToPlaceText(const journal::FirstToPlace &advice);

// A time from a plan to its placing, to the second: "45 s", "3 min 20 s", "2 h 05 min", "3 d 4 h".
QString durationText(std::int64_t msecs);

// "2 (18 %)": a count of legs and its share of the legs placed.
QString countWithShare(int count, int of);

} // namespace ui
