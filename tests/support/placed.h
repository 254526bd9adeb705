#pragma once

// A recorded trade whose every leg the bookmakers took as planned: what a fixture stands for when its point is
// the money afterwards rather than the placing (header only, for the tests that link velmora_journal).

#include "journal/journal.h"

#include <cstdint>

namespace testsupport {

inline std::int64_t placedAsPlanned(journal::Journal &journal, std::int64_t tradeId)
{
    const journal::JournalTrade trade = *journal.trade(tradeId);
    for (const journal::JournalLeg &leg : trade.legs)
        journal.markPlaced(leg.id, leg.odds, leg.stake);
    return tradeId;
}

} // namespace testsupport
