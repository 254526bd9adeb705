#pragma once

// The trade journal: every trade the user records, its legs, how it settled, and the totals over any part of it.
// It lives in the program's own database (never in main.mdb). Every action is one transaction, so a crash at any
// moment leaves each action whole or not done at all. Money is kept as the exact decimal texts the user saw and
// computed through calc/settlement.

#include "calc/settlement.h"
#include "store/failure.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace store {
class LocalDatabase;
}

namespace journal {

using store::LocalDatabase;

// One bet of a trade as a recording window shows it: texts as displayed, "." as the decimal separator.
struct RecordedLeg
{
    QString bookmaker;
    QString outcome;    // what the leg backs: the player's name, or "Draw"
    QString odds;       // decimal odds, stake included
    QString commission; // percent of net winnings; empty means 0
    QString stake;
};

// A trade as the stake planner or a pair of bookmaker windows hands it to the journal.
struct RecordedTrade
{
    QDateTime when; // invalid: the journal's clock at recording
    QString sport;
    QString eventDate; // the event's date as the feed gives it
    QString players;
    std::vector<RecordedLeg> legs;
    // The worst-case profit the recording window showed; empty: the journal works it out from the legs.
    QString worstCaseProfit;
};

// What a window calls to record a trade; it returns the trade's number and throws store::Failure on bad input.
using TradeRecorder = std::function<std::int64_t(const RecordedTrade &)>;

using calc::settlement::LegState;

enum class TradeState
{
    Open,
    Settled, // a winning outcome was chosen
    Void     // every leg is void
};

// Whether a leg's bet was actually taken. A leg recorded from a plan starts planned; the bookmaker then takes it
// (placed, at the odds and stake it accepted) or rejects it (the leg is void: its stake never left the account).
enum class LegPlacement
{
    Planned,
    Placed,
    Rejected
};

// Where an open trade stands: no leg taken yet, some taken and some still to place, or none left to place.
enum class Placement
{
    Planned,
    PartlyPlaced,
    Placed
};

struct JournalLeg
{
    std::int64_t id = 0;
    QString bookmaker;
    QString outcome;
    QString odds; // as placed, or as planned while planned: the figures use these
    QString commission;
    QString stake;
    LegState state = LegState::Open;
    QString result; // the leg's profit once settled or void; empty while open
    long long stakeCents = 0;
    long long resultCents = 0;
    LegPlacement placement = LegPlacement::Placed;
    // The plan the leg was recorded (or re-planned) with; empty for legs recorded before plans were kept.
    QString plannedOdds;
    QString plannedStake;
    QDateTime placedAt; // UTC, when marked placed or rejected; invalid otherwise

    // Whether its stake is still to be placed: planned, and neither void nor settled.
    bool toPlace() const { return placement == LegPlacement::Planned && state == LegState::Open; }
};

struct JournalTrade
{
    std::int64_t id = 0;
    QDateTime when; // UTC
    QString sport;
    QString eventDate;
    QString players;
    TradeState state = TradeState::Open;
    QString winningOutcome; // set when settled
    QString recordedProfit; // worst case when recorded
    QString expectedProfit; // worst case of the legs as they stand
    QString realisedProfit; // empty while open
    long long realisedCents = 0;
    qint32 localDay = 0;   // the recording's day in local time, as a Julian day
    qint32 localMonth = 0; // year * 12 + month - 1, in local time
    std::vector<JournalLeg> legs;

    // The outcomes the legs back, in the legs' order: the choices for settling.
    QStringList outcomes() const;
    Placement placement() const;
};

QString stateText(TradeState state);           // "open", "settled", "void"
QString stateText(LegState state);             // "open", "won", "lost", "void"
QString placementText(LegPlacement placement); // "planned", "placed", "rejected"
QString placementText(Placement placement);    // "planned", "partly placed", "placed"

// Which trades a view shows; an empty field lets every trade through.
struct JournalFilter
{
    QDate from;        // recorded on or after, local time
    QDate to;          // recorded on or before, local time
    QString bookmaker; // a leg at this bookmaker, compared without case
    std::optional<TradeState> state;
    std::optional<Placement> placement; // an open trade placed so far

    bool matches(const JournalTrade &trade) const;
};

struct JournalTotals
{
    struct Bookmaker
    {
        QString name;
        long long turnoverCents = 0; // stakes of the legs that are not void
        long long netCents = 0;      // results of the settled legs
    };
    struct Month
    {
        QDate month; // its first day
        long long realisedCents = 0;
        long long turnoverCents = 0;
        int trades = 0;
    };
    long long realisedCents = 0;     // settled and void trades
    long long openStakeCents = 0;    // stakes of the open legs that were placed
    long long plannedStakeCents = 0; // stakes of the legs still to place
    int trades = 0;
    int legs = 0;
    std::vector<Bookmaker> bookmakers; // by name, without case
    std::vector<Month> months;         // oldest first
};

JournalTotals totalsOf(const std::vector<const JournalTrade *> &trades);

class Journal final
{
    Q_DISABLE_COPY_MOVE(Journal)

public:
    using Clock = std::function<QDateTime()>;
    // The database must outlive the journal. Without a clock, the system's.
    explicit Journal(LocalDatabase &database, Clock clock = {});

    // Each action is one transaction. Bad input throws store::Failure with a message that names the field, and
    // changes nothing.
    std::int64_t record(const RecordedTrade &trade);
    // The odds, commission and stake actually placed; the trade's figures are worked out again.
    void editLeg(std::int64_t legId, const QString &odds, const QString &commission, const QString &stake);
    // Legs still planned when their trade settles are taken as placed as planned (with no time of placing).
    void settle(std::int64_t tradeId, const QString &winningOutcome);
    // The odds and stake the bookmaker accepted (a stake above 0, in whole cents) and when; an invalid time is the
    // journal's clock. A placed leg may be marked again to correct it, a rejected one once the bet is taken after
    // all; the trade must still be open.
    void markPlaced(std::int64_t legId, const QString &odds, const QString &stake, const QDateTime &when = {});
    void markRejected(std::int64_t legId, const QDateTime &when = {});
    // A new plan for the legs still to place: each planned leg given gets its new odds, commission and stake as its
    // plan; a leg with no id is added to the trade as planned (a rejected leg's outcome placed again). Placed,
    // rejected and void legs cannot be revised.
    struct RevisedLeg
    {
        std::int64_t legId = 0; // 0: a new leg
        QString bookmaker;      // for a new leg
        QString outcome;        // for a new leg
        QString odds;
        QString commission;
        QString stake;
    };
    void reviseLegs(std::int64_t tradeId, const std::vector<RevisedLeg> &legs);
    // The leg's stake comes back; once every leg is void, so is the trade.
    void voidLeg(std::int64_t legId);
    // Deleted trades can be brought back until the next deletion.
    void deleteTrade(std::int64_t tradeId);
    bool canUndoDelete();
    std::int64_t undoDelete(); // the trade brought back, 0 when there is none

    std::vector<JournalTrade> trades(); // every trade not deleted, by number
    // What the placing statistics are worked out from (journal/placementstats.h): every trade not deleted, by
    // number, with only its legs that have a plan and were marked placed or rejected, and of each leg only its
    // number, bookmaker, outcome, odds, stake, state, placement, plan and time of placing. Only the legs at the
    // bookmakers given (names without case) unless none are; those are found through an index.
    std::vector<JournalTrade> placingHistory(const QStringList &bookmakers = {});
    std::optional<JournalTrade> trade(std::int64_t id);

    // A consistent copy of the whole local database through SQLite's online backup.
    void backupTo(const QString &filePath);

    // Read-only: why the journal cannot be written (naming the file and the cause), empty when it can. Every
    // action that writes then fails with that reason and changes nothing.
    QString cannotWriteReason() const;
    QString filePath() const;

private:
    // Runs an action that writes: refused at once when the database is read-only, and a failure of SQLite told
    // with the action ("Settling trade 12"), the file, the cause in words and what to do.
    template <typename Work> auto writing(const QString &action, Work &&work);
    QDateTime now() const;
    void rewriteFigures(std::int64_t tradeId, const std::optional<QString> &winningOutcome);
    std::int64_t openTradeOfLeg(std::int64_t legId); // throws when the leg is gone or its trade no longer open

    LocalDatabase &m_database;
    Clock m_clock;
};

} // namespace journal
