#pragma once

// The bookmakers the demo data service quotes, read from the provider rows of the shipped seed.sql, so that the
// database and the service always know the same names.

#include <string>
#include <string_view>
#include <vector>

namespace dataserver {

struct Bookmaker
{
    std::string name;     // as the provider row spells it, and as the lines name it
    std::string url;      // the provider row's address
    std::string slug;     // the last part of the address after "/book/"; empty when the address has none
    int oddsDecimals = 2; // some houses quote three decimals
};

// The provider rows of a seed script ("INSERT INTO provider (Bookmaker, url) VALUES (...), ...;"), in order.
// Throws std::runtime_error when a provider insert cannot be read or names no Bookmaker column.
std::vector<Bookmaker> parseProviderRows(std::string_view sql);

// Reads the file and parses it; fails as above, and when the file cannot be read or lists fewer than three.
std::vector<Bookmaker> loadBookmakers(const std::string &path);

const Bookmaker *findBySlug(const std::vector<Bookmaker> &bookmakers, std::string_view slug);

} // namespace dataserver
