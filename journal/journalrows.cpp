#include "journal/journalrows.h"

#include "journal/localcalendar.h"

#include "store/sqlite.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>
#include <unordered_map>

namespace journal::rows {

namespace sql = store::sql;
namespace st = calc::settlement;

namespace {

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

LegPlacement placementFrom(std::string_view key)
{
    if (key == "planned")
        return LegPlacement::Planned;
    if (key == "rejected")
        return LegPlacement::Rejected;
    return LegPlacement::Placed;
}

} // namespace

const char *placementKey(LegPlacement placement)
{
    switch (placement) {
    case LegPlacement::Planned:
        return "planned";
    case LegPlacement::Placed:
        return "placed";
    case LegPlacement::Rejected:
        return "rejected";
    }
    return "placed";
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

void mapForReading(Database &db)
{
    db.execute("PRAGMA mmap_size = 268435456");
}

std::int64_t insertTrade(Database &db, const RecordedTrade &trade, std::int64_t recordedAtMsecs,
                         const QString &recordedProfit, const QString &expectedProfit, const std::vector<st::Leg> &legs)
{
    sql::Statement insertTrade = db.prepare(
        "INSERT INTO journal_trade (recorded_at, sport, event_date, players, state, recorded_profit, expected_profit) "
        "VALUES (?1, ?2, ?3, ?4, 'open', ?5, ?6)");
    insertTrade.bind(1, recordedAtMsecs);
    insertTrade.bind(2, trade.sport);
    insertTrade.bind(3, trade.eventDate);
    insertTrade.bind(4, trade.players);
    insertTrade.bind(5, recordedProfit);
    insertTrade.bind(6, expectedProfit);
    insertTrade.run();
    const std::int64_t id = db.lastInsertRowId();
    sql::Statement insertLeg = db.prepare(
        "INSERT INTO journal_leg (trade_id, position, bookmaker, outcome, odds, commission, stake, state, "
        "placement, planned_odds, planned_stake) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'open', 'planned', ?5, ?7)");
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
    return id;
}

std::optional<std::int64_t> tradeOfLeg(Database &db, std::int64_t legId)
{
    sql::Statement find = db.prepare("SELECT l.trade_id FROM journal_leg l JOIN journal_trade t ON t.id = l.trade_id "
                                     "WHERE l.id = ?1 AND t.deleted_at IS NULL");
    find.bind(1, legId);
    if (!find.step())
        return std::nullopt;
    const std::int64_t tradeId = find.int64(0);
    find.reset();
    return tradeId;
}

bool hasOutcome(Database &db, std::int64_t tradeId, const QString &outcome)
{
    sql::Statement find = db.prepare("SELECT 1 FROM journal_leg l JOIN journal_trade t ON t.id = l.trade_id "
                                     "WHERE t.id = ?1 AND t.deleted_at IS NULL AND l.outcome = ?2");
    find.bind(1, tradeId);
    find.bind(2, outcome);
    const bool found = find.step();
    find.reset();
    return found;
}

void writeLegTerms(Database &db, std::int64_t legId, const st::Leg &terms)
{
    sql::Statement update = db.prepare("UPDATE journal_leg SET odds = ?2, commission = ?3, stake = ?4 WHERE id = ?1");
    update.bind(1, legId);
    update.bindUtf8(2, terms.odds);
    update.bindUtf8(3, terms.commission);
    update.bindUtf8(4, terms.stake);
    update.run();
}

std::optional<LegRow> readLeg(Database &db, std::int64_t legId)
{
    sql::Statement query =
        db.prepare("SELECT l.trade_id, t.state, l.state, l.placement FROM journal_leg l "
                   "JOIN journal_trade t ON t.id = l.trade_id WHERE l.id = ?1 AND t.deleted_at IS NULL");
    query.bind(1, legId);
    if (!query.step())
        return std::nullopt;
    LegRow row{query.int64(0), tradeStateFrom(query.utf8(1)), legStateFrom(query.utf8(2)),
               placementFrom(query.utf8(3))};
    query.reset();
    return row;
}

void writePlacement(Database &db, std::int64_t legId, const Placing &placing)
{
    sql::Statement update = db.prepare(
        placing.placement == LegPlacement::Rejected
            ? "UPDATE journal_leg SET placement = 'rejected', state = 'void', placed_at = ?2 WHERE id = ?1"
            : "UPDATE journal_leg SET placement = 'placed', state = 'open', placed_at = ?2, odds = ?3, stake = ?4 "
              "WHERE id = ?1");
    update.bind(1, legId);
    update.bind(2, placing.atMsecs);
    if (placing.placement != LegPlacement::Rejected) {
        update.bindUtf8(3, placing.odds);
        update.bindUtf8(4, placing.stake);
    }
    update.run();
}

void writePlan(Database &db, std::int64_t legId, const st::Leg &terms)
{
    sql::Statement update = db.prepare("UPDATE journal_leg SET odds = ?2, commission = ?3, stake = ?4, "
                                       "planned_odds = ?2, planned_stake = ?4 WHERE id = ?1");
    update.bind(1, legId);
    update.bindUtf8(2, terms.odds);
    update.bindUtf8(3, terms.commission);
    update.bindUtf8(4, terms.stake);
    update.run();
}

void insertPlannedLeg(Database &db, std::int64_t tradeId, const QString &bookmaker, const st::Leg &terms)
{
    sql::Statement insert = db.prepare(
        "INSERT INTO journal_leg (trade_id, position, bookmaker, outcome, odds, commission, stake, state, placement, "
        "planned_odds, planned_stake) VALUES (?1, (SELECT coalesce(max(position), -1) + 1 FROM journal_leg WHERE "
        "trade_id = ?1), ?2, ?3, ?4, ?5, ?6, 'open', 'planned', ?4, ?6)");
    insert.bind(1, tradeId);
    insert.bind(2, bookmaker);
    insert.bindUtf8(3, terms.outcome);
    insert.bindUtf8(4, terms.odds);
    insert.bindUtf8(5, terms.commission);
    insert.bindUtf8(6, terms.stake);
    insert.run();
}

void placeAsPlanned(Database &db, std::int64_t tradeId)
{
    sql::Statement update =
        db.prepare("UPDATE journal_leg SET placement = 'placed' WHERE trade_id = ?1 AND placement = 'planned'");
    update.bind(1, tradeId);
    update.run();
}

void markLegVoid(Database &db, std::int64_t legId)
{
    sql::Statement update = db.prepare("UPDATE journal_leg SET state = 'void' WHERE id = ?1");
    update.bind(1, legId);
    update.run();
}

std::optional<StoredFigures> readFigures(Database &db, std::int64_t tradeId)
{
    StoredFigures figures;
    sql::Statement readLegs = db.prepare(
        "SELECT id, outcome, odds, commission, stake, state FROM journal_leg WHERE trade_id = ?1 ORDER BY position");
    readLegs.bind(1, tradeId);
    while (readLegs.step()) {
        figures.legIds.push_back(readLegs.int64(0));
        figures.legs.push_back(st::Leg{std::string(readLegs.utf8(1)), std::string(readLegs.utf8(2)),
                                       std::string(readLegs.utf8(3)), std::string(readLegs.utf8(4)),
                                       legStateFrom(readLegs.utf8(5))});
    }
    sql::Statement readTrade = db.prepare("SELECT winning_outcome FROM journal_trade WHERE id = ?1");
    readTrade.bind(1, tradeId);
    if (!readTrade.step())
        return std::nullopt;
    if (!readTrade.isNull(0))
        figures.winningOutcome = std::string(readTrade.utf8(0));
    readTrade.reset();
    return figures;
}

void writeLegFigures(Database &db, const std::vector<LegFigures> &legs)
{
    sql::Statement writeLeg = db.prepare("UPDATE journal_leg SET state = ?2, result = ?3 WHERE id = ?1");
    for (const LegFigures &leg : legs) {
        writeLeg.reset();
        writeLeg.bind(1, leg.id);
        writeLeg.bindUtf8(2, stateKey(leg.state));
        if (leg.result)
            writeLeg.bind(3, *leg.result);
        else
            writeLeg.bindNull(3);
        writeLeg.run();
    }
}

void writeTradeFigures(Database &db, std::int64_t tradeId, const TradeFigures &figures)
{
    sql::Statement writeTrade = db.prepare("UPDATE journal_trade SET state = ?2, winning_outcome = ?3, "
                                           "expected_profit = ?4, realised_profit = ?5, settled_at = ?6 WHERE id = ?1");
    writeTrade.bind(1, tradeId);
    writeTrade.bindUtf8(2, stateKey(figures.state));
    if (figures.winningOutcome)
        writeTrade.bindUtf8(3, *figures.winningOutcome);
    else
        writeTrade.bindNull(3);
    writeTrade.bind(4, figures.expectedProfit);
    if (figures.realisedProfit)
        writeTrade.bind(5, *figures.realisedProfit);
    else
        writeTrade.bindNull(5);
    if (figures.settledAtMsecs)
        writeTrade.bind(6, *figures.settledAtMsecs);
    else
        writeTrade.bindNull(6);
    writeTrade.run();
}

void dropDeleted(Database &db)
{
    db.execute("DELETE FROM journal_trade WHERE deleted_at IS NOT NULL");
}

bool markDeleted(Database &db, std::int64_t tradeId, std::int64_t atMsecs)
{
    sql::Statement mark = db.prepare("UPDATE journal_trade SET deleted_at = ?2 WHERE id = ?1 AND deleted_at IS NULL");
    mark.bind(1, tradeId);
    mark.bind(2, atMsecs);
    mark.run();
    return db.changes() == 1;
}

bool hasDeleted(Database &db)
{
    sql::Statement query = db.prepare("SELECT 1 FROM journal_trade WHERE deleted_at IS NOT NULL");
    return query.step();
}

std::optional<std::int64_t> restoreDeleted(Database &db)
{
    sql::Statement find = db.prepare("SELECT id FROM journal_trade WHERE deleted_at IS NOT NULL");
    if (!find.step())
        return std::nullopt;
    const std::int64_t id = find.int64(0);
    find.reset();
    db.execute("UPDATE journal_trade SET deleted_at = NULL WHERE deleted_at IS NOT NULL");
    return id;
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
struct RowRange
{
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool oneTrade = false; // first == last is the trade's number; its legs are found by it
};

constexpr std::int64_t LastNumber = std::numeric_limits<std::int64_t>::max();

std::vector<JournalTrade> readTrades(sql::Database &db, const RowRange &rows, std::size_t expected)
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
std::vector<LoadedLeg> readLegs(sql::Database &db, const RowRange &rows, std::size_t expected)
{
    std::vector<LoadedLeg> legs;
    legs.reserve(expected); // a leg is large: growing the vector would move every one read so far
    SharedTexts shared;
    sql::Statement query = db.prepare(
        rows.oneTrade ? "SELECT trade_id, position, id, bookmaker, outcome, odds, commission, stake, state, result, "
                        "placement, planned_odds, planned_stake, placed_at "
                        "FROM journal_leg WHERE trade_id = ?1 AND ?1 = ?2"
                      : "SELECT trade_id, position, id, bookmaker, outcome, odds, commission, stake, state, result, "
                        "placement, planned_odds, planned_stake, placed_at "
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
        leg.placement = placementFrom(query.utf8(10));
        if (!query.isNull(11)) {
            leg.plannedOdds = shared(query.utf8(11));
            leg.plannedStake = shared(query.utf8(12));
        }
        if (!query.isNull(13))
            leg.placedAt = QDateTime::fromMSecsSinceEpoch(query.int64(13), Qt::UTC);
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
    RowRange trades;
    RowRange legs;
    std::vector<JournalTrade> readTrades;
    std::vector<LoadedLeg> readLegs;
    std::exception_ptr failure;
};

void readPart(sql::Database &db, Part &part)
{
    const auto expected = [](const RowRange &rows) {
        if (rows.last == LastNumber || rows.last < 1)
            return std::size_t{256};
        return std::size_t(std::min<std::int64_t>(rows.last - std::max<std::int64_t>(rows.first, 1) + 1, 1 << 22));
    };
    sql::Transaction transaction(db);
    part.readTrades = readTrades(db, part.trades, expected(part.trades));
    part.readLegs = readLegs(db, part.legs, expected(part.legs));
}

// The highest trade and leg numbers, deleted rows included: the bounds the parts of a whole read divide.
std::pair<std::int64_t, std::int64_t> lastNumbers(Database &db)
{
    sql::Statement last = db.prepare("SELECT (SELECT max(id) FROM journal_trade), (SELECT max(id) FROM journal_leg)");
    if (!last.step())
        return {0, 0};
    return {last.isNull(0) ? 0 : last.int64(0), last.isNull(1) ? 0 : last.int64(1)};
}

// The numbers divided into parts of about the same size, the first open below and the last above.
std::vector<Part> divideIntoParts(Database &db)
{
    const auto [lastTrade, lastLeg] = lastNumbers(db);
    // A small journal is quicker read at once than a thread is started.
    const std::size_t count = lastLeg < 8192 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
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
    return parts;
}

// Each part on a connection of its own in a thread of its own, the first on this one. Only this program's window
// thread writes the journal, and it is busy here, so every part reads the same state.
void readParts(Database &db, std::vector<Part> &parts)
{
    const QString path = db.filePath();
    // As the journal's own connection opened the file: a read-only one reads as it does.
    const sql::Database::OpenMode mode =
        db.openMode() == sql::Database::OpenMode::ReadWriteCreate ? sql::Database::OpenMode::ReadWrite : db.openMode();
    std::vector<std::thread> readers;
    readers.reserve(parts.size() - 1);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        readers.emplace_back([&part = parts[i], path, mode] {
            try {
                sql::Database own(path, mode);
                mapForReading(own);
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
}

// The parts' trades one after the other, each with its legs.
std::vector<JournalTrade> joinParts(std::vector<Part> &parts)
{
    std::vector<JournalTrade> trades = std::move(parts[0].readTrades);
    std::size_t total = trades.size();
    for (std::size_t i = 1; i < parts.size(); ++i)
        total += parts[i].readTrades.size();
    trades.reserve(total);
    std::vector<std::vector<LoadedLeg>> legs;
    legs.reserve(parts.size());
    for (Part &part : parts) {
        if (&part != &parts[0])
            trades.insert(trades.end(), std::make_move_iterator(part.readTrades.begin()),
                          std::make_move_iterator(part.readTrades.end()));
        legs.push_back(std::move(part.readLegs));
    }
    attachLegs(trades, legs);
    return trades;
}

} // namespace

std::vector<JournalTrade> readAll(Database &db)
{
    // The whole journal in parts by number, read side by side.
    std::vector<Part> parts = divideIntoParts(db);
    readParts(db, parts);
    return joinParts(parts);
}

std::vector<JournalTrade> readOne(Database &db, std::int64_t tradeId)
{
    sql::Transaction transaction(db); // the trade and its legs as of one moment
    return readOneWithin(db, tradeId);
}

std::vector<JournalTrade> readOneWithin(Database &db, std::int64_t tradeId)
{
    const RowRange one{tradeId, tradeId, true};
    std::vector<JournalTrade> trades = readTrades(db, one, 1);
    std::vector<std::vector<LoadedLeg>> legs;
    legs.push_back(readLegs(db, one, 3));
    attachLegs(trades, legs);
    return trades;
}

namespace {

// The index on the legs' bookmaker compares ASCII letters without case; a name with other letters could be spelt
// in a case the index does not know as the same, so then every leg is read and the names compared here.
bool foundByIndex(const QStringList &bookmakers)
{
    return !bookmakers.isEmpty() && std::all_of(bookmakers.begin(), bookmakers.end(), [](const QString &name) {
        return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 128; });
    });
}

// What the placing statistics read of a leg, and which legs they read.
const std::string PlacingColumns = "l.trade_id, l.id, l.bookmaker, l.outcome, l.odds, l.stake, l.state, l.placement, "
                                   "l.planned_odds, l.planned_stake, l.placed_at";
const std::string PlacingLegs = "l.planned_odds IS NOT NULL AND (l.placement = 'rejected' OR "
                                "(l.placement = 'placed' AND l.placed_at IS NOT NULL))";

// The legs read into their trades: in the order of the trades' numbers, each trade's legs in the order of their
// own numbers (which is their positions' order: a leg added later gets a higher number). Legs that come in that
// order go straight into their trades; from the first that does not, they are kept aside with their trades'
// numbers and put in order at the end, by their numbers alone, each leg moved once: a trade and a leg are large.
class PlacingTrades
{
public:
    // The columns PlacingColumns names, from the first.
    void add(const sql::Statement &query, std::int64_t recordedAtMsecs)
    {
        const std::int64_t tradeId = query.int64(0);
        const std::int64_t legId = query.int64(1);
        if (m_rows.empty() && (m_trades.empty() || m_trades.back().id < tradeId ||
                               (m_trades.back().id == tradeId && m_trades.back().legs.back().id < legId))) {
            if (m_trades.empty() || m_trades.back().id != tradeId) {
                JournalTrade &trade = m_trades.emplace_back();
                trade.id = tradeId;
                trade.when = QDateTime::fromMSecsSinceEpoch(recordedAtMsecs, Qt::UTC);
            }
            fill(m_trades.back().legs.emplace_back(), query, legId);
            return;
        }
        if (m_rows.empty())
            setAside();
        Row &row = m_rows.emplace_back();
        row.tradeId = tradeId;
        row.recordedAtMsecs = recordedAtMsecs;
        fill(row.leg, query, legId);
    }

    std::vector<JournalTrade> take()
    {
        if (m_rows.empty())
            return std::move(m_trades);
        std::vector<std::size_t> order(m_rows.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const auto key = [this](std::size_t i) { return std::make_pair(m_rows[i].tradeId, m_rows[i].leg.id); };
        std::sort(order.begin(), order.end(), [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
        std::vector<JournalTrade> trades;
        for (const std::size_t i : order) {
            Row &row = m_rows[i];
            if (trades.empty() || trades.back().id != row.tradeId) {
                JournalTrade &trade = trades.emplace_back();
                trade.id = row.tradeId;
                trade.when = QDateTime::fromMSecsSinceEpoch(row.recordedAtMsecs, Qt::UTC);
            }
            trades.back().legs.push_back(std::move(row.leg));
        }
        m_rows.clear();
        return trades;
    }

private:
    struct Row
    {
        std::int64_t tradeId = 0;
        std::int64_t recordedAtMsecs = 0;
        JournalLeg leg;
    };

    void fill(JournalLeg &leg, const sql::Statement &query, std::int64_t legId)
    {
        leg.id = legId;
        leg.bookmaker = m_shared(query.utf8(2));
        leg.outcome = m_shared(query.utf8(3));
        leg.odds = m_shared(query.utf8(4));
        leg.stake = m_shared(query.utf8(5));
        leg.state = legStateFrom(query.utf8(6));
        leg.placement = placementFrom(query.utf8(7));
        leg.plannedOdds = m_shared(query.utf8(8));
        leg.plannedStake = query.isNull(9) ? QString() : m_shared(query.utf8(9));
        if (!query.isNull(10))
            leg.placedAt = QDateTime::fromMSecsSinceEpoch(query.int64(10), Qt::UTC);
    }

    // The legs read so far, kept aside as rows from now on.
    void setAside()
    {
        for (JournalTrade &trade : m_trades) {
            for (JournalLeg &leg : trade.legs)
                m_rows.push_back({trade.id, trade.when.toMSecsSinceEpoch(), std::move(leg)});
        }
        m_trades.clear();
    }

    std::vector<JournalTrade> m_trades; // while every leg came in order
    std::vector<Row> m_rows;            // from the first that did not
    SharedTexts m_shared;
};

// Each part's trades, each part in the order of its trades' numbers, as one list in that order: a trade whose legs
// came in more than one part gets them all, in the order of their numbers.
std::vector<JournalTrade> mergedParts(std::vector<std::vector<JournalTrade>> &parts)
{
    std::size_t total = 0;
    for (const std::vector<JournalTrade> &part : parts)
        total += part.size();
    std::vector<JournalTrade> trades;
    trades.reserve(total);
    std::vector<std::size_t> at(parts.size(), 0);
    for (;;) {
        std::size_t from = parts.size();
        for (std::size_t p = 0; p < parts.size(); ++p) {
            if (at[p] < parts[p].size() && (from == parts.size() || parts[p][at[p]].id < parts[from][at[from]].id))
                from = p;
        }
        if (from == parts.size())
            break;
        JournalTrade &next = parts[from][at[from]++];
        if (trades.empty() || trades.back().id != next.id) {
            trades.push_back(std::move(next));
            continue;
        }
        std::vector<JournalLeg> &legs = trades.back().legs;
        legs.insert(legs.end(), std::make_move_iterator(next.legs.begin()), std::make_move_iterator(next.legs.end()));
        std::sort(legs.begin(), legs.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    }
    return trades;
}

// Each read on a connection of its own in a thread of its own, the first on this one, as a whole read of the
// journal goes (readParts); a small journal is read on this one alone, quicker than a thread is started.
void readSideBySide(Database &db, bool large, const std::vector<std::function<void(Database &)>> &reads)
{
    std::vector<std::exception_ptr> failures(reads.size());
    std::vector<std::thread> readers;
    if (large) {
        const QString path = db.filePath();
        const sql::Database::OpenMode mode = db.openMode() == sql::Database::OpenMode::ReadWriteCreate
                                                 ? sql::Database::OpenMode::ReadWrite
                                                 : db.openMode();
        for (std::size_t i = 1; i < reads.size(); ++i) {
            readers.emplace_back([&, i, path, mode] {
                try {
                    sql::Database own(path, mode);
                    mapForReading(own);
                    sql::Transaction transaction(own);
                    reads[i](own);
                } catch (...) {
                    failures[i] = std::current_exception();
                }
            });
        }
    }
    for (std::size_t i = 0; i < (large ? std::min<std::size_t>(1, reads.size()) : reads.size()); ++i) {
        try {
            reads[i](db);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    }
    for (std::thread &reader : readers)
        reader.join();
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// The legs at each bookmaker through the index on their names, each bookmaker read side by side with the others,
// each leg with its trade's time.
std::vector<JournalTrade> readPlacingsAt(Database &db, const QStringList &bookmakers)
{
    QStringList names; // the index tells ASCII letters apart by their case no more than these are
    for (const QString &name : bookmakers) {
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    std::vector<std::vector<JournalTrade>> parts(std::size_t(names.size()));
    std::vector<std::function<void(Database &)>> reads;
    for (qsizetype i = 0; i < names.size(); ++i) {
        reads.emplace_back([&parts, &names, i](Database &on) {
            sql::Statement query = on.prepare("SELECT " + PlacingColumns +
                                              ", t.recorded_at FROM journal_leg l JOIN journal_trade t ON "
                                              "t.id = l.trade_id WHERE t.deleted_at IS NULL AND " +
                                              PlacingLegs + " AND l.bookmaker = ?1 COLLATE NOCASE");
            query.bind(1, names[i]);
            PlacingTrades read;
            while (query.step())
                read.add(query, query.int64(11));
            parts[std::size_t(i)] = read.take();
        });
    }
    readSideBySide(db, lastNumbers(db).second >= 8192, reads);
    return mergedParts(parts);
}

// Every leg in the table's order, in parts by number read side by side, its trade's time found among the trades
// read first: cheaper than a join that looks every trade up. Only the bookmakers given, compared as the
// statistics compare them, unless none are.
std::vector<JournalTrade> readEveryPlacing(Database &db, const QStringList &bookmakers)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> times; // by trade number
    sql::Statement trades =
        db.prepare("SELECT id, recorded_at FROM journal_trade WHERE deleted_at IS NULL ORDER BY id");
    while (trades.step())
        times.emplace_back(trades.int64(0), trades.int64(1));
    QSet<QString> wanted;
    for (const QString &name : bookmakers)
        wanted.insert(name.toCaseFolded());

    const std::int64_t lastLeg = lastNumbers(db).second;
    const bool large = lastLeg >= 8192;
    const std::size_t count = large ? std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4) : 1;
    std::vector<std::vector<JournalTrade>> parts(count);
    std::vector<std::function<void(Database &)>> reads;
    for (std::size_t p = 0; p < count; ++p) {
        const auto bound = [&](std::size_t at) {
            return at == count ? LastNumber : std::int64_t(double(lastLeg) * double(at) / double(count));
        };
        const std::int64_t first = p == 0 ? std::numeric_limits<std::int64_t>::min() : bound(p) + 1;
        const std::int64_t last = bound(p + 1);
        reads.emplace_back([&parts, &times, &wanted, p, first, last](Database &on) {
            sql::Statement query = on.prepare("SELECT " + PlacingColumns + " FROM journal_leg l WHERE " + PlacingLegs +
                                              " AND l.id BETWEEN ?1 AND ?2");
            query.bind(1, first);
            query.bind(2, last);
            PlacingTrades read;
            std::size_t at = 0; // the trade of the leg before: legs come mostly in the order of their trades
            while (query.step()) {
                const std::int64_t tradeId = query.int64(0);
                if (at >= times.size() || times[at].first != tradeId) {
                    const auto found =
                        std::lower_bound(times.begin(), times.end(), tradeId,
                                         [](const auto &time, std::int64_t id) { return time.first < id; });
                    if (found == times.end() || found->first != tradeId)
                        continue; // a deleted trade's
                    at = std::size_t(found - times.begin());
                }
                if (!wanted.isEmpty() && !wanted.contains(query.text(2).toCaseFolded()))
                    continue;
                read.add(query, times[at].second);
            }
            parts[p] = read.take();
        });
    }
    readSideBySide(db, large, reads);
    return mergedParts(parts);
}

} // namespace

std::vector<JournalTrade> readPlacings(Database &db, const QStringList &bookmakers)
{
    sql::Transaction transaction(db); // the legs and their trades as of one moment
    std::vector<JournalTrade> trades =
        foundByIndex(bookmakers) ? readPlacingsAt(db, bookmakers) : readEveryPlacing(db, bookmakers);
    transaction.commit();
    return trades;
}

} // namespace journal::rows
