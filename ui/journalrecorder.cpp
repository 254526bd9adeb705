#include "ui/journalrecorder.h"

#include "calc/planner.h"
#include "store/text.h"
#include "ui/bookmakerwindow.h"
#include "ui/messagebox.h"
#include "ui/plannerwindow.h"
#include "ui/tradeline.h"

#include <QTime>

#include <optional>

namespace ui {

namespace {

// The windows write figures with "." whatever the regional settings, as the journal keeps them.
QString figure(const QString &shown)
{
    return shown.trimmed();
}

// The least of the figures, or empty when one is not a figure yet (the journal then works the worst case out).
QString least(const QStringList &figures)
{
    QString worst;
    try {
        std::optional<calc::exact::Rational> lowest;
        for (const QString &each : figures) {
            const calc::exact::Rational value = calc::exact::ParseDecimal(store::utf8(each));
            if (!lowest || value < *lowest) {
                lowest = value;
                worst = each;
            }
        }
    } catch (const calc::Failure &) {
        return {};
    }
    return worst;
}

} // namespace

journal::RecordedTrade tradeFromBookmakerWindows(const BookmakerWindow &window)
{
    // With a MAX box chosen the window shows that split beside the other: the one chosen is the one recorded.
    const bool max = window.maxChosen().has_value();
    const Cell stakeCell = max ? Cell::MaxPlace : Cell::Place;
    const Cell profitCell = max ? Cell::MaxProfit : Cell::Profit;
    journal::RecordedTrade trade;
    trade.sport = window.sport();
    trade.eventDate = window.eventDate();
    trade.players =
        window.cellText(Cell::Player, Side::A) + QStringLiteral(" v ") + window.cellText(Cell::Player, Side::B);
    QStringList profits;
    for (const Side side : AllSides) {
        if (!window.hasRow(side))
            continue;
        journal::RecordedLeg leg;
        leg.bookmaker = window.bookmaker(side);
        // The draw's row shows the draw in the user's language; the journal keeps its one name.
        leg.outcome = side == Side::D ? DrawOutcome : window.cellText(Cell::Player, side);

        leg.odds = figure(window.cellText(Cell::Euro, side));
        leg.commission = QStringLiteral("0");
        leg.stake = figure(window.cellText(stakeCell, side));
        trade.legs.push_back(leg);
        profits << figure(window.cellText(profitCell, side));
    }
    // The profit cells are what each outcome brings: the least is the worst case.
    trade.worstCaseProfit = least(profits);
    return trade;
}

QString recordedTradeKey(const journal::RecordedTrade &trade)
{
    QStringList parts{trade.players};
    for (const journal::RecordedLeg &leg : trade.legs)
        parts << leg.bookmaker << leg.outcome << leg.odds << leg.commission << leg.stake;
    return parts.join(QChar(0x1f)); // a unit separator: no feed text or figure holds one
}

journal::RecordedTrade tradeFromPlan(const calc::planner::Plan &plan, const PlannerLine &line)
{
    journal::RecordedTrade trade;
    trade.sport = line.sport;
    trade.eventDate = line.eventDate;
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

namespace {

// The trade's number, or nothing when the journal refused it (and the user was told why).
std::optional<std::int64_t> recordAndTell(const journal::RecordedTrade &trade, const journal::TradeRecorder &record,
                                          QWidget *parent, const QString &which)
{
    if (!record)
        return std::nullopt;
    std::int64_t id = 0;
    try {
        id = record(trade);
    } catch (const store::Failure &failure) {
        MessageBox::plain(QObject::tr("The trade was not recorded: %1").arg(failure.message()), parent);
        return std::nullopt;
    }
    if (which.isEmpty())
        MessageBox::plain(QObject::tr("Recorded in the journal as trade %1.").arg(id), parent);
    else
        MessageBox::plain(QObject::tr("Recorded in the journal as trade %1: %2.").arg(id).arg(which), parent);
    return id;
}

} // namespace

void recordTrade(const journal::RecordedTrade &trade, const journal::TradeRecorder &record, QWidget *parent)
{
    recordAndTell(trade, record, parent, QString());
}

void recordFromBookmakerWindows(BookmakerWindow &window, const journal::TradeRecorder &record)
{
    if (!record)
        return;
    const journal::RecordedTrade trade = tradeFromBookmakerWindows(window);
    const QString key = recordedTradeKey(trade);
    TradeWindows &windows = window.tradeWindows();
    if (const TradeWindows::Recording *before = windows.recordedBefore(key)) {
        const QString question = QObject::tr("Already recorded as trade %1 at %2. Record again?")
                                     .arg(before->id)
                                     .arg(before->at.toString(QStringLiteral("HH:mm:ss")));
        if (!MessageBox::question(question, &window))
            return;
    }
    QString which;
    if (const std::optional<Side> max = window.maxChosen())
        which = QObject::tr("the MAX split, all profit if %1 wins").arg(window.cellText(Cell::Player, *max));
    const QTime at = QTime::currentTime();
    if (const std::optional<std::int64_t> id = recordAndTell(trade, record, &window, which))
        windows.noteRecorded({key, *id, at});
}

} // namespace ui
