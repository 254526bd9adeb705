/*
 * Keeps the betting journal: checks what the caller typed, changes the rows, and works out the
 * profit figures again. The changing methods check their texts first, then run inside writing(),
 * which refuses when the database cannot be written and words failures for the user. Within it
 * each opens one transaction, and those that change a leg or the winner end with rewriteFigures(),
 * which reads the legs back and derives states, results and profits from them. So row changes must
 * come before rewriteFigures(), and the commit after it. The remaining code filters and totals
 * trades already in memory, without touching the database.
 */
#include "journal/journal.h"

#include "journal/journalrows.h"
#include "store/localdb.h"
#include "store/text.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace journal {

using store::Failure;
using store::fromUtf8;
using store::utf8;
namespace sql = store::sql;

namespace st = calc::settlement;

namespace {

// The failures of calc speak of the texts; the journal's callers expect store::Failure.
template <typename F> auto translated(F &&work)
{
    try {
        return work();
    } catch (const calc::Failure &failure) {
        throw Failure(QString::fromUtf8(failure.what()));
    }
}

QString commissionOrZero(const QString &text)
{
    // A blank commission counts as none, so the calculation is always handed a text to parse: "  "
    // gives "0" and " 2.5 " gives "2.5".
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
}

// The number texts are trimmed, but the outcome is passed on exactly as given.
st::Leg calcLeg(const QString &outcome, const QString &odds, const QString &commission, const QString &stake,
                LegState state = LegState::Open)
{
    return st::Leg{utf8(outcome), utf8(odds.trimmed()), utf8(commissionOrZero(commission)), utf8(stake.trimmed()),
                   state};
}

// Puts the leg's number, counted from 1, in front of the message, so that with several legs the
// user can tell which one was refused.
void checkLeg(const st::Leg &leg, int number)
{
    try {
        st::CheckLeg(leg);
    } catch (const calc::Failure &failure) {
        throw Failure(QCoreApplication::translate("journal::Journal", "Leg %1: %2")
                          .arg(number)
                          .arg(QString::fromUtf8(failure.what())));
    }
}

} // namespace

// Outcomes come in the order they first appear, and names match exactly, case included: legs on
// "1", "X", "1" give "1", "X".
QStringList JournalTrade::outcomes() const
{
    QStringList names;
    for (const JournalLeg &leg : legs) {
        if (!names.contains(leg.outcome))
            names << leg.outcome;
    }
    return names;
}

// Without a placed leg the trade is planned, even when it has no legs or all were rejected. With
// one placed, a single leg still to place makes it partly placed. Legs that are neither, such as a
// rejected one beside a placed one, do not hold the trade back unless they still count as to
// place.
Placement JournalTrade::placement() const
{
    bool placed = false;
    bool toPlace = false;
    for (const JournalLeg &leg : legs) {
        placed = placed || leg.placement == LegPlacement::Placed;
        toPlace = toPlace || leg.toPlace();
    }
    if (!placed)
        return Placement::Planned;
    return toPlace ? Placement::PartlyPlaced : Placement::Placed;
}

QString placementText(LegPlacement placement)
{
    return QString::fromLatin1(rows::placementKey(placement));
}

QString placementText(Placement placement)
{
    switch (placement) {
    case Placement::Planned:
        return QStringLiteral("planned");
    case Placement::PartlyPlaced:
        return QStringLiteral("partly placed");
    case Placement::Placed:
        break;
    }
    return QStringLiteral("placed");
}

QString stateText(TradeState state)
{
    return QString::fromLatin1(rows::stateKey(state));
}

QString stateText(LegState state)
{
    return QString::fromLatin1(rows::stateKey(state));
}

// Criteria left unset let everything through, and those that are set must all hold. Days compare
// as Julian day numbers in local time, and both ends of the range are included.
bool JournalFilter::matches(const JournalTrade &trade) const
{
    if (from.isValid() && trade.localDay < from.toJulianDay())
        return false;
    if (to.isValid() && trade.localDay > to.toJulianDay())
        return false;
    if (state && trade.state != *state)
        return false;
    // Placement is only asked of open trades: a settled or void trade fails this filter whatever
    // its legs say.
    if (placement && (trade.state != TradeState::Open || trade.placement() != *placement))
        return false;
    if (!bookmaker.isEmpty()) {
        // One matching leg is enough, so the trade is kept whole, with its legs at other
        // bookmakers.
        return std::any_of(trade.legs.begin(), trade.legs.end(), [this](const JournalLeg &leg) {
            return leg.bookmaker.compare(bookmaker, Qt::CaseInsensitive) == 0;
        });
    }
    return true;
}

// Adds everything up in one pass, in whole cents. A bookmaker's row is found in up to three steps,
// cheapest first: by the address of the shared text, by the exact spelling, then by the folded
// name. Each slower hit is stored for the faster steps. The maps hold row numbers, not pointers,
// because the vector may move as it grows.
JournalTotals totalsOf(const std::vector<const JournalTrade *> &trades)
{
    JournalTotals totals;
    QHash<QString, std::size_t> bookmakerRows; // by the name folded to one case
    QHash<QString, std::size_t> exactRows;     // by the name as written: most legs spell it as the last one did
    // The journal reads each name once and shares it between legs: a shared text is known by its place alone,
    // which spares hashing the name at every leg.
    std::unordered_map<const QChar *, std::pair<qsizetype, std::size_t>> sharedRows;
    std::map<qint32, JournalTotals::Month> months;
    for (const JournalTrade *trade : trades) {
        ++totals.trades;
        // A trade opens its month's entry even while it is open, so a month can show trades with
        // nothing realised. The reference stays valid, as a std::map does not move its elements.
        JournalTotals::Month &month = months[trade->localMonth];
        ++month.trades;
        if (trade->state != TradeState::Open) {
            totals.realisedCents += trade->realisedCents;
            month.realisedCents += trade->realisedCents;
        }
        for (const JournalLeg &leg : trade->legs) {
            ++totals.legs;
            std::size_t rowOfLeg = 0;
            const auto shared = sharedRows.find(leg.bookmaker.constData());
            // The length is compared along with the address, since texts of different lengths can
            // begin at the same place. The addresses stay good because the trades are only read
            // during the call.
            if (shared != sharedRows.end() && shared->second.first == leg.bookmaker.size()) {
                rowOfLeg = shared->second.second;
            } else {
                auto exact = exactRows.constFind(leg.bookmaker);
                if (exact == exactRows.constEnd()) {
                    // "Alpha" and "ALPHA" fold to the same key and share one row, which shows the
                    // spelling met first.
                    const QString key = leg.bookmaker.toCaseFolded();
                    auto row = bookmakerRows.constFind(key);
                    if (row == bookmakerRows.constEnd()) {
                        row = bookmakerRows.insert(key, totals.bookmakers.size());
                        totals.bookmakers.push_back({leg.bookmaker, 0, 0});
                    }
                    exact = exactRows.insert(leg.bookmaker, *row);
                }
                rowOfLeg = *exact;
                sharedRows[leg.bookmaker.constData()] = {leg.bookmaker.size(), rowOfLeg};
            }
            // Taken only after a new row may have been added, because push_back can move the rows
            // and leave an earlier reference dangling.
            JournalTotals::Bookmaker &bookmaker = totals.bookmakers[rowOfLeg];
            if (leg.toPlace()) {
                totals.plannedStakeCents += leg.stakeCents; // not placed: no money has moved yet
                continue;
            }
            if (leg.state == LegState::Open)
                totals.openStakeCents += leg.stakeCents;
            // For a placed stake of 100.00, an open leg adds 10000 to the open stake and to
            // turnover, a lost one adds 10000 to turnover and its result to the net, and a void
            // one adds to none of them.
            if (leg.state != LegState::Void) {
                bookmaker.turnoverCents += leg.stakeCents;
                month.turnoverCents += leg.stakeCents;
            }
            if (leg.state == LegState::Won || leg.state == LegState::Lost)
                bookmaker.netCents += leg.resultCents;
        }
    }
    // Sorting makes the row numbers held in the maps wrong, so it has to wait until the last leg
    // has been counted.
    std::sort(totals.bookmakers.begin(), totals.bookmakers.end(),
              [](const auto &a, const auto &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    for (auto &[key, month] : months) {
        // The key is year * 12 + month, with January as 0: 24290 gives 24290 / 12 = 2024 and
        // remainder 2, so 1 March 2024. The map's order already puts the months from oldest to
        // newest.
        month.month = QDate(key / 12, key % 12 + 1, 1);
        totals.months.push_back(month);
    }
    return totals;
}

// Only a reference to the database is kept, so it must outlive the journal. The clock may be
// empty; now() then uses the system's.
Journal::Journal(LocalDatabase &database, Clock clock) : m_database(database), m_clock(std::move(clock))
{
    rows::mapForReading(m_database.db()); // opening the journal reads every row
}

// The write check sits inside the try, so a refusal is worded with the action and the file just
// like a failure of the work itself. Whatever the work returns is handed on. When the work throws,
// its commit is not reached.
template <typename Work> auto Journal::writing(const QString &action, Work &&work)
{
    try {
        if (m_database.cannotWrite())
            throw *m_database.cannotWrite();
        return work();
    } catch (const Failure &failure) {
        throw store::toldFailure(failure, action, m_database.filePath());
    }
}

// An empty text means the journal can be written.
QString Journal::cannotWriteReason() const
{
    return m_database.cannotWrite() ? m_database.cannotWrite()->message() : QString();
}

QString Journal::filePath() const
{
    return m_database.filePath();
}

QDateTime Journal::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

// Every leg is checked before the transaction opens, so bad input costs no write lock. Two
// worst-case profits are stored: the one worked out here from the legs, and the one the caller
// states, which falls back to the first when left blank.
std::int64_t Journal::record(const RecordedTrade &trade)
{
    if (trade.legs.empty())
        throw Failure(QCoreApplication::translate("journal::Journal", "A trade needs at least one leg"));
    std::vector<st::Leg> legs;
    for (std::size_t i = 0; i < trade.legs.size(); ++i) {
        const RecordedLeg &leg = trade.legs[i];
        const int number = static_cast<int>(i) + 1;
        if (leg.bookmaker.trimmed().isEmpty())
            throw Failure(
                QCoreApplication::translate("journal::Journal", "Leg %1: the bookmaker is missing").arg(number));
        legs.push_back(calcLeg(leg.outcome, leg.odds, leg.commission, leg.stake));
        checkLeg(legs.back(), number);
    }
    const QString expected = fromUtf8(calc::exact::FormatRounded(*st::WorstCaseProfit(legs), 2));
    QString recorded = expected;
    if (!trade.worstCaseProfit.trimmed().isEmpty()) {
        // The caller's figure is parsed and written back exactly, not rounded to cents like the
        // one worked out here. A text that is not a number ends the call before anything is
        // written.
        recorded = translated(
            [&] { return fromUtf8(calc::exact::FormatExact(calc::exact::ParseDecimal(utf8(trade.worstCaseProfit)))); });
    }
    const QDateTime when = trade.when.isValid() ? trade.when : now();

    return writing(QCoreApplication::translate("journal::Journal", "Recording the trade %1").arg(trade.players), [&] {
        sql::Database &db = m_database.db();
        // Immediate takes SQLite's write lock at the start instead of at the first write, so no
        // other connection can write between this transaction's reads and its changes.
        sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
        const std::int64_t id =
            rows::insertTrade(db, trade, std::int64_t{when.toMSecsSinceEpoch()}, recorded, expected, legs);
        transaction.commit();
        return id;
    });
}

// Derives all of a trade's figures from its stored legs. It opens no transaction of its own: the
// caller must hold one, have its row changes already written, and commit afterwards. Otherwise the
// legs and the figures could disagree.
void Journal::rewriteFigures(std::int64_t tradeId, const std::optional<QString> &winningOutcome)
{
    sql::Database &db = m_database.db();
    std::optional<rows::StoredFigures> stored = rows::readFigures(db, tradeId);
    if (!stored)
        throw Failure(
            QCoreApplication::translate("journal::Journal", "Trade %1 is no longer in the journal").arg(tradeId));
    std::vector<st::Leg> &legs = stored->legs;
    // No outcome given means the stored winner stays, not that it is cleared. Editing a leg of a
    // settled trade therefore settles it again for the same winner.
    const std::optional<std::string> winner =
        winningOutcome ? std::optional<std::string>(utf8(*winningOutcome)) : stored->winningOutcome;

    if (winner) {
        const std::vector<LegState> states = st::StatesForWinner(legs, *winner);
        for (std::size_t i = 0; i < legs.size(); ++i)
            legs[i].state = states[i];
    }
    // Void takes precedence over the winner: when every leg is void the trade is void, even with a
    // winning outcome stored. With some legs live, it is settled if there is a winner and open if
    // not.
    const bool allVoid =
        std::all_of(legs.begin(), legs.end(), [](const st::Leg &leg) { return leg.state == LegState::Void; });
    const TradeState state = allVoid ? TradeState::Void : winner ? TradeState::Settled : TradeState::Open;

    std::vector<rows::LegFigures> legFigures;
    legFigures.reserve(legs.size());
    for (std::size_t i = 0; i < legs.size(); ++i) {
        rows::LegFigures &figures = legFigures.emplace_back();
        figures.id = stored->legIds[i];
        figures.state = legs[i].state;
        // Open legs get no result, so a leg without an outcome yet is not mistaken for one that
        // made 0.00.
        if (legs[i].state != LegState::Open)
            figures.result = fromUtf8(calc::exact::FormatRounded(st::LegResult(legs[i], legs[i].state), 2));
    }
    rows::writeLegFigures(db, legFigures);

    rows::TradeFigures figures;
    figures.state = state;
    figures.winningOutcome = winner;
    figures.expectedProfit = fromUtf8(calc::exact::FormatRounded(*st::WorstCaseProfit(legs), 2));
    if (state != TradeState::Open) {
        figures.realisedProfit = fromUtf8(calc::exact::FormatRounded(st::RealisedProfit(legs), 2));
        // The time is taken anew at each recalculation, so a later edit of a settled trade passes
        // on the time of that edit.
        figures.settledAtMsecs = std::int64_t{now().toMSecsSinceEpoch()};
    }
    rows::writeTradeFigures(db, tradeId, figures);
}

void Journal::editLeg(std::int64_t legId, const QString &odds, const QString &commission, const QString &stake)
{
    // The outcome is not being changed and is not known here, so "-" fills its place while the
    // numbers are checked.
    const st::Leg leg = calcLeg(QStringLiteral("-"), odds, commission, stake);
    checkLeg(leg, 1);
    writing(QCoreApplication::translate("journal::Journal", "Changing a leg"), [&] {
        sql::Database &db = m_database.db();
        sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
        // The trade may be settled: this asks only which trade the leg belongs to, unlike
        // openTradeOfLeg().
        const std::optional<std::int64_t> tradeId = rows::tradeOfLeg(db, legId);
        if (!tradeId)
            throw Failure(QCoreApplication::translate("journal::Journal", "That leg is no longer in the journal"));
        rows::writeLegTerms(db, legId, leg);
        rewriteFigures(*tradeId, std::nullopt);
        transaction.commit();
    });
}

void Journal::settle(std::int64_t tradeId, const QString &winningOutcome)
{
    writing(QCoreApplication::translate("journal::Journal", "Settling trade %1").arg(tradeId), [&] {
        sql::Database &db = m_database.db();
        sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
        // Checked inside the transaction, so the outcome is still the trade's when the winner is
        // written.
        if (!rows::hasOutcome(db, tradeId, winningOutcome))
            throw Failure(QCoreApplication::translate("journal::Journal", "'%1' is not an outcome of trade %2")
                              .arg(winningOutcome)
                              .arg(tradeId));
        // Must run before the figures are worked out, since rewriteFigures() reads the legs back
        // from the database and would otherwise miss what this changes.
        rows::placeAsPlanned(db, tradeId);
        rewriteFigures(tradeId, winningOutcome);
        transaction.commit();
    });
}

// The gate for marking a leg placed or rejected. It is called inside the caller's transaction, so
// the state it approves cannot change before the write.
std::int64_t Journal::openTradeOfLeg(std::int64_t legId)
{
    const std::optional<rows::LegRow> leg = rows::readLeg(m_database.db(), legId);
    if (!leg)
        throw Failure(QCoreApplication::translate("journal::Journal", "That leg is no longer in the journal"));
    if (leg->tradeState == TradeState::Settled)
        throw Failure(QCoreApplication::translate("journal::Journal", "Trade %1 is settled: its legs stay as they are")
                          .arg(leg->tradeId));
    // A rejected leg passes even though it is void, so a leg marked rejected can still be marked
    // placed later. A leg void for another reason is refused.
    if (leg->state == LegState::Void && leg->placement != LegPlacement::Rejected)
        throw Failure(QCoreApplication::translate("journal::Journal", "That leg is void"));
    return leg->tradeId;
}

void Journal::markPlaced(std::int64_t legId, const QString &odds, const QString &stake, const QDateTime &when)
{
    const QString oddsText = odds.trimmed();
    const QString stakeText = stake.trimmed();
    // Turns a parse failure into an empty result, so odds and stake can each be refused with a
    // message of their own.
    const auto parsed = [](const QString &text) -> std::optional<calc::exact::Rational> {
        try {
            return calc::exact::ParseDecimal(utf8(text));
        } catch (const calc::Failure &) {
            return std::nullopt;
        }
    };
    const std::optional<calc::exact::Rational> oddsValue = parsed(oddsText);
    if (!oddsValue)
        throw Failure(
            QCoreApplication::translate("journal::Journal", "The accepted odds '%1' are not a number").arg(oddsText));
    // Decimal odds include the stake: at exactly 1 a winning bet would only return it, so 1 is
    // refused and 1.01 passes.
    if (*oddsValue <= 1)
        throw Failure(QCoreApplication::translate("journal::Journal", "The accepted odds must be above 1"));
    const std::optional<calc::exact::Rational> stakeValue = parsed(stakeText);
    if (!stakeValue)
        throw Failure(
            QCoreApplication::translate("journal::Journal", "The accepted stake '%1' is not a number").arg(stakeText));
    if (*stakeValue <= 0)
        throw Failure(QCoreApplication::translate("journal::Journal", "The accepted stake must be above 0"));
    // A stake passes only if rounding leaves it unchanged: 10.50 does, while 10.005 rounds to
    // 10.00 and is refused.
    if (calc::exact::RoundHalfEven(*stakeValue, 2) != *stakeValue)
        throw Failure(QCoreApplication::translate("journal::Journal", "The accepted stake must be in whole cents"));
    const QDateTime at = when.isValid() ? when : now();
    writing(QCoreApplication::translate("journal::Journal", "Marking a leg placed"), [&] {
        sql::Database &db = m_database.db();
        sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
        const std::int64_t tradeId = openTradeOfLeg(legId);
        rows::writePlacement(
            db, legId,
            rows::Placing{LegPlacement::Placed, std::int64_t{at.toMSecsSinceEpoch()}, utf8(oddsText), utf8(stakeText)});
        rewriteFigures(tradeId, std::nullopt);
        transaction.commit();
    });
}

// A rejection carries no odds or stake, so both are passed empty. Marking a rejected leg again is
// accepted, with the new time.
void Journal::markRejected(std::int64_t legId, const QDateTime &when)
{
    const QDateTime at = when.isValid() ? when : now();
    writing(QCoreApplication::translate("journal::Journal", "Marking a leg rejected"), [&] {
        sql::Database &db = m_database.db();
        sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
        const std::int64_t tradeId = openTradeOfLeg(legId);
        rows::writePlacement(db, legId,
                             rows::Placing{LegPlacement::Rejected, std::int64_t{at.toMSecsSinceEpoch()}, {}, {}});
        rewriteFigures(tradeId, std::nullopt);
        transaction.commit();
    });
}

// Works in two passes. The first checks the texts without the database and fills terms, so that
// terms[i] belongs to revised[i]. The second applies them in one transaction. An id of 0 means a
// new leg: for ids 7 and 0, leg 7 takes terms[0] and a leg is added with terms[1]. Legs of the
// trade that are not listed are not written to by the loop.
void Journal::reviseLegs(std::int64_t tradeId, const std::vector<RevisedLeg> &revised)
{
    std::vector<st::Leg> terms;
    for (std::size_t i = 0; i < revised.size(); ++i) {
        const RevisedLeg &leg = revised[i];
        // The number is the place in the list given, not in the stored trade.
        const int number = static_cast<int>(i) + 1;
        if (leg.legId == 0 && leg.bookmaker.trimmed().isEmpty())
            throw Failure(
                QCoreApplication::translate("journal::Journal", "Leg %1: the bookmaker is missing").arg(number));
        terms.push_back(
            calcLeg(leg.legId == 0 ? leg.outcome : QStringLiteral("-"), leg.odds, leg.commission, leg.stake));
        checkLeg(terms.back(), number);
    }
    writing(QCoreApplication::translate("journal::Journal", "Re-planning trade %1").arg(tradeId), [&] {
        sql::Database &db = m_database.db();
        sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
        const std::optional<JournalTrade> stored = [&]() -> std::optional<JournalTrade> {
            std::vector<JournalTrade> found = rows::readOneWithin(db, tradeId);
            if (found.empty())
                return std::nullopt;
            return std::move(found.front());
        }();
        if (!stored)
            throw Failure(
                QCoreApplication::translate("journal::Journal", "Trade %1 is no longer in the journal").arg(tradeId));
        if (stored->state == TradeState::Settled)
            throw Failure(
                QCoreApplication::translate("journal::Journal", "Trade %1 is settled: its legs stay as they are")
                    .arg(tradeId));
        for (std::size_t i = 0; i < revised.size(); ++i) {
            const RevisedLeg &leg = revised[i];
            if (leg.legId == 0) {
                rows::insertPlannedLeg(db, tradeId, leg.bookmaker.trimmed(), terms[i]);
                continue;
            }
            // The search covers this trade's legs only, so the id of a leg in another trade is
            // refused. A refusal here also keeps back the legs handled earlier in the loop, as the
            // commit is not reached.
            const auto found = std::find_if(stored->legs.begin(), stored->legs.end(),
                                            [&](const JournalLeg &l) { return l.id == leg.legId; });
            if (found == stored->legs.end())
                throw Failure(QCoreApplication::translate("journal::Journal", "That leg is no longer in the journal"));
            // Judged on the legs as read at the start of the transaction: a leg placed since the
            // caller last looked is refused, not overwritten.
            if (!found->toPlace())
                throw Failure(QCoreApplication::translate("journal::Journal",
                                                          "The leg at %1 is no longer to place: only planned legs "
                                                          "can be re-planned")
                                  .arg(found->bookmaker));
            rows::writePlan(db, leg.legId, terms[i]);
        }
        rewriteFigures(tradeId, std::nullopt);
        transaction.commit();
    });
}

// Legs of settled trades are accepted too. Voiding the last live leg of an open trade turns the
// trade void through rewriteFigures().
void Journal::voidLeg(std::int64_t legId)
{
    writing(QCoreApplication::translate("journal::Journal", "Voiding a leg"), [&] {
        sql::Database &db = m_database.db();
        sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
        const std::optional<std::int64_t> tradeId = rows::tradeOfLeg(db, legId);
        if (!tradeId)
            throw Failure(QCoreApplication::translate("journal::Journal", "That leg is no longer in the journal"));
        rows::markLegVoid(db, legId);
        rewriteFigures(*tradeId, std::nullopt);
        transaction.commit();
    });
}

void Journal::deleteTrade(std::int64_t tradeId)
{
    writing(QCoreApplication::translate("journal::Journal", "Deleting trade %1").arg(tradeId), [&] {
        sql::Database &db = m_database.db();
        sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
        // Only the latest deletion can be undone: the one before it goes for good now.
        rows::dropDeleted(db);
        // Comes after the drop, which would otherwise remove this trade as well. If the trade is
        // gone, the throw skips the commit, so the earlier deletion can still be undone.
        if (!rows::markDeleted(db, tradeId, std::int64_t{now().toMSecsSinceEpoch()}))
            throw Failure(
                QCoreApplication::translate("journal::Journal", "Trade %1 is no longer in the journal").arg(tradeId));
        transaction.commit();
    });
}

bool Journal::canUndoDelete()
{
    return rows::hasDeleted(m_database.db());
}

std::int64_t Journal::undoDelete()
{
    return writing(QCoreApplication::translate("journal::Journal", "Bringing back the trade deleted last"),
                   [&]() -> std::int64_t {
                       sql::Database &db = m_database.db();
                       sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
                       const std::optional<std::int64_t> id = rows::restoreDeleted(db);
                       // Nothing to bring back is not a failure: 0 is returned, and with nothing
                       // changed there is nothing to commit.
                       if (!id)
                           return 0;
                       transaction.commit();
                       return *id;
                   });
}

// Reads do not go through writing(), so the journal can still be shown when it cannot be written.
std::vector<JournalTrade> Journal::trades()
{
    try {
        return rows::readAll(m_database.db());
    } catch (const Failure &failure) {
        throw store::toldFailure(failure, QCoreApplication::translate("journal::Journal", "Reading the journal"),
                                 m_database.filePath());
    }
}

std::vector<JournalTrade> Journal::placingHistory(const QStringList &bookmakers)
{
    try {
        return rows::readPlacings(m_database.db(), bookmakers);
    } catch (const Failure &failure) {
        throw store::toldFailure(failure, QCoreApplication::translate("journal::Journal", "Reading the journal"),
                                 m_database.filePath());
    }
}

// A missing trade gives an empty result, while a failed read throws, so the caller can tell the
// two apart.
std::optional<JournalTrade> Journal::trade(std::int64_t id)
{
    std::vector<JournalTrade> found;
    try {
        found = rows::readOne(m_database.db(), id);
    } catch (const Failure &failure) {
        throw store::toldFailure(failure, QCoreApplication::translate("journal::Journal", "Reading trade %1").arg(id),
                                 m_database.filePath());
    }
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

void Journal::backupTo(const QString &filePath)
{
    // The copy is what may fail to be written: the box names it, not the journal.
    try {
        m_database.db().backupTo(filePath);
    } catch (const Failure &failure) {
        throw store::toldFailure(failure, QCoreApplication::translate("journal::Journal", "Backing up the journal"),
                                 filePath);
    }
}

} // namespace journal
