#pragma once

// The accounts' SQL: the statements on account, account_entry, currency_rate and base_currency, and the one read
// of the journal's legs the figures need. The rules live in accounts.cpp, which also holds the transactions.

#include "journal/accountfigures.h"
#include "journal/accounts.h"
#include "journal/localcalendar.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace store::sql {
class Database;
}

namespace journal::accountrows {

using store::sql::Database;

QString baseCurrency(Database &db);
void writeBaseCurrency(Database &db, const QString &currency);

std::vector<Account> readAccounts(Database &db); // by name without case
std::optional<Account> readAccount(Database &db, const QString &bookmaker);
void writeAccount(Database &db, const Account &account); // inserted, or replacing the one of that name
// An account for the bookmaker when it has none, in the base currency.
void ensureAccount(Database &db, const QString &bookmaker);
// Whether the bookmaker has ledger entries (deleted ones included: they may come back) or journal legs.
bool hasMoney(Database &db, const QString &bookmaker);

std::int64_t insertEntry(Database &db, const LedgerEntry &entry);
bool updateEntry(Database &db, const LedgerEntry &entry); // false: no such entry, or deleted
void dropDeleted(Database &db);
bool markDeleted(Database &db, std::int64_t id, std::int64_t atMsecs); // false: no such entry
bool hasDeleted(Database &db);
std::optional<std::int64_t> restoreDeleted(Database &db);
std::vector<LedgerEntry> readEntries(Database &db); // not deleted, by date and number

std::vector<Rate> readRates(Database &db); // by currency and date
void writeRate(Database &db, const Rate &rate);
void deleteRate(Database &db, const QString &currency, const QDate &date);

// The legs of every trade not deleted, in the order they were written: each trade's legs together.
// The calendar keeps each day's offset from UTC between reads: working one out reads the system's time zone.
std::vector<AccountLeg> readLegs(Database &db, LocalCalendar &calendar);
// The same, of one bookmaker only (its name without case).
std::vector<AccountLeg> readLegsAt(Database &db, const QString &bookmaker, LocalCalendar &calendar);

} // namespace journal::accountrows
