#include "journal/placementstats.h"

#include "store/text.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace journal {

namespace {

// GMP keeps a fraction as given until told to reduce it, and compares only reduced ones.
Rational fraction(int numerator, int denominator)
{
    Rational value(numerator, denominator);
    value.canonicalize();
    return value;
}

// What one bookmaker's counting legs add up to, before the averages and the median.
struct Tally
{
    BookmakerPlacing figures;
    Rational oddsSlip;
    Rational moneySlip;
    std::vector<std::int64_t> msecsToPlace;
};

// The journal checked every figure when it was written; one that no longer reads is told with its leg.
Rational figureOf(const QString &text, const JournalLeg &leg)
{
    try {
        return calc::exact::ParseDecimal(store::utf8(text));
    } catch (const calc::Failure &failure) {
        throw store::Failure(QCoreApplication::translate("journal::Journal", "Leg %1 at %2: %3")
                                 .arg(leg.id)
                                 .arg(leg.bookmaker, QString::fromUtf8(failure.what())));
    }
}

void countPlaced(Tally &tally, const JournalTrade &trade, const JournalLeg &leg)
{
    const Rational plannedOdds = figureOf(leg.plannedOdds, leg);
    const Rational plannedStake = figureOf(leg.plannedStake, leg);
    const Rational odds = figureOf(leg.odds, leg);
    const Rational stake = figureOf(leg.stake, leg);
    BookmakerPlacing &f = tally.figures;
    ++f.placed;
    const bool worse = odds < plannedOdds;
    const bool cut = stake < plannedStake;
    f.worseOdds += worse ? 1 : 0;
    f.cutStakes += cut ? 1 : 0;
    f.slipped += worse || cut ? 1 : 0;
    tally.oddsSlip += plannedOdds - odds;
    tally.moneySlip += plannedStake * (plannedOdds - 1) - stake * (odds - 1);
    tally.msecsToPlace.push_back(leg.placedAt.toMSecsSinceEpoch() - trade.when.toMSecsSinceEpoch());
}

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
    return sum >= 0 ? sum / 2 : (sum - 1) / 2; // rounded down, also below 0
}

BookmakerPlacing finished(Tally &tally)
{
    BookmakerPlacing f = std::move(tally.figures);
    if (f.placed > 0) {
        f.worseOddsShare = fraction(f.worseOdds, f.placed);
        f.averageOddsSlip = Rational(tally.oddsSlip / f.placed);
        f.averageMoneySlip = Rational(tally.moneySlip / f.placed);
    }
    f.medianMsecsToPlace = median(tally.msecsToPlace);
    return f;
}

} // namespace

std::optional<Rational> BookmakerPlacing::slippedShare() const
{
    if (legs() == 0)
        return std::nullopt;
    return fraction(slipped, legs());
}

QString placingKey(const QString &bookmaker)
{
    return bookmaker.toCaseFolded();
}

bool countsForPlacing(const JournalLeg &leg)
{
    if (leg.plannedOdds.isEmpty())
        return false;
    return leg.placement == LegPlacement::Rejected || (leg.placement == LegPlacement::Placed && leg.placedAt.isValid());
}

std::vector<BookmakerPlacing> placementStatsOf(const std::vector<JournalTrade> &trades)
{
    std::vector<Tally> tallies;
    QHash<QString, std::size_t> rows; // by placingKey
    for (const JournalTrade &trade : trades) {
        for (const JournalLeg &leg : trade.legs) {
            if (!countsForPlacing(leg))
                continue;
            const QString key = placingKey(leg.bookmaker);
            auto row = rows.constFind(key);
            if (row == rows.constEnd()) {
                row = rows.insert(key, tallies.size());
                tallies.emplace_back().figures.name = leg.bookmaker;
            }
            Tally &tally = tallies[*row];
            if (leg.placement == LegPlacement::Rejected) {
                ++tally.figures.rejected;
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
        keys << key;
        const BookmakerPlacing *found = byKey.value(key);
        if (!found || found->legs() < LeastLegsToAdvise)
            continue; // not known well enough
        const Rational share = *found->slippedShare();
        if (best && share == best->share) {
            tied = true;
        } else if (!best || share > best->share) {
            best = FirstToPlace{name, share, 0};
            tied = false;
        }
    }
    if (keys.size() < 2 || !best || tied || best->share <= 0)
        return std::nullopt;
    const Rational percent = calc::exact::RoundHalfEven(best->share * 100, 0);
    best->percent = std::max(1, static_cast<int>(percent.get_num().get_si()));
    return best;
}

std::optional<FirstToPlace> firstToPlaceAt(Journal &journal, const QStringList &bookmakers)
{
    return firstToPlace(placementStatsOf(journal.placingHistory(bookmakers)), bookmakers);
}

} // namespace journal
