// The accounts window on a real local database, offscreen: the figures and totals it lists, an account edited,
// bad input told beside its field with nothing changed, the ledger added to, changed, deleted and brought back,
// the export read back and added up, the rates it turns totals with; what each bookmaker did to the plans on the
// Placing tab; and Ctrl+B in the real main window.

#include "calc/settlement.h"
#include "journal/accountfigures.h"
#include "journal/accounts.h"
#include "journal/csvexport.h"
#include "journal/journal.h"
#include "journal/placementstats.h"
#include "store/localdb.h"
#include "tests/journal/csvreader.h"
#include "tests/support/placed.h"
#include "tests/support/windowrig.h"
#include "ui/accountswindow.h"
#include "ui/currencypreferences.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
namespace names = ui::accountswindow;
namespace rates = ui::currencypreferences;

namespace {

// Drives ui::AccountsWindow with typed keys and clicks over a fresh SQLite database, then compares
// the list, the labels and the database itself. A test of that window builds its own Fixture,
// which records one settled and one open trade and two deposits, so the expected figures start
// from the same sums. Journal and Accounts share that one database; after changing it through them
// directly, a test calls reload() before it reads the list again. The last test uses the real main
// window instead.
struct Fixture
{
    Fixture()
    {
        journal::RecordedTrade trade;
        trade.when = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
        trade.players = u"Home v Away"_s;
        trade.legs = {{u"Velvet Odds"_s, u"Home"_s, u"2.10"_s, u"0"_s, u"40"_s},
                      {u"Brisk Bet"_s, u"Away"_s, u"2.05"_s, u"0"_s, u"41"_s}};
        const std::int64_t settled = journal.record(trade);
        journal.settle(settled, u"Home"_s); // Velvet Odds +44, Brisk Bet -41
        // The same trade is recorded again with smaller stakes. Both its legs are marked as
        // placed, so they count as open: 10 at Velvet Odds and 10.5 at Brisk Bet.
        trade.legs[0].stake = u"10"_s;
        trade.legs[1].stake = u"10.5"_s;
        testsupport::placedAsPlanned(journal, journal.record(trade)); // open
        // An id of 0 asks for a new entry; these two become 1 and 2, so the next one added is
        // entry 3. With the settled trade the balances are 100 + 44 = 144 and 200 - 41 = 159.
        accounts.addEntry({0, u"Velvet Odds"_s, journal::EntryKind::Deposit, QDate(2026, 3, 1), u"100"_s, {}});
        accounts.addEntry({0, u"Brisk Bet"_s, journal::EntryKind::Deposit, QDate(2026, 3, 1), u"200"_s, {}});
        window.setFileChooser([this](QWidget *, const QString &, const QString &, const QString &) { return csvPath; });
        // Counts the reads, so a test can tell when the window reads the placing history again and
        // when it does not.
        window.setPlacingReader([this] {
            ++placingReads;
            return journal::placementStatsOf(journal.placingHistory());
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    template <typename T> T *child(QLatin1StringView name) const
    {
        T *found = window.findChild<T *>(name);
        // A missing control ends the whole run with its name: QVERIFY cannot be used in a function
        // that returns a value, and a null pointer would only crash in the caller.
        if (!found)
            qFatal("no control %s", name.data());
        return found;
    }
    // One line per row of the list: its texts from the bookmaker to the trades.
    QStringList rows() const
    {
        // The accounts come sorted by name with the total last: Brisk Bet is row 0 and Velvet Odds
        // row 1 until a test adds an account between them.
        QStringList lines;
        const QTableWidget *list = window.list();
        for (int row = 0; row < list->rowCount(); ++row) {
            QStringList cells;
            for (int column = ui::BookmakerColumn; column <= ui::TradesColumn; ++column)
                cells << (list->item(row, column) ? list->item(row, column)->text() : QString());
            lines << cells.join(u" | "_s);
        }
        return lines;
    }
    // Empties the field by keystrokes instead of setText, so the window gets the same edit signals
    // as from a user; an empty text leaves the field empty.
    void type(QLatin1StringView name, const QString &text) const
    {
        QLineEdit *edit = child<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void click(QLatin1StringView name) const { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    QString label(QLatin1StringView name) const { return child<QLabel>(name)->text(); }
    QStringList kept() // every account and entry as the database holds them
    {
        QStringList lines;
        for (const journal::Account &a : accounts.accounts())
            lines << u"%1 %2 %3 %4 %5"_s.arg(a.bookmaker, a.currency, journal::stateText(a.state), a.largestStake,
                                             a.note);
        for (const journal::LedgerEntry &e : accounts.entries())
            lines << u"%1 %2 %3 %4"_s.arg(e.id).arg(e.bookmaker, journal::kindText(e.kind), e.amount);
        for (const journal::Rate &r : accounts.rates())
            lines << r.currency + r.rate;
        return lines;
    }

    // Members are made in this order and destroyed in reverse. The message hooks come first and
    // outlast the window; the folder comes before the paths in it, and the database before the
    // journal and the accounts that use it. The window follows them, so it is gone before anything
    // it works on.
    rig::Boxes boxes;
    QTemporaryDir dir;
    QString csvPath = dir.filePath(u"ledger.csv"_s);
    store::LocalDatabase local{dir.filePath(u"local.sqlite"_s)};
    journal::Journal journal{local};
    journal::Accounts accounts{local};
    ui::AccountsWindow window{accounts};
    int placingReads = 0;
};

// One line per row of the Placing tab.
QStringList placingRows(const QTableWidget *table)
{
    QStringList lines;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        lines << cells.join(u" | "_s);
    }
    return lines;
}

} // namespace

class TestAccountsWindow final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test, so any standard location asked for later is a test folder and
    // not the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listsEachAccountsFiguresAndTheTotals()
    {
        Fixture f;
        // After the state come balance, open stakes, stakes still to place, available, turnover,
        // profit, profit as a percentage of settled stakes, and trades. For Velvet Odds: 144 - 10
        // = 134 available, 40 + 10 = 50 staked, and 44 / 40 = 110 %. The total leaves the last two
        // empty.
        QCOMPARE(f.rows(),
                 (QStringList{
                     u"Brisk Bet | EUR | open | 159.00 | 10.50 | 0.00 | 148.50 | 51.50 | -41.00 | -100.00 | 2"_s,
                     u"Velvet Odds | EUR | open | 144.00 | 10.00 | 0.00 | 134.00 | 50.00 | 44.00 | 110.00 | 2"_s,
                     u"Total in EUR | EUR |  | 303.00 | 20.50 | 0.00 | 282.50 | 101.50 | 3.00 |  | "_s,
                 }));
        QVERIFY(f.child<QLabel>(names::missingRates)->isHidden());
    }

    // A trade recorded from a plan keeps its stakes apart: not open until placed, and not available either.
    void stakesStillToPlaceAreKeptApartFromThoseOpen()
    {
        Fixture f;
        journal::RecordedTrade planned;
        planned.when = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
        planned.players = u"Home v Away"_s;
        planned.legs = {{u"Velvet Odds"_s, u"Home"_s, u"2.10"_s, u"0"_s, u"30"_s},
                        {u"Brisk Bet"_s, u"Away"_s, u"2.05"_s, u"0"_s, u"29.5"_s}};
        const std::int64_t id = f.journal.record(planned);
        f.window.reload();
        const auto velvet = [&f] { return f.rows()[1].section(u" | "_s, 0, 6); };
        // Recorded but not placed, the 30 counts as still to place and is already held back: 144 -
        // 10 - 30 = 104.
        QCOMPARE(velvet(), u"Velvet Odds | EUR | open | 144.00 | 10.00 | 30.00 | 104.00"_s);
        QCOMPARE(f.rows().last().section(u" | "_s, 4, 6), u"20.50 | 59.50 | 223.00"_s);

        // Taken with a cut stake: open at what was taken, nothing left to place.
        f.journal.markPlaced(f.journal.trade(id)->legs[0].id, u"2.10"_s, u"25"_s);
        f.window.reload();
        // Only 25 of the 30 was taken, so open is 10 + 25 = 35 and available 144 - 35 = 109; the
        // other 5 is no longer held back.
        QCOMPARE(velvet(), u"Velvet Odds | EUR | open | 144.00 | 35.00 | 0.00 | 109.00"_s);
        // Rejected at Brisk Bet: its stake is available again.
        f.journal.markRejected(f.journal.trade(id)->legs[1].id);
        f.window.reload();
        QCOMPARE(f.rows()[0].section(u" | "_s, 0, 6), u"Brisk Bet | EUR | open | 159.00 | 10.50 | 0.00 | 148.50"_s);
    }

    // In another currency the account's row stays in it; the totals turn it at each day's rate, and say which
    // rate they lack.
    void totalsTurnEachCurrencyAtItsRate()
    {
        Fixture f;
        f.type(names::find, u"Harbour Sports"_s); // no account yet: a new one
        f.click(names::show);
        QCOMPARE(f.label(names::bookmaker), u"Harbour Sports"_s);
        QCOMPARE(f.window.ledger()->rowCount(), 0);
        f.type(names::currency, u"usd"_s);
        f.click(names::saveAccount);
        f.type(names::entryAmount, u"50"_s);
        f.child<QDateEdit>(names::entryDate)->setDate(QDate(2026, 3, 3));
        f.click(names::addEntry);
        QVERIFY2(f.label(names::entryMessage).isEmpty(), qPrintable(f.label(names::entryMessage)));
        // Looked for anywhere in the list, as the new account sorts between the other two. Nothing
        // has settled there, so its percentage is a dash.
        QVERIFY(
            f.rows().contains(u"Harbour Sports | USD | open | 50.00 | 0.00 | 0.00 | 50.00 | 0.00 | 0.00 | - | 0"_s));
        // The USD deposit cannot be turned into EUR yet, and the total says so instead of quietly
        // leaving out the 50.
        QVERIFY(f.rows().last().contains(u"| no rate |"_s));
        QCOMPARE(f.label(names::missingRates),
                 u"The totals need a rate for USD on 2026-03-03: add it under Base currency and rates."_s);

        auto *currencies = f.window.currencies();
        auto type = [&](QLatin1StringView name, const QString &text) {
            QLineEdit *edit = currencies->findChild<QLineEdit *>(name);
            edit->clear();
            QTest::keyClicks(edit, text);
        };
        type(rates::rateCurrency, u"USD"_s);
        // The rate is dated two days before the deposit and still serves it: a rate holds beyond
        // its own day.
        currencies->findChild<QDateEdit *>(rates::rateDate)->setDate(QDate(2026, 3, 1));
        type(rates::rateValue, u"1.25"_s);
        QTest::mouseClick(currencies->findChild<QPushButton *>(rates::addRate), Qt::LeftButton);
        // At 1.25 USD to the euro the 50 USD are 40 EUR: 303 + 40 = 343 in the balance and 282.50
        // + 40 = 322.50 available.
        QCOMPARE(f.rows().last(), u"Total in EUR | EUR |  | 343.00 | 20.50 | 0.00 | 322.50 | 101.50 | 3.00 |  | "_s);
        QVERIFY(f.child<QLabel>(names::missingRates)->isHidden());
    }

    void editedAccountIsKept()
    {
        Fixture f;
        f.window.selectAccount(u"velvet odds"_s);
        QCOMPARE(f.label(names::bookmaker), u"Velvet Odds"_s);
        f.child<QComboBox>(names::state)->setCurrentIndex(1);
        f.type(names::note, u"=stakes cut to 20"_s);
        f.type(names::largestStake, u"20"_s);
        f.click(names::saveAccount);
        const journal::Account kept = f.accounts.account(u"Velvet Odds"_s);
        QCOMPARE(kept.state, journal::AccountState::Limited);
        QCOMPARE(kept.note, u"=stakes cut to 20"_s);
        QCOMPARE(kept.largestStake, u"20"_s);
        QVERIFY(f.rows()[1].contains(u"| limited |"_s));
        QCOMPARE(f.window.list()->item(1, ui::NoteColumn)->text(), u"=stakes cut to 20"_s);
    }

    void badInputIsToldBesideItsFieldAndChangesNothing_data()
    {
        // Field, button and label are control names, looked up when the row runs; message is only
        // a part of the text expected.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("messageLabel");
        QTest::addColumn<QString>("message");
        QTest::newRow("currency of two letters") << QString(names::currency) << u"EU"_s << QString(names::saveAccount)
                                                 << QString(names::accountMessage) << u"three letters"_s;
        // GBP is well formed; it is refused because the account already holds money in EUR.
        QTest::newRow("currency kept while it holds money")
            << QString(names::currency) << u"GBP"_s << QString(names::saveAccount) << QString(names::accountMessage)
            << u"keeps its currency EUR"_s;
        QTest::newRow("largest stake of 0") << QString(names::largestStake) << u"0"_s << QString(names::saveAccount)
                                            << QString(names::accountMessage) << u"Largest stake must be above 0"_s;
        QTest::newRow("commission not a number")
            << QString(names::commission) << u"5%"_s << QString(names::saveAccount) << QString(names::accountMessage)
            << u"Commission: '5%' is not a number"_s;
        QTest::newRow("amount not a number") << QString(names::entryAmount) << u"ten"_s << QString(names::addEntry)
                                             << QString(names::entryMessage) << u"Amount: 'ten' is not a number"_s;
        QTest::newRow("amount empty") << QString(names::entryAmount) << u""_s << QString(names::addEntry)
                                      << QString(names::entryMessage) << u"Amount: '' is not a number"_s;
    }

    void badInputIsToldBesideItsFieldAndChangesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(QString, messageLabel);
        QFETCH(QString, message);
        Fixture f;
        f.window.selectAccount(u"Velvet Odds"_s);
        // Both the database and the list are kept for comparison, so a refused value must have
        // been neither written nor shown.
        const QStringList before = f.kept();
        const QStringList shown = f.rows();
        QLineEdit *edit = f.window.findChild<QLineEdit *>(field);
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::mouseClick(f.window.findChild<QPushButton *>(button), Qt::LeftButton);
        const QString told = f.window.findChild<QLabel *>(messageLabel)->text();
        QVERIFY2(told.contains(message), qPrintable(told));
        QCOMPARE(f.kept(), before);
        QCOMPARE(f.rows(), shown);
        // The focus is back in the field at fault, although the button was clicked last, and the
        // message came without a box.
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY(f.boxes.shown.isEmpty());
    }

    void ledgerEntriesAreAddedChangedDeletedAndBroughtBack()
    {
        Fixture f;
        f.window.selectAccount(u"Velvet Odds"_s);
        QCOMPARE(f.window.ledger()->rowCount(), 1);
        f.child<QComboBox>(names::entryKind)->setCurrentIndex(1); // withdrawal
        f.type(names::entryAmount, u"30.5"_s);
        f.type(names::entryNote, u"to the bank"_s);
        f.click(names::addEntry);
        QCOMPARE(f.window.ledger()->rowCount(), 2);
        // The ledger's list gives a withdrawal its minus sign and two decimals, while the field
        // below gets back 30.5 as it was typed. The balance goes to 144 - 30.5 = 113.50.
        QCOMPARE(f.window.ledger()->item(1, 3)->text(), u"-30.50"_s);
        QVERIFY(f.rows()[1].startsWith(u"Velvet Odds | EUR | open | 113.50 | 10.00 | 0.00 | 103.50"_s));

        // Selecting the row loads the entry into the fields; saving then changes that entry
        // instead of adding one, so the balance becomes 144 - 25 = 119.
        f.window.ledger()->setCurrentCell(1, 0);
        QCOMPARE(f.child<QLineEdit>(names::entryAmount)->text(), u"30.5"_s);
        f.type(names::entryAmount, u"25"_s);
        f.click(names::saveEntry);
        QVERIFY(f.rows()[1].startsWith(u"Velvet Odds | EUR | open | 119.00"_s));

        f.window.ledger()->setCurrentCell(1, 0);
        ui::MessageBox::setNextAnswer(false);
        f.click(names::deleteEntry);
        QCOMPARE(f.window.ledger()->rowCount(), 2); // the question was answered No
        ui::MessageBox::setNextAnswer(true);
        f.click(names::deleteEntry);
        QCOMPARE(f.boxes.shown.size(), 2);
        QVERIFY(f.boxes.shown.last().text.startsWith(u"Delete ledger entry 3 (Withdrawal of 25 on "_s));
        QCOMPARE(f.window.ledger()->rowCount(), 1);
        QVERIFY(f.rows()[1].startsWith(u"Velvet Odds | EUR | open | 144.00"_s));
        QVERIFY(f.child<QPushButton>(names::undoDelete)->isEnabled());
        // Undo brings back the entry as last saved, 25 and not 30.5, and works once: the button is
        // disabled afterwards.
        f.click(names::undoDelete);
        QCOMPARE(f.window.ledger()->rowCount(), 2);
        QVERIFY(f.rows()[1].startsWith(u"Velvet Odds | EUR | open | 119.00"_s));
        QVERIFY(!f.child<QPushButton>(names::undoDelete)->isEnabled());
    }

    // The ledger's export and the journal's add up to the balances the window lists.
    void exportsAddUpToTheListedBalances()
    {
        Fixture f;
        f.accounts.addEntry({0, u"Brisk Bet"_s, journal::EntryKind::Fee, QDate(2026, 3, 4), u"1.25"_s, u"-card"_s});
        f.window.reload();
        f.click(names::exportCsv);
        QFile file(f.csvPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto ledger = testsupport::readCsv(file.readAll());
        QVERIFY(ledger);
        QCOMPARE(ledger->front(), journal::csv::ledgerHeader());
        // Sums are kept in whole cents, so they compare exactly; a bookmaker first met starts at
        // 0.
        std::map<QString, long long> cents;
        // Row 0 is the header; column 2 holds the bookmaker and column 5 the signed amount.
        for (qsizetype i = 1; i < ledger->size(); ++i)
            cents[ledger->at(i)[2]] += calc::settlement::ParseCents(ledger->at(i)[5].toStdString());
        // The export puts an apostrophe before a note that starts with a minus sign, so a
        // spreadsheet reads it as text and not as a formula.
        QCOMPARE(ledger->last().last(), u"'-card"_s);
        std::vector<journal::JournalTrade> trades = f.journal.trades();
        std::vector<const journal::JournalTrade *> all;
        // The pointers lead into trades, which has to stay alive and unchanged until the CSV is
        // made.
        for (const auto &trade : trades)
            all.push_back(&trade);
        const auto legs = testsupport::readCsv(journal::csv::journalCsv(all));
        for (qsizetype i = 1; i < legs->size(); ++i) {
            // A leg not settled yet has no profit and leaves the balance alone. For Brisk Bet the
            // sum is 20000 - 125 - 4100 = 15775 cents.
            if (!legs->at(i)[13].isEmpty())
                cents[legs->at(i)[7]] += calc::settlement::ParseCents(legs->at(i)[13].toStdString());
        }
        for (const journal::AccountFigures &account : f.window.overview().accounts)
            QCOMPARE(cents[account.account.bookmaker], account.balanceCents());
        QCOMPARE(f.rows()[0].section(u" | "_s, 3, 3), u"157.75"_s);
    }

    // Read when the tab is shown, by its letter key, and again when the window is; in the accounts' currencies.
    void placingTabShowsWhatEachBookmakerDidToThePlans()
    {
        Fixture f;
        f.accounts.saveAccount({u"Harbour Sports"_s, u"USD"_s, journal::AccountState::Open, {}, {}, {}, {}});
        const QDateTime planned(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC); // the open trade's
        const journal::JournalTrade open = f.journal.trades().back();
        // The fixture marked these legs as placed already; marking them again sets the odds, stake
        // and time that count, here 90 s after the plan.
        f.journal.markPlaced(open.legs[0].id, u"2.10"_s, u"10"_s, planned.addSecs(90));
        f.journal.markPlaced(open.legs[1].id, u"2.00"_s, u"10.5"_s, planned.addSecs(30)); // 0.05 worse
        journal::RecordedTrade trade;
        trade.when = planned.addDays(1);
        trade.players = u"Home v Away"_s;
        trade.legs = {{u"Velvet Odds"_s, u"Home"_s, u"1.90"_s, u"0"_s, u"20"_s},
                      {u"Brisk Bet"_s, u"Away"_s, u"4.20"_s, u"0"_s, u"9"_s},
                      {u"Harbour Sports"_s, u"Draw"_s, u"2.20"_s, u"0"_s, u"18"_s}};
        const journal::JournalTrade later = *f.journal.trade(f.journal.record(trade));
        // The planned profit was 20 x 0.90 = 18 and the one taken is 15 x 0.85 = 12.75, so this
        // leg costs 5.25.
        f.journal.markPlaced(later.legs[0].id, u"1.85"_s, u"15"_s, trade.when.addSecs(150)); // worse and cut
        f.journal.markRejected(later.legs[1].id, trade.when.addSecs(10));
        f.journal.markPlaced(later.legs[2].id, u"2.15"_s, u"18"_s, trade.when.addSecs(20));
        QCOMPARE(f.placingReads, 0); // the accounts tab is shown first

        QTabWidget *pages = f.window.pages();
        QCOMPARE(pages->count(), 2);
        QVERIFY(rig::toolTipShows(pages->tabToolTip(1)).endsWith(u"(Alt+I)"_s));
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTest::keyClick(&f.window, Qt::Key_I, Qt::AltModifier);
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(f.placingReads, 1);
        // After the name come legs placed, worse odds, cut stakes, mean loss in odds, its cost,
        // rejections and time to place. Velvet Odds had two legs placed: 0.05 / 2 = 0.025, 5.25 /
        // 2 = 2.625 shown as 2.62, and halfway between 90 s and 150 s is 2 min. Brisk Bet's
        // rejected leg makes one of two, 50 %, but does not enter the 30 s.
        const QStringList expected{
            u"Brisk Bet | 1 | 1 (100 %) | 0 (0 %) | 0.05 | 0.52 EUR | 1 (50 %) | 30 s"_s,
            u"Harbour Sports | 1 | 1 (100 %) | 0 (0 %) | 0.05 | 0.90 USD | 0 (0 %) | 20 s"_s,
            u"Velvet Odds | 2 | 1 (50 %) | 1 (50 %) | 0.025 | 2.62 EUR | 0 (0 %) | 2 min 00 s"_s};
        QCOMPARE(placingRows(f.window.placing()), expected);

        // Shown again with this tab still in front, the window reads once more; going back to the
        // accounts tab does not.
        f.window.hide();
        f.window.show();
        QCOMPARE(f.placingReads, 2);
        QTest::keyClick(&f.window, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(f.placingReads, 2);
    }

    // A control Tab reaches without a name of its own would be read by its class alone.
    void everyTabStopHasAName()
    {
        Fixture f;
        int stops = 0;
        for (QWidget *widget : f.window.findChildren<QWidget *>()) {
            // TabFocus is one bit of the policy, so a widget with click focus alone is passed
            // over, as is one on the tab page not in front.
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(&f.window))
                continue;
            ++stops;
            QVERIFY2(!widget->accessibleName().isEmpty(),
                     qPrintable(widget->objectName() + u' ' + QString::fromLatin1(widget->metaObject()->className())));
        }
        // Without a lower bound the test would pass if the loop found nothing to check.
        QVERIFY(stops >= 20);
    }

    // Every button is reached by its letter key, and its tooltip names that key.
    void everyButtonsKeyIsInItsToolTip()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        int buttons = 0;
        for (QAbstractButton *button : f.window.findChildren<QAbstractButton *>()) {
            if (!button->isVisibleTo(&f.window) || qobject_cast<QToolButton *>(button))
                continue;
            ++buttons;
            // The key is read from the ampersand in the button's text: &Save would give Alt+S, and
            // the tooltip would have to end in (Alt+S), written as the platform writes keys.
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            QVERIFY2(!key.isEmpty(), qPrintable(button->text()));
            QVERIFY2(button->toolTip().endsWith(u" ("_s + key.toString(QKeySequence::NativeText) + u')'),
                     qPrintable(button->toolTip()));
        }
        QVERIFY(buttons >= 9);
    }

    void ctrlBInTheMainWindowOpensTheAccounts()
    {
        rig::Windows windows;
        int opened = 0;
        // Takes the place of opening the accounts window; the test needs only the number of calls.
        windows.main->setAccountsOpener([&opened] { ++opened; });
        windows.main->show();
        QVERIFY(QTest::qWaitForWindowActive(windows.main.get()));
        QTest::keyClick(windows.main.get(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(opened, 1);
        auto *action = windows.main->findChild<QAction *>(ui::mainwindow::accountsAction);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    }
};

QTEST_MAIN(TestAccountsWindow)
#include "tst_accountswindow.moc"
