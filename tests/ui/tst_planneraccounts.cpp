// The stake planner over real accounts in a real local database: each leg held to what its account can take (its
// available balance, its largest stake, a cap typed for the leg), staked in its account's currency, the cap that
// binds told in one line, a closed account refused, and a recorded trade's stakes held at their accounts.

#include "journal/accountfigures.h"
#include "journal/accounts.h"
#include "journal/journal.h"
#include "store/bookmakerterms.h"
#include "store/localdb.h"
#include "tests/support/windowrig.h"
#include "ui/journalrecorder.h"
#include "ui/plannerwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using ui::PlannerLine;
namespace names = ui::plannerwindow;

namespace {

// Builds a line with one leg per entry in odds, leg i always taking the i-th player and bookmaker:
// two odds give Home at Velvet Odds and Away at Brisk Bet. The name lists hold three entries, so
// odds may have three at most.
PlannerLine line(const QStringList &odds, const QString &amount)
{
    static const QStringList players{u"Home"_s, u"Away"_s, u"Draw"_s};
    static const QStringList bookmakers{u"Velvet Odds"_s, u"Brisk Bet"_s, u"Harbour Sports"_s};
    PlannerLine result;
    for (qsizetype i = 0; i < odds.size(); ++i)
        result.legs.push_back({players[i], bookmakers[i], odds[i]});
    result.tradeAmount = amount;
    return result;
}

// The members are built in declaration order and destroyed in reverse. The directory must exist
// before the database file in it is opened, the stores need the database, and the window goes
// first because it holds a pointer to terms and callbacks that reach accounts and journal through
// this.
struct Planner
{
    Planner() : local(dir.filePath(u"local.sqlite"_s)), terms(local), accounts(local), journal(local), window(&terms)
    {
        // Whole stakes, as the worked figures are.
        for (const QString &bookmaker : {u"Velvet Odds"_s, u"Brisk Bet"_s, u"Harbour Sports"_s})
            terms.save(bookmaker, {u"0"_s, u"1"_s});
        // The window gets a callback instead of figures, so each call reads the database afresh.
        // That is how a trade recorded a moment ago lowers what the next plan may stake.
        window.setAccounts([this](const QStringList &bookmakers) { return accounts.overviewAt(bookmakers); }, {});
        // The journal writes to the same database that accounts reads, which is what links
        // recording a trade to the balances.
        window.setRecorder([this](const calc::planner::Plan &plan, const PlannerLine &planned) {
            journal.record(ui::tradeFromPlan(plan, planned));
        });
    }

    // Planning finishes through the event loop, so results can't be read straight after a change.
    // Returns false if the window is still planning when the wait times out.
    bool settle() const
    {
        return QTest::qWaitFor([this] { return !window.isPlanning(); });
    }
    // Waits for planning first, so callers can read a label right after changing something. The
    // name must belong to a label in the window, as the result of the search is dereferenced.
    QString text(const QString &name) const
    {
        settle();
        return window.findChild<QLabel *>(name)->text();
    }
    // Legs are numbered from 1 in the widget names, so the loop runs from 1 to legs inclusive.
    QStringList stakes(int legs) const
    {
        QStringList shown;
        for (int leg = 1; leg <= legs; ++leg)
            shown << text(names::ofOutcome(names::stake, std::size_t(leg)));
        return shown;
    }
    // "Velvet Odds deposit 30", "Brisk Bet currency USD", "Brisk Bet largest 10", "Brisk Bet closed"
    void arrange(const QString &how)
    {
        // The last two words are the verb and its value, and everything before them is the
        // bookmaker, whose name may contain spaces. "Velvet Odds deposit 30" splits into "Velvet
        // Odds", "deposit" and "30". A state needs its verb too, as in "Brisk Bet state closed".
        const QStringList words = how.split(u' ');
        const QString verb = words[words.size() - 2];
        const QString value = words.last();
        const QString bookmaker = words.mid(0, words.size() - 2).join(u' ');
        // Starts from the stored account and changes one field, so several instructions for one
        // bookmaker add up instead of overwriting each other.
        journal::Account account = accounts.account(bookmaker);
        // Money moves are entries of their own, not fields of the account, so this branch returns
        // before the account is saved.
        if (verb == u"deposit"_s || verb == u"withdrawal"_s) {
            accounts.addEntry({0, bookmaker, *journal::entryKindFrom(verb), QDate(2026, 1, 1), value, {}});
            return;
        }
        if (verb == u"currency"_s)
            account.currency = value;
        else if (verb == u"largest"_s)
            account.largestStake = value;
        else if (verb == u"state"_s)
            account.state = *journal::accountStateFrom(value);
        accounts.saveAccount(account);
    }

    rig::Boxes boxes;
    QTemporaryDir dir;
    store::LocalDatabase local;
    store::BookmakerTermsStore terms;
    journal::Accounts accounts;
    journal::Journal journal;
    ui::PlannerWindow window;
};

} // namespace

// Each test function, and each data row, builds its own Planner and so its own temporary database.
// No account or trade carries over from one to the next.
class TestPlannerAccounts final : public QObject
{
    Q_OBJECT

private slots:
    // Points the standard paths at test locations, so a run does not touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void legsAreHeldToTheirAccounts_data()
    {
        QTest::addColumn<QStringList>("odds");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QString>("typedCap"); // "leg=amount"
        QTest::addColumn<QStringList>("stakes");
        QTest::addColumn<QString>("worst");
        // Empty when no cap binds, as the label is then expected to be blank.
        QTest::addColumn<QString>("held");
        // Stakes of 49 and 50 return 102.90 and 102.50 for 99 staked, so the worst case is 3.50,
        // or 3.54 % of the 99 rather than of the 100 asked for. An account without entries sets no
        // limit.
        QTest::newRow("no account limits: 49 and 50")
            << QStringList{u"2.10"_s, u"2.05"_s} << u"100"_s << QStringList{} << QString()
            << QStringList{u"49.00"_s, u"50.00"_s} << u"Worst case: 3.50 (3.54 %)"_s << QString();
        // 30 at 2.10 returns 63.00, and 63.00 / 2.05 = 30.73 becomes 31 in whole stakes. That
        // returns 63.55, so the worst case is 63.00 - 61 = 2.00.
        QTest::newRow("30 available at the first: 30 and 31")
            << QStringList{u"2.10"_s, u"2.05"_s} << u"100"_s << QStringList{u"Velvet Odds deposit 30"_s} << QString()
            << QStringList{u"30.00"_s, u"31.00"_s} << u"Worst case: 2.00 (3.28 %)"_s
            << u"Held to the 30.00 available at Velvet Odds"_s;
        QTest::newRow("a typed cap below what is available")
            << QStringList{u"2.10"_s, u"2.05"_s} << u"100"_s << QStringList{u"Velvet Odds deposit 80"_s} << u"1=30"_s
            << QStringList{u"30.00"_s, u"31.00"_s} << u"Worst case: 2.00 (3.28 %)"_s
            << u"Held to the 30.00 cap on Velvet Odds"_s;
        // The lower of the two limits binds and is the one named, so the typed 45 leaves no trace
        // in the text.
        QTest::newRow("a typed cap above what is available")
            << QStringList{u"2.10"_s, u"2.05"_s} << u"100"_s << QStringList{u"Velvet Odds deposit 30"_s} << u"1=45"_s
            << QStringList{u"30.00"_s, u"31.00"_s} << u"Worst case: 2.00 (3.28 %)"_s
            << u"Held to the 30.00 available at Velvet Odds"_s;
        // The rate is account currency per base unit: 43 GBP / 0.86 = 50, the same second stake as
        // without the conversion. The worst case is therefore unchanged.
        QTest::newRow("a leg in another currency, 0.86 to the base unit")
            << QStringList{u"2.10"_s, u"2.05"_s} << u"100"_s
            << QStringList{u"Brisk Bet currency GBP"_s, u"GBP rate 0.86"_s} << QString()
            << QStringList{u"49.00"_s, u"43.00"_s} << u"Worst case: 3.50 (3.54 %)"_s << QString();
        // All three legs share the limit, but the lowest odds need the largest stake, so Brisk Bet
        // at 3.30 binds. Its 10 returns 33.00, which takes 10 at 3.40 and 9 at 3.60. The worst
        // return is 32.40 for 29 staked, leaving 3.40.
        QTest::newRow("three legs at a largest stake of 10")
            << QStringList{u"3.40"_s, u"3.30"_s, u"3.60"_s} << u"300"_s
            << QStringList{u"Velvet Odds largest 10"_s, u"Brisk Bet largest 10"_s, u"Harbour Sports largest 10"_s}
            << QString() << QStringList{u"10.00"_s, u"10.00"_s, u"9.00"_s} << u"Worst case: 3.40 (11.72 %)"_s
            << u"Held to the largest stake of 10.00 at Brisk Bet"_s;
        QTest::newRow("more available than the largest stake")
            << QStringList{u"2.10"_s, u"2.05"_s} << u"100"_s
            << QStringList{u"Velvet Odds deposit 80"_s, u"Velvet Odds largest 30"_s} << QString()
            << QStringList{u"30.00"_s, u"31.00"_s} << u"Worst case: 2.00 (3.28 %)"_s
            << u"Held to the largest stake of 30.00 at Velvet Odds"_s;
        QTest::newRow("less available than the largest stake")
            << QStringList{u"2.10"_s, u"2.05"_s} << u"100"_s
            << QStringList{u"Velvet Odds deposit 30"_s, u"Velvet Odds largest 45"_s} << QString()
            << QStringList{u"30.00"_s, u"31.00"_s} << u"Worst case: 2.00 (3.28 %)"_s
            << u"Held to the 30.00 available at Velvet Odds"_s;
    }

    void legsAreHeldToTheirAccounts()
    {
        QFETCH(QStringList, odds);
        QFETCH(QString, total);
        QFETCH(QStringList, accounts);
        QFETCH(QString, typedCap);
        QFETCH(QStringList, stakes);
        QFETCH(QString, worst);
        QFETCH(QString, held);
        Planner p;
        for (const QString &how : accounts) {
            // A rate belongs to a currency, not to a bookmaker, so it is handled here and not by
            // arrange. "GBP rate 0.86" gives the currency from its first word and the rate from
            // its third.
            if (how.contains(u" rate "_s))
                p.accounts.setRate({how.section(u' ', 0, 0), QDate(2026, 1, 1), how.section(u' ', 2, 2)});
            else
                p.arrange(how);
        }
        p.window.openFor(line(odds, total));
        if (!typedCap.isEmpty()) {
            auto *cap =
                p.window.findChild<QLineEdit *>(names::ofOutcome(names::cap, typedCap.section(u'=', 0, 0).toUInt()));
            // Typed key by key into the open window, so the cap takes effect through the field's
            // own change handling and the line is planned again.
            QTest::keyClicks(cap, typedCap.section(u'=', 1));
        }
        // message() does not wait for planning as text() does, so the wait has to come before it
        // is read.
        QVERIFY(p.settle());
        QCOMPARE(p.window.message(), QString());
        QCOMPARE(p.stakes(int(odds.size())), stakes);
        QCOMPARE(p.text(names::worst), worst);
        QCOMPARE(p.text(names::held), held);
    }

    void closedAccountOrMissingRateIsNotPlanned_data()
    {
        QTest::addColumn<QStringList>("arranged");
        // The start of the expected message. Empty means the line must be planned.
        QTest::addColumn<QString>("message");
        QTest::newRow("closed") << QStringList{u"Brisk Bet state closed"_s}
                                << u"The account at Brisk Bet is closed: a leg there cannot be planned"_s;
        QTest::newRow("limited still plans") << QStringList{u"Brisk Bet state limited"_s} << u""_s;
        QTest::newRow("no rate for its currency") << QStringList{u"Brisk Bet currency USD"_s} << u"No rate for USD"_s;
        // Entries that cancel out leave a balance of zero, which stops the plan. This differs from
        // an account with no entries, which is not limited at all.
        QTest::newRow("nothing available") << QStringList{u"Velvet Odds deposit 20"_s, u"Velvet Odds withdrawal 20"_s}
                                           << u"Nothing is available at Velvet Odds"_s;
        // The smallest balances still plan: 2 on each leg returns at least 4.10 for 4 staked.
        QTest::newRow("a little available") << QStringList{u"Velvet Odds deposit 2"_s} << u""_s;
    }

    void closedAccountOrMissingRateIsNotPlanned()
    {
        QFETCH(QStringList, arranged);
        QFETCH(QString, message);
        Planner p;
        for (const QString &how : arranged)
            p.arrange(how);
        p.window.openFor(line({u"2.10"_s, u"2.05"_s}, u"100"_s));
        QVERIFY(p.settle());
        if (message.isEmpty())
            QCOMPARE(p.window.message(), QString());
        else
            QVERIFY2(p.window.message().startsWith(message), qPrintable(p.window.message()));
        // A plan exists, and can be recorded, exactly when no message is expected.
        QCOMPARE(p.window.plan().has_value(), message.isEmpty());
        QCOMPARE(p.window.findChild<QPushButton *>(names::recordTrade)->isEnabled(), message.isEmpty());
    }

    // A trade recorded from the planner holds its stakes at the accounts: the next plan has that much less.
    void recordingHoldsTheStakesAtTheAccounts()
    {
        Planner p;
        p.arrange(u"Velvet Odds deposit 80"_s);
        p.window.openFor(line({u"2.10"_s, u"2.05"_s}, u"100"_s));
        // The 80 available is above the 49 needed, so the first plan is not limited.
        QCOMPARE(p.stakes(2), (QStringList{u"49.00"_s, u"50.00"_s}));
        QCOMPARE(p.text(names::ofOutcome(names::account, 1)), u"EUR, 80 available"_s);
        p.window.recordTrade();
        // Recording makes the window plan the same line again, and the checks below read that
        // second plan.
        QVERIFY(p.settle());
        const journal::AccountsOverview overview = p.accounts.overview();
        QCOMPARE(overview.find(u"Velvet Odds"_s)->plannedCents, 4900); // kept for the legs, not yet staked
        QCOMPARE(p.text(names::ofOutcome(names::account, 1)), u"EUR, 31 available"_s);
        // 80 - 49 leaves 31, which now binds: 31 at 2.10 returns 65.10, and 65.10 / 2.05 = 31.76
        // becomes 32. Brisk Bet has no deposits, so the 50 held there does not limit it.
        QCOMPARE(p.stakes(2), (QStringList{u"31.00"_s, u"32.00"_s}));
        QCOMPARE(p.text(names::held), u"Held to the 31.00 available at Velvet Odds"_s);
    }
};

QTEST_MAIN(TestPlannerAccounts)
#include "tst_planneraccounts.moc"
