#pragma once

// What each bookmaker does to a plan: how often it takes a leg at worse odds or a smaller stake than planned, what
// that costs, how often it rejects one, and how long placing takes; and from that, which of a line's bookmakers
// to place first, so that when it slips the rest can still be re-planned. Pure functions over the journal's trades.
//
// Only legs with a plan count (legs recorded before plans were kept have nothing to compare with), and of those
// only the ones the trader marked placed (with the time of placing) or rejected: a leg taken as planned when its
// trade settled was never looked at.
//
// The slip in odds is planned − accepted odds, so better odds than planned count as a negative slip. The slip in
// money is what the leg wins less than planned if its outcome comes in, net of its stake, before commission:
//     planned stake × (planned odds − 1) − accepted stake × (accepted odds − 1)
// which is accepted stake × (planned odds − accepted odds) when the stake was taken whole, and adds the planned
// net winnings of the part cut, (planned stake − accepted stake) × (planned odds − 1), when it was cut. It is in
// the bookmaker's own currency. Both are averaged over the placed legs, exactly.

#include "calc/exact.h"
#include "journal/journal.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace journal {

using calc::exact::Rational;

struct BookmakerPlacing
{
    QString name; // as its first leg spells it
    int placed = 0;
    int worseOdds = 0; // placed at odds below the plan
    int cutStakes = 0; // placed at a stake below the plan
    int rejected = 0;
    int slipped = 0; // placed at worse odds or a smaller stake, or rejected: each leg once
    // None while no leg was placed.
    std::optional<Rational> worseOddsShare; // worseOdds / placed
    std::optional<Rational> averageOddsSlip;
    std::optional<Rational> averageMoneySlip;
    // From the trade's recording (its plan) to the leg's placing; of an even count the mean of the middle two,
    // rounded down to the millisecond.
    std::optional<std::int64_t> medianMsecsToPlace;

    int legs() const { return placed + rejected; }
    std::optional<Rational> slippedShare() const; // slipped / legs; none without legs
};

// Whether a leg counts: it has a plan and was marked placed (at a time) or rejected.
bool countsForPlacing(const JournalLeg &leg);

// One per bookmaker with a leg that counts, names compared without case (as totalsOf compares them), by name.
std::vector<BookmakerPlacing> placementStatsOf(const std::vector<JournalTrade> &trades);

// The fewest legs (placed and rejected) a bookmaker needs before its share of slips says anything.
inline constexpr int LeastLegsToAdvise = 5;

struct FirstToPlace
{
    QString bookmaker; // as the line names it
    Rational share;    // of its legs that slipped or were rejected
    int percent = 0;   // wholePercent(share)
};

// Of the line's bookmakers, the one to place first: the one most likely to slip or reject, by the share of its
// legs placed at worse odds or a smaller stake, or rejected. Only a bookmaker with at least LeastLegsToAdvise
// legs has a share; the advice needs one whose share is above 0 and strictly greater than that of every other
// bookmaker of the line with a share (one with fewer legs is not known well enough to count either way). None for
// a line at fewer than two bookmakers. Names compare without case; two outcomes at one bookmaker are one.
std::optional<FirstToPlace> firstToPlace(const std::vector<BookmakerPlacing> &stats, const QStringList &bookmakers);

// The same, read from the journal: only the legs at those bookmakers.
std::optional<FirstToPlace> firstToPlaceAt(Journal &journal, const QStringList &bookmakers);

// The key a bookmaker's name is compared by.
QString placingKey(const QString &bookmaker);

// A share from 0 to 1 as a whole percent, rounded (halves to even), and at least 1 when above 0: a share that is
// there is never said as none.
int wholePercent(const Rational &share);

} // namespace journal
