// Which leg to place first, as the stake planner and a line's bookmaker windows say it, from a real journal where
// one bookmaker slipped on two legs of five and the other on none.

#include "journal/journal.h"
#include "journal/placementstats.h"
#include "store/bookmakerterms.h"
#include "store/localdb.h"
#include "tests/support/windowrig.h"
#include "ui/placingtexts.h"
#include "ui/plannerwindow.h"

#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
namespace names = ui::plannerwindow;

namespace {

const QDateTime start(QDate(2026, 3, 30), QTime(12, 0), Qt::UTC);

// Five trades at Alpha Bet and Omega: Alpha Bet took one at lower odds and rejected one, Omega took all as planned.
struct Journal
{
    Journal()
    {
        for (int i = 0; i < 5; ++i) {
            journal::RecordedTrade trade;
            trade.when = start.addSecs(i * 3600);
            trade.players = u"Arsenal v Chelsea"_s;
            trade.legs = {{u"Alpha Bet"_s, u"Arsenal"_s, u"2.10"_s, u"0"_s, u"246.99"_s},
                          {u"Omega"_s, u"Chelsea"_s, u"2.05"_s, u"0"_s, u"253.01"_s}};
            const journal::JournalTrade recorded = *journal.trade(journal.record(trade));
            clock = trade.when.addSecs(60);
            if (i == 0)
                journal.markRejected(recorded.legs[0].id);
            else
                journal.markPlaced(recorded.legs[0].id, i == 1 ? u"2.00"_s : u"2.10"_s, u"246.99"_s);
            journal.markPlaced(recorded.legs[1].id, u"2.05"_s, u"253.01"_s);
        }
    }

    std::optional<journal::FirstToPlace> firstToPlace(const QStringList &bookmakers)
    {
        ++reads;
        return journal::firstToPlaceAt(journal, bookmakers);
    }

    QTemporaryDir dir;
    QDateTime clock = start;
    store::LocalDatabase local{dir.filePath(u"local.sqlite"_s)};
    journal::Journal journal{local, [this] { return clock; }};
    int reads = 0;
};

ui::PlannerLine plannerLine(const QString &a, const QString &b)
{
    ui::PlannerLine line;
    line.legs = {{u"Arsenal"_s, a, u"2.10"_s}, {u"Chelsea"_s, b, u"2.05"_s}};
    line.tradeAmount = u"500"_s;
    return line;
}

QLabel *label(const QWidget &window, const QString &name)
{
    auto *found = window.findChild<QLabel *>(name);
    if (!found)
        qFatal("no label %s", qPrintable(name));
    return found;
}

} // namespace

class TestPlacingAdvice final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The median time to place as the Placing tab words it: whole seconds, then the larger units.
    void durationsAreWordedToTheSecond_data()
    {
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("under a second") << qint64{999} << u"0 s"_s;
        QTest::newRow("seconds, cut to the second") << qint64{59999} << u"59 s"_s;
        QTest::newRow("a minute") << qint64{60000} << u"1 min 00 s"_s;
        QTest::newRow("hours and minutes") << qint64{(3 * 3600 + 5 * 60 + 59) * 1000} << u"3 h 05 min"_s;
        QTest::newRow("days and hours") << qint64{(2 * 86400 + 3 * 3600) * 1000} << u"2 d 3 h"_s;
        QTest::newRow("placed before the plan's time") << qint64{-90000} << u"-1 min 30 s"_s;
    }
    void durationsAreWordedToTheSecond()
    {
        QFETCH(qint64, msecs);
        QFETCH(QString, shown);
        QCOMPARE(ui::durationText(msecs), shown);
    }

    // Under the legs, read when the window opens for a line; the first leg's row says it goes first.
    void plannerSaysWhichLegToPlaceFirst()
    {
        Journal j;
        store::BookmakerTermsStore terms(j.local);
        ui::PlannerWindow window(&terms);
        window.setFirstToPlaceReader([&j](const QStringList &bookmakers) { return j.firstToPlace(bookmakers); });
        window.openFor(plannerLine(u"Omega"_s, u"alpha bet"_s));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel *first = label(window, names::firstToPlace);
        QVERIFY(first->isVisible());
        QCOMPARE(first->text(), u"Place at alpha bet first: 40 % of its legs slipped"_s);
        QCOMPARE(first->accessibleName(), first->text());
        QCOMPARE(label(window, names::ofOutcome(names::bookmaker, 1))->text(), u"Omega"_s);
        QCOMPARE(label(window, names::ofOutcome(names::bookmaker, 2))->text(), u"alpha bet (first)"_s);
        QCOMPARE(j.reads, 1);

        // A line whose other bookmaker has no legs yet: Alpha Bet still goes first. One with neither: nothing.
        window.openFor(plannerLine(u"Alpha Bet"_s, u"Zeta"_s));
        QCOMPARE(first->text(), u"Place at Alpha Bet first: 40 % of its legs slipped"_s);
        QCOMPARE(label(window, names::ofOutcome(names::bookmaker, 1))->text(), u"Alpha Bet (first)"_s);
        window.openFor(plannerLine(u"Omega"_s, u"Zeta"_s));
        QVERIFY(!first->isVisible());
        QCOMPARE(label(window, names::ofOutcome(names::bookmaker, 1))->text(), u"Omega"_s);
        QCOMPARE(label(window, names::ofOutcome(names::bookmaker, 2))->text(), u"Zeta"_s);
        QCOMPARE(j.reads, 3);
    }

    // Every window of the line says it, from one read per Place Trades.
    void bookmakerWindowsOfTheLineSayIt()
    {
        rig::Boxes boxes;
        Journal j;
        ui::TradeWindows windows;
        windows.setFirstToPlaceReader([&j](const QStringList &bookmakers) { return j.firstToPlace(bookmakers); });
        ui::placeTrades(rig::tradeInput(u"Alpha Bet"_s, u"Omega"_s), windows);
        QCOMPARE(j.reads, 1);
        ui::BookmakerWindow *alpha = windows.find(u"AlphaBet"_s, ui::Side::A);
        ui::BookmakerWindow *omega = windows.find(u"Omega"_s, ui::Side::B);
        QVERIFY(alpha && omega);
        for (ui::BookmakerWindow *window : {alpha, omega}) {
            QLabel *first = label(*window, QString(ui::bookmakerwindow::firstToPlace));
            QVERIFY(first->isVisibleTo(window));
            QCOMPARE(first->text(), u"Place at Alpha Bet first: 40 % of its legs slipped"_s);
            QCOMPARE(first->accessibleName(), first->text());
        }

        // The same windows for a line where neither has enough legs: the advice goes.
        ui::placeTrades(rig::tradeInput(u"Zeta"_s, u"Omega"_s), windows);
        QCOMPARE(j.reads, 2);
        ui::BookmakerWindow *zeta = windows.find(u"Zeta"_s, ui::Side::A);
        QVERIFY(zeta);
        for (ui::BookmakerWindow *window : {zeta, omega})
            QVERIFY(!label(*window, QString(ui::bookmakerwindow::firstToPlace))->isVisibleTo(window));
        QVERIFY(label(*alpha, QString(ui::bookmakerwindow::firstToPlace))->isVisibleTo(alpha)); // not of this line
        QVERIFY(boxes.errors.isEmpty());
    }
};

QTEST_MAIN(TestPlacingAdvice)
#include "tst_placingadvice.moc"
