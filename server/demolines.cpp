/*
 * Rebuilds the arbitrage lines of a time slice from the bookmakers, a seed and the slice number
 * alone, so nothing is stored between calls. linesAt goes through the recent birth slices, derives
 * a key per slice and per event, recreates the event with makeEvent and lets pricesDuring shift a
 * price for the slice asked about. Profit is worked out from the printed prices, and lines outside
 * the listed range are dropped. formatRecord and feedBody turn the result into feed text. The
 * order of the random draws matters: adding or moving one changes the lines a seed gives.
 */
#include "server/demolines.h"

#include "server/rng.h"
#include "server/sqltext.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>

namespace dataserver {

namespace {

using Names = std::span<const std::string_view>;

// Entries are picked by index, so reordering or resizing a table changes the lines of a given
// seed. A table of sides needs at least two entries, because makeEvent draws two different ones.
constexpr std::array<std::string_view, 16> SoccerTeams{
    "Northbridge Rovers", "Eastmoor United",     "St. Mary's",     "Harbor City",
    "Redcliff Albion",    "Port Aster",          "Greywater Town", "Bramblewick",
    "Oakhaven FC",        "Stonebury Wanderers", "Linton Park",    "Fairhaven Rangers",
    "Westerholm",         "Cresthill United",    "King's Ferry",   "Dunmore Celtic"};
constexpr std::array<std::string_view, 4> SoccerLeagues{"Coastal", "Highland Cup", "Division One", "Premier"};
constexpr std::array<std::string_view, 8> HockeyTeams{"Frostvik Wolves", "Icehaven Bears", "Nordby Storm",
                                                      "Polar Bay",       "Kallio Lynx",    "Borealis Hawks",
                                                      "Glacier City",    "Talvik Pikes"};
constexpr std::array<std::string_view, 2> HockeyLeagues{"Arctic", "Nordic"};
constexpr std::array<std::string_view, 8> HandballTeams{"HC Ravensberg", "Tornhøj HK", "Kvarn IF",    "SG Mühlental",
                                                        "Bergvik",       "Ålvik IK",   "Lindau Nord", "VfL Hollen"};
constexpr std::array<std::string_view, 2> HandballLeagues{"Baltic", "Trophy"};
constexpr std::array<std::string_view, 6> RugbyTeams{"Harbour Saints", "Coastal Stags", "Old Quarry RFC",
                                                     "Valley Pumas",   "Ironstone",     "Riverside Rams"};
constexpr std::array<std::string_view, 2> RugbyLeagues{"Shield", "Counties"};
constexpr std::array<std::string_view, 14> TennisPlayers{
    "Lindqvist A.",  "Okafor M.",   "O'Rourke S.",    "Nováková T.", "Halvorsen K.", "Takeda R.",    "Brennan P.",
    "Castellano E.", "Petrescu D.", "Müller-Hahn F.", "Quintero A.", "D'Souza N.",   "Kowalczyk B.", "Ferreira L."};
constexpr std::array<std::string_view, 3> TennisLeagues{"Harbour Open", "Challenger", "Indoor"};
constexpr std::array<std::string_view, 8> BasketballTeams{"Metro Comets",   "Riverside Owls",   "Capital Flyers",
                                                          "Sunset Coyotes", "Lakeshore Herons", "Ironwood Giants",
                                                          "Desert Foxes",   "Bayside Pilots"};
constexpr std::array<std::string_view, 2> BasketballLeagues{"Pro A", "Cup"};
constexpr std::array<std::string_view, 6> BaseballTeams{"Granite Miners", "Orchard Pickers", "Seaside Gulls",
                                                        "Copper Hills",   "Timber Jays",     "Prairie Hounds"};
constexpr std::array<std::string_view, 6> FootballTeams{"Canyon Bulls", "Harbor Anchors", "Northern Elks",
                                                        "Summit Rams",  "Delta Marshals", "Pinewood Bears"};
constexpr std::array<std::string_view, 6> VolleyballTeams{"VC Altamar",  "Lakeview Spikers", "Dunas Volley",
                                                          "Castello VB", "Nordhavn",         "Sierra Azul"};
constexpr std::array<std::string_view, 8> RacketPlayers{"Chen W.",  "Larsson P.",    "Ibáñez R.", "Sato K.",
                                                        "Novak J.", "Fitzgerald C.", "Weber T.",  "Moreau L."};
constexpr std::array<std::string_view, 8> DartsPlayers{"O'Hara D.", "Whitlock B.", "Van Aalst M.", "Kerrigan J.",
                                                       "Doyle R.",  "Pieters S.",  "McAllen G.",   "Brook T."};
constexpr std::array<std::string_view, 6> CombatFighters{"Duarte 'Hammer' L.", "Kovac S.",  "Achebe O.",
                                                         "Lindgren E.",        "Santos R.", "Moriarty K."};
constexpr std::array<std::string_view, 6> EsportsTeams{"Team Nebula",  "Crimson Owls",    "Void Runners",
                                                       "Pixel Wolves", "Northern Lights", "Static Shock"};
constexpr std::array<std::string_view, 1> Masters{"Masters"};
constexpr std::array<std::string_view, 1> FightNight{"Fight Night"};
constexpr std::array<std::string_view, 1> Major{"Major"};
constexpr std::array<std::string_view, 1> Open{"Open"};
constexpr std::array<std::string_view, 1> Cup{"Cup"};
constexpr std::array<std::string_view, 1> Plain{""}; // the sport's name alone

// The spans point into the static tables above and own nothing. Rows that leave out the two draw
// figures get zeros, which makeEvent takes as a two-way sport.
struct SportKind
{
    std::string_view name;
    // A share relative to the sum of the weights, which need not be 100: they add up to 103, so
    // soccer comes up about 30 times in 103.
    int weight;
    Names sides;
    Names events;
    double drawLow = 0; // chance of a draw; 0 for a two-way sport
    double drawHigh = 0;
};

const std::array<SportKind, 14> Sports{{
    {"Soccer", 30, SoccerTeams, SoccerLeagues, 0.22, 0.31},
    {"Ice Hockey", 8, HockeyTeams, HockeyLeagues, 0.18, 0.24},
    {"Handball", 5, HandballTeams, HandballLeagues, 0.07, 0.11},
    {"Rugby", 3, RugbyTeams, RugbyLeagues, 0.03, 0.05},
    {"Tennis", 18, TennisPlayers, TennisLeagues},
    {"Basketball", 12, BasketballTeams, BasketballLeagues},
    {"Baseball", 5, BaseballTeams, Plain},
    {"American Football", 4, FootballTeams, Plain},
    {"Volleyball", 4, VolleyballTeams, Cup},
    {"Table Tennis", 3, RacketPlayers, Open},
    {"Badminton", 2, RacketPlayers, Open},
    {"Darts", 3, DartsPlayers, Masters},
    {"MMA", 2, CombatFighters, FightNight},
    {"Esports", 4, EsportsTeams, Major},
}};

// Longest life of an event, in slices; events older than this are never looked at again.
constexpr int MaxLifetime = 14;

// The range of the figures listed, in percent: thinner lines are not worth a trade, richer ones look unreal.
constexpr double LeastProfit = 0.1;
constexpr double MostProfit = 6.5;

// Weighted choice: a number below the total is walked down the table, less each weight passed. A
// pick of 40 leaves 10 after soccer and 2 after ice hockey, which is below 5, so handball is
// returned.
const SportKind &pickSport(Rng &rng)
{
    int total = 0;
    for (const SportKind &sport : Sports)
        total += sport.weight;
    int pick = static_cast<int>(rng.below(static_cast<std::size_t>(total)));
    for (const SportKind &sport : Sports) {
        if (pick < sport.weight)
            return sport;
        pick -= sport.weight;
    }
    // Not reached while the pick is below the total; it only gives the function a result on every
    // path.
    return Sports.front();
}

std::string formatFixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Halves round away from zero. Prices are rounded before they are stored, so the number kept in an
// event agrees with the text printed for it.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// A stake T split in proportion to 1/odds returns T / implied whatever the outcome: the profit in percent.
double profitOfImplied(double implied)
{
    // Odds of 2.10 and 2.05 imply 0.4762 + 0.4878 = 0.9640, a profit of about 3.73. A sum above 1
    // gives a negative figure, a loss.
    return (1.0 / implied - 1.0) * 100.0;
}

// The profit of a split stake, in percent, from the prices as the client reads them.
double profitOf(std::span<const std::string> odds)
{
    // std::stod throws on empty text, and a two-way line leaves its third price empty, so callers
    // pass a span of just the two or three prices in use.
    double implied = 0;
    for (const std::string &text : odds)
        implied += 1.0 / std::stod(text);
    return profitOfImplied(implied);
}

// Outcome prices (A, B and the draw) and the houses that offer them, fixed when the event appears.
struct Event
{
    // This pointer and the string views refer to static tables, so an event can be copied freely
    // without its names going stale.
    const SportKind *sport = nullptr;
    std::string_view sideA;
    std::string_view sideB;
    std::string_view competition;
    std::time_t start = 0;
    // On a two-way line the third entry repeats B's house. Whether there is a draw is told by
    // odds[2] being above 0, not by this array.
    std::array<std::size_t, 3> houses{}; // A, B, draw
    std::size_t twinHouse = 0;           // a second house matching A's price, when hasTwin
    bool hasTwin = false;
    std::array<double, 3> odds{}; // A, B, draw (0 on a two-way line)
};

// Draws again until the index is not in the taken list. It ends only if count is larger than the
// number of different taken indexes, which callers must make sure of; duplicates in the list do no
// harm.
std::size_t pickOther(Rng &rng, std::size_t count, std::span<const std::size_t> taken)
{
    for (;;) {
        const std::size_t pick = rng.below(count);
        bool free = true;
        for (const std::size_t used : taken)
            free = free && used != pick;
        if (free)
            return pick;
    }
}

// The generator arrives already advanced by linesAt's lifetime draw. Called with the same key in
// each slice of the event's life, this gives the same sides, houses and base prices every time.
Event makeEvent(Rng &rng, const std::vector<Bookmaker> &bookmakers, std::int64_t birthSlice)
{
    Event event;
    event.sport = &pickSport(rng);
    const Names sides = event.sport->sides;
    const std::size_t a = rng.below(sides.size());
    // Draws from one entry fewer and steps over a, which gives two different sides without a
    // retry. With a = 2, a draw of 1 stays 1 and a draw of 2 becomes 3.
    std::size_t b = rng.below(sides.size() - 1);
    b += b >= a ? 1 : 0;
    event.sideA = sides[a];
    event.sideB = sides[b];
    event.competition = event.sport->events[rng.below(event.sport->events.size())];

    // Between 45 minutes and three days ahead, on a quarter hour.
    const std::time_t appeared = static_cast<std::time_t>(birthSlice) * SliceSeconds;
    const std::time_t ahead = 45 * 60 + static_cast<std::time_t>(rng.below(3 * 24 * 4)) * 15 * 60;
    // Rounds down to a quarter hour and adds one, so the start is always later than the sum, even
    // when that is already a quarter. 10:52 becomes 11:00, and 10:45 becomes 11:00 too.
    event.start = (appeared + ahead) / 900 * 900 + 900;

    const bool threeWay = event.sport->drawHigh > 0;
    const std::size_t count = bookmakers.size();
    event.houses[0] = rng.below(count);
    event.houses[1] = pickOther(rng, count, std::span(event.houses.data(), 1));
    // A three-way line gets three different houses, which is why linesAt refuses to work with
    // fewer than three bookmakers.
    event.houses[2] = threeWay ? pickOther(rng, count, std::span(event.houses.data(), 2)) : event.houses[1];
    // A twin needs a house beyond the three already in use. With only three bookmakers, pickOther
    // would never find a free one on a three-way line.
    event.hasTwin = count > 3 && rng.chance(0.08);
    if (event.hasTwin)
        event.twinHouse = pickOther(rng, count, std::span(event.houses.data(), 3));

    // Fair chances of each outcome, then prices that together leave a margin for the trader: a few thin
    // ones below half a percent, most around one or two, some generous.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const double shape = rng.unit();
        const double margin = shape < 0.15   ? rng.between(0.1, 0.5)
                              : shape < 0.75 ? rng.between(0.5, 2.5)
                                             : rng.between(2.5, 6.0);
        const double draw = threeWay ? rng.between(event.sport->drawLow, event.sport->drawHigh) : 0.0;
        // A takes 20 to 80 percent of what the draw leaves, and B gets the rest, so the chances
        // add up to 1. A draw of 0.25 and a share of 0.6 give 0.45 and 0.30.
        const double chanceA = (1.0 - draw) * rng.between(0.2, 0.8);
        const double chanceB = 1.0 - draw - chanceA;
        // Scaling the chances down lengthens every price. With those chances and a margin of 2,
        // the scale is 0.98 and the two-decimal prices are 2.27, 3.40 and 4.08.
        const double scale = 1.0 - margin / 100.0;
        event.odds[0] = roundTo(1.0 / (chanceA * scale), bookmakers[event.houses[0]].oddsDecimals);
        event.odds[1] = roundTo(1.0 / (chanceB * scale), bookmakers[event.houses[1]].oddsDecimals);
        event.odds[2] = threeWay ? roundTo(1.0 / (draw * scale), bookmakers[event.houses[2]].oddsDecimals) : 0.0;
        // Rounding shifts the margin, so the profit is taken from the rounded prices: the three
        // above imply 0.9797, about 2.07 percent.
        double implied = 1.0 / event.odds[0] + 1.0 / event.odds[1] + (threeWay ? 1.0 / event.odds[2] : 0.0);
        const double profit = profitOfImplied(implied);
        if (profit >= LeastProfit && profit <= 6.2) // leaves room for a price to move
            break;
    }
    return event;
}

// localtime_r fills a caller's buffer instead of a shared one, which matters because requests may
// be answered on several threads. The text has no year.
std::string formatDate(std::time_t start)
{
    std::tm local{};
    localtime_r(&start, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m %H:%M", &local);
    return text;
}

std::array<std::string, 3> priceTexts(const std::array<double, 3> &odds, const Event &event,
                                      const std::vector<Bookmaker> &bookmakers)
{
    std::array<std::string, 3> texts;
    // The number of outcomes comes from the event, not from the prices passed in. On a two-way
    // line the third text stays empty.
    for (std::size_t i = 0; i < (event.odds[2] > 0 ? 3u : 2u); ++i)
        texts[i] = formatFixed(odds[i], bookmakers[event.houses[i]].oddsDecimals);
    return texts;
}

// Prices move a tick now and then. A move that closes the gap takes the line off the list for that slice; one
// that would make it implausibly generous is not made.
std::array<std::string, 3> pricesDuring(const Event &event, const std::vector<Bookmaker> &bookmakers,
                                        std::uint64_t eventKey, std::int64_t slice)
{
    const std::array<std::string, 3> still = priceTexts(event.odds, event, bookmakers);
    const std::size_t outcomes = event.odds[2] > 0 ? 3 : 2;
    // Seeded from the event and the slice, so repeated requests within a slice agree. Each slice
    // starts again from the event's base prices, so moves do not add up over time.
    Rng rng(mix(eventKey, static_cast<std::uint64_t>(slice)));
    if (!rng.chance(0.3))
        return still;
    std::array<double, 3> odds = event.odds;
    const std::size_t moved = rng.below(outcomes);
    const int decimals = bookmakers[event.houses[moved]].oddsDecimals;
    // One or two steps: 0.005 or 0.010 for a house with three decimals, otherwise 0.01 or 0.02.
    const double tick = (decimals == 3 ? 0.005 : 0.01) * static_cast<double>(1 + rng.below(2));
    // A lowered price is held at 1.02 or more, and rounding removes the floating-point residue of
    // the sum.
    odds[moved] = roundTo(std::max(1.02, odds[moved] + (rng.chance(0.5) ? tick : -tick)), decimals);
    const std::array<std::string, 3> texts = priceTexts(odds, event, bookmakers);
    // Only the upper limit is applied here. A profit that falls too low is passed on, and linesAt
    // drops the line for this slice.
    return profitOf(std::span(texts.data(), outcomes)) <= MostProfit ? texts : still;
}

// Works from the printed price, so the figure matches what the reader sees: "1.85" gives 54.054,
// printed as "54.1".
std::string percentOf(const std::string &odds)
{
    return formatFixed(100.0 / std::stod(odds), 1);
}

} // namespace

std::int64_t sliceAt(std::time_t now, int sliceSeconds)
{
    const auto seconds = static_cast<std::int64_t>(now);
    // Integer division cuts toward zero, which would put the seconds on both sides of the epoch in
    // slice 0. The second form rounds down instead: with 60-second slices, -1 and -60 fall in
    // slice -1 and -61 in slice -2. sliceSeconds must be positive.
    return seconds >= 0 ? seconds / sliceSeconds : (seconds - sliceSeconds + 1) / sliceSeconds;
}

std::vector<FeedLine> linesAt(const std::vector<Bookmaker> &bookmakers, std::uint64_t seed, std::int64_t slice)
{
    std::vector<FeedLine> lines;
    if (bookmakers.size() < 3)
        return lines;
    // Covers the slices in which a line still alive can have been born: for slice 100 these are 87
    // to 100.
    for (std::int64_t birth = slice - MaxLifetime + 1; birth <= slice; ++birth) {
        // The key depends on the birth slice, not on the slice asked about, so an event is
        // recreated unchanged for as long as it lives.
        const std::uint64_t birthKey = mix(seed, static_cast<std::uint64_t>(birth));
        Rng births(birthKey);
        // Two to four events are born per slice.
        const std::size_t born = 2 + births.below(3);
        for (std::size_t j = 0; j < born; ++j) {
            const std::uint64_t eventKey = mix(birthKey, j + 1);
            Rng rng(eventKey);
            // Gives 3 to 14 slices. It must not exceed MaxLifetime, or an event would vanish when
            // its birth leaves the window.
            const std::int64_t lifetime = 3 + static_cast<std::int64_t>(rng.below(MaxLifetime - 2));
            // The birth slice counts as the first: born in 100 with a lifetime of 3, an event is
            // alive in 100, 101 and 102.
            if (birth + lifetime <= slice)
                continue;
            const Event event = makeEvent(rng, bookmakers, birth);
            const std::array<std::string, 3> odds = pricesDuring(event, bookmakers, eventKey, slice);
            const bool threeWay = event.odds[2] > 0;
            const double profit = profitOf(std::span(odds.data(), threeWay ? 3 : 2));
            const std::string arbitrage = formatFixed(roundTo(profit, 2), 2);
            // The limits are tested on the rounded text, so the listed figure itself is always
            // within them. A line dropped here can be back in the next slice, when its prices are
            // different.
            if (std::stod(arbitrage) < LeastProfit || std::stod(arbitrage) > MostProfit)
                continue;

            FeedLine line;
            line.arbitrage = arbitrage;
            line.sport = event.sport->name;
            if (!event.competition.empty())
                line.sport += " - " + std::string(event.competition); // short enough for the grid's column
            line.date = formatDate(event.start);
            line.start = event.start;
            line.bookmakerA = bookmakers[event.houses[0]].name;
            line.playerA = event.sideA;
            line.oddsA = odds[0];
            line.percA = percentOf(odds[0]);
            line.bookmakerB = bookmakers[event.houses[1]].name;
            line.playerB = event.sideB;
            line.oddsB = odds[1];
            line.percB = percentOf(odds[1]);
            line.draw = threeWay ? bookmakers[event.houses[2]].name : "NA";
            // FeedLine::threeWay and the bookmaker pages compare with exactly this text, so it
            // must change in all places together.
            line.oddsD = threeWay ? odds[2] : "NA";
            line.percD = threeWay ? percentOf(odds[2]) : "0";
            // Unique among the lines alive at once: births of the last MaxLifetime slices, a few per slice.
            const auto serial = static_cast<std::uint64_t>(((birth % 100000) + 100000) % 100000) * 16 + j * 2;
            // Birth 29000005 and j = 3 give 5 * 16 + 6 = 86, so the id is 1000086, and it stays
            // the same for the event's whole life. The double remainder keeps the serial from
            // going negative for births before the epoch.
            line.id = std::to_string(1000000 + serial);
            lines.push_back(line);
            if (event.hasTwin) {
                // Another house at the same price: an equal figure, so the list's order among equals shows.
                line.bookmakerA = bookmakers[event.twinHouse].name;
                // j * 2 leaves the odd numbers free for twins, so the twin of 1000086 is 1000087.
                line.id = std::to_string(1000000 + serial + 1);
                lines.push_back(std::move(line));
            }
        }
    }
    return lines;
}

// The profit goes out as a bare number and the other 14 values as quoted text. The order of the
// list is the feed's order, so a value must not be moved; start is not part of the record.
std::string formatRecord(const FeedLine &line)
{
    std::string record = "(" + line.arbitrage;
    for (const std::string *text :
         {&line.sport, &line.date, &line.bookmakerA, &line.playerA, &line.oddsA, &line.percA, &line.bookmakerB,
          &line.playerB, &line.oddsB, &line.percB, &line.draw, &line.oddsD, &line.percD, &line.id}) {
        record += ',';
        record += quoteText(*text);
    }
    record += ");";
    return record;
}

std::string feedBody(const std::vector<FeedLine> &lines)
{
    std::string body;
    for (const FeedLine &line : lines) {
        body += formatRecord(line);
        body += '\n';
    }
    return body;
}

} // namespace dataserver
