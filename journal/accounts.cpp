/*
 * Checks what the user enters, writes it through accountrows, and gathers the rows from which
 * overviewOf works out the figures. A change is first trimmed and checked field by field, then
 * handed to writing(), which runs it in one transaction; a refused value throws InputFailure with
 * the field it belongs to, while a store failure is told with the action and the file. The
 * overviews read inside a transaction of their own, so their ledger, legs and rates belong to the
 * same moment. The text functions for states and kinds also serve accountrows when it reads the
 * stored keys back.
 */
#include "journal/accounts.h"

#include "calc/settlement.h"
#include "journal/accountrows.h"
#include "journal/journalrows.h"
#include "journal/localcalendar.h"
#include "store/localdb.h"

#include <QCoreApplication>
#include <QDateTime>

namespace journal {

namespace sql = store::sql;
namespace arows = accountrows;

namespace {

// Parses to an exact Rational, and turns any parsing error into an InputFailure that names the
// field and quotes the text. `what` is the label already translated for the message.
Rational parsed(Field field, const QString &what, const QString &text)
{
    try {
        return calc::exact::ParseDecimal(text.toStdString());
    } catch (const std::exception &) {
        throw InputFailure(
            field, QCoreApplication::translate("journal::Accounts", "%1: '%2' is not a number").arg(what, text));
    }
}

// A name made of spaces only is empty once trimmed, and is refused like a missing one.
QString checkedName(const QString &bookmaker)
{
    const QString name = bookmaker.trimmed();
    if (name.isEmpty())
        throw InputFailure(Field::Bookmaker,
                           QCoreApplication::translate("journal::Accounts", "An account needs its bookmaker's name"));
    return name;
}

// The texts as they are kept: trimmed, and checked field by field in the order the window shows them.
Account checkedAccount(const Account &given)
{
    // Starts from a copy, so the state, which needs no check, carries over.
    Account account = given;
    account.bookmaker = checkedName(given.bookmaker);
    account.currency = checkedCurrency(given.currency);
    account.note = given.note.trimmed();
    account.largestStake = given.largestStake.trimmed();
    account.commission = given.commission.trimmed();
    account.step = given.step.trimmed();
    // The three limits are optional: an empty text means not set and skips the check, and is later
    // stored as NULL.
    if (!account.largestStake.isEmpty())
        checkedPositive(Field::LargestStake, QCoreApplication::translate("journal::Accounts", "Largest stake"),
                        account.largestStake);
    if (!account.commission.isEmpty()) {
        const Rational commission = parsed(
            Field::Commission, QCoreApplication::translate("journal::Accounts", "Commission"), account.commission);
        // Both ends are allowed: 0 and 100 pass, 100.5 does not.
        if (commission < 0 || commission > 100)
            throw InputFailure(Field::Commission,
                               QCoreApplication::translate("journal::Accounts", "Commission must be from 0 to 100 %"));
    }
    if (!account.step.isEmpty())
        checkedPositive(Field::Step, QCoreApplication::translate("journal::Accounts", "Stake step"), account.step);
    return account;
}

// The copy carries the id and kind over unchanged; editEntry needs the id to find its row.
LedgerEntry checkedEntry(const LedgerEntry &given)
{
    LedgerEntry entry = given;
    entry.bookmaker = checkedName(given.bookmaker);
    if (!entry.date.isValid())
        throw InputFailure(Field::Date,
                           QCoreApplication::translate("journal::Accounts", "A ledger entry needs its date"));
    entry.amount = given.amount.trimmed();
    // Called only for its exceptions. The entry keeps the amount as trimmed text, so "12.50" is
    // stored as "12.50".
    checkedAmount(entry.amount, entry.kind);
    entry.note = given.note.trimmed();
    return entry;
}

// `base` is the current base currency in upper case. The comparison comes after checkedCurrency
// has upper-cased the given code, so "eur" is refused when the base is EUR.
Rate checkedRate(const Rate &given, const QString &base)
{
    Rate rate = given;
    rate.currency = checkedCurrency(given.currency);
    if (rate.currency == base)
        throw InputFailure(Field::Currency, QCoreApplication::translate("journal::Accounts",
                                                                        "%1 is the base currency: its rate is always 1")
                                                .arg(base));
    if (!rate.date.isValid())
        throw InputFailure(Field::Date, QCoreApplication::translate("journal::Accounts", "A rate needs its date"));
    rate.rate = given.rate.trimmed();
    checkedPositive(Field::Rate, QCoreApplication::translate("journal::Accounts", "Rate"), rate.rate);
    return rate;
}

} // namespace

// Not translated, because accountStateFrom compares stored keys with these texts. They must stay
// equal to accountStateKey in accountrows.cpp.
QString stateText(AccountState state)
{
    switch (state) {
    case AccountState::Open:
        return QStringLiteral("open");
    case AccountState::Limited:
        return QStringLiteral("limited");
    case AccountState::Closed:
        return QStringLiteral("closed");
    }
    return QStringLiteral("open");
}

// Also the stored key of the kind, as entryKindKey writes it, so it must not be translated. The
// message of checkedAmount puts it into its sentence as it is.
QString kindText(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Deposit:
        return QStringLiteral("deposit");
    case EntryKind::Withdrawal:
        return QStringLiteral("withdrawal");
    case EntryKind::Fee:
        return QStringLiteral("fee");
    case EntryKind::Adjustment:
        return QStringLiteral("adjustment");
    }
    return QStringLiteral("deposit");
}

// Inverts stateText by trying each state, so the two cannot drift apart, but a new state has to be
// added to the list here as well. The match is exact: "Open" gives none.
std::optional<AccountState> accountStateFrom(const QString &text)
{
    for (const AccountState state : {AccountState::Open, AccountState::Limited, AccountState::Closed}) {
        if (text == stateText(state))
            return state;
    }
    return std::nullopt;
}

// The same search over kindText. A kind left out of this list would be read back from the ledger
// as an adjustment.
std::optional<EntryKind> entryKindFrom(const QString &text)
{
    for (const EntryKind kind : {EntryKind::Deposit, EntryKind::Withdrawal, EntryKind::Fee, EntryKind::Adjustment}) {
        if (text == kindText(kind))
            return kind;
    }
    return std::nullopt;
}

// " usd " becomes "USD". Only the letters A to Z count, which also keeps the length at three:
// upper-casing a letter such as ß would make two of it. Whether the code is a real currency is not
// checked.
QString checkedCurrency(const QString &text)
{
    const QString code = text.trimmed();
    const bool threeLetters = code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) {
                                  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
                              });
    if (!threeLetters)
        throw InputFailure(Field::Currency,
                           QCoreApplication::translate("journal::Accounts",
                                                       "Currency: '%1' is not a code of three letters (EUR, USD, GBP)")
                               .arg(text));
    return code.toUpper();
}

Rational checkedPositive(Field field, const QString &what, const QString &text)
{
    const Rational value = parsed(field, what, text.trimmed());
    if (value <= 0)
        throw InputFailure(field, QCoreApplication::translate("journal::Accounts", "%1 must be above 0").arg(what));
    return value;
}

// Checks in a fixed order, so the user is told of the first thing wrong: not a number, not whole
// cents, zero, the wrong sign for the kind, too large.
Rational checkedAmount(const QString &text, EntryKind kind)
{
    const QString trimmed = text.trimmed();
    const Rational amount = parsed(Field::Amount, QCoreApplication::translate("journal::Accounts", "Amount"), trimmed);
    // Whole cents are those that rounding to two places leaves alone: 12.30 stays equal and
    // passes, 12.345 rounds to 12.34 and is refused.
    if (calc::exact::RoundHalfEven(amount, 2) != amount)
        throw InputFailure(
            Field::Amount,
            QCoreApplication::translate("journal::Accounts", "Amount: '%1' is not in whole cents").arg(trimmed));
    if (amount == 0)
        throw InputFailure(Field::Amount, QCoreApplication::translate("journal::Accounts", "Amount must not be 0"));
    // -5.00 passes as an adjustment only. Withdrawals and fees are entered above 0, as ledgerCents
    // subtracts them itself.
    if (amount < 0 && kind != EntryKind::Adjustment)
        throw InputFailure(Field::Amount,
                           QCoreApplication::translate(
                               "journal::Accounts", "Amount of a %1 must be above 0; an adjustment may take money out")
                               .arg(kindText(kind)));
    // The number of cents is not kept; the call only shows whether the amount fits, after the
    // checks above have dealt with the other reasons to refuse it.
    try {
        calc::settlement::ParseCents(trimmed.toStdString());
    } catch (const std::exception &) {
        throw InputFailure(Field::Amount,
                           QCoreApplication::translate("journal::Accounts", "Amount: '%1' is too large").arg(trimmed));
    }
    return amount;
}

// Ignores surrounding spaces and the case of A to Z only, as SQLite's NOCASE does for case: "BET"
// and "bet" are one bookmaker, "É" and "é" make two. Folding more letters here would make the
// entries and the legs disagree about which names match.
bool sameBookmaker(const QString &a, const QString &b)
{
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        QChar c = x[i];
        QChar d = y[i];
        // Lower case lies 32 above upper case: B, 66, becomes b, 98.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
        if (d >= u'A' && d <= u'Z')
            d = QChar(d.unicode() + (u'a' - u'A'));
        if (c != d)
            return false;
    }
    return true;
}

// The clock may be empty, in which case deleteEntry takes the system's time. The calendar is made
// once and kept for the life of the object, so what it has worked out serves later reads too.
Accounts::Accounts(LocalDatabase &database, Clock clock)
    : m_database(database), m_clock(std::move(clock)), m_calendar(std::make_unique<LocalCalendar>())
{
    journal::rows::mapForReading(m_database.db()); // the figures read every leg of the journal
}

// Runs `work` in one transaction and returns its result; `action` is what the user is told was
// being done if it fails. When `work` throws, commit is not reached, so none of its writes are
// kept. The return type is deduced, so this definition has to stand above the methods that use it.
template <typename Work> auto Accounts::writing(const QString &action, Work &&work)
{
    try {
        if (m_database.cannotWrite())
            throw *m_database.cannotWrite();
        // Takes the write lock at the start, so what `work` reads before it writes cannot be
        // changed by another connection in between.
        sql::Transaction transaction(m_database.db(), sql::Transaction::Kind::Immediate);
        auto result = work(m_database.db());
        transaction.commit();
        return result;
    } catch (const InputFailure &) {
        // Passed on as it is, so the caller still learns which field was refused.
        throw;
    } catch (const store::Failure &failure) {
        throw store::toldFailure(failure, action, m_database.filePath());
    }
}

// Defaulted here, where LocalCalendar is complete: the unique_ptr needs the full type to delete
// it.
Accounts::~Accounts() = default;

QString Accounts::filePath() const
{
    return m_database.filePath();
}

QString Accounts::baseCurrency()
{
    return arows::baseCurrency(m_database.db());
}

// Writes the code alone; the accounts keep the currencies they have.
void Accounts::setBaseCurrency(const QString &currency)
{
    const QString code = checkedCurrency(currency);
    writing(QCoreApplication::translate("journal::Accounts", "Changing the base currency"), [&](sql::Database &db) {
        arows::writeBaseCurrency(db, code);
        // writing() keeps the result in a variable, which a lambda returning nothing could not
        // fill; the 0 is not used.
        return 0;
    });
}

std::vector<Account> Accounts::accounts()
{
    return arows::readAccounts(m_database.db());
}

// For a bookmaker without a kept account this gives a new one in the base currency, filled in but
// not written: the row appears only with saveAccount or a ledger entry.
Account Accounts::account(const QString &bookmaker)
{
    if (std::optional<Account> kept = arows::readAccount(m_database.db(), bookmaker.trimmed()))
        return *kept;
    Account fresh;
    fresh.bookmaker = bookmaker.trimmed();
    fresh.currency = baseCurrency();
    return fresh;
}

// An account with entries or legs keeps its currency, because their amounts are plain numbers in
// it and would change their meaning with it. This check needs the database, so it runs inside the
// transaction, unlike the others.
void Accounts::saveAccount(const Account &given)
{
    const Account account = checkedAccount(given);
    writing(QCoreApplication::translate("journal::Accounts", "Saving the account at %1").arg(account.bookmaker),
            [&](sql::Database &db) {
                const std::optional<Account> kept = arows::readAccount(db, account.bookmaker);
                // A bookmaker known only from its legs already counts as an account in the base
                // currency. With base EUR and legs at hand, saving its first account in USD is
                // therefore refused.
                const QString currency = kept ? kept->currency : arows::baseCurrency(db);
                if (account.currency != currency && arows::hasMoney(db, account.bookmaker)) {
                    throw InputFailure(Field::Currency,
                                       QCoreApplication::translate(
                                           "journal::Accounts",
                                           "The account at %1 keeps its currency %2: its ledger and trades are in "
                                           "it. Delete its entries first to change it.")
                                           .arg(account.bookmaker, currency));
                }
                Account written = account;
                if (kept)
                    written.bookmaker = kept->bookmaker; // the name as first written, as the ledger refers to it
                arows::writeAccount(db, written);
                return 0;
            });
}

std::int64_t Accounts::addEntry(const LedgerEntry &given)
{
    const LedgerEntry entry = checkedEntry(given);
    return writing(QCoreApplication::translate("journal::Accounts", "Adding a ledger entry at %1").arg(entry.bookmaker),
                   [&](sql::Database &db) {
                       // Must come first: insertEntry takes the name from the account's row. Both
                       // run in one transaction, so a failed insert leaves no new account behind.
                       arows::ensureAccount(db, entry.bookmaker);
                       return arows::insertEntry(db, entry);
                   });
}

void Accounts::editEntry(const LedgerEntry &given)
{
    const LedgerEntry entry = checkedEntry(given);
    writing(QCoreApplication::translate("journal::Accounts", "Changing ledger entry %1").arg(entry.id),
            [&](sql::Database &db) {
                // An edit may move the entry to another bookmaker, which may not have an account
                // yet.
                arows::ensureAccount(db, entry.bookmaker);
                // An entry deleted in the meantime counts as gone too. The exception also discards
                // the account that the line above may have made.
                if (!arows::updateEntry(db, entry))
                    throw store::Failure(
                        QCoreApplication::translate("journal::Accounts", "Ledger entry %1 is no longer there")
                            .arg(entry.id));
                return 0;
            });
}

// The older mark must go before the new one is set, or dropDeleted would remove the entry just
// deleted. Deleting 4 and then 7 removes 4 for good and leaves 7 to be undone. If the id is not
// found, the exception discards the drop too, so the earlier deletion can still be undone.
void Accounts::deleteEntry(std::int64_t id)
{
    writing(QCoreApplication::translate("journal::Accounts", "Deleting ledger entry %1").arg(id),
            [&](sql::Database &db) {
                // Only the latest deletion can be undone: the one before it goes for good now.
                arows::dropDeleted(db);
                const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
                if (!arows::markDeleted(db, id, std::int64_t{now.toMSecsSinceEpoch()}))
                    throw store::Failure(
                        QCoreApplication::translate("journal::Accounts", "Ledger entry %1 is no longer there").arg(id));
                return 0;
            });
}

bool Accounts::canUndoDelete()
{
    return arows::hasDeleted(m_database.db());
}

// Returns the number of the entry brought back, or 0 when there was none to bring back.
std::int64_t Accounts::undoDelete()
{
    return writing(QCoreApplication::translate("journal::Accounts", "Bringing back the ledger entry deleted last"),
                   [&](sql::Database &db) -> std::int64_t { return arows::restoreDeleted(db).value_or(0); });
}

std::vector<LedgerEntry> Accounts::entries()
{
    return arows::readEntries(m_database.db());
}

std::vector<Rate> Accounts::rates()
{
    return arows::readRates(m_database.db());
}

void Accounts::setRate(const Rate &given)
{
    // The base currency is needed for the check: a rate for the base itself is refused.
    const Rate rate = checkedRate(given, baseCurrency());
    writing(QCoreApplication::translate("journal::Accounts", "Keeping the rate of %1").arg(rate.currency),
            [&](sql::Database &db) {
                arows::writeRate(db, rate);
                return 0;
            });
}

// A currency and day without a rate remove nothing and raise no error.
void Accounts::removeRate(const QString &currency, const QDate &date)
{
    const QString code = checkedCurrency(currency);
    writing(QCoreApplication::translate("journal::Accounts", "Removing the rate of %1").arg(code),
            [&](sql::Database &db) {
                arows::deleteRate(db, code, date);
                return 0;
            });
}

AccountsOverview Accounts::overview()
{
    try {
        sql::Database &db = m_database.db();
        sql::Transaction reading(db); // one snapshot of the ledger and the journal
        // C++ does not fix the order in which these arguments are read; it makes no difference,
        // since they all read from the same snapshot.
        AccountsOverview result = overviewOf(arows::baseCurrency(db), arows::readAccounts(db), arows::readEntries(db),
                                             arows::readLegs(db, *m_calendar), arows::readRates(db));
        reading.commit();
        return result;
    } catch (const store::Failure &failure) {
        throw store::toldFailure(failure, QCoreApplication::translate("journal::Accounts", "Reading the accounts"),
                                 m_database.filePath());
    }
}

AccountsOverview Accounts::overviewAt(const QString &bookmaker)
{
    try {
        sql::Database &db = m_database.db();
        sql::Transaction reading(db);
        // Stays empty when the bookmaker has no kept account; overviewOf then makes one in the
        // base currency if there are entries or legs.
        std::vector<Account> kept;
        if (std::optional<Account> account = arows::readAccount(db, bookmaker.trimmed()))
            kept.push_back(*account);
        std::vector<LedgerEntry> entries = arows::readEntries(db);
        // The ledger is read whole and cut down here, with the same comparison that is applied to
        // the legs below.
        std::erase_if(entries, [&](const LedgerEntry &entry) { return !sameBookmaker(entry.bookmaker, bookmaker); });
        std::vector<AccountLeg> legs = arows::readLegsAt(db, bookmaker, *m_calendar);
        // SQLite's NOCASE and ours agree on ASCII; a name that differs beyond it is another bookmaker.
        std::erase_if(legs, [&](const AccountLeg &leg) { return !sameBookmaker(leg.bookmaker, bookmaker); });
        AccountsOverview result = overviewOf(arows::baseCurrency(db), kept, entries, legs, arows::readRates(db));
        reading.commit();
        return result;
    } catch (const store::Failure &failure) {
        throw store::toldFailure(
            failure, QCoreApplication::translate("journal::Accounts", "Reading the account at %1").arg(bookmaker),
            m_database.filePath());
    }
}

// Puts together one overview per bookmaker, each read in its own transaction. Only the base
// currency, the rates and the accounts are filled in; the totals and the missing rates stay empty.
AccountsOverview Accounts::overviewAt(const QStringList &bookmakers)
{
    AccountsOverview merged;
    merged.baseCurrency = baseCurrency();
    merged.rates = rates();
    for (const QString &bookmaker : bookmakers) {
        if (merged.find(bookmaker))
            continue; // two outcomes at one bookmaker
        // May come back without accounts, when the bookmaker has no account, entries or legs; it
        // then adds nothing to the result.
        AccountsOverview one = overviewAt(bookmaker);
        for (AccountFigures &figures : one.accounts)
            merged.accounts.push_back(std::move(figures));
    }
    return merged;
}

} // namespace journal
