#pragma once

// The journal as CSV (RFC 4180, UTF-8, CRLF line ends): a header row, then one row per leg with its trade's
// number. Amounts and odds are written as the journal holds them, "." as the separator and no thousands
// separator, so a spreadsheet reads them as numbers. A text cell that a spreadsheet would run as a formula
// (starting with =, +, -, @, a tab or a carriage return) gets a leading apostrophe; amount cells never do.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace journal {

struct JournalTrade;
struct LedgerEntry;

namespace csv {

enum class Cell
{
    Text,
    Amount
};

// One field, quoted when it holds a comma, a quote or a line break, quotes doubled.
QByteArray field(const QString &value, Cell kind);
// Fields joined by commas, ended by CRLF.
QByteArray row(const std::vector<std::pair<QString, Cell>> &fields);

QStringList journalHeader();
QByteArray journalCsv(const std::vector<const JournalTrade *> &trades);

// The accounts' ledger: one row per entry, its amount signed as it moves the balance (withdrawals and fees
// negative), in the currency `currencyOf` gives for its bookmaker.
QStringList ledgerHeader();
QByteArray ledgerCsv(const std::vector<LedgerEntry> &entries,
                     const std::function<QString(const QString &bookmaker)> &currencyOf);

} // namespace csv
} // namespace journal
