// The journal window on a real local database, offscreen: the model under QAbstractItemModelTester, the list
// and totals, filters, editing a leg in its cell, settling and voiding, deleting with its question and undo, the
// export read back and added up, the backup, hostile texts shown plain, and recording from bookmaker windows.

#include "calc/planner.h"
#include "journal/csvexport.h"
#include "journal/journal.h"
#include "store/localdb.h"
#include "store/sqlite.h"
#include "tests/journal/csvreader.h"
#include "tests/journal/smallfilesystem.h"
#include "tests/support/placed.h"
#include "tests/support/threewayline.h"
#include "ui/bookmakerwindow.h"
#include "ui/guard.h"
#include "ui/journalmodel.h"
#include "ui/journalrecorder.h"
#include "ui/journalwindow.h"
#include "ui/messagebox.h"
#include "ui/placetrades.h"
#include "ui/plannerwindow.h"
#include "ui/tradeline.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;
using ui::JournalModel;
namespace names = ui::journalwindow;

namespace {

journal::RecordedTrade trade(const QString &players, const QString &bookmakerA, const QString &bookmakerB,
                             const QDateTime &when = {})
{
    journal::RecordedTrade t;
    t.when = when;
    t.sport = u"Tennis"_s;
    t.eventDate = u"31/3"_s;
    t.players = players;
    // Each leg is given as bookmaker, outcome, odds, commission in percent and stake, all as
    // texts, because the journal keeps what was typed and some tests compare it character for
    // character.
    t.legs = {{bookmakerA, u"Home"_s, u"2.10"_s, u"0"_s, u"48.78"_s},
              {bookmakerB, u"Away"_s, u"2.00"_s, u"5"_s, u"51.22"_s}};
    return t;
}

} // namespace

// Qt Test runs every private slot as a test, except the reserved names: initTestCase() once,
// init() and cleanup() around each test and around each row of a _data() table. Messages and
// errors the windows raise land in m_messages and m_errors through hooks, so a test reads them
// there instead of facing a dialog.
class TestJournalWindow final : public QObject
{
    Q_OBJECT

private slots:
    // Sets up what holds for the whole run. The hooks capture this and append to members that
    // init() empties, so they are installed once and still report per test.
    void initTestCase()
    {
        // Test mode points QStandardPaths at separate locations, so the run does not touch the
        // user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
        // Trade times are given in UTC, and the tests expect months and filter days such as 30
        // March. A fixed zone keeps a local date from sliding to the day before or after on
        // another machine.
        qputenv("TZ", "UTC");
        ui::MessageBox::setHook([this](const ui::ShownMessage &message) { m_messages << message; });
        ui::ErrorHandler::install([this](const QString &message) { m_errors << message; });
    }

    // Gives each test its own folder, database, journal and window, built in the order in which
    // each needs the one before. A failed check in here makes Qt Test skip the test function
    // itself.
    void init()
    {
        m_messages.clear();
        m_errors.clear();
        m_dir = std::make_unique<QTemporaryDir>();
        m_database = std::make_unique<store::LocalDatabase>(m_dir->filePath(u"local.sqlite"_s));
        // The database file is new, so the three trades recorded next get the ids 1, 2 and 3.
        // Tests use these numbers directly and expect the next trade recorded to be number 4.
        m_journal = std::make_unique<journal::Journal>(*m_database);
        // Three trades: March and April, Velvet Odds in two of them.
        testsupport::placedAsPlanned(*m_journal,
                                     m_journal->record(trade(u"Nadal v Federer"_s, u"Velvet Odds"_s, u"Copperline"_s,
                                                             QDateTime(QDate(2026, 3, 30), QTime(12, 0), Qt::UTC))));
        // The second trade spells the bookmaker in lower case and puts it on the other leg. Totals
        // and filter must still treat it as the Velvet Odds of the first trade, with 48.78 + 51.22
        // = 100.00 staked there.
        testsupport::placedAsPlanned(*m_journal,
                                     m_journal->record(trade(u"Hull v Leeds"_s, u"Wildmere"_s, u"velvet odds"_s,
                                                             QDateTime(QDate(2026, 4, 2), QTime(9, 0), Qt::UTC))));
        // The latest of the three by date, so it stands in row 0 of the window, with Hull v Leeds
        // in row 1 and Nadal v Federer in row 2. Tests that pick a row by number depend on this
        // order.
        testsupport::placedAsPlanned(*m_journal,
                                     m_journal->record(trade(u"Ajax v PSV"_s, u"Wildmere"_s, u"Copperline"_s,
                                                             QDateTime(QDate(2026, 4, 20), QTime(9, 0), Qt::UTC))));
        m_form = std::make_unique<ui::JournalWindow>(*m_journal);
        // Replaces the file dialog. The lambda reads m_chosenFile when it is called, so a test can
        // set the path after the window is built; an empty path acts as a cancelled dialog.
        m_form->setFileChooser(
            [this](QWidget *, const QString &, const QString &, const QString &) { return m_chosenFile; });
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // Takes things down in the reverse order of init(): the window uses the journal, the journal
    // uses the database, and the database file lies in the temporary folder, which is removed
    // last.
    void cleanup()
    {
        m_form.reset();
        m_journal.reset();
        m_database.reset();
        m_dir.reset();
        // An error nobody expected fails the test that caused it. A test that provokes errors on
        // purpose therefore has to check them and clear m_errors before it ends.
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    // CTest runs this on a 1366 x 768 screen (tests/ui/CMakeLists.txt), where the window used to open 1480 wide.
    void opensWithinItsScreen()
    {
        // The available geometry leaves out panels and docks, so the window is measured against
        // the room it can really use.
        const QRect room = m_form->screen()->availableGeometry();
        const QSize least = m_form->minimumSizeHint();
        const QString shown =
            u"%1 x %2 on %3 x %4"_s.arg(m_form->width()).arg(m_form->height()).arg(room.width()).arg(room.height());
        // Never larger than its default, nor than its screen unless its controls need more room than there is.
        QVERIFY2(m_form->width() <= 1480 && m_form->height() <= 760, qPrintable(shown));
        // When the minimum size fits the screen, the whole frame, title bar included, must lie
        // inside it. When it does not fit, the window cannot shrink further, so at least one side
        // must have gone down to its minimum.
        if (least.width() <= room.width() && least.height() <= room.height())
            QVERIFY2(room.contains(m_form->frameGeometry()), qPrintable(shown));
        else
            QVERIFY2(m_form->width() == least.width() || m_form->height() == least.height(), qPrintable(shown));
        QVERIFY(m_form->view()->width() >= m_form->width() / 2); // the list keeps most of the room
    }

    // Moves and closes one window, then opens a second on the same settings file and expects the
    // same geometry. The first window stays alive meanwhile, so the placement must have been
    // stored by the time close() returned, not on destruction.
    void opensWhereItWasLeft()
    {
        const QString path = m_dir->filePath(u"velmora.conf"_s);
        const QRect room = m_form->screen()->availableGeometry();
        // An offset from the corner and a size of at least 1000 x 500, raised to the window's
        // minimum where that is larger. Otherwise the window would refuse the size and the
        // comparison below could not hold.
        const QRect left(room.topLeft() + QPoint(30, 40), m_form->minimumSizeHint().expandedTo(QSize(1000, 500)));
        if (!room.contains(left))
            QSKIP("the screen is too small for a place the window can take");
        // The window takes ownership of the settings object. The same path is opened again below
        // through a second object, in the same INI format.
        m_form->rememberPlacement(std::make_unique<QSettings>(path, QSettings::IniFormat));
        m_form->setGeometry(left);
        // A window system may apply a new geometry later, so this waits until it has taken effect
        // before the window is closed and its place stored.
        QTRY_COMPARE(m_form->geometry(), left);
        m_form->close();

        ui::JournalWindow again(*m_journal);
        QVERIFY(again.size() != left.size()); // without the settings: its default
        // The settings are handed over before show(), so the window opens in its remembered place.
        // The check just above showed that the default size differs, so the match below cannot
        // come about by chance.
        again.rememberPlacement(std::make_unique<QSettings>(path, QSettings::IniFormat));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.geometry(), left);
    }

    // Drives a model of its own, apart from the window, through filling, sorting, filtering,
    // replacing, removing and emptying. The tester listens to the model's signals and checks its
    // structure at each change.
    void modelHoldsUpUnderTheTester()
    {
        JournalModel model;
        // Attached while the model is still empty, so the first filling is checked as well. In the
        // QtTest mode a broken model rule counts as a failure of this test instead of only being
        // logged.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTrades(m_journal->trades());
        QCOMPARE(model.rowCount(), 3);
        // Asked with a trade's index as parent, the row count is the number of its legs; asked
        // without a parent, it is the number of trades.
        QCOMPARE(model.rowCount(model.index(0, 0)), 2);
        model.sort(JournalModel::PlayersOrBookmaker, Qt::AscendingOrder);
        QCOMPARE(model.index(0, JournalModel::PlayersOrBookmaker).data().toString(), u"Ajax v PSV"_s);
        journal::JournalFilter filter;
        // Written in capitals on purpose: it has to match both "Velvet Odds" and "velvet odds" and
        // leave out Ajax v PSV, which has neither.
        filter.bookmaker = u"VELVET ODDS"_s;
        model.setFilter(filter);
        QCOMPARE(model.rowCount(), 2);
        // The id is copied out because the pointer from tradeAt() leads into the model, whose
        // contents change in the next steps.
        const std::int64_t first = model.tradeAt(model.index(0, 0))->id;
        // Settling goes to the journal alone, and this model is not told of it. The row shows the
        // new state only after replaceTrade() is given the trade as read back from the journal.
        m_journal->settle(first, u"Home"_s);
        model.replaceTrade(*m_journal->trade(first));
        model.removeTrade(model.tradeAt(model.index(1, 0))->id);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, JournalModel::State).data().toString(), u"settled"_s);
        model.setTrades({});
        QCOMPARE(model.rowCount(), 0);
    }

    // Checks the window as it opens, without any filter: order, leg rows, figures and both tables
    // of totals, and finally that every named control exists and can be read out by a screen
    // reader.
    void listShowsTradesWithLegsAndTheirTotals()
    {
        QTreeView *view = m_form->findChild<QTreeView *>(names::trades);
        QVERIFY(view);
        QAbstractItemModel *model = view->model();
        QCOMPARE(model->rowCount(), 3);
        // The latest trade first, its legs below it.
        const QModelIndex latest = model->index(0, 0);
        QCOMPARE(model->index(0, JournalModel::PlayersOrBookmaker).data().toString(), u"Ajax v PSV"_s);
        QCOMPARE(model->index(0, JournalModel::Stake).data().toString(), u"100.00"_s);
        // A trade's expected figure is its worst outcome. Home winning would bring 2.44 and Away
        // winning -0.12, so -0.12 is shown.
        QCOMPARE(model->index(0, JournalModel::Expected).data().toString(), u"-0.12"_s);
        QCOMPARE(model->index(0, JournalModel::State).data().toString(), u"placed"_s); // open, every leg placed
        QCOMPARE(model->index(1, JournalModel::PlayersOrBookmaker, latest).data().toString(), u"Copperline"_s);
        QCOMPARE(model->index(1, JournalModel::Odds, latest).data().toString(), u"2.00"_s);
        QCOMPARE(model->index(1, JournalModel::Commission, latest).data().toString(), u"5"_s);
        QCOMPARE(label(names::realised), u"0.00"_s);
        // Three open trades of 100.00 each, all placed. Nothing is settled yet, so the realised
        // figure above is zero.
        QCOMPARE(label(names::openStakes), u"300.00"_s);
        const auto *bookmakers = m_form->findChild<QTableWidget *>(names::bookmakerTotals);
        QCOMPARE(bookmakers->rowCount(), 3); // Velvet Odds once, whatever the case
        QCOMPARE(bookmakers->item(2, 0)->text(), u"Wildmere"_s);
        // Wildmere holds the first leg of trades 2 and 3: 2 * 48.78 = 97.56.
        QCOMPARE(bookmakers->item(2, 1)->text(), u"97.56"_s);
        const auto *months = m_form->findChild<QTableWidget *>(names::monthTotals);
        QCOMPARE(months->rowCount(), 2);
        // The later month comes first. April has two trades and March one, in the row below.
        QCOMPARE(months->item(0, 0)->text(), u"2026-04"_s);
        QCOMPARE(months->item(0, 1)->text(), u"2"_s);
        for (QLatin1StringView name :
             {names::trades,       names::dateRange,       names::from,        names::to,           names::bookmaker,
              names::state,        names::settle,          names::markPlaced,  names::markRejected, names::replan,
              names::voidLeg,      names::editLeg,         names::deleteTrade, names::undoDelete,   names::exportCsv,
              names::backUp,       names::bookmakerTotals, names::monthTotals, names::realised,     names::openStakes,
              names::plannedStakes}) {
            // Looked up as a plain QWidget, since the names belong to controls of different
            // classes. A name that no control carries gives null and is reported by that name.
            const QWidget *control = m_form->findChild<QWidget *>(name);
            QVERIFY2(control, name.data());
            QVERIFY2(!control->accessibleName().isEmpty(), name.data());
        }
    }

    // Each row sets the filter controls and gives the players expected, latest trade first, with
    // the open stakes of just those trades.
    void filtersNarrowTheListAndItsTotals_data()
    {
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("bookmaker");
        QTest::addColumn<int>("state"); // index in the state box
        QTest::addColumn<QStringList>("players");
        QTest::addColumn<QString>("openStakes");
        QTest::newRow("April") << true << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QString() << 0
                               << QStringList{u"Ajax v PSV"_s, u"Hull v Leeds"_s} << u"200.00"_s;
        // From and To on the same day still find the trade made at 12:00 that day, so both ends of
        // the range are inclusive.
        QTest::newRow("one day") << true << QDate(2026, 3, 30) << QDate(2026, 3, 30) << QString() << 0
                                 << QStringList{u"Nadal v Federer"_s} << u"100.00"_s;
        // The dates are filled in but the box is off, so they must have no effect and all three
        // trades stay.
        QTest::newRow("dates off") << false << QDate(2026, 3, 30) << QDate(2026, 3, 30) << QString() << 0
                                   << QStringList{u"Ajax v PSV"_s, u"Hull v Leeds"_s, u"Nadal v Federer"_s}
                                   << u"300.00"_s;
        // Finds Hull v Leeds too, though its leg is stored as "velvet odds". The open stakes are
        // those of the whole trades, 2 * 100.00, and not only of the legs at this bookmaker.
        QTest::newRow("bookmaker") << false << QDate() << QDate() << u"Velvet Odds"_s << 0
                                   << QStringList{u"Hull v Leeds"_s, u"Nadal v Federer"_s} << u"200.00"_s;
        // None of the three trades is settled, so the list is empty and its total reads 0.00
        // rather than staying at the former sum.
        QTest::newRow("settled") << false << QDate() << QDate() << QString() << 5 << QStringList{} << u"0.00"_s;
        QTest::newRow("open: placed") << false << QDate() << QDate() << QString() << 4
                                      << QStringList{u"Ajax v PSV"_s, u"Hull v Leeds"_s, u"Nadal v Federer"_s}
                                      << u"300.00"_s;
        // Every leg was marked placed in init(), so no open trade is still only planned.
        QTest::newRow("open: planned") << false << QDate() << QDate() << QString() << 2 << QStringList{} << u"0.00"_s;
        // Date range, bookmaker and state together: a trade has to pass all three to stay in the
        // list.
        QTest::newRow("open, Wildmere, April") << true << QDate(2026, 4, 1) << QDate(2026, 4, 30) << u"Wildmere"_s << 1
                                               << QStringList{u"Ajax v PSV"_s, u"Hull v Leeds"_s} << u"200.00"_s;
    }
    void filtersNarrowTheListAndItsTotals()
    {
        QFETCH(bool, dates);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, bookmaker);
        QFETCH(int, state);
        QFETCH(QStringList, players);
        QFETCH(QString, openStakes);
        // Rows without dates leave the date fields as the window set them; with the range box off
        // they play no part.
        if (from.isValid()) {
            m_form->findChild<QDateEdit *>(names::from)->setDate(from);
            m_form->findChild<QDateEdit *>(names::to)->setDate(to);
        }
        m_form->findChild<QCheckBox *>(names::dateRange)->setChecked(dates);
        auto *bookmakers = m_form->findChild<QComboBox *>(names::bookmaker);
        if (!bookmaker.isEmpty()) {
            QCOMPARE(bookmakers->count(), 4); // all, and each bookmaker once
            // findText() compares exactly and with case by default, so this also requires the list
            // to offer the name in the spelling "Velvet Odds".
            bookmakers->setCurrentIndex(bookmakers->findText(bookmaker));
        }
        m_form->findChild<QComboBox *>(names::state)->setCurrentIndex(state);
        QCOMPARE(shownPlayers(), players);
        QCOMPARE(label(names::openStakes), openStakes);
    }

    // Edits the odds of a placed leg through the real cell editor, then follows the value into the
    // cell, the trade's expected figure and the journal. After that it tries a text that is not a
    // number and looks at cells that must not be editable.
    void editingALegInItsCellWorksOutTheTradeAgain()
    {
        QTreeView *view = m_form->view();
        const QModelIndex tradeRow = m_form->model()->index(0, 0);
        const QModelIndex oddsCell = m_form->model()->index(1, JournalModel::Odds, tradeRow);
        // editCurrentLeg() works on the current cell, so the cell has to be chosen first.
        view->setCurrentIndex(oddsCell);
        m_form->editCurrentLeg();
        // An item view creates its cell editors as children of its viewport, which is where the
        // editor is found once editing has begun.
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // The editor opens with the old odds in it. Selecting everything makes the typed text
        // replace them instead of being added to them.
        editor->selectAll();
        QTest::keyClicks(editor, u"1.95"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on its next turn of the event loop. The leg was placed at 2.00: its plan shows beside.
        QTRY_COMPARE(m_form->model()->index(1, JournalModel::Odds, tradeRow).data(Qt::EditRole).toString(), u"1.95"_s);
        QCOMPARE(m_form->model()->index(1, JournalModel::Odds, tradeRow).data().toString(), u"1.95 (planned 2.00)"_s);
        // Away wins: 51.22 * 0.95 * 0.95 = 46.226... -> 46.23, less the other stake: -2.55.
        QCOMPARE(m_form->model()->index(0, JournalModel::Expected).data().toString(), u"-2.55"_s);
        // The cell alone would not prove that the edit was kept; the journal must hand back the
        // new odds as well.
        QCOMPARE(m_journal->trade(m_form->model()->tradeAt(tradeRow)->id)->legs[1].odds, u"1.95"_s);

        // A slip gets a plain message, and the leg stays as it was.
        QVERIFY(!m_form->model()->setData(m_form->model()->index(1, JournalModel::Stake, tradeRow), u"5l.22"_s));
        // The refused value raises exactly one message, and setData() returns false, so the view
        // knows that the cell did not change.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].kind, ui::ShownMessage::Kind::Plain);
        QCOMPARE(m_messages[0].text, u"Leg 1: The stake '5l.22' is not a number"_s);
        QCOMPARE(m_form->model()->index(1, JournalModel::Stake, tradeRow).data().toString(), u"51.22"_s);
        // Trade rows and the texts of a leg are not edited.
        QVERIFY(!(m_form->model()->flags(tradeRow.siblingAtColumn(JournalModel::Stake)) & Qt::ItemIsEditable));
        // The leg's outcome stands for the texts that cannot be edited; the odds and stake cells
        // of a leg can be.
        QVERIFY(
            !(m_form->model()->flags(m_form->model()->index(0, JournalModel::Outcome, tradeRow)) & Qt::ItemIsEditable));
    }

    // Settles the oldest trade from the menu and voids one leg of the latest, and follows both
    // into the rows and the totals.
    void settlingAndVoidingFromTheWindow()
    {
        QTreeView *view = m_form->view();
        view->setCurrentIndex(m_form->model()->index(2, 0)); // Nadal v Federer
        auto *button = m_form->findChild<QToolButton *>(names::settle);
        QVERIFY(button->isEnabled());
        QMenu *menu = button->menu();
        // The menu is never opened on screen, so the test sends the signal that opening it would
        // send. The choices depend on the current trade and are read only after that.
        emit menu->aboutToShow();
        QStringList choices;
        for (QAction *action : menu->actions())
            choices << action->text();
        QCOMPARE(choices, (QStringList{u"Home won"_s, u"Away won"_s}));
        // The first choice is Home won: 48.78 * 1.10 = 53.66 won at Velvet Odds, less 51.22 lost
        // at Copperline, makes 2.44.
        menu->actions().at(0)->trigger();
        QCOMPARE(m_form->model()->index(2, JournalModel::State).data().toString(), u"settled"_s);
        QCOMPARE(m_form->model()->index(2, JournalModel::Profit).data().toString(), u"2.44"_s);
        QCOMPARE(label(names::realised), u"2.44"_s);
        // A settled trade leaves the open stakes, so 300.00 falls by its 100.00.
        QCOMPARE(label(names::openStakes), u"200.00"_s);

        // Void the second leg of the latest trade: its stake comes back, the trade stays open.
        const QModelIndex latest = m_form->model()->index(0, 0);
        view->setCurrentIndex(m_form->model()->index(1, 0, latest));
        auto *voidButton = m_form->findChild<QToolButton *>(names::voidLeg);
        QVERIFY(voidButton->isEnabled());
        voidButton->click();
        QCOMPARE(m_form->model()->index(1, JournalModel::State, latest).data().toString(), u"void"_s);
        QCOMPARE(m_form->model()->index(1, JournalModel::Profit, latest).data().toString(), u"0.00"_s);
        QCOMPARE(m_form->model()->index(0, JournalModel::State).data().toString(), u"placed"_s);
        // With the Away leg void, only the Home stake is at risk. If Home loses, 48.78 is gone and
        // the void leg brings nothing, so the worst case is -48.78.
        QCOMPARE(m_form->model()->index(0, JournalModel::Expected).data().toString(), u"-48.78"_s);
        // The stake of the void leg no longer counts: 100.00 from Hull v Leeds and 48.78 from the
        // leg that remains.
        QCOMPARE(label(names::openStakes), u"148.78"_s);
        // The leg just voided is still the current one, and a void leg cannot be voided again.
        QVERIFY(!voidButton->isEnabled());
    }

    // Presses Delete twice, refusing and then agreeing, and brings the trade back with Undo. Row,
    // totals and current row are checked along the way.
    void deletingAsksFirstAndCanBeUndone()
    {
        QTreeView *view = m_form->view();
        view->setCurrentIndex(m_form->model()->index(1, 0)); // Hull v Leeds
        auto *deleteButton = m_form->findChild<QToolButton *>(names::deleteTrade);
        // No answer was prepared, and the hook then takes the question as refused, so all three
        // trades must still be there.
        deleteButton->click(); // answered No
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].kind, ui::ShownMessage::Kind::Question);
        QVERIFY2(m_messages[0].text.startsWith(u"Delete trade 2 (Hull v Leeds) with its 2 legs"_s),
                 qPrintable(m_messages[0].text));
        QCOMPARE(m_form->model()->rowCount(), 3);

        // The answer has to be set before the click, because the question is asked and answered
        // while the click is being handled.
        ui::MessageBox::setNextAnswer(true);
        deleteButton->click();
        QCOMPARE(shownPlayers(), (QStringList{u"Ajax v PSV"_s, u"Nadal v Federer"_s}));
        QCOMPARE(label(names::openStakes), u"200.00"_s);
        auto *undoButton = m_form->findChild<QToolButton *>(names::undoDelete);
        QVERIFY(undoButton->isEnabled());
        undoButton->click();
        // The restored trade returns to its place by date, between the other two, and not to the
        // end of the list. It also becomes the current row, as the next check shows.
        QCOMPARE(shownPlayers(), (QStringList{u"Ajax v PSV"_s, u"Hull v Leeds"_s, u"Nadal v Federer"_s}));
        QCOMPARE(m_form->model()->tradeAt(view->currentIndex())->players, u"Hull v Leeds"_s);
        // The deletion has been undone and there is no other one to take back.
        QVERIFY(!undoButton->isEnabled());
    }

    // A data folder that cannot be written (a read-only mount: root cannot write it either): the journal shows
    // its trades, and every action that would write is off with the reason in its tooltip and in the note.
    void readOnlyJournalShowsItsTradesWithWritingOff()
    {
        // The small file system has to be mounted, which not every machine allows. The test is
        // then skipped with the reason and does not fail.
        testsupport::SmallFileSystem disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNotMounted()));
        const QString path = disk.filePath(u"local.sqlite"_s);
        {
            // Database and journal live in a block of their own, so they are closed before the
            // file system turns read-only. What is opened afterwards starts on a file it cannot
            // write.
            store::LocalDatabase database(path);
            journal::Journal journal(database);
            for (int number = 1; number <= 12; ++number)
                journal.record(
                    trade(u"Player %1 v Player %2"_s.arg(number).arg(number + 1), u"Velvet Odds"_s, u"Copperline"_s));
            // Leaves 11 of the 12 trades and a deletion that could be undone. Without it the Undo
            // button would be off anyway, and its state below would prove nothing about the
            // read-only folder.
            journal.deleteTrade(12); // one to undo, were it allowed
        }
        QVERIFY(disk.makeReadOnly());
        store::LocalDatabase database(path);
        journal::Journal journal(database);
        ui::JournalWindow form(journal);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(form.model()->rowCount(), 11);
        const QModelIndex first = form.model()->index(0, 0);
        form.view()->setCurrentIndex(form.model()->index(0, 0, first)); // a leg, so every action would apply
        // The wording that the tooltips and the note share, with the path in the separators of the
        // platform.
        const QString reason = QDir::toNativeSeparators(path) + u" cannot be written: its folder is read-only"_s;
        for (const QLatin1StringView name : {names::settle, names::markPlaced, names::markRejected, names::replan,
                                             names::voidLeg, names::editLeg, names::deleteTrade, names::undoDelete}) {
            auto *button = form.findChild<QToolButton *>(name);
            QVERIFY2(!button->isEnabled(), qPrintable(name));
            QVERIFY2(button->toolTip().contains(reason), qPrintable(button->toolTip()));
        }
        for (const QLatin1StringView name : {names::exportCsv, names::backUp}) // reading only
            QVERIFY2(form.findChild<QToolButton *>(name)->isEnabled(), qPrintable(name));
        auto *note = form.findChild<QLabel *>(names::readOnlyNote);
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().startsWith(u"Read only: "_s + reason), qPrintable(note->text()));
        QVERIFY(!note->text().contains(u'\n'));
        // Without edit triggers, neither a double click nor a key can open a cell editor, which
        // would be a way round the disabled Edit button.
        QCOMPARE(form.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The Delete key must do nothing at all. The row count stays at 11, and the empty message
        // list shows that the question was not even asked.
        QTest::keyClick(form.view(), Qt::Key_Delete);
        QCOMPARE(form.model()->rowCount(), 11);
        QVERIFY(m_messages.isEmpty());
    }

    // A full disk: Settle and Delete say which file, what failed, why and what to do, and show the trade as it was.
    void fullDiskSettleAndDeleteSayWhyAndChangeNothing()
    {
        // Mounted for this test alone. The trade is recorded and the window shown while there is
        // still room, and only then is the disk filled, so the failures come from settling and
        // deleting.
        testsupport::SmallFileSystem disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNotMounted()));
        const QString path = disk.filePath(u"local.sqlite"_s);
        store::LocalDatabase database(path);
        journal::Journal journal(database);
        const std::int64_t id = journal.record(trade(u"Nadal v Federer"_s, u"Velvet Odds"_s, u"Copperline"_s));
        ui::JournalWindow form(journal);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.view()->setCurrentIndex(form.model()->index(0, 0));
        disk.fill();

        QMenu *menu = form.findChild<QToolButton *>(names::settle)->menu();
        // Asks the menu for its choices, then tries the first one. The write fails, and the error
        // arrives through the handler installed in initTestCase().
        emit menu->aboutToShow();
        menu->actions().at(0)->trigger();
        // Deleting asks first, so the question has to be agreed to before the write, and with it
        // the disk error, can happen.
        ui::MessageBox::setNextAnswer(true);
        form.findChild<QToolButton *>(names::deleteTrade)->click();
        // Both messages share this middle part; only the action and the trade number in front of
        // it differ.
        const QString where = u" failed on "_s + QDir::toNativeSeparators(path) + u": the disk is full. "_s;
        QCOMPARE(m_errors.size(), 2);
        QVERIFY2(m_errors[0].startsWith(u"Settling trade %1"_s.arg(id) + where), qPrintable(m_errors[0]));
        QVERIFY2(m_errors[1].startsWith(u"Deleting trade %1"_s.arg(id) + where), qPrintable(m_errors[1]));
        QVERIFY2(m_errors[1].contains(u"Nothing is changed. Free some space on the disk"_s), qPrintable(m_errors[1]));
        // These two errors were expected. Left in the list, they would make cleanup() fail the
        // test.
        m_errors.clear();
        QCOMPARE(form.model()->rowCount(), 1);
        // The trade was recorded but never marked placed, so planned is its state from before the
        // attempts. Finding it unchanged shows that the window did not run ahead of the failed
        // write.
        QCOMPARE(form.model()->index(0, JournalModel::State).data().toString(), u"planned"_s);
        disk.makeRoom();
        // Read from the journal itself once there is room again: the stored trade is still open,
        // not just its row in the window.
        QCOMPARE(journal.trade(id)->state, journal::TradeState::Open);
    }

    // Settles two trades, narrows the list to one bookmaker, exports it and adds up the file's
    // profit column. The sum must equal the realised total that the window shows for the same
    // filter.
    void exportHoldsWhatIsShownAndAddsUpToTheTotal()
    {
        m_journal->settle(1, u"Home"_s);
        m_journal->settle(2, u"Away"_s);
        m_journal->voidLeg(m_journal->trade(3)->legs[0].id);
        // The three changes above went straight to the journal, behind the window's back, so it
        // has to read the trades again before its figures are compared.
        m_form->reload();
        auto *bookmakers = m_form->findChild<QComboBox *>(names::bookmaker);
        // Trade 3 has no leg at Velvet Odds, so its void leg must appear neither in the total nor
        // in the file.
        bookmakers->setCurrentIndex(bookmakers->findText(u"Velvet Odds"_s));
        QCOMPARE(label(names::realised), u"2.32"_s); // 2.44 - 0.12

        m_chosenFile = m_dir->filePath(u"out.csv"_s);
        m_form->findChild<QToolButton *>(names::exportCsv)->click();
        QFile file(m_chosenFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is read back by the test's own CSV reader and not searched as text, so quoting
        // and column order are tested too. The optional is empty if the text cannot be read as
        // CSV.
        const std::optional<QList<QStringList>> rows = testsupport::readCsv(file.readAll());
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1 + 4); // the header and the legs of the two trades shown
        // The column is found by its heading, so a new column in front of it does not break the
        // test.
        const qsizetype profit = rows->front().indexOf(u"Profit"_s);
        // Adds whole cents, which are exact, where a sum of fractions in floating point might miss
        // the total. The four legs make 53.66 - 51.22 - 48.78 + 48.66 = 2.32, that is 232 cents.
        long long cents = 0;
        for (qsizetype r = 1; r < rows->size(); ++r)
            cents += calc::settlement::ParseCents(rows->at(r)[profit].toStdString());
        QCOMPARE(ui::centsText(cents), label(names::realised));

        m_chosenFile.clear(); // cancelled: nothing written, nothing said
        m_form->findChild<QToolButton *>(names::exportCsv)->click();
        QVERIFY(m_messages.isEmpty());
    }

    void exportToAFolderThatIsNotThereSaysSo()
    {
        m_chosenFile = m_dir->filePath(u"missing/out.csv"_s);
        m_form->findChild<QToolButton *>(names::exportCsv)->click();
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].startsWith(u"Cannot write "_s), qPrintable(m_errors[0]));
        // The one error this test is about has been checked; it is cleared so that cleanup() finds
        // the list empty.
        m_errors.clear();
    }

    // Backs up over a file that already exists, then opens the result as a database and counts its
    // trades. The journal stays open throughout, as it would be in use.
    void backupWritesAWholeCopy()
    {
        m_chosenFile = m_dir->filePath(u"journal-backup.sqlite"_s);
        {
            // The block closes the file, which writes its text to disk before the backup has to
            // replace it. Opening the result as a database would fail if the old text were still
            // there.
            QFile earlier(m_chosenFile);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier backup");
        }
        m_form->findChild<QToolButton *>(names::backUp)->click();
        // No file with the added ending .part may be left beside the finished backup.
        QVERIFY(!QFile::exists(m_chosenFile + u".part"_s));
        store::LocalDatabase copy(m_chosenFile);
        // SQLite checks the whole file here and returns a single row with "ok" when it finds
        // nothing wrong.
        store::sql::Statement check = copy.db().prepare("PRAGMA integrity_check");
        QVERIFY(check.step());
        QCOMPARE(check.text(0), u"ok"_s);
        journal::Journal journal(copy);
        QCOMPARE(journal.trades().size(), std::size_t{3});
    }

    void hostileTextsAreShownAsTheyAre()
    {
        // Markup, an image reference, quotes and a spreadsheet formula in one text. Each place
        // that shows it must print the characters and interpret none of them.
        const QString markup = u"<b>Bold</b> & <img src=\"file:///etc/passwd\"> =HYPERLINK(\"x\")"_s;
        const QString long1000 = QString(1000, u'W');
        journal::RecordedTrade hostile = trade(markup, long1000, u"O'Brien \"Sports\""_s);
        hostile.legs[0].outcome = u"&Home <i>x</i>"_s;
        // recorder() returns a function that stores a trade in the journal and lets the window
        // follow. The trade becomes number 4 and is found in the list at once.
        m_form->recorder()(hostile);
        QAbstractItemModel *model = m_form->model();
        const QModelIndex row = m_form->model()->indexOfTrade(4);
        QVERIFY(row.isValid());
        QCOMPARE(row.siblingAtColumn(JournalModel::PlayersOrBookmaker).data().toString(), markup);
        // Qt shows a tooltip as rich text when it looks like markup, so the text has to be escaped
        // for the tooltip, while the cell itself gets it as it is.
        QCOMPARE(row.siblingAtColumn(JournalModel::PlayersOrBookmaker).data(Qt::ToolTipRole).toString(),
                 Qt::convertFromPlainText(markup, Qt::WhiteSpaceNormal));
        QCOMPARE(model->index(0, JournalModel::PlayersOrBookmaker, row).data().toString(), long1000);
        m_form->view()->setCurrentIndex(row);
        QMenu *menu = m_form->findChild<QToolButton *>(names::settle)->menu();
        emit menu->aboutToShow();
        // A single & in an action's text marks a shortcut letter and would disappear from view.
        // Doubled, it is shown as one &.
        QCOMPARE(menu->actions().at(0)->text(), u"&&Home <i>x</i> won"_s);
        menu->actions().at(0)->trigger();
        // The doubling belongs to the menu only: what reaches the journal is the outcome as it was
        // recorded, with one &.
        QCOMPARE(m_journal->trade(4)->winningOutcome, u"&Home <i>x</i>"_s);
        auto *notice = m_form->findChild<QLabel *>(names::notice);
        QCOMPARE(notice->textFormat(), Qt::PlainText);
        QVERIFY(notice->text().contains(u"&Home <i>x</i>"_s));
        auto *bookmakers = m_form->findChild<QComboBox *>(names::bookmaker);
        // Entry 0 stands for all bookmakers, so a name that was found has an index above zero; a
        // missing one gives -1.
        QVERIFY(bookmakers->findText(long1000) > 0);
        QVERIFY(bookmakers->findText(u"O'Brien \"Sports\""_s) > 0);
    }

    // Fills up to two decimals and takes nothing away: 335.3 becomes 335.30, while -0.001 stays
    // whole, since cutting it would show a loss as zero. A text that is not an amount, or an empty
    // one, comes back unchanged.
    void moneyShowsTwoDecimals_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << u"53"_s << u"53.00"_s;
        QTest::newRow("one decimal") << u"335.3"_s << u"335.30"_s;
        QTest::newRow("two decimals") << u"-3.07"_s << u"-3.07"_s;
        QTest::newRow("zero") << u"0"_s << u"0.00"_s;
        QTest::newRow("a point and no decimals") << u"12."_s << u"12.00"_s;
        QTest::newRow("more decimals are never cut") << u"-0.001"_s << u"-0.001"_s;
        QTest::newRow("nothing yet") << QString() << QString();
        QTest::newRow("not an amount") << u"about 5"_s << u"about 5"_s;
    }
    void moneyShowsTwoDecimals()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(ui::moneyText(stored), shown);
    }

    // The list, the totals and the figures show two decimals; editing and the export keep the stored texts.
    void moneyShowsTwoDecimalsWhileTheStoredTextsStay()
    {
        // Stakes with no decimal and with one, so that the text shown (50.00, 53.50) differs from
        // the text stored (50, 53.5), and any mixing up of the two becomes visible.
        journal::RecordedTrade whole = trade(u"Lyon v Nice"_s, u"Velvet Odds"_s, u"Copperline"_s);
        whole.legs[0].stake = u"50"_s;
        whole.legs[1].stake = u"53.5"_s;
        m_form->recorder()(whole);
        const QModelIndex row = m_form->model()->indexOfTrade(4);
        QVERIFY(row.isValid());
        QCOMPARE(row.siblingAtColumn(JournalModel::Stake).data().toString(), u"103.50"_s);
        const QModelIndex stake = m_form->model()->index(0, JournalModel::Stake, row);
        QCOMPARE(stake.data().toString(), u"50.00"_s);
        QCOMPARE(stake.data(Qt::EditRole).toString(), u"50"_s); // the editor starts from the stored text
        QCOMPARE(m_form->model()->index(1, JournalModel::Stake, row).data().toString(), u"53.50"_s);
        QCOMPARE(label(names::openStakes), u"300.00"_s); // the new trade is still to place: no stake yet
        const auto *bookmakers = m_form->findChild<QTableWidget *>(names::bookmakerTotals);
        const QList<QTableWidgetItem *> velvet = bookmakers->findItems(u"Velvet Odds"_s, Qt::MatchExactly);
        QCOMPARE(velvet.size(), 1);
        // 48.78 + 51.22: the new trade is still to place
        QCOMPARE(bookmakers->item(velvet[0]->row(), 1)->text(), u"100.00"_s);

        m_chosenFile = m_dir->filePath(u"out.csv"_s);
        m_form->findChild<QToolButton *>(names::exportCsv)->click();
        QFile file(m_chosenFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<QList<QStringList>> rows = testsupport::readCsv(file.readAll());
        QVERIFY(rows);
        const qsizetype stakeColumn = rows->front().indexOf(u"Stake"_s);
        QStringList stakes;
        for (qsizetype r = 1; r < rows->size(); ++r)
            stakes << rows->at(r)[stakeColumn];
        // The export has to carry the stored texts. Finding 50 but not 50.00 shows that it was not
        // written from the cells.
        QVERIFY2(stakes.contains(u"50"_s) && stakes.contains(u"53.5"_s), qPrintable(stakes.join(u' ')));
        QVERIFY(!stakes.contains(u"50.00"_s));
    }

    // A stake is typed as an amount: a typed point is kept, a second point or a third decimal is refused.
    void stakeEditorKeepsTheTypedPoint()
    {
        const QModelIndex row = m_form->model()->indexOfTrade(1);
        QVERIFY(row.isValid());
        auto *view = m_form->findChild<QTreeView *>(names::trades);
        view->expand(row);
        const QModelIndex stake = m_form->model()->index(0, JournalModel::Stake, row);
        view->setCurrentIndex(stake);
        // Opens the editor directly on the cell. It is then found by its object name, which the
        // stake editor carries.
        view->edit(stake);
        auto *editor = view->findChild<QLineEdit *>(names::stakeEditor);
        QVERIFY(editor);
        editor->selectAll();
        // The keys go through one by one: 12.5 is accepted, the second point is refused, the next
        // 5 makes 12.55, and the last 5 would be a third decimal and is refused too.
        QTest::keyClicks(editor, u"12.5.55"_s);
        QCOMPARE(editor->text(), u"12.55"_s);
    }

    // A bookmaker named "\u202Eevil.exe\u202C" would show as "exe.live": the window marks the controls and keeps
    // the name apart from its neighbours; the journal and the export keep it byte for byte.
    void directionControlsAreMarkedAndExportedAsTheyCame()
    {
        // U+202E turns the direction of the text after it and U+202C ends that. Neither has a
        // glyph of its own, so a reader would not see why the letters stand in another order.
        const QString evil = u"\u202Eevil.exe\u202C"_s;
        // What the window has to show: each control replaced by its Unicode abbreviation between
        // the angle brackets U+27E8 and U+27E9.
        const QString marked = u"\u27E8RLO\u27E9evil.exe\u27E8PDF\u27E9"_s;
        journal::RecordedTrade hostile = trade(u"Lyon v \u2067Nice"_s, evil, u"Copperline"_s);
        hostile.legs[1].outcome = u"\u202DAway"_s;
        m_form->recorder()(hostile);
        const QModelIndex row = m_form->model()->indexOfTrade(4);
        QVERIFY(row.isValid());
        const QModelIndex bookmaker = m_form->model()->index(0, JournalModel::PlayersOrBookmaker, row);
        QCOMPARE(bookmaker.data().toString(), marked);
        QCOMPARE(bookmaker.data(Qt::ToolTipRole).toString(), Qt::convertFromPlainText(marked, Qt::WhiteSpaceNormal));
        QCOMPARE(row.siblingAtColumn(JournalModel::PlayersOrBookmaker).data().toString(),
                 u"Lyon v \u27E8RLI\u27E9Nice"_s);
        const auto *totals = m_form->findChild<QTableWidget *>(names::bookmakerTotals);
        // This variable has the same name as the namespace alias. That works because the lookup of
        // a name before :: passes over variables, so names::settle further down still means the
        // alias.
        QStringList names;
        for (int r = 0; r < totals->rowCount(); ++r)
            names << totals->item(r, 0)->text();
        QVERIFY2(names.contains(marked), qPrintable(names.join(u'|')));

        // The settle menu and the notice name the outcome marked; the journal stores it as it came.
        m_form->view()->setCurrentIndex(row);
        QMenu *menu = m_form->findChild<QToolButton *>(names::settle)->menu();
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().at(1)->text(), u"\u27E8LRO\u27E9Away won"_s);
        menu->actions().at(1)->trigger();
        QCOMPARE(m_journal->trade(4)->winningOutcome, u"\u202DAway"_s);
        QVERIFY(m_form->findChild<QLabel *>(names::notice)->text().contains(u"\u27E8LRO\u27E9Away"_s));

        // The bookmaker filter shows the name marked and still finds the trade by its stored name.
        auto *filter = m_form->findChild<QComboBox *>(names::bookmaker);
        // The entry is looked up by its marked form, but choosing it must filter by the stored
        // name. A filter on the marked text would match no trade.
        const int entry = filter->findText(marked);
        QVERIFY(entry > 0);
        filter->setCurrentIndex(entry);
        QCOMPARE(shownPlayers(), QStringList{u"Lyon v \u27E8RLI\u27E9Nice"_s});

        m_chosenFile = m_dir->filePath(u"hostile.csv"_s);
        m_form->findChild<QToolButton *>(names::exportCsv)->click();
        QFile file(m_chosenFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Compared as UTF-8 bytes, because the controls cannot be seen in a printed text. The raw
        // name must be in the file and the bracket used for the marks must not.
        QVERIFY(bytes.contains(evil.toUtf8()));
        QVERIFY(bytes.contains(u"Lyon v \u2067Nice"_s.toUtf8()));
        QVERIFY(!bytes.contains(u"\u27E8"_s.toUtf8()));
    }

    // Records the path that each dialog suggests. It starts in the documents folder, moves to the
    // folder last chosen, is shared by export and backup, and outlasts the window through the
    // settings.
    void fileDialogsStartInDocumentsAndRememberTheLastFolder()
    {
        const QString settingsPath = m_dir->filePath(u"velmora.conf"_s);
        m_form->rememberPlacement(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat));
        QStringList suggested;
        // Replaces the chooser from init() with one that also notes the suggested path. It holds a
        // reference to the local list, which outlives the window because the window is reset
        // further down in this test.
        m_form->setFileChooser([&](QWidget *, const QString &, const QString &path, const QString &) {
            suggested << path;
            return m_chosenFile;
        });
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(!documents.isEmpty());
        m_chosenFile.clear();
        m_form->exportCsv(); // cancelled: nothing remembered
        // absolutePath() gives the folder that a file is in. The added /x stands for some file in
        // the documents folder, so both sides come down to a folder.
        QCOMPARE(QFileInfo(suggested.last()).absolutePath(), QFileInfo(documents + u"/x"_s).absolutePath());

        // A folder apart from m_dir, so a suggestion that lies in it can only come from the export
        // just made.
        QTemporaryDir chosen;
        m_chosenFile = QDir(chosen.path()).filePath(u"out.csv"_s);
        m_form->exportCsv();
        QVERIFY(QFile::exists(m_chosenFile));
        m_chosenFile.clear();
        m_form->backUp(); // the backup starts where the export went
        QCOMPARE(QFileInfo(suggested.last()).absolutePath(), QFileInfo(chosen.path()).absoluteFilePath());
        QVERIFY(suggested.last().endsWith(u".sqlite"_s));

        // Kept with the settings: the next run starts there too.
        m_form.reset();
        // A new window on the same journal, which is still open; only the settings file carries
        // the folder over from the window destroyed above.
        ui::JournalWindow again(*m_journal);
        again.rememberPlacement(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat));
        again.setFileChooser([&](QWidget *, const QString &, const QString &path, const QString &) {
            suggested << path;
            return QString();
        });
        again.exportCsv();
        QCOMPARE(QFileInfo(suggested.last()).absolutePath(), QFileInfo(chosen.path()).absoluteFilePath());
    }

    // Places a trade into two bookmaker windows, records it from the second one and compares each
    // stored field with the line it came from.
    void recordingFromBookmakerWindows()
    {
        ui::TradeWindows windows;
        // The lambda keeps its own copy of the recorder function, and each bookmaker window made
        // by windows passes itself in when its record action is triggered.
        windows.setTradeRecorder([record = m_form->recorder()](ui::BookmakerWindow &window) {
            ui::recordFromBookmakerWindows(window, record);
        });
        ui::TradeLine in;
        in.tradeAmount = u"500"_s;
        in.sport = u"Soccer - Premier"_s;
        in.eventDate = u"22/12 10:30"_s;
        in.a = {u"Alpha Bet"_s, u"Arsenal"_s, u"2.1"_s, u"http://127.0.0.1:1/a"_s, u"246.99"_s, u"18.68"_s};
        in.b = {u"Omega"_s, u"Chelsea"_s, u"2.05"_s, u"http://127.0.0.1:1/b"_s, u"253.01"_s, u"18.67"_s};
        ui::placeTrades(in, windows);
        // Recording starts in B's window, yet the stored legs must still be A first and B second:
        // the order belongs to the trade and not to the window used.
        ui::BookmakerWindow *b = windows.find(u"Omega"_s, ui::Side::B);
        QVERIFY(b);
        QAction *record = b->findChild<QAction *>(ui::bookmakerwindow::recordTradeAction);
        QVERIFY(record);
        QCOMPARE(record->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        // The action has to be attached to the trade panel, so that the shortcut works while the
        // focus is there.
        QVERIFY(b->findChild<QWidget *>(ui::bookmakerwindow::tradePanel)->actions().contains(record));
        record->trigger();

        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, u"Recorded in the journal as trade 4."_s);
        const std::optional<journal::JournalTrade> stored = m_journal->trade(4);
        QVERIFY(stored);
        QCOMPARE(stored->players, u"Arsenal v Chelsea"_s);
        QCOMPARE(stored->sport, u"Soccer - Premier"_s);
        QCOMPARE(stored->eventDate, u"22/12 10:30"_s);
        QCOMPARE(stored->legs.size(), std::size_t{2});
        QCOMPARE(stored->legs[0].bookmaker, u"Alpha Bet"_s);
        QCOMPARE(stored->legs[0].outcome, u"Arsenal"_s);
        QCOMPARE(stored->legs[0].odds, u"2.1"_s);
        QCOMPARE(stored->legs[0].stake, u"246.99"_s);
        QCOMPARE(stored->legs[1].bookmaker, u"Omega"_s);
        QCOMPARE(stored->legs[1].odds, u"2.05"_s);
        QCOMPARE(stored->legs[1].stake, u"253.01"_s);
        // The lower of the two profits on the line, 18.68 and 18.67, is recorded as the trade's
        // figure.
        QCOMPARE(stored->recordedProfit, u"18.67"_s);
        // 246.99 * 1.1 - 253.01 = 18.679 -> 18.68; 253.01 * 1.05 - 246.99 = 18.6705 -> 18.67.
        QCOMPARE(stored->expectedProfit, u"18.67"_s);
        QCOMPARE(m_form->model()->rowCount(), 4); // the open window follows
    }

    // The rows vary the commission of the second leg and the step to which the first stake is
    // rounded, from whole units down to a cent.
    void planRecordsWithItsCommissionsAndWorstCase_data()
    {
        QTest::addColumn<QString>("commissionB");
        QTest::addColumn<QString>("stepA");
        QTest::newRow("no commission") << u"0"_s << u"1"_s;
        QTest::newRow("commission on the second leg") << u"5"_s << u"1"_s;
        QTest::newRow("a fraction of a percent, stakes to the cent") << u"2.35"_s << u"0.01"_s;
    }
    void planRecordsWithItsCommissionsAndWorstCase()
    {
        QFETCH(QString, commissionB);
        QFETCH(QString, stepA);
        // The planner gets odds, commission and rounding step for each leg plus the total to share
        // out. The names of players and bookmakers travel separately, in the PlannerLine below.
        calc::planner::PlanInput input;
        input.legs = {{"Velvet Odds", "2.10", "0", stepA.toStdString()},
                      {"Copperline", "2.05", commissionB.toStdString(), "0.01"}};
        input.total = "500";
        const calc::planner::PlanResult result = calc::planner::MakePlan(input);
        // A plan that cannot be made comes back as the other kind of result and the pointer is
        // null. The pointer leads into result, which must therefore live as long as it is used.
        const auto *plan = std::get_if<calc::planner::Plan>(&result);
        QVERIFY(plan);
        ui::PlannerLine line;
        line.legs = {{u"Arsenal"_s, u"Velvet Odds"_s, u"2.10"_s}, {u"Chelsea"_s, u"Copperline"_s, u"2.05"_s}};
        line.tradeAmount = u"500"_s;
        ui::recordTrade(ui::tradeFromPlan(*plan, line), m_form->recorder(), m_form.get());
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, u"Recorded in the journal as trade 4."_s);
        const std::optional<journal::JournalTrade> stored = m_journal->trade(4);
        QVERIFY(stored);
        QCOMPARE(stored->players, u"Arsenal v Chelsea"_s);
        QCOMPARE(stored->legs[1].commission, commissionB);
        QCOMPARE(stored->legs[0].stake, QString::fromStdString(plan->stakeText(0)));
        QCOMPARE(stored->legs[1].stake, QString::fromStdString(plan->stakeText(1)));
        // The journal's own worst case, from the same exact arithmetic, agrees with the planner's.
        QCOMPARE(calc::exact::ParseDecimal(stored->recordedProfit.toStdString()),
                 calc::exact::ParseDecimal(plan->worstText()));
        // Nothing has been placed or edited since recording, so the worst case worked out from the
        // stored legs has to equal the one recorded.
        QCOMPARE(stored->expectedProfit, stored->recordedProfit);
    }

    // Goes the whole way through the planner window: the line opens it, the button hands plan and
    // line to the recorder, and sport and date must arrive although the plan itself does not hold
    // them.
    void plannerWindowsButtonRecords()
    {
        ui::PlannerWindow planner;
        planner.setRecorder([this](const calc::planner::Plan &plan, const ui::PlannerLine &line) {
            ui::recordTrade(ui::tradeFromPlan(plan, line), m_form->recorder(), m_form.get());
        });
        ui::PlannerLine line;
        line.legs = {{u"Arsenal"_s, u"Velvet Odds"_s, u"2.10"_s}, {u"Chelsea"_s, u"Copperline"_s, u"2.05"_s}};
        line.tradeAmount = u"500"_s;
        line.sport = u"Tennis"_s;
        line.eventDate = u"23/12 18:15"_s;
        planner.openFor(line);
        auto *button = planner.findChild<QPushButton *>(u"recordTrade"_s);
        QVERIFY(button);
        // The button may come on only some time after openFor(), so the test waits for it.
        // Clicking a disabled button would do nothing, and the next check would fail.
        QTRY_VERIFY(button->isEnabled());
        button->click();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, u"Recorded in the journal as trade 4."_s);
        QCOMPARE(m_form->model()->rowCount(), 4);
        QCOMPARE(m_journal->trade(4)->legs[0].bookmaker, u"Velvet Odds"_s);
        QCOMPARE(m_journal->trade(4)->sport, u"Tennis"_s);
        QCOMPARE(m_journal->trade(4)->eventDate, u"23/12 18:15"_s);
    }

    void windowsWithNothingToRecordSaySo()
    {
        ui::TradeWindows windows;
        windows.setTradeRecorder([record = m_form->recorder()](ui::BookmakerWindow &window) {
            ui::recordFromBookmakerWindows(window, record);
        });
        // Made directly and not through placeTrades(), so the window holds no trade. Recording
        // must then name the first leg at fault and leave the journal at its three trades.
        ui::BookmakerWindow &a = windows.create(u"AlphaBet"_s, ui::Side::A);
        a.findChild<QAction *>(ui::bookmakerwindow::recordTradeAction)->trigger();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].text.startsWith(u"The trade was not recorded: Leg 1: "_s),
                 qPrintable(m_messages[0].text));
        QCOMPARE(m_journal->trades().size(), std::size_t{3});
    }

    // Records a trade with three outcomes from each of its windows in turn and settles it each
    // time on another winner. The stakes of both losing legs have to be taken off the winnings.
    void threeWayTradeRecordsThreeLegsAndSettlesOnTheDraw_data()
    {
        QTest::addColumn<int>("recordedIn"); // the line's windows in the order made: A's, B's, the draw's
        QTest::addColumn<QString>("winner");
        QTest::addColumn<long long>("realisedCents");
        // Stakes 176.67, 157.04 and 166.28 at 3.2, 3.6 and 3.4; each leg's result rounded to the cent on its own.
        QTest::newRow("from the draw's window, the draw wins") << 2 << u"Draw"_s << 6536LL; // 399.07 - 333.71
        // 176.67 * 2.2 = 388.674 -> 388.67, less the other two stakes, 157.04 + 166.28 = 323.32,
        // leaves 65.35.
        QTest::newRow("from A's window, Home wins") << 0 << u"Home"_s << 6535LL;            // 388.67 - 323.32
        QTest::newRow("from B's window, Away wins") << 1 << u"Away"_s << 6535LL;            // 408.30 - 342.95
    }
    void threeWayTradeRecordsThreeLegsAndSettlesOnTheDraw()
    {
        QFETCH(int, recordedIn);
        QFETCH(QString, winner);
        QFETCH(long long, realisedCents);
        ui::TradeWindows windows;
        windows.setTradeRecorder([record = m_form->recorder()](ui::BookmakerWindow &window) {
            ui::recordFromBookmakerWindows(window, record);
        });
        ui::placeTrades(rig::threeWayInput(u"Alpha Bet"_s, u"Omega"_s, u"Zeta"_s), windows);
        QCOMPARE(windows.windows().size(), std::size_t(3));
        windows.windows()[std::size_t(recordedIn)]
            ->findChild<QAction *>(ui::bookmakerwindow::recordTradeAction)
            ->trigger();

        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, u"Recorded in the journal as trade 4."_s);
        const std::optional<journal::JournalTrade> stored = m_journal->trade(4);
        QVERIFY(stored);
        QCOMPARE(stored->players, u"Home v Away"_s);
        // Each leg is put into one line, so a single comparison covers bookmaker, outcome, odds,
        // stake and the order Home, Away, Draw, whichever window recorded it.
        QStringList legs;
        for (const journal::JournalLeg &leg : stored->legs)
            legs << leg.bookmaker + u' ' + leg.outcome + u' ' + leg.odds + u' ' + leg.stake;
        QCOMPARE(legs,
                 (QStringList{u"Alpha Bet Home 3.2 176.67"_s, u"Omega Away 3.6 157.04"_s, u"Zeta Draw 3.4 166.28"_s}));
        // The figure kept from recording. It is one cent below the lowest result worked out from
        // the stakes, 65.35, so it must not be taken for the realised profit.
        QCOMPARE(stored->recordedProfit, u"65.34"_s);

        m_form->view()->setCurrentIndex(m_form->model()->indexOfTrade(4));
        QMenu *menu = m_form->findChild<QToolButton *>(names::settle)->menu();
        emit menu->aboutToShow();
        QStringList choices;
        for (QAction *action : menu->actions())
            choices << action->text();
        QCOMPARE(choices, (QStringList{u"Home won"_s, u"Away won"_s, u"Draw won"_s}));
        // The choice is found by its text. The comparison above has already ended the test if the
        // text is missing, so the index is valid here.
        menu->actions().at(int(choices.indexOf(winner + u" won"_s)))->trigger();
        QCOMPARE(m_journal->trade(4)->winningOutcome, winner);
        QCOMPARE(m_journal->trade(4)->realisedCents, realisedCents);
    }

    // With MAX on one outcome, the other legs get just enough to return the total, and the chosen
    // leg gets the rest. The stakes must not depend on which of the line's windows does the
    // recording.
    void recordingWithMaxChosenRecordsTheMaxStakes_data()
    {
        QTest::addColumn<bool>("threeWay");
        QTest::addColumn<int>("recordedIn"); // the line's windows in the order made
        QTest::addColumn<int>("maxOn");
        QTest::addColumn<QStringList>("stakes");
        QTest::addColumn<QString>("told");
        // 500 / 2.05 = 243.90, the rest 256.10 on 2.1.
        QTest::newRow("two-way, MAX on A in A's window")
            << false << 0 << int(ui::Side::A) << QStringList{u"256.1"_s, u"243.9"_s}
            << u"Recorded in the journal as trade 4: the MAX split, all profit if Arsenal wins."_s;
        QTest::newRow("two-way, MAX on A in B's window")
            << false << 1 << int(ui::Side::A) << QStringList{u"256.1"_s, u"243.9"_s}
            << u"Recorded in the journal as trade 4: the MAX split, all profit if Arsenal wins."_s;
        // 500 / 3.2 = 156.25, 500 / 3.6 = 138.89, the rest 204.86 on the draw.
        QTest::newRow("three-way, MAX on the draw in B's window")
            << true << 1 << int(ui::Side::D) << QStringList{u"156.25"_s, u"138.89"_s, u"204.86"_s}
            << u"Recorded in the journal as trade 4: the MAX split, all profit if Draw wins."_s;
    }
    void recordingWithMaxChosenRecordsTheMaxStakes()
    {
        QFETCH(bool, threeWay);
        QFETCH(int, recordedIn);
        QFETCH(int, maxOn);
        QFETCH(QStringList, stakes);
        QFETCH(QString, told);
        ui::TradeWindows windows;
        windows.setTradeRecorder([record = m_form->recorder()](ui::BookmakerWindow &window) {
            ui::recordFromBookmakerWindows(window, record);
        });
        ui::TradeLine in = rig::threeWayInput(u"Alpha Bet"_s, u"Omega"_s, u"Zeta"_s);
        // The two-way rows start from the three-way line: the draw is taken out and both remaining
        // legs are replaced, while everything else on the line stays.
        if (!threeWay) {
            in.draw.reset();
            in.a = {u"Alpha Bet"_s, u"Arsenal"_s, u"2.1"_s, u"http://127.0.0.1:1/a"_s, u"246.99"_s, u"18.68"_s};
            in.b = {u"Omega"_s, u"Chelsea"_s, u"2.05"_s, u"http://127.0.0.1:1/b"_s, u"253.01"_s, u"18.67"_s};
        }
        ui::placeTrades(in, windows);
        ui::BookmakerWindow *window = windows.windows().at(std::size_t(recordedIn));
        // The MAX choice is made before recording, in the same window, because the record action
        // takes the stakes that are chosen at that moment.
        window->findChild<QRadioButton *>(ui::bookmakerwindow::maxBoxName(ui::Side(maxOn)))->click();
        window->findChild<QAction *>(ui::bookmakerwindow::recordTradeAction)->trigger();

        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, told);
        const std::optional<journal::JournalTrade> stored = m_journal->trade(4);
        QVERIFY(stored);
        QStringList recorded;
        for (const journal::JournalLeg &leg : stored->legs)
            recorded << leg.stake;
        QCOMPARE(recorded, stakes);
        // If Chelsea wins, 243.90 * 1.05 = 256.095 -> 256.10, which just covers the 256.10 lost on
        // Arsenal, so the worst case is 0.
        QCOMPARE(stored->recordedProfit, u"0"_s); // the outcomes that only break even
    }

    // Covers repeated recording of one trade. The first press adds trade 4 to the three from
    // init(), so 4 at the end means that no copy was made and 5 that one more was recorded.
    void recordingTheSameTradeAgainAsksFirst_data()
    {
        QTest::addColumn<int>("presses");      // after the first
        QTest::addColumn<bool>("answer");      // to every question
        QTest::addColumn<bool>("fromTheTwin"); // the later presses in the other window
        QTest::addColumn<bool>("otherTotal");  // a new total before the later presses
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("trades"); // in the journal at the end
        QTest::newRow("twice, No: recorded once") << 1 << false << false << false << 1 << 4;
        QTest::newRow("twice, Yes: recorded again") << 1 << true << false << false << 1 << 5;
        // A refusal is not remembered: each of the five later presses asks again, and none of them
        // records.
        QTest::newRow("six presses, No each time: recorded once") << 5 << false << false << false << 5 << 4;
        // The other window of the same line stands for the same trade, so it has to know of the
        // recording made in the first.
        QTest::newRow("again from the twin's window: asked too") << 1 << false << true << false << 1 << 4;
        // A new total makes it a different trade, which is recorded without a question.
        QTest::newRow("another total is another trade: not asked") << 1 << false << false << true << 0 << 5;
    }
    void recordingTheSameTradeAgainAsksFirst()
    {
        QFETCH(int, presses);
        QFETCH(bool, answer);
        QFETCH(bool, fromTheTwin);
        QFETCH(bool, otherTotal);
        QFETCH(int, questions);
        QFETCH(int, trades);
        ui::TradeWindows windows;
        windows.setTradeRecorder([record = m_form->recorder()](ui::BookmakerWindow &window) {
            ui::recordFromBookmakerWindows(window, record);
        });
        ui::placeTrades(rig::threeWayInput(u"Alpha Bet"_s, u"Omega"_s, u"Zeta"_s), windows);
        ui::BookmakerWindow *first = windows.windows()[0];
        ui::BookmakerWindow *later = fromTheTwin ? windows.windows()[1] : first;
        // The message gives the time in whole seconds, so the lower limit is taken almost a second
        // early. The upper limit is read right after the first press, the one whose time the
        // question must name.
        const QTime before = QTime::currentTime().addMSecs(-999);
        first->findChild<QAction *>(ui::bookmakerwindow::recordTradeAction)->trigger();
        const QTime after = QTime::currentTime();
        if (otherTotal)
            first->setTotal(u"400"_s);
        for (int i = 0; i < presses; ++i) {
            // Set anew before every press, since an answer serves one question only.
            ui::MessageBox::setNextAnswer(answer);
            later->findChild<QAction *>(ui::bookmakerwindow::recordTradeAction)->trigger();
        }
        ui::MessageBox::setNextAnswer(false); // an answer left unused goes with this test

        QList<ui::ShownMessage> asked;
        for (const ui::ShownMessage &message : std::as_const(m_messages)) {
            if (message.kind == ui::ShownMessage::Kind::Question)
                asked << message;
        }
        QCOMPARE(asked.size(), questions);
        // Anchored at both ends, so the question must have exactly this wording; only the time may
        // vary, and it is captured for the check below.
        const QRegularExpression text(u"^Already recorded as trade 4 at (\\d\\d:\\d\\d:\\d\\d)\\. Record again\\?$"_s);
        for (const ui::ShownMessage &question : std::as_const(asked)) {
            const QRegularExpressionMatch match = text.match(question.text);
            QVERIFY2(match.hasMatch(), qPrintable(question.text));
            const QTime at = QTime::fromString(match.captured(1), u"HH:mm:ss"_s);
            // Cuts the lower limit down to its whole second, to match the precision of the time in
            // the text.
            QVERIFY2(at >= before.addMSecs(-before.msec()) && at <= after, qPrintable(question.text));
        }
        QCOMPARE(int(m_journal->trades().size()), trades);
        if (trades == 5)
            QCOMPARE(m_messages.last().text, u"Recorded in the journal as trade 5."_s);
    }

private:
    // Text of a label in the window from init(). The name must belong to a QLabel there, as the
    // pointer is used without a check.
    QString label(const QString &name) const { return m_form->findChild<QLabel *>(name)->text(); }
    // Names in the order of the rows and as the cells show them, so a comparison tests filter,
    // sorting and display in one step.
    QStringList shownPlayers() const
    {
        QStringList players;
        for (int row = 0; row < m_form->model()->rowCount(); ++row)
            players << m_form->model()->index(row, JournalModel::PlayersOrBookmaker).data().toString();
        return players;
    }

    // Filled by the message hook in the order shown, questions included. A test that expects
    // silence checks that it is empty.
    QList<ui::ShownMessage> m_messages;
    QStringList m_errors;
    // What the replaced file dialog returns. init() does not clear it, so a test sets or clears it
    // before it presses Export or Back up.
    QString m_chosenFile;
    // Declared in the order of dependence. Members are destroyed in reverse, so even without
    // cleanup() the window would go first and the folder last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<store::LocalDatabase> m_database;
    std::unique_ptr<journal::Journal> m_journal;
    std::unique_ptr<ui::JournalWindow> m_form;
};

// Supplies main() with an application object and runs the class. The class with Q_OBJECT is
// declared in a .cpp, so the generated moc file has to be included after it.
QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
