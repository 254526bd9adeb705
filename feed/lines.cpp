/*
 * Keeps a list of betting lines in compact form and shows it as a Qt table. LineSnapshot holds the
 * figures as doubles, with NaN for a missing one, and the other texts as UTF-8 packed row after
 * row into blocks, each text behind its length. Reading a text means walking its row from the
 * start, since its place depends on the lengths before it. The figure's own text is not stored but
 * made on request. LineModel is a read-only view of a snapshot, which is replaced as a whole.
 */
#include "lines.h"

#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace feed {

namespace {

struct ColumnInfo
{
    const char16_t *name;
    const char16_t *title; // empty: hidden in the grid
    int widthInChars;
};

// An entry's position is its Column value, because infoOf() indexes by it, so the order must
// follow the enumeration. A hidden column needs both a width of 0, which isColumnShown() tests,
// and an empty title, which headerData() tests.
constexpr std::array<ColumnInfo, ColumnCount> columnInfos{{
    {u"Arbitrage", u"Arbitrage", 10},
    {u"Sport", u"Sport", 23},
    {u"aDate", u"Date", 9},
    {u"BookmakerA", u"Bookmaker A", 19},
    {u"PlayerA", u"Player A", 19},
    {u"OddsA", u"Odds A", 7},
    {u"PercA", u"", 0},
    {u"BookmakerB", u"Bookmaker B", 18},
    {u"PlayerB", u"Player B", 19},
    {u"OddsB", u"Odds B", 7},
    {u"PercB", u"", 0},
    {u"Draw", u"Draw", 16},
    {u"OddsD", u"Odds D", 13},
    {u"PercD", u"", 0},
    {u"MatchUrlA", u"", 0},
    {u"UrlA", u"", 0},
    {u"MatchUrlB", u"", 0},
    {u"UrlB", u"", 0},
    {u"MatchUrlD", u"", 0},
    {u"UrlD", u"", 0},
    {u"nWay", u"", 0},
    {u"CountryA", u"", 0},
    {u"CountryB", u"", 0},
    {u"Id", u"", 0},
    {u"bmaurl", u"", 0},
    {u"bmburl", u"", 0},
}};

const ColumnInfo &infoOf(Column column)
{
    return columnInfos.at(std::size_t(column));
}

QString formatFigure(double value)
{
    return QString::fromStdString(calc::FormatNumber(static_cast<calc::Number>(value)));
}

// Byte counts are written 7 bits at a time, low first, the top bit saying "more follows": most texts of a line
// are shorter than 128 bytes and cost a single byte of bookkeeping.
char *writeLength(char *out, std::size_t length)
{
    // 300 takes two bytes: its low seven bits, 44, with the top bit set give 0xAC, then 300 >> 7
    // gives 0x02.
    while (length >= 0x80) {
        *out++ = char((length & 0x7F) | 0x80);
        length >>= 7;
    }
    *out++ = char(length);
    return out;
}

// Must agree with writeLength(), since append() sizes a row by it before writing: 0 to 127 take
// one byte, 128 to 16383 two.
std::size_t lengthBytes(std::size_t length)
{
    std::size_t bytes = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++bytes;
    }
    return bytes;
}

// Leaves the cursor on the first byte of the text. It must stand on a length from writeLength(),
// as only a byte without the top bit ends the loop. 0xAC 0x02 gives 44 + (2 << 7) = 300.
std::size_t readLength(const char *&cursor)
{
    std::size_t length = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*cursor++);
        length |= std::size_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return length;
        shift += 7;
    }
}

} // namespace

QString columnName(Column column)
{
    return QString::fromUtf16(infoOf(column).name);
}

QString columnTitle(Column column)
{
    return QString::fromUtf16(infoOf(column).title);
}

bool isColumnShown(Column column)
{
    return infoOf(column).widthInChars > 0;
}

int columnWidthInChars(Column column)
{
    return infoOf(column).widthInChars;
}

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
    // readLength() itself moves the cursor past the length, and += evaluates its right side first
    // (since C++17), so the text's size is added to the position after the length.
    for (int c = 1; c < int(column); ++c)
        cursor += readLength(cursor);
    const std::size_t length = readLength(cursor);
    return QString::fromUtf8(cursor, qsizetype(length));
}

ArbitrageLine LineSnapshot::line(std::size_t row) const
{
    ArbitrageLine result;
    result.arbitrage = arbitrage(row);
    if (result.arbitrage)
        result.texts[0] = formatFigure(*result.arbitrage);
    // One walk reads all texts of the row; calling text() per column would start again from the
    // first length each time.
    const char *cursor = rowData(row);
    for (std::size_t c = 1; c < std::size_t(ColumnCount); ++c) {
        const std::size_t length = readLength(cursor);
        result.texts[c] = QString::fromUtf8(cursor, qsizetype(length));
        cursor += length;
    }
    return result;
}

const char *LineSnapshot::rowData(std::size_t row) const
{
    // A block number and an offset, not a pointer, so rows are still found after shrinkToFit() has
    // moved a block's bytes.
    const RowStart start = m_rowStarts.at(row);
    return m_blocks[start.block].constData() + start.offset;
}

void LineSnapshot::reserve(std::size_t rows)
{
    // Reserves only the per-row entries; the bytes of the texts are not known yet, and their
    // blocks grow in append().
    m_arbitrage.reserve(rows);
    m_rowStarts.reserve(rows);
}

void LineSnapshot::append(const ArbitrageLine &line)
{
    // The views point into these arrays, which must live until the other append() has copied the
    // bytes. Entry 0 stays empty: the figure travels as a number, and line.texts[0] is not read.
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
    std::size_t rowBytes = 0;
    for (std::size_t c = 1; c < std::size_t(ColumnCount); ++c)
        rowBytes += lengthBytes(std::size_t(utf8Texts[c].size())) + std::size_t(utf8Texts[c].size());
    if (rowBytes > std::size_t(std::numeric_limits<qsizetype>::max() / 2) ||
        m_blocks.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many lines to list at once");

    // Blocks start small, so that a short list stays small, and grow to a fixed size.
    constexpr std::size_t firstBlockBytes = 4096;
    constexpr std::size_t largestBlockBytes = std::size_t(1) << 20;
    // A row never spans two blocks, so a single start is enough to read it; what is left of the
    // former block stays unused. A row larger than the usual block size gets a block made to fit
    // it.
    if (m_blocks.empty() || std::size_t(m_blocks.back().capacity() - m_blocks.back().size()) < rowBytes) {
        const std::size_t grown = m_blocks.empty()
                                      ? firstBlockBytes
                                      : std::min(std::size_t(m_blocks.back().capacity()) * 2, largestBlockBytes);
        QByteArray block;
        block.reserve(qsizetype(std::max(grown, rowBytes)));
        m_blocks.push_back(std::move(block));
    }
    QByteArray &block = m_blocks.back();
    // The row number is the index into both vectors, so each append adds one entry to each.
    m_arbitrage.push_back(arbitrage.value_or(std::numeric_limits<double>::quiet_NaN()));
    const qsizetype start = block.size();
    m_rowStarts.push_back({std::uint32_t(m_blocks.size() - 1), std::uint32_t(start)});
    // Within the block's room: the row is written in place, with no append and its checks per text.
    block.resize(start + qsizetype(rowBytes));
    char *out = block.data() + start;
    for (std::size_t c = 1; c < std::size_t(ColumnCount); ++c) {
        out = writeLength(out, std::size_t(utf8Texts[c].size()));
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!utf8Texts[c].isEmpty())
            std::memcpy(out, utf8Texts[c].data(), std::size_t(utf8Texts[c].size()));
        out += utf8Texts[c].size();
    }
}

void LineSnapshot::shrinkToFit()
{
    m_arbitrage.shrink_to_fit();
    m_rowStarts.shrink_to_fit();
    m_blocks.shrink_to_fit();
    // Only the last block is squeezed; the earlier ones were left when a row no longer fitted.
    if (!m_blocks.empty())
        m_blocks.back().squeeze();
}

std::size_t LineSnapshot::byteSize() const
{
    // Counts what is allocated, not what is filled, so the result can fall after shrinkToFit().
    std::size_t bytes = sizeof(*this) + m_arbitrage.capacity() * sizeof(double) +
                        m_rowStarts.capacity() * sizeof(RowStart) + m_blocks.capacity() * sizeof(QByteArray);
    for (const QByteArray &block : m_blocks)
        bytes += std::size_t(block.capacity());
    return bytes;
}

LineModel::LineModel(QObject *parent) : QAbstractTableModel(parent) {}

void LineModel::setSnapshot(std::shared_ptr<const LineSnapshot> snapshot)
{
    // The swap must lie between these two calls: views then drop their indexes into the old rows.
    // A null snapshot shows an empty table.
    beginResetModel();
    m_snapshot = std::move(snapshot);
    endResetModel();
}

int LineModel::rowCount(const QModelIndex &parent) const
{
    // In a table, cells have no children, so a valid parent has no rows.
    if (parent.isValid() || !m_snapshot)
        return 0;
    return int(m_snapshot->size());
}

int LineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LineModel::data(const QModelIndex &index, int role) const
{
    // Refuses indexes of another model or beyond the present rows, so the at() calls in the
    // snapshot do not throw here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_snapshot)
        return {};
    const auto column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return m_snapshot->text(std::size_t(index.row()), column);
    case Qt::TextAlignmentRole:
        // Figures line up on the right, as numeric columns do.
        if (column == Column::Arbitrage)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant LineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers go to Qt's default, which numbers them from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString title = columnTitle(Column(section));
    // Hidden columns have no title; their store name keeps them recognisable to tools.
    return title.isEmpty() ? columnName(Column(section)) : title;
}

Qt::ItemFlags LineModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without the editable flag, views open no editor on a cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace feed
