#pragma once

// The memory benchmark's child: the grid shown offscreen, then (with a body file) one refresh listed in it. It
// prints its peak and current resident sizes from /proc/self/status.

#include <QString>

namespace bench {

// databaseFile empty: the plain program, the same grid with nothing listed. bodyFile "-": an empty body, so the
// database is open and nothing is listed.
int runMemoryChild(const QString &bodyFile, const QString &databaseFile);

} // namespace bench
