#include "ui/journalrecorder.h"

#include "calc/planner.h"
#include "store/text.h"
#include "ui/bookmakerwindow.h"
#include "ui/messagebox.h"
#include "ui/plannerwindow.h"

namespace ui {

namespace {

// The windows write figures with "." whatever the regional settings, as the journal keeps them.
QString figure(const QString &shown)
{
    return shown.trimmed();
}

} // namespace

journal::RecordedTrade tradeFromBookmakerWindows(const BookmakerWindow &window, const BookmakerWindow *twin)
{
    const auto windowOf = [&](Side side) -> const BookmakerWindow & {
        return twin && side != window.side() ? *twin : window;
    };
    journal::RecordedTrade trade;
    trade.players =
        window.cellText(Cell::Player, Side::A) + QStringLiteral(" v ") + window.cellText(Cell::Player, Side::B);
    QString worst;
    for (const Side side : {Side::A, Side::B}) {
        const BookmakerWindow &shown = windowOf(side);
        journal::RecordedLeg leg;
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
        const calc::exact::Rational a = calc::exact::ParseDecimal(store::utf8(profitA));
        const calc::exact::Rational b = calc::exact::ParseDecimal(store::utf8(profitB));
        trade.worstCaseProfit = a <= b ? profitA : profitB;
    } catch (const calc::Failure &) {
    }
    return trade;
}

journal::RecordedTrade tradeFromPlan(const calc::planner::Plan &plan, const PlannerLine &line)
{
    journal::RecordedTrade trade;
    QStringList players;
    for (std::size_t i = 0; i < line.legs.size(); ++i) {
        const PlannerLeg &shown = line.legs[i];
        journal::RecordedLeg leg;
        leg.bookmaker = shown.bookmaker;
        leg.outcome = shown.player;
        leg.odds = figure(shown.odds);
        // The plan keeps each leg's net odds; the commission it applied follows from them exactly.
        QString commission = QStringLiteral("0");
        try {
            const calc::exact::Rational odds = calc::exact::ParseDecimal(store::utf8(leg.odds));
            if (i < plan.netOdds.size() && odds > 1) {
                const calc::exact::Rational percent = 100 * (1 - (plan.netOdds[i] - 1) / (odds - 1));
                commission = store::fromUtf8(calc::exact::FormatExact(percent));
            }
        } catch (const calc::Failure &) {
            // left to the journal, which names the odds it cannot read
        }
        leg.commission = commission;
        leg.stake = i < plan.stakes.size() ? store::fromUtf8(plan.stakeText(i)) : QString();
        trade.legs.push_back(leg);
        if (i < 2)
            players << shown.player;
    }
    trade.players = players.join(QStringLiteral(" v "));
    trade.worstCaseProfit = store::fromUtf8(plan.worstText());
    return trade;
}

void recordTrade(const journal::RecordedTrade &trade, const journal::TradeRecorder &record, QWidget *parent)
{
    if (!record)
        return;
    std::int64_t id = 0;
    try {
        id = record(trade);
    } catch (const store::Failure &failure) {
        MessageBox::plain(QObject::tr("The trade was not recorded: %1").arg(failure.message()), parent);
        return;
    }
    MessageBox::plain(QObject::tr("Recorded in the journal as trade %1.").arg(id), parent);
}

void recordFromBookmakerWindows(BookmakerWindow &window, const BookmakerWindow *twin, const journal::TradeRecorder &record)
{
    recordTrade(tradeFromBookmakerWindows(window, twin), record, &window);
}

} // namespace ui
