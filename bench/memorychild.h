#pragma once

// The memory benchmark's child: the grid shown offscreen, then (with a body file) one refresh listed in it. It
// prints its peak and current resident sizes from /proc/self/status.

#include <QString>

namespace bench {

// bodyFile empty: the plain program, the same grid with nothing listed.
int runMemoryChild(const QString &bodyFile, const QString &databaseFile);

} // namespace bench
