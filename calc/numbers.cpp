/*
 * Reads text into extended-precision numbers, computes on them with checks, and writes them back
 * with at most 15 significant digits. Text that is refused and results that are not finite leave
 * as a Failure, whose message is worded from its kind and the offending text. Parsing checks the
 * syntax by hand before converting, and formatting rebuilds the text from printed digits, so
 * neither follows the process's locale. RoundToCents chains the pieces: parse, multiply, round to
 * a whole number, divide, format. The one lasting object is the C locale used for parsing.
 */
#include "calc/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace calc {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void notAFloat(std::string_view text)
{
    throw Failure(Failure::Kind::NotAFloat, text);
}

// An infinity or NaN never reaches the screen: it becomes the failure the user would have seen.
Number checked(Number result)
{
    if (std::isnan(result)) {
        throw Failure(Failure::Kind::InvalidOperation);
    }
    if (std::isinf(result)) {
        throw Failure(Failure::Kind::Overflow);
    }
    return result;
}

// strtold follows LC_NUMERIC; the text handed to it is always written with '.', so it reads in the C locale.
locale_t cLocale()
{
    // Made on the first call and kept for the life of the process; C++ guarantees that a
    // function's static is initialised once even when threads race to it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

std::string failureText(Failure::Kind kind, std::string_view text)
{
    switch (kind) {
    case Failure::Kind::NotAFloat:
        return "'" + std::string(text) + "' is not a valid floating point value";
    case Failure::Kind::NotAnInteger:
        return "'" + std::string(text) + "' is not a valid integer value";
    case Failure::Kind::NotADecimal:
        return "'" + std::string(text) + "' is not a valid number";
    case Failure::Kind::DivisionByZero:
        return "Floating point division by zero";
    case Failure::Kind::InvalidOperation:
        return "Invalid floating point operation";
    case Failure::Kind::Overflow:
        return "Floating point overflow";
    // Has no wording of its own: the text passed in is the message.
    case Failure::Kind::Other:
        break;
    }
    return std::string(text);
}

} // namespace

// The base class is built before the members, so the message has to come from the parameters, not
// from m_kind and m_text.
Failure::Failure(Kind kind, std::string_view text)
    : std::runtime_error(failureText(kind, text)), m_kind(kind), m_text(text)
{
}

std::string Trim(std::string_view text)
{
    // Without the cast, bytes above 127 would be negative where char is signed, and UTF-8 letters
    // at the ends would be trimmed as blanks.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

Number ParseNumber(std::string_view text)
{
    // Our own syntax check first: strtold would also take hexadecimal, "inf", "nan" and the locale's separator.
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Only the space character is skipped, here and at the end; a tab makes the text invalid.
    while (i < n && text[i] == ' ') {
        ++i;
    }
    // Collects the accepted characters in a string of its own, because strtold_l needs a
    // terminating null, which a string_view does not promise.
    std::string plain;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        plain += text[i++];
    }
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) {
        plain += text[i++];
        ++digits;
    }
    if (i < n && text[i] == '.') {
        plain += '.';
        ++i;
        while (i < n && isDigit(text[i])) {
            plain += text[i++];
            ++digits;
        }
    }
    // Counts digits on both sides of the point, so "5." and ".5" pass but "-." does not.
    if (digits == 0) {
        notAFloat(text);
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            plain += text[i++];
        }
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(text[i])) {
            plain += text[i++];
            ++exponentDigits;
        }
        // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused.
        if (exponentDigits == 0) {
            notAFloat(text);
        }
    }
    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (i != n) {
        notAFloat(text);
    }

    errno = 0;
    char *end = nullptr;
    const Number value = strtold_l(plain.c_str(), &end, cLocale());
    // The syntax check says nothing about size: "1e5000" is well formed but converts to infinity,
    // so it is refused here.
    if (end != plain.c_str() + plain.size() || std::isinf(value) || std::isnan(value)) {
        notAFloat(text);
    }
    // An underflow keeps the nearest value (a subnormal or zero): only a result beyond the range is refused.
    return value;
}

std::string FormatNumber(Number value)
{
    if (value == 0) {
        return "0"; // negative zero too
    }
    if (!std::isfinite(value)) {
        throw Failure(Failure::Kind::InvalidOperation);
    }

    // glibc prints the exact binary value rounded to 15 significant digits, ties to even.
    char buffer[64];
    // One digit before the point and 14 after it make the 15. 1234.5 prints as
    // 1.23450000000000e+03, from which the code below takes the digits "12345" and the exponent 3.
    std::snprintf(buffer, sizeof buffer, "%.14Le", value);

    // Read the digits and exponent back without relying on the locale's radix character.
    const char *p = buffer;
    const bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    std::string digits;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (isDigit(*p)) {
            digits += *p;
        }
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }

    std::string result = negative ? "-" : "";
    constexpr char separator = '.';
    // The form is chosen on the rounded value: 999999999999999.6 shows as 1E15.
    if (exponent >= 15 || exponent < -4) {
        // Scientific form: digits "15" with exponent -5 give "1.5E-5", and a lone digit takes no
        // separator, as in "1E15".
        result += digits[0];
        if (digits.size() > 1) {
            result += separator;
            result.append(digits, 1);
        }
        result += 'E';
        result += std::to_string(exponent);
    } else if (exponent < 0) {
        result += '0';
        result += separator;
        // The exponent counts the first digit's place, so one zero fewer is needed: 0.0025 has
        // exponent -3 and gets two zeros before "25".
        result.append(static_cast<std::size_t>(-exponent - 1), '0');
        result += digits;
    } else {
        // The number of digits before the point. 1234.5 has four, so "12345" splits into "1234"
        // and "5"; 1200 has only "12" left after trimming and gets its two zeros back.
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            result += digits;
            result.append(whole - digits.size(), '0');
        } else {
            result.append(digits, 0, whole);
            result += separator;
            result.append(digits, whole);
        }
    }
    return result;
}

bool IsAmountInRange(std::string_view text)
{
    try {
        const Number amount = ParseNumber(text);
        // Both ends are included, and "-0" passes because negative zero compares equal to zero.
        return amount >= 0 && amount <= MaxAmount;
    } catch (const Failure &) {
        return false;
    }
}

std::int64_t RoundToInt64(Number value)
{
    // Default rounding mode: to nearest, halves to even.
    const Number rounded = std::nearbyint(value);
    constexpr Number limit = 9223372036854775808.0L; // 2^63
    // Written as a negation so that a NaN, which fails both comparisons, is refused as well. The
    // upper bound is exclusive because 2^63 itself does not fit, while -2^63 does.
    if (!(rounded >= -limit && rounded < limit)) {
        throw Failure(Failure::Kind::InvalidOperation);
    }
    return static_cast<std::int64_t>(rounded);
}

std::string RoundToCents(std::string_view shown)
{
    // "0.125" becomes 12.5, a tie that goes to the even 12, and comes out as "0.12".
    const std::int64_t cents = RoundToInt64(Multiply(ParseNumber(shown), 100));
    return FormatNumber(Divide(static_cast<Number>(cents), 100));
}

Number Add(Number a, Number b)
{
    return checked(a + b);
}

Number Subtract(Number a, Number b)
{
    return checked(a - b);
}

Number Multiply(Number a, Number b)
{
    return checked(a * b);
}

Number Divide(Number a, Number b)
{
    // Tested before dividing, because checked would see only an infinity and report an overflow
    // instead of a division by zero.
    if (b == 0) {
        throw Failure(a == 0 || std::isnan(a) ? Failure::Kind::InvalidOperation : Failure::Kind::DivisionByZero);
    }
    return checked(a / b);
}

std::int32_t ParseInteger(std::string_view text)
{
    // Decimal only: leading spaces, an optional sign, digits.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t first = i;
    std::int64_t magnitude = 0;
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping once past 2^31 keeps a long run of digits from overflowing the 64-bit
        // magnitude; the test after the loop then refuses the text.
        if (magnitude > limit) {
            break;
        }
    }
    // The negative side reaches one further: "-2147483648" passes and "2147483648" does not.
    // Anything left after the digits is refused, even a trailing space, which ParseNumber would
    // accept.
    if (i == first || i != text.size() || magnitude > (negative ? limit : limit - 1)) {
        throw Failure(Failure::Kind::NotAnInteger, text);
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string BookmakerWindowName(std::string_view name)
{
    std::string result = Trim(name);
    // Each pass removes the first space and trims both halves where they meet, so the text shrinks
    // and the loop ends. "A \tB" becomes "AB", but a tab with no space beside it stays.
    for (auto space = result.find(' '); space != std::string::npos; space = result.find(' ')) {
        result = Trim(std::string_view(result).substr(0, space)) + Trim(std::string_view(result).substr(space + 1));
    }
    return result;
}

} // namespace calc
