// Re-planning a recorded trade in the stake planner, over a real journal in a real local database: the legs placed
// are locked as the bookmakers took them, the rest get the best stakes left, said in one line, and recording puts
// them in the journal in place of their plan.

#include "journal/accounts.h"
#include "journal/journal.h"
#include "store/bookmakerterms.h"
#include "store/localdb.h"
#include "tests/support/windowrig.h"
#include "ui/plannerwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using journal::LegPlacement;
namespace names = ui::plannerwindow;

namespace {

struct Replanner
{
    Replanner() : local(dir.filePath(u"local.sqlite"_s)), terms(local), accounts(local), journal(local), window(&terms)
    {
        window.setAccounts([this](const QStringList &bookmakers) { return accounts.overviewAt(bookmakers); }, {});
        window.setReviser([this](std::int64_t tradeId, const std::vector<journal::Journal::RevisedLeg> &legs) {
            ++revisions;
            journal.reviseLegs(tradeId, legs);
            return journal.trade(tradeId);
        });
    }

    // The worked three-way line, planned at cents: 100.00 on Home, 69.45 on Away, 75.76 on the draw, +4.79.
    std::int64_t recordThreeWay()
    {
        journal::RecordedTrade trade;
        trade.sport = u"Soccer"_s;
        trade.eventDate = u"21/12"_s;
        trade.players = u"Home v Away"_s;
        trade.legs = {{u"Velvet Odds"_s, u"Home"_s, u"2.50"_s, u"0"_s, u"100.00"_s},
                      {u"Brisk Bet"_s, u"Away"_s, u"3.60"_s, u"0"_s, u"69.45"_s},
                      {u"Copperline"_s, u"Draw"_s, u"3.30"_s, u"0"_s, u"75.76"_s}};
        trade.worstCaseProfit = u"4.79"_s;
        return journal.record(trade);
    }
    // What the bookmakers did, leg by leg: "1=2.45@100" placed at 2.45 for 100, "3=rejected".
    void arrange(std::int64_t tradeId, const QStringList &done)
    {
        const journal::JournalTrade trade = *journal.trade(tradeId);
        for (const QString &each : done) {
            const std::int64_t legId = trade.legs[each.section(u'=', 0, 0).toUInt() - 1].id;
            const QString what = each.section(u'=', 1);
            if (what == u"rejected"_s)
                journal.markRejected(legId);
            else
                journal.markPlaced(legId, what.section(u'@', 0, 0), what.section(u'@', 1));
        }
    }
    void open(std::int64_t tradeId)
    {
        window.openForReplan(*journal.trade(tradeId));
        settle();
    }

    template <typename T> T *child(const QString &name) const
    {
        T *found = window.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    template <typename T> T *child(QLatin1StringView name, std::size_t outcome) const
    {
        return child<T>(names::ofOutcome(name, outcome));
    }
    bool settle() const
    {
        return QTest::qWaitFor([this] { return !window.isPlanning(); });
    }
    QString text(const QString &name) const
    {
        settle();
        return child<QLabel>(name)->text();
    }
    QStringList stakes() const
    {
        settle();
        QStringList shown;
        for (std::size_t leg = 1; leg <= 3; ++leg) {
            if (child<QLabel>(names::stake, leg)->isVisibleTo(&window))
                shown << child<QLabel>(names::stake, leg)->text();
        }
        return shown;
    }
    void type(const QString &name, const QString &typed) const
    {
        auto *edit = child<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        settle();
    }
    QPushButton *record() const { return child<QPushButton>(names::recordReplan); }

    rig::Boxes boxes;
    QTemporaryDir dir;
    store::LocalDatabase local;
    store::BookmakerTermsStore terms;
    journal::Accounts accounts;
    journal::Journal journal;
    ui::PlannerWindow window;
    int revisions = 0;
};

} // namespace

class TestReplan final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The legs placed are locked as taken; the others get the exact best stakes, told in one line beside the
    // worst case the trade was recorded with.
    void theRestIsPlannedAroundWhatWasPlaced_data()
    {
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<QStringList>("edits"); // "odds3=3.50": what the trader types
        QTest::addColumn<QStringList>("stakes");
        QTest::addColumn<QString>("worst");
        QTest::addColumn<QString>("line");
        QTest::newRow("one placed, as planned")
            << QStringList{u"1=2.50@100"_s} << QStringList{} << QStringList{u"100.00"_s, u"69.45"_s, u"75.76"_s}
            << u"Worst case: 4.79 (1.95 %)"_s
            << u"Place 69.45 at Brisk Bet and 75.76 at Copperline: worst case +4.79 (planned +4.79)"_s;
        QTest::newRow("one placed at lower odds")
            << QStringList{u"1=2.45@100"_s} << QStringList{} << QStringList{u"100.00"_s, u"68.06"_s, u"74.24"_s}
            << u"Worst case: 2.69 (1.11 %)"_s
            << u"Place 68.06 at Brisk Bet and 74.24 at Copperline: worst case +2.69 (planned +4.79)"_s;
        QTest::newRow("two placed, a loss left")
            << QStringList{u"1=2.45@100"_s, u"2=3.40@70"_s} << QStringList{}
            << QStringList{u"100.00"_s, u"70.00"_s, u"72.12"_s} << u"Worst case: -4.124 (-1.70 %)"_s
            << u"Place 72.12 at Copperline: worst case −4.12 (planned +4.79)"_s;
        QTest::newRow("two placed, the second at 3.60")
            << QStringList{u"1=2.45@100"_s, u"2=3.60@70"_s} << QStringList{}
            << QStringList{u"100.00"_s, u"70.00"_s, u"74.24"_s} << u"Worst case: 0.75 (0.31 %)"_s
            << u"Place 74.24 at Copperline: worst case +0.75 (planned +4.79)"_s;
        QTest::newRow("two placed, the draw now offered at 3.50")
            << QStringList{u"1=2.45@100"_s, u"2=3.40@70"_s} << QStringList{u"odds3=3.50"_s}
            << QStringList{u"100.00"_s, u"70.00"_s, u"68.00"_s} << u"Worst case: 0.00 (0.00 %)"_s
            << u"Place 68.00 at Copperline: worst case 0.00 (planned +4.79)"_s;
        QTest::newRow("all placed") << QStringList{u"1=2.50@100"_s, u"2=3.60@69.45"_s, u"3=3.30@75.76"_s}
                                    << QStringList{} << QStringList{u"100.00"_s, u"69.45"_s, u"75.76"_s}
                                    << u"Worst case: 4.79 (1.95 %)"_s
                                    << u"Nothing left to place: worst case +4.79 (planned +4.79)"_s;
    }
    void theRestIsPlannedAroundWhatWasPlaced()
    {
        QFETCH(QStringList, done);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, stakes);
        QFETCH(QString, worst);
        QFETCH(QString, line);
        Replanner planner;
        const std::int64_t id = planner.recordThreeWay();
        planner.arrange(id, done);
        planner.open(id);
        planner.window.show();
        for (const QString &edit : edits)
            planner.type(edit.section(u'=', 0, 0), edit.section(u'=', 1));
        QCOMPARE(planner.stakes(), stakes);
        QCOMPARE(planner.text(names::worst), worst);
        QCOMPARE(planner.text(names::replan), line);
        QCOMPARE(planner.window.message(), QString());
        QCOMPARE(planner.window.windowTitle(), u"Re-plan trade %1 - Velmora"_s.arg(id));
        // A placed leg is shown locked as the bookmaker took it, and stays so; the others are the trader's to edit.
        for (std::size_t leg = 1; leg <= 3; ++leg) {
            const bool placed = leg <= std::size_t(done.size());
            auto *lock = planner.child<QCheckBox>(names::lock, leg);
            QCOMPARE(lock->isChecked(), placed);
            QCOMPARE(lock->isEnabled(), !placed);
            QCOMPARE(planner.child<QLineEdit>(names::odds, leg)->isReadOnly(), placed);
            QCOMPARE(planner.child<QLineEdit>(names::lockedStake, leg)->isReadOnly(), placed);
            if (placed)
                QCOMPARE(planner.child<QLineEdit>(names::lockedStake, leg)->text(),
                         done[qsizetype(leg) - 1].section(u'@', 1));
        }
        QVERIFY(!planner.child<QLineEdit>(names::total)->isEnabled());
        // "Placed" and the one line widen it, within a laptop's screen still.
        const QSize size = planner.window.sizeHint();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768,
                 qPrintable(u"%1 x %2"_s.arg(size.width()).arg(size.height())));
        QCOMPARE(planner.record()->isEnabled(), done.size() < 3);
        QVERIFY(planner.record()->isVisible());
        QVERIFY(!planner.child<QPushButton>(names::recordTrade)->isVisible());
        QVERIFY(planner.boxes.shown.isEmpty());
    }

    // The key records the stakes shown in place of the plan, at the odds typed; the window then says so and
    // shows the trade as the journal keeps it.
    void recordingRevisesThePlannedLegs()
    {
        Replanner planner;
        const std::int64_t id = planner.recordThreeWay();
        planner.arrange(id, {u"1=2.45@100"_s});
        planner.open(id);
        planner.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&planner.window));
        planner.type(names::ofOutcome(names::odds, 2), u"3.40"_s);
        QCOMPARE(planner.stakes(), (QStringList{u"100.00"_s, u"72.06"_s, u"74.24"_s}));
        QTest::keyClick(&planner.window, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(planner.revisions, 1); // the key clicks the button as a click shows: a moment later
        QCOMPARE(planner.text(names::replanned), u"Trade %1 re-planned"_s.arg(id));

        const journal::JournalTrade trade = *planner.journal.trade(id);
        QCOMPARE(trade.legs.size(), std::size_t(3));
        QCOMPARE(trade.legs[0].placement, LegPlacement::Placed);
        QCOMPARE(trade.legs[0].stake, u"100"_s); // as marked placed
        for (std::size_t leg : {1, 2}) {
            QCOMPARE(trade.legs[leg].placement, LegPlacement::Planned);
            QCOMPARE(trade.legs[leg].plannedOdds, leg == 1 ? u"3.40"_s : u"3.30"_s);
            QCOMPARE(trade.legs[leg].plannedStake, leg == 1 ? u"72.06"_s : u"74.24"_s);
            QCOMPARE(trade.legs[leg].stake, trade.legs[leg].plannedStake);
        }
        QCOMPARE(trade.recordedProfit, u"4.79"_s);
        // The window reads the trade again: the same plan, nothing new to record, until the trader edits.
        QCOMPARE(planner.stakes(), (QStringList{u"100.00"_s, u"72.06"_s, u"74.24"_s}));
        QCOMPARE(planner.child<QLineEdit>(names::odds, 2)->text(), u"3.40"_s);
        planner.type(names::ofOutcome(names::odds, 3), u"3.35"_s);
        QCOMPARE(planner.text(names::replanned), QString());
        QVERIFY(planner.boxes.shown.isEmpty());
    }

    // An outcome whose leg the bookmaker rejected is placed again at that bookmaker: a new planned leg, the
    // rejected one kept as it was; recording once more revises the new leg rather than adding another.
    void aRejectedOutcomeGetsANewLeg()
    {
        Replanner planner;
        const std::int64_t id = planner.recordThreeWay();
        planner.arrange(id, {u"1=2.45@100"_s, u"2=3.40@70"_s, u"3=rejected"_s});
        planner.open(id);
        QCOMPARE(planner.child<QLabel>(names::bookmaker, 3)->text(), u"Copperline"_s);
        QVERIFY(!planner.child<QLineEdit>(names::odds, 3)->isReadOnly());
        QCOMPARE(planner.child<QLineEdit>(names::odds, 3)->text(), u"3.30"_s);
        QCOMPARE(planner.stakes(), (QStringList{u"100.00"_s, u"70.00"_s, u"72.12"_s}));
        QCOMPARE(planner.text(names::replan), u"Place 72.12 at Copperline: worst case −4.12 (planned +4.79)"_s);
        planner.record()->click();
        planner.type(names::ofOutcome(names::odds, 3), u"3.50"_s);
        planner.record()->click();
        QCOMPARE(planner.revisions, 2);

        const journal::JournalTrade trade = *planner.journal.trade(id);
        QCOMPARE(trade.legs.size(), std::size_t(4));
        QCOMPARE(trade.legs[2].placement, LegPlacement::Rejected);
        QCOMPARE(trade.legs[2].stake, u"75.76"_s);
        const journal::JournalLeg &again = trade.legs[3];
        QCOMPARE(again.bookmaker, u"Copperline"_s);
        QCOMPARE(again.outcome, u"Draw"_s);
        QCOMPARE(again.placement, LegPlacement::Planned);
        QCOMPARE(again.odds, u"3.50"_s);
        QCOMPARE(again.stake, u"68.00"_s);
        QCOMPARE(trade.placement(), journal::Placement::PartlyPlaced);
        QVERIFY(planner.boxes.shown.isEmpty());
    }

    // What the trade's own legs still to place keep at their accounts is free for their re-plan: 80 deposited at
    // Copperline, 75.76 of it kept for the draw's plan, and the draw may still take 72.12.
    void aLegsOwnPlannedStakeIsAvailableToIt()
    {
        Replanner planner;
        planner.accounts.addEntry({0, u"Copperline"_s, journal::EntryKind::Deposit, QDate(2026, 1, 1), u"80"_s, {}});
        const std::int64_t id = planner.recordThreeWay();
        planner.arrange(id, {u"1=2.45@100"_s, u"2=3.40@70"_s});
        planner.open(id);
        QCOMPARE(planner.stakes(), (QStringList{u"100.00"_s, u"70.00"_s, u"72.12"_s}));
        QCOMPARE(planner.text(names::held), QString());
        QVERIFY2(planner.text(names::ofOutcome(names::account, 3)).contains(u"80 available"_s),
                 qPrintable(planner.text(names::ofOutcome(names::account, 3))));
        // Below what the draw needs, the account holds the re-plan back and says so.
        planner.accounts.addEntry({0, u"Copperline"_s, journal::EntryKind::Withdrawal, QDate(2026, 1, 2), u"20"_s, {}});
        planner.window.accountsChanged();
        QCOMPARE(planner.stakes(), (QStringList{u"100.00"_s, u"70.00"_s, u"60.00"_s}));
        QCOMPARE(planner.text(names::held), u"Held to the 60.00 available at Copperline"_s);
    }

    // A bet placed stands at an account closed since; a leg still to place needs an open one.
    void aClosedAccountRefusesOnlyNewStakes_data()
    {
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QStringList>("stakes");
        QTest::addColumn<QString>("message");
        QTest::newRow("closed where the bet was placed")
            << u"Velvet Odds"_s << QStringList{u"100.00"_s, u"69.45"_s, u"75.76"_s} << QString();
        QTest::newRow("closed where a stake is still to place")
            << u"Copperline"_s << QStringList{u"-"_s, u"-"_s, u"-"_s}
            << u"The account at Copperline is closed: a leg there cannot be planned"_s;
    }
    void aClosedAccountRefusesOnlyNewStakes()
    {
        QFETCH(QString, closed);
        QFETCH(QStringList, stakes);
        QFETCH(QString, message);
        Replanner planner;
        const std::int64_t id = planner.recordThreeWay();
        planner.arrange(id, {u"1=2.50@100"_s});
        journal::Account account = planner.accounts.account(closed);
        account.state = journal::AccountState::Closed;
        planner.accounts.saveAccount(account);
        planner.open(id);
        QCOMPARE(planner.stakes(), stakes);
        QCOMPARE(planner.window.message(), message);
        QCOMPARE(planner.record()->isEnabled(), message.isEmpty());
    }

    // A trade the planner cannot re-plan one leg per outcome is refused in one line, with nothing to record.
    void aTradeThatCannotBeReplannedIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("two legs placed on one outcome")
            << u"two on Home"_s
            << u"Trade 1 has more than one leg on Home placed or to place: re-plan it in the journal, leg by leg"_s;
        QTest::newRow("settled") << u"settled"_s << u"Trade 1 is settled: its legs stay as they are"_s;
        QTest::newRow("every leg rejected") << u"rejected"_s << u"Trade 1 is void: no leg of it stands to re-plan"_s;
    }
    void aTradeThatCannotBeReplannedIsRefused()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        Replanner planner;
        std::int64_t id = 0;
        if (how == u"two on Home"_s) {
            journal::RecordedTrade trade;
            trade.players = u"Home v Away"_s;
            trade.legs = {{u"Velvet Odds"_s, u"Home"_s, u"2.50"_s, u"0"_s, u"50.00"_s},
                          {u"Brisk Bet"_s, u"Home"_s, u"2.50"_s, u"0"_s, u"50.00"_s},
                          {u"Copperline"_s, u"Away"_s, u"2.60"_s, u"0"_s, u"96.00"_s}};
            id = planner.journal.record(trade);
            planner.arrange(id, {u"1=2.50@50"_s, u"2=2.50@50"_s});
        } else {
            id = planner.recordThreeWay();
            if (how == u"settled"_s)
                planner.journal.settle(id, u"Home"_s);
            else
                planner.arrange(id, {u"1=rejected"_s, u"2=rejected"_s, u"3=rejected"_s});
        }
        planner.open(id);
        QCOMPARE(planner.window.message(), message);
        QCOMPARE(planner.text(names::replan), QString());
        QVERIFY(!planner.window.plan());
        QVERIFY(!planner.record()->isEnabled());
        QVERIFY(planner.boxes.shown.isEmpty());
    }

    // Opened for a line afterwards, the planner is itself again: nothing locked, every field editable, "Record
    // trade" in place of the re-plan's button.
    void aLineAfterAReplanStartsAfresh()
    {
        Replanner planner;
        const std::int64_t id = planner.recordThreeWay();
        planner.arrange(id, {u"1=2.45@100"_s, u"2=3.40@70"_s});
        planner.open(id);
        planner.window.show();
        ui::PlannerLine line;
        line.legs = {{u"Home"_s, u"Velvet Odds"_s, u"2.10"_s}, {u"Away"_s, u"Brisk Bet"_s, u"2.05"_s}};
        line.tradeAmount = u"100"_s;
        planner.window.setRecorder([](const calc::planner::Plan &, const ui::PlannerLine &) {});
        planner.window.openFor(line);
        QCOMPARE(planner.stakes(), (QStringList{u"49.40"_s, u"50.60"_s}));
        QCOMPARE(planner.window.windowTitle(), u"Stake planner - Velmora"_s);
        for (std::size_t leg = 1; leg <= 2; ++leg) {
            QVERIFY(!planner.child<QCheckBox>(names::lock, leg)->isChecked());
            QVERIFY(planner.child<QCheckBox>(names::lock, leg)->isEnabled());
            QVERIFY(!planner.child<QLineEdit>(names::odds, leg)->isReadOnly());
            QVERIFY(!planner.child<QLineEdit>(names::lockedStake, leg)->isReadOnly());
        }
        QVERIFY(planner.child<QLineEdit>(names::total)->isEnabled());
        QVERIFY(planner.child<QPushButton>(names::recordTrade)->isVisible());
        QVERIFY(planner.child<QPushButton>(names::recordTrade)->isEnabled());
        QVERIFY(!planner.record()->isVisible());
        QVERIFY(!planner.child<QLabel>(names::replan)->isVisible());
    }
};

QTEST_MAIN(TestReplan)
#include "tst_replan.moc"
