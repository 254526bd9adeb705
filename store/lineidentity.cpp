#include "store/lineidentity.h"

#include "store/words.h"

#include <array>
#include <cstring>
#include <vector>

namespace store {

namespace {

// A 64-bit hash over whole words (MurmurHash3's mixing), stable across runs and builds, which the stored history
// needs (qHash is seeded per process).
constexpr std::uint64_t rotl(std::uint64_t x, int r)
{
    return (x << r) | (x >> (64 - r));
}

std::uint64_t mixWord(std::uint64_t hash, std::uint64_t word)
{
    word *= 0x87c37b91114253d5ULL;
    word = rotl(word, 31);
    word *= 0x4cf5ad432745937fULL;
    hash ^= word;
    return rotl(hash, 27) * 5 + 0x52dce729;
}

std::uint64_t finish(std::uint64_t hash)
{
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    return hash ^ (hash >> 33);
}

// ASCII capitals in a word made small, eight letters at once; every other byte as it was.
std::uint64_t asciiLower(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t low7 = word & (0x7F * ones);
    const std::uint64_t fromA = low7 + (0x80 - 'A') * ones;     // top bit set where the byte is 'A' or above
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * ones; // top bit set where it is past 'Z'
    const std::uint64_t capitals = fromA & ~pastZ & ~word & (0x80 * ones);
    return word | capitals >> 2; // 0x80 >> 2 is the 0x20 between a capital and its small letter
}

// The six texts one after the other, each followed by its length as four bytes (so "ab"+"c" and "a"+"bc" differ),
// bookmakers in small ASCII letters, zero bytes up to a whole word at the end, mixed a word of eight bytes at a
// time.
std::uint64_t hashTexts(const std::array<QByteArrayView, 6> &texts)
{
    std::size_t total = 0;
    for (const QByteArrayView text : texts)
        total += std::size_t(text.size()) + sizeof(std::uint32_t);
    // Laid out a word at a time: each text's last word may reach up to seven bytes past it, which the next text or
    // the padding overwrites.
    std::array<char, 512> small;
    std::vector<char> large;
    char *bytes = small.data();
    if (total + 16 > small.size()) {
        large.resize(total + 16);
        bytes = large.data();
    }
    char *out = bytes;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const char *p = texts[i].data();
        const auto size = std::size_t(texts[i].size());
        const bool bookmaker = i >= 4;
        for (std::size_t at = 0; at < size; at += 8) {
            const std::uint64_t word = words::loadUpTo8(p + at, size - at);
            const std::uint64_t laid = bookmaker ? asciiLower(word) : word;
            std::memcpy(out + at, &laid, sizeof laid);
        }
        const auto length = std::uint32_t(size);
        std::memcpy(out + size, &length, sizeof length);
        out += size + sizeof length;
    }
    const std::uint64_t zero = 0;
    std::memcpy(out, &zero, sizeof zero);
    std::uint64_t hash = 0x5645'4c4d'4f52'4131ULL;
    for (std::size_t at = 0; at < total; at += 8)
        hash = mixWord(hash, words::load8(bytes + at));
    return finish(hash ^ total);
}

} // namespace

std::uint64_t lineIdentity(const LineIdentityTexts &texts)
{
    return hashTexts({texts.sport, texts.date, texts.playerA, texts.playerB, texts.bookmakerA, texts.bookmakerB});
}

} // namespace store
