#pragma once

// Decimal odds in the three other notations the bookmaker windows show.

#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

std::string ItalianOdds(std::string_view decimalOdds);
std::string AmericanOdds(std::string_view decimalOdds);
std::string BritishOdds(std::string_view decimalOdds);
std::int32_t GreatestCommonDivisor(std::int32_t a, std::int32_t b);

} // namespace calc
