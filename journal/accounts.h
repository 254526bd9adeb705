#pragma once

// The trader's accounts at the bookmakers: one per bookmaker (names compare as the store compares them, ASCII
// without case), each with its currency, its state, the largest stake it accepts, its stake step and commission,
// and a ledger of the money moved in and out. The journal's legs belong to the account of their bookmaker, so an
// account's balance is its ledger plus what its settled legs made, and its open legs hold part of it.
//
// Amounts are exact decimal texts in whole cents, in the account's currency; figures are worked out through GMP
// rationals. A rate says how many units of a currency one unit of the base currency buys; a figure in the base
// currency uses the latest rate dated on or before the day of its entry or trade.

#include "calc/exact.h"
#include "store/failure.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace store {
class LocalDatabase;
}

namespace journal {

using calc::exact::Rational;
struct AccountsOverview;
class LocalCalendar;
using store::LocalDatabase;

enum class AccountState
{
    Open,
    Limited, // the bookmaker takes only small stakes from this trader
    Closed   // nothing can be staked there
};

enum class EntryKind
{
    Deposit,
    Withdrawal,
    Fee,
    Adjustment // signed: a correction either way
};

QString stateText(AccountState state); // "open", "limited", "closed"
QString kindText(EntryKind kind);      // "deposit", "withdrawal", "fee", "adjustment"
std::optional<AccountState> accountStateFrom(const QString &text);
std::optional<EntryKind> entryKindFrom(const QString &text);

struct Account
{
    QString bookmaker;
    QString currency; // ISO 4217: three capital letters
    AccountState state = AccountState::Open;
    QString note;
    QString largestStake; // empty: any stake
    QString commission;   // percent of net winnings; empty: not set
    QString step;         // stake step; empty: not set

    friend bool operator==(const Account &, const Account &) = default;
};

struct LedgerEntry
{
    std::int64_t id = 0;
    QString bookmaker;
    EntryKind kind = EntryKind::Deposit;
    QDate date;
    QString amount; // deposits, withdrawals and fees above 0; an adjustment either way, not 0
    QString note;

    friend bool operator==(const LedgerEntry &, const LedgerEntry &) = default;
};

struct Rate
{
    QString currency;
    QDate date;
    QString rate; // units of the currency per unit of the base currency, above 0

    friend bool operator==(const Rate &, const Rate &) = default;
};

// The field a bad input belongs to, so a window can show the message beside it.
enum class Field
{
    None,
    Bookmaker,
    Currency,
    State,
    LargestStake,
    Commission,
    Step,
    Kind,
    Date,
    Amount,
    Rate
};

// Bad input: the message names the field and the text, and nothing was changed.
class InputFailure final : public store::Failure
{
public:
    InputFailure(Field field, const QString &message) : store::Failure(message), m_field(field) {}
    Field field() const { return m_field; }

private:
    Field m_field;
};

// The checks every writer applies; each throws InputFailure. Texts are trimmed first.
QString checkedCurrency(const QString &text);
Rational checkedAmount(const QString &text, EntryKind kind); // whole cents, sign as the kind wants
Rational checkedPositive(Field field, const QString &what, const QString &text);
bool sameBookmaker(const QString &a, const QString &b); // ASCII letters without case, as SQLite's NOCASE

class Accounts final
{
    Q_DISABLE_COPY_MOVE(Accounts)

public:
    using Clock = std::function<QDateTime()>;
    // The database must outlive the accounts. Without a clock, the system's.
    explicit Accounts(LocalDatabase &database, Clock clock = {});
    ~Accounts();

    QString baseCurrency();
    void setBaseCurrency(const QString &currency);

    // Every account kept, by name without case; a bookmaker without one is open, in the base currency.
    std::vector<Account> accounts();
    // The account kept for the bookmaker, or a new one (open, in the base currency, named as given).
    Account account(const QString &bookmaker);
    // Keeps the account, replacing the one of the same name (without case). The currency may change only while
    // the account has no ledger entry and no leg in the journal: its amounts are in that currency.
    void saveAccount(const Account &account);

    // Each action is one transaction; bad input throws InputFailure and changes nothing.
    std::int64_t addEntry(const LedgerEntry &entry); // opens the bookmaker's account when it has none
    void editEntry(const LedgerEntry &entry);        // by its id
    // Deleted entries can be brought back until the next deletion.
    void deleteEntry(std::int64_t id);
    bool canUndoDelete();
    std::int64_t undoDelete();          // the entry brought back, 0 when there is none
    std::vector<LedgerEntry> entries(); // every entry not deleted, by date, then by number

    std::vector<Rate> rates();      // by currency, then date
    void setRate(const Rate &rate); // replaces the currency's rate of the same day
    void removeRate(const QString &currency, const QDate &date);

    // Every account's figures, from one snapshot of the ledger, the journal and the rates.
    AccountsOverview overview();
    // The same for some bookmakers alone: their figures, the rates, the base currency (no totals).
    AccountsOverview overviewAt(const QString &bookmaker);
    AccountsOverview overviewAt(const QStringList &bookmakers);

    QString filePath() const;

private:
    template <typename Work> auto writing(const QString &action, Work &&work);

    LocalDatabase &m_database;
    Clock m_clock;
    std::unique_ptr<LocalCalendar> m_calendar; // each day's offset from UTC, kept from read to read
};

} // namespace journal
