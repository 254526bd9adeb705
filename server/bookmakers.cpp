/*
 * Turns the provider inserts of an SQL script into Bookmaker records and looks them up by slug.
 * loadBookmakers reads the whole file and hands its text to parseProviderRows, which walks it
 * statement by statement, skips those that are not provider inserts and turns each value row into
 * a record. The helpers share one convention: they take the remaining text by reference and cut
 * off what they have read, so the order of calls is the grammar. Unreadable provider inserts end
 * the whole load with a std::runtime_error and not a partial list.
 */
#include "server/bookmakers.h"

#include "server/sqltext.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dataserver {

namespace {

// Takes the word and the blanks and comments after it off the text, or leaves the text untouched
// and returns false. The word must be passed in lower case, since only the text's letters are
// lowered.
bool startsWithWord(std::string_view &text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    }
    // The word has to end here: "providers" or "provider_old" does not match "provider", while
    // "values(" does match "values".
    if (text.size() > word.size()) {
        const auto next = static_cast<unsigned char>(text[word.size()]);
        if (std::isalnum(next) || next == '_')
            return false;
    }
    text.remove_prefix(word.size());
    skipBlanksAndComments(text);
    return true;
}

// Column names are compared in lower case, so "Bookmaker" is found as "bookmaker". The cast is
// needed because tolower is undefined for negative char values.
std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// "(Bookmaker, url)": the positions of the two columns in the value lists.
std::vector<std::string> readColumnNames(std::string_view &text)
{
    if (text.empty() || text.front() != '(')
        throw std::runtime_error("a provider insert must name its columns");
    const auto close = text.find(')');
    if (close == std::string_view::npos)
        throw std::runtime_error("the column list of a provider insert is not closed");
    std::vector<std::string> names;
    std::string_view list = text.substr(1, close - 1);
    while (!list.empty()) {
        const auto comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
            name.remove_prefix(1);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.remove_suffix(1);
        names.push_back(lowered(name));
        // After the last name there is no comma and the whole rest is removed, which ends the
        // loop.
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    text.remove_prefix(close + 1);
    skipBlanksAndComments(text);
    return names;
}

// Skips to the ";" that ends the statement, stepping over quoted text and comments.
void skipStatement(std::string_view &text)
{
    bool quoted = false;
    while (!text.empty()) {
        // Inside quotes "--" is ordinary text. Outside them the comment is skipped whole, so a ";"
        // or a quote in it does not count.
        if (!quoted && text.substr(0, 2) == "--") {
            skipBlanksAndComments(text);
            continue;
        }
        const char c = text.front();
        text.remove_prefix(1);
        // A doubled quote inside a text flips the flag twice and leaves it as it was, so the ";"
        // in 'it''s; so' does not end the statement.
        if (c == '\'')
            quoted = !quoted;
        else if (c == ';' && !quoted)
            return;
    }
}

int decimalsFor(std::string_view name)
{
    // A fixed property of each house, so its prices look the same on every refresh.
    std::uint32_t hash = 2166136261u;
    // Unsigned arithmetic wraps at 32 bits, so the result depends on the name's bytes alone. A
    // changed spelling, even in case, can change a house's decimals.
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash % 4 == 0 ? 3 : 2;
}

std::string slugOf(const std::string &url)
{
    const auto at = url.rfind("/book/");
    if (at == std::string::npos)
        return {};
    // The 6 is the length of "/book/". An address ending in "/book/alpha/" gives "alpha"; one
    // ending in "/book/" gives an empty slug.
    std::string slug = url.substr(at + 6);
    while (!slug.empty() && slug.back() == '/')
        slug.pop_back();
    return slug;
}

} // namespace

std::vector<Bookmaker> parseProviderRows(std::string_view sql)
{
    std::vector<Bookmaker> bookmakers;
    for (;;) {
        skipBlanksAndComments(sql);
        if (sql.empty())
            return bookmakers;
        // Works on a copy: the word tests may already have consumed "insert into" when the table
        // turns out to be another, and skipStatement must then start from the statement's
        // beginning.
        std::string_view statement = sql;
        if (!(startsWithWord(statement, "insert") && startsWithWord(statement, "into") &&
              startsWithWord(statement, "provider"))) {
            skipStatement(sql);
            continue;
        }
        const auto columns = readColumnNames(statement);
        const auto nameAt = std::find(columns.begin(), columns.end(), "bookmaker") - columns.begin();
        const auto urlAt = std::find(columns.begin(), columns.end(), "url") - columns.begin();
        // An index equal to the column count means not found. The name is required; a missing url
        // column is allowed for below.
        if (nameAt == static_cast<std::ptrdiff_t>(columns.size()))
            throw std::runtime_error("a provider insert has no Bookmaker column");
        if (!startsWithWord(statement, "values"))
            throw std::runtime_error("expected VALUES in a provider insert");
        for (;;) {
            const auto values = readLiteralList(statement);
            if (values.size() != columns.size())
                throw std::runtime_error("a provider row has " + std::to_string(values.size()) + " values for " +
                                         std::to_string(columns.size()) + " columns");
            Bookmaker bookmaker;
            // An SQL NULL becomes an empty name, which the next check refuses.
            bookmaker.name = values[nameAt].value_or("");
            // The client splits the feed at every ";" and holds names in 50 characters.
            if (bookmaker.name.empty() || bookmaker.name.find(';') != std::string::npos || bookmaker.name.size() > 50)
                throw std::runtime_error("the bookmaker name \"" + bookmaker.name +
                                         "\" must be 1 to 50 characters without \";\"");
            if (urlAt < static_cast<std::ptrdiff_t>(values.size()))
                bookmaker.url = values[urlAt].value_or("");
            bookmaker.slug = slugOf(bookmaker.url);
            bookmaker.oddsDecimals = decimalsFor(bookmaker.name);
            bookmakers.push_back(std::move(bookmaker));
            skipBlanksAndComments(statement);
            if (!statement.empty() && statement.front() == ',') {
                statement.remove_prefix(1);
                continue;
            }
            if (statement.empty() || statement.front() != ';')
                throw std::runtime_error("expected \";\" after a provider row of \"" + bookmakers.back().name + "\"");
            statement.remove_prefix(1);
            break;
        }
        // Moves on to just past the ";" that was read, so the next round starts at the following
        // statement.
        sql = statement;
    }
}

std::vector<Bookmaker> loadBookmakers(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    content << file.rdbuf();
    std::vector<Bookmaker> bookmakers;
    try {
        // The parser only views this temporary string, which lives until the call is done; the
        // records own their texts and outlast it.
        bookmakers = parseProviderRows(content.str());
    } catch (const std::runtime_error &error) {
        throw std::runtime_error(path + ": " + error.what());
    }
    // Stands after the try block, so the path put in front of this message is not added a second
    // time.
    if (bookmakers.size() < 3)
        throw std::runtime_error(path + ": lists " + std::to_string(bookmakers.size()) +
                                 " bookmakers; the lines need at least three");
    return bookmakers;
}

const Bookmaker *findBySlug(const std::vector<Bookmaker> &bookmakers, std::string_view slug)
{
    // A bookmaker without a slug holds an empty one, so an empty search would match it.
    if (slug.empty())
        return nullptr;
    const auto found =
        std::find_if(bookmakers.begin(), bookmakers.end(), [slug](const Bookmaker &b) { return b.slug == slug; });
    // The pointer refers into the caller's vector and ends its validity when that is destroyed or
    // reallocated. Of equal slugs the first wins.
    return found == bookmakers.end() ? nullptr : &*found;
}

} // namespace dataserver
