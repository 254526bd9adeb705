// The number helpers on hostile input. The bytes are read twice: as a text (ParseNumber, ParseInteger,
// BookmakerWindowName must never do more than fail), and, when at least ten bytes follow, its first ten as an 80-bit
// extended value for the round trip FormatNumber(ParseNumber(FormatNumber(x))) == FormatNumber(x).

#include "calc/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void broken(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

std::string hexOf(calc::Number value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%La", value);
    return buffer;
}

// The text FormatNumber shows must read back as a number that shows as the same text.
void checkRoundTrip(calc::Number value)
{
    const std::string shown = calc::FormatNumber(value);
    calc::Number readBack = 0;
    try {
        readBack = calc::ParseNumber(shown);
    } catch (const calc::Failure &failure) {
        broken("FormatNumber wrote a text ParseNumber refuses",
               hexOf(value) + " -> '" + shown + "': " + failure.what());
    }
    const std::string again = calc::FormatNumber(readBack);
    if (again != shown)
        broken("FormatNumber does not survive ParseNumber", hexOf(value) + " -> '" + shown + "' -> '" + again + "'");
}

// Ten bytes as the x87 format lays them out: 64-bit significand, then sign and 15-bit exponent. The explicit
// integer bit is set as the exponent requires, so every value is a canonical one (no unnormals, which the
// hardware treats as invalid operands and no computation ever produces).
bool extendedFrom(const std::uint8_t *bytes, calc::Number &value)
{
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + 8, sizeof signAndExponent);
    const unsigned exponent = signAndExponent & 0x7FFFu;
    if (exponent == 0x7FFFu)
        return false; // infinities and NaNs
    constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
    significand = exponent == 0 ? significand & ~integerBit : significand | integerBit;
    unsigned char raw[sizeof(calc::Number)] = {};
    std::memcpy(raw, &significand, sizeof significand);
    std::memcpy(raw + 8, &signAndExponent, sizeof signAndExponent);
    std::memcpy(&value, raw, sizeof value);
    return std::isfinite(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    try {
        const calc::Number parsed = calc::ParseNumber(text);
        if (!std::isfinite(parsed))
            broken("ParseNumber returned a value that is not finite", std::string(text));
        if (text.find(',') != std::string_view::npos)
            broken("ParseNumber took a comma", std::string(text));
        checkRoundTrip(parsed);
    } catch (const calc::Failure &) {
        // refusing a text is fine
    }

    try {
        calc::ParseInteger(text);
    } catch (const calc::Failure &) {
    }

    const std::string windowName = calc::BookmakerWindowName(text);
    if (windowName.find(' ') != std::string::npos)
        broken("BookmakerWindowName left a space", std::string(text) + " -> " + windowName);

    calc::Number value = 0;
    if (text.size() >= 10 && extendedFrom(reinterpret_cast<const std::uint8_t *>(text.data()), value))
        checkRoundTrip(value);
    return 0;
}
