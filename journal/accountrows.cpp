/*
 * Reads and writes the accounts' tables, turning rows into the journal's value types and back.
 * Kinds and states are stored as short keys, dates as ISO text, and amounts, rates and limits as
 * the text they came in, so nothing is rounded on the way. No function here opens a transaction or
 * checks its input: the caller validates first and groups the calls that must succeed together.
 * Deleting an entry only stamps deleted_at; the row then stays out of readEntries and updateEntry
 * until restoreDeleted clears the stamp or dropDeleted removes it.
 */
#include "journal/accountrows.h"

#include "journal/localcalendar.h"
#include "store/sqlite.h"

#include <QHash>

#include <algorithm>

namespace journal::accountrows {

namespace sql = store::sql;
namespace st = calc::settlement;

namespace {

// These keys must stay equal to the texts of kindText, since readEntries turns them back through
// entryKindFrom. A key changed here alone would come back as an adjustment.
const char *entryKindKey(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Deposit:
        return "deposit";
    case EntryKind::Withdrawal:
        return "withdrawal";
    case EntryKind::Fee:
        return "fee";
    case EntryKind::Adjustment:
        return "adjustment";
    }
    return "deposit";
}

// Paired with stateText in the same way: accountFrom reads the key back through accountStateFrom,
// and a key that one does not know comes back as open.
const char *accountStateKey(AccountState state)
{
    switch (state) {
    case AccountState::Open:
        return "open";
    case AccountState::Limited:
        return "limited";
    case AccountState::Closed:
        return "closed";
    }
    return "open";
}

// The counterpart of bindOptional: NULL in the column becomes an empty text, which is how an
// Account says that a limit, commission or step is not set.
QString optionalText(const sql::Statement &query, int column)
{
    return query.isNull(column) ? QString() : query.text(column);
}

// An empty text is stored as NULL, so a value not set has one form in the table and optionalText
// gives the empty text back.
void bindOptional(sql::Statement &statement, int index, const QString &text)
{
    if (text.isEmpty())
        statement.bindNull(index);
    else
        statement.bind(index, text);
}

// Reads the columns by position, so the numbers here must follow the order of accountColumns. A
// state key that is not known gives an open account instead of failing the read.
Account accountFrom(const sql::Statement &query)
{
    Account account;
    account.bookmaker = query.text(0);
    account.currency = query.text(1);
    account.state = accountStateFrom(query.text(2)).value_or(AccountState::Open);
    account.note = query.text(3);
    account.largestStake = optionalText(query, 4);
    account.commission = optionalText(query, 5);
    account.step = optionalText(query, 6);
    return account;
}

// Ends in a space, so that ORDER BY or WHERE can be appended to it directly.
constexpr const char *accountColumns = "SELECT bookmaker, currency, state, note, largest_stake, commission, step "
                                       "FROM account ";

// A key other than won, lost or void leaves the leg open, "open" itself included.
st::LegState legStateFrom(std::string_view key)
{
    if (key == "won")
        return st::LegState::Won;
    if (key == "lost")
        return st::LegState::Lost;
    if (key == "void")
        return st::LegState::Void;
    return st::LegState::Open;
}

} // namespace

// The setting is the single row with id 1; until one is written the base currency is EUR.
QString baseCurrency(Database &db)
{
    sql::Statement query = db.prepare("SELECT currency FROM base_currency WHERE id = 1");
    return query.step() ? query.text(0) : QStringLiteral("EUR");
}

// The id is fixed at 1, so a second write changes the same row instead of adding another.
void writeBaseCurrency(Database &db, const QString &currency)
{
    sql::Statement update = db.prepare("INSERT INTO base_currency (id, currency) VALUES (1, ?1) "
                                       "ON CONFLICT (id) DO UPDATE SET currency = excluded.currency");
    update.bind(1, currency);
    update.run();
}

std::vector<Account> readAccounts(Database &db)
{
    sql::Statement query = db.prepare(std::string(accountColumns) + "ORDER BY bookmaker");
    std::vector<Account> accounts;
    while (query.step())
        accounts.push_back(accountFrom(query));
    return accounts;
}

std::optional<Account> readAccount(Database &db, const QString &bookmaker)
{
    sql::Statement query = db.prepare(std::string(accountColumns) + "WHERE bookmaker = ?1");
    query.bind(1, bookmaker);
    if (!query.step())
        return std::nullopt;
    // The row is copied out before the reset, because its columns can no longer be read after it.
    Account account = accountFrom(query);
    query.reset();
    return account;
}

// On a conflict the update leaves the bookmaker column out, so an existing row keeps its name as
// it was first written while the other fields take the new values.
void writeAccount(Database &db, const Account &account)
{
    sql::Statement upsert = db.prepare(
        "INSERT INTO account (bookmaker, currency, state, note, largest_stake, commission, step) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (bookmaker) DO UPDATE SET currency = excluded.currency, "
        "state = excluded.state, note = excluded.note, largest_stake = excluded.largest_stake, "
        "commission = excluded.commission, step = excluded.step");
    upsert.bind(1, account.bookmaker);
    upsert.bind(2, account.currency);
    upsert.bindUtf8(3, accountStateKey(account.state));
    upsert.bind(4, account.note);
    bindOptional(upsert, 5, account.largestStake);
    bindOptional(upsert, 6, account.commission);
    bindOptional(upsert, 7, account.step);
    upsert.run();
}

// Does nothing when the account exists, so it can be called before any write of an entry. The
// columns not named here take the table's defaults.
void ensureAccount(Database &db, const QString &bookmaker)
{
    sql::Statement insert = db.prepare("INSERT INTO account (bookmaker, currency) "
                                       "VALUES (?1, (SELECT currency FROM base_currency)) ON CONFLICT DO NOTHING");
    insert.bind(1, bookmaker);
    insert.run();
}

// Entries are counted with or without a deletion mark, whereas the legs of a deleted trade are
// not. SELECT EXISTS gives exactly one row, so the result of step needs no check.
bool hasMoney(Database &db, const QString &bookmaker)
{
    sql::Statement query =
        db.prepare("SELECT EXISTS (SELECT 1 FROM account_entry WHERE bookmaker = ?1) OR EXISTS (SELECT 1 FROM "
                   "journal_leg l JOIN journal_trade t ON t.id = l.trade_id "
                   "WHERE l.bookmaker = ?1 COLLATE NOCASE AND t.deleted_at IS NULL)");
    query.bind(1, bookmaker);
    query.step();
    const bool found = query.int64(0) != 0;
    query.reset();
    return found;
}

// The name stored is the one in the account's row, not the one passed in, so the ledger spells
// each bookmaker as its account does. The account must be there first (ensureAccount): without it
// the inner SELECT yields NULL.
std::int64_t insertEntry(Database &db, const LedgerEntry &entry)
{
    sql::Statement insert = db.prepare("INSERT INTO account_entry (bookmaker, kind, entry_date, amount, note) "
                                       "VALUES ((SELECT bookmaker FROM account WHERE bookmaker = ?1), ?2, ?3, ?4, ?5)");
    insert.bind(1, entry.bookmaker);
    insert.bindUtf8(2, entryKindKey(entry.kind));
    insert.bind(3, entry.date.toString(Qt::ISODate));
    insert.bind(4, entry.amount);
    insert.bind(5, entry.note);
    insert.run();
    return db.lastInsertRowId();
}

bool updateEntry(Database &db, const LedgerEntry &entry)
{
    sql::Statement update = db.prepare(
        "UPDATE account_entry SET bookmaker = (SELECT bookmaker FROM account WHERE bookmaker = ?2), kind = ?3, "
        "entry_date = ?4, amount = ?5, note = ?6 WHERE id = ?1 AND deleted_at IS NULL");
    update.bind(1, entry.id);
    update.bind(2, entry.bookmaker);
    update.bindUtf8(3, entryKindKey(entry.kind));
    update.bind(4, entry.date.toString(Qt::ISODate));
    update.bind(5, entry.amount);
    update.bind(6, entry.note);
    update.run();
    // SQLite counts a matched row as changed even when its new values equal the old ones, so
    // saving an entry unaltered still returns true.
    return db.changes() == 1;
}

void dropDeleted(Database &db)
{
    db.execute("DELETE FROM account_entry WHERE deleted_at IS NOT NULL");
}

// The test on deleted_at keeps the time of an earlier deletion: marking the same entry twice
// returns false the second time.
bool markDeleted(Database &db, std::int64_t id, std::int64_t atMsecs)
{
    sql::Statement update = db.prepare("UPDATE account_entry SET deleted_at = ?2 WHERE id = ?1 AND deleted_at IS NULL");
    update.bind(1, id);
    update.bind(2, atMsecs);
    update.run();
    return db.changes() == 1;
}

bool hasDeleted(Database &db)
{
    sql::Statement query = db.prepare("SELECT 1 FROM account_entry WHERE deleted_at IS NOT NULL LIMIT 1");
    const bool found = query.step();
    query.reset();
    return found;
}

// Gives back one id but clears every mark. The two agree as long as at most one entry is marked,
// which Accounts::deleteEntry keeps to by calling dropDeleted before each new mark.
std::optional<std::int64_t> restoreDeleted(Database &db)
{
    sql::Statement find = db.prepare("SELECT id FROM account_entry WHERE deleted_at IS NOT NULL LIMIT 1");
    if (!find.step())
        return std::nullopt;
    const std::int64_t id = find.int64(0);
    // Ends the read before the UPDATE changes the same table.
    find.reset();
    db.execute("UPDATE account_entry SET deleted_at = NULL WHERE deleted_at IS NOT NULL");
    return id;
}

// ISO dates sort as text in calendar order ("2026-03-01" before "2026-11-01"), and the id settles
// the order within a day.
std::vector<LedgerEntry> readEntries(Database &db)
{
    sql::Statement query = db.prepare("SELECT id, bookmaker, kind, entry_date, amount, note FROM account_entry "
                                      "WHERE deleted_at IS NULL ORDER BY entry_date, id");
    std::vector<LedgerEntry> entries;
    while (query.step()) {
        LedgerEntry &entry = entries.emplace_back();
        entry.id = query.int64(0);
        entry.bookmaker = query.text(1);
        entry.kind = entryKindFrom(query.text(2)).value_or(EntryKind::Adjustment);
        entry.date = QDate::fromString(query.text(3), Qt::ISODate);
        entry.amount = query.text(4);
        entry.note = query.text(5);
    }
    return entries;
}

std::vector<Rate> readRates(Database &db)
{
    sql::Statement query = db.prepare("SELECT currency, rated_on, rate FROM currency_rate ORDER BY currency, rated_on");
    std::vector<Rate> rates;
    while (query.step())
        rates.push_back(Rate{query.text(0), QDate::fromString(query.text(1), Qt::ISODate), query.text(2)});
    return rates;
}

// One rate per currency and day: writing a second one for the same day replaces the first.
void writeRate(Database &db, const Rate &rate)
{
    sql::Statement upsert = db.prepare("INSERT INTO currency_rate (currency, rated_on, rate) VALUES (?1, ?2, ?3) "
                                       "ON CONFLICT (currency, rated_on) DO UPDATE SET rate = excluded.rate");
    upsert.bind(1, rate.currency);
    upsert.bind(2, rate.date.toString(Qt::ISODate));
    upsert.bind(3, rate.rate);
    upsert.run();
}

void deleteRate(Database &db, const QString &currency, const QDate &date)
{
    sql::Statement remove = db.prepare("DELETE FROM currency_rate WHERE currency = ?1 AND rated_on = ?2");
    remove.bind(1, currency);
    remove.bind(2, date.toString(Qt::ISODate));
    remove.run();
}

namespace {

// Reads the columns by position, in the order of legColumns. Works for rows in any order, but the
// day is looked up least often when a trade's legs follow each other.
std::vector<AccountLeg> legsOf(sql::Statement &query, LocalCalendar &calendar)
{
    std::vector<AccountLeg> legs;
    QHash<QByteArray, QString> names; // one copy of each bookmaker's name
    std::int64_t lastTrade = -1;
    qint32 lastDay = 0;
    while (query.step()) {
        AccountLeg &leg = legs.emplace_back();
        const std::string_view name = query.utf8(0);
        // Wraps SQLite's own buffer, to look the name up without copying it. The buffer holds only
        // until the next step, so the key must not outlive this row.
        const QByteArray key = QByteArray::fromRawData(name.data(), static_cast<qsizetype>(name.size()));
        auto found = names.constFind(key);
        // The key put into the hash is a real copy: one made from the raw buffer would dangle
        // after the next step.
        if (found == names.constEnd())
            found = names.insert(QByteArray(name.data(), static_cast<qsizetype>(name.size())), QString::fromUtf8(key));
        leg.bookmaker = *found;
        leg.state = legStateFrom(query.utf8(1));
        leg.stakeCents = st::ParseCents(query.utf8(2));
        // A leg with no result yet has NULL there and counts as 0.
        leg.resultCents = query.isNull(3) ? 0 : st::ParseCents(query.utf8(3));
        leg.tradeId = query.int64(4);
        leg.planned = query.utf8(6) == "planned";
        // The day comes from the trade's own time, so it is worked out once per run of legs: for
        // trades 7, 7, 8 the calendar is asked twice.
        if (leg.tradeId != lastTrade) {
            lastTrade = leg.tradeId;
            lastDay = static_cast<qint32>(calendar.dateOf(query.int64(5)).toJulianDay());
        }
        leg.localDay = lastDay;
    }
    return legs;
}

// The legs lead (CROSS JOIN keeps SQLite from walking the trades first): one bookmaker's are found by its index.
constexpr std::string_view legColumns = "SELECT l.bookmaker, l.state, l.stake, l.result, l.trade_id, t.recorded_at, "
                                        "l.placement "
                                        "FROM journal_leg l CROSS JOIN journal_trade t ON t.id = l.trade_id "
                                        "WHERE t.deleted_at IS NULL ";

} // namespace

std::vector<AccountLeg> readLegs(Database &db, LocalCalendar &calendar)
{
    // In the order they were written: a trade's legs are written together, so they come together.
    sql::Statement query = db.prepare(std::string(legColumns) + "ORDER BY l.id");
    return legsOf(query, calendar);
}

std::vector<AccountLeg> readLegsAt(Database &db, const QString &bookmaker, LocalCalendar &calendar)
{
    // Through the index on the name, ordered here: with ORDER BY, SQLite would rather walk the whole table in order.
    sql::Statement query = db.prepare(std::string(legColumns) + "AND l.bookmaker = ?1 COLLATE NOCASE");
    query.bind(1, bookmaker.trimmed());
    std::vector<AccountLeg> legs = legsOf(query, calendar);
    // Brings each trade's legs together, as overviewOf needs to count trades. The stable sort
    // leaves the legs within a trade in the order the query gave them.
    std::stable_sort(legs.begin(), legs.end(),
                     [](const AccountLeg &a, const AccountLeg &b) { return a.tradeId < b.tradeId; });
    return legs;
}

} // namespace journal::accountrows
