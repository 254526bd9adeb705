/*
 * Builds the service's HTML pages as complete strings: a board for a bookmaker, an index and a
 * not-found answer. Each builder writes only its header and main part and hands it to page, which
 * adds the frame, styles and colours. bookPage uses the same feed lines the client gets, shows the
 * house's quoted prices as they are and makes up the others with housePrice. Names, paths and
 * other data must go through escapeHtml before they are joined to the markup, since page inserts
 * the body untouched.
 */
#include "server/pages.h"

#include "server/rng.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace dataserver {

namespace {

// An upper limit only; a board with fewer events is simply shorter.
constexpr std::size_t BoardRows = 10;

// The title is taken as plain text and escaped here, while the body must already be finished
// markup. The hue, in degrees, sets both the strong and the soft colour.
std::string page(std::string_view title, int hue, std::string_view body)
{
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    html += escapeHtml(title);
    html += "</title>\n<style>\n";
    html += ":root { --accent: hsl(" + std::to_string(hue) + ", 55%, 38%); --soft: hsl(" + std::to_string(hue) +
            ", 45%, 94%); }\n";
    // Nothing is substituted inside this raw string, so the rules reach the page's own colours
    // through the two CSS variables defined just before it.
    html += R"(body { margin: 0; font-family: "DejaVu Sans", Verdana, sans-serif; color: #1d2330; background: #f4f5f7; }
header { background: var(--accent); color: #fff; padding: 28px 36px 22px; }
header h1 { margin: 0; font-size: 44px; letter-spacing: 0.5px; }
header p { margin: 6px 0 0; opacity: 0.85; }
.notice { background: #fff4cc; border-bottom: 1px solid #e6d28a; padding: 10px 36px; font-size: 14px; }
main { padding: 24px 36px 40px; }
h2 { font-size: 18px; margin: 0 0 12px; color: var(--accent); }
table { border-collapse: collapse; width: 100%; background: #fff; box-shadow: 0 1px 3px rgba(0,0,0,0.12); }
th, td { padding: 9px 12px; text-align: left; border-bottom: 1px solid #e3e6ea; font-size: 14px; }
th { background: var(--soft); font-weight: bold; }
td.price { text-align: center; width: 70px; }
td.price span { display: inline-block; min-width: 52px; padding: 4px 6px; border-radius: 4px;
                background: var(--soft); font-weight: bold; }
td.price span.hot { background: var(--accent); color: #fff; }
td.none { text-align: center; color: #9aa1ab; }
ul { line-height: 1.8; }
a { color: var(--accent); }
footer { padding: 0 36px 30px; color: #6b7280; font-size: 12px; }
</style>
</head>
<body>
)";
    html += body;
    html += "</body>\n</html>\n";
    return html;
}

std::string formatPrice(double odds, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, odds);
    return text;
}

// This house's own price for an outcome another house prices at `odds`: a few percent shorter, as a bookmaker
// that keeps its margin would quote it.
std::string housePrice(const Bookmaker &house, const std::string &odds, std::uint64_t key)
{
    // Seeded from the house's name and the outcome's key, so a reload shows the same price, while
    // another house gets its own factor. If the quoted odds move, the price moves with them.
    Rng rng(mix(hashText(house.name), key));
    const double price = std::stod(odds) * rng.between(0.90, 0.96);
    const double scale = std::pow(10.0, house.oddsDecimals);
    // Odds of "2.10" with a factor of 0.93 give 1.953, shown as 1.95 at two decimals. The floor of
    // 1.01 keeps a very short price above the stake itself.
    return formatPrice(std::max(1.01, std::round(price * scale) / scale), house.oddsDecimals);
}

std::string priceCell(const std::string &odds, bool hot)
{
    // Empty odds mean the outcome does not exist, as with the draw of a two-way line, and show as
    // a dash.
    if (odds.empty())
        return "<td class=\"none\">&ndash;</td>";
    return std::string("<td class=\"price\"><span") + (hot ? " class=\"hot\"" : "") + ">" + escapeHtml(odds) +
           "</span></td>";
}

} // namespace

// Goes through the input once, so an ampersand it has just written is not escaped again. Both
// quote marks are covered, which lets the result stand inside an attribute, as in indexPage. Bytes
// of multi-byte UTF-8 characters pass through unchanged.
std::string escapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string bookPage(const Bookmaker &bookmaker, const std::vector<FeedLine> &lines)
{
    // Its own prices on the lines it takes part in are the ones the feed quotes; highlighted. An event that two
    // lines share is listed once.
    const auto takesPart = [&bookmaker](const FeedLine &line) {
        return line.bookmakerA == bookmaker.name || line.bookmakerB == bookmaker.name || line.draw == bookmaker.name;
    };
    // Holds pointers into the caller's lines, which therefore must not change while the page is
    // being built.
    std::vector<const FeedLine *> board;
    std::set<std::string> events;
    const auto add = [&board, &events](const FeedLine &line) {
        // The size is tested first, so a full board records no further events. The newline between
        // the parts keeps different names from running together into the same key. Twin lines
        // share sides and date, so only the first of them gets a row.
        if (board.size() < BoardRows && events.insert(line.playerA + '\n' + line.playerB + '\n' + line.date).second)
            board.push_back(&line);
    };
    for (const FeedLine &line : lines) {
        if (takesPart(line))
            add(line);
    }
    // Must be taken between the two passes: rows below this index are lines the house takes part
    // in, and they get their places before the rest fill up the board.
    const std::size_t own = board.size();
    for (const FeedLine &line : lines) {
        if (!takesPart(line))
            add(line);
    }

    std::string rows;
    for (std::size_t i = 0; i < board.size(); ++i) {
        const FeedLine &line = *board[i];
        const std::uint64_t key = hashText(line.id);
        const auto cell = [&](const std::string &house, const std::string &odds, std::uint64_t outcome) {
            // Has to come before housePrice, where std::stod would throw on "NA".
            if (odds == "NA")
                return priceCell({}, false);
            const bool ours = i < own && house == bookmaker.name;
            // Only the outcome this house quotes is copied and highlighted; the others in the same
            // row get its shorter price. Mixing in the outcome number gives each cell its own
            // factor.
            return priceCell(ours ? odds : housePrice(bookmaker, odds, mix(key, outcome)), ours);
        };
        rows += "<tr><td>" + escapeHtml(line.playerA) + " v " + escapeHtml(line.playerB) + "</td><td>" +
                escapeHtml(line.sport) + "</td><td>" + escapeHtml(line.date) + "</td>";
        rows += cell(line.bookmakerA, line.oddsA, 1);
        // The draw stands in the middle to match the 1, X, 2 headings, although the feed lists it
        // last.
        rows += cell(line.draw, line.oddsD, 2);
        rows += cell(line.bookmakerB, line.oddsB, 3);
        rows += "</tr>\n";
    }
    // The colspan equals the six columns of the heading row and must follow if a column is added.
    if (rows.empty())
        rows = "<tr><td colspan=\"6\" class=\"none\">No events on offer right now.</td></tr>\n";

    // Taken from the name, so a bookmaker keeps its colour from one visit to the next.
    const int hue = static_cast<int>(hashText(bookmaker.name) % 360);
    std::string body;
    body += "<header>\n<h1>" + escapeHtml(bookmaker.name) + "</h1>\n<p>Sports prices, every day</p>\n</header>\n";
    body += "<div class=\"notice\"><strong>Demo site.</strong> " + escapeHtml(bookmaker.name) +
            " is an invented bookmaker of the Velmora demo data service: the prices are made up and nothing can be "
            "staked here.</div>\n";
    body += "<main>\n<h2>Today's board</h2>\n<table>\n<tr><th>Event</th><th>Sport</th><th>Starts</th>"
            "<th>1</th><th>X</th><th>2</th></tr>\n";
    body += rows;
    body += "</table>\n</main>\n<footer>Served by velmora-dataserver on this computer.</footer>\n";
    return page(bookmaker.name, hue, body);
}

std::string indexPage(const std::vector<Bookmaker> &bookmakers)
{
    std::string body = "<header>\n<h1>Velmora demo data service</h1>\n<p>Invented lines for the Velmora client</p>\n"
                       "</header>\n<main>\n<h2>Answers</h2>\n<ul>\n"
                       "<li><code>login.php?username=&hellip;&amp;password=&hellip;</code> &mdash; Success! or "
                       "Fail!</li>\n"
                       "<li><code>getdata.php?username=&hellip;</code> &mdash; the current lines</li>\n</ul>\n"
                       "<h2>Bookmakers</h2>\n<ul>\n";
    for (const Bookmaker &bookmaker : bookmakers) {
        // Without a slug there is no address to link to, so only the name is listed.
        if (bookmaker.slug.empty())
            body += "<li>" + escapeHtml(bookmaker.name) + "</li>\n";
        else
            body += "<li><a href=\"/book/" + escapeHtml(bookmaker.slug) + "\">" + escapeHtml(bookmaker.name) +
                    "</a></li>\n";
    }
    body += "</ul>\n</main>\n";
    return page("Velmora demo data service", 210, body);
}

std::string notFoundPage(std::string_view path)
{
    // The path is whatever the browser asked for, so it is escaped before it is shown.
    const std::string body = "<header>\n<h1>Not found</h1>\n<p>" + escapeHtml(path) +
                             "</p>\n</header>\n<main>\n<p><a href=\"/\">The demo bookmakers</a></p>\n</main>\n";
    return page("Not found", 0, body);
}

} // namespace dataserver
