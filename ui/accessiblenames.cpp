#include "ui/accessiblenames.h"

#include "ui/bookmakerwindow.h"
#include "ui/journalwindow.h"
#include "ui/shownaccessibletable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>

namespace ui::a11y {

namespace {

template <typename T = QWidget> T *child(QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// Qt announces every name set, changed or not, and a bookmaker window is refilled figure by figure.
void setName(QWidget *control, const QString &accessibleName)
{
    if (control && control->accessibleName() != accessibleName)
        control->setAccessibleName(accessibleName);
}

void name(QWidget &window, const char *objectName, const QString &accessibleName)
{
    setName(child(window, objectName), accessibleName);
}

QString textOf(QWidget &window, const char *objectName)
{
    if (auto *label = child<QLabel>(window, objectName))
        return label->text();
    if (auto *edit = child<QLineEdit>(window, objectName))
        return edit->text();
    return {};
}

// Tab visits the named controls in this order; missing ones are left out.
void tabOrder(QWidget &window, std::initializer_list<const char *> names)
{
    QWidget *previous = nullptr;
    for (const char *objectName : names) {
        QWidget *control = child(window, objectName);
        if (!control)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

QString orDefault(const QString &text, const QString &fallback)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

QString wins(const QString &player)
{
    return player + QStringLiteral(" wins");
}

} // namespace

QString withFigure(const QString &purpose, const QString &figure)
{
    const QString shown = figure.trimmed();
    if (shown.isEmpty() || shown == u"-")
        return purpose;
    return purpose + QStringLiteral(": ") + shown;
}

void nameMainWindow(QWidget &window)
{
    presentAsWindow(window);
    name(window, "sbtnOptions", QStringLiteral("Options"));
    name(window, "bsSkinButton1", QStringLiteral("Exit"));
    name(window, "bsSkinDBGrid1", QStringLiteral("Arbitrage lines"));
    name(window, "Edit1", QStringLiteral("Trade amount"));
    name(window, "bsSkinSpeedButton1", QStringLiteral("Place trades"));
    if (auto *grid = child<QTableView>(window, "bsSkinDBGrid1"))
        exposeShownColumnsOnly(*grid);
    // The two bookmaker names open the bookmaker's site when clicked.
    for (const char *link : {"Label6", "Label7"}) {
        if (QWidget *label = child(window, link))
            label->setAccessibleDescription(QStringLiteral("Opens the bookmaker's site in the browser"));
    }
    // Top bar left to right, the list, then the outcome boxes left to right and the trade amount beside them.
    tabOrder(window, {"btnPlanner", "sbtnOptions", "bsSkinButton1", "bsSkinDBGrid1", "Edit2", "Edit3", "Edit4",
                      "Edit1", "bsSkinSpeedButton1"});
    updateMainWindowNames(window, QStringLiteral("Team A"), QStringLiteral("Team B"));
}

void updateMainWindowNames(QWidget &window, const QString &playerA, const QString &playerB)
{
    const QString teamA = orDefault(playerA, QStringLiteral("Team A"));
    const QString teamB = orDefault(playerB, QStringLiteral("Team B"));
    name(window, "Edit2", QStringLiteral("Stake on ") + orDefault(textOf(window, "Label6"), teamA));
    name(window, "Edit3", QStringLiteral("Stake on ") + orDefault(textOf(window, "Label7"), teamB));
    name(window, "Edit4", QStringLiteral("Stake on the draw"));
    // A label's accessible name stands in for its text, so the figure goes into the name too.
    name(window, "Label16", withFigure(QStringLiteral("Profit if ") + wins(teamA), textOf(window, "Label16")));
    name(window, "Label17", withFigure(QStringLiteral("Profit if ") + wins(teamB), textOf(window, "Label17")));
    name(window, "Label18", withFigure(QStringLiteral("Profit on a draw"), textOf(window, "Label18")));
    // The boxes group each outcome's figures: a screen reader says the group's name on entering it.
    name(window, "bsSkinPanel3", teamA + QStringLiteral(" at ") + orDefault(textOf(window, "Label6"), teamA));
    name(window, "bsSkinPanel4", teamB + QStringLiteral(" at ") + orDefault(textOf(window, "Label7"), teamB));
    name(window, "bsSkinPanel5", QStringLiteral("Draw"));
}

namespace {

QString sideLetter(Side side)
{
    return side == Side::A ? QStringLiteral("a") : QStringLiteral("b");
}

void nameCell(BookmakerWindow &window, const char *stem, Side side, const QString &purpose)
{
    if (auto *label = window.findChild<QLabel *>(QLatin1String(stem) + sideLetter(side)))
        setName(label, withFigure(purpose, label->text()));
}

} // namespace

void nameBookmakerWindow(BookmakerWindow &window)
{
    presentAsWindow(window);
    name(window, "Edit1", QStringLiteral("Total traded"));
    name(window, "WebBrowser1", QStringLiteral("Bookmaker's site"));
    // The page, the total above the rows, then the rows top to bottom, each left to right; the twin button
    // starts the bottom row and is named after that row's side.
    const QByteArray twinButton = (QStringLiteral("btnBook") + sideLetter(otherSide(window.side()))).toLatin1();
    tabOrder(window, {"WebBrowser1", "Edit1", "bsSkinCheckRadioBox1", twinButton.constData(), "bsSkinCheckRadioBox2"});
    updateBookmakerWindowNames(window);
}

void updateBookmakerWindowNames(BookmakerWindow &window)
{
    const Side top = window.side();
    const Side bottom = otherSide(top);
    const QString topBookmaker = orDefault(window.ownBookmaker(), QStringLiteral("this bookmaker"));
    const QString bottomBookmaker = orDefault(window.twinBookmaker(), QStringLiteral("the other bookmaker"));

    if (auto *twin = window.findChild<QAbstractButton *>(QStringLiteral("btnBook") + sideLetter(bottom)))
        setName(twin, QStringLiteral("Show the window of ") + bottomBookmaker);
    for (const auto &[side, bookmaker, box] : {std::tuple{top, topBookmaker, "bsSkinCheckRadioBox1"},
                                               std::tuple{bottom, bottomBookmaker, "bsSkinCheckRadioBox2"}}) {
        const QString player = orDefault(window.cellText(Cell::Player, side),
                                         side == Side::A ? QStringLiteral("Team A") : QStringLiteral("Team B"));
        const QString on = QStringLiteral(" on ") + bookmaker;
        const QString ifWins = QStringLiteral(" if ") + wins(player);
        nameCell(window, "player", side, QStringLiteral("Player backed") + on);
        nameCell(window, "euro", side, QStringLiteral("European odds") + on);
        nameCell(window, "ita", side, QStringLiteral("Italian odds") + on);
        nameCell(window, "amc", side, QStringLiteral("American odds") + on);
        nameCell(window, "bts", side, QStringLiteral("British odds") + on);
        nameCell(window, "place", side, QStringLiteral("Stake") + on);
        nameCell(window, "profit", side, QStringLiteral("Profit") + ifWins);
        nameCell(window, "return", side, QStringLiteral("Return") + ifWins);
        nameCell(window, "mplace", side, QStringLiteral("Max place") + on);
        nameCell(window, "mprofit", side, QStringLiteral("Max profit") + ifWins);
        name(window, box, QStringLiteral("MAX: all profit if ") + wins(player));
    }
}

void nameEditorParts(QWidget &window)
{
    // A combo box's list and an editable one's field, and a date field's text, are reached on their own: they
    // take the name of the control they belong to.
    const QList<QComboBox *> combos = window.findChildren<QComboBox *>();
    for (QComboBox *combo : combos) {
        setName(combo->view(), combo->accessibleName());
        if (combo->lineEdit())
            setName(combo->lineEdit(), combo->accessibleName());
    }
    const QList<QAbstractSpinBox *> spinBoxes = window.findChildren<QAbstractSpinBox *>();
    for (QAbstractSpinBox *spinBox : spinBoxes) {
        if (auto *field = spinBox->findChild<QLineEdit *>())
            setName(field, spinBox->accessibleName());
    }
}

void nameJournalWindow(QWidget &window)
{
    presentAsWindow(window);
    nameEditorParts(window);
    // As laid out: the filter bar, the list, the totals beside it, then the buttons under them.
    namespace names = journalwindow;
    tabOrder(window, {names::dateRange.data(), names::from.data(), names::to.data(), names::bookmaker.data(),
                      names::state.data(), names::trades.data(), names::bookmakerTotals.data(),
                      names::monthTotals.data(), names::settle.data(), names::voidLeg.data(), names::editLeg.data(),
                      names::deleteTrade.data(), names::undoDelete.data(), names::exportCsv.data(),
                      names::backUp.data()});
}

void namePlannerWindow(QWidget &window)
{
    presentAsWindow(window);
    nameEditorParts(window);
    tabOrder(window, {"odds1", "commission1", "step1", "lock1", "lockedStake1", "copyStake1", "odds2", "commission2",
                      "step2", "lock2", "lockedStake2", "copyStake2", "odds3", "commission3", "step3", "lock3",
                      "lockedStake3", "copyStake3", "total", "mode", "recordTrade"});
}

void replaceFace(QWidget &widget, QAccessibleInterface *face)
{
    // Qt's widget factory answers for its own classes before any factory of ours is asked, so the face is
    // swapped in the cache, where every query looks first; it goes with the widget.
    if (QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    QAccessible::registerAccessibleInterface(face);
}

void exposeShownColumnsOnly(QTableView &view)
{
    if (dynamic_cast<ShownColumnsTable *>(QAccessible::queryAccessibleInterface(&view)))
        return;
    replaceFace(view, new ShownColumnsTable(&view));
}

namespace {

const char *const WindowProperty = "velmoraReadsAsWindow";

// Answers for the program's own window classes, which Qt's widget factory does not know by name and would
// read as a plain QWidget's nameless filler. Asked by class name from the most derived one up, so a window
// asked for while a base class was being built is asked again, and answered again, as the finished class.
QAccessibleInterface *windowFace(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->property(WindowProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void presentAsWindow(QWidget &window)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&windowFace);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // A screen reader announces windows (frames) by their title; a plain QWidget reads as a filler. Dialogs
    // read as dialogs already.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&window);
    if (face && face->role() == QAccessible::Client) {
        window.setProperty(WindowProperty, true);
        replaceFace(window, new QAccessibleWidget(&window, QAccessible::Window));
    }
    // Plain QFrames read as frames, that is as windows: the panels only group what they hold, the rules divide.
    const QList<QFrame *> frames = window.findChildren<QFrame *>();
    for (QFrame *frame : frames) {
        if (frame->metaObject() != &QFrame::staticMetaObject)
            continue;
        const bool rule = frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
        const QAccessible::Role role = rule ? QAccessible::Separator : QAccessible::Grouping;
        QAccessibleInterface *frameFace = QAccessible::queryAccessibleInterface(frame);
        if (!frameFace || frameFace->role() != role)
            replaceFace(*frame, new QAccessibleWidget(frame, role));
    }
}

} // namespace ui::a11y
