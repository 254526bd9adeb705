#include "ui/journalrecorder.h"

#include "ui/bookmakerform.h"
#include "ui/messagebox.h"

namespace ui {

namespace {

// The windows write figures with "." whatever the regional settings, as the journal keeps them.
QString figure(const QString &shown)
{
    return shown.trimmed();
}

} // namespace

feed::RecordedTrade tradeFromBookmakerWindows(const BookmakerForm &window, const BookmakerForm *twin)
{
    const auto windowOf = [&](Side side) -> const BookmakerForm & {
        return twin && side != window.side() ? *twin : window;
    };
    feed::RecordedTrade trade;
    trade.players = window.cellText(Cell::Player, Side::A) + QStringLiteral(" v ")
                    + window.cellText(Cell::Player, Side::B);
    QString worst;
    for (const Side side : {Side::A, Side::B}) {
        const BookmakerForm &shown = windowOf(side);
        feed::RecordedLeg leg;
        leg.bookmaker = side == shown.side() ? shown.ownBookmaker() : shown.twinBookmaker();
        leg.outcome = shown.cellText(Cell::Player, side);
        leg.odds = figure(shown.cellText(Cell::Euro, side));
        leg.commission = QStringLiteral("0");
        leg.stake = figure(shown.cellText(Cell::Place, side));
        trade.legs.push_back(leg);
    }
    // The profit cells are what each outcome brings: the lesser is the worst case. Left to the journal when
    // either is not a figure yet.
    const QString profitA = figure(window.cellText(Cell::Profit, Side::A));
    const QString profitB = figure(window.cellText(Cell::Profit, Side::B));
    try {
        const calc::exact::Rational a = calc::exact::ParseDecimal(profitA.toStdString());
        const calc::exact::Rational b = calc::exact::ParseDecimal(profitB.toStdString());
        trade.worstCaseProfit = a <= b ? profitA : profitB;
    } catch (const calc::Failure &) {
    }
    return trade;
}

void recordFromBookmakerWindows(BookmakerForm &window, const BookmakerForm *twin,
                                const feed::TradeRecorder &record)
{
    if (!record)
        return;
    const feed::RecordedTrade trade = tradeFromBookmakerWindows(window, twin);
    std::int64_t id = 0;
    try {
        id = record(trade);
    } catch (const feed::Failure &failure) {
        MessageBox::plain(QObject::tr("The trade was not recorded: %1").arg(failure.message()),
                          &window);
        return;
    }
    MessageBox::plain(QObject::tr("Recorded in the journal as trade %1.").arg(id), &window);
}

} // namespace ui
