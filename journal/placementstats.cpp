/*
 * Compares how legs were placed with how they were planned, per bookmaker, and picks the one at
 * which legs have slipped the largest share of the time. placementStatsOf passes the counting legs
 * of the trades to one Tally per bookmaker; finished then turns each tally into averages and a
 * median. Figures run on integers in millionths where the text allows it and on GMP rationals
 * otherwise, so the sums stay exact either way. firstToPlace works on the finished statistics
 * alone, and firstToPlaceAt feeds it from the journal. Both sides match bookmakers by placingKey,
 * so the two must keep using the same key.
 */
#include "journal/placementstats.h"

#include "store/text.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <unordered_map>

namespace journal {

namespace {

// GMP keeps a fraction as given until told to reduce it, and compares only reduced ones.
Rational fraction(int numerator, int denominator)
{
    // The denominator must not be 0, so callers check their count first.
    Rational value(numerator, denominator);
    value.canonicalize();
    return value;
}

// Sums of many legs' figures in millionths and their products stay exact in 128 bits: a figure below 10^9 is below
// 10^15 millionths, a product below 10^30, a million of them below 10^36.
__extension__ using Wide = __int128;
constexpr std::int64_t Million = 1000000;
constexpr std::int64_t LargestMillionths = 1000000000000000; // 10^9 in millionths

// A decimal text as a whole number of millionths, when it has at most six decimals and is below 10^9; the exact
// rationals take any other. Almost every odds and stake is one, and this spares GMP a hundred thousand legs.
std::optional<std::int64_t> millionths(const QString &text)
{
    const QChar *c = text.constData();
    const QChar *end = c + text.size();
    while (c != end && *c == u' ')
        ++c;
    while (end != c && *(end - 1) == u' ')
        --end;
    bool negative = false;
    if (c != end && (*c == u'-' || *c == u'+'))
        negative = *c++ == u'-';
    // Digits gather without the point while decimals counts those after it: "1.85" becomes 185
    // with two decimals, then four more factors of ten make it 1850000.
    std::int64_t value = 0;
    int decimals = -1; // none before the point
    bool digits = false;
    for (; c != end; ++c) {
        if (*c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // A second point, an inner space, an exponent or a seventh decimal ends the attempt, even
        // if that decimal is 0, and leaves the text to the exact path.
        if (*c < u'0' || *c > u'9' || decimals == 6 || value >= LargestMillionths)
            return std::nullopt;
        value = value * 10 + (c->unicode() - u'0');
        digits = true;
        if (decimals >= 0)
            ++decimals;
    }
    // An empty text, a lone sign or a lone point has no digits and must not pass as 0.
    if (!digits)
        return std::nullopt;
    for (int d = std::max(decimals, 0); d < 6; ++d)
        value *= 10;
    if (value >= LargestMillionths)
        return std::nullopt;
    return negative ? -value : value;
}

Rational rationalOf(Wide value)
{
    const bool negative = value < 0;
    __extension__ using WideUnsigned = unsigned __int128;
    // Negating in the unsigned type is defined for the lowest value too, where negating the signed
    // one would overflow.
    const WideUnsigned magnitude = negative ? WideUnsigned(0) - WideUnsigned(value) : WideUnsigned(value);
    // The magnitude goes over in two 64-bit halves, high half first, which relies on unsigned long
    // having 64 bits.
    mpz_class result(static_cast<unsigned long>(magnitude >> 64));
    result <<= 64;
    result += static_cast<unsigned long>(magnitude & 0xffffffffffffffffULL);
    return Rational(negative ? mpz_class(-result) : result);
}

// What one bookmaker's counting legs add up to, before the averages and the median.
struct Tally
{
    BookmakerPlacing figures;
    Wide oddsSlipMillionths = 0;
    Wide moneySlipBillionths = 0; // millionths of millionths
    // A leg adds to either the integer sums or these, not to both; finished joins the two.
    Rational oddsSlip;            // of the legs whose figures are not whole millionths
    Rational moneySlip;
    std::vector<std::int64_t> msecsToPlace;
};

// The journal checked every figure when it was written; one that no longer reads is told with its leg.
Rational figureOf(const QString &text, const JournalLeg &leg)
{
    try {
        return calc::exact::ParseDecimal(store::utf8(text));
    } catch (const calc::Failure &failure) {
        // Bookmaker and reason go into one arg call, so a "%3" inside a bookmaker's name is not
        // taken for a place to fill.
        throw store::Failure(QCoreApplication::translate("journal::Journal", "Leg %1 at %2: %3")
                                 .arg(leg.id)
                                 .arg(leg.bookmaker, QString::fromUtf8(failure.what())));
    }
}

// Planned 100 at 2.10 and placed 90 at 2.00, a leg slips 0.10 in odds and 100 × 1.10 − 90 × 1.00 =
// 20 in money. A positive slip is a loss against the plan; better terms count negative and offset
// it.
void countPlaced(Tally &tally, const JournalTrade &trade, const JournalLeg &leg)
{
    BookmakerPlacing &f = tally.figures;
    ++f.placed;
    bool worse = false;
    bool cut = false;
    const std::optional<std::int64_t> plannedOdds = millionths(leg.plannedOdds);
    const std::optional<std::int64_t> plannedStake = millionths(leg.plannedStake);
    const std::optional<std::int64_t> odds = millionths(leg.odds);
    const std::optional<std::int64_t> stake = millionths(leg.stake);
    // One figure that does not fit sends all four to the rationals, so both sides of a comparison
    // have the same unit.
    if (plannedOdds && plannedStake && odds && stake) {
        worse = *odds < *plannedOdds;
        cut = *stake < *plannedStake;
        tally.oddsSlipMillionths += *plannedOdds - *odds;
        // Widening the stake before multiplying matters: the product can pass 64 bits. Taking
        // Million off the odds leaves the winnings without the returned stake.
        tally.moneySlipBillionths += Wide(*plannedStake) * (*plannedOdds - Million) - Wide(*stake) * (*odds - Million);
    } else {
        const Rational exactPlannedOdds = figureOf(leg.plannedOdds, leg);
        const Rational exactPlannedStake = figureOf(leg.plannedStake, leg);
        const Rational exactOdds = figureOf(leg.odds, leg);
        const Rational exactStake = figureOf(leg.stake, leg);
        worse = exactOdds < exactPlannedOdds;
        cut = exactStake < exactPlannedStake;
        tally.oddsSlip += exactPlannedOdds - exactOdds;
        tally.moneySlip += exactPlannedStake * (exactPlannedOdds - 1) - exactStake * (exactOdds - 1);
    }
    f.worseOdds += worse ? 1 : 0;
    f.cutStakes += cut ? 1 : 0;
    // A leg with both worse odds and a cut stake slips once, so slipped may be less than the sum
    // of the two counts.
    f.slipped += worse || cut ? 1 : 0;
    tally.msecsToPlace.push_back(leg.placedAt.toMSecsSinceEpoch() - trade.when.toMSecsSinceEpoch());
}

// Reorders the values it is given. After nth_element the lower half holds nothing above the
// middle, so its maximum is the other middle value: 4, 1, 9, 6 gives 6 and 4, hence 5.
std::optional<std::int64_t> median(std::vector<std::int64_t> &values)
{
    if (values.empty())
        return std::nullopt;
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    const std::int64_t upper = values[middle];
    if (values.size() % 2)
        return upper;
    const std::int64_t lower = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle));
    const std::int64_t sum = lower + upper;
    // Division truncates towards 0, so a sum of -3 is lowered to -4 first and gives -2.
    return sum >= 0 ? sum / 2 : (sum - 1) / 2; // rounded down, also below 0
}

// Empties the tally's figures, so call it once per tally.
BookmakerPlacing finished(Tally &tally)
{
    BookmakerPlacing f = std::move(tally.figures);
    // A bookmaker with only rejected legs has no odds or times to average; rejected legs stay out
    // of the divisor as well.
    if (f.placed > 0) {
        f.worseOddsShare = fraction(f.worseOdds, f.placed);
        const Rational oddsSlip = rationalOf(tally.oddsSlipMillionths) / Million + tally.oddsSlip;
        const Rational moneySlip =
            rationalOf(tally.moneySlipBillionths) / (Rational(Million) * Million) + tally.moneySlip;
        f.averageOddsSlip = Rational(oddsSlip / f.placed);
        f.averageMoneySlip = Rational(moneySlip / f.placed);
    }
    f.medianMsecsToPlace = median(tally.msecsToPlace);
    return f;
}

} // namespace

std::optional<Rational> BookmakerPlacing::slippedShare() const
{
    // No legs means no share, not a share of 0.
    if (legs() == 0)
        return std::nullopt;
    return fraction(slipped, legs());
}

QString placingKey(const QString &bookmaker)
{
    return bookmaker.toCaseFolded();
}

int wholePercent(const Rational &share)
{
    const Rational percent = calc::exact::RoundHalfEven(share * 100, 0);
    const int whole = static_cast<int>(percent.get_num().get_si());
    // A share above 0 never shows as 0: 1 in 300 rounds to 0 and is raised to 1.
    return share > 0 ? std::max(1, whole) : whole;
}

bool countsForPlacing(const JournalLeg &leg)
{
    // Without planned odds there is nothing to compare with. A placed leg also needs its time,
    // which countPlaced subtracts from; a rejected one does not.
    if (leg.plannedOdds.isEmpty())
        return false;
    return leg.placement == LegPlacement::Rejected || (leg.placement == LegPlacement::Placed && leg.placedAt.isValid());
}

std::vector<BookmakerPlacing> placementStatsOf(const std::vector<JournalTrade> &trades)
{
    std::vector<Tally> tallies;
    // Rows are kept as indexes because tallies moves its elements as it grows.
    QHash<QString, std::size_t> rows; // by placingKey
    // The journal shares each name between its legs: a shared text is known by its place alone (as in totalsOf).
    std::unordered_map<const QChar *, std::pair<qsizetype, std::size_t>> sharedRows;
    const auto rowOf = [&](const QString &bookmaker) {
        // Place and length identify a text only while the trades live unchanged, which they do for
        // this call. A miss falls back to the key, so unshared copies still reach the right row.
        const auto shared = sharedRows.find(bookmaker.constData());
        if (shared != sharedRows.end() && shared->second.first == bookmaker.size())
            return shared->second.second;
        const QString key = placingKey(bookmaker);
        auto row = rows.constFind(key);
        if (row == rows.constEnd()) {
            row = rows.insert(key, tallies.size());
            // The first spelling met becomes the name shown.
            tallies.emplace_back().figures.name = bookmaker;
        }
        sharedRows[bookmaker.constData()] = {bookmaker.size(), *row};
        return *row;
    };
    for (const JournalTrade &trade : trades) {
        for (const JournalLeg &leg : trade.legs) {
            if (!countsForPlacing(leg))
                continue;
            // This reference holds only until the next rowOf, which may add a tally.
            Tally &tally = tallies[rowOf(leg.bookmaker)];
            if (leg.placement == LegPlacement::Rejected) {
                ++tally.figures.rejected;
                // A rejection counts as slipped but adds nothing to the slip sums or the times.
                ++tally.figures.slipped;
            } else {
                countPlaced(tally, trade, leg);
            }
        }
    }
    std::vector<BookmakerPlacing> stats;
    stats.reserve(tallies.size());
    for (Tally &tally : tallies)
        stats.push_back(finished(tally));
    std::sort(stats.begin(), stats.end(),
              [](const auto &a, const auto &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    return stats;
}

std::optional<FirstToPlace> firstToPlace(const std::vector<BookmakerPlacing> &stats, const QStringList &bookmakers)
{
    QHash<QString, const BookmakerPlacing *> byKey;
    for (const BookmakerPlacing &bookmaker : stats)
        byKey.insert(placingKey(bookmaker.name), &bookmaker);

    QStringList keys;
    std::optional<FirstToPlace> best;
    bool tied = false;
    for (const QString &name : bookmakers) {
        const QString key = placingKey(name);
        if (name.trimmed().isEmpty() || keys.contains(key))
            continue;
        // A name is noted before its history is checked, so a bookmaker too little known still
        // counts towards the two needed below.
        keys << key;
        const BookmakerPlacing *found = byKey.value(key);
        if (!found || found->legs() < LeastLegsToAdvise)
            continue; // not known well enough
        const Rational share = *found->slippedShare();
        // A tie stands unless a higher share follows: 0.2, 0.2, 0.5 picks the third, while 0.5,
        // 0.5, 0.2 picks none.
        if (best && share == best->share) {
            tied = true;
        } else if (!best || share > best->share) {
            best = FirstToPlace{name, share, 0};
            tied = false;
        }
    }
    // Nothing is advised with fewer than two distinct names, a tie at the top, or a best share of
    // 0, where no order is better than another.
    if (keys.size() < 2 || !best || tied || best->share <= 0)
        return std::nullopt;
    best->percent = wholePercent(best->share);
    return best;
}

std::optional<FirstToPlace> firstToPlaceAt(Journal &journal, const QStringList &bookmakers)
{
    return firstToPlace(placementStatsOf(journal.placingHistory(bookmakers)), bookmakers);
}

} // namespace journal
