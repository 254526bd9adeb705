#pragma once

// Number helpers for the figures of the main and bookmaker windows (the split, the trade arithmetic, the odds
// notations): parsing and showing numbers exactly as those windows do. That arithmetic runs in x87 extended
// precision, and the figures users see depend on it. The stake planner, the journal's settlement and the exact
// helpers they share (calc/exact.h) compute in GMP rationals instead, never through Number.

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace calc {

static_assert(std::numeric_limits<long double>::digits == 64, "the trade arithmetic needs 80-bit extended precision");

using Number = long double;

// Every failure of the arithmetic, carrying the exact text the user is shown (in English) and, for a window that
// words it in the user's language, its kind and the text that would not convert.
class Failure final : public std::runtime_error
{
public:
    enum class Kind
    {
        Other,            // only what() says what
        NotAFloat,        // "'%s' is not a valid floating point value"
        NotAnInteger,     // "'%s' is not a valid integer value"
        NotADecimal,      // "'%s' is not a valid number" (calc/exact.h)
        DivisionByZero,   // "Floating point division by zero"
        InvalidOperation, // "Invalid floating point operation"
        Overflow          // "Floating point overflow"
    };

    using std::runtime_error::runtime_error; // Kind::Other
    explicit Failure(Kind kind, std::string_view text = {});

    Kind kind() const { return m_kind; }
    const std::string &text() const { return m_text; } // the text that is not a number, as given

private:
    Kind m_kind = Kind::Other;
    std::string m_text;
};

// Removes every character with a code of 32 or less from both ends.
std::string Trim(std::string_view text);

// Text to number, always with "." as the decimal point, which the service, the stored settings and the shipped
// rows write whatever the user's regional settings say. Fails with "'%s' is not a valid floating point value".
Number ParseNumber(std::string_view text);

// Number to text: 15 significant digits, general format, "." as the decimal point (see the implementation for
// the exact rules).
std::string FormatNumber(Number value);

// The largest amount an amount field takes. Up to it, every stake, return and profit at odds below 1000 still
// shows to the cent within FormatNumber's 15 significant digits, and no hundredfold leaves the 64-bit range.
inline constexpr Number MaxAmount = 1e9L;

// Whether a field's text reads as an amount from 0 to MaxAmount. Blank text, a non-number, a negative amount or
// one beyond the range does not.
bool IsAmountInRange(std::string_view text);

// A shown amount in, the text rounded to cents out (through the 15-digit text, halves to even).
// Fails with "Invalid floating point operation" when the hundredfold leaves the 64-bit range.
std::string RoundToCents(std::string_view shown);

// Nearest integer, halves to even, as a signed 64-bit value; "Invalid floating point operation" outside.
std::int64_t RoundToInt64(Number value);

// Checked operations: failures instead of infinities and NaNs.
Number Add(Number a, Number b);
Number Subtract(Number a, Number b);
Number Multiply(Number a, Number b);
Number Divide(Number a, Number b); // "Floating point division by zero", 0/0 "Invalid floating point operation"

// A signed 32-bit decimal integer. Fails with "'%s' is not a valid integer value".
std::int32_t ParseInteger(std::string_view text);

// A bookmaker's name made into a window name: trimmed, every space removed along with what it touches.
std::string BookmakerWindowName(std::string_view name);

} // namespace calc
