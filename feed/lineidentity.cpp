#include "feed/lineidentity.h"

#include <array>
#include <cstring>
#include <vector>

namespace feed {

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

// The six texts one after the other, each followed by its length (so "ab"+"c" and "a"+"bc" differ), bookmakers
// in small ASCII letters, hashed in words of eight bytes.
std::uint64_t hashTexts(const std::array<QByteArrayView, 6> &texts)
{
    std::size_t total = 0;
    for (const QByteArrayView text : texts)
        total += std::size_t(text.size()) + sizeof(std::uint32_t);
    std::array<char, 512> small;
    std::vector<char> large;
    char *bytes = small.data();
    if (total + 8 > small.size()) {
        large.resize(total + 8);
        bytes = large.data();
    }
    char *out = bytes;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto size = std::size_t(texts[i].size());
        std::memcpy(out, texts[i].data(), size);
        if (i >= 4) { // the bookmakers
            for (std::size_t c = 0; c < size; ++c) {
                if (out[c] >= 'A' && out[c] <= 'Z')
                    out[c] = char(out[c] - 'A' + 'a');
            }
        }
        const auto length = std::uint32_t(size);
        std::memcpy(out + size, &length, sizeof length);
        out += size + sizeof length;
    }
    std::memset(out, 0, 8);
    std::uint64_t hash = 0x5645'4c4d'4f52'4131ULL;
    for (std::size_t at = 0; at < total; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        hash = mixWord(hash, word);
    }
    return finish(hash ^ total);
}

} // namespace

std::uint64_t lineIdentity(const LineIdentityTexts &texts)
{
    return hashTexts({texts.sport, texts.date, texts.playerA, texts.playerB, texts.bookmakerA, texts.bookmakerB});
}

} // namespace feed
