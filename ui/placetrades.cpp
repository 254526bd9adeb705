#include "ui/placetrades.h"

#include "ui/bookmakerform.h"
#include "ui/browser.h"
#include "ui/messagebox.h"

#include "calc/odds.h"
#include "calc/trade.h"

namespace ui {

namespace {

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string s(const QString &text)
{
    return text.toStdString();
}

// Finds the bookmaker's window of this side, or makes it: name, caption and page are set only now.
BookmakerForm &windowFor(TradeWindows &windows, Side side, const QString &bookmaker, const QString &url)
{
    const QString name = bookmakerWindowName(bookmaker);
    if (BookmakerForm *existing = windows.find(name, side))
        return *existing;
    BookmakerForm &window = windows.create(name, side);
    window.setWindowTitle(bookmaker);
    window.browser()->navigate(url);
    return window;
}

// britishA/B: the A window works the British notations out; the B window copies them from the A window.
void fill(BookmakerForm &window, const PlaceTradesInput &in, const QString &britishA, const QString &britishB)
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
    window.setCellText(Cell::Return, Side::A, q(calc::TradeReturn(s(in.tradeAmount), s(in.profitA))));
    window.setCellText(Cell::Return, Side::B, q(calc::TradeReturn(s(in.tradeAmount), s(in.profitB))));
    window.setCellText(Cell::Italian, Side::A, q(calc::ItalianOdds(s(in.oddsA))));
    window.setCellText(Cell::Italian, Side::B, q(calc::ItalianOdds(s(in.oddsB))));
    window.setCellText(Cell::American, Side::A, q(calc::AmericanOdds(s(in.oddsA))));
    window.setCellText(Cell::American, Side::B, q(calc::AmericanOdds(s(in.oddsB))));
    window.setCellText(Cell::British, Side::A, sideA ? q(calc::BritishOdds(s(in.oddsA))) : britishA);
    window.setCellText(Cell::British, Side::B, sideA ? q(calc::BritishOdds(s(in.oddsB))) : britishB);

    // A window already on screen is left where it is: neither raised nor restored.
    if (!window.isVisible())
        window.show();
}

} // namespace

void placeTrades(const PlaceTradesInput &input, TradeWindows &windows)
{
    if (input.bookmakerA == PlaceholderBookmakerA || input.bookmakerB == PlaceholderBookmakerB)
        return; // no line selected yet

    // A window is found again by its name; a bookmaker without one could never be found, nor be a twin.
    for (const auto &[bookmaker, side] :
         {std::pair{input.bookmakerA, QStringLiteral("A")}, std::pair{input.bookmakerB, QStringLiteral("B")}}) {
        if (bookmakerWindowName(bookmaker).isEmpty()) {
            MessageBox::plain(QStringLiteral("Bookmaker %1 of this line has no name, so its trade windows "
                                             "cannot be opened.")
                                  .arg(side));
            return;
        }
    }

    BookmakerForm &a = windowFor(windows, Side::A, input.bookmakerA, input.urlA);
    fill(a, input, QString(), QString());
    BookmakerForm &b = windowFor(windows, Side::B, input.bookmakerB, input.urlB);
    fill(b, input, a.cellText(Cell::British, Side::A), a.cellText(Cell::British, Side::B));
}

} // namespace ui
