#pragma once

// The journal's SQL: the statements on its two tables, journal_trade and journal_leg, and the reading and writing
// of their rows. The rules (what a trade may be, how it settles, what it adds up to) live in journal.cpp, which
// also holds the transactions, so that each of its actions is one.

#include "journal/journal.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store::sql {
class Database;
}

namespace journal::rows {

using store::sql::Database;

// The states as the tables keep them: "open", "settled", "void"; "open", "won", "lost", "void".
const char *stateKey(TradeState state);
const char *stateKey(LegState state);
const char *placementKey(LegPlacement placement); // "planned", "placed", "rejected"

// Reading the whole journal reads every row: through a memory map, SQLite reads them in place instead of copying
// each page into its cache first.
void mapForReading(Database &db);

// A new open trade and its open legs, in the given order; returns the trade's number. legs[i] holds the checked
// terms of trade.legs[i], whose bookmaker is stored as recorded.
std::int64_t insertTrade(Database &db, const RecordedTrade &trade, std::int64_t recordedAtMsecs,
                         const QString &recordedProfit, const QString &expectedProfit,
                         const std::vector<calc::settlement::Leg> &legs);

// The trade a leg belongs to, unless the leg or its trade is gone (deleted trades included).
std::optional<std::int64_t> tradeOfLeg(Database &db, std::int64_t legId);
// Whether a trade not deleted has a leg that backs the outcome.
bool hasOutcome(Database &db, std::int64_t tradeId, const QString &outcome);

void writeLegTerms(Database &db, std::int64_t legId, const calc::settlement::Leg &terms); // odds, commission, stake
void markLegVoid(Database &db, std::int64_t legId);

// A leg of a trade not deleted, as the placement actions check it.
struct LegRow
{
    std::int64_t tradeId = 0;
    TradeState tradeState = TradeState::Open;
    LegState state = LegState::Open;
    LegPlacement placement = LegPlacement::Placed;
};
std::optional<LegRow> readLeg(Database &db, std::int64_t legId);

struct Placing
{
    LegPlacement placement = LegPlacement::Placed; // Placed or Rejected
    std::int64_t atMsecs = 0;
    std::string odds; // Placed: as accepted
    std::string stake;
};
// Placed: the accepted terms become the leg's, and the leg is open again if it was rejected. Rejected: void.
void writePlacement(Database &db, std::int64_t legId, const Placing &placing);
// A planned leg's new plan: its terms and its planned odds and stake.
void writePlan(Database &db, std::int64_t legId, const calc::settlement::Leg &terms);
// A planned leg after the trade's last.
void insertPlannedLeg(Database &db, std::int64_t tradeId, const QString &bookmaker, const calc::settlement::Leg &terms);
// Every leg of the trade still planned is taken as placed as planned.
void placeAsPlanned(Database &db, std::int64_t tradeId);

// A trade's legs as its figures are worked out from them, in position order, and the winner it was settled on.
struct StoredFigures
{
    std::vector<std::int64_t> legIds;
    std::vector<calc::settlement::Leg> legs;
    std::optional<std::string> winningOutcome;
};
std::optional<StoredFigures> readFigures(Database &db, std::int64_t tradeId); // none: no such trade

struct LegFigures
{
    std::int64_t id = 0;
    LegState state = LegState::Open;
    std::optional<QString> result; // none while open
};
void writeLegFigures(Database &db, const std::vector<LegFigures> &legs);

struct TradeFigures
{
    TradeState state = TradeState::Open;
    std::optional<std::string> winningOutcome;
    QString expectedProfit;
    std::optional<QString> realisedProfit;      // none while open
    std::optional<std::int64_t> settledAtMsecs; // none while open
};
void writeTradeFigures(Database &db, std::int64_t tradeId, const TradeFigures &figures);

// Deletion keeps one trade for undoing: the one deleted last.
void dropDeleted(Database &db);                                             // the deleted trade goes for good
bool markDeleted(Database &db, std::int64_t tradeId, std::int64_t atMsecs); // false: no such trade
bool hasDeleted(Database &db);
std::optional<std::int64_t> restoreDeleted(Database &db); // the trade brought back

std::vector<JournalTrade> readAll(Database &db); // every trade not deleted, by number, with its legs
// Every trade not deleted with only its legs that have a plan and were marked placed (at a time) or rejected, by
// number; only the legs at the bookmakers given (names without case) unless none are.
std::vector<JournalTrade> readPlacings(Database &db, const QStringList &bookmakers);
std::vector<JournalTrade> readOne(Database &db, std::int64_t tradeId);       // empty: no such trade, or deleted
std::vector<JournalTrade> readOneWithin(Database &db, std::int64_t tradeId); // the same, in a transaction begun

} // namespace journal::rows
