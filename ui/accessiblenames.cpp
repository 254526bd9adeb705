#include "ui/accessiblenames.h"

#include "ui/shownaccessibletable.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>

namespace ui::a11y {

namespace {

template <typename T = QWidget>
T *child(QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

void name(QWidget &window, const char *objectName, const QString &accessibleName)
{
    if (QWidget *control = child(window, objectName))
        control->setAccessibleName(accessibleName);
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

void nameLoginWindow(QWidget &window)
{
    name(window, "Edit1", QStringLiteral("User name"));
    name(window, "Edit2", QStringLiteral("Password"));
    name(window, "sButton1", QStringLiteral("Log in"));
    name(window, "sButton2", QStringLiteral("Cancel"));
    tabOrder(window, {"Edit1", "Edit2", "sButton1", "sButton2"});
}

void nameMainWindow(QWidget &window)
{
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
    tabOrder(window, {"sbtnOptions", "bsSkinButton1", "bsSkinDBGrid1", "Edit2", "Edit3", "Edit4", "Edit1",
                      "bsSkinSpeedButton1"});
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
    name(window, "Label16",
         withFigure(QStringLiteral("Profit if ") + wins(teamA), textOf(window, "Label16")));
    name(window, "Label17",
         withFigure(QStringLiteral("Profit if ") + wins(teamB), textOf(window, "Label17")));
    name(window, "Label18", withFigure(QStringLiteral("Profit on a draw"), textOf(window, "Label18")));
}

void nameOptionsWindow(QWidget &window)
{
    name(window, "DBEdit1", QStringLiteral("Refresh rate in minutes"));
    name(window, "DBEdit2", QStringLiteral("Default amount to trade"));
    name(window, "DBEdit3", QStringLiteral("Arbitrage level"));
    name(window, "DBGrid1", QStringLiteral("Inclusion list"));
    name(window, "DBGrid2", QStringLiteral("Exclusion list"));
    name(window, "bsSkinButton1", QStringLiteral("Exclude the selected bookmaker"));
    name(window, "bsSkinButton2", QStringLiteral("Include the selected bookmaker"));
    name(window, "bsSkinButton3", QStringLiteral("Save"));
    name(window, "bsSkinButton4", QStringLiteral("Cancel"));
    // The settings line, then the lists with the two moves between them, then Save and Cancel.
    tabOrder(window, {"DBEdit1", "DBEdit2", "DBEdit3", "DBGrid1", "bsSkinButton1", "bsSkinButton2", "DBGrid2",
                      "bsSkinButton3", "bsSkinButton4"});
}

namespace {

// The object name of the twin button and of the MAX boxes of the top and bottom rows.
struct BookmakerControls
{
    QChar top, bottom; // the sides of the rows: 'a' or 'b'
    QAbstractButton *twin = nullptr;
};

BookmakerControls bookmakerControls(QWidget &window)
{
    // The twin button is named after the bottom row's side: btnBookb in bookmaker A's window.
    BookmakerControls found;
    if (auto *button = child<QAbstractButton>(window, "btnBookb")) {
        found = {u'a', u'b', button};
    } else if (auto *other = child<QAbstractButton>(window, "btnBooka")) {
        found = {u'b', u'a', other};
    }
    return found;
}

QString cellText(QWidget &window, const char *stem, QChar side)
{
    const QString objectName = QLatin1String(stem) + side;
    if (auto *label = window.findChild<QLabel *>(objectName))
        return label->text();
    return {};
}

void nameCell(QWidget &window, const char *stem, QChar side, const QString &purpose)
{
    const QString objectName = QLatin1String(stem) + side;
    if (auto *label = window.findChild<QLabel *>(objectName))
        label->setAccessibleName(withFigure(purpose, label->text()));
}

} // namespace

void nameBookmakerWindow(QWidget &window)
{
    name(window, "Edit1", QStringLiteral("Total traded"));
    name(window, "WebBrowser1", QStringLiteral("Bookmaker's site"));
    // The page, the total above the rows, then the rows top to bottom, each left to right.
    const BookmakerControls controls = bookmakerControls(window);
    if (controls.twin) {
        const QString twin = controls.twin->objectName();
        const QByteArray twinName = twin.toLatin1();
        tabOrder(window, {"WebBrowser1", "Edit1", "bsSkinCheckRadioBox1", twinName.constData(),
                          "bsSkinCheckRadioBox2"});
    }
    updateBookmakerWindowNames(window);
}

void updateBookmakerWindowNames(QWidget &window)
{
    const BookmakerControls controls = bookmakerControls(window);
    if (!controls.twin)
        return;
    const QString ownName = textOf(window, controls.top == u'a' ? "labmakera" : "labmakerb");
    const QString twinName = controls.twin->toolTip(); // the caption without its mnemonic escapes
    const QString topBookmaker = orDefault(ownName, QStringLiteral("this bookmaker"));
    const QString bottomBookmaker = orDefault(twinName, QStringLiteral("the other bookmaker"));

    controls.twin->setAccessibleName(QStringLiteral("Show the window of ") + bottomBookmaker);
    for (const auto &[side, bookmaker, box] :
         {std::tuple{controls.top, topBookmaker, "bsSkinCheckRadioBox1"},
          std::tuple{controls.bottom, bottomBookmaker, "bsSkinCheckRadioBox2"}}) {
        const QString player = orDefault(cellText(window, "player", side),
                                         side == u'a' ? QStringLiteral("Team A") : QStringLiteral("Team B"));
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

void exposeShownColumnsOnly(QTableView &view)
{
    ShownColumnsTable::install(view);
}

} // namespace ui::a11y
