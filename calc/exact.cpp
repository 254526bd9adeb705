/*
 * Turns decimal text into GMP rationals and back into text, without a step through binary floating
 * point. Rounding has one home, divideHalfEven, which works on a value already multiplied by a
 * power of ten; scaledToText then puts the point into the whole number that comes out. FormatExact
 * uses that number unrounded when the expansion is short enough and otherwise hands over to
 * FormatRounded. No state is kept between calls.
 */
#include "calc/exact.h"

#include <algorithm>

namespace calc::exact {

namespace {

[[noreturn]] void notANumber(std::string_view text)
{
    throw Failure(Failure::Kind::NotADecimal, text);
}

mpz_class powerOfTen(int exponent)
{
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
    return result;
}

// Integer division rounding to nearest, halves to even; the divisor is positive.
mpz_class divideHalfEven(const mpz_class &numerator, const mpz_class &denominator)
{
    mpz_class quotient;
    mpz_class remainder;
    // Floor division leaves a remainder of zero or more even for a negative numerator, so rounding
    // only ever means adding one. For -5 / 2 the quotient is -3 and the remainder 1, a tie; -3 is
    // odd, so the result is -2.
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
    const int side = cmp(2 * remainder, denominator);
    if (side > 0 || (side == 0 && mpz_odd_p(quotient.get_mpz_t())))
        ++quotient;
    return quotient;
}

// `units` hundredths (or 10^-decimals) as text with trailing zeros removed.
std::string scaledToText(const mpz_class &units, int decimals)
{
    const bool negative = sgn(units) < 0;
    std::string digits = mpz_class(abs(units)).get_str();
    if (decimals > 0) {
        // Pads so that a digit stands before the point: 5 with two decimals becomes "005", then
        // "0.05".
        if (static_cast<int>(digits.size()) <= decimals)
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
        // The point ends this loop, which protects the zeros of the whole part: "10.00" becomes
        // "10.", then "10".
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    if (negative && digits != "0")
        digits.insert(0, 1, '-');
    return digits;
}

} // namespace

Rational ParseDecimal(std::string_view text)
{
    std::string_view body = text;
    while (!body.empty() && body.front() == ' ')
        body.remove_prefix(1);
    while (!body.empty() && body.back() == ' ')
        body.remove_suffix(1);
    bool negative = false;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    std::string digits;
    int decimals = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (const char c : body) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            seenDigit = true;
            if (seenPoint)
                ++decimals;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            notANumber(text);
        }
    }
    // A digit on either side of the point is enough, so ".5" and "5." pass while "." and blank
    // text fail.
    if (!seenDigit)
        notANumber(text);
    Rational value(mpz_class(digits, 10), powerOfTen(decimals));
    // "1.50" arrives as 150 / 100 and leaves as 3 / 2. GMP's rational arithmetic and comparisons
    // expect lowest terms.
    value.canonicalize();
    return negative ? Rational(-value) : value;
}

bool IsFiniteDecimal(const Rational &value)
{
    // Needs lowest terms: an unreduced 3 / 6 would leave a 3 here and wrongly count as endless.
    mpz_class rest = value.get_den();
    for (const unsigned long prime : {2UL, 5UL}) {
        while (mpz_divisible_ui_p(rest.get_mpz_t(), prime))
            mpz_divexact_ui(rest.get_mpz_t(), rest.get_mpz_t(), prime);
    }
    return rest == 1;
}

Rational RoundHalfEven(const Rational &value, int decimals)
{
    const mpz_class scale = powerOfTen(decimals);
    const mpz_class units = divideHalfEven(value.get_num() * scale, value.get_den());
    Rational result(units, scale);
    result.canonicalize();
    return result;
}

std::string FormatExact(const Rational &value, int maxDecimals)
{
    if (IsFiniteDecimal(value)) {
        // The number of places is the larger of the powers of 2 and 5 in the denominator.
        int places = 0;
        // Ends only because the value is known to be a finite decimal. For 1 / 8 it stops at three
        // places, and 1000 / 8 = 125 is shown as "0.125".
        while (
            !mpz_divisible_p(mpz_class(value.get_num() * powerOfTen(places)).get_mpz_t(), value.get_den().get_mpz_t()))
            ++places;
        if (places <= maxDecimals)
            return scaledToText(value.get_num() * powerOfTen(places) / value.get_den(), places);
    }
    return FormatRounded(value, maxDecimals);
}

std::string FormatRounded(const Rational &value, int decimals)
{
    return scaledToText(divideHalfEven(value.get_num() * powerOfTen(decimals), value.get_den()), decimals);
}

Rational NetOdds(const Rational &odds, const Rational &commissionPercent)
{
    // Odds of 3 with 5 % commission give 1 + 2 * 0.95 = 2.9.
    return 1 + (odds - 1) * (1 - commissionPercent / 100);
}

} // namespace calc::exact
