#pragma once

// What each account holds and made, worked out from its ledger, the journal's legs at its bookmaker and the
// rates: pure functions over values, so the figures can be checked against any sum worked out another way.

#include "calc/settlement.h"
#include "journal/accounts.h"

#include <QStringList>

#include <map>

namespace journal {

// A journal leg as the accounts see it.
struct AccountLeg
{
    QString bookmaker;
    calc::settlement::LegState state = calc::settlement::LegState::Open;
    bool planned = false; // recorded from a plan and not yet placed: its stake is kept for it, not yet staked
    long long stakeCents = 0;
    long long resultCents = 0; // settled or void legs: what the leg made
    std::int64_t tradeId = 0;
    qint32 localDay = 0; // the trade's day in local time, as a Julian day
};

// The rates as the user typed them, found by currency and day.
class RateTable
{
public:
    RateTable(const QString &baseCurrency, const std::vector<Rate> &rates); // rates already checked
    // Units of `currency` per unit of the base currency on `julianDay`: the latest rate dated on or before it;
    // 1 for the base currency itself; none when no rate is that old.
    std::optional<Rational> rateOn(const QString &currency, qint32 julianDay) const;
    // The same for today's trade: the latest rate of all, none when the currency has none.
    std::optional<Rational> latest(const QString &currency) const;
    const QString &baseCurrency() const { return m_base; }
    // The same, as the rate kept here (it lives as long as the table); null when there is none.
    const Rational *rateAt(const QString &currency, qint32 julianDay) const;

private:
    QString m_base;
    Rational m_one = 1;
    std::map<QString, std::map<qint32, Rational>> m_rates;
};

struct BaseFigures
{
    Rational balance;
    Rational open;
    Rational planned;
    Rational available;
    Rational turnover;
    Rational profit;
};

struct AccountFigures
{
    Account account;
    long long depositsCents = 0;
    long long withdrawalsCents = 0;
    long long feesCents = 0;
    long long adjustmentsCents = 0;
    long long settledCents = 0;         // profit and loss of the settled and void legs
    long long openCents = 0;            // stakes of the open legs that were placed
    long long plannedCents = 0;         // stakes of the open legs still to place: kept for them
    long long turnoverCents = 0;        // stakes of the legs that are not void
    long long settledTurnoverCents = 0; // stakes of the won and lost legs: what the profit was made on
    int trades = 0;
    int entries = 0;
    std::optional<BaseFigures> base; // none when a rate the figures need is missing

    long long ledgerCents() const { return depositsCents - withdrawalsCents - feesCents + adjustmentsCents; }
    long long balanceCents() const { return ledgerCents() + settledCents; }
    long long availableCents() const { return balanceCents() - openCents - plannedCents; }
    long long profitCents() const { return settledCents; }
    std::optional<Rational> roiPercent() const; // profit on the settled stakes; none before any
};

struct AccountsOverview
{
    QString baseCurrency;
    std::vector<AccountFigures> accounts; // by name without case
    std::optional<BaseFigures> totals;    // none when an account's figures in the base currency are missing
    QStringList missingRates;             // "USD on 2026-03-01", the earliest day each currency lacks a rate
    std::vector<Rate> rates;              // as kept, for figures of today

    const AccountFigures *find(const QString &bookmaker) const;
};

// Every kept account, and an open one in the base currency for each bookmaker seen only in the ledger or legs.
// A trade's legs come together (as the journal writes them), which is how each account counts its trades.
AccountsOverview overviewOf(const QString &baseCurrency, const std::vector<Account> &accounts,
                            const std::vector<LedgerEntry> &entries, const std::vector<AccountLeg> &legs,
                            const std::vector<Rate> &rates);

// An entry's amount as it moves the balance: withdrawals and fees take money out.
long long signedCents(const LedgerEntry &entry);

// The amount in the base currency at a rate, kept exact.
Rational inBase(long long cents, const Rational &rate);

// The most a leg at the account may take in its own currency: the lesser of its available balance and its
// largest stake; none when neither limits it (no ledger and no largest stake).
std::optional<Rational> stakeCap(const AccountFigures &figures);

// What the stake planner needs of a leg's account today.
struct PlanningAccount
{
    Account account;
    std::optional<Rational> rate;       // units of its currency per unit of the base currency now; none: no rate
    std::optional<Rational> cap;        // stakeCap: the most a leg there may take
    std::optional<long long> available; // in cents, when its ledger is kept
    QString baseCurrency;
};
PlanningAccount planningAccountOf(const AccountsOverview &overview, const QString &bookmaker);

} // namespace journal
