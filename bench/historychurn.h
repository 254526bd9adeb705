#pragma once

// The line history when the lines move: two lists that differ as a busy minute of the feed does (a tenth of the
// figures moved, a twentieth of the lines replaced by new ones), recorded in turn, so every round writes.

#include "store/lines.h"

#include <QString>

#include <memory>

namespace bench {

struct HistoryChurn
{
    double seconds = 0;      // one record() of a list, median
    std::size_t written = 0; // new, moved and gone lines per round
};

// `lines`: a listed snapshot (from the store's line query); the history goes into a file in `folder`.
HistoryChurn measureHistoryChurn(const store::LineSnapshot &lines, const QString &folder, int rounds);

} // namespace bench
