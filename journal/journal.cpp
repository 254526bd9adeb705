#include "journal/journal.h"

#include "store/localdb.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <thread>
#include <unordered_map>

namespace journal {

using store::Failure;
namespace sql = store::sql;

namespace st = calc::settlement;

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// The failures of calc speak of the texts; the journal's callers expect store::Failure.
template <typename F> auto translated(F &&work)
{
    try {
        return work();
    } catch (const calc::Failure &failure) {
        throw Failure(QString::fromUtf8(failure.what()));
    }
}

const char *stateKey(TradeState state)
{
    switch (state) {
    case TradeState::Open:
        return "open";
    case TradeState::Settled:
        return "settled";
    case TradeState::Void:
        return "void";
    }
    return "open";
}

const char *stateKey(LegState state)
{
    switch (state) {
    case LegState::Open:
        return "open";
    case LegState::Won:
        return "won";
    case LegState::Lost:
        return "lost";
    case LegState::Void:
        return "void";
    }
    return "open";
}

TradeState tradeStateFrom(std::string_view key)
{
    if (key == "settled")
        return TradeState::Settled;
    if (key == "void")
        return TradeState::Void;
    return TradeState::Open;
}

LegState legStateFrom(std::string_view key)
{
    if (key == "won")
        return LegState::Won;
    if (key == "lost")
        return LegState::Lost;
    if (key == "void")
        return LegState::Void;
    return LegState::Open;
}

QString commissionOrZero(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
}

st::Leg calcLeg(const QString &outcome, const QString &odds, const QString &commission, const QString &stake,
                LegState state = LegState::Open)
{
    return st::Leg{utf8(outcome), utf8(odds.trimmed()), utf8(commissionOrZero(commission)), utf8(stake.trimmed()),
                   state};
}

void checkLeg(const st::Leg &leg, int number)
{
    try {
        st::CheckLeg(leg);
    } catch (const calc::Failure &failure) {
        throw Failure(QStringLiteral("Leg %1: %2").arg(number).arg(QString::fromUtf8(failure.what())));
    }
}

// Local day and month of a UTC instant. Converting to local time is slow next to everything else opening the
// journal does, so one UTC day is converted twice, at its start and its end: where both have the same offset
// from UTC (every day but those of a change of clocks), that offset serves every instant of the day.
class LocalCalendar
{
public:
    QDate dateOf(qint64 msecsSinceEpoch)
    {
        constexpr qint64 day = 24 * 3600 * 1000;
        const qint64 dayNumber = msecsSinceEpoch / day - (msecsSinceEpoch % day < 0 ? 1 : 0);
        auto found = m_offsets.find(dayNumber);
        if (found == m_offsets.end()) {
            const int first = offsetAt(dayNumber * day);
            const int last = offsetAt(dayNumber * day + day - 1);
            found = m_offsets.emplace(dayNumber, first == last ? std::optional<int>(first) : std::nullopt).first;
        }
        const int offset = found->second ? *found->second : offsetAt(msecsSinceEpoch);
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch + qint64{offset} * 1000, Qt::UTC).date();
    }

private:
    static int offsetAt(qint64 msecsSinceEpoch)
    {
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC).toLocalTime().offsetFromUtc();
    }

    std::unordered_map<qint64, std::optional<int>> m_offsets;
};

} // namespace

QStringList JournalTrade::outcomes() const
{
    QStringList names;
    for (const JournalLeg &leg : legs) {
        if (!names.contains(leg.outcome))
            names << leg.outcome;
    }
    return names;
}

QString stateText(TradeState state)
{
    return QString::fromLatin1(stateKey(state));
}

QString stateText(LegState state)
{
    return QString::fromLatin1(stateKey(state));
}

bool JournalFilter::matches(const JournalTrade &trade) const
{
    if (from.isValid() && trade.localDay < from.toJulianDay())
        return false;
    if (to.isValid() && trade.localDay > to.toJulianDay())
        return false;
    if (state && trade.state != *state)
        return false;
    if (!bookmaker.isEmpty()) {
        return std::any_of(trade.legs.begin(), trade.legs.end(), [this](const JournalLeg &leg) {
            return leg.bookmaker.compare(bookmaker, Qt::CaseInsensitive) == 0;
        });
    }
    return true;
}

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
            if (shared != sharedRows.end() && shared->second.first == leg.bookmaker.size()) {
                rowOfLeg = shared->second.second;
            } else {
                auto exact = exactRows.constFind(leg.bookmaker);
                if (exact == exactRows.constEnd()) {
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
            JournalTotals::Bookmaker &bookmaker = totals.bookmakers[rowOfLeg];
            if (leg.state == LegState::Open)
                totals.openStakeCents += leg.stakeCents;
            if (leg.state != LegState::Void) {
                bookmaker.turnoverCents += leg.stakeCents;
                month.turnoverCents += leg.stakeCents;
            }
            if (leg.state == LegState::Won || leg.state == LegState::Lost)
                bookmaker.netCents += leg.resultCents;
        }
    }
    std::sort(totals.bookmakers.begin(), totals.bookmakers.end(),
              [](const auto &a, const auto &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    for (auto &[key, month] : months) {
        month.month = QDate(key / 12, key % 12 + 1, 1);
        totals.months.push_back(month);
    }
    return totals;
}

Journal::Journal(LocalDatabase &database, Clock clock) : m_database(database), m_clock(std::move(clock))
{
    // Opening the journal reads every row: through a memory map, SQLite reads them in place instead of copying
    // each page into its cache first.
    m_database.db().execute("PRAGMA mmap_size = 268435456");
}

QDateTime Journal::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

std::int64_t Journal::record(const RecordedTrade &trade)
{
    if (trade.legs.empty())
        throw Failure(QStringLiteral("A trade needs at least one leg"));
    std::vector<st::Leg> legs;
    for (std::size_t i = 0; i < trade.legs.size(); ++i) {
        const RecordedLeg &leg = trade.legs[i];
        const int number = static_cast<int>(i) + 1;
        if (leg.bookmaker.trimmed().isEmpty())
            throw Failure(QStringLiteral("Leg %1: the bookmaker is missing").arg(number));
        legs.push_back(calcLeg(leg.outcome, leg.odds, leg.commission, leg.stake));
        checkLeg(legs.back(), number);
    }
    const QString expected = fromStd(calc::exact::FormatRounded(*st::WorstCaseProfit(legs), 2));
    QString recorded = expected;
    if (!trade.worstCaseProfit.trimmed().isEmpty()) {
        recorded = translated(
            [&] { return fromStd(calc::exact::FormatExact(calc::exact::ParseDecimal(utf8(trade.worstCaseProfit)))); });
    }
    const QDateTime when = trade.when.isValid() ? trade.when : now();

    sql::Database &db = m_database.db();
    sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
    sql::Statement insertTrade = db.prepare(
        "INSERT INTO journal_trade (recorded_at, sport, event_date, players, state, recorded_profit, expected_profit) "
        "VALUES (?1, ?2, ?3, ?4, 'open', ?5, ?6)");
    insertTrade.bind(1, std::int64_t{when.toMSecsSinceEpoch()});
    insertTrade.bind(2, trade.sport);
    insertTrade.bind(3, trade.eventDate);
    insertTrade.bind(4, trade.players);
    insertTrade.bind(5, recorded);
    insertTrade.bind(6, expected);
    insertTrade.run();
    const std::int64_t id = db.lastInsertRowId();
    sql::Statement insertLeg =
        db.prepare("INSERT INTO journal_leg (trade_id, position, bookmaker, outcome, odds, commission, stake, state) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'open')");
    for (std::size_t i = 0; i < legs.size(); ++i) {
        insertLeg.reset();
        insertLeg.bind(1, id);
        insertLeg.bind(2, static_cast<int>(i));
        insertLeg.bind(3, trade.legs[i].bookmaker);
        insertLeg.bindUtf8(4, legs[i].outcome);
        insertLeg.bindUtf8(5, legs[i].odds);
        insertLeg.bindUtf8(6, legs[i].commission);
        insertLeg.bindUtf8(7, legs[i].stake);
        insertLeg.run();
    }
    transaction.commit();
    return id;
}

void Journal::rewriteFigures(std::int64_t tradeId, const std::optional<QString> &winningOutcome)
{
    sql::Database &db = m_database.db();
    sql::Statement readLegs = db.prepare(
        "SELECT id, outcome, odds, commission, stake, state FROM journal_leg WHERE trade_id = ?1 ORDER BY position");
    readLegs.bind(1, tradeId);
    std::vector<std::int64_t> ids;
    std::vector<st::Leg> legs;
    while (readLegs.step()) {
        ids.push_back(readLegs.int64(0));
        legs.push_back(st::Leg{std::string(readLegs.utf8(1)), std::string(readLegs.utf8(2)),
                               std::string(readLegs.utf8(3)), std::string(readLegs.utf8(4)),
                               legStateFrom(readLegs.utf8(5))});
    }
    sql::Statement readTrade = db.prepare("SELECT winning_outcome FROM journal_trade WHERE id = ?1");
    readTrade.bind(1, tradeId);
    if (!readTrade.step())
        throw Failure(QStringLiteral("Trade %1 is no longer in the journal").arg(tradeId));
    std::optional<std::string> winner;
    if (winningOutcome)
        winner = utf8(*winningOutcome);
    else if (!readTrade.isNull(0))
        winner = std::string(readTrade.utf8(0));
    readTrade.reset();

    if (winner) {
        const std::vector<LegState> states = st::StatesForWinner(legs, *winner);
        for (std::size_t i = 0; i < legs.size(); ++i)
            legs[i].state = states[i];
    }
    const bool allVoid =
        std::all_of(legs.begin(), legs.end(), [](const st::Leg &leg) { return leg.state == LegState::Void; });
    const TradeState state = allVoid ? TradeState::Void : winner ? TradeState::Settled : TradeState::Open;

    sql::Statement writeLeg = db.prepare("UPDATE journal_leg SET state = ?2, result = ?3 WHERE id = ?1");
    for (std::size_t i = 0; i < legs.size(); ++i) {
        writeLeg.reset();
        writeLeg.bind(1, ids[i]);
        writeLeg.bindUtf8(2, stateKey(legs[i].state));
        if (legs[i].state == LegState::Open)
            writeLeg.bindNull(3);
        else
            writeLeg.bind(3, fromStd(calc::exact::FormatRounded(st::LegResult(legs[i], legs[i].state), 2)));
        writeLeg.run();
    }
    sql::Statement writeTrade = db.prepare("UPDATE journal_trade SET state = ?2, winning_outcome = ?3, "
                                           "expected_profit = ?4, realised_profit = ?5, settled_at = ?6 WHERE id = ?1");
    writeTrade.bind(1, tradeId);
    writeTrade.bindUtf8(2, stateKey(state));
    if (winner)
        writeTrade.bindUtf8(3, *winner);
    else
        writeTrade.bindNull(3);
    writeTrade.bind(4, fromStd(calc::exact::FormatRounded(*st::WorstCaseProfit(legs), 2)));
    if (state == TradeState::Open) {
        writeTrade.bindNull(5);
        writeTrade.bindNull(6);
    } else {
        writeTrade.bind(5, fromStd(calc::exact::FormatRounded(st::RealisedProfit(legs), 2)));
        writeTrade.bind(6, std::int64_t{now().toMSecsSinceEpoch()});
    }
    writeTrade.run();
}

void Journal::editLeg(std::int64_t legId, const QString &odds, const QString &commission, const QString &stake)
{
    const st::Leg leg = calcLeg(QStringLiteral("-"), odds, commission, stake);
    checkLeg(leg, 1);
    sql::Database &db = m_database.db();
    sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
    sql::Statement find = db.prepare("SELECT l.trade_id FROM journal_leg l JOIN journal_trade t ON t.id = l.trade_id "
                                     "WHERE l.id = ?1 AND t.deleted_at IS NULL");
    find.bind(1, legId);
    if (!find.step())
        throw Failure(QStringLiteral("That leg is no longer in the journal"));
    const std::int64_t tradeId = find.int64(0);
    find.reset();
    sql::Statement update = db.prepare("UPDATE journal_leg SET odds = ?2, commission = ?3, stake = ?4 WHERE id = ?1");
    update.bind(1, legId);
    update.bindUtf8(2, leg.odds);
    update.bindUtf8(3, leg.commission);
    update.bindUtf8(4, leg.stake);
    update.run();
    rewriteFigures(tradeId, std::nullopt);
    transaction.commit();
}

void Journal::settle(std::int64_t tradeId, const QString &winningOutcome)
{
    sql::Database &db = m_database.db();
    sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
    sql::Statement find = db.prepare("SELECT 1 FROM journal_leg l JOIN journal_trade t ON t.id = l.trade_id "
                                     "WHERE t.id = ?1 AND t.deleted_at IS NULL AND l.outcome = ?2");
    find.bind(1, tradeId);
    find.bind(2, winningOutcome);
    if (!find.step())
        throw Failure(QStringLiteral("'%1' is not an outcome of trade %2").arg(winningOutcome).arg(tradeId));
    find.reset();
    rewriteFigures(tradeId, winningOutcome);
    transaction.commit();
}

void Journal::voidLeg(std::int64_t legId)
{
    sql::Database &db = m_database.db();
    sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
    sql::Statement find = db.prepare("SELECT l.trade_id FROM journal_leg l JOIN journal_trade t ON t.id = l.trade_id "
                                     "WHERE l.id = ?1 AND t.deleted_at IS NULL");
    find.bind(1, legId);
    if (!find.step())
        throw Failure(QStringLiteral("That leg is no longer in the journal"));
    const std::int64_t tradeId = find.int64(0);
    find.reset();
    sql::Statement update = db.prepare("UPDATE journal_leg SET state = 'void' WHERE id = ?1");
    update.bind(1, legId);
    update.run();
    rewriteFigures(tradeId, std::nullopt);
    transaction.commit();
}

void Journal::deleteTrade(std::int64_t tradeId)
{
    sql::Database &db = m_database.db();
    sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
    // Only the latest deletion can be undone: the one before it goes for good now.
    db.execute("DELETE FROM journal_trade WHERE deleted_at IS NOT NULL");
    sql::Statement mark = db.prepare("UPDATE journal_trade SET deleted_at = ?2 WHERE id = ?1 AND deleted_at IS NULL");
    mark.bind(1, tradeId);
    mark.bind(2, std::int64_t{now().toMSecsSinceEpoch()});
    mark.run();
    if (db.changes() != 1)
        throw Failure(QStringLiteral("Trade %1 is no longer in the journal").arg(tradeId));
    transaction.commit();
}

bool Journal::canUndoDelete()
{
    sql::Statement query = m_database.db().prepare("SELECT 1 FROM journal_trade WHERE deleted_at IS NOT NULL");
    return query.step();
}

std::int64_t Journal::undoDelete()
{
    sql::Database &db = m_database.db();
    sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
    sql::Statement find = db.prepare("SELECT id FROM journal_trade WHERE deleted_at IS NOT NULL");
    if (!find.step())
        return 0;
    const std::int64_t id = find.int64(0);
    find.reset();
    db.execute("UPDATE journal_trade SET deleted_at = NULL WHERE deleted_at IS NOT NULL");
    transaction.commit();
    return id;
}

std::vector<JournalTrade> Journal::trades()
{
    return load(std::nullopt);
}

std::optional<JournalTrade> Journal::trade(std::int64_t id)
{
    std::vector<JournalTrade> found = load(id);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

namespace {

// Bookmakers, outcomes, odds and the like repeat across thousands of legs: one copy each.
class SharedTexts
{
public:
    QString operator()(std::string_view bytes)
    {
        const QByteArray key = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        auto found = m_texts.constFind(key);
        if (found != m_texts.constEnd())
            return *found;
        const QString text = QString::fromUtf8(key);
        m_texts.insert(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), text);
        return text;
    }

private:
    QHash<QByteArray, QString> m_texts;
};

struct LoadedLeg
{
    std::int64_t tradeId = 0;
    int position = 0;
    JournalLeg leg;
};

// Which rows a read takes: the trades, and the legs, whose numbers lie in [first, last]; or one trade's.
struct Rows
{
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool oneTrade = false; // first == last is the trade's number; its legs are found by it
};

constexpr std::int64_t LastNumber = std::numeric_limits<std::int64_t>::max();

std::vector<JournalTrade> readTrades(sql::Database &db, const Rows &rows, std::size_t expected)
{
    std::vector<JournalTrade> trades;
    trades.reserve(expected);
    LocalCalendar calendar;
    SharedTexts shared;
    sql::Statement query =
        db.prepare("SELECT id, recorded_at, sport, event_date, players, state, winning_outcome, recorded_profit, "
                   "expected_profit, realised_profit FROM journal_trade "
                   "WHERE deleted_at IS NULL AND id BETWEEN ?1 AND ?2 ORDER BY id");
    query.bind(1, rows.first);
    query.bind(2, rows.last);
    while (query.step()) {
        JournalTrade &trade = trades.emplace_back();
        trade.id = query.int64(0);
        trade.legs.reserve(3);
        const std::int64_t msecs = query.int64(1);
        trade.when = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
        const QDate day = calendar.dateOf(msecs);
        trade.localDay = static_cast<qint32>(day.toJulianDay());
        trade.localMonth = day.year() * 12 + day.month() - 1;
        trade.sport = shared(query.utf8(2));
        trade.eventDate = shared(query.utf8(3));
        trade.players = query.text(4);
        trade.state = tradeStateFrom(query.utf8(5));
        trade.winningOutcome = query.isNull(6) ? QString() : shared(query.utf8(6));
        trade.recordedProfit = shared(query.utf8(7));
        trade.expectedProfit = shared(query.utf8(8));
        if (!query.isNull(9)) {
            trade.realisedProfit = query.text(9);
            trade.realisedCents = st::ParseCents(query.utf8(9));
        }
    }
    return trades;
}

// In the table's own order, which is cheaper than a join that looks every leg up by its trade.
std::vector<LoadedLeg> readLegs(sql::Database &db, const Rows &rows, std::size_t expected)
{
    std::vector<LoadedLeg> legs;
    legs.reserve(expected); // a leg is large: growing the vector would move every one read so far
    SharedTexts shared;
    sql::Statement query = db.prepare(
        rows.oneTrade ? "SELECT trade_id, position, id, bookmaker, outcome, odds, commission, stake, state, result "
                        "FROM journal_leg WHERE trade_id = ?1 AND ?1 = ?2"
                      : "SELECT trade_id, position, id, bookmaker, outcome, odds, commission, stake, state, result "
                        "FROM journal_leg WHERE id BETWEEN ?1 AND ?2");
    query.bind(1, rows.first);
    query.bind(2, rows.last);
    while (query.step()) {
        LoadedLeg &loaded = legs.emplace_back();
        loaded.tradeId = query.int64(0);
        loaded.position = static_cast<int>(query.int64(1));
        JournalLeg &leg = loaded.leg;
        leg.id = query.int64(2);
        leg.bookmaker = shared(query.utf8(3));
        leg.outcome = shared(query.utf8(4));
        leg.odds = shared(query.utf8(5));
        leg.commission = shared(query.utf8(6));
        leg.stake = query.text(7);
        leg.stakeCents = st::ParseCents(query.utf8(7));
        leg.state = legStateFrom(query.utf8(8));
        if (!query.isNull(9)) {
            leg.result = query.text(9);
            leg.resultCents = st::ParseCents(query.utf8(9));
        }
    }
    return legs;
}

bool legBefore(const LoadedLeg &a, const LoadedLeg &b)
{
    return a.tradeId != b.tradeId ? a.tradeId < b.tradeId : a.position < b.position;
}

// The legs in the order of their trades and positions.
void attachSorted(std::vector<JournalTrade> &trades, std::vector<LoadedLeg> &legs)
{
    auto trade = trades.begin();
    for (LoadedLeg &loaded : legs) {
        while (trade != trades.end() && trade->id < loaded.tradeId)
            ++trade;
        if (trade == trades.end())
            break;
        if (trade->id == loaded.tradeId)
            trade->legs.push_back(std::move(loaded.leg));
        // otherwise a deleted trade's leg
    }
}

// Legs read in parts, each in the order of the legs' numbers. They are written with their trade, so they come
// in the order of their trades and positions, part after part; otherwise they are put in that order first.
void attachLegs(std::vector<JournalTrade> &trades, std::vector<std::vector<LoadedLeg>> &parts)
{
    bool ordered = true;
    const LoadedLeg *previous = nullptr;
    for (const std::vector<LoadedLeg> &part : parts) {
        if (part.empty())
            continue;
        if ((previous && !legBefore(*previous, part.front())) || !std::is_sorted(part.begin(), part.end(), legBefore)) {
            ordered = false;
            break;
        }
        previous = &part.back();
    }
    if (ordered) {
        for (std::vector<LoadedLeg> &part : parts)
            attachSorted(trades, part);
        return;
    }
    std::vector<LoadedLeg> all;
    for (std::vector<LoadedLeg> &part : parts)
        all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    std::stable_sort(all.begin(), all.end(), legBefore);
    attachSorted(trades, all);
}

// One part of the whole journal, read on a connection of its own.
struct Part
{
    Rows trades;
    Rows legs;
    std::vector<JournalTrade> readTrades;
    std::vector<LoadedLeg> readLegs;
    std::exception_ptr failure;
};

void readPart(sql::Database &db, Part &part)
{
    const auto expected = [](const Rows &rows) {
        if (rows.last == LastNumber || rows.last < 1)
            return std::size_t{256};
        return std::size_t(std::min<std::int64_t>(rows.last - std::max<std::int64_t>(rows.first, 1) + 1, 1 << 22));
    };
    sql::Transaction transaction(db);
    part.readTrades = readTrades(db, part.trades, expected(part.trades));
    part.readLegs = readLegs(db, part.legs, expected(part.legs));
}

} // namespace

std::vector<JournalTrade> Journal::load(std::optional<std::int64_t> id)
{
    sql::Database &db = m_database.db();
    if (id) {
        sql::Transaction transaction(db); // the trade and its legs as of one moment
        const Rows one{*id, *id, true};
        std::vector<JournalTrade> trades = readTrades(db, one, 1);
        std::vector<std::vector<LoadedLeg>> legs;
        legs.push_back(readLegs(db, one, 3));
        attachLegs(trades, legs);
        return trades;
    }
    // The whole journal in parts by number, each part on a connection of its own in a thread of its own, the
    // first on this one. Only this program's window thread writes the journal, and it is busy here, so every
    // part reads the same state.
    std::int64_t lastTrade = 0;
    std::int64_t lastLeg = 0;
    {
        sql::Statement last =
            db.prepare("SELECT (SELECT max(id) FROM journal_trade), (SELECT max(id) FROM journal_leg)");
        if (last.step()) {
            lastTrade = last.isNull(0) ? 0 : last.int64(0);
            lastLeg = last.isNull(1) ? 0 : last.int64(1);
        }
    }
    // A small journal is quicker read at once than a thread is started.
    const std::size_t count =
        lastLeg < 8192 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<Part> parts(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto bound = [&](std::int64_t last, std::size_t at) {
            return at == count ? LastNumber : std::int64_t(double(last) * double(at) / double(count));
        };
        parts[i].trades = {i == 0 ? std::numeric_limits<std::int64_t>::min() : bound(lastTrade, i) + 1,
                           bound(lastTrade, i + 1), false};
        parts[i].legs = {i == 0 ? std::numeric_limits<std::int64_t>::min() : bound(lastLeg, i) + 1,
                         bound(lastLeg, i + 1), false};
    }
    const QString path = db.filePath();
    std::vector<std::thread> readers;
    readers.reserve(count - 1);
    for (std::size_t i = 1; i < count; ++i) {
        readers.emplace_back([&part = parts[i], path] {
            try {
                sql::Database own(path, sql::Database::OpenMode::ReadWrite);
                own.execute("PRAGMA mmap_size = 268435456");
                readPart(own, part);
            } catch (...) {
                part.failure = std::current_exception();
            }
        });
    }
    try {
        readPart(db, parts[0]);
    } catch (...) {
        parts[0].failure = std::current_exception();
    }
    for (std::thread &reader : readers)
        reader.join();
    for (const Part &part : parts) {
        if (part.failure)
            std::rethrow_exception(part.failure);
    }
    std::vector<JournalTrade> trades = std::move(parts[0].readTrades);
    std::size_t total = trades.size();
    for (std::size_t i = 1; i < count; ++i)
        total += parts[i].readTrades.size();
    trades.reserve(total);
    std::vector<std::vector<LoadedLeg>> legs;
    legs.reserve(count);
    for (Part &part : parts) {
        if (&part != &parts[0])
            trades.insert(trades.end(), std::make_move_iterator(part.readTrades.begin()),
                          std::make_move_iterator(part.readTrades.end()));
        legs.push_back(std::move(part.readLegs));
    }
    attachLegs(trades, legs);
    return trades;
}

void Journal::backupTo(const QString &filePath)
{
    m_database.db().backupTo(filePath);
}

} // namespace journal
