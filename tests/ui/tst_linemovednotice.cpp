// The notice a window holds for the line it shows, as a bookmaker window holds it: filled from what Place Trades
// hands the window, told of each refresh's snapshot, asked before a trade is recorded.

#include "store/linesnapshot.h"
#include "tests/support/windowrig.h"
#include "ui/linemovednotice.h"
#include "ui/messagebox.h"
#include "ui/tradeline.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using store::Column;
namespace notice = ui::linemovednotice;

namespace {

// A three-way line as the store lists it.
store::ArbitrageLine listed(const QString &bookmakerA, const QString &oddsA, const QString &oddsD)
{
    store::ArbitrageLine line;
    line.arbitrage = 2.5;
    const auto set = [&line](Column column, const QString &text) { line.texts[std::size_t(column)] = text; };
    set(Column::Arbitrage, u"2.5"_s);
    set(Column::Sport, u"Soccer"_s);
    set(Column::aDate, u"01/02"_s);
    set(Column::BookmakerA, bookmakerA);
    set(Column::PlayerA, u"Arsenal"_s);
    set(Column::OddsA, oddsA);
    set(Column::BookmakerB, u"Omega"_s);
    set(Column::PlayerB, u"Chelsea"_s);
    set(Column::OddsB, u"3.6"_s);
    set(Column::Draw, u"Zeta"_s);
    set(Column::OddsD, oddsD);
    return line;
}

store::LineSnapshot snapshotOf(const QList<store::ArbitrageLine> &lines)
{
    store::LineSnapshot snapshot;
    for (const store::ArbitrageLine &line : lines)
        snapshot.append(line);
    return snapshot;
}

QDateTime at(int minute)
{
    return QDateTime(QDate(2024, 5, 3), QTime(10, minute, 7));
}

} // namespace

class TestLineMovedNotice final : public QObject
{
    Q_OBJECT

private slots:
    // A bookmaker window's line, three-way: its draw moves, the trader is asked before recording, takes the new
    // odds, and the line then goes from the list.
    void bookmakerWindowsLineIsFollowed()
    {
        rig::Boxes boxes;
        ui::TradeLine trade = rig::tradeInput(u"Alpha Bet"_s, u"Omega"_s, u"3.2"_s, u"3.6"_s);
        trade.draw = ui::TradeOutcome{u"Zeta"_s, u"Draw"_s, u"3.4"_s, {}, u"140.00"_s, u"6.00"_s};
        const store::LineSnapshot first = snapshotOf({listed(u"Alpha Bet"_s, u"3.2"_s, u"3.4"_s)});
        QWidget window;
        auto *lineNotice = new ui::LineMovedNotice(&window);
        QSignalSpy taken(lineNotice, &ui::LineMovedNotice::newOddsTaken);
        lineNotice->follow(ui::shownLineOf(trade, first.identity(0)));
        window.show();

        lineNotice->linesRefreshed(first, at(41));
        QVERIFY(!lineNotice->isVisibleTo(&window));
        QVERIFY(lineNotice->confirmRecording(&window));
        QVERIFY(boxes.shown.isEmpty());

        // The same line under another spelling of its bookmaker, its draw moved.
        lineNotice->linesRefreshed(snapshotOf({listed(u"alpha BET"_s, u"3.2"_s, u"3.5"_s)}), at(42));
        QVERIFY(lineNotice->isVisibleTo(&window));
        QCOMPARE(lineNotice->text(), u"Odds moved at 10:42:07: 3.4 → 3.5 · Use the new odds"_s);
        ui::MessageBox::setNextAnswer(false);
        QVERIFY(!lineNotice->confirmRecording(&window));
        QCOMPARE(boxes.texts(),
                 QStringList{u"Odds moved at 10:42:07: 3.4 → 3.5. Record this trade at the odds shown anyway?"_s});
        QCOMPARE(lineNotice->shown().outcomes[2].odds, u"3.4"_s); // nothing changes until the trader asks

        QTest::mouseClick(window.findChild<QPushButton *>(notice::useNewOdds), Qt::LeftButton);
        QCOMPARE(taken.size(), 1);
        QCOMPARE(lineNotice->shown().outcomes[2].odds, u"3.5"_s);
        QVERIFY(!lineNotice->isVisibleTo(&window));
        QVERIFY(lineNotice->confirmRecording(&window));

        lineNotice->linesRefreshed(snapshotOf({}), at(43));
        QCOMPARE(window.findChild<QLabel *>(notice::noticeText)->text(), u"No longer listed since 10:43:07"_s);
        QVERIFY(!window.findChild<QPushButton *>(notice::useNewOdds)->isVisibleTo(&window));
        ui::MessageBox::setNextAnswer(true);
        QVERIFY(lineNotice->confirmRecording(&window));
        QCOMPARE(boxes.texts().last(), u"No longer listed since 10:43:07. Record this trade anyway?"_s);
    }

    // Ctrl+U takes the new odds while the notice offers them, and only then; the button's tooltip names the key.
    void theNewOddsAreTakenByKey_data()
    {
        QTest::addColumn<QString>("oddsNow"); // the draw's odds listed now; empty: the line is gone
        QTest::addColumn<int>("taken");
        QTest::newRow("the odds moved") << u"3.5"_s << 1;
        QTest::newRow("the line is gone") << QString() << 0;
        QTest::newRow("nothing moved") << u"3.4"_s << 0;
    }
    void theNewOddsAreTakenByKey()
    {
        QFETCH(QString, oddsNow);
        QFETCH(int, taken);
        rig::Boxes boxes;
        ui::TradeLine trade = rig::tradeInput(u"Alpha Bet"_s, u"Omega"_s, u"3.2"_s, u"3.6"_s);
        trade.draw = ui::TradeOutcome{u"Zeta"_s, u"Draw"_s, u"3.4"_s, {}, u"140.00"_s, u"6.00"_s};
        const store::LineSnapshot first = snapshotOf({listed(u"Alpha Bet"_s, u"3.2"_s, u"3.4"_s)});
        QWidget window;
        auto *lineNotice = new ui::LineMovedNotice(&window);
        QSignalSpy spy(lineNotice, &ui::LineMovedNotice::newOddsTaken);
        lineNotice->follow(ui::shownLineOf(trade, first.identity(0)));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        lineNotice->linesRefreshed(
            oddsNow.isEmpty() ? snapshotOf({}) : snapshotOf({listed(u"Alpha Bet"_s, u"3.2"_s, oddsNow)}), at(42));
        auto *use = window.findChild<QPushButton *>(notice::useNewOdds);
        QVERIFY(rig::toolTipShows(use->toolTip()).endsWith(u"(Ctrl+U)"_s));
        QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_U));
        QTRY_VERIFY(!use->isDown()); // a key presses a button for a moment, then clicks it
        QCOMPARE(spy.size(), taken);
        QCOMPARE(lineNotice->shown().outcomes[2].odds, taken ? oddsNow : u"3.4"_s);
    }

    // A player's name from the feed cannot reorder the notice's sentence: its direction controls are marked.
    void feedTextsInTheNoticeAreMarked()
    {
        ui::TradeLine trade = rig::tradeInput(u"Alpha Bet"_s, u"Omega"_s, u"3.2"_s, u"3.6"_s);
        trade.a.player = u"\u202Eevil\u202C"_s;
        trade.b.player = u"Chelsea"_s;
        trade.draw = ui::TradeOutcome{u"Zeta"_s, u"Draw"_s, u"3.4"_s, {}, u"140.00"_s, u"6.00"_s};
        store::ArbitrageLine before = listed(u"Alpha Bet"_s, u"3.2"_s, u"3.4"_s);
        before.texts[std::size_t(Column::PlayerA)] = trade.a.player;
        const store::LineSnapshot first = snapshotOf({before});
        QWidget window;
        auto *lineNotice = new ui::LineMovedNotice(&window);
        lineNotice->follow(ui::shownLineOf(trade, first.identity(0)));
        store::ArbitrageLine after = before;
        after.texts[std::size_t(Column::OddsA)] = u"3.3"_s;
        after.texts[std::size_t(Column::OddsB)] = u"3.7"_s;
        lineNotice->linesRefreshed(snapshotOf({after}), at(42));
        const QString said = lineNotice->text();
        QVERIFY2(said.contains(u"\u27E8RLO\u27E9evil\u27E8PDF\u27E9"_s), qPrintable(said));
        QVERIFY2(!said.contains(QChar(0x202E)), qPrintable(said));
    }

    // A window opened on no listed line (no identity) follows nothing: no refresh makes it speak.
    void aLineWithoutIdentityIsNotFollowed()
    {
        rig::Boxes boxes;
        QWidget window;
        auto *lineNotice = new ui::LineMovedNotice(&window);
        lineNotice->follow(ui::shownLineOf(rig::tradeInput(u"Alpha Bet"_s, u"Omega"_s), std::nullopt));
        window.show();
        lineNotice->linesRefreshed(snapshotOf({}), at(42));
        QVERIFY(!lineNotice->isVisibleTo(&window));
        QVERIFY(lineNotice->confirmRecording(&window));
        QVERIFY(boxes.shown.isEmpty());
    }
};

QTEST_MAIN(TestLineMovedNotice)
#include "tst_linemovednotice.moc"
