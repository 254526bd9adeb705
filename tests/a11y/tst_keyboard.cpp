// The windows by keyboard alone: each action's key does what its control does, once, and the control's tooltip
// names it; Tab and Shift+Tab walk out of every list; a control Tab reaches looks different while it has the
// focus; the journal's settle choices are reached and named by keyboard; Tab passes a draw stake a line has not.

#include "tests/a11y/windows.h"

#include "store/lines.h"
#include "store/linesnapshot.h"
#include "ui/browser.h"
#include "ui/journalmodel.h"
#include "ui/linemovednotice.h"
#include "ui/markssettings.h"
#include "ui/placedialog.h"
#include "ui/style.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

using namespace a11ytest;

namespace {

namespace journalNames = ui::journalwindow;

// What a key must bring about.
enum class Effect
{
    Pressed, // the control is pressed (a button), triggered (an action) or activated (a key of the window)
    Focused, // the control takes the focus
    Hidden   // the window goes away
};

QString shown(const QString &toolTip)
{
    return rig::toolTipShows(toolTip);
}

// A control whose key acts: what it says when the key has acted, counted by a spy.
std::unique_ptr<QSignalSpy> spyOn(QObject *control)
{
    if (auto *tool = qobject_cast<QToolButton *>(control); tool && tool->defaultAction())
        return std::make_unique<QSignalSpy>(tool->defaultAction(), &QAction::triggered);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
    if (auto *action = qobject_cast<QAction *>(control))
        return std::make_unique<QSignalSpy>(action, &QAction::triggered);
    if (auto *shortcut = qobject_cast<QShortcut *>(control))
        return std::make_unique<QSignalSpy>(shortcut, &QShortcut::activated);
    return nullptr;
}

QString toolTipText(QObject *control)
{
    if (auto *widget = qobject_cast<QWidget *>(control))
        return widget->toolTip();
    if (auto *action = qobject_cast<QAction *>(control))
        return action->toolTip();
    return {};
}

bool takesTab(const QWidget *widget, const QWidget *window)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(window) &&
           !widget->objectName().startsWith(u"qt_") && widget->window() == window;
}

// What the window shows on the screen there, once it has painted what changed: a control that is not painted
// again when it takes the focus shows the focus as little as one that draws none.
QImage onScreen(QWidget *window, const QRect &place)
{
    // Offscreen, the screen picture of a window that holds a web page shows only part of what was painted last;
    // such a window's controls are drawn afresh instead.
    if (window->findChild<QWidget *>(ui::bookmakerwindow::site)) {
        QApplication::processEvents();
        return window->grab(place).toImage();
    }
    const auto grab = [&] {
        return window->screen()
            ->grabWindow(window->winId(), place.x(), place.y(), place.width(), place.height())
            .toImage();
    };
    // Painted when two pictures a while apart are the same.
    QImage shown = grab();
    for (int round = 0; round < 20; ++round) {
        QTest::qWait(25);
        QImage again = grab();
        if (again == shown)
            break;
        shown = std::move(again);
    }
    return shown;
}

// The part of the control that changed between two pictures of it.
QRect changedPart(const QImage &before, const QImage &after)
{
    QRect changed;
    for (int y = 0; y < qMin(before.height(), after.height()); ++y)
        for (int x = 0; x < qMin(before.width(), after.width()); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

} // namespace

class TestKeyboard final : public QObject
{
    Q_OBJECT

public:
    static void initMain() { ui::prepareWebEngine(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachKeyDoesWhatItsControlDoes_data();
    void eachKeyDoesWhatItsControlDoes();
    void tabAndShiftTabLeaveEveryList_data();
    void tabAndShiftTabLeaveEveryList();
    void theFocusIsAlwaysVisible_data();
    void theFocusIsAlwaysVisible();
    void settleChoicesAreReachedAndNamedByKeyboard_data();
    void settleChoicesAreReachedAndNamedByKeyboard();
    void tabStopsAtTheDrawStakeOnlyWithADraw_data();
    void tabStopsAtTheDrawStakeOnlyWithADraw();
    void drawStakeLeftWithTheDrawGivesUpTheFocus();

private:
    QWidget *windowOf(const QString &window);
    bool activate(QWidget *window) const;
    void recordThreeWayTrade() const;

    std::unique_ptr<AllWindows> m_all;
    std::unique_ptr<ui::MarkSettingsDialog> m_marks;
    int m_recorded = 0;
    QStringList m_fileCaptions; // the file dialogs the journal asked for
};

void TestKeyboard::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ui::applyStyle(*qApp);               // the program's own look, which draws the focus
    QApplication::setCursorFlashTime(0); // a caret that does not blink: the pictures compare the same way each run
}

void TestKeyboard::init()
{
    m_all = std::make_unique<AllWindows>();
    QTRY_COMPARE(m_all->windows.listed(), 2);
    m_all->windows.select(0);
    m_all->placeTrades();
    QVERIFY(m_all->bookmakerWindow(ui::Side::A));
    QVERIFY(m_all->bookmakerWindow(ui::Side::B));
    m_all->openPlannerAndJournal();
    QVERIFY(m_all->plannerWindow());
    m_recorded = 0;
    m_all->plannerWindow()->setRecorder([this](const calc::planner::Plan &, const ui::PlannerLine &) { ++m_recorded; });
    m_fileCaptions.clear();
    m_all->journalWindow->setFileChooser([this](QWidget *, const QString &caption, const QString &, const QString &) {
        m_fileCaptions << caption;
        return QString(); // cancelled
    });
    // The journal's actions act on the leg chosen in its list.
    QTreeView *trades = m_all->journalWindow->view();
    trades->setCurrentIndex(trades->model()->index(0, 0, trades->model()->index(0, 0)));
}

void TestKeyboard::cleanup()
{
    m_marks.reset();
    m_all.reset();
}

QWidget *TestKeyboard::windowOf(const QString &window)
{
    if (window == u"login")
        return m_all->login.get();
    if (window == u"options")
        return m_all->windows.options.get();
    if (window == u"journal")
        return m_all->journalWindow.get();
    if (window == u"planner")
        return m_all->plannerWindow();
    if (window == u"re-plan") {
        // The planner on a three-way trade whose first leg was placed: the others are to re-plan.
        recordThreeWayTrade();
        const journal::JournalTrade trade = m_all->journal->trades().back();
        m_all->journal->markPlaced(trade.legs[0].id, trade.legs[0].odds, trade.legs[0].stake);
        ui::PlannerWindow *planner = m_all->plannerWindow();
        planner->setReviser([this](std::int64_t id, const std::vector<journal::Journal::RevisedLeg> &) {
            ++m_recorded;
            return m_all->journal->trade(id);
        });
        planner->openForReplan(*m_all->journal->trade(trade.id));
        if (!QTest::qWaitFor([planner] { return !planner->isPlanning(); }))
            qWarning("the planner gave no answer");
        return planner;
    }
    if (window == u"marks") {
        if (!m_marks)
            m_marks = std::make_unique<ui::MarkSettingsDialog>(ui::MarkSettings{});
        return m_marks.get();
    }
    return m_all->bookmakerWindow(window == u"bookmaker A" ? ui::Side::A : ui::Side::B);
}

bool TestKeyboard::activate(QWidget *window) const
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void TestKeyboard::recordThreeWayTrade() const
{
    journal::RecordedTrade trade;
    trade.sport = QStringLiteral("Soccer");
    trade.eventDate = QStringLiteral("01/03");
    trade.players = QStringLiteral("Home v Away");
    trade.legs = {
        {QStringLiteral("Alpha Bet"), QStringLiteral("Home"), QStringLiteral("3.2"), QString(),
         QStringLiteral("176.67")},
        {QStringLiteral("Omega"), QStringLiteral("Away"), QStringLiteral("3.6"), QString(), QStringLiteral("157.04")},
        {QStringLiteral("Zeta"), QStringLiteral("Draw"), QStringLiteral("3.4"), QString(), QStringLiteral("166.28")}};
    m_all->journal->record(trade);
    m_all->journalWindow->reload();
}

void TestKeyboard::eachKeyDoesWhatItsControlDoes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // the object the key stands for; empty: the window itself
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("effect");
    QTest::addColumn<QString>("toolTipOf"); // the control whose tooltip names the key; empty: none has it
    QTest::addColumn<QString>("toolTipSays");

    const auto row = [](const char *window, const QString &control, const char *key, Effect effect,
                        const QString &toolTipOf, const char *says = nullptr) {
        QTest::addRow("%s %s %s", window, qPrintable(control.isEmpty() ? u"window"_s : control), key)
            << QString::fromLatin1(window) << control << QString::fromLatin1(key) << int(effect) << toolTipOf
            << QString::fromLatin1(says ? says : key);
    };
    const auto pressed = [&row](const char *window, const QString &control, const char *key) {
        row(window, control, key, Effect::Pressed, control);
    };
    const auto focused = [&row](const char *window, const QString &control, const char *key) {
        row(window, control, key, Effect::Focused, control);
    };

    namespace login = app::logindialog;
    row("login", login::login, "Return", Effect::Pressed, login::login, "Enter");
    row("login", {}, "Esc", Effect::Hidden, login::cancel);

    namespace options = ui::optionswindow;
    pressed("options", options::exclude, "Alt+E");
    pressed("options", options::include, "Alt+I");
    pressed("options", options::save, "Ctrl+S");
    pressed("options", options::cancel, "Esc");

    // The rows by their place from the top: A's window has A on top, B's has B.
    using ui::Side;
    namespace bw = ui::bookmakerwindow;
    pressed("bookmaker A", bw::maxBoxName(Side::A), "Alt+1");
    pressed("bookmaker A", bw::maxBoxName(Side::B), "Alt+2");
    pressed("bookmaker A", bw::bookmakerName(Side::B), "Ctrl+2");
    focused("bookmaker A", bw::totalTraded, "Alt+T");
    pressed("bookmaker A", bw::recordTradeAction, "Ctrl+R");
    pressed("bookmaker A", bw::markPlacedAction, "Ctrl+P");
    pressed("bookmaker A", bw::markRejectedAction, "Ctrl+Shift+P");
    row("bookmaker A", {}, "Esc", Effect::Hidden, {});
    pressed("bookmaker B", bw::maxBoxName(Side::B), "Alt+1");
    pressed("bookmaker B", bw::maxBoxName(Side::A), "Alt+2");
    pressed("bookmaker B", bw::bookmakerName(Side::A), "Ctrl+2");
    focused("bookmaker B", bw::totalTraded, "Alt+T");

    pressed("planner", u"copyStake1"_s, "Ctrl+1");
    pressed("planner", u"copyStake2"_s, "Ctrl+2");
    pressed("planner", u"lock1"_s, "Alt+1");
    pressed("planner", u"lock2"_s, "Alt+2");
    pressed("planner", u"recordTrade"_s, "Ctrl+R");
    focused("planner", u"total"_s, "Alt+T");
    focused("planner", u"mode"_s, "Alt+P");
    row("planner", {}, "Esc", Effect::Hidden, {});
    pressed("re-plan", ui::plannerwindow::recordReplan, "Ctrl+R");
    pressed("re-plan", u"copyStake2"_s, "Ctrl+2");

    pressed("journal", journalNames::markPlaced, "Ctrl+P");
    row("journal", journalNames::markPlaced, "Alt+P", Effect::Pressed, {}); // its tooltip names Ctrl+P
    pressed("journal", journalNames::markRejected, "Ctrl+Shift+P");
    row("journal", journalNames::markRejected, "Alt+K", Effect::Pressed, {});
    pressed("journal", journalNames::replan, "Ctrl+Shift+R");
    row("journal", journalNames::replan, "Alt+L", Effect::Pressed, {});
    pressed("journal", journalNames::voidLeg, "Alt+V");
    pressed("journal", journalNames::editLeg, "F2");
    row("journal", journalNames::editLeg, "Alt+E", Effect::Pressed, {}); // its tooltip names F2
    pressed("journal", journalNames::deleteTrade, "Del");
    row("journal", journalNames::deleteTrade, "Alt+D", Effect::Pressed, {});
    pressed("journal", journalNames::undoDelete, "Ctrl+Z");
    row("journal", journalNames::undoDelete, "Alt+U", Effect::Pressed, {});
    row("journal", journalNames::exportCsv, "Alt+X", Effect::Pressed, {});
    pressed("journal", journalNames::exportCsv, "Ctrl+E");
    pressed("journal", journalNames::backUp, "Alt+J");
    row("journal", journalNames::settleKey, "Ctrl+T", Effect::Pressed, journalNames::settle);
    pressed("journal", journalNames::dateRange, "Alt+R");
    focused("journal", journalNames::bookmaker, "Alt+B");
    focused("journal", journalNames::state, "Alt+S");

    namespace marks = ui::markssettings;
    pressed("marks", marks::alertOn, "Alt+A");
    focused("marks", marks::hideBelow, "Alt+H");
    pressed("marks", marks::keepTradeAmount, "Alt+K");
    row("marks", {}, "Esc", Effect::Hidden, {});
}

void TestKeyboard::eachKeyDoesWhatItsControlDoes()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(int, effect);
    QFETCH(QString, toolTipOf);
    QFETCH(QString, toolTipSays);

    QWidget *top = windowOf(window);
    QVERIFY(top);
    if (control == journalNames::undoDelete) {
        // Undo waits for a deletion.
        m_all->journal->deleteTrade(1);
        m_all->journalWindow->reload();
    }
    if (control == journalNames::replan) {
        // A new plan waits for a leg that strayed from the old one: the first leg rejected, its outcome uncovered.
        m_all->journal->markRejected(m_all->journal->trade(1)->legs[0].id);
        m_all->journalWindow->reload();
        QTreeView *trades = m_all->journalWindow->view();
        trades->setCurrentIndex(trades->model()->index(0, 0, trades->model()->index(0, 0)));
    }
    QVERIFY(activate(top));
    QObject *target = control.isEmpty() ? top : top->findChild<QObject *>(control);
    QVERIFY2(target, qPrintable(control));
    if (!toolTipOf.isEmpty()) {
        QObject *tipped = top->findChild<QObject *>(toolTipOf);
        QVERIFY2(tipped, qPrintable(toolTipOf));
        const QString tip = shown(toolTipText(tipped));
        QVERIFY2(tip.contains(u'(' + toolTipSays + u')'), qPrintable(tip));
        // A screen reader reads the tooltip as the control's description: as the tooltip shows it, no markup.
        if (auto *widget = qobject_cast<QWidget *>(tipped))
            QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description), tip);
    }

    std::unique_ptr<QSignalSpy> spy = spyOn(target);
    QVERIFY(effect != int(Effect::Pressed) || spy);
    QWidget *receiver = QApplication::focusWidget() ? QApplication::focusWidget() : top;
    if (effect == int(Effect::Focused) && receiver == target) {
        top->setFocus(Qt::OtherFocusReason); // from elsewhere in the window
        receiver = top;
    }
    QTest::keySequence(receiver, QKeySequence(key, QKeySequence::PortableText));

    switch (Effect(effect)) {
    case Effect::Pressed:
        // Once: a key two controls claim acts for neither.
        QTRY_COMPARE(spy->count(), 1);
        break;
    case Effect::Focused:
        QTRY_COMPARE(QApplication::focusWidget(), qobject_cast<QWidget *>(target));
        break;
    case Effect::Hidden:
        QTRY_VERIFY(!top->isVisible());
        break;
    }
    // A box the key opened goes again.
    for (const QLatin1StringView name : {journalNames::settleDialog, ui::placedialog::dialog}) {
        if (auto *box = top->findChild<QDialog *>(name))
            box->reject();
    }
    QVERIFY(m_all->windows.boxes.errors.isEmpty());
}

void TestKeyboard::tabAndShiftTabLeaveEveryList_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("list");
    QTest::newRow("options: inclusion list") << u"options"_s << QString(ui::optionswindow::inclusionList);
    QTest::newRow("options: exclusion list") << u"options"_s << QString(ui::optionswindow::exclusionList);
    QTest::newRow("journal: trades") << u"journal"_s << QString(journalNames::trades);
    QTest::newRow("journal: per bookmaker") << u"journal"_s << QString(journalNames::bookmakerTotals);
    QTest::newRow("journal: per month") << u"journal"_s << QString(journalNames::monthTotals);
}

void TestKeyboard::tabAndShiftTabLeaveEveryList()
{
    QFETCH(QString, window);
    QFETCH(QString, list);
    QWidget *top = windowOf(window);
    QVERIFY(top);
    if (window == u"options") {
        // One bookmaker in each list, so that either has cells to move between.
        auto *included = top->findChild<QAbstractItemView *>(ui::optionswindow::inclusionList);
        included->setCurrentIndex(included->model()->index(0, 0));
        top->findChild<QAbstractButton *>(ui::optionswindow::exclude)->click();
    }
    QVERIFY(activate(top));
    auto *view = top->findChild<QAbstractItemView *>(list);
    QVERIFY(view);
    QVERIFY2(view->model()->rowCount() > 0, "a list with cells to move between");

    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // From its first cell, where Tab moving inside the list would have the most cells to go through.
        view->setCurrentIndex(view->model()->index(0, 0));
        view->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), view);
        QTest::keyClick(view, key);
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && now != view && !view->isAncestorOf(now),
                 qPrintable(QStringLiteral("%1 kept the focus").arg(key == Qt::Key_Tab ? u"Tab"_s : u"Shift+Tab"_s)));
        QCOMPARE(now->window(), top);
    }
}

void TestKeyboard::theFocusIsAlwaysVisible_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window :
         {"login", "options", "bookmaker A", "bookmaker B", "journal", "planner", "re-plan", "marks"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

// Every control Tab reaches is drawn otherwise while it has the focus, over most of it: a frame or a highlight
// around it, more than a text caret.
void TestKeyboard::theFocusIsAlwaysVisible()
{
    QFETCH(QString, window);
    QWidget *top = windowOf(window);
    QVERIFY(top);
    QVERIFY(activate(top));
    // The notice of a line gone from the list takes Tab too; a re-plan follows no listed line and has none.
    const store::LineSnapshot none;
    if (window == u"planner")
        m_all->plannerWindow()->linesRefreshed(none, QDateTime::currentDateTime());
    else if (auto *bookmaker = qobject_cast<ui::BookmakerWindow *>(top))
        bookmaker->lineNotice().linesRefreshed(none, QDateTime::currentDateTime());
    if (auto *notice = top->findChild<QWidget *>(ui::linemovednotice::noticeText); notice && window != u"re-plan")
        QVERIFY(notice->isVisibleTo(top));
    // As after the user's first Tab: the style draws the focus for the keyboard.
    top->setAttribute(Qt::WA_KeyboardFocusChange);
    const QWidget *page = top->findChild<QWidget *>(ui::bookmakerwindow::site);
    QStringList unseen;
    int checked = 0;
    for (QWidget *control : top->findChildren<QWidget *>()) {
        if (!takesTab(control, top) || (page && (control == page || page->isAncestorOf(control))))
            continue;
        const QRect place(control->mapTo(top, QPoint(0, 0)), control->size());
        control->clearFocus();
        top->setFocus(Qt::OtherFocusReason);
        const QImage before = onScreen(top, place);
        control->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor(
                [control] { return control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()); }))
            continue; // passes the focus on (a combo box's field): its owner is checked
        const QImage after = onScreen(top, place);
        const QRect changed = changedPart(before, after);
        ++checked;
        // A list marks the focus on its current row, or around itself while it has none.
        const bool seen = qobject_cast<QAbstractItemView *>(control)
                              ? !changed.isEmpty()
                              : changed.width() * 2 >= control->width() && changed.height() * 2 >= control->height();
        if (!seen)
            unseen << control->objectName() + QStringLiteral(" (%1x%2 of %3x%4 changed)")
                                                  .arg(changed.width())
                                                  .arg(changed.height())
                                                  .arg(control->width())
                                                  .arg(control->height());
    }
    QVERIFY(checked >= 3);
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(u", ")));
}

void TestKeyboard::settleChoicesAreReachedAndNamedByKeyboard_data()
{
    QTest::addColumn<bool>("threeWay");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("chosen"); // by its number, Alt and the number
    QTest::addColumn<QString>("winner");
    QTest::newRow("two-way, the second outcome")
        << false << QStringList{u"Team A won"_s, u"Team B won"_s} << 2 << u"Team B"_s;
    QTest::newRow("three-way, the draw") << true << QStringList{u"Home won"_s, u"Away won"_s, u"Draw won"_s} << 3
                                         << u"Draw"_s;
}

void TestKeyboard::settleChoicesAreReachedAndNamedByKeyboard()
{
    QFETCH(bool, threeWay);
    QFETCH(QStringList, choices);
    QFETCH(int, chosen);
    QFETCH(QString, winner);

    ui::JournalWindow &window = *m_all->journalWindow;
    if (threeWay)
        recordThreeWayTrade();
    const std::int64_t id = threeWay ? 2 : 1;
    window.view()->setCurrentIndex(window.model()->indexOfTrade(id));
    QVERIFY(activate(&window));

    // Escape puts the box away and settles nothing.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_T));
    QDialog *box = nullptr;
    QTRY_VERIFY((box = window.findChild<QDialog *>(journalNames::settleDialog)) && box->isVisible());
    QTRY_VERIFY(QApplication::activeWindow() == box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!window.findChild<QDialog *>(journalNames::settleDialog));
    QCOMPARE(m_all->journal->trade(id)->state, journal::TradeState::Open);

    QVERIFY(activate(&window));
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_T));
    QTRY_VERIFY((box = window.findChild<QDialog *>(journalNames::settleDialog)) && box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Settle trade %1: who won?").arg(id));
    QAccessibleInterface *boxFace = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(boxFace->role(), QAccessible::Dialog);
    QCOMPARE(boxFace->text(QAccessible::Name), box->windowTitle());
    // Every outcome a button a listener hears by its name, Tab going from one to the next, the first focused.
    QStringList heard;
    QTRY_VERIFY(QApplication::focusWidget() &&
                QApplication::focusWidget()->objectName() == journalNames::settleChoice + u'1');
    for (int number = 1; number <= choices.size(); ++number) {
        QWidget *focused = QApplication::focusWidget();
        QCOMPARE(focused->objectName(), journalNames::settleChoice + QString::number(number));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focused);
        QCOMPARE(face->role(), QAccessible::Button);
        heard << face->text(QAccessible::Name);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(heard, choices);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + chosen)));
    QTRY_VERIFY(!window.findChild<QDialog *>(journalNames::settleDialog));
    QCOMPARE(m_all->journal->trade(id)->state, journal::TradeState::Settled);
    QCOMPARE(m_all->journal->trade(id)->winningOutcome, winner);
    QVERIFY(m_all->windows.boxes.errors.isEmpty());
}

// The main window's stake fields as Tab walks them, from the trade amount to Place Trades: a line without a draw
// has no draw stake to stop at, nor one a screen reader offers to go to; a three-way line chosen after it has.
void TestKeyboard::tabStopsAtTheDrawStakeOnlyWithADraw_data()
{
    QTest::addColumn<QList<int>>("rows"); // chosen one after the other: 0 the two-way line, 1 the three-way line
    QTest::addColumn<QStringList>("stops");

    const QStringList twoWay{mw::tradeAmount, mw::stakeA, mw::stakeB, mw::placeTrades};
    const QStringList threeWay{mw::tradeAmount, mw::stakeA, mw::stakeB, mw::stakeDraw, mw::placeTrades};
    QTest::newRow("two-way line") << QList<int>{0} << twoWay;
    QTest::newRow("three-way line") << QList<int>{1} << threeWay;
    QTest::newRow("two-way after three-way") << QList<int>{1, 0} << twoWay;
    QTest::newRow("three-way after two-way") << QList<int>{0, 1} << threeWay;
}

void TestKeyboard::tabStopsAtTheDrawStakeOnlyWithADraw()
{
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, stops);
    rig::Windows &w = m_all->windows;
    QVERIFY(activate(w.main.get()));
    for (const int row : rows)
        w.select(row);

    auto *amount = w.mainChild<QWidget>(mw::tradeAmount);
    amount->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(amount->hasFocus());
    QStringList forward{mw::tradeAmount};
    while (forward.size() < stops.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, stops);
    QStringList back{forward.last()};
    while (back.size() < stops.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        back.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(back, stops);

    // What a screen reader is told of the field: one to go to, or not.
    QAccessibleInterface *draw = QAccessible::queryAccessibleInterface(w.mainChild<QWidget>(mw::stakeDraw));
    QVERIFY(draw);
    QCOMPARE(bool(draw->state().focusable), stops.contains(QString(mw::stakeDraw)));
}

// The line changes under a focused draw stake (a refresh, a key in the list): with no draw left to stake, the
// focus goes back to the stake before it rather than staying in a field that takes nothing.
void TestKeyboard::drawStakeLeftWithTheDrawGivesUpTheFocus()
{
    rig::Windows &w = m_all->windows;
    QVERIFY(activate(w.main.get()));
    w.select(1);
    auto *draw = w.mainChild<QWidget>(mw::stakeDraw);
    draw->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(draw->hasFocus());
    w.select(0);
    QTRY_COMPARE(QApplication::focusWidget(), w.mainChild<QWidget>(mw::stakeB));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString(mw::placeTrades));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
