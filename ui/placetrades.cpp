#include "ui/placetrades.h"

#include "ui/tradeline.h"

#include "ui/bookmakerwindow.h"
#include "ui/browser.h"
#include "ui/messagebox.h"

#include "store/text.h"

#include "calc/odds.h"
#include "calc/trade.h"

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
    window.setWindowTitle(bookmaker);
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

    window.setTotal(line.tradeAmount);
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

    // A window already on screen is left where it is: neither raised nor restored.
    if (!window.isVisible())
        window.show();
}

} // namespace

void placeTrades(const std::optional<TradeLine> &current, TradeWindows &windows, QWidget *owner)
{
    if (!current)
        return; // no line is current
    const TradeLine &line = *current;
    // A window is found again by its name; a bookmaker without one could never be found, nor be a twin.
    for (const auto &[bookmaker, side] :
         {std::pair{line.a.bookmaker, QStringLiteral("A")}, std::pair{line.b.bookmaker, QStringLiteral("B")}}) {
        if (bookmakerWindowName(bookmaker).isEmpty()) {
            MessageBox::plain(QStringLiteral("Bookmaker %1 of this line has no name, so its trade windows "
                                             "cannot be opened.")
                                  .arg(side),
                              owner);
            return;
        }
    }

    BookmakerWindow &a = windowFor(windows, Side::A, line.a.bookmaker, line.a.url);
    fill(a, line, QString(), QString());
    BookmakerWindow &b = windowFor(windows, Side::B, line.b.bookmaker, line.b.url);
    fill(b, line, a.cellText(Cell::British, Side::A), a.cellText(Cell::British, Side::B));
}

} // namespace ui
