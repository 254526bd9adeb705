#include "calc/odds.h"

#include "calc/numbers.h"

namespace calc {

namespace {

// (odds - 1) x 100: the profit per hundred staked, shared by the Italian and the "+" American form.
std::string profitPerHundred(Number odds)
{
    return FormatNumber(Multiply(Subtract(odds, 1), 100));
}

} // namespace

std::string ItalianOdds(std::string_view decimalOdds)
{
    return profitPerHundred(ParseNumber(decimalOdds));
}

std::string AmericanOdds(std::string_view decimalOdds)
{
    const Number odds = ParseNumber(decimalOdds);
    if (odds >= 2) {
        return "+" + profitPerHundred(odds);
    }
    // The stake needed to win a hundred, cut to cents through its shown text.
    return "-" + RoundToCents(FormatNumber(Divide(100, Subtract(odds, 1))));
}

std::string BritishOdds(std::string_view decimalOdds)
{
    const std::int64_t hundredths = RoundToInt64(Multiply(ParseNumber(decimalOdds), 100));
    // Computed exactly (every 64-bit integer less 100 fits the extended significand), so no wrap-around;
    // the 32-bit read then refuses anything outside its range with the text it was given.
    const std::int32_t numerator = ParseInteger(FormatNumber(static_cast<Number>(hundredths) - 100));
    const std::int32_t divisor = GreatestCommonDivisor(numerator, 100);
    return std::to_string(numerator / divisor) + "/" + std::to_string(100 / divisor);
}

std::int32_t GreatestCommonDivisor(std::int32_t a, std::int32_t b)
{
    // Runs while b is positive, so a negative remainder ends it: with b = 100 it never returns 0.
    while (b > 0) {
        const std::int32_t c = a % b;
        a = b;
        b = c;
    }
    return a;
}

} // namespace calc
