#include "ui/journalrecorder.h"

#include "calc/planner.h"
#include "journal/accounts.h"
#include "store/shown.h"
#include "store/text.h"
#include "ui/bookmakerwindow.h"
#include "ui/journalwindow.h"
#include "ui/messagebox.h"
#include "ui/placedialog.h"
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

namespace {

// What became of the window's leg in a trade where it is no longer to place.
QString whyNotToPlace(const journal::JournalTrade &trade, const journal::JournalLeg &leg)
{
    const QString at = store::shownText(leg.bookmaker);
    if (trade.state == journal::TradeState::Settled)
        return QObject::tr("Trade %1 is settled: the leg at %2 stays as it is").arg(trade.id).arg(at);
    if (leg.placement == journal::LegPlacement::Rejected)
        return QObject::tr("The leg at %1 of trade %2 is rejected already").arg(at).arg(trade.id);
    if (leg.state == journal::LegState::Void)
        return QObject::tr("The leg at %1 of trade %2 is void").arg(at).arg(trade.id);
    return QObject::tr("The leg at %1 of trade %2 is already placed; correct it in the journal (Ctrl+J)")
        .arg(at)
        .arg(trade.id);
}

} // namespace

LegToMark legToMark(const BookmakerWindow &window, journal::Journal &journal)
{
    const QString bookmaker = window.ownBookmaker();
    QStringList outcomes;
    for (const Side side : window.ownOutcomes())
        outcomes << (side == Side::D ? DrawOutcome : window.cellText(Cell::Player, side));
    const journal::RecordedTrade shown = tradeFromBookmakerWindows(window);
    const auto atThisWindow = [&](const journal::JournalLeg &leg) {
        return journal::sameBookmaker(leg.bookmaker, bookmaker) && outcomes.contains(leg.outcome);
    };

    LegToMark found;
    // The first trade with the window's leg in it that cannot be marked says why, where no other can.
    QString whyNot;
    const auto take = [&](const journal::JournalTrade &trade) {
        for (std::size_t i = 0; i < trade.legs.size(); ++i) {
            const journal::JournalLeg &leg = trade.legs[i];
            if (!atThisWindow(leg))
                continue;
            if (leg.toPlace() && trade.state == journal::TradeState::Open) {
                found.trade = trade;
                found.leg = i;
                return true;
            }
            if (whyNot.isEmpty())
                whyNot = whyNotToPlace(trade, leg);
        }
        return false;
    };
    // The trade these windows recorded is the one meant, as long as it has the leg to place.
    if (const TradeWindows::Recording *recorded = window.tradeWindows().recordedBefore(recordedTradeKey(shown))) {
        if (const std::optional<journal::JournalTrade> trade = journal.trade(recorded->id); trade && take(*trade))
            return found;
    }
    // Else the latest open trade of the line, recorded from these windows before their stakes changed, or from
    // the planner.
    std::vector<journal::JournalTrade> trades = journal.trades();
    std::stable_sort(trades.begin(), trades.end(), [](const journal::JournalTrade &a, const journal::JournalTrade &b) {
        return a.when != b.when ? a.when > b.when : a.id > b.id;
    });
    for (const journal::JournalTrade &trade : trades) {
        if (trade.sport == shown.sport && trade.eventDate == shown.eventDate && trade.players == shown.players &&
            take(trade))
            return found;
    }
    found.whyNot = whyNot.isEmpty() ? QObject::tr("Record the trade first (Ctrl+R): the journal has no leg at %1 "
                                                  "for this line")
                                          .arg(store::shownText(bookmaker))
                                    : whyNot;
    return found;
}

void markFromBookmakerWindow(BookmakerWindow &window, TradeWindows::Marking marking, JournalWindow &journalWindow)
{
    const LegToMark found = legToMark(window, journalWindow.journal());
    if (!found.trade) {
        MessageBox::plain(found.whyNot, &window);
        return;
    }
    const journal::JournalTrade &trade = *found.trade;
    const journal::JournalLeg &leg = trade.legs[found.leg];
    const std::int64_t tradeId = trade.id;
    const std::int64_t legId = leg.id;
    JournalWindow *journalShown = &journalWindow;
    if (marking == TradeWindows::Marking::Placed) {
        PlaceDialog::openFor(
            tradeId, trade.players, leg,
            [journalShown, tradeId, legId](const QString &odds, const QString &stake, const QDateTime &when) {
                journalShown->journal().markPlaced(legId, odds, stake, when);
                journalShown->tradeChanged(tradeId);
            },
            &window);
        return;
    }
    const QString question =
        QObject::tr("Mark the leg at %1 of trade %2 (%3) rejected? Its stake stays in the account.")
            .arg(store::shownText(leg.bookmaker))
            .arg(tradeId)
            .arg(store::shownText(trade.players));
    if (!MessageBox::question(question, &window))
        return;
    try {
        journalWindow.journal().markRejected(legId);
    } catch (const store::Failure &failure) {
        if (failure.kind() == store::Failure::Kind::Database)
            throw;
        MessageBox::plain(QObject::tr("The leg was not marked: %1").arg(failure.message()), &window);
        return;
    }
    journalWindow.tradeChanged(tradeId);
}

} // namespace ui
