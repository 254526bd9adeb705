// The bookmaker accounts on a real local database: the figures each account adds up to, the base currency and
// its rates, bad input refused whole, the ledger's undo, the terms that move into the accounts, the ledger's CSV,
// and a year of random trades, entries and settlements on which the journal and the accounts must agree.

#include "calc/settlement.h"
#include "journal/accountfigures.h"
#include "journal/accounts.h"
#include "journal/csvexport.h"
#include "journal/journal.h"
#include "store/bookmakerterms.h"
#include "store/localdb.h"
#include "store/sqlite.h"
#include "tests/journal/csvreader.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <random>

using namespace Qt::StringLiterals;
using journal::Account;
using journal::AccountLeg;
using journal::Accounts;
using journal::AccountState;
using journal::EntryKind;
using journal::Field;
using journal::InputFailure;
using journal::LedgerEntry;
using journal::Rate;
using journal::Rational;
using store::LocalDatabase;
namespace st = calc::settlement;

// The bad-input table has a column of type Field, and QTest moves column values through the
// meta-type system. The macro has to stand at global scope and before the first use of
// addColumn<Field>.
Q_DECLARE_METATYPE(journal::Field)

namespace {

// The default date of every entry and the day of every leg built by the helpers below, and also
// day 0 of the random year. Rates meant for those entries must be dated on or before it.
const QDate firstDay(2026, 1, 1);

// A fresh database for one test. Member order matters: the folder must exist before the database
// opens its file there, and the database before the two objects built on it. Destruction runs the
// other way round, so the folder is removed last.
struct Fixture
{
    QTemporaryDir dir;
    LocalDatabase database{dir.filePath(u"local.sqlite"_s)};
    // Accounts and the journal share one database, so a trade recorded through the journal shows
    // up in the figures and checks that the accounts make.
    Accounts accounts{database};
    journal::Journal journal{database};

    // Every row of the accounts' tables, to show that a refused action changed nothing.
    QStringList dump()
    {
        // Each query joins a row into one text column. In SQL, joining with NULL gives NULL, which
        // would blank the whole row, so nullable columns are replaced by '-'. The ORDER BY clauses
        // make two dumps comparable line by line, and deleted_at is included so that a mere
        // marking as deleted shows as a change.
        QStringList rows;
        for (const char *sql :
             {"SELECT bookmaker || currency || state || note || ifnull(largest_stake, '-') || ifnull(commission, '-') "
              "|| ifnull(step, '-') FROM account ORDER BY bookmaker",
              "SELECT id || bookmaker || kind || entry_date || amount || note || ifnull(deleted_at, '-') "
              "FROM account_entry ORDER BY id",
              "SELECT currency || rated_on || rate FROM currency_rate ORDER BY currency, rated_on",
              "SELECT currency FROM base_currency"}) {
            store::sql::Statement query = database.db().prepare(sql);
            while (query.step())
                rows << query.text(0);
        }
        return rows;
    }
};

// The amount stays text, exactly as a user would type it, so tests can also pass malformed amounts
// through here. The id is not set: a test that edits an entry or exports it fills that in itself.
LedgerEntry entry(const QString &bookmaker, EntryKind kind, const QString &amount, const QDate &date = firstDay,
                  const QString &note = {})
{
    LedgerEntry e;
    e.bookmaker = bookmaker;
    e.kind = kind;
    e.amount = amount;
    e.date = date;
    e.note = note;
    return e;
}

// "deposit 100, fee 2.5" as entries at one bookmaker.
std::vector<LedgerEntry> entriesFrom(const QString &bookmaker, const QString &text)
{
    // Empty text gives no entries at all, because empty parts are skipped. Each item must be a
    // kind that entryKindFrom knows, one space, then the amount: "fee 2.5" splits into "fee" and
    // "2.5". The kind is dereferenced without a check, so a new table row must spell it correctly.
    std::vector<LedgerEntry> entries;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = item.trimmed().split(u' ');
        entries.push_back(entry(bookmaker, *journal::entryKindFrom(words[0]), words[1]));
    }
    return entries;
}

// "1 open 40, 2 won 40 44" as legs at one bookmaker: trade, state, stake, result.
std::vector<AccountLeg> legsFrom(const QString &bookmaker, const QString &text)
{
    std::vector<AccountLeg> legs;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = item.trimmed().split(u' ');
        AccountLeg leg;
        leg.bookmaker = bookmaker;
        leg.tradeId = words[0].toLongLong();
        const QString state = words[1];
        // A word other than won, lost or void ends up as Open. That is intended for "planned",
        // which is no state of its own but an open leg with the planned flag set on the next line;
        // a mistyped word would also pass as open.
        leg.state = state == u"won"_s    ? st::LegState::Won
                    : state == u"lost"_s ? st::LegState::Lost
                    : state == u"void"_s ? st::LegState::Void
                                         : st::LegState::Open;
        leg.planned = state == u"planned"_s;
        // Amounts become whole cents, so "25.5" is 2550. The optional fourth word is the profit or
        // loss and not the payout: "won 40 44" stakes 40 and gains 44 on top of it. Without it the
        // result is 0.
        leg.stakeCents = st::ParseCents(words[2].toStdString());
        leg.resultCents = words.size() > 3 ? st::ParseCents(words[3].toStdString()) : 0;
        // Days travel as Julian day numbers, the same form that RateTable::rateOn takes, so a
        // leg's day can be used directly to look up its rate.
        leg.localDay = static_cast<qint32>(firstDay.toJulianDay());
        legs.push_back(leg);
    }
    return legs;
}

// Gives the shortest text, without trailing zeros: 6750 becomes "67.5" and 0 becomes "0". The
// expected figures in the tables are written in that form.
QString cents(long long value)
{
    return QString::fromStdString(st::FormatCents(value));
}

// Renders a fraction with at most ten decimals, so -100/22 reads "-4.5454545455" and 105 stays
// "105". Comparing two of these texts therefore compares the values to ten decimals.
QString exact(const Rational &value)
{
    return QString::fromStdString(calc::exact::FormatExact(value, 10));
}

} // namespace

// QTest runs each private slot as a test and pairs a slot with its "_data" twin, running it once
// per table row. Pure arithmetic is tested by handing built lists to journal::overviewOf or
// RateTable; tests of what is stored, refused or undone work on a database file in a temporary
// folder.
class TestAccounts final : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points the standard folders at separate test locations, so code that asks for one
    // of them does not touch the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row gives entries and legs in the short notation of entriesFrom and legsFrom, and the
    // seven expected figures as one line. A "-" in the sixth place means there is no ROI, which
    // differs from an ROI of 0.
    void figuresAddUpLedgerAndLegs_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("legs");
        // balance, open, available, turnover, profit, ROI, trades
        QTest::addColumn<QString>("figures");
        QTest::newRow("money in and out")
            << u"deposit 100, withdrawal 30, fee 2.5"_s << u""_s << u"67.5 0 67.5 0 0 - 0"_s;
        QTest::newRow("an adjustment either way")
            << u"deposit 50, adjustment -0.01, adjustment 3"_s << u""_s << u"52.99 0 52.99 0 0 - 0"_s;
        // The stake is held but not spent: the balance stays 100 while 40 is open, leaving 60
        // available. It already counts as turnover, yet there is no ROI because nothing is
        // settled.
        QTest::newRow("an open leg holds its stake") << u"deposit 100"_s << u"1 open 40"_s << u"100 40 60 40 0 - 1"_s;
        // The planned 40 lowers only what is available, 100 - 10 - 40 = 50. It is absent from open
        // and turnover, but its trade is counted.
        QTest::newRow("a leg still to place keeps its stake but is no stake yet")
            << u"deposit 100"_s << u"1 planned 40, 2 open 10"_s << u"100 10 50 10 0 - 2"_s;
        // Once settled, the leg no longer holds its stake, so balance and available are both 100 +
        // 44 = 144. The ROI is 44 / 40, or 110 percent.
        QTest::newRow("a won leg adds its profit")
            << u"deposit 100"_s << u"1 won 40 44"_s << u"144 0 144 40 44 110 1"_s;
        QTest::newRow("a lost leg takes its stake")
            << u"deposit 100"_s << u"1 lost 40 -40"_s << u"60 0 60 40 -40 -100 1"_s;
        // The void stake of 40 drops out of both turnover and ROI, which is 5 / 10 = 50 percent.
        // The void trade still counts, giving 2 trades.
        QTest::newRow("a void leg is no turnover")
            << u"deposit 100"_s << u"1 void 40 0, 2 won 10 5"_s << u"105 0 105 10 5 50 2"_s;
        // Available may go below zero here, 10 - 25.5 = -15.5. It is stakeCap, tested further
        // down, that turns such a shortfall into 0.
        QTest::newRow("stakes beyond the balance leave it short")
            << u"deposit 10"_s << u"1 open 25.5"_s << u"10 25.5 -15.5 25.5 0 - 1"_s;
        // Turnover covers all three stakes, 10 + 12 + 5 = 27, but ROI divides by the settled ones
        // only: (11 - 12) / 22 gives -4.5454545455 percent. Trades are counted by trade id and not
        // by leg, so 7, 7 and 8 make 2. The balance of -1 shows that an account needs no ledger
        // entries to have one.
        QTest::newRow("two legs of one trade are one trade")
            << u""_s << u"7 won 10 11, 7 lost 12 -12, 8 open 5"_s << u"-1 5 -6 27 -1 -4.5454545455 2"_s;
    }

    void figuresAddUpLedgerAndLegs()
    {
        QFETCH(QString, entries);
        QFETCH(QString, legs);
        QFETCH(QString, figures);
        // No stored accounts and no rates are passed. The account is made up from the bookmaker's
        // name in the entries and legs and takes the base currency, which needs no rate.
        const journal::AccountsOverview overview = journal::overviewOf(
            u"EUR"_s, {}, entriesFrom(u"Velvet Odds"_s, entries), legsFrom(u"Velvet Odds"_s, legs), {});
        QCOMPARE(overview.accounts.size(), std::size_t{1});
        const journal::AccountFigures &f = overview.accounts.front();
        const std::optional<Rational> roi = f.roiPercent();
        // The overload taking several strings fills %1 to %6 in one pass; the trade count is a
        // number and so needs a call of its own, which fills the remaining %7.
        const QString got = u"%1 %2 %3 %4 %5 %6 %7"_s
                                .arg(cents(f.balanceCents()), cents(f.openCents), cents(f.availableCents()),
                                     cents(f.turnoverCents), cents(f.profitCents()), roi ? exact(*roi) : u"-"_s)
                                .arg(f.trades);
        QCOMPARE(got, figures);
        // In the base currency itself, the figures are the same.
        QVERIFY(overview.totals);
        QCOMPARE(exact(overview.totals->available), cents(f.availableCents()));
    }

    // Three spellings of one bookmaker, in the stored account, the entry and the leg, must fall
    // together. The deposit of 20 and the won 11 then give a balance of 31, while the stored
    // account supplies both the spelling shown and the currency.
    void namesMatchWithoutCaseAsTheStoreMatchesThem()
    {
        std::vector<AccountLeg> legs = legsFrom(u"velvet ODDS"_s, u"1 won 10 11"_s);
        const std::vector<AccountLeg> more = legsFrom(u"Velvet Ödds"_s, u"2 lost 3 -3"_s); // not ASCII: another
        legs.insert(legs.end(), more.begin(), more.end());
        Account kept;
        kept.bookmaker = u"Velvet Odds"_s;
        kept.currency = u"GBP"_s;
        const journal::AccountsOverview overview = journal::overviewOf(
            u"EUR"_s, {kept}, entriesFrom(u"VELVET odds"_s, u"deposit 20"_s), legs, {{u"GBP"_s, firstDay, u"0.8"_s}});
        QCOMPARE(overview.accounts.size(), std::size_t{2});
        const journal::AccountFigures *velvet = overview.find(u"velvet odds"_s);
        QVERIFY(velvet);
        QCOMPARE(velvet->account.bookmaker, u"Velvet Odds"_s);
        QCOMPARE(velvet->account.currency, u"GBP"_s);
        QCOMPARE(cents(velvet->balanceCents()), u"31"_s);
        // The loss of 3 belongs to the second account. Were the two names taken as one, the
        // balance above would be 28 and the overview would hold a single account.
        QVERIFY(overview.find(u"Velvet Ödds"_s) != velvet);
    }

    // The base currency needs no rate rows and is 1 on any day, even one long before the first
    // rate. A "-" stands for no rate at all, which callers must treat as unknown and not as 1.
    void ratesAreTheLatestOnOrBeforeTheDay_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("rate");
        QTest::newRow("the base currency is 1") << u"EUR"_s << QDate(2020, 1, 1) << u"1"_s;
        QTest::newRow("before the first rate: none") << u"USD"_s << QDate(2026, 1, 31) << u"-"_s;
        QTest::newRow("on the rate's own day") << u"USD"_s << QDate(2026, 2, 1) << u"1.08"_s;
        QTest::newRow("between two rates: the earlier") << u"USD"_s << QDate(2026, 2, 27) << u"1.08"_s;
        QTest::newRow("after the last rate: the last") << u"USD"_s << QDate(2027, 1, 1) << u"1.1234567"_s;
        QTest::newRow("a currency without rates") << u"GBP"_s << QDate(2026, 3, 1) << u"-"_s;
    }

    void ratesAreTheLatestOnOrBeforeTheDay()
    {
        QFETCH(QString, currency);
        QFETCH(QDate, day);
        QFETCH(QString, rate);
        // The later rate is listed first on purpose: the table must find the right rate whatever
        // order it is given them in.
        const journal::RateTable table(
            u"EUR"_s, {{u"USD"_s, QDate(2026, 3, 1), u"1.1234567"_s}, {u"USD"_s, QDate(2026, 2, 1), u"1.08"_s}});
        const std::optional<Rational> found = table.rateOn(currency, static_cast<qint32>(day.toJulianDay()));
        QCOMPARE(found ? exact(*found) : u"-"_s, rate);
    }

    // Each amount turns into the base currency at its own day's rate, exactly; one missing rate leaves the
    // totals unknown rather than wrong.
    void totalsInTheBaseCurrencyUseEachDaysRate()
    {
        // Only the dollar account is stored. Velvet Odds appears just through its entry, so it is
        // kept in the base currency and its 10 goes into the totals unconverted.
        Account dollars;
        dollars.bookmaker = u"Brisk Bet"_s;
        dollars.currency = u"USD"_s;
        std::vector<LedgerEntry> entries{entry(u"Brisk Bet"_s, EntryKind::Deposit, u"100"_s, QDate(2026, 2, 1)),
                                         entry(u"Brisk Bet"_s, EntryKind::Deposit, u"30"_s, QDate(2026, 3, 5)),
                                         entry(u"Velvet Odds"_s, EntryKind::Deposit, u"10"_s, QDate(2026, 1, 1))};
        // A rate says how many units of the currency one unit of the base currency buys, so
        // conversion divides. The deposit of 5 March uses the rate of 1 March, the latest one
        // before it.
        const std::vector<Rate> rates{{u"USD"_s, QDate(2026, 2, 1), u"1.25"_s},
                                      {u"USD"_s, QDate(2026, 3, 1), u"1.2"_s}};
        journal::AccountsOverview overview = journal::overviewOf(u"EUR"_s, {dollars}, entries, {}, rates);
        QVERIFY(overview.totals);
        QCOMPARE(exact(overview.find(u"Brisk Bet"_s)->base->balance), u"105"_s); // 100 / 1.25 + 30 / 1.2
        QCOMPARE(exact(overview.totals->balance), u"115"_s);
        QVERIFY(overview.missingRates.isEmpty());

        // The fee is dated before the first dollar rate. That one gap takes the base figures from
        // its own account and from the totals, while Velvet Odds keeps its figures, and the
        // missing rate is reported by currency and day.
        entries.push_back(entry(u"Brisk Bet"_s, EntryKind::Fee, u"1"_s, QDate(2026, 1, 20)));
        overview = journal::overviewOf(u"EUR"_s, {dollars}, entries, {}, rates);
        QVERIFY(!overview.totals);
        QVERIFY(!overview.find(u"Brisk Bet"_s)->base);
        QVERIFY(overview.find(u"Velvet Odds"_s)->base);
        QCOMPARE(overview.missingRates, QStringList{u"USD on 2026-01-20"_s});
    }

    // A "-" means no cap and "0" means nothing may be staked; the two must not be confused.
    // Without ledger entries the balance says nothing about the money there, so in the first row
    // the open 40 does not lead to a cap of 0.
    void stakeCapIsTheLesserOfAvailableAndLargestStake_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("legs");
        QTest::addColumn<QString>("largestStake");
        QTest::addColumn<QString>("cap");
        QTest::newRow("no ledger, no limit") << u""_s << u"1 open 40"_s << u""_s << u"-"_s;
        QTest::newRow("no ledger: the largest stake alone") << u""_s << u""_s << u"25"_s << u"25"_s;
        QTest::newRow("available below the largest stake") << u"deposit 100"_s << u"1 open 40"_s << u"75"_s << u"60"_s;
        QTest::newRow("largest stake below available") << u"deposit 100"_s << u""_s << u"12.5"_s << u"12.5"_s;
        // Available is 10 - 20 = -10, and the cap stops at 0 because a stake cannot be negative.
        QTest::newRow("overdrawn: nothing") << u"deposit 10"_s << u"1 open 20"_s << u""_s << u"0"_s;
    }

    void stakeCapIsTheLesserOfAvailableAndLargestStake()
    {
        QFETCH(QString, entries);
        QFETCH(QString, legs);
        QFETCH(QString, largestStake);
        QFETCH(QString, cap);
        Account account;
        account.bookmaker = u"Velvet Odds"_s;
        account.currency = u"EUR"_s;
        // An empty text means that the account has no largest stake, leaving the available money
        // as the only possible limit.
        account.largestStake = largestStake;
        const journal::AccountsOverview overview = journal::overviewOf(
            u"EUR"_s, {account}, entriesFrom(account.bookmaker, entries), legsFrom(account.bookmaker, legs), {});
        const std::optional<Rational> found = journal::stakeCap(overview.accounts.front());
        QCOMPARE(found ? exact(*found) : u"-"_s, cap);
    }

    // The action picks the call to make, the text is the bad value, and the last column is just a
    // fragment that the message must contain, so the wording around it may change. An action
    // without a branch of its own in the test is run as an edit.
    void badInputIsToldByFieldAndChangesNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("currency of two letters") << u"currency"_s << u"EU"_s << Field::Currency << u"'EU'"_s;
        QTest::newRow("currency of four letters") << u"currency"_s << u"EURO"_s << Field::Currency << u"three"_s;
        QTest::newRow("currency with a digit") << u"currency"_s << u"E1R"_s << Field::Currency << u"three"_s;
        QTest::newRow("base currency empty") << u"base"_s << u""_s << Field::Currency << u"three"_s;
        QTest::newRow("rate of 0") << u"rate"_s << u"0"_s << Field::Rate << u"above 0"_s;
        QTest::newRow("rate below 0") << u"rate"_s << u"-1.1"_s << Field::Rate << u"above 0"_s;
        QTest::newRow("rate not a number") << u"rate"_s << u"1,1"_s << Field::Rate << u"'1,1' is not a number"_s;
        QTest::newRow("rate of the base currency") << u"rate base"_s << u"1"_s << Field::Currency << u"base"_s;
        QTest::newRow("largest stake of 0") << u"cap"_s << u"0"_s << Field::LargestStake << u"above 0"_s;
        QTest::newRow("largest stake below 0") << u"cap"_s << u"-5"_s << Field::LargestStake << u"above 0"_s;
        QTest::newRow("largest stake not a number") << u"cap"_s << u"ten"_s << Field::LargestStake << u"'ten'"_s;
        QTest::newRow("commission above 100") << u"commission"_s << u"101"_s << Field::Commission << u"0 to 100"_s;
        QTest::newRow("amount not a number") << u"deposit"_s << u"12,50"_s << Field::Amount << u"'12,50'"_s;
        QTest::newRow("amount empty") << u"deposit"_s << u""_s << Field::Amount << u"not a number"_s;
        // 1.005 is 100.5 cents. It is refused instead of rounded, because the ledger adds up whole
        // cents.
        QTest::newRow("amount in parts of a cent") << u"deposit"_s << u"1.005"_s << Field::Amount << u"cents"_s;
        QTest::newRow("amount of 0") << u"deposit"_s << u"0.00"_s << Field::Amount << u"not be 0"_s;
        // Entries other than adjustments get their direction from their kind, so a sign would
        // contradict it. The message sends the user to an adjustment, the kind that may go either
        // way.
        QTest::newRow("a deposit below 0") << u"deposit"_s << u"-5"_s << Field::Amount << u"adjustment"_s;
        // In cents this is 9999999999999999900, more than the 9223372036854775807 that a signed
        // 64-bit number can hold.
        QTest::newRow("amount too large") << u"deposit"_s << u"99999999999999999"_s << Field::Amount << u"large"_s;
        QTest::newRow("an edit that is not a number") << u"edit"_s << u"1e3"_s << Field::Amount << u"'1e3'"_s;
    }

    void badInputIsToldByFieldAndChangesNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(Field, field);
        QFETCH(QString, message);
        // The database is filled first, so that a refused action has something to damage: an
        // account with a largest stake, a deposit, and a dollar rate on the very day that the
        // "rate" action would overwrite.
        Fixture f;
        Account account = f.accounts.account(u"Velvet Odds"_s);
        account.largestStake = u"50"_s;
        f.accounts.saveAccount(account);
        const std::int64_t id = f.accounts.addEntry(entry(u"Velvet Odds"_s, EntryKind::Deposit, u"100"_s));
        f.accounts.setRate({u"USD"_s, firstDay, u"1.1"_s});
        const QStringList before = f.dump();
        try {
            if (action == u"currency") {
                // This changes only the local copy; nothing reaches the database before
                // saveAccount, which has to check every field before it writes.
                account.currency = text;
                f.accounts.saveAccount(account);
            } else if (action == u"base") {
                f.accounts.setBaseCurrency(text);
            } else if (action == u"rate") {
                f.accounts.setRate({u"USD"_s, firstDay, text});
            } else if (action == u"rate base") {
                // The rate of 1 is valid in itself, so the currency alone is at fault. Lower case
                // shows that "eur" is recognised as the base currency whatever its case.
                f.accounts.setRate({u"eur"_s, firstDay, text});
            } else if (action == u"cap") {
                account.largestStake = text;
                f.accounts.saveAccount(account);
            } else if (action == u"commission") {
                account.commission = text;
                f.accounts.saveAccount(account);
            } else if (action == u"deposit") {
                f.accounts.addEntry(entry(u"Velvet Odds"_s, EntryKind::Deposit, text));
            } else {
                // The id makes this an edit of the stored deposit, whose amount of 100 has to
                // survive the refusal.
                LedgerEntry edited = entry(u"Velvet Odds"_s, EntryKind::Deposit, text);
                edited.id = id;
                f.accounts.editEntry(edited);
            }
            // Reached only if the action did not throw. The handler below takes InputFailure
            // alone, so any other exception also fails the test.
            QFAIL("bad input was taken");
        } catch (const InputFailure &failure) {
            QCOMPARE(failure.field(), field);
            QVERIFY2(failure.message().contains(message), qPrintable(failure.message()));
        }
        QCOMPARE(f.dump(), before);
    }

    // The amounts are in the account's currency: once it holds any, changing the currency would misstate them.
    void currencyStaysOnceTheAccountHoldsMoney()
    {
        Fixture f;
        // Asking for a bookmaker that is not stored gives a new account in the base currency,
        // which exists in the database only once it is saved. While it holds no money its currency
        // may change, and "usd" is stored as "USD".
        Account account = f.accounts.account(u"Brisk Bet"_s);
        QCOMPARE(account.currency, u"EUR"_s);
        account.currency = u"usd"_s;
        f.accounts.saveAccount(account);
        QCOMPARE(f.accounts.account(u"brisk bet"_s).currency, u"USD"_s);

        f.accounts.addEntry(entry(u"BRISK BET"_s, EntryKind::Deposit, u"20"_s));
        QCOMPARE(f.accounts.entries().front().bookmaker, u"Brisk Bet"_s); // as the account spells it
        const QStringList before = f.dump();
        account.currency = u"GBP"_s;
        QVERIFY_THROWS_EXCEPTION(InputFailure, f.accounts.saveAccount(account));
        QCOMPARE(f.dump(), before);

        // A bookmaker known only from the journal holds money as well.
        journal::RecordedTrade trade;
        // The leg is recorded but not marked as placed. Even so its stake is an amount in the
        // account's currency, enough to fix that currency although no account row or ledger entry
        // exists.
        trade.players = u"A v B"_s;
        trade.legs = {{u"Copperline"_s, u"A"_s, u"2.1"_s, u"0"_s, u"10"_s}};
        f.journal.record(trade);
        Account copper = f.accounts.account(u"copperline"_s);
        copper.currency = u"GBP"_s;
        QVERIFY_THROWS_EXCEPTION(InputFailure, f.accounts.saveAccount(copper));
        // The local copy still holds the refused GBP, so the old currency is put back before
        // saving. The lock covers the currency alone: state and note can still change.
        copper.currency = u"EUR"_s;
        copper.state = AccountState::Closed;
        copper.note = u"closed after a win"_s;
        f.accounts.saveAccount(copper);
        QCOMPARE(f.accounts.account(u"Copperline"_s).state, AccountState::Closed);
    }

    void deletedEntryComesBackUntilTheNextDeletion()
    {
        Fixture f;
        const std::int64_t first = f.accounts.addEntry(entry(u"Velvet Odds"_s, EntryKind::Deposit, u"100"_s));
        const std::int64_t second = f.accounts.addEntry(entry(u"Velvet Odds"_s, EntryKind::Fee, u"2"_s));
        // undoDelete returns the id of the entry it brought back, or 0 when there is nothing to
        // undo. Here the balance goes from 98 to 100 as the fee of 2 is deleted, and back to 98
        // when it returns.
        QVERIFY(!f.accounts.canUndoDelete());
        f.accounts.deleteEntry(second);
        QCOMPARE(f.accounts.entries().size(), std::size_t{1});
        QCOMPARE(f.accounts.overview().accounts.front().balanceCents(), 10000);
        QVERIFY(f.accounts.canUndoDelete());
        QCOMPARE(f.accounts.undoDelete(), second);
        QCOMPARE(f.accounts.overview().accounts.front().balanceCents(), 9800);
        QCOMPARE(f.accounts.undoDelete(), 0);

        // Only the latest deletion can be undone. Deleting the second entry removes the first for
        // good, which is why deleting the first once more fails at the end.
        f.accounts.deleteEntry(first);
        f.accounts.deleteEntry(second); // the first goes for good
        QCOMPARE(f.accounts.undoDelete(), second);
        QCOMPARE(f.accounts.entries().size(), std::size_t{1});
        QCOMPARE(f.accounts.entries().front().id, second);
        QVERIFY_THROWS_EXCEPTION(store::Failure, f.accounts.deleteEntry(first));
    }

    void editedEntryKeepsItsNumber()
    {
        Fixture f;
        LedgerEntry e = entry(u"Velvet Odds"_s, EntryKind::Deposit, u"100"_s, firstDay, u"first"_s);
        e.id = f.accounts.addEntry(e);
        e.kind = EntryKind::Withdrawal;
        // Surrounding spaces are dropped when the entry is stored, but the text is otherwise kept,
        // including the final 0. The note's leading "=" is stored as typed too; the apostrophe
        // against formulas is added only in the CSV export.
        e.amount = u" 40.10 "_s;
        e.date = QDate(2026, 4, 2);
        e.note = u"=cash out"_s;
        f.accounts.editEntry(e);
        e.amount = u"40.10"_s;
        // Comparing the whole list shows both that each field was saved under the old id and that
        // the edit did not add a second entry.
        QCOMPARE(f.accounts.entries(), std::vector<LedgerEntry>{e});
    }

    // The terms the planner kept per bookmaker move into the accounts, and are read and written there.
    void termsMoveIntoTheAccounts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        // Creates the file with the schema of version 3, where the terms still have a table of
        // their own. Opening it as a LocalDatabase below brings it up to date.
        LocalDatabase::createAtVersion(path, 3);
        {
            // The inner scope closes this direct connection before LocalDatabase opens the same
            // file and changes its schema.
            store::sql::Database db(path, store::sql::Database::OpenMode::ReadWrite);
            db.execute("INSERT INTO bookmaker_terms VALUES ('Velvet Odds', '6.5', '0.5'), ('brisk bet', '0', '5')");
        }
        LocalDatabase database(path);
        Accounts accounts(database);
        const std::vector<Account> kept = accounts.accounts();
        QCOMPARE(kept.size(), std::size_t{2});
        // The names sort without regard to case: by plain character codes the capital V would come
        // before the small b.
        QCOMPARE(kept[0].bookmaker, u"brisk bet"_s);
        QCOMPARE(kept[1].commission, u"6.5"_s);
        QCOMPARE(kept[1].step, u"0.5"_s);
        QCOMPARE(kept[1].currency, u"EUR"_s);
        QCOMPARE(kept[1].state, AccountState::Open);
        store::BookmakerTermsStore terms(database);
        QCOMPARE(terms.find(u"VELVET ODDS"_s), (store::BookmakerTerms{u"6.5"_s, u"0.5"_s}));
        QVERIFY(!terms.find(u"Copperline"_s));

        // Saved terms leave the rest of an account alone, and an account saved without terms has none.
        Account velvet = kept[1];
        // The account is saved before the terms, so that the terms are written over a row with a
        // state and a largest stake to lose. Both must still be there afterwards.
        velvet.state = AccountState::Limited;
        velvet.largestStake = u"20"_s;
        accounts.saveAccount(velvet);
        terms.save(u"velvet odds"_s, {u"5"_s, u"1"_s});
        QCOMPARE(accounts.account(u"Velvet Odds"_s).state, AccountState::Limited);
        QCOMPARE(accounts.account(u"Velvet Odds"_s).largestStake, u"20"_s);
        // This saves a row for Copperline with no commission or step. The terms store must still
        // report none, and not terms made of empty texts.
        accounts.saveAccount(accounts.account(u"Copperline"_s));
        QVERIFY(!terms.find(u"Copperline"_s));
    }

    void ledgerCsvSignsWhatLeavesTheAccount()
    {
        std::vector<LedgerEntry> entries{entry(u"Velvet Odds"_s, EntryKind::Deposit, u"100"_s),
                                         entry(u"Velvet Odds"_s, EntryKind::Withdrawal, u"30.5"_s),
                                         entry(u"=Brisk"_s, EntryKind::Fee, u"2"_s, firstDay, u"-monthly, \"card\""_s),
                                         entry(u"=Brisk"_s, EntryKind::Adjustment, u"-0.01"_s)};
        // The entries do not come from the database, so they are numbered here; the id is the
        // first column of the export.
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].id = static_cast<std::int64_t>(i) + 1;
        const QByteArray csv = journal::csv::ledgerCsv(
            entries, [](const QString &name) { return name == u"=Brisk"_s ? u"USD"_s : u"EUR"_s; });
        const auto rows = testsupport::readCsv(csv);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 5);
        QCOMPARE(rows->at(0), journal::csv::ledgerHeader());
        QCOMPARE(rows->at(2), (QStringList{u"2"_s, u"2026-01-01"_s, u"Velvet Odds"_s, u"EUR"_s, u"withdrawal"_s,
                                           u"-30.5"_s, u""_s}));
        // A cell of text starting with "=" or "-" gets a leading apostrophe so that a spreadsheet
        // does not take it for a formula. The currency is still looked up by the real name,
        // without the apostrophe, and the comma and quotes in the note survive the CSV quoting.
        QCOMPARE(rows->at(3), (QStringList{u"3"_s, u"2026-01-01"_s, u"'=Brisk"_s, u"USD"_s, u"fee"_s, u"-2"_s,
                                           u"'-monthly, \"card\""_s}));
        QCOMPARE(rows->at(4).at(5), u"-0.01"_s); // an amount keeps its sign, unprefixed
    }

    // A year of random trades, entries and settlements at five bookmakers, two of them in other currencies:
    // every balance is what the ledger's and the journal's own CSV exports add up to, and so is every figure in
    // the base currency.
    void aYearOfTradesAndEntriesAgreesWithBothExports()
    {
        // The accounts compute their figures from the database, while the test adds them up again
        // from the text of the two exports. An entry or leg that one side leaves out or counts
        // twice makes them disagree.
        Fixture f;
        // The fixed seed repeats the same year on each run with the same standard library, so a
        // failure can be reproduced. Adding, removing or reordering a draw changes everything that
        // follows it.
        std::mt19937 random(20260101);
        const QStringList bookmakers{u"Velvet Odds"_s, u"Brisk Bet"_s, u"Copperline"_s, u"Wildmere"_s, u"Northgate"_s};
        const std::map<QString, QString> currencies{{u"Brisk Bet"_s, u"USD"_s}, {u"Wildmere"_s, u"GBP"_s}};
        // These first rates lie before the first day of the year, so each amount has a rate to use
        // and the totals cannot turn out unknown.
        f.accounts.setRate({u"USD"_s, QDate(2025, 12, 1), u"1.08"_s});
        f.accounts.setRate({u"GBP"_s, QDate(2025, 12, 1), u"0.86"_s});
        // The currencies are set before any entry or trade, because they can no longer change once
        // an account holds money.
        for (const QString &name : bookmakers) {
            Account account = f.accounts.account(name);
            account.currency = currencies.count(name) ? currencies.at(name) : u"EUR"_s;
            f.accounts.saveAccount(account);
        }
        auto amount = [&](int lowCents, int highCents) {
            return cents(std::uniform_int_distribution<int>(lowCents, highCents)(random));
        };
        std::vector<std::int64_t> entryIds;
        std::vector<std::int64_t> openTrades;
        for (int day = 0; day < 365; ++day) {
            const QDate date = firstDay.addDays(day);
            // Happens on days 15, 45 and so on up to 345. Day 15 gives a dollar rate of 1.07 (15 %
            // 9 + 1 = 7) and a pound rate of 0.823 (15 % 7 + 1 = 2).
            if (day % 30 == 15) { // the rates move every month
                f.accounts.setRate({u"USD"_s, date, u"1.0"_s + QString::number(day % 9 + 1)});
                f.accounts.setRate({u"GBP"_s, date, u"0.8"_s + QString::number(day % 7 + 1) + u"3"_s});
            }
            const QString name = bookmakers[static_cast<int>(random() % 5)];
            // Four of the six values add an entry; 4 and 5 leave the day without one.
            switch (random() % 6) {
            case 0:
                entryIds.push_back(f.accounts.addEntry(entry(name, EntryKind::Deposit, amount(1000, 50000), date)));
                break;
            case 1:
                entryIds.push_back(f.accounts.addEntry(entry(name, EntryKind::Withdrawal, amount(100, 20000), date)));
                break;
            case 2:
                entryIds.push_back(f.accounts.addEntry(entry(name, EntryKind::Fee, amount(1, 500), date)));
                break;
            case 3: {
                // The size is drawn from 1 upwards and the sign separately, because an amount of 0
                // would be refused.
                const int change = std::uniform_int_distribution<int>(1, 300)(random);
                entryIds.push_back(f.accounts.addEntry(
                    entry(name, EntryKind::Adjustment, cents(random() % 2 ? change : -change), date)));
                break;
            }
            default:
                break;
            }
            // Every fiftieth day one entry is deleted, and about half the time brought back, so
            // both the figures and the export have to leave out deleted entries and include
            // restored ones.
            if (day % 50 == 49 && !entryIds.empty()) {
                f.accounts.deleteEntry(entryIds[random() % entryIds.size()]);
                if (random() % 2)
                    f.accounts.undoDelete();
            }
            for (int t = 0; t < 2; ++t) {
                journal::RecordedTrade trade;
                trade.when = QDateTime(date, QTime(static_cast<int>(random() % 24), 30), Qt::UTC);
                trade.players = u"Home %1 v Away %1"_s.arg(day * 2 + t);
                // The number is unique to the trade: day 3 with t = 1 gives "Home 7 v Away 7".
                const int legs = 2 + static_cast<int>(random() % 2);
                for (int leg = 0; leg < legs; ++leg) {
                    journal::RecordedLeg recorded;
                    // Drawn afresh for each leg, so two legs of one trade can land at the same
                    // bookmaker, where they must count as one trade.
                    recorded.bookmaker = bookmakers[static_cast<int>(random() % 5)];
                    recorded.outcome = u"Outcome %1"_s.arg(leg);
                    const int whole = 2 + static_cast<int>(random() % 2);
                    const int hundredths = static_cast<int>(random() % 100);
                    // The hundredths are padded to two digits, so 2 and 7 give "2.07" and not
                    // "2.7". Odds run from 2.00 to 3.99.
                    recorded.odds = u"%1.%2"_s.arg(whole).arg(hundredths, 2, 10, QChar(u'0'));
                    recorded.commission = random() % 3 ? u"0"_s : u"5"_s;
                    recorded.stake = amount(100, 20000);
                    trade.legs.push_back(recorded);
                }
                // The trade is read back after recording because the legs' ids, which markPlaced
                // and markRejected need, are given out by the journal.
                const std::int64_t id = f.journal.record(trade);
                // Most legs are taken as planned, some at another stake, a few rejected, some left to place.
                const journal::JournalTrade recorded = *f.journal.trade(id);
                for (const journal::JournalLeg &leg : recorded.legs) {
                    // Of the ten values, 0 places the leg at a newly drawn stake, 1 to 5 place it
                    // as planned, 6 rejects it, and 7 to 9 leave it planned.
                    const std::uint32_t placing = random() % 10;
                    if (placing < 6)
                        f.journal.markPlaced(leg.id, leg.odds, placing == 0 ? amount(100, 20000) : leg.stake);
                    else if (placing < 7)
                        f.journal.markRejected(leg.id);
                }
                openTrades.push_back(id);
            }
            // Two trades are added a day, so this starts on day 10, when the list reaches 22. The
            // last 20 trades are left untouched at the end, which gives the open and planned sums
            // something to hold.
            while (openTrades.size() > 20) { // settle, void or delete the oldest open trades
                const std::int64_t id = openTrades.front();
                openTrades.erase(openTrades.begin());
                const std::uint32_t fate = random() % 10;
                // Values 0 to 6 settle the trade with outcome 0 or 1 as the winner, 7 voids its
                // first leg only, 8 deletes it, and 9 leaves it as it is although it has left the
                // list.
                if (fate < 7)
                    f.journal.settle(id, u"Outcome %1"_s.arg(random() % 2));
                else if (fate < 8)
                    f.journal.voidLeg(f.journal.trade(id)->legs.front().id);
                else if (fate < 9)
                    f.journal.deleteTrade(id);
            }
        }

        const journal::AccountsOverview overview = f.accounts.overview();
        const journal::RateTable rates(u"EUR"_s, f.accounts.rates());
        // From the ledger's export: deposits, withdrawals, fees and adjustments per account, and in base.
        const auto currencyOf = [&](const QString &name) { return overview.find(name)->account.currency; };
        const auto ledger = testsupport::readCsv(journal::csv::ledgerCsv(f.accounts.entries(), currencyOf));
        QVERIFY(ledger);
        std::map<QString, long long> ledgerCents;
        std::map<QString, Rational> ledgerBase;
        // Row 0 is the header. Column 1 is the date, 2 the bookmaker, 3 the currency and 5 the
        // amount, already signed, so that a plain sum gives the ledger's part of the balance.
        for (qsizetype i = 1; i < ledger->size(); ++i) {
            const QStringList &row = ledger->at(i);
            const long long value = st::ParseCents(row[5].toStdString());
            ledgerCents[row[2]] += value;
            const QDate day = QDate::fromString(row[1], Qt::ISODate);
            // Each row is converted at its own day's rate before adding. Converting the finished
            // sum at a single rate would give another figure, since the rates move during the
            // year.
            ledgerBase[row[2]] += journal::inBase(value, *rates.rateOn(row[3], qint32(day.toJulianDay())));
        }
        // From the journal's export: what the settled legs made and the open legs hold.
        std::vector<journal::JournalTrade> trades = f.journal.trades();
        // The export takes pointers to trades, so they are collected only after the vector is
        // complete; it must not change or go away while they are in use.
        std::vector<const journal::JournalTrade *> shown;
        for (const auto &trade : trades)
            shown.push_back(&trade);
        const auto legs = testsupport::readCsv(journal::csv::journalCsv(shown));
        QVERIFY(legs);
        std::map<QString, long long> settledCents;
        std::map<QString, long long> openCents;
        std::map<QString, long long> plannedCents;
        std::map<QString, Rational> settledBase;
        for (qsizetype i = 1; i < legs->size(); ++i) {
            const QStringList &row = legs->at(i);
            const QString &name = row[7];
            const QDate day = QDateTime::fromString(row[1], u"yyyy-MM-dd HH:mm:ss"_s).date();
            // Column 12 is the leg's state and 14 its placing. A planned leg is open as well, so
            // it has to be picked out first, or its stake would be counted among the open ones.
            // Column 11 holds the stake and 13 the result.
            if (row[12] == u"open"_s && row[14] == u"planned"_s) {
                plannedCents[name] += st::ParseCents(row[11].toStdString());
            } else if (row[12] == u"open"_s) {
                openCents[name] += st::ParseCents(row[11].toStdString());
            } else {
                settledCents[name] += st::ParseCents(row[13].toStdString());
                settledBase[name] += journal::inBase(st::ParseCents(row[13].toStdString()),
                                                     *rates.rateOn(currencyOf(name), qint32(day.toJulianDay())));
            }
        }
        QCOMPARE(overview.accounts.size(), std::size_t(5));
        Rational totalBalance;
        Rational totalPlanned; // in the base currency, each account's as its row gives it
        for (const journal::AccountFigures &account : overview.accounts) {
            const QString &name = account.account.bookmaker;
            // Withdrawals and fees are kept as positive sums here, unlike in the export, so they
            // are subtracted. This checks the overview against itself; the next comparison checks
            // it against the exports.
            QCOMPARE(cents(account.depositsCents - account.withdrawalsCents - account.feesCents +
                           account.adjustmentsCents + account.settledCents),
                     cents(account.balanceCents()));
            QCOMPARE(cents(account.balanceCents()), cents(ledgerCents[name] + settledCents[name]));
            QCOMPARE(cents(account.openCents), cents(openCents[name]));
            QCOMPARE(cents(account.plannedCents), cents(plannedCents[name]));
            QCOMPARE(cents(account.availableCents()),
                     cents(ledgerCents[name] + settledCents[name] - openCents[name] - plannedCents[name]));
            QVERIFY(account.base);
            QCOMPARE(exact(account.base->balance), exact(ledgerBase[name] + settledBase[name]));
            totalBalance += ledgerBase[name] + settledBase[name];
            totalPlanned += account.base->planned;
            // Guards against a run that proves nothing: with no trades at a bookmaker, its sums
            // from the journal would agree at 0.
            QVERIFY(account.trades > 0);
        }
        QVERIFY(overview.totals);
        QCOMPARE(exact(overview.totals->balance), exact(totalBalance));
        // Equal totals would say little if both were 0, so the run must leave some planned stakes
        // behind.
        QVERIFY(totalPlanned > 0);
        QCOMPARE(exact(overview.totals->planned), exact(totalPlanned));
        QCOMPARE(exact(overview.totals->available),
                 exact(overview.totals->balance - overview.totals->open - overview.totals->planned));

        // What the planner and the bookmaker windows read, a few bookmakers only, is the same.
        const journal::AccountsOverview some = f.accounts.overviewAt(QStringList{u"velvet odds"_s, u"Brisk Bet"_s});
        QCOMPARE(some.accounts.size(), std::size_t(2));
        for (const journal::AccountFigures &account : some.accounts) {
            const journal::AccountFigures *all = overview.find(account.account.bookmaker);
            QVERIFY(all);
            QCOMPARE(account.balanceCents(), all->balanceCents());
            QCOMPARE(account.openCents, all->openCents);
            QCOMPARE(account.plannedCents, all->plannedCents);
            QCOMPARE(account.turnoverCents, all->turnoverCents);
            QCOMPARE(account.trades, all->trades);
            QCOMPARE(exact(account.base->balance), exact(all->base->balance));
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class is declared in this
// source file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
