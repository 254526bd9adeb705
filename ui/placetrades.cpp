#include "ui/placetrades.h"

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
void fill(BookmakerWindow &window, const PlaceTradesInput &in, const QString &britishA, const QString &britishB)
{
    const bool sideA = window.side() == Side::A;
    // Writing the total must not run the window's recalculation; handling comes back even if a step fails.
    const SuspendedChangeHandling suspended(window);

    window.setTotal(in.tradeAmount);
    window.setOwnBookmaker(sideA ? in.bookmakerA : in.bookmakerB);
    window.setTwinBookmaker(sideA ? in.bookmakerB : in.bookmakerA);
    window.setCellText(Cell::Player, Side::A, in.playerA);
    window.setCellText(Cell::Player, Side::B, in.playerB);
    window.setCellText(Cell::Euro, Side::A, in.oddsA);
    window.setCellText(Cell::Euro, Side::B, in.oddsB);
    window.setCellText(Cell::Place, Side::A, in.stakeA);
    window.setCellText(Cell::Place, Side::B, in.stakeB);
    window.setCellText(Cell::Profit, Side::A, in.profitA);
    window.setCellText(Cell::Profit, Side::B, in.profitB);
    window.setCellText(Cell::Return, Side::A, fromUtf8(calc::TradeReturn(utf8(in.tradeAmount), utf8(in.profitA))));
    window.setCellText(Cell::Return, Side::B, fromUtf8(calc::TradeReturn(utf8(in.tradeAmount), utf8(in.profitB))));
    window.setCellText(Cell::Italian, Side::A, fromUtf8(calc::ItalianOdds(utf8(in.oddsA))));
    window.setCellText(Cell::Italian, Side::B, fromUtf8(calc::ItalianOdds(utf8(in.oddsB))));
    window.setCellText(Cell::American, Side::A, fromUtf8(calc::AmericanOdds(utf8(in.oddsA))));
    window.setCellText(Cell::American, Side::B, fromUtf8(calc::AmericanOdds(utf8(in.oddsB))));
    window.setCellText(Cell::British, Side::A, sideA ? fromUtf8(calc::BritishOdds(utf8(in.oddsA))) : britishA);
    window.setCellText(Cell::British, Side::B, sideA ? fromUtf8(calc::BritishOdds(utf8(in.oddsB))) : britishB);

    // A window already on screen is left where it is: neither raised nor restored.
    if (!window.isVisible())
        window.show();
}

} // namespace

void placeTrades(const PlaceTradesInput &input, TradeWindows &windows, QWidget *owner)
{
    if (input.bookmakerA == PlaceholderBookmakerA || input.bookmakerB == PlaceholderBookmakerB)
        return; // no line selected yet

    // A window is found again by its name; a bookmaker without one could never be found, nor be a twin.
    for (const auto &[bookmaker, side] :
         {std::pair{input.bookmakerA, QStringLiteral("A")}, std::pair{input.bookmakerB, QStringLiteral("B")}}) {
        if (bookmakerWindowName(bookmaker).isEmpty()) {
            MessageBox::plain(QStringLiteral("Bookmaker %1 of this line has no name, so its trade windows "
                                             "cannot be opened.")
                                  .arg(side),
                              owner);
            return;
        }
    }

    BookmakerWindow &a = windowFor(windows, Side::A, input.bookmakerA, input.urlA);
    fill(a, input, QString(), QString());
    BookmakerWindow &b = windowFor(windows, Side::B, input.bookmakerB, input.urlB);
    fill(b, input, a.cellText(Cell::British, Side::A), a.cellText(Cell::British, Side::B));
}

} // namespace ui
