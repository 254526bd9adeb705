#pragma once

// The store's SQL literal syntax, as far as the data service writes and reads it: quoted text and plain numbers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dataserver {

// 'text' with every ' doubled.
std::string quoteText(std::string_view text);

// One value of a parenthesised list: the text of a quoted literal (quotes removed, '' made '), the characters
// of a number, or nothing for NULL.
using Literal = std::optional<std::string>;

// Reads "(v1, v2, ...)" from the front of text, white space allowed around every part, and moves text past the
// closing ")". Throws std::runtime_error saying what was expected.
std::vector<Literal> readLiteralList(std::string_view &text);

// Removes white space and "--" comments from the front of text.
void skipBlanksAndComments(std::string_view &text);

} // namespace dataserver
