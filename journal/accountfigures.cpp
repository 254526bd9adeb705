/*
 * Turns accounts, ledger entries and trade legs into per-bookmaker figures, in the account's own
 * currency and, where rates allow, in the base currency. overviewOf gathers everything in one
 * Working row per bookmaker: addEntry and addLeg add cents to running totals and, for foreign
 * accounts, also to sums by day. baseOf then turns those daily sums at the rates a RateTable
 * finds, and the totals appear only when no account lacks a rate. planningAccountOf reads a
 * finished overview to tell what can be staked at one bookmaker. Sums stay in whole cents or exact
 * rationals, so nothing is rounded here.
 */
#include "journal/accountfigures.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace journal {

namespace st = calc::settlement;

namespace {

static_assert(sizeof(long) == sizeof(long long), "GMP takes cents as long");

// An exact amount in currency units: 1050 cents become 1050/100, reduced to 21/2. GMP expects
// rationals in lowest terms for its arithmetic and comparisons, hence the canonicalize.
Rational centsOf(long long cents)
{
    Rational amount(static_cast<long>(cents), 100);
    amount.canonicalize();
    return amount;
}

// The key that makes "Foo" and " foo " one bookmaker. Only A to Z are folded, so names that differ
// in the case of an accented letter stay apart.
QString asciiFolded(const QString &name)
{
    QString folded = name.trimmed();
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

// Cents by day, for the figures in the base currency: each day's sum is turned at that day's rate.
using ByDay = std::map<qint32, long long>;

// One bookmaker's row while the input is being read. The day maps are filled only when inBase is
// false, so inBase has to be settled before the first entry or leg is added.
struct Working
{
    AccountFigures figures;
    bool inBase = false; // in the base currency: its figures there are its own, no day needs a rate
    ByDay balance;       // ledger and settled legs
    ByDay open;
    ByDay planned;
    ByDay turnover;
    ByDay profit;
    std::int64_t lastTrade = -1;
};

// The sum in the base currency, or none with the first day that lacks a rate. The days at one rate are added up
// first, so each rate costs one exact division however many days it covers.
std::optional<Rational> baseSum(const ByDay &days, const RateTable &rates, const QString &currency, qint32 &missingDay)
{
    // Keyed by the address of the rate inside the table, so days served by the same table entry
    // share a key without comparing rationals.
    std::map<const Rational *, long long> byRate;
    for (const auto &[day, cents] : days) {
        // A day whose amounts cancel out needs no rate, so a missing one there does not spoil the
        // sum.
        if (cents == 0)
            continue;
        const Rational *rate = rates.rateAt(currency, day);
        if (!rate) {
            // The map runs in ascending days, so this is the earliest gap in this series; the min
            // keeps the earliest across the several series that share missingDay.
            missingDay = std::min(missingDay, day);
            return std::nullopt;
        }
        byRate[rate] += cents;
    }
    Rational sum = 0;
    for (const auto &[rate, cents] : byRate)
        sum += inBase(cents, *rate);
    return sum;
}

std::optional<BaseFigures> baseOf(const Working &w, const RateTable &rates, qint32 &missingDay)
{
    const QString &currency = w.figures.account.currency;
    if (w.inBase) {
        const AccountFigures &f = w.figures;
        return BaseFigures{centsOf(f.balanceCents()),   centsOf(f.openCents),     centsOf(f.plannedCents),
                           centsOf(f.availableCents()), centsOf(f.turnoverCents), centsOf(f.profitCents())};
    }
    // All five sums are made before any is tested, so that missingDay ends as the earliest gap of
    // them all and not just of the first that failed.
    const std::optional<Rational> balance = baseSum(w.balance, rates, currency, missingDay);
    const std::optional<Rational> open = baseSum(w.open, rates, currency, missingDay);
    const std::optional<Rational> planned = baseSum(w.planned, rates, currency, missingDay);
    const std::optional<Rational> turnover = baseSum(w.turnover, rates, currency, missingDay);
    const std::optional<Rational> profit = baseSum(w.profit, rates, currency, missingDay);
    if (!balance || !open || !planned || !turnover || !profit)
        return std::nullopt;
    // Available is derived from the three converted sums, which may each have used rates of
    // different days.
    return BaseFigures{*balance, *open, *planned, *balance - *open - *planned, *turnover, *profit};
}

// Adds one leg to the totals. A planned leg reserves its stake and counts no turnover; an open one
// counts both as open and as turnover; a settled one adds its result, and its stake to the
// turnover unless it is void.
void addLeg(Working &w, const AccountLeg &leg)
{
    AccountFigures &f = w.figures;
    // Compares with the previous leg of this row only: trades 7, 7, 8 count as two, whereas 7, 8,
    // 7 would count as three.
    if (leg.tradeId != w.lastTrade) { // a trade's legs come together
        ++f.trades;
        w.lastTrade = leg.tradeId;
    }
    if (leg.state == st::LegState::Open && leg.planned) {
        f.plannedCents += leg.stakeCents;
        if (!w.inBase)
            w.planned[leg.localDay] += leg.stakeCents;
        return;
    }
    if (leg.state == st::LegState::Open) {
        f.openCents += leg.stakeCents;
        f.turnoverCents += leg.stakeCents;
        if (w.inBase)
            return;
        w.open[leg.localDay] += leg.stakeCents;
        w.turnover[leg.localDay] += leg.stakeCents;
        return;
    }
    f.settledCents += leg.resultCents;
    if (leg.state != st::LegState::Void) {
        f.turnoverCents += leg.stakeCents;
        f.settledTurnoverCents += leg.stakeCents;
    }
    if (w.inBase)
        return;
    w.balance[leg.localDay] += leg.resultCents;
    w.profit[leg.localDay] += leg.resultCents;
    if (leg.state != st::LegState::Void)
        w.turnover[leg.localDay] += leg.stakeCents;
}

// Keeps each kind's total with the amount as written; the sign is applied only for the daily
// balance, through signedCents. Ledger money never enters the daily profit.
void addEntry(Working &w, const LedgerEntry &entry)
{
    AccountFigures &f = w.figures;
    const long long cents = st::ParseCents(entry.amount.trimmed().toStdString());
    ++f.entries;
    switch (entry.kind) {
    case EntryKind::Deposit:
        f.depositsCents += cents;
        break;
    case EntryKind::Withdrawal:
        f.withdrawalsCents += cents;
        break;
    case EntryKind::Fee:
        f.feesCents += cents;
        break;
    case EntryKind::Adjustment:
        f.adjustmentsCents += cents;
        break;
    }
    if (!w.inBase)
        w.balance[static_cast<qint32>(entry.date.toJulianDay())] += signedCents(entry);
}

} // namespace

// Rates are parsed once, here. When two share a currency and a day, the later one in the list
// replaces the earlier.
RateTable::RateTable(const QString &baseCurrency, const std::vector<Rate> &rates) : m_base(baseCurrency)
{
    for (const Rate &rate : rates)
        m_rates[rate.currency][static_cast<qint32>(rate.date.toJulianDay())] =
            calc::exact::ParseDecimal(rate.rate.trimmed().toStdString());
}

std::optional<Rational> RateTable::rateOn(const QString &currency, qint32 julianDay) const
{
    if (currency == m_base)
        return Rational(1);
    const Rational *rate = rateAt(currency, julianDay);
    return rate ? std::optional<Rational>(*rate) : std::nullopt;
}

// The rate in force on a day is the latest one dated on or before it. With rates on days 10 and
// 20, day 15 gets that of day 10, day 20 its own, and day 9 none. The pointer leads into the table
// and is good only while the table lives.
const Rational *RateTable::rateAt(const QString &currency, qint32 julianDay) const
{
    if (currency == m_base)
        return &m_one;
    const auto found = m_rates.find(currency);
    if (found == m_rates.end())
        return nullptr;
    auto after = found->second.upper_bound(julianDay);
    if (after == found->second.begin())
        return nullptr;
    return &std::prev(after)->second;
}

std::optional<Rational> RateTable::latest(const QString &currency) const
{
    if (currency == m_base)
        return Rational(1);
    const auto found = m_rates.find(currency);
    if (found == m_rates.end() || found->second.empty())
        return std::nullopt;
    return found->second.rbegin()->second;
}

// Profit as a percentage of the settled turnover: 250 cents on 5000 give 25000 / 5000 = 5. Empty
// when nothing but void legs has been settled, which also avoids a division by zero.
std::optional<Rational> AccountFigures::roiPercent() const
{
    if (settledTurnoverCents == 0)
        return std::nullopt;
    return centsOf(profitCents() * 100) / centsOf(settledTurnoverCents);
}

// The pointer leads into accounts and is lost when that vector changes; null when no row matches.
const AccountFigures *AccountsOverview::find(const QString &bookmaker) const
{
    const auto found = std::find_if(accounts.begin(), accounts.end(), [&](const AccountFigures &figures) {
        return sameBookmaker(figures.account.bookmaker, bookmaker);
    });
    return found == accounts.end() ? nullptr : &*found;
}

// Withdrawals and fees count against the balance; deposits and adjustments keep the sign they were
// written with.
long long signedCents(const LedgerEntry &entry)
{
    const long long cents = st::ParseCents(entry.amount.trimmed().toStdString());
    return entry.kind == EntryKind::Withdrawal || entry.kind == EntryKind::Fee ? -cents : cents;
}

// A rate says how many units of the currency one base unit buys, hence the division: 1100 cents at
// 1.1 are 11 / 1.1 = 10 base units.
Rational inBase(long long cents, const Rational &rate)
{
    return centsOf(cents) / rate;
}

// The smaller of the available money, not below zero, and the account's largest stake, in the
// account's currency: 80 available with a largest stake of 50 gives 50. Empty means no limit is
// known.
std::optional<Rational> stakeCap(const AccountFigures &figures)
{
    std::optional<Rational> cap;
    // An account whose money is not kept (no ledger entry) is limited by its largest stake alone.
    if (figures.entries > 0) {
        const Rational available = centsOf(figures.availableCents());
        cap = available < 0 ? Rational(0) : available;
    }
    if (!figures.account.largestStake.trimmed().isEmpty()) {
        const Rational largest = calc::exact::ParseDecimal(figures.account.largestStake.trimmed().toStdString());
        if (!cap || largest < *cap)
            cap = largest;
    }
    return cap;
}

AccountsOverview overviewOf(const QString &baseCurrency, const std::vector<Account> &accounts,
                            const std::vector<LedgerEntry> &entries, const std::vector<AccountLeg> &legs,
                            const std::vector<Rate> &rates)
{
    std::vector<Working> working;
    QHash<QString, std::size_t> rowOf; // by the name folded
    // Finds or makes the row of a name. A bookmaker without an account gets one in the base
    // currency, so its money is still counted. The reference holds only until another row is
    // added, since the vector may then move.
    auto rowFor = [&](const QString &bookmaker) -> Working & {
        const QString key = asciiFolded(bookmaker);
        auto found = rowOf.constFind(key);
        if (found != rowOf.constEnd())
            return working[*found];
        rowOf.insert(key, working.size());
        Working &w = working.emplace_back();
        w.figures.account.bookmaker = bookmaker.trimmed();
        w.figures.account.currency = baseCurrency;
        w.inBase = true;
        return w;
    };
    // Accounts go first because they set the currency and inBase, on which addEntry and addLeg
    // decide whether to keep sums by day.
    for (const Account &account : accounts) {
        Working &w = rowFor(account.bookmaker);
        w.figures.account = account;
        w.inBase = account.currency == baseCurrency;
    }
    for (const LedgerEntry &entry : entries)
        addEntry(rowFor(entry.bookmaker), entry);
    // The legs share one copy of each name: a name already met is known by where its text lies.
    std::unordered_map<const QChar *, std::size_t> rowOfText;
    for (const AccountLeg &leg : legs) {
        const auto known = rowOfText.find(leg.bookmaker.constData());
        std::size_t row = 0;
        if (known != rowOfText.end()) {
            row = known->second;
        } else {
            row = std::size_t(&rowFor(leg.bookmaker) - working.data());
            rowOfText.emplace(leg.bookmaker.constData(), row);
        }
        addLeg(working[row], leg);
    }

    AccountsOverview overview;
    overview.baseCurrency = baseCurrency;
    const RateTable table(baseCurrency, rates);
    BaseFigures totals;
    bool complete = true;
    for (Working &w : working) {
        // Starts at the largest day so that any real gap is smaller; it is read only when baseOf
        // fails, which has then set it.
        qint32 missingDay = std::numeric_limits<qint32>::max();
        w.figures.base = baseOf(w, table, missingDay);
        if (w.figures.base) {
            totals.balance += w.figures.base->balance;
            totals.open += w.figures.base->open;
            totals.planned += w.figures.base->planned;
            totals.available += w.figures.base->available;
            totals.turnover += w.figures.base->turnover;
            totals.profit += w.figures.base->profit;
        } else {
            complete = false;
            const QString missing =
                QStringLiteral("%1 on %2")
                    .arg(w.figures.account.currency, QDate::fromJulianDay(missingDay).toString(Qt::ISODate));
            if (!overview.missingRates.contains(missing))
                overview.missingRates << missing;
        }
        overview.accounts.push_back(std::move(w.figures));
    }
    // Totals that leave out an account would mislead, so the partial sums are dropped as soon as
    // one account could not be converted.
    if (complete)
        overview.totals = totals;
    // Kept so that planningAccountOf can build its own table from the overview alone.
    overview.rates = rates;
    std::sort(overview.accounts.begin(), overview.accounts.end(), [](const auto &a, const auto &b) {
        return asciiFolded(a.account.bookmaker) < asciiFolded(b.account.bookmaker);
    });
    return overview;
}

PlanningAccount planningAccountOf(const AccountsOverview &overview, const QString &bookmaker)
{
    PlanningAccount planning;
    planning.baseCurrency = overview.baseCurrency;
    if (const AccountFigures *figures = overview.find(bookmaker)) {
        planning.account = figures->account;
        planning.cap = stakeCap(*figures);
        if (figures->entries > 0)
            planning.available = figures->availableCents();
    } else {
        planning.account.bookmaker = bookmaker.trimmed();
        planning.account.currency = overview.baseCurrency;
    }
    // Planning looks ahead, so it takes the newest rate whatever its day, unlike the figures
    // above, which use each day's own. Empty when the currency has no rate.
    planning.rate = RateTable(overview.baseCurrency, overview.rates).latest(planning.account.currency);
    return planning;
}

} // namespace journal
