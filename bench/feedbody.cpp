/*
 * Writes made-up betting records as SQL value tuples of fifteen values, each ending in a closing
 * bracket, a semicolon and a newline. A single seeded generator drives the choices, so the order
 * in which values are drawn is part of the output: adding or moving a draw changes what follows
 * it. Shares of probability are drawn first and the prices are computed from them, which keeps the
 * figure, the odds and the percentages of a record consistent with each other.
 */
#include "bench/feedbody.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

namespace {

// A kind of event and the sides that can meet in it. Home and away are drawn from the same twelve
// names.
struct Sport
{
    std::string_view name;
    bool threeWay; // the draw is an outcome of its own
    std::array<std::string_view, 12> sides;
};

// Enough sides per sport that events repeat only now and then, as a real day's card does.
constexpr std::array<Sport, 8> sports{{
    {"Soccer",
     true,
     {"Riverside United", "Harbour City", "St. Mary's Athletic", "Northfield Rovers", "Kingsbridge FC", "Ashton Vale",
      "Port Ellery", "Redcliffe Town", "Westmoor Wanderers", "Calder Park", "Dunmore Albion", "Elmstead Rangers"}},
    {"Tennis",
     false,
     {"A. Novak", "M. Fernandes", "J. O'Connor", "L. Brandt", "K. Sato", "P. Moreau", "D. Ivanov", "R. Costa",
      "T. Lindqvist", "S. Haddad", "E. Kowalski", "N. Petrov"}},
    {"Basketball",
     false,
     {"Metro Hawks", "Bay Comets", "Summit Pioneers", "Lakeside Tigers", "Desert Suns", "Iron Valley Miners",
      "Capital Eagles", "Coastline Sharks", "Granite Bulls", "Prairie Storm", "Twin Rivers", "Highland Wolves"}},
    {"Ice Hockey",
     true,
     {"Frostbay Bears", "Northern Lights", "Glacier City", "Pinewood Owls", "Ridgeline Elk", "Snowmere Foxes",
      "Timberline", "Arctic Falcons", "Bluewater Pike", "Stonegate Lynx", "Cold Harbor", "Silverpeak"}},
    {"Baseball",
     false,
     {"Bayside Mariners", "Cedar Rapids Oaks", "Dustbowl Drifters", "Eastport Clippers", "Fairhaven Pilots",
      "Goldfield Prospectors", "Hillcrest Hornets", "Ironside Anchors", "Juniper Bay", "Kestrel Point",
      "Longmeadow Larks", "Millbrook Mills"}},
    {"Handball",
     true,
     {"Aalborg Nord", "Bergen Vest", "Celje Valley", "Dortmund Ost", "Esbjerg Havn", "Flensburg Fjord", "Gyor Raba",
      "Holstebro", "Ivry Seine", "Jonkoping", "Kiel Forde", "Lemgo Lippe"}},
    {"Volleyball",
     false,
     {"Modena Blu", "Trento Alpi", "Lodz Skra", "Kazan Volga", "Perugia Sir", "Belchatow", "Ankara Halk", "Piacenza Po",
      "Berlin Spree", "Tours Loire", "Zaksa", "Civitanova"}},
    {"Darts",
     false,
     {"G. Price", "P. van Dalen", "M. Smith-Howe", "J. de Sousa", "R. Cross", "D. Chisnall", "N. Aspinall",
      "S. Bunting", "K. Huybrechts", "J. Clayton", "D. Gurney", "L. Humphries"}},
}};

// A name as an SQL text literal, quotes doubled.
void appendQuoted(std::string &out, std::string_view text)
{
    // J. O'Connor comes out as 'J. O''Connor', so the quote in the name does not end the literal.
    out += '\'';
    for (const char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
}

// Writes a number as a quoted literal: 2.5 with the format %.2f gives '2.50'.
void appendQuoted(std::string &out, const char *format, double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    appendQuoted(out, buffer);
}

std::string otherCase(std::string name, bool upper)
{
    // The cast matters for bytes above 127: passing a negative char to toupper or tolower is
    // undefined.
    for (char &c : name)
        c = char(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

QByteArray makeFeedBody(int lines, const QStringList &bookmakers, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    // The distribution includes both ends, hence count - 1. A count of 0 would wrap round to the
    // largest size, so callers must pass at least 1.
    const auto pick = [&random](std::size_t count) {
        return std::size_t(std::uniform_int_distribution<std::size_t>(0, count - 1)(random));
    };
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };

    std::vector<std::string> names;
    for (const QString &name : bookmakers)
        names.push_back(name.toStdString());
    // With fewer than two names the whole list is replaced, including a single name that was
    // given.
    if (names.size() < 2)
        names = {"Alpha Bet", "Omega"};
    const auto bookmaker = [&]() {
        std::string name = names[pick(names.size())];
        // Feeds do not always spell a name as the shipped list does; the store compares without case.
        const std::size_t variant = pick(20);
        if (variant == 0)
            return otherCase(std::move(name), true);
        if (variant == 1)
            return otherCase(std::move(name), false);
        return name;
    };

    std::string out;
    // An estimate of the bytes per record, to spare the string repeated growth; a longer body
    // still fits.
    out.reserve(std::size_t(lines) * 170);
    for (int line = 0; line < lines; ++line) {
        const Sport &sport = sports[pick(sports.size())];
        const std::size_t home = pick(sport.sides.size());
        // Draws from the eleven other sides and steps over the home side. With home 3, a draw of 2
        // stays 2 and a draw of 3 becomes 4, so a side does not meet itself and the others are
        // equally likely.
        std::size_t away = pick(sport.sides.size() - 1);
        if (away >= home)
            ++away;
        // Three of the eight sports allow a draw and eight in ten of their records use it: 3/8 *
        // 0.8 = 0.3 of all records.
        const bool threeWay = sport.threeWay && pick(10) < 8;

        // Prices whose implied probabilities add up to a little under 1: that is what makes a line.
        const double edge = uniform(0.002, 0.12);
        double shareA = uniform(0.25, 0.7);
        double shareD = threeWay ? uniform(0.18, 0.32) : 0.0;
        double shareB = 1.0 - shareA - shareD;
        // Reached only with a draw in play, since two-way shares leave B at least 0.3. Shares of
        // 0.7 and 0.32 leave -0.02 for B; A then gives up 0.12 and the three become 0.58, 0.1 and
        // 0.32, which still add up to 1.
        if (shareB < 0.1) {
            shareA -= 0.1 - shareB;
            shareB = 0.1;
        }
        // The shares add up to 1, so the inverse prices add up to 1 - edge. With an edge of 0.05
        // and a share of 0.5 the price is 1 / 0.475, written as 2.11, and the record's figure is
        // 5.00.
        const double total = 1.0 - edge;
        const double oddsA = 1.0 / (shareA * total);
        const double oddsB = 1.0 / (shareB * total);
        const double oddsD = threeWay ? 1.0 / (shareD * total) : 0.0;

        char figure[32];
        std::snprintf(figure, sizeof figure, "%.2f", edge * 100.0);
        // The figure is the one value written without quotes.
        out += '(';
        out += figure;
        out += ',';
        appendQuoted(out, sport.name);
        out += ',';
        char date[16];
        std::snprintf(date, sizeof date, "%02d/12 %02d:%02d", int(1 + pick(28)), int(pick(24)), int(pick(4) * 15));
        appendQuoted(out, date);
        out += ',';
        appendQuoted(out, bookmaker());
        out += ',';
        appendQuoted(out, sport.sides[home]);
        out += ',';
        appendQuoted(out, "%.2f", oddsA);
        out += ',';
        appendQuoted(out, "%.1f", shareA * 100.0);
        out += ',';
        appendQuoted(out, bookmaker());
        out += ',';
        appendQuoted(out, sport.sides[away]);
        out += ',';
        appendQuoted(out, "%.2f", oddsB);
        out += ',';
        appendQuoted(out, "%.1f", shareB * 100.0);
        out += ',';
        // Two-way records carry this text too; what marks them is the NA in the odds that follow.
        appendQuoted(out, "Draw");
        out += ',';
        if (threeWay) {
            appendQuoted(out, "%.2f", oddsD);
            out += ',';
            appendQuoted(out, "%.1f", shareD * 100.0);
        } else {
            appendQuoted(out, "NA");
            out += ',';
            appendQuoted(out, "0");
        }
        out += ',';
        // Numbering from the line index keeps the ids distinct within a body.
        appendQuoted(out, std::to_string(100000 + line));
        out += ");\n";
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace bench
