// The list and the accounts: lines needing a stake at a closed account are left out (the draw's bookmaker only on a
// three-way line), lines at a limited account are marked in their bookmaker's cell with a word and a colour and
// hidden on request; and a bookmaker window shows what its account has available, in red with a note when the
// stake exceeds it.

#include "store/lines.h"
#include "store/linesnapshot.h"
#include "tests/support/windowrig.h"
#include "ui/bookmakerwindow.h"
#include "ui/linefilter.h"
#include "ui/placetrades.h"
#include "ui/style.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using store::Column;

namespace {

// Feeds a hand-built snapshot of four lines through store::LineModel into ui::LineFilter, gives
// the filter account marks, and reads back which lines it lists and how it shows their cells. The
// filter takes its rows from the model and its marks from a shared AccountMarks, so a test sets
// both before it reads a row. The last test leaves the list aside: it opens bookmaker windows
// through ui::placeTrades, with a reader that supplies the money available, and types a larger
// amount to see the label change.
store::ArbitrageLine line(const QString &a, const QString &b, const QString &draw, const QString &oddsD, double figure)
{
    store::ArbitrageLine l;
    l.arbitrage = figure;
    l.texts[std::size_t(Column::Arbitrage)] = QString::number(figure);
    l.texts[std::size_t(Column::BookmakerA)] = a;
    l.texts[std::size_t(Column::BookmakerB)] = b;
    l.texts[std::size_t(Column::Draw)] = draw;
    l.texts[std::size_t(Column::OddsD)] = oddsD;
    l.texts[std::size_t(Column::Id)] = a + b;
    return l;
}

// Four lines: two-way Velvet/Brisk, two-way Brisk/Copper (its Draw a mere placeholder naming Velvet), three-way
// Copper/Wild with Velvet's draw, two-way Wild/Copper.
std::shared_ptr<const store::LineSnapshot> lines()
{
    // The cases sit in the draw columns: the second line names Velvet Odds there but has NA for
    // odds, so it needs no stake there, while the third has real odds of 3.4 and spells the name
    // in lower case.
    auto snapshot = std::make_shared<store::LineSnapshot>();
    snapshot->append(line(u"Velvet Odds"_s, u"Brisk Bet"_s, u"Draw"_s, u"NA"_s, 1));
    snapshot->append(line(u"Brisk Bet"_s, u"Copperline"_s, u"Velvet Odds"_s, u"NA"_s, 2));
    snapshot->append(line(u"Copperline"_s, u"Wildmere"_s, u"velvet odds"_s, u"3.4"_s, 3));
    snapshot->append(line(u"Wildmere"_s, u"Copperline"_s, u"Draw"_s, u"NA"_s, 4));
    snapshot->shrinkToFit();
    return snapshot;
}

QStringList shownIds(const ui::LineFilter &filter)
{
    QStringList ids;
    for (int row = 0; row < filter.rowCount(); ++row)
        ids << filter.index(row, int(Column::Id)).data().toString();
    return ids;
}

} // namespace

class TestAccountMarks final : public QObject
{
    Q_OBJECT

private slots:
    void linesFollowTheAccountsStates_data()
    {
        QTest::addColumn<QStringList>("closed");
        QTest::addColumn<QStringList>("limited");
        QTest::addColumn<bool>("hideLimited");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{u"Velvet OddsBrisk Bet"_s, u"Brisk BetCopperline"_s, u"CopperlineWildmere"_s,
                              u"WildmereCopperline"_s};
        QTest::newRow("no account closed or limited") << QStringList{} << QStringList{} << false << all;
        // The first line goes for its side A and the third for its draw at 3.4; the second stays,
        // since its draw has NA for odds, and the fourth does not name Velvet Odds.
        QTest::newRow("closed, named without case: its draw on a three-way line too")
            << QStringList{u"VELVET ODDS"_s} << QStringList{} << false
            << QStringList{u"Brisk BetCopperline"_s, u"WildmereCopperline"_s};
        QTest::newRow("closed on either side")
            << QStringList{u"Copperline"_s} << QStringList{} << false << QStringList{u"Velvet OddsBrisk Bet"_s};
        QTest::newRow("limited is listed") << QStringList{} << QStringList{u"Wildmere"_s} << false << all;
        QTest::newRow("limited hidden on request") << QStringList{} << QStringList{u"Wildmere"_s} << true
                                                   << QStringList{u"Velvet OddsBrisk Bet"_s, u"Brisk BetCopperline"_s};
        // Ö is not taken for O, so the closed name matches no bookmaker and all four lines stay.
        QTest::newRow("a name beyond ASCII is not folded")
            << QStringList{u"VELVET ÖDDS"_s} << QStringList{} << false << all;
    }

    void linesFollowTheAccountsStates()
    {
        QFETCH(QStringList, closed);
        QFETCH(QStringList, limited);
        QFETCH(bool, hideLimited);
        QFETCH(QStringList, shown);
        store::LineModel model;
        ui::LineFilter filter(model);
        // Attached before the snapshot and the marks arrive, so the tester checks the filter's
        // signals and indexes through each change made below and reports a breach as a test
        // failure.
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSnapshot(lines());
        auto marks = std::make_shared<ui::AccountMarks>();
        // Marks hold keys, not names as typed: key() is what lets VELVET ODDS match both Velvet
        // Odds and velvet odds.
        for (const QString &name : closed)
            marks->closed.push_back(ui::AccountMarks::key(name));
        for (const QString &name : limited)
            marks->limited.push_back(ui::AccountMarks::key(name));
        filter.setAccountMarks(marks);
        filter.setHideLimited(hideLimited);
        QCOMPARE(shownIds(filter), shown);
        filter.setHideLimited(false);
        filter.setAccountMarks(std::make_shared<ui::AccountMarks>());
        QCOMPARE(filter.rowCount(), 4); // nothing lost: every line comes back
    }

    void limitedBookmakerIsMarkedWithAWordAndAColour()
    {
        store::LineModel model;
        ui::LineFilter filter(model);
        model.setSnapshot(lines());
        auto marks = std::make_shared<ui::AccountMarks>();
        marks->limited.push_back(ui::AccountMarks::key(u"Velvet Odds"_s));
        filter.setAccountMarks(marks);
        // With no account closed and limited lines not hidden, the filter's rows 0 to 3 are the
        // four lines in the order they were appended.
        const auto cell = [&](int row, Column column, int role = Qt::DisplayRole) {
            return filter.index(row, int(column)).data(role);
        };
        QCOMPARE(cell(0, Column::BookmakerA).toString(), u"Velvet Odds (limited)"_s);
        QVERIFY(cell(0, Column::BookmakerA, Qt::ForegroundRole).value<QColor>().isValid());
        QCOMPARE(cell(0, Column::BookmakerB).toString(), u"Brisk Bet"_s);
        QVERIFY(!cell(0, Column::BookmakerB, Qt::ForegroundRole).isValid());
        // The placeholder of a two-way line is no bookmaker; the draw's of a three-way line is.
        QCOMPARE(cell(1, Column::Draw).toString(), u"Velvet Odds"_s);
        // Word and tooltip keep the line's own spelling, velvet odds, though the mark was made
        // from Velvet Odds.
        QCOMPARE(cell(2, Column::Draw).toString(), u"velvet odds (limited)"_s);
        QCOMPARE(cell(2, Column::Draw, Qt::ToolTipRole).toString(), u"The account at velvet odds is limited"_s);
    }

    void bookmakerWindowShowsWhatIsAvailable()
    {
        // Declared before the windows, so its hooks are in place while they open and until they
        // are gone.
        rig::Boxes boxes;
        ui::TradeWindows windows;
        // Amounts are in cents: 30000 is shown as 300 EUR. An empty answer keeps the label hidden,
        // as the window for Omega shows.
        windows.setAvailableReader([](const QString &bookmaker) -> std::optional<ui::TradeWindows::Available> {
            if (bookmaker == u"Alpha Bet"_s)
                return ui::TradeWindows::Available{30000, u"EUR"_s};
            return std::nullopt; // no ledger kept there
        });
        ui::placeTrades(rig::tradeInput(u"Alpha Bet"_s, u"Omega"_s), windows);
        ui::BookmakerWindow *alpha = windows.find(u"AlphaBet"_s, ui::Side::A);
        ui::BookmakerWindow *omega = windows.find(u"Omega"_s, ui::Side::B);
        QVERIFY(alpha && omega);
        auto *available = alpha->findChild<QLabel *>(ui::bookmakerwindow::available);
        QVERIFY(available->isVisibleTo(alpha));
        // At 500 the stake here is 246.99, under the 300 available, so there is no note and the
        // colour kept below is the ordinary one.
        QCOMPARE(available->text(), u"Available at Alpha Bet: 300 EUR"_s);
        const QColor fine = available->palette().color(QPalette::WindowText);
        QVERIFY(!omega->findChild<QLabel *>(ui::bookmakerwindow::available)->isVisibleTo(omega));

        QLineEdit *total = alpha->findChild<QLineEdit *>(ui::bookmakerwindow::totalTraded);
        // Moves the cursor to the end with nothing selected, so the typed 0 is appended and turns
        // 500 into 5000.
        total->end(false);
        QTest::keyClick(total, Qt::Key_0); // 5000: a stake of some 2470 at Alpha Bet
        // The stake in the note is compared with the window's own cell, about 5000 x 2.05 / 4.15 =
        // 2469.88, so the test does not depend on how the split rounds it.
        QCOMPARE(available->text(), u"Available at Alpha Bet: 300 EUR - the stake %1 exceeds it"_s.arg(
                                        alpha->cellText(ui::Cell::Place, ui::Side::A)));
        QCOMPARE(available->palette().color(QPalette::WindowText), ui::alertColour());
        QVERIFY(available->palette().color(QPalette::WindowText) != fine);
        QVERIFY(boxes.errors.isEmpty());
    }
};

QTEST_MAIN(TestAccountMarks)
#include "tst_accountmarks.moc"
