// What a screen reader finds in each window, read through Qt's accessibility interfaces: the names of the
// controls, names that follow the selected line, the list's columns and the order Tab takes.

#include "tests/a11y/windows.h"

#include "store/lines.h"
#include "ui/browser.h"
#include "ui/linewatch.h"
#include "ui/shownaccessibletable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

using namespace a11ytest;

namespace {

QString accessibleName(QWidget *control)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QWidget *windowOf(const AllWindows &all, const QString &window)
{
    if (window == u"login")
        return all.login.get();
    if (window == u"main")
        return all.windows.main.get();
    if (window == u"options")
        return all.windows.options.get();
    if (window == u"journal")
        return all.journalWindow.get();
    if (window == u"planner")
        return all.plannerWindow();
    if (window == u"re-plan") {
        // The planner re-planning the journal's trade again, its first leg placed and its second still to place.
        const std::int64_t id = all.journal->record(AllWindows::firstLineTrade());
        all.journal->markPlaced(all.journal->trade(id)->legs[0].id, u"2.1"_s, u"246.99"_s);
        all.plannerWindow()->openForReplan(*all.journal->trade(id));
        if (!QTest::qWaitFor([&all] { return !all.plannerWindow()->isPlanning(); }))
            qWarning("the planner gave no answer");
        return all.plannerWindow();
    }
    return all.bookmakerWindow(window == u"bookmaker A" ? ui::Side::A : ui::Side::B);
}

QWidget *control(QWidget *window, const QString &name)
{
    if (!window)
        return nullptr;
    return window->findChild<QWidget *>(name);
}

bool takesTab(const QWidget *widget, const QWidget *window)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(window) &&
           !widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_");
}

} // namespace

class TestAccessibleNames final : public QObject
{
    Q_OBJECT

public:
    static void initMain() { ui::prepareWebEngine(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsAreNamedForWhatTheyDo_data();
    void controlsAreNamedForWhatTheyDo();
    void everyTabStopHasAName_data();
    void everyTabStopHasAName();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
    void mainWindowNamesFollowTheSelectedLine_data();
    void mainWindowNamesFollowTheSelectedLine();
    void bookmakerWindowNamesFollowTheLineAndTheFigures();
    void figuresReadWithTheirFigure_data();
    void figuresReadWithTheirFigure();
    void plannerFigureNamesFollowThePlan();
    void journalFigureNamesFollowTheTotals();
    void listShowsOnlyItsShownColumns();
    void tabLeavesTheListForTheTrade();
    void movingToALineSaysItWholeWithColumnNames_data();
    void movingToALineSaysItWholeWithColumnNames();
    void stakesSayTheirProfitAndFollowTheFigures_data();
    void stakesSayTheirProfitAndFollowTheFigures();
    void listMenuOpensByKeyboardAtTheCurrentLine_data();
    void listMenuOpensByKeyboardAtTheCurrentLine();
    void windowsReadAsWindowsAndPanelsAsGroups_data();
    void windowsReadAsWindowsAndPanelsAsGroups();

private:
    std::unique_ptr<AllWindows> m_all;
};

void TestAccessibleNames::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestAccessibleNames::init()
{
    m_all = std::make_unique<AllWindows>();
    QTRY_COMPARE(m_all->windows.listed(), 2);
    m_all->windows.select(0);
    m_all->placeTrades();
    QVERIFY(m_all->bookmakerWindow(ui::Side::A));
    QVERIFY(m_all->bookmakerWindow(ui::Side::B));
    m_all->openPlannerAndJournal();
    QVERIFY(m_all->plannerWindow());
}

void TestAccessibleNames::cleanup()
{
    m_all.reset();
}

void TestAccessibleNames::controlsAreNamedForWhatTheyDo_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    // A control is given by its window's name constant (or, still, a plain text).
    const auto row = [](const char *window, QAnyStringView control, const QString &name) {
        const QString controlName = control.toString();
        QTest::addRow("%s %s", window, qPrintable(controlName)) << QString::fromLatin1(window) << controlName << name;
    };
    const auto mainRow = [](QLatin1StringView control, const QString &name) {
        QTest::addRow("main %s", control.data()) << u"main"_s << QString(control) << name;
    };
    namespace login = app::logindialog;
    row("login", login::userName, QStringLiteral("User name"));
    row("login", login::password, QStringLiteral("Password"));
    row("login", login::login, QStringLiteral("Log in"));
    row("login", login::cancel, QStringLiteral("Cancel"));

    mainRow(mw::optionsButton, QStringLiteral("Options"));
    mainRow(mw::exitButton, QStringLiteral("Exit"));
    mainRow(mw::grid, QStringLiteral("Arbitrage lines"));
    mainRow(mw::tradeAmount, QStringLiteral("Trade amount"));
    mainRow(mw::stakeA, QStringLiteral("Stake on Alpha Bet"));
    mainRow(mw::stakeB, QStringLiteral("Stake on Omega"));
    mainRow(mw::stakeDraw, QStringLiteral("Stake on the draw"));
    mainRow(mw::profitA, QStringLiteral("Profit if Team A wins: 18.68"));
    mainRow(mw::profitB, QStringLiteral("Profit if Team B wins: 18.67"));
    mainRow(mw::profitDraw, QStringLiteral("Profit on a draw: 0"));
    mainRow(mw::placeTrades, QStringLiteral("Place trades"));
    mainRow(mw::outcomeBoxA, QStringLiteral("Team A at Alpha Bet"));
    mainRow(mw::outcomeBoxDraw, QStringLiteral("Draw"));

    namespace options = ui::optionswindow;
    row("options", options::refreshRate, QStringLiteral("Refresh rate in minutes"));
    row("options", options::defaultAmount, QStringLiteral("Default amount to trade"));
    row("options", options::arbitrageLevel, QStringLiteral("Arbitrage level"));
    row("options", options::inclusionList, QStringLiteral("Inclusion list"));
    row("options", options::exclusionList, QStringLiteral("Exclusion list"));
    row("options", options::exclude, QStringLiteral("Exclude the selected bookmaker"));
    row("options", options::include, QStringLiteral("Include the selected bookmaker"));
    row("options", options::save, QStringLiteral("Save"));
    row("options", options::cancel, QStringLiteral("Cancel"));

    // Bookmaker A's window has its own row (A) on top; B's has B on top. The twin button names the other.
    const auto bookmakerRow = [](const char *window, const QString &control, const QString &name) {
        QTest::addRow("%s %s", window, qPrintable(control)) << QString::fromLatin1(window) << control << name;
    };
    using ui::Cell;
    using ui::Side;
    using namespace ui::bookmakerwindow;
    bookmakerRow("bookmaker A", totalTraded, QStringLiteral("Total traded"));
    bookmakerRow("bookmaker A", bookmakerName(Side::B), QStringLiteral("Show the window of Omega"));
    bookmakerRow("bookmaker A", maxBoxName(Side::A), QStringLiteral("MAX: all profit if Team A wins"));
    bookmakerRow("bookmaker A", maxBoxName(Side::B), QStringLiteral("MAX: all profit if Team B wins"));
    bookmakerRow("bookmaker A", cellName(Cell::Place, Side::A), QStringLiteral("Stake on Alpha Bet: 246.99"));
    bookmakerRow("bookmaker A", cellName(Cell::Place, Side::B), QStringLiteral("Stake on Omega: 253.01"));
    bookmakerRow("bookmaker A", cellName(Cell::Profit, Side::A), QStringLiteral("Profit if Team A wins: 18.68"));
    bookmakerRow("bookmaker A", cellName(Cell::Return, Side::B), QStringLiteral("Return if Team B wins: 518.67"));
    bookmakerRow("bookmaker A", cellName(Cell::Euro, Side::A), QStringLiteral("European odds on Alpha Bet: 2.1"));
    bookmakerRow("bookmaker A", cellName(Cell::MaxPlace, Side::A), QStringLiteral("Max place on Alpha Bet"));
    bookmakerRow("bookmaker B", totalTraded, QStringLiteral("Total traded"));
    bookmakerRow("bookmaker B", bookmakerName(Side::A), QStringLiteral("Show the window of Alpha Bet"));
    bookmakerRow("bookmaker B", maxBoxName(Side::B), QStringLiteral("MAX: all profit if Team B wins"));
    bookmakerRow("bookmaker B", maxBoxName(Side::A), QStringLiteral("MAX: all profit if Team A wins"));
    bookmakerRow("bookmaker B", cellName(Cell::Place, Side::B), QStringLiteral("Stake on Omega: 253.01"));

    namespace journal = ui::journalwindow;
    row("journal", journal::dateRange, QStringLiteral("Only trades recorded within the dates"));
    row("journal", journal::from, QStringLiteral("Recorded from date"));
    row("journal", journal::to, QStringLiteral("Recorded up to date"));
    row("journal", journal::bookmaker, QStringLiteral("Bookmaker filter"));
    row("journal", journal::state, QStringLiteral("State filter"));
    row("journal", journal::trades, QStringLiteral("Recorded trades and their legs"));
    row("journal", journal::bookmakerTotals, QStringLiteral("Turnover and net result per bookmaker"));
    row("journal", journal::monthTotals, QStringLiteral("Trades, turnover and realised profit per month"));
    row("journal", journal::settle, QStringLiteral("Settle the trade by the outcome that won"));
    row("journal", journal::voidLeg, QStringLiteral("Void the selected leg: its stake comes back"));
    row("journal", journal::editLeg, QStringLiteral("Edit the odds, commission or stake of the selected leg"));
    row("journal", journal::deleteTrade, QStringLiteral("Delete the selected trade"));
    row("journal", journal::undoDelete, QStringLiteral("Bring back the trade deleted last"));
    row("journal", journal::exportCsv, QStringLiteral("Export the trades shown to a CSV file"));
    row("journal", journal::backUp, QStringLiteral("Back up the journal to a file"));

    // The planner names each outcome's controls by its bookmaker, as the line gives it.
    row("planner", "odds1", QStringLiteral("Odds on Alpha Bet"));
    row("planner", "commission1", QStringLiteral("Commission on Alpha Bet"));
    row("planner", "step1", QStringLiteral("Stake step on Alpha Bet"));
    row("planner", "lock1", QStringLiteral("Lock the stake on Alpha Bet"));
    row("planner", "lockedStake1", QStringLiteral("Locked stake on Alpha Bet"));
    row("planner", "copyStake1", QStringLiteral("Copy the stake on Alpha Bet"));
    row("planner", "odds2", QStringLiteral("Odds on Omega"));
    row("planner", "copyStake2", QStringLiteral("Copy the stake on Omega"));
    row("planner", "total", QStringLiteral("Total to stake"));
    row("planner", "mode", QStringLiteral("Where the profit goes"));
    row("planner", "recordTrade", QStringLiteral("Record trade"));
    // A re-plan names what was placed as placed, and reads its one line with its figures.
    row("re-plan", "lock1", QStringLiteral("Placed at Alpha Bet: its stake stays as it is"));
    row("re-plan", "lockedStake1", QStringLiteral("Stake placed at Alpha Bet"));
    row("re-plan", "odds2", QStringLiteral("Odds on Omega"));
    row("re-plan", "recordReplan", QStringLiteral("Record re-plan"));
    row("re-plan", "replan", QStringLiteral("Re-plan: Place 253.01 at Omega: worst case +18.67 (planned +18.67)"));
}

void TestAccessibleNames::controlsAreNamedForWhatTheyDo()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);

    QWidget *found = ::control(windowOf(*m_all, window), control);
    QVERIFY2(found, qPrintable(control));
    if (auto *combo = qobject_cast<QComboBox *>(found)) {
        // Qt reads a combo box by its current choice here and its purpose from the name it is given; its list
        // and, where it can be typed in, its field carry that purpose too.
        QCOMPARE(combo->accessibleName(), name);
        QCOMPARE(accessibleName(combo->view()), name);
        if (combo->lineEdit())
            QCOMPARE(accessibleName(combo->lineEdit()), name);
        return;
    }
    QCOMPARE(accessibleName(found), name);
}

void TestAccessibleNames::everyTabStopHasAName_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window :
         {"login", "main", "options", "bookmaker A", "bookmaker B", "journal", "planner", "re-plan"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

// A control Tab reaches without a name of its own would be read by its class alone.
void TestAccessibleNames::everyTabStopHasAName()
{
    QFETCH(QString, window);
    QWidget *top = windowOf(*m_all, window);
    QVERIFY(top);
    const QList<QWidget *> all = top->findChildren<QWidget *>();
    int stops = 0;
    const QWidget *page = top->findChild<QWidget *>(ui::bookmakerwindow::site);
    for (QWidget *widget : all) {
        const bool ofThePage = page && (widget == page || page->isAncestorOf(widget));
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(top) || ofThePage)
            continue;
        ++stops;
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
    QVERIFY(stops >= 4);
}

void TestAccessibleNames::tabFollowsTheLayout_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");

    namespace login = app::logindialog;
    namespace options = ui::optionswindow;
    namespace journal = ui::journalwindow;
    QTest::newRow("login") << u"login"_s << QStringList{login::userName, login::password, login::login, login::cancel};
    // From the list to what a trade takes: the amount, each stake, Place Trades; the strip under the list last.
    // A two-way line: its draw has no stake to stop at.
    QTest::newRow("main") << "main"
                          << QStringList{mw::optionsButton, mw::exitButton, mw::grid,        mw::tradeAmount,
                                         mw::stakeA,        mw::stakeB,     mw::placeTrades, ui::linewatch::lineFilter,
                                         mw::plannerButton};
    QTest::newRow("options: the moves sit between the lists")
        << "options" << QStringList{options::refreshRate,   options::defaultAmount, options::arbitrageLevel,
                                    options::inclusionList, options::exclude,       options::include,
                                    options::exclusionList, options::save,          options::cancel};
    QTest::newRow("bookmaker A: top row, then bottom row")
        << u"bookmaker A"_s
        << QStringList{ui::bookmakerwindow::totalTraded, ui::bookmakerwindow::maxBoxName(ui::Side::A),
                       ui::bookmakerwindow::bookmakerName(ui::Side::B), ui::bookmakerwindow::maxBoxName(ui::Side::B)};
    QTest::newRow("bookmaker B") << "bookmaker B"
                                 << QStringList{ui::bookmakerwindow::totalTraded,
                                                ui::bookmakerwindow::maxBoxName(ui::Side::B),
                                                ui::bookmakerwindow::bookmakerName(ui::Side::A),
                                                ui::bookmakerwindow::maxBoxName(ui::Side::A)};
    // With no trade chosen yet, only export and backup of the buttons take Tab.
    QTest::newRow("journal: filters, list, totals, actions")
        << u"journal"_s << QStringList{journal::dateRange,       journal::from,        journal::to,
                                       journal::bookmaker,       journal::state,       journal::trades,
                                       journal::bookmakerTotals, journal::monthTotals, journal::exportCsv,
                                       journal::backUp};
    // A two-way line: the draw's row is hidden; each locked-stake field waits for its lock.
    QTest::newRow("planner: row by row, then the summary")
        << u"planner"_s
        << QStringList{u"odds1"_s,       u"commission1"_s, u"step1"_s, u"lock1"_s,      u"copyStake1"_s, u"odds2"_s,
                       u"commission2"_s, u"step2"_s,       u"lock2"_s, u"copyStake2"_s, u"total"_s,      u"mode"_s};
}

void TestAccessibleNames::tabFollowsTheLayout()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    QWidget *top = windowOf(*m_all, window);
    QVERIFY(top);
    // The two MAX boxes are one exclusive group: the chain holds each, though Tab stops only at the chosen one
    // (the first while neither is) and the arrow keys go to the other.
    QWidget *first = top->findChild<QWidget *>(order.first());
    QVERIFY(first);
    QStringList visited;
    QWidget *widget = first;
    do {
        if (takesTab(widget, top) && order.contains(widget->objectName()) && !visited.contains(widget->objectName()))
            visited << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && widget != first);
    QCOMPARE(visited, order);
}

void TestAccessibleNames::mainWindowNamesFollowTheSelectedLine_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("stakeA");
    QTest::addColumn<QString>("stakeB");
    QTest::addColumn<QString>("profitA");
    QTest::addColumn<QString>("profitD");
    QTest::addColumn<QString>("boxB");

    QTest::newRow("two-way line") << 0 << "Stake on Alpha Bet"
                                  << "Stake on Omega"
                                  << "Profit if Team A wins: 18.68"
                                  << "Profit on a draw: " // the draw box keeps the other line's split
                                  << "Team B at Omega";
    QTest::newRow("three-way line, other bookmakers") << 1 << "Stake on Zeta"
                                                      << "Stake on O'Brien Sports"
                                                      << "Profit if Home wins: "
                                                      << "Profit on a draw: "
                                                      << "Away at O'Brien Sports";
}

void TestAccessibleNames::mainWindowNamesFollowTheSelectedLine()
{
    QFETCH(int, row);
    QFETCH(QString, stakeA);
    QFETCH(QString, stakeB);
    QFETCH(QString, profitA);
    QFETCH(QString, profitD);
    QFETCH(QString, boxB);

    const rig::Windows &w = m_all->windows;
    // Away from the line and back, so that the names are written by the selection, not left from start-up.
    w.select(1 - row);
    w.select(row);
    QCOMPARE(accessibleName(w.mainChild<QWidget>(mw::stakeA)), stakeA);
    QCOMPARE(accessibleName(w.mainChild<QWidget>(mw::stakeB)), stakeB);
    // The profit labels carry their figure, as the label shows it.
    QCOMPARE(accessibleName(w.mainChild<QWidget>(mw::profitA)),
             profitA.endsWith(u' ') ? profitA + w.text(mw::profitA) : profitA);
    QCOMPARE(accessibleName(w.mainChild<QWidget>(mw::profitDraw)),
             profitD.endsWith(u' ') ? profitD + w.text(mw::profitDraw) : profitD);
    QCOMPARE(accessibleName(w.mainChild<QWidget>(mw::outcomeBoxB)), boxB);
}

void TestAccessibleNames::bookmakerWindowNamesFollowTheLineAndTheFigures()
{
    rig::Windows &w = m_all->windows;
    ui::BookmakerWindow *a = m_all->bookmakerWindow(ui::Side::A);

    // A MAX split writes the MAX cells: their names take the figures.
    auto *maxTop = a->findChild<QRadioButton *>(ui::bookmakerwindow::maxBoxName(ui::Side::A));
    maxTop->click();
    const QString maxPlace = a->cellText(ui::Cell::MaxPlace, ui::Side::A);
    QVERIFY(!maxPlace.isEmpty());
    QCOMPARE(accessibleName(a->findChild<QWidget *>(ui::bookmakerwindow::cellName(ui::Cell::MaxPlace, ui::Side::A))),
             QStringLiteral("Max place on Alpha Bet: ") + maxPlace);

    // A new total recomputes the stakes: the names follow.
    a->setTotal(QStringLiteral("1000"));
    QCOMPARE(accessibleName(a->findChild<QWidget *>(ui::bookmakerwindow::cellName(ui::Cell::Place, ui::Side::A))),
             QStringLiteral("Stake on Alpha Bet: ") + a->cellText(ui::Cell::Place, ui::Side::A));
    QVERIFY(a->cellText(ui::Cell::Place, ui::Side::A) != u"246.99");

    // The same bookmakers in another line with other players: the windows are refilled, the names follow.
    rig::Line other = rig::twoWay();
    other.playerA = QStringLiteral("Lions");
    other.playerB = QStringLiteral("Tigers");
    other.id = QStringLiteral("7");
    w.serve({other});
    w.refresh();
    QTRY_COMPARE(w.listed(), 1);
    w.select(0);
    m_all->placeTrades();
    QCOMPARE(accessibleName(a->findChild<QWidget *>(ui::bookmakerwindow::maxBoxName(ui::Side::B))),
             QStringLiteral("MAX: all profit if Tigers wins"));
    QCOMPARE(accessibleName(a->findChild<QWidget *>(ui::bookmakerwindow::cellName(ui::Cell::Profit, ui::Side::A))),
             QStringLiteral("Profit if Lions wins: ") + a->cellText(ui::Cell::Profit, ui::Side::A));
    QCOMPARE(accessibleName(w.mainChild<QWidget>(mw::profitB)),
             QStringLiteral("Profit if Tigers wins: ") + w.text(mw::profitB));
}

void TestAccessibleNames::figuresReadWithTheirFigure_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    // The planner at the line's trade amount, 500 in steps of 0.01.
    QTest::newRow("planner stake") << u"planner"_s << u"stake1"_s << u"Stake on Alpha Bet: 246.99"_s;
    QTest::newRow("planner return") << u"planner"_s << u"return2"_s << u"Return if Team B wins: 518.67"_s;
    QTest::newRow("planner profit") << u"planner"_s << u"profit1"_s << u"Profit if Team A wins: 18.68"_s;
    QTest::newRow("planner total staked") << u"planner"_s << u"staked"_s << u"Total staked: 500.00"_s;
    QTest::newRow("planner worst case") << u"planner"_s << u"worst"_s << u"Worst case: 18.67 (3.73 %)"_s;
    QTest::newRow("planner verdict") << u"planner"_s << u"verdict"_s << u"Verdict: "_s;
    // One open trade of 500.
    QTest::newRow("journal realised profit")
        << u"journal"_s << QString(ui::journalwindow::realised) << u"Realised profit: 0.00"_s;
    QTest::newRow("journal stakes still open")
        << u"journal"_s << QString(ui::journalwindow::openStakes) << u"Stakes still open: 500.00"_s;
    QTest::newRow("journal still to place")
        << u"journal"_s << QString(ui::journalwindow::plannedStakes) << u"Still to place: 0.00"_s;
}

// A label that shows a figure is read with it; a name that ends in ": " takes the label's whole text.
void TestAccessibleNames::figuresReadWithTheirFigure()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, name);
    auto *shown = ::control(windowOf(*m_all, window), label);
    QVERIFY2(qobject_cast<QLabel *>(shown), qPrintable(label));
    const QString text = static_cast<QLabel *>(shown)->text();
    QVERIFY(!text.isEmpty());
    QCOMPARE(accessibleName(shown), name.endsWith(u": ") ? name + text : name);
}

void TestAccessibleNames::plannerFigureNamesFollowThePlan()
{
    ui::PlannerWindow *planner = m_all->plannerWindow();
    const auto labelText = [planner](const QString &name) { return planner->findChild<QLabel *>(name)->text(); };
    const auto nameOf = [planner](const QString &name) { return accessibleName(planner->findChild<QWidget *>(name)); };
    const auto typeTotal = [planner](const QString &total) {
        auto *field = planner->findChild<QLineEdit *>(u"total"_s);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, total);
        return QTest::qWaitFor([planner] { return !planner->isPlanning(); });
    };

    const QString before = labelText(u"stake1"_s);
    QVERIFY(typeTotal(u"1000"_s));
    QVERIFY(labelText(u"stake1"_s) != before);
    QCOMPARE(nameOf(u"stake1"_s), u"Stake on Alpha Bet: "_s + labelText(u"stake1"_s));
    QCOMPARE(nameOf(u"profit2"_s), u"Profit if Team B wins: "_s + labelText(u"profit2"_s));
    // In whole steps of 0.01 at these odds, the planner stakes 999.99 of the 1000.
    QCOMPARE(nameOf(u"staked"_s), u"Total staked: 999.99"_s);
    QCOMPARE(labelText(u"staked"_s), u"Staked: 999.99"_s);
    QVERIFY(nameOf(u"worst"_s).startsWith(u"Worst case: "_s + labelText(u"worst"_s).section(u": "_s, 1)));

    // No plan: the figures go, and so do they from the names; the problem is read with its text.
    QVERIFY(typeTotal(u""_s));
    QCOMPARE(labelText(u"stake1"_s), u"-"_s);
    QCOMPARE(nameOf(u"stake1"_s), u"Stake on Alpha Bet"_s);
    QCOMPARE(nameOf(u"staked"_s), u"Total staked"_s);
    QCOMPARE(nameOf(u"worst"_s), u"Worst case"_s);
    QVERIFY(!planner->message().isEmpty());
    QCOMPARE(nameOf(u"message"_s), u"Problem: "_s + planner->message());
}

void TestAccessibleNames::journalFigureNamesFollowTheTotals()
{
    ui::JournalWindow &window = *m_all->journalWindow;
    // Team A won at 2.1: 246.99 returns 518.68 on a stake of 500.
    window.view()->setCurrentIndex(window.view()->model()->index(0, 0));
    window.settleCurrent(u"Team A"_s);
    const auto nameOf = [&window](QLatin1StringView name) { return accessibleName(window.findChild<QWidget *>(name)); };
    QCOMPARE(nameOf(ui::journalwindow::realised), u"Realised profit: 18.68"_s);
    QCOMPARE(nameOf(ui::journalwindow::openStakes), u"Stakes still open: 0.00"_s);
}

void TestAccessibleNames::listShowsOnlyItsShownColumns()
{
    QTableView *grid = m_all->windows.grid();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(face);
    QAccessibleTableInterface *table = face->tableInterface();
    QVERIFY(table);

    QStringList shownTitles;
    QList<int> shownColumns;
    for (int c = 0; c < store::ColumnCount; ++c) {
        if (!grid->isColumnHidden(grid->horizontalHeader()->logicalIndex(c))) {
            shownColumns << grid->horizontalHeader()->logicalIndex(c);
            shownTitles << grid->model()->headerData(shownColumns.last(), Qt::Horizontal).toString();
        }
    }
    QVERIFY(shownColumns.size() < store::ColumnCount);
    QCOMPARE(table->columnCount(), shownColumns.size());
    QCOMPARE(table->rowCount(), 2);

    // Through the table: every cell is a shown column's, under that column's header, and says its column's name.
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QAccessibleInterface *cell = table->cellAt(row, column);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name),
                     shownTitles[column] + u": " + grid->model()->index(row, shownColumns[column]).data().toString());
            QAccessibleTableCellInterface *cellFace = cell->tableCellInterface();
            QVERIFY(cellFace);
            QCOMPARE(cellFace->columnIndex(), column);
            QCOMPARE(cellFace->columnHeaderCells().value(0)->text(QAccessible::Name), shownTitles[column]);
        }
    }
    QVERIFY(!table->cellAt(0, int(shownColumns.size())));

    // Through the children, as a tree walk meets them: headers and cells of shown columns only, and no text of
    // a hidden column (the bookmakers' addresses, the line's id).
    QStringList hiddenTexts;
    for (int c = 0; c < store::ColumnCount; ++c)
        if (grid->isColumnHidden(c))
            for (int row = 0; row < 2; ++row)
                if (const QString text = grid->model()->index(row, c).data().toString(); text.size() > 2)
                    hiddenTexts << text;
    QVERIFY(hiddenTexts.contains(QStringLiteral("http://alpha.example/")));
    int headers = 0, cells = 0;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface *child = face->child(i);
        if (!child)
            continue;
        QCOMPARE(face->indexOfChild(child), i);
        QVERIFY2(!hiddenTexts.contains(child->text(QAccessible::Name)), qPrintable(child->text(QAccessible::Name)));
        (child->role() == QAccessible::ColumnHeader ? headers : cells) += 1;
    }
    QCOMPARE(headers, shownColumns.size());
    QCOMPARE(cells, 2 * shownColumns.size());

    // The list announces its current cell by the child's place: that place must be the cell the user is on.
    const int player = int(store::Column::PlayerA);
    grid->setCurrentIndex(grid->model()->index(1, player));
    QAccessibleEvent focus(grid, QAccessible::Focus);
    focus.setChild((1 + 1) * (grid->model()->columnCount() + 1) + player + 1);
    QCOMPARE(focus.accessibleInterface()->text(QAccessible::Name), QStringLiteral("Player A: Home"));

    // A new snapshot with fewer lines: the table shrinks with it.
    QVERIFY(table->cellAt(1, 0));
    rig::Windows &w = m_all->windows;
    w.serve({rig::twoWay()});
    w.refresh();
    QTRY_COMPARE(w.listed(), 1);
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(!table->cellAt(1, 0));
    QCOMPARE(table->cellAt(0, 3)->text(QAccessible::Name), QStringLiteral("Bookmaker A: Alpha Bet"));
}

// The keys themselves, not the focus chain: the list must not keep Tab for moving between its cells.
void TestAccessibleNames::tabLeavesTheListForTheTrade()
{
    rig::Windows &w = m_all->windows;
    ui::MainWindow *main = w.main.get();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTableView *grid = w.grid();
    grid->setFocus(Qt::TabFocusReason);
    w.select(0);

    // The arrows move inside the list, from line to line and from cell to cell.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 1);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->currentIndex().row(), 1);
    QVERIFY(grid->currentIndex().column() != 0);
    QVERIFY(grid->hasFocus());

    // Tab goes on to the trade, in the order a trade is made.
    const QStringList trade{mw::tradeAmount, mw::stakeA, mw::stakeB, mw::stakeDraw, mw::placeTrades};
    for (const QString &next : trade) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    // And back: Shift+Tab from the trade amount returns to the list, on the line it left.
    for (qsizetype i = trade.size() - 1; i > 0; --i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString(mw::tradeAmount));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentIndex().row(), 1);

    // No control keeps the focus: Tab goes all the way round the window and comes back to the list.
    QStringList visited;
    do {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    } while (QApplication::focusWidget() != grid && visited.size() < 40);
    QCOMPARE(visited.last(), QString(mw::grid));
    QVERIFY2(visited.contains(QString(mw::optionsButton)), qPrintable(visited.join(u", ")));
}

void TestAccessibleNames::movingToALineSaysItWholeWithColumnNames_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("line");

    const QStringList first{
        u"Arbitrage: 1.5"_s,   u"Sport: Soccer"_s, u"Date: 01/02"_s,        u"Bookmaker A: Alpha Bet"_s,
        u"Player A: Team A"_s, u"Odds A: 2.1"_s,   u"Bookmaker B: Omega"_s, u"Player B: Team B"_s,
        u"Odds B: 2.05"_s,     u"Draw: Draw"_s,    u"Odds D: NA"_s};
    const QStringList second{u"Arbitrage: 2.5"_s,
                             u"Sport: Soccer"_s,
                             u"Date: 01/02"_s,
                             u"Bookmaker A: Zeta"_s,
                             u"Player A: Home"_s,
                             u"Odds A: 3.2"_s,
                             u"Bookmaker B: O'Brien Sports"_s,
                             u"Player B: Away"_s,
                             u"Odds B: 3.6"_s,
                             u"Draw: Draw"_s,
                             u"Odds D: 3.4"_s};
    QTest::newRow("down to the three-way line") << 0 << int(Qt::Key_Down) << second;
    QTest::newRow("up to the two-way line") << 1 << int(Qt::Key_Up) << first;
}

// A screen reader reads the line the focus lands on cell by cell, and only the cells it is told are showing.
void TestAccessibleNames::movingToALineSaysItWholeWithColumnNames()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(QStringList, line);

    rig::Windows &w = m_all->windows;
    ui::MainWindow *main = w.main.get();
    // Narrow, so that the odds at the end of the line are scrolled out of sight.
    main->resize(500, main->height());
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTableView *grid = w.grid();
    grid->setFocus(Qt::TabFocusReason);
    w.select(from);
    grid->horizontalScrollBar()->setValue(0);

    QTest::keyClick(grid, Qt::Key(key));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(grid);
    QAccessibleTableInterface *table = face->tableInterface();
    const int to = grid->currentIndex().row();
    QCOMPARE(to, 1 - from);
    // The focus lands on the new line's cell under the same column; it names that column.
    auto *shown = static_cast<ui::a11y::ShownColumnsTable *>(face);
    QCOMPARE(shown->cellInterface(to, grid->currentIndex().column())->text(QAccessible::Name), line.first());

    QStringList said, hiddenElsewhere;
    for (int column = 0; column < table->columnCount(); ++column) {
        QAccessibleInterface *cell = table->cellAt(to, column);
        QVERIFY(!cell->state().invisible);
        said << cell->text(QAccessible::Name);
        if (table->cellAt(from, column)->state().invisible)
            hiddenElsewhere << said.last();
    }
    QCOMPARE(said, line);
    // The other line's cells out of sight still say so.
    QVERIFY2(!hiddenElsewhere.isEmpty(), "the window is wide enough to show every column");
}

void TestAccessibleNames::stakesSayTheirProfitAndFollowTheFigures_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("descriptions"); // of the stakes on A, B and the draw

    QTest::newRow("two-way line at 500") << 0 << u"500"_s
                                         << QStringList{u"Profit if Team A wins: 18.68"_s,
                                                        u"Profit if Team B wins: 18.67"_s, u"Profit on a draw: "_s};
    QTest::newRow("two-way line at 1000")
        << 0 << u"1000"_s
        << QStringList{u"Profit if Team A wins: 37.36"_s, u"Profit if Team B wins: 37.34"_s, u"Profit on a draw: "_s};
    QTest::newRow("three-way line at 500")
        << 1 << u"500"_s
        << QStringList{u"Profit if Home wins: "_s, u"Profit if Away wins: "_s, u"Profit on a draw: "_s};
}

// Each stake says its bookmaker and what the trade makes if that outcome wins, after a new amount too.
void TestAccessibleNames::stakesSayTheirProfitAndFollowTheFigures()
{
    QFETCH(int, row);
    QFETCH(QString, amount);
    QFETCH(QStringList, descriptions);

    rig::Windows &w = m_all->windows;
    w.select(row);
    const QStringList stakes{mw::stakeA, mw::stakeB, mw::stakeDraw};
    const QStringList profits{mw::profitA, mw::profitB, mw::profitDraw};
    w.mainChild<QLineEdit>(mw::tradeAmount)->setText(amount);
    for (qsizetype i = 0; i < stakes.size(); ++i) {
        QWidget *stake = w.main->findChild<QWidget *>(stakes[i]);
        QVERIFY(stake);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(stake);
        // A description ending in a space is completed by the profit the panel shows.
        const QString expected =
            descriptions[i].endsWith(u' ') ? descriptions[i] + w.text(profits[i]) : descriptions[i];
        QCOMPARE(face->text(QAccessible::Description), expected);
        QVERIFY2(face->text(QAccessible::Name).startsWith(u"Stake on "), qPrintable(face->text(QAccessible::Name)));
        QCOMPARE(face->text(QAccessible::Description), accessibleName(w.main->findChild<QWidget *>(profits[i])));
    }
}

void TestAccessibleNames::listMenuOpensByKeyboardAtTheCurrentLine_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("menuKey"); // else Shift+F10
    QTest::newRow("Menu key, first line") << 0 << true;
    QTest::newRow("Menu key, second line") << 1 << true;
    QTest::newRow("Shift+F10, second line") << 1 << false;
}

void TestAccessibleNames::listMenuOpensByKeyboardAtTheCurrentLine()
{
    QFETCH(int, row);
    QFETCH(bool, menuKey);

    rig::Windows &w = m_all->windows;
    ui::MainWindow *main = w.main.get();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTableView *grid = w.grid();
    grid->setFocus(Qt::TabFocusReason);
    w.select(row);
    // The lines fill the list's top; its middle, where Qt puts a menu asked for by keyboard, is below them.
    const QRect line = grid->visualRect(grid->currentIndex());
    const QRect lineOnScreen(grid->viewport()->mapToGlobal(line.topLeft()), line.size());

    QPointer<QMenu> shown;
    QPoint at;
    QStringList entries;
    bool menuInTree = false;
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!shown)
            return;
        at = shown->pos();
        for (QAction *action : shown->actions())
            entries << action->text();
        // A screen reader walking the tree from the application finds the open menu among its children.
        QAccessibleInterface *application = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
        for (int i = 0; application && i < application->childCount(); ++i) {
            if (QAccessibleInterface *child = application->child(i); child && child->object() == shown) {
                menuInTree = child->role() == QAccessible::PopupMenu && application->indexOfChild(child) == i;
                break;
            }
        }
        shown->close();
    });
    if (menuKey) {
        // What the platform sends for the Menu key: a keyboard context menu event for the focused list.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, grid->rect().center(),
                                grid->mapToGlobal(grid->rect().center()));
        QApplication::sendEvent(grid, &event);
    } else {
        QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    }
    QVERIFY2(!entries.isEmpty(), "no menu opened");
    QCOMPARE(entries.first(), QStringLiteral("Plan stakes..."));
    QVERIFY(menuInTree);
    QCOMPARE(shown ? shown->parentWidget() : main, main); // closed by now, or a child of the window
    QCOMPARE(grid->currentIndex().row(), row);
    QVERIFY2(at.y() >= lineOnScreen.top() && at.y() <= lineOnScreen.bottom() + 2,
             qPrintable(QStringLiteral("menu at %1, line from %2 to %3")
                            .arg(at.y())
                            .arg(lineOnScreen.top())
                            .arg(lineOnScreen.bottom())));
}

void TestAccessibleNames::windowsReadAsWindowsAndPanelsAsGroups_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    QTest::newRow("login") << "login" << int(QAccessible::Dialog);
    QTest::newRow("main") << "main" << int(QAccessible::Window);
    QTest::newRow("options") << "options" << int(QAccessible::Window);
    QTest::newRow("bookmaker A") << "bookmaker A" << int(QAccessible::Window);
    QTest::newRow("bookmaker B") << "bookmaker B" << int(QAccessible::Window);
    QTest::newRow("journal") << "journal" << int(QAccessible::Window);
    QTest::newRow("planner") << "planner" << int(QAccessible::Window);
}

void TestAccessibleNames::windowsReadAsWindowsAndPanelsAsGroups()
{
    QFETCH(QString, window);
    QFETCH(int, role);
    QWidget *top = windowOf(*m_all, window);
    QVERIFY(top);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(top);
    QCOMPARE(int(face->role()), role);
    QCOMPARE(face->text(QAccessible::Name), top->windowTitle());
    // Nothing below the window reads as another window (Qt reads a plain QFrame as one).
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface *child = face->child(i);
        QVERIFY(child);
        QVERIFY2(child->role() != QAccessible::Window && child->role() != QAccessible::Border,
                 qPrintable(child->text(QAccessible::Name)));
    }
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
