#include "store/linesnapshot.h"

#include "store/lineidentity.h"
#include "store/text.h"
#include "store/words.h"

#include "calc/numbers.h"

#include <QHashSeed>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace store {

namespace {

QString formatFigure(double value)
{
    return fromUtf8(calc::FormatNumber(static_cast<calc::Number>(value)));
}

// A row's numbers (byte counts and shared-text indices, see LineSnapshot) are written 7 bits at a time, low first,
// the top bit saying "more follows": most of them are below 64 and cost a single byte.
char *writeNumber(char *out, std::size_t number)
{
    while (number >= 0x80) {
        *out++ = char((number & 0x7F) | 0x80);
        number >>= 7;
    }
    *out++ = char(number);
    return out;
}

std::size_t readNumber(const char *&cursor)
{
    std::size_t number = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*cursor++);
        number |= std::size_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return number;
        shift += 7;
    }
}

// Sharing pays from two bytes on (a shared text costs its row one or two) up to what counts as a short text.
constexpr qsizetype sharedMinBytes = 2;
constexpr qsizetype sharedMaxBytes = 255;
// Kept below 8192, so that a shared text never costs its row more than two bytes.
constexpr std::size_t sharedTextsPerColumn = 4096;
// A lookup gives up after this many occupied slots: however the texts collide, sharing never costs more.
constexpr int sharedProbeLimit = 16;
// A column is checked after this many lookups and again at every doubling: it stops sharing once more than half
// the texts it looked up were new to it.
constexpr std::uint32_t firstSharingCheck = 256;

// Texts up to this long are compared by their key alone.
constexpr std::size_t keyedBytes = 16;

// A hash of a longer text, a word at a time; the probe limit, not the hash, bounds the worst case.
std::uint64_t hashLongText(const char *p, std::size_t size)
{
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = size * multiplier;
    for (std::size_t at = 0; at + 8 < size; at += 8)
        hash = (hash ^ words::load8(p + at)) * multiplier;
    hash = (hash ^ words::load8(p + size - 8)) * multiplier; // the last word may overlap the one before
    return hash ^ (hash >> 29);
}

} // namespace

inline LineSnapshot::TextKey LineSnapshot::TextKey::of(QByteArrayView text)
{
    const char *p = text.data();
    const auto size = std::size_t(text.size());
    TextKey key;
    key.length = std::uint32_t(size);
    key.head = words::loadUpTo8(p, size);
    if (size <= 8)
        key.tail = 0;
    else if (size <= keyedBytes) // bytes 8 on, the read ending at the text's end
        key.tail = words::load8(p + size - 8) >> (8 * (keyedBytes - size));
    else
        key.tail = hashLongText(p, size);
    return key;
}

inline std::size_t LineSnapshot::TextKey::slot(std::uint64_t seed) const
{
    // Every byte of the key reaches the low bits, which pick the slot (MurmurHash3's finish).
    std::uint64_t hash = (head ^ seed) * 0x87c37b91114253d5ULL ^ tail ^ (std::uint64_t(length) << 56);
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    return std::size_t(hash ^ (hash >> 33));
}

namespace {

// A figure as an unsigned number in the same order: -0 equal to 0, as SQLite compares them, and no figure (NaN)
// after every other.
std::uint64_t orderOfFigure(double figure)
{
    if (std::isnan(figure))
        return std::numeric_limits<std::uint64_t>::max();
    const auto bits = std::bit_cast<std::uint64_t>(figure == 0 ? 0.0 : figure);
    constexpr std::uint64_t sign = std::uint64_t(1) << 63;
    return bits & sign ? ~bits : bits | sign;
}

} // namespace

std::optional<double> LineSnapshot::arbitrage(std::size_t row) const
{
    const double value = m_arbitrage.at(row);
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

QString LineSnapshot::text(std::size_t row, Column column) const
{
    if (column == Column::Arbitrage) {
        const std::optional<double> value = arbitrage(row);
        return value ? formatFigure(*value) : QString();
    }
    const char *cursor = rowData(row);
    for (int c = 1; c < int(column); ++c) {
        const std::size_t number = readNumber(cursor);
        if ((number & 1) == 0)
            cursor += number >> 1;
    }
    return QString::fromUtf8(nextText(cursor, std::size_t(column)));
}

ArbitrageLine LineSnapshot::line(std::size_t row) const
{
    ArbitrageLine result;
    result.arbitrage = arbitrage(row);
    if (result.arbitrage)
        result.texts[0] = formatFigure(*result.arbitrage);
    const char *cursor = rowData(row);
    for (std::size_t c = 1; c < std::size_t(ColumnCount); ++c)
        result.texts[c] = QString::fromUtf8(nextText(cursor, c));
    return result;
}

std::array<QByteArrayView, ColumnCount> LineSnapshot::utf8Texts(std::size_t row, Column last) const
{
    std::array<QByteArrayView, ColumnCount> texts;
    const char *cursor = rowData(row);
    for (std::size_t c = 1; c <= std::size_t(last); ++c)
        texts[c] = nextText(cursor, c);
    return texts;
}

std::size_t LineSnapshot::sharedTextCount() const
{
    std::size_t count = 0;
    for (const SharedColumn &shared : m_shared)
        count += shared.texts.size();
    return count;
}

const char *LineSnapshot::rowData(std::size_t row) const
{
    const RowStart start = m_rowStarts.at(row);
    return m_blocks[start.block].constData() + start.offset;
}

QByteArrayView LineSnapshot::nextText(const char *&cursor, std::size_t column) const
{
    const std::size_t number = readNumber(cursor);
    if (number & 1) {
        const SharedText &shared = m_shared[column].texts[number >> 1];
        return QByteArrayView(m_sharedBytes.constData() + shared.offset, qsizetype(shared.length));
    }
    const QByteArrayView text(cursor, qsizetype(number >> 1));
    cursor += number >> 1;
    return text;
}

namespace {

// Seeded per process, so that no feed can choose texts that all land in one slot.
const std::uint64_t sharingSeed = QHashSeed::globalSeed();

} // namespace

// Nearly every lookup finds its text: this part is kept small enough to sit in append's loop.
inline qint64 LineSnapshot::share(std::size_t column, QByteArrayView text)
{
    SharedColumn &shared = m_shared[column];
    const TextKey key = TextKey::of(text);
    if (shared.buckets.empty())
        return addShared(shared, text, key, 0);
    const std::size_t mask = shared.buckets.size() - 1;
    std::size_t slot = key.slot(sharingSeed) & mask;
    for (int probes = 0; shared.buckets[slot].length != 0; slot = (slot + 1) & mask) {
        const Bucket &bucket = shared.buckets[slot];
        // A short text is all in its key; a longer one, whose key holds a hash, is compared in full.
        if (bucket.holds(key) && (text.size() <= qsizetype(keyedBytes) ||
                                  std::memcmp(m_sharedBytes.constData() + shared.texts[bucket.index].offset,
                                              text.data(), std::size_t(text.size())) == 0)) [[likely]] {
            if (++shared.tried >= shared.nextCheck)
                weighSharing(shared);
            return bucket.index;
        }
        if (++probes == sharedProbeLimit)
            return -1; // however the texts collide, sharing never costs more
    }
    return addShared(shared, text, key, slot);
}

void LineSnapshot::weighSharing(SharedColumn &shared)
{
    shared.nextCheck = std::max(shared.tried * 2, std::size_t(firstSharingCheck));
    // Its texts mostly differ: it stops sharing, and the texts shared so far stay where they are.
    shared.closed = shared.tried >= firstSharingCheck && shared.added > shared.tried / 2;
}

qint64 LineSnapshot::addShared(SharedColumn &shared, QByteArrayView text, const TextKey &key, std::size_t slot)
{
    ++shared.tried;
    ++shared.added;
    if (shared.tried >= shared.nextCheck)
        weighSharing(shared);
    if (shared.closed || shared.texts.size() >= sharedTextsPerColumn ||
        std::size_t(m_sharedBytes.size()) + std::size_t(text.size()) > std::numeric_limits<std::uint32_t>::max())
        return -1;
    if (shared.buckets.empty()) {
        shared.buckets.assign(16, Bucket{});
        slot = key.slot(sharingSeed) & (shared.buckets.size() - 1);
    }
    const auto index = std::uint32_t(shared.texts.size());
    shared.texts.push_back({std::uint32_t(m_sharedBytes.size()), std::uint32_t(text.size())});
    m_sharedBytes.append(text.data(), text.size());
    shared.buckets[slot] = {key.head, key.tail, key.length, index};
    // At most half full, so that a lookup rarely probes more than a slot or two.
    if (shared.texts.size() * 2 > shared.buckets.size()) {
        std::vector<Bucket> grown(shared.buckets.size() * 2, Bucket{});
        const std::size_t mask = grown.size() - 1;
        for (const Bucket &bucket : shared.buckets) {
            if (bucket.length == 0)
                continue;
            std::size_t at = bucket.key().slot(sharingSeed) & mask;
            while (grown[at].length != 0)
                at = (at + 1) & mask;
            grown[at] = bucket;
        }
        shared.buckets = std::move(grown);
    }
    return index;
}

void LineSnapshot::reserve(std::size_t rows)
{
    m_arbitrage.reserve(rows);
    m_identities.reserve(rows);
    m_rowStarts.reserve(rows);
}

void LineSnapshot::append(const ArbitrageLine &line)
{
    std::array<QByteArray, ColumnCount> utf8;
    std::array<QByteArrayView, ColumnCount> views;
    for (std::size_t c = 1; c < std::size_t(ColumnCount); ++c) {
        utf8[c] = line.texts[c].toUtf8();
        views[c] = utf8[c];
    }
    append(line.arbitrage, views);
}

void LineSnapshot::append(std::optional<double> arbitrage, const std::array<QByteArrayView, ColumnCount> &utf8Texts)
{
    // The most the row can take: every text in place with the longest count before it. The row is written in
    // one pass into that room at the end of a block, which is then cut to what it took.
    constexpr std::size_t longestNumber = 10; // bytes of a 64-bit number, 7 bits each
    std::size_t mostBytes = 0;
    for (std::size_t c = 1; c < std::size_t(ColumnCount); ++c)
        mostBytes += longestNumber + std::size_t(utf8Texts[c].size());
    if (mostBytes > std::size_t(std::numeric_limits<qsizetype>::max() / 2) ||
        m_blocks.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many lines to list at once");

    // Blocks start small, so that a short list stays small, and grow to a fixed size.
    constexpr std::size_t firstBlockBytes = 4096;
    constexpr std::size_t largestBlockBytes = std::size_t(1) << 20;
    if (m_blocks.empty() || std::size_t(m_blocks.back().capacity() - m_blocks.back().size()) < mostBytes) {
        const std::size_t grown = m_blocks.empty()
                                      ? firstBlockBytes
                                      : std::min(std::size_t(m_blocks.back().capacity()) * 2, largestBlockBytes);
        QByteArray block;
        block.reserve(qsizetype(std::max(grown, mostBytes)));
        m_blocks.push_back(std::move(block));
    }
    QByteArray &block = m_blocks.back();
    const qsizetype start = block.size();
    block.resize(start + qsizetype(mostBytes)); // within the block's room: nothing moves
    char *const begin = block.data() + start;
    char *out = begin;
    for (std::size_t c = 1; c < std::size_t(ColumnCount); ++c) {
        const QByteArrayView text = utf8Texts[c];
        const auto length = std::size_t(text.size());
        if (length >= std::size_t(sharedMinBytes) && length <= std::size_t(sharedMaxBytes) && !m_shared[c].closed) {
            if (const qint64 index = share(c, text); index >= 0) {
                out = writeNumber(out, std::size_t(index) * 2 + 1);
                continue;
            }
        }
        out = writeNumber(out, length * 2);
        if (length != 0)
            std::memcpy(out, text.data(), length);
        out += length;
    }
    block.resize(start + (out - begin));

    m_arbitrage.push_back(arbitrage.value_or(std::numeric_limits<double>::quiet_NaN()));
    const auto text = [&utf8Texts](Column column) { return utf8Texts[std::size_t(column)]; };
    m_identities.push_back(lineIdentity({text(Column::Sport), text(Column::aDate), text(Column::PlayerA),
                                         text(Column::PlayerB), text(Column::BookmakerA), text(Column::BookmakerB)}));
    m_rowStarts.push_back({std::uint32_t(m_blocks.size() - 1), std::uint32_t(start)});
}

void LineSnapshot::sortByArbitrage()
{
    // Sorted on a key that breaks ties by the row's place: as stable as a stable sort, without its cost.
    struct Key
    {
        std::uint64_t figure;
        std::size_t row;
    };
    std::vector<Key> keys(size());
    bool sorted = true;
    for (std::size_t row = 0; row < keys.size(); ++row) {
        keys[row] = {orderOfFigure(m_arbitrage[row]), row};
        sorted = sorted && (row == 0 || keys[row - 1].figure <= keys[row].figure);
    }
    if (sorted)
        return;
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return a.figure < b.figure || (a.figure == b.figure && a.row < b.row);
    });
    // Only the figures, the identities and the row starts move; the texts stay where they are in the blocks.
    std::vector<double> arbitrage;
    std::vector<std::uint64_t> identities;
    std::vector<RowStart> rowStarts;
    arbitrage.reserve(keys.size());
    identities.reserve(keys.size());
    rowStarts.reserve(keys.size());
    for (const Key &key : keys) {
        arbitrage.push_back(m_arbitrage[key.row]);
        identities.push_back(m_identities[key.row]);
        rowStarts.push_back(m_rowStarts[key.row]);
    }
    m_arbitrage = std::move(arbitrage);
    m_identities = std::move(identities);
    m_rowStarts = std::move(rowStarts);
}

void LineSnapshot::shrinkToFit()
{
    m_arbitrage.shrink_to_fit();
    m_identities.shrink_to_fit();
    m_rowStarts.shrink_to_fit();
    m_blocks.shrink_to_fit();
    if (!m_blocks.empty())
        m_blocks.back().squeeze();
    // The lookup tables go: rows appended later keep their texts in place.
    for (SharedColumn &shared : m_shared) {
        shared.texts.shrink_to_fit();
        std::vector<Bucket>().swap(shared.buckets); // assigning {} would clear it and keep its room
        shared.closed = true;
    }
    m_sharedBytes.squeeze();
}

std::size_t LineSnapshot::byteSize() const
{
    std::size_t bytes = sizeof(*this) + m_arbitrage.capacity() * sizeof(double) +
                        m_identities.capacity() * sizeof(std::uint64_t) + m_rowStarts.capacity() * sizeof(RowStart) +
                        m_blocks.capacity() * sizeof(QByteArray) + std::size_t(m_sharedBytes.capacity());
    for (const QByteArray &block : m_blocks)
        bytes += std::size_t(block.capacity());
    for (const SharedColumn &shared : m_shared)
        bytes += shared.texts.capacity() * sizeof(SharedText) + shared.buckets.capacity() * sizeof(Bucket);
    return bytes;
}

} // namespace store
