#pragma once

// The benchmarks' databases: made from the shipped schema and rows through SQLite's own API, so both contenders
// start from the same file.

#include <QString>
#include <QStringList>

namespace bench {

// Creates path (which must not exist) from data/schema.sql and data/seed.sql. Throws std::runtime_error.
void createDatabase(const QString &path);

// The bookmaker names of the provider table, in file order.
QStringList providerNames(const QString &path);

// The journal mode and synchronous level a fresh connection gets, as "delete/2": both contenders keep SQLite's
// defaults, and the report shows which they are.
QString journalSettings(const QString &path);

} // namespace bench
