#pragma once

// The lines of one line query, packed: each row's texts as UTF-8 in a few large blocks, the texts that repeat
// kept once per column. A hundred thousand lines stay small, and a snapshot never changes once built, so any
// thread may read it.

#include "store/columns.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace store {

// The lines of one query, held compactly (UTF-8 in a few large blocks), so a hundred thousand lines stay small.
class LineSnapshot final
{
public:
    std::size_t size() const { return m_rowStarts.size(); }
    bool empty() const { return size() == 0; }
    std::optional<double> arbitrage(std::size_t row) const;
    // Which line the row is, across refreshes (feed/lineidentity.h); worked out as the row is added, while its
    // texts are at hand.
    std::uint64_t identity(std::size_t row) const { return m_identities.at(row); }
    QString text(std::size_t row, Column column) const; // Arbitrage gives the figure as the grid shows it
    ArbitrageLine line(std::size_t row) const;
    // The row's texts as stored, UTF-8, without decoding (index 0, the figure, is empty), up to and including
    // column `last` (the rest stay empty); valid while the snapshot lives.
    std::array<QByteArrayView, ColumnCount> utf8Texts(std::size_t row, Column last = LastColumn) const;

    // Building; used by the store while it steps over the query.
    void reserve(std::size_t rows);
    void append(const ArbitrageLine &line);
    // The same from UTF-8 texts as the store reads them (utf8Texts[0] unused), with no QString in between.
    void append(std::optional<double> arbitrage, const std::array<QByteArrayView, ColumnCount> &utf8Texts);
    // Ascending by figure; rows of equal figures keep their order, rows without a figure go last.
    void sortByArbitrage();
    void shrinkToFit(); // after the last append: gives back what the growth reserved

    std::size_t byteSize() const;        // memory held, for keeping an eye on large lists
    std::size_t sharedTextCount() const; // distinct texts kept once for all the rows that repeat them

private:
    // Each row's texts (every column but Arbitrage) lie one after the other in one of m_blocks; a row starts at
    // m_rowStarts[row] and never spans two blocks. A text is a variable-length number: its byte count times two,
    // followed by its UTF-8, or the index of one of its column's shared texts times two plus one. A block is
    // filled up to the size it was made with and never regrown: building a long list copies nothing and, once
    // shrunk, holds no spare room beyond a row's worth per block.
    struct RowStart
    {
        std::uint32_t block;
        std::uint32_t offset;
    };
    struct SharedText
    {
        std::uint32_t offset; // in m_sharedBytes
        std::uint32_t length;
    };
    // What a lookup compares: a text of up to 16 bytes is all here (head and tail, zero after its end), a longer
    // one by its first 8 bytes and a hash of the whole. Texts shared are at least 2 bytes long: a length of 0 marks a
    // free slot.
    struct TextKey
    {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::uint32_t length = 0;
        static TextKey of(QByteArrayView text);
        std::size_t slot(std::uint64_t seed) const;
    };
    struct Bucket // a TextKey and where its text is, in 24 bytes
    {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::uint32_t length = 0;
        std::uint32_t index = 0; // into the column's texts
        TextKey key() const { return {head, tail, length}; }
        bool holds(const TextKey &key) const { return head == key.head && tail == key.tail && length == key.length; }
    };
    // Texts that repeat from row to row (bookmakers, their addresses, sports, teams) are kept once per column.
    // A column whose texts mostly differ (ids) stops sharing, so its texts soon cost no lookups.
    struct SharedColumn
    {
        std::vector<SharedText> texts;
        std::vector<Bucket> buckets; // open addressing by the key's slot
        std::size_t tried = 0;       // texts looked up
        std::size_t added = 0;       // of those, the ones that were new
        std::size_t nextCheck = 0;   // when to weigh the two again
        bool closed = false;         // shares no more texts
    };
    const char *rowData(std::size_t row) const;
    QByteArrayView nextText(const char *&cursor, std::size_t column) const; // the text at cursor, cursor past it
    // The index of a short text among the column's shared ones, added if new; -1 when it stays in the row.
    qint64 share(std::size_t column, QByteArrayView text);
    void weighSharing(SharedColumn &shared);
    qint64 addShared(SharedColumn &shared, QByteArrayView text, const TextKey &key, std::size_t slot);

    std::vector<double> m_arbitrage; // NaN where the figure is NULL (the store cannot hold a NaN)
    std::vector<std::uint64_t> m_identities;
    std::vector<RowStart> m_rowStarts;
    std::vector<QByteArray> m_blocks;
    std::array<SharedColumn, ColumnCount> m_shared;
    QByteArray m_sharedBytes;
};

} // namespace store
