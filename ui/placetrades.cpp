#include "ui/placetrades.h"

#include "ui/tradeline.h"

#include "ui/bookmakerwindow.h"
#include "ui/browser.h"
#include "ui/linemovednotice.h"
#include "ui/messagebox.h"

#include "store/shown.h"
#include "store/text.h"

#include "calc/odds.h"
#include "calc/trade.h"

#include <QCoreApplication>

namespace ui {

namespace {

using store::fromUtf8;
using store::utf8;

// Finds the bookmaker's window of this side, or makes it: name, caption and page are set only now.
BookmakerWindow &windowFor(TradeWindows &windows, Side side, const QString &bookmaker, const QString &url)
{
    const QString name = bookmakerWindowName(bookmaker);
    if (BookmakerWindow *existing = windows.find(name, side))
        return *existing;
    BookmakerWindow &window = windows.create(name, side);
    window.setWindowTitle(store::shownText(bookmaker));
    window.browser()->navigate(url);
    return window;
}

// britishA/B: the A window works the British notations out; the B window copies them from the A window.
void fill(BookmakerWindow &window, const TradeLine &line, const QString &britishA, const QString &britishB)
{
    const bool sideA = window.side() == Side::A;
    const TradeOutcome &a = line.a;
    const TradeOutcome &b = line.b;
    // Writing the total must not run the window's recalculation; handling comes back even if a step fails.
    const SuspendedChangeHandling suspended(window);

    window.showOutcomes({window.side(), otherSide(window.side())}, 1); // a window of a three-way line before
    window.setTotal(line.tradeAmount);
    window.setEvent(line.sport, line.eventDate);
    window.setOwnBookmaker(sideA ? a.bookmaker : b.bookmaker);
    window.setTwinBookmaker(sideA ? b.bookmaker : a.bookmaker);
    window.setCellText(Cell::Player, Side::A, a.player);
    window.setCellText(Cell::Player, Side::B, b.player);
    window.setCellText(Cell::Euro, Side::A, a.odds);
    window.setCellText(Cell::Euro, Side::B, b.odds);
    window.setCellText(Cell::Place, Side::A, a.stake);
    window.setCellText(Cell::Place, Side::B, b.stake);
    window.setCellText(Cell::Profit, Side::A, a.profit);
    window.setCellText(Cell::Profit, Side::B, b.profit);
    window.setCellText(Cell::Return, Side::A, fromUtf8(calc::TradeReturn(utf8(line.tradeAmount), utf8(a.profit))));
    window.setCellText(Cell::Return, Side::B, fromUtf8(calc::TradeReturn(utf8(line.tradeAmount), utf8(b.profit))));
    window.setCellText(Cell::Italian, Side::A, fromUtf8(calc::ItalianOdds(utf8(a.odds))));
    window.setCellText(Cell::Italian, Side::B, fromUtf8(calc::ItalianOdds(utf8(b.odds))));
    window.setCellText(Cell::American, Side::A, fromUtf8(calc::AmericanOdds(utf8(a.odds))));
    window.setCellText(Cell::American, Side::B, fromUtf8(calc::AmericanOdds(utf8(b.odds))));
    window.setCellText(Cell::British, Side::A, sideA ? fromUtf8(calc::BritishOdds(utf8(a.odds))) : britishA);
    window.setCellText(Cell::British, Side::B, sideA ? fromUtf8(calc::BritishOdds(utf8(b.odds))) : britishB);

    window.lineNotice().follow(shownLineOf(line, line.identity));

    // A window already on screen is left where it is: neither raised nor restored.
    if (!window.isVisible())
        window.show();
}

const TradeOutcome &outcomeOf(const TradeLine &line, Side side)
{
    switch (side) {
    case Side::A:
        return line.a;
    case Side::B:
        return line.b;
    case Side::D:
        break;
    }
    return *line.draw;
}

// The side of the window that takes this outcome of a three-way line: that of the first outcome at its bookmaker.
Side windowSide(const TradeLine &line, Side side)
{
    const QString name = bookmakerWindowName(outcomeOf(line, side).bookmaker);
    for (const Side first : AllSides) {
        if (sameWindowName(bookmakerWindowName(outcomeOf(line, first).bookmaker), name))
            return first;
    }
    return side;
}

// A window of a three-way line: its bookmaker's rows on top, then the others', each in the line's order.
void showThreeWayRows(BookmakerWindow &window, const TradeLine &line)
{
    std::vector<Side> own;
    std::vector<Side> others;
    for (const Side side : AllSides)
        (windowSide(line, side) == window.side() ? own : others).push_back(side);
    const std::size_t ownRows = own.size();
    own.insert(own.end(), others.begin(), others.end());
    window.showOutcomes(own, ownRows);
}

// Every row with the panel's figures for its outcome; each window works its own notations out.
void fillThreeWay(BookmakerWindow &window, const TradeLine &line)
{
    const SuspendedChangeHandling suspended(window);
    showThreeWayRows(window, line);
    window.setTotal(line.tradeAmount);
    window.setEvent(line.sport, line.eventDate);
    for (const Side side : AllSides) {
        const TradeOutcome &outcome = outcomeOf(line, side);
        const std::string odds = utf8(outcome.odds);
        window.setBookmaker(side, outcome.bookmaker);
        window.setCellText(Cell::Player, side, shownOutcome(outcome.player));

        window.setCellText(Cell::Euro, side, outcome.odds);
        window.setCellText(Cell::Place, side, outcome.stake);
        window.setCellText(Cell::Profit, side, outcome.profit);
        window.setCellText(Cell::Return, side,
                           fromUtf8(calc::TradeReturn(utf8(line.tradeAmount), utf8(outcome.profit))));
        window.setCellText(Cell::Italian, side, fromUtf8(calc::ItalianOdds(odds)));
        window.setCellText(Cell::American, side, fromUtf8(calc::AmericanOdds(odds)));
        window.setCellText(Cell::British, side, fromUtf8(calc::BritishOdds(odds)));
    }
    window.lineNotice().follow(shownLineOf(line, line.identity));
    if (!window.isVisible())
        window.show();
}

// A window is found again by its name; a bookmaker without one could never be found, nor be a twin.
bool allNamed(const TradeLine &line, QWidget *owner)
{
    // Each with what is told when it has no name.
    std::vector<std::pair<QString, QString>> named{
        {line.a.bookmaker,
         QCoreApplication::translate("ui::TradeWindows", "Bookmaker A of this line has no name, so its trade "
                                                         "windows cannot be opened.")},
        {line.b.bookmaker,
         QCoreApplication::translate("ui::TradeWindows", "Bookmaker B of this line has no name, so its trade "
                                                         "windows cannot be opened.")}};
    if (line.draw)
        named.emplace_back(line.draw->bookmaker,
                           QCoreApplication::translate("ui::TradeWindows", "The draw's bookmaker of this line has no "
                                                                           "name, so its trade windows cannot be "
                                                                           "opened."));
    for (const auto &[bookmaker, told] : named) {
        if (bookmakerWindowName(bookmaker).isEmpty()) {
            MessageBox::plain(told, owner);

            return false;
        }
    }
    return true;
}

} // namespace

void placeTrades(const std::optional<TradeLine> &current, TradeWindows &windows, QWidget *owner)
{
    if (!current)
        return; // no line is current
    const TradeLine &line = *current;
    if (!allNamed(line, owner))
        return;

    // The line's statistics are read once, for all of its windows.
    QStringList bookmakers{line.a.bookmaker, line.b.bookmaker};
    if (line.draw)
        bookmakers << line.draw->bookmaker;
    const std::optional<journal::FirstToPlace> first = windows.firstToPlace(bookmakers);

    if (line.draw) {
        // One window per bookmaker of the line, each with all three rows; the draw's page is its bookmaker's.
        for (const Side side : AllSides) {
            if (windowSide(line, side) != side)
                continue; // its bookmaker's window is an earlier outcome's
            const TradeOutcome &outcome = outcomeOf(line, side);
            BookmakerWindow &window = windowFor(windows, side, outcome.bookmaker, outcome.url);
            window.showFirstToPlace(first);
            fillThreeWay(window, line);
        }
        return;
    }
    BookmakerWindow &a = windowFor(windows, Side::A, line.a.bookmaker, line.a.url);
    a.showFirstToPlace(first);
    fill(a, line, QString(), QString());
    BookmakerWindow &b = windowFor(windows, Side::B, line.b.bookmaker, line.b.url);
    b.showFirstToPlace(first);
    fill(b, line, a.cellText(Cell::British, Side::A), a.cellText(Cell::British, Side::B));
}

} // namespace ui
