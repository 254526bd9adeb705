#pragma once

// A feed body as the data service sends one: N records, one per line, over the shipped bookmakers.

#include <QByteArray>
#include <QStringList>

#include <cstdint>

namespace bench {

// Deterministic for a given seed, so every run and both contenders see the same bytes. About a third of the
// lines are three-way; bookmaker names are taken from the list as given, a few in another letter case, and the
// quotes in names come doubled as the store's SQL literals write them.
QByteArray makeFeedBody(int lines, const QStringList &bookmakers, std::uint64_t seed = 20261221);

} // namespace bench
