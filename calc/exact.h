#pragma once

// Exact money for what goes beyond the trade windows' extended-precision rules (the stake planner, the trade
// journal): rationals from GMP, built from the decimal texts the user sees, never through binary floating point.

#include "calc/numbers.h"

#include <gmpxx.h>

#include <string>
#include <string_view>

namespace calc::exact {

using Rational = mpq_class;

// A plain decimal text ("3.66", "-0.5", "100", "1e3" is refused) as an exact rational. Spaces (32) around it
// are allowed. Fails with "'%s' is not a valid number" (the text as given).
Rational ParseDecimal(std::string_view text);

// True when the rational has a finite decimal expansion (its reduced denominator is 2^a * 5^b).
bool IsFiniteDecimal(const Rational &value);

// The exact decimal text of a finite decimal ("23", "53.85", "-0.266"); other values are rounded to
// maxDecimals places, halves to even. No exponent, no thousands separator, "." as the separator.
std::string FormatExact(const Rational &value, int maxDecimals = 10);

// Rounded to `decimals` places, halves to even, then shown with exactly that many decimals trimmed of trailing
// zeros ("84.18", "0.18", "7.55", "-0.27", "23.3").
std::string FormatRounded(const Rational &value, int decimals = 2);

// Rounded to `decimals` places, halves to even, as an exact rational.
Rational RoundHalfEven(const Rational &value, int decimals);

// Net odds after a commission of `commissionPercent` on net winnings: 1 + (odds - 1) * (1 - c / 100).
Rational NetOdds(const Rational &odds, const Rational &commissionPercent);

} // namespace calc::exact
