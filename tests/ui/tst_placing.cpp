// What the bookmakers actually took, marked by keyboard on a real local database, offscreen: a three-way trade's
// legs marked placed at other odds, as planned, and rejected in the journal window's box, the states and the
// stakes open and still to place following; bad figures told beside their field with nothing written; where
// marking is refused and why; "Re-plan the rest" asked for; and the bookmaker windows marking their own leg of
// the trade recorded for their line, from the windows or from the planner.

#include "journal/journal.h"
#include "store/localdb.h"
#include "tests/support/threewayline.h"
#include "ui/bookmakerwindow.h"
#include "ui/guard.h"
#include "ui/journalmodel.h"
#include "ui/journalrecorder.h"
#include "ui/journalwindow.h"
#include "ui/messagebox.h"
#include "ui/placedialog.h"
#include "ui/placetrades.h"

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;
using journal::LegPlacement;
using ui::JournalModel;
namespace names = ui::journalwindow;
namespace box = ui::placedialog;

namespace {

// Home, Away and the draw at 2.50, 3.60 and 3.30, planned at 100, 69.45 and 75.76: 245.21 in all.
journal::RecordedTrade threeWayPlan()
{
    // The amounts balance: 100 * 2.50 = 250.00, 69.45 * 3.60 = 250.02 and 75.76 * 3.30 = 250.01,
    // so whichever outcome wins returns a little more than the 245.21 staked.
    journal::RecordedTrade trade;
    trade.sport = u"Soccer"_s;
    trade.eventDate = u"01/03"_s;
    trade.players = u"Home v Away"_s;
    // The order is relied on throughout: leg 0 is Home, leg 1 is Away and leg 2 is the draw, and
    // the same index is both the row in the journal window and the place in the stored trade's
    // legs.
    trade.legs = {{u"Velvet Odds"_s, u"Home"_s, u"2.50"_s, u"0"_s, u"100"_s},
                  {u"Copperline"_s, u"Away"_s, u"3.60"_s, u"0"_s, u"69.45"_s},
                  {u"Wildmere"_s, u"Draw"_s, u"3.30"_s, u"0"_s, u"75.76"_s}};
    return trade;
}

// Portable text names the keys the same way on every platform and in every language, so "Ctrl+P"
// is not read against the local names of the keys.
QKeySequence keys(const char *portable)
{
    return QKeySequence(QString::fromLatin1(portable), QKeySequence::PortableText);
}

} // namespace

// Every test, and every data row, runs between its own init() and cleanup(), on a database of its
// own. That is why the first trade recorded in a test can be written out as "trade 1" in the
// expected texts.
class TestPlacing final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Sends the standard paths to Qt's test locations, so that nothing here reads or writes
        // the user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
        // The hook is installed once for the whole run and captures this, so both lists belong to
        // the object and init() empties them before each test. Message boxes are gathered here and
        // checked by the tests; gathered errors fail the test in cleanup().
        ui::MessageBox::setHook([this](const ui::ShownMessage &message) { m_messages << message; });
        ui::ErrorHandler::install([this](const QString &message) { m_errors << message; });
    }

    void init()
    {
        m_messages.clear();
        m_errors.clear();
        // Each object is built on the one before: the database file lies in the directory, the
        // journal works on the database, and the window on the journal. Changing the order would
        // dereference a null pointer.
        m_dir = std::make_unique<QTemporaryDir>();
        m_database = std::make_unique<store::LocalDatabase>(m_dir->filePath(u"local.sqlite"_s));
        m_journal = std::make_unique<journal::Journal>(*m_database);
        m_form = std::make_unique<ui::JournalWindow>(*m_journal);
        m_form->show();
        // The tests send shortcuts and ask for the focus widget, and both need an active window.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup()
    {
        // Taken down in the reverse of init(): the window before the journal it refers to, the
        // journal before its database, and the directory last, once the database is done with its
        // file.
        m_form.reset();
        m_journal.reset();
        m_database.reset();
        m_dir.reset();
        // Checked after the teardown, so that an error told while the window or the store closes
        // fails the test as well.
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void legsAreMarkedByKeysAndTheFiguresFollow()
    {
        // Recording through the window's own recorder also brings the window up to date: the cells
        // and labels are read below without a reload(), which trades written straight to the
        // journal do need.
        const std::int64_t id = m_form->recorder()(threeWayPlan());
        QSignalSpy replans(m_form.get(), &ui::JournalWindow::replanRequested);
        // With no leg placed the whole plan is still to place, 100 + 69.45 + 75.76 = 245.21, and
        // nothing is open.
        QCOMPARE(tradeCell(JournalModel::State), u"planned"_s);
        QCOMPARE(label(names::openStakes), u"0.00"_s);
        QCOMPARE(label(names::plannedStakes), u"245.21"_s);
        QCOMPARE(m_form->findChild<QLabel *>(names::plannedStakes)->accessibleName(), u"Still to place: 245.21"_s);
        QVERIFY(!action(names::replan)->isEnabled()); // nothing has strayed from the plan yet

        // Home taken at 2.45 instead of 2.50: the odds typed over the plan, Enter.
        selectLeg(0);
        QTest::keySequence(m_form->view(), keys("Ctrl+P"));
        ui::PlaceDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(field(dialog, box::odds)->text(), u"2.50"_s);
        QCOMPARE(field(dialog, box::stake)->text(), u"100"_s);
        QCOMPARE(QApplication::focusWidget(), field(dialog, box::odds));
        // Nothing is cleared first: the box has to open with the odds focused and selected, or
        // these keys would add to 2.50 instead of replacing it.
        QTest::keyClicks(QApplication::focusWidget(), u"2.45"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Waits for the box to be gone as a child of the window, not just hidden, which may take a
        // turn of the event loop. A box left over would be found by the next openDialog().
        QTRY_VERIFY(dialogGone());
        // Read from the journal rather than the window, so this checks what was stored. The odds
        // taken replace the leg's odds, while the planned ones stay beside them for comparison.
        const journal::JournalLeg home = m_journal->trade(id)->legs[0];
        QCOMPARE(home.placement, LegPlacement::Placed);
        QCOMPARE(home.odds, u"2.45"_s);
        QCOMPARE(home.plannedOdds, u"2.50"_s);
        QVERIFY(home.placedAt.isValid());
        // The cell shows both odds because they differ; a leg taken as planned shows one figure,
        // as the draw does further down.
        QCOMPARE(legCell(0, JournalModel::Odds), u"2.45 (planned 2.50)"_s);
        QCOMPARE(legCell(0, JournalModel::Stake), u"100.00"_s);
        QCOMPARE(legCell(0, JournalModel::State), u"placed"_s);
        // The deviation is told twice, in the tool tip for the mouse and in the accessible text
        // for screen readers.
        QVERIFY2(legIndex(0, JournalModel::Odds).data(Qt::ToolTipRole).toString().contains(u"planned odds 2.50"_s),
                 qPrintable(legIndex(0, JournalModel::Odds).data(Qt::ToolTipRole).toString()));
        QVERIFY(
            legIndex(0, JournalModel::State).data(Qt::AccessibleTextRole).toString().contains(u"planned odds 2.50"_s));
        // One leg placed and two planned. The expected figure checked next is the lowest of the
        // three outcomes: Away would still bring 250.02 - 245.21 = 4.81 and the draw 4.80, but
        // Home now loses 0.21.
        QCOMPARE(tradeCell(JournalModel::State), u"partly placed"_s);
        // Home wins: 100 * 2.45 = 245.00 of 245.21 staked.
        QCOMPARE(tradeCell(JournalModel::Expected), u"-0.21"_s);
        // Home's 100 moves from one sum to the other, leaving 245.21 - 100 = 145.21 to place.
        QCOMPARE(label(names::openStakes), u"100.00"_s);
        QCOMPARE(label(names::plannedStakes), u"145.21"_s);

        // The plan no longer stands and two legs are left: the rest can be planned anew.
        selectLeg(0);
        // Home's odds now differ from the plan, 2.45 against 2.50, which is what turns the action
        // on.
        QVERIFY(action(names::replan)->isEnabled());
        QTest::keySequence(m_form->view(), keys("Ctrl+Shift+R"));
        // The window only asks: the signal carries the trade's id, and the planning is left to
        // whoever is connected.
        QCOMPARE(replans.size(), 1);
        QCOMPARE(replans.at(0).at(0).value<std::int64_t>(), id);

        // Away rejected: its stake never leaves the account.
        selectLeg(1);
        // Here the key rejects at once, with no box and no question; in a bookmaker window the
        // same key asks first.
        QTest::keySequence(m_form->view(), keys("Ctrl+Shift+P"));
        QCOMPARE(m_journal->trade(id)->legs[1].placement, LegPlacement::Rejected);
        QCOMPARE(legCell(1, JournalModel::State), u"rejected"_s);
        QCOMPARE(tradeCell(JournalModel::State), u"partly placed"_s);
        // 245.21 - 69.45 = 175.76. The same 69.45 leaves the sum still to place, 145.21 - 69.45 =
        // 75.76, while the open 100 does not move.
        QCOMPARE(tradeCell(JournalModel::Stake), u"175.76"_s); // the trade's stakes leave the rejected one out
        QCOMPARE(label(names::openStakes), u"100.00"_s);
        QCOMPARE(label(names::plannedStakes), u"75.76"_s);
        QVERIFY(!action(names::markRejected)->isEnabled());
        QVERIFY(action(names::markRejected)->toolTip().contains(u"rejected already"_s));
        QVERIFY(action(names::markPlaced)->isEnabled()); // the bet may be taken after all

        // The draw as planned: Enter alone.
        selectLeg(2);
        QTest::keySequence(m_form->view(), keys("Ctrl+P"));
        // openDialog() also waits until the box is the active window; without that the Enter below
        // could go to the journal window.
        QVERIFY(openDialog());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(dialogGone());
        QCOMPARE(legCell(2, JournalModel::Odds), u"3.30"_s);
        // The rejected leg does not hold the state back: with the other two placed the trade
        // counts as placed, and the open stakes are 100 + 75.76 = 175.76.
        QCOMPARE(tradeCell(JournalModel::State), u"placed"_s);
        QCOMPARE(label(names::openStakes), u"175.76"_s);
        QCOMPARE(label(names::plannedStakes), u"0.00"_s);
        // Nothing is planned, but Away is left uncovered by the rejection: still a plan to make.
        selectLeg(2);
        QVERIFY(action(names::replan)->isEnabled());
        QTest::keySequence(m_form->view(), keys("Ctrl+Shift+R"));
        // The spy counts from the start of the test, so this is one more signal after the first.
        QCOMPARE(replans.size(), 2);
        QVERIFY(m_messages.isEmpty());
    }

    void badFiguresAreToldBesideTheirFieldAndChangeNothing_data()
    {
        // The field is named by its object name and the message by that of the label beside it, so
        // one test body serves the odds and the stake.
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted"); // what the stake field lets no key type arrives by pasting
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("told");
        QTest::newRow("odds with a comma")
            << QString(box::odds) << u"2,45"_s << false << QString(box::oddsMessage) << u"'2,45' is not a number"_s;
        QTest::newRow("odds of 1") << QString(box::odds) << u"1"_s << false << QString(box::oddsMessage)
                                   << u"The odds must be above 1"_s;
        QTest::newRow("no odds") << QString(box::odds) << u""_s << false << QString(box::oddsMessage)
                                 << u"Type the odds the bookmaker accepted"_s;
        QTest::newRow("stake of 0") << QString(box::stake) << u"0"_s << false << QString(box::stakeMessage)
                                    << u"The stake must be above 0"_s;
        QTest::newRow("stake in parts of a cent")
            << QString(box::stake) << u"69.455"_s << true << QString(box::stakeMessage)
            << u"The stake must be in whole cents"_s;
        QTest::newRow("stake not a number")
            << QString(box::stake) << u"69,45"_s << true << QString(box::stakeMessage) << u"'69,45' is not a number"_s;
    }
    void badFiguresAreToldBesideTheirFieldAndChangeNothing()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(QString, message);
        QFETCH(QString, told);
        const std::int64_t id = m_form->recorder()(threeWayPlan());
        // A copy from before the attempt, to compare the stored leg with after the refusal.
        const journal::JournalTrade before = *m_journal->trade(id);
        selectLeg(1);
        QTest::keySequence(m_form->view(), keys("Ctrl+P"));
        ui::PlaceDialog *dialog = openDialog();
        QVERIFY(dialog);
        QLineEdit *edit = field(dialog, fieldName);
        // The box opens on the odds, so a stake row needs a Tab first. The check that follows
        // thereby also holds the stake to being next in the tab order.
        if (edit != QApplication::focusWidget())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit);
        // Emptied by hand rather than typed over, so that the row without odds goes the same way
        // as the others.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (pasted)
            edit->insert(text);
        else
            QTest::keyClicks(edit, text);
        // Makes sure the field really holds the bad text. Had a key been dropped on the way, the
        // refusal below would be for another figure than the row's.
        QCOMPARE(edit->text(), text);
        QTest::keyClick(edit, Qt::Key_Return);

        // A refusal has four signs: the message in its label, the focus back in the field at
        // fault, the same words as its accessible description, and the box still open.
        QCOMPARE(dialog->findChild<QLabel *>(message)->text(), told);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->accessibleDescription(), told);
        QVERIFY(dialog->isVisible());
        // The journal has to be untouched: still planned, with the odds and stake of the copy
        // taken before.
        const journal::JournalLeg after = m_journal->trade(id)->legs[1];
        QCOMPARE(after.placement, LegPlacement::Planned);
        QCOMPARE(after.odds, before.legs[1].odds);
        QCOMPARE(after.stake, before.legs[1].stake);
        QCOMPARE(legCell(1, JournalModel::State), u"planned"_s);

        // Put right, the same box takes it, and the message goes.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Only the field at fault is put right; the other still holds the plan's figure. Either is
        // accepted although it differs from the plan, 3.55 against 3.60 or 60 against 69.45.
        QTest::keyClicks(edit, fieldName == box::odds ? u"3.55"_s : u"60"_s);
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(dialogGone());
        QCOMPARE(m_journal->trade(id)->legs[1].placement, LegPlacement::Placed);
        QVERIFY(m_messages.isEmpty());
    }

    void escapeLeavesTheLegAsItWas()
    {
        const std::int64_t id = m_form->recorder()(threeWayPlan());
        selectLeg(0);
        QTest::keySequence(m_form->view(), keys("Ctrl+P"));
        QVERIFY(openDialog());
        // The odds are changed before leaving, so the check at the end shows that typed figures
        // are dropped and not just that an unchanged box writes nothing.
        QTest::keyClicks(QApplication::focusWidget(), u"2.40"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(dialogGone());
        QCOMPARE(m_journal->trade(id)->legs[0].placement, LegPlacement::Planned);
        QCOMPARE(m_journal->trade(id)->legs[0].odds, u"2.50"_s);
    }

    // A time of placing typed in the box is the one kept.
    void theTimeOfPlacingIsKept()
    {
        const std::int64_t id = m_form->recorder()(threeWayPlan());
        selectLeg(2);
        QTest::keySequence(m_form->view(), keys("Ctrl+P"));
        ui::PlaceDialog *dialog = openDialog();
        QVERIFY(dialog);
        // The box takes local time and the journal gives UTC back, hence toUTC() in the
        // comparison. The seconds are kept in the journal, though the tool tip shows 14:05 only.
        const QDateTime when(QDate(2026, 3, 1), QTime(14, 5, 30));
        dialog->findChild<QDateTimeEdit *>(box::when)->setDateTime(when);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(dialogGone());
        QCOMPARE(m_journal->trade(id)->legs[2].placedAt, when.toUTC());
        QVERIFY(legIndex(2, JournalModel::State)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(u"Placed on 2026-03-01 14:05 as planned"_s));
    }

    void markingIsRefusedWithItsReason_data()
    {
        // Marking placed and marking rejected are switched separately: a rejected leg can still be
        // marked placed, and a placed one can be marked either way.
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<int>("leg"); // -1: the trade's row
        QTest::addColumn<bool>("placedOn");
        QTest::addColumn<bool>("rejectedOn");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a trade's row") << u""_s << -1 << false << false << u"select a leg of a trade first"_s;
        QTest::newRow("a settled trade") << u"settle"_s << 0 << false << false << u"trade 1 is settled"_s;
        QTest::newRow("a void leg") << u"void"_s << 0 << false << false << u"the leg is void"_s;
        QTest::newRow("a rejected leg") << u"reject"_s << 0 << true << false << u"the leg is rejected already"_s;
        QTest::newRow("a placed leg, to correct") << u"place"_s << 0 << true << true << QString();
    }
    void markingIsRefusedWithItsReason()
    {
        QFETCH(QString, setUp);
        QFETCH(int, leg);
        QFETCH(bool, placedOn);
        QFETCH(bool, rejectedOn);
        QFETCH(QString, reason);
        const std::int64_t id = m_form->recorder()(threeWayPlan());
        // The journal's calls on a leg take the leg's own id, while settle() takes the trade's.
        const std::int64_t first = m_journal->trade(id)->legs[0].id;
        if (setUp == u"settle")
            m_journal->settle(id, u"Home"_s);
        else if (setUp == u"void")
            m_journal->voidLeg(first);
        else if (setUp == u"reject")
            m_journal->markRejected(first);
        else if (setUp == u"place")
            m_journal->markPlaced(first, u"2.50"_s, u"100"_s);
        // The states above are written straight to the journal, behind the window's back, so it
        // has to read them again before its actions are looked at.
        m_form->reload();
        if (leg < 0)
            m_form->view()->setCurrentIndex(m_form->model()->index(0, 0));
        else
            selectLeg(leg);
        QCOMPARE(action(names::markPlaced)->isEnabled(), placedOn);
        QCOMPARE(action(names::markRejected)->isEnabled(), rejectedOn);
        // The reason is looked for only on actions that are off, so the last row, where both are
        // on, needs none.
        for (QAction *refused : {action(names::markPlaced), action(names::markRejected)}) {
            if (!refused->isEnabled())
                QVERIFY2(refused->toolTip().contains(reason), qPrintable(refused->toolTip()));
        }
        // A refused key does nothing.
        const journal::JournalTrade before = *m_journal->trade(id);
        // Both keys are sent in every row, but their effect is checked only where they are
        // refused. Where placing is allowed the first key opens a box, which is a child of the
        // window and goes with it in cleanup().
        QTest::keySequence(m_form->view(), keys("Ctrl+P"));
        QTest::keySequence(m_form->view(), keys("Ctrl+Shift+P"));
        if (!placedOn)
            QVERIFY(dialogGone());
        if (!rejectedOn)
            QCOMPARE(m_journal->trade(id)->legs[0].placement, before.legs[0].placement);
    }

    // Ctrl+P in a bookmaker window: its leg of the trade the windows recorded, in the same box.
    void aBookmakerWindowMarksItsLegOfTheTradeRecorded()
    {
        // A local, so the bookmaker windows are gone before cleanup() destroys the journal window
        // that their marker points to.
        ui::TradeWindows windows;
        connectWindows(windows);
        ui::placeTrades(line(), windows);
        ui::BookmakerWindow *home = windows.find(ui::bookmakerWindowName(u"Velvet Odds"_s), ui::Side::A);
        ui::BookmakerWindow *away = windows.find(ui::bookmakerWindowName(u"Copperline"_s), ui::Side::B);
        ui::BookmakerWindow *draw = windows.find(ui::bookmakerWindowName(u"Wildmere"_s), ui::Side::D);
        QVERIFY(home && away && draw);
        QCOMPARE(away->findChild<QAction *>(ui::bookmakerwindow::markPlacedAction)->text(),
                 u"Mark placed at Copperline…"_s);
        // The action must be among the trade panel's own actions too, not only somewhere in the
        // window.
        QVERIFY(away->findChild<QWidget *>(ui::bookmakerwindow::tradePanel)
                    ->actions()
                    .contains(away->findChild<QAction *>(ui::bookmakerwindow::markRejectedAction)));

        // Nothing recorded yet: the window says what to do.
        press(away, "Ctrl+P");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].text.startsWith(u"Record the trade first (Ctrl+R)"_s), qPrintable(m_messages[0].text));
        QVERIFY(!m_messages[0].text.contains(u'\n'));
        m_messages.clear();

        press(home, "Ctrl+R");
        QCOMPARE(m_messages.size(), 1); // "Recorded in the journal as trade 1."
        m_messages.clear();
        // The journal was empty until now, so the trade just recorded has the id 1.
        const journal::JournalTrade recorded = *m_journal->trade(1);
        QCOMPARE(recorded.placement(), journal::Placement::Planned);

        press(away, "Ctrl+P");
        ui::PlaceDialog *dialog = activeDialog(away);
        QVERIFY(dialog);
        QVERIFY(dialog->windowTitle().contains(u"Copperline"_s));
        // The box is filled from the recorded trade, whose second leg is the one at this window's
        // bookmaker.
        QCOMPARE(field(dialog, box::odds)->text(), recorded.legs[1].odds);
        QCOMPARE(field(dialog, box::stake)->text(), recorded.legs[1].stake);
        QTest::keyClicks(QApplication::focusWidget(), u"3.5"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // dialogGone() would not do here: it looks under the journal window, and this box belongs
        // to the bookmaker window.
        QTRY_VERIFY(!away->findChild<ui::PlaceDialog *>(box::dialog));
        const journal::JournalLeg placed = m_journal->trade(1)->legs[1];
        QCOMPARE(placed.placement, LegPlacement::Placed);
        QCOMPARE(placed.odds, u"3.5"_s);
        // The journal window shows it at once.
        QCOMPARE(legCell(1, JournalModel::Odds), u"3.5 (planned 3.6)"_s);
        QCOMPARE(tradeCell(JournalModel::State), u"partly placed"_s);

        // Once placed, the window's key says so rather than marking it again.
        press(away, "Ctrl+P");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].text.startsWith(u"The leg at Copperline of trade 1 is already placed"_s),
                 qPrintable(m_messages[0].text));
        QVERIFY(!away->findChild<ui::PlaceDialog *>(box::dialog));
        m_messages.clear();

        // The draw's window rejects its leg, once the user says so.
        press(draw, "Ctrl+Shift+P");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].kind, ui::ShownMessage::Kind::Question);
        QVERIFY2(m_messages[0].text.startsWith(u"Mark the leg at Wildmere of trade 1 (Home v Away) rejected?"_s),
                 qPrintable(m_messages[0].text));
        QCOMPARE(m_journal->trade(1)->legs[2].placement, LegPlacement::Planned); // answered No
        // Set before the key is pressed, because the question is put and answered while the key is
        // handled.
        ui::MessageBox::setNextAnswer(true);
        press(draw, "Ctrl+Shift+P");
        QCOMPARE(m_journal->trade(1)->legs[2].placement, LegPlacement::Rejected);
        QCOMPARE(legCell(2, JournalModel::State), u"rejected"_s);
        // With Away placed and the draw rejected, Home's is the only stake still to place.
        QCOMPARE(label(names::plannedStakes), centsOf(recorded.legs[0].stake));
    }

    // A trade recorded from the planner for the window's line: the latest open one with the window's leg to place.
    void aBookmakerWindowFindsTheTradeRecordedFromThePlanner()
    {
        ui::TradeWindows windows;
        connectWindows(windows);
        ui::placeTrades(line(), windows);
        ui::BookmakerWindow *home = windows.find(ui::bookmakerWindowName(u"Velvet Odds"_s), ui::Side::A);
        QVERIFY(home);
        journal::RecordedTrade planned = threeWayPlan();
        // The trade has to be for the window's line to be found, and the plan's own date, 01/03,
        // lacks the time that line() gives.
        planned.sport = line().sport;
        planned.eventDate = line().eventDate;
        // Two trades alike in all but their ids, so only the order of recording can decide between
        // them.
        const std::int64_t older = m_journal->record(planned);
        const std::int64_t latest = m_journal->record(planned);
        journal::RecordedTrade otherLine = planned;
        otherLine.eventDate = u"02/03 18:00"_s;
        m_journal->record(otherLine); // recorded last, but for another event
        m_form->reload();

        press(home, "Ctrl+P");
        ui::PlaceDialog *dialog = activeDialog(home);
        QVERIFY(dialog);
        QVERIFY2(dialog->windowTitle().endsWith(u"of trade %1"_s.arg(latest)), qPrintable(dialog->windowTitle()));
        QCOMPARE(field(dialog, box::odds)->text(), u"2.50"_s); // the plan's, not the window's
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!home->findChild<ui::PlaceDialog *>(box::dialog));
        QCOMPARE(m_journal->trade(latest)->legs[0].placement, LegPlacement::Placed);
        QCOMPARE(m_journal->trade(older)->legs[0].placement, LegPlacement::Planned);

        // The next press finds the older trade's leg, still to place.
        press(home, "Ctrl+P");
        // Taken without waiting for the focus, since no keys are sent to this box: its title is
        // read and it is closed by a direct call.
        dialog = home->findChild<ui::PlaceDialog *>(box::dialog);
        QVERIFY(dialog);
        QVERIFY2(dialog->windowTitle().endsWith(u"of trade %1"_s.arg(older)), qPrintable(dialog->windowTitle()));
        dialog->reject();
        QVERIFY(m_messages.isEmpty());
    }

private:
    // The bookmakers are those of threeWayPlan(), in the same order, so a planned trade's legs can
    // be matched to the windows placed for this line.
    static ui::TradeLine line()
    {
        ui::TradeLine in = rig::threeWayInput(u"Velvet Odds"_s, u"Copperline"_s, u"Wildmere"_s);
        in.sport = u"Soccer"_s;
        in.eventDate = u"01/03 15:00"_s;
        return in;
    }

    // Gives the bookmaker windows their two ways into the journal, recording a trade and marking a
    // leg. The recorder is copied, but the journal window is held by a plain pointer, so it has to
    // outlive them.
    void connectWindows(ui::TradeWindows &windows) const
    {
        windows.setTradeRecorder([record = m_form->recorder()](ui::BookmakerWindow &window) {
            ui::recordFromBookmakerWindows(window, record);
        });
        windows.setLegMarker([form = m_form.get()](ui::BookmakerWindow &window, ui::TradeWindows::Marking marking) {
            ui::markFromBookmakerWindow(window, marking, *form);
        });
    }

    static void press(ui::BookmakerWindow *window, const char *key)
    {
        // A shortcut only reaches an active window, and the tests go from one window to another,
        // so each press brings its own to the front first.
        window->show();
        window->raise();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keySequence(window, keys(key));
    }

    static QString centsOf(const QString &stake) { return ui::moneyText(stake); }

    // The box open over the window, once it has the focus; null when there is none.
    ui::PlaceDialog *openDialog() const { return activeDialog(m_form.get()); }
    bool dialogGone() const { return !m_form->findChild<ui::PlaceDialog *>(box::dialog); }
    static ui::PlaceDialog *activeDialog(QWidget *window)
    {
        // Gives null at once when there is no box, and also when there is one that does not become
        // active in time. Callers can therefore send keys to the focus widget once the result is
        // not null.
        auto *dialog = window->findChild<ui::PlaceDialog *>(box::dialog);
        if (dialog && !QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            return nullptr;
        return dialog;
    }

    static QLineEdit *field(QWidget *dialog, const QString &name) { return dialog->findChild<QLineEdit *>(name); }

    // The object names are those of the tool buttons; the enabled state and the tool tip are read
    // from the action behind each.
    QAction *action(QLatin1StringView name) const { return m_form->findChild<QToolButton *>(name)->defaultAction(); }

    QModelIndex legIndex(int leg, int column) const
    {
        // Trades are the top rows and their legs the children. The parent is always the first
        // trade, so these helpers suit tests that look at a single trade in the window.
        return m_form->model()->index(leg, column, m_form->model()->index(0, 0));
    }
    QString legCell(int leg, int column) const { return legIndex(leg, column).data().toString(); }
    QString tradeCell(int column) const { return m_form->model()->index(0, column).data().toString(); }
    QString label(QLatin1StringView name) const { return m_form->findChild<QLabel *>(name)->text(); }

    void selectLeg(int leg) const
    {
        // A box that was open may have taken the activation and the focus, so both are brought
        // back before the row is chosen; the shortcuts sent next depend on them.
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_form->view()->setFocus();
        m_form->view()->setCurrentIndex(legIndex(leg, 0));
    }

    QList<ui::ShownMessage> m_messages;
    QStringList m_errors;
    // Declared in the order in which each needs the one before, so that even without cleanup()
    // they would be destroyed from the window back to the directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<store::LocalDatabase> m_database;
    std::unique_ptr<journal::Journal> m_journal;
    std::unique_ptr<ui::JournalWindow> m_form;
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its moc output has
// to be included after it.
QTEST_MAIN(TestPlacing)
#include "tst_placing.moc"
