#pragma once

// Reading bytes a machine word at a time, for the hashes of the packed lines. Never reads past the bytes given.

#include <cstdint>
#include <cstring>

namespace store::words {

inline std::uint64_t load8(const char *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

inline std::uint64_t load4(const char *p)
{
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The first min(size, 8) bytes at p as a little-endian word, zero after them.
inline std::uint64_t loadUpTo8(const char *p, std::size_t size)
{
    if (size >= 8)
        return load8(p);
    if (size >= 4) // two overlapping reads of four
        return load4(p) | (load4(p + size - 4) >> (8 * (8 - size))) << 32;
    std::uint64_t word = 0;
    for (std::size_t at = 0; at < size; ++at)
        word |= std::uint64_t(static_cast<unsigned char>(p[at])) << (8 * at);
    return word;
}

} // namespace store::words
