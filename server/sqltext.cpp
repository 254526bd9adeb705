/*
 * Writes text as a quoted SQL literal and reads parenthesised lists of literals back. The readers
 * share one string_view passed by reference and cut what they have consumed from its front, so
 * each starts where the last stopped. Input that does not fit ends in a std::runtime_error, by
 * which time the view may already have moved.
 */
#include "server/sqltext.h"

#include <cctype>
#include <stdexcept>

namespace dataserver {

namespace {

bool isBlank(char c)
{
    // The cast keeps bytes from 128 up, as in UTF-8 text, from counting as negative and so as
    // blank.
    return static_cast<unsigned char>(c) <= 32;
}

bool isNumberChar(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

std::string lowered(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what);
}

Literal readLiteral(std::string_view &text)
{
    skipBlanksAndComments(text);
    if (text.empty())
        fail("expected a value, found the end");
    if (text.front() == '\'') {
        std::string value;
        std::size_t pos = 1;
        for (;;) {
            if (pos >= text.size())
                fail("a quoted text is not closed");
            // A doubled quote stands for one: 'O''Neil' reads as O'Neil, and the first quote not
            // followed by another ends the literal.
            if (text[pos] == '\'') {
                if (pos + 1 < text.size() && text[pos + 1] == '\'') {
                    value += '\'';
                    pos += 2;
                    continue;
                }
                text.remove_prefix(pos + 1);
                return value;
            }
            value += text[pos++];
        }
    }
    std::size_t length = 0;
    while (length < text.size() &&
           (isNumberChar(text[length]) || std::isalpha(static_cast<unsigned char>(text[length]))))
        ++length;
    const std::string word(text.substr(0, length));
    // Only the bare word, in any case, is NULL; a quoted 'null' has already returned as text
    // above.
    if (lowered(word) == "null") {
        text.remove_prefix(length);
        return std::nullopt;
    }
    std::size_t digits = 0;
    for (const char c : word) {
        if (!isNumberChar(c))
            fail("expected a quoted text or a number, found \"" + word + "\"");
        digits += std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    // Without a digit there is no number: a lone "-" or the ")" of an empty list "()" ends here.
    if (digits == 0)
        fail("expected a value, found \"" + std::string(text.substr(0, 1)) + "\"");
    text.remove_prefix(length);
    return word;
}

} // namespace

std::string quoteText(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    for (const char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    quoted += '\'';
    return quoted;
}

void skipBlanksAndComments(std::string_view &text)
{
    // Loops because a comment may be followed by more blanks or another comment; one without a
    // line end takes the rest of the text.
    for (;;) {
        while (!text.empty() && isBlank(text.front()))
            text.remove_prefix(1);
        if (text.substr(0, 2) != "--")
            return;
        const auto end = text.find('\n');
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

std::vector<Literal> readLiteralList(std::string_view &text)
{
    skipBlanksAndComments(text);
    if (text.empty() || text.front() != '(')
        fail("expected \"(\"");
    text.remove_prefix(1);
    std::vector<Literal> values;
    for (;;) {
        values.push_back(readLiteral(text));
        skipBlanksAndComments(text);
        if (text.empty())
            fail("expected \",\" or \")\", found the end");
        // After a comma a value must follow, so "(1, )" fails in readLiteral.
        const char separator = text.front();
        text.remove_prefix(1);
        if (separator == ')')
            return values;
        if (separator != ',')
            fail(std::string("expected \",\" or \")\", found \"") + separator + "\"");
    }
}

} // namespace dataserver
