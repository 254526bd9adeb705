/*
 * Puts a sortable, filterable flat table in front of the line model's snapshot, without copying
 * its cells. Source row numbers pass through two stages: sortRows() puts every row of the snapshot
 * into m_order, then matchingRows() keeps those that pass the figure limit, the typed word and the
 * account marks, and setShown() stores them with their inverse map. A new snapshot goes through
 * both stages inside a model reset; a changed filter or sort goes through pickRows(), which keeps
 * selections on their lines. The word search runs on folded UTF-8 in FilterTexts, which is built
 * when a word is first needed and dropped when the snapshot changes.
 */
#include "ui/linefilter.h"

#include "calc/split.h"
#include "store/lines.h"
#include "ui/linemarks.h"
#include "ui/style.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace ui {

namespace {

using store::Column;

// The texts the filter searches, in FilterTexts' order.
constexpr std::array<Column, 5> searchedColumns{Column::Sport, Column::PlayerA, Column::PlayerB, Column::BookmakerA,
                                                Column::BookmakerB};

// The columns sorted by numeric value, so that "10.0" comes after "9.5"; as text it would come
// before.
bool isOdds(Column column)
{
    return column == Column::OddsA || column == Column::OddsB || column == Column::OddsD;
}

// Negative, zero or positive, as a three-way comparison; a missing figure or odds text that is no number goes
// after every number.
int compareNumbers(std::optional<double> a, std::optional<double> b)
{
    if (a && b)
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    if (a || b)
        return a ? -1 : 1;
    // Two missing values must count as equal, or the sort would have no consistent order; the
    // caller then decides the tie.
    return 0;
}

std::optional<double> oddsValue(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok); // the feed writes odds with a point, whatever the user's locale
    // "nan" is no number either: it compares with nothing, and a sort needs an order.
    return ok && !std::isnan(value) ? std::optional<double>(value) : std::nullopt;
}

// Writes one code point as one to four UTF-8 bytes, chosen by its size. U+00E9 takes the second
// branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9. Surrogates are not
// checked here; fold() deals with them before it calls.
void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// A stored text as the filter compares it: ASCII is folded byte by byte, anything else through QString, as the
// grid shows it.
QByteArray foldedUtf8(QByteArrayView text)
{
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as ASCII.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        QByteArray out(text.data(), text.size());
        // Must give the same bytes as FilterTexts::fold() does for ASCII, because the typed word
        // goes through fold() and is then compared byte by byte with this result.
        for (char &c : out)
            c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        return out;
    }
    return FilterTexts::fold(QString::fromUtf8(text));
}

// Copies nothing: the bytes must outlive the view and must not be reallocated while it is in use.
std::string_view viewOf(QByteArrayView bytes)
{
    return {bytes.data(), std::size_t(bytes.size())};
}

} // namespace

// ---- FilterTexts ------------------------------------------------------------------------------------------------

FilterTexts::FilterTexts(const store::LineSnapshot &lines) : m_lines(&lines)
{
    // Keyed by the stored bytes, which stay where they are while the snapshot lives. A text the snapshot keeps
    // once for many rows comes back at the same address, so a small table by address answers most lookups
    // before the bytes are hashed.
    std::unordered_map<std::string_view, std::uint32_t> known;
    // One slot of the address table. The size of -1 equals no real text's size, so an unused slot
    // cannot match, not even for an empty text with a null address.
    struct Seen
    {
        const char *data = nullptr;
        qsizetype size = -1;
        std::uint32_t index = 0;
    };
    std::vector<Seen> seen(4096);
    const auto indexOf = [&](QByteArrayView text) {
        // Address and length together pick the slot. Texts that land on the same slot overwrite
        // each other, which costs a lookup in the map but never gives a wrong index, since both
        // address and length are checked below.
        Seen &slot = seen[(std::uintptr_t(text.data()) ^ std::uintptr_t(text.size()) * 31) % seen.size()];
        if (slot.data == text.data() && slot.size == text.size())
            return slot.index;
        // m_starts holds one entry more than there are texts, so its size less one is the next
        // free index. It starts as {0}: a first text of six folded bytes gets index 0 and makes it
        // {0, 6}, the next gets index 1.
        const auto [at, added] = known.try_emplace(viewOf(text), std::uint32_t(m_starts.size() - 1));
        if (added) {
            m_bytes += foldedUtf8(text);
            // The end of this text is also the start of the next one, so a text's bytes run from
            // m_starts[i] to m_starts[i + 1].
            m_starts.push_back(std::uint32_t(m_bytes.size()));
        }
        slot = {text.data(), text.size(), at->second};
        return at->second;
    };
    m_rows.resize(lines.size());
    // Has to come before the first indexOf() call, which takes m_starts.size() - 1 as the new
    // index.
    m_starts.push_back(0);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const auto texts = lines.utf8Texts(row, Column::PlayerB);
        for (std::size_t i = 0; i < Searched; ++i)
            m_rows[row][i] = indexOf(texts[std::size_t(searchedColumns[i])]);
    }
}

bool FilterTexts::isFor(const store::LineSnapshot &lines) const
{
    // Compares the snapshot's address and row count, not its contents.
    return m_lines == &lines && m_rows.size() == lines.size();
}

// Tests each distinct text once and returns a flag per text index, so a name that stands in a
// thousand rows is searched a single time. The word must already be folded; an empty word is found
// in every text.
std::vector<char> FilterTexts::containing(const QByteArray &foldedWord) const
{
    const std::string_view word = viewOf(foldedWord);
    const std::string_view all = viewOf(m_bytes);
    std::vector<char> result(m_starts.size() - 1);
    // Each text is searched within its own bounds. Over the joined bytes, "tennis" followed by
    // "anna" would wrongly match the word "isan".
    for (std::size_t text = 0; text + 1 < m_starts.size(); ++text)
        result[text] =
            all.substr(m_starts[text], m_starts[text + 1] - m_starts[text]).find(word) != std::string_view::npos;
    return result;
}

// The flags must come from containing() of this same object, as the row's five numbers index into
// them.
bool FilterTexts::rowContains(std::size_t row, const std::vector<char> &containing) const
{
    const auto &texts = m_rows[row];
    return containing[texts[0]] || containing[texts[1]] || containing[texts[2]] || containing[texts[3]] ||
           containing[texts[4]];
}

QByteArray FilterTexts::fold(QStringView text)
{
    // Each character folded on its own, as QString's case-insensitive search compares them; a lone surrogate
    // becomes a byte that valid UTF-8 never holds, so it matches nothing, as it does there.
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendUtf8(out, QChar::toCaseFolded(QChar::surrogateToUcs4(c, text[i + 1])));
            // The low half was used up with the high half; without this step it would be read
            // again as a lone surrogate.
            ++i;
        } else if (c.isSurrogate()) {
            out += char(0xFF);
        } else {
            appendUtf8(out, QChar::toCaseFolded(char32_t(c.unicode())));
        }
    }
    return out;
}

// ---- LineFilter -------------------------------------------------------------------------------------------------

LineFilter::LineFilter(store::LineModel &lines, QObject *parent)
    : QAbstractProxyModel(parent), m_lines(lines), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    QAbstractProxyModel::setSourceModel(&lines);
    // The snapshot's model only ever changes whole: a new snapshot, or none.
    connect(&lines, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    // The rows are rebuilt between the source's reset and endResetModel(), so views that read
    // again at the end of the reset find m_order, m_shown and m_shownAt already matching the new
    // snapshot.
    connect(&lines, &QAbstractItemModel::modelReset, this, [this] {
        openSnapshot();
        endResetModel();
    });
    // Also fills the rows when the source already holds a snapshot, for which no reset would
    // arrive. As m_order is still empty, sort() does not return early.
    sort(int(Column::Arbitrage), Qt::AscendingOrder);
}

void LineFilter::setMarks(std::shared_ptr<const store::LineMarks> marks)
{
    m_marks = std::move(marks);
    // The last section is inclusive, so with no rows the range would end at -1.
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

const store::LineMark *LineFilter::markOfSourceRow(int sourceRow) const
{
    // An invalid index has row -1, so callers can pass on the result of mapToSource() unchecked.
    if (!m_marks || sourceRow < 0)
        return nullptr;
    return m_marks->mark(std::size_t(sourceRow));
}

void LineFilter::setFilterText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    QByteArray folded = FilterTexts::fold(text);
    // Texts that differ in case alone, such as "Ten" and "ten", fold to the same word and need no
    // new search.
    if (folded == m_folded)
        return;
    // A word that holds the former one can only keep fewer lines: only the lines shown need testing.
    const bool narrowing = !m_folded.isEmpty() && folded.contains(m_folded);
    m_folded = std::move(folded);
    // Going from "ten" to "tenn" tests the shown lines; going back to "ten" starts from all of
    // them, as hidden ones may return. m_shown keeps the sequence of m_order, so the sort holds
    // either way.
    pickRows(narrowing ? m_shown : m_order);
}

// The form in which bookmaker names are compared: trimmed, with A to Z lowered and other letters
// left alone, so " North Bet " becomes "north bet". The closed and limited lists are compared as
// they stand, so they must hold names in this form.
QString AccountMarks::key(const QString &bookmaker)
{
    QString folded = bookmaker.trimmed();
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

bool AccountMarks::isClosed(const QString &bookmaker) const
{
    // With an empty list the key is not built at all, which counts because this runs for each
    // bookmaker of each row tested.
    return !closed.empty() && std::find(closed.begin(), closed.end(), key(bookmaker)) != closed.end();
}

bool AccountMarks::isLimited(const QString &bookmaker) const
{
    return !limited.empty() && std::find(limited.begin(), limited.end(), key(bookmaker)) != limited.end();
}

void LineFilter::setAccountMarks(std::shared_ptr<const AccountMarks> marks)
{
    m_accountMarks = std::move(marks);
    // New marks can bring hidden lines back as well as remove shown ones, so all lines are tested
    // again.
    pickRows(m_order);
    // Lines that stay shown may gain or lose the limited wording and colour, and pickRows() emits
    // nothing when the set of rows is unchanged.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void LineFilter::setHideLimited(bool hide)
{
    if (hide == m_hideLimited)
        return;
    m_hideLimited = hide;
    // Hiding can only remove lines, so the shown ones are enough to test; showing limited accounts
    // again needs the whole list.
    pickRows(hide ? m_shown : m_order);
}

void LineFilter::setHideBelow(double figure)
{
    if (figure == m_hideBelow)
        return;
    // Raising a limit from 1.5 to 2.0 can only drop lines, so the shown ones are enough. Lowering
    // it, or switching it on or off at zero, goes through the whole list.
    const bool narrowing = m_hideBelow > 0 && figure > m_hideBelow;
    m_hideBelow = figure;
    pickRows(narrowing ? m_shown : m_order);
}

// Counts the snapshot's lines before any filter; rowCount() gives those left after it.
int LineFilter::listedCount() const
{
    return int(m_order.size());
}

// Looks through the marks in source order and returns the row in this model, not the source row. A
// line that is filtered out is passed over, so -1 means either unknown or not shown at present.
int LineFilter::rowOfIdentity(std::uint64_t identity) const
{
    if (!m_marks)
        return -1;
    for (std::size_t row = 0; row < m_marks->marks.size() && row < m_shownAt.size(); ++row) {
        if (m_marks->marks[row].identity == identity && m_shownAt[row] >= 0)
            return m_shownAt[row];
    }
    return -1;
}

QModelIndex LineFilter::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || std::size_t(row) >= m_shown.size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex LineFilter::parent(const QModelIndex &) const
{
    return {};
}

int LineFilter::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int LineFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines.columnCount();
}

bool LineFilter::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_shown.empty();
}

QModelIndex LineFilter::mapToSource(const QModelIndex &proxyIndex) const
{
    // The row is checked against m_shown because an index kept from before a filter change may lie
    // beyond the rows now shown.
    if (!proxyIndex.isValid() || proxyIndex.model() != this || std::size_t(proxyIndex.row()) >= m_shown.size())
        return {};
    return m_lines.index(m_shown[std::size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex LineFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || std::size_t(sourceIndex.row()) >= m_shownAt.size())
        return {};
    // m_shownAt holds -1 for a source row that is filtered out, which gives an invalid index here.
    const int row = m_shownAt[std::size_t(sourceIndex.row())];
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

namespace {

// Amber, made readable on the grid's base colour in light and dark palettes; the word says it without colour.
QColor limitedColour()
{
    return readableOn(QColor(0x9a, 0x4d, 0x00), QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
}

// The bookmakers a line needs a stake at: A, B, and on a three-way line the draw's.
std::vector<QString> bookmakersOf(const store::LineSnapshot &lines, std::size_t row)
{
    std::vector<QString> names{lines.text(row, store::Column::BookmakerA), lines.text(row, store::Column::BookmakerB)};
    // Draw odds equal to the two-way constant mean the line has no draw to stake on; with any
    // other text the Draw column is read as the third bookmaker's name.
    if (lines.text(row, store::Column::OddsD) !=
        QLatin1StringView(calc::TwoWayDrawOdds.data(), qsizetype(calc::TwoWayDrawOdds.size())))
        names.push_back(lines.text(row, store::Column::Draw));
    return names;
}

bool isBookmakerColumn(int column, const store::LineSnapshot &lines, std::size_t row)
{
    if (column == int(store::Column::BookmakerA) || column == int(store::Column::BookmakerB))
        return true;
    // Three names mean a three-way line; on a two-way line the Draw cell is not treated as a
    // bookmaker.
    return column == int(store::Column::Draw) && bookmakersOf(lines, row).size() == 3;
}

} // namespace

QVariant LineFilter::data(const QModelIndex &index, int role) const
{
    if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole) && index.column() == int(Column::Arbitrage)) {
        const store::LineMark *mark = markOfSourceRow(mapToSource(index).row());
        if (!mark)
            return {};
        // A line counts as fresh while it is marked New and less than FreshFor has passed since it
        // was first seen. This is worked out at each call, so the colour lapses with time and not
        // through a change of the data.
        const bool fresh = mark->change == store::LineChange::New && now() - mark->firstSeen < FreshFor;
        if (role == Qt::BackgroundRole)
            return fresh ? QVariant(freshColour()) : QVariant();
        // The grid draws a cell on the base colour unless it has a background of its own.
        const QColor colour = markColour(
            mark->change, fresh ? freshColour() : QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    if (m_accountMarks && !m_accountMarks->limited.empty() &&
        (role == Qt::DisplayRole || role == Qt::ForegroundRole || role == Qt::ToolTipRole)) {
        const auto lines = m_lines.snapshot();
        // An invalid index gives row -1, which turns into a huge unsigned number and fails the
        // size check below.
        const std::size_t row = std::size_t(mapToSource(index).row());
        if (lines && row < lines->size() && isBookmakerColumn(index.column(), *lines, row)) {
            const QString name = lines->text(row, store::Column(index.column()));
            if (m_accountMarks->isLimited(name)) {
                if (role == Qt::ForegroundRole)
                    return limitedColour();
                if (role == Qt::ToolTipRole)
                    return tr("The account at %1 is limited").arg(name);
                // The suffix exists in the displayed text alone. Sorting, searching and the
                // account checks read the snapshot, so it does not affect them.
                return tr("%1 (limited)").arg(QAbstractProxyModel::data(index, role).toString());
            }
        }
    }
    return QAbstractProxyModel::data(index, role);
}

QVariant LineFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Vertical)
        return m_lines.headerData(section, orientation, role); // the columns are the snapshot's, shown or not
    if (section < 0 || section >= rowCount())
        return {};
    // Sections are rows of this model while marks go by source row, hence the step through
    // m_shown.
    const store::LineMark *mark = markOfSourceRow(m_shown[std::size_t(section)]);
    if (!mark)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return markText(*mark, now());
    case Qt::ForegroundRole: {
        // The row indicator draws on the button colour, as any header does, unless the line is fresh.
        const bool fresh = mark->change == store::LineChange::New && now() - mark->firstSeen < FreshFor;
        const QColor colour = markColour(
            mark->change, fresh ? freshColour() : QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::BackgroundRole:
        return mark->change == store::LineChange::New && now() - mark->firstSeen < FreshFor ? QVariant(freshColour())
                                                                                            : QVariant();
    default:
        return {};
    }
}

void LineFilter::sort(int column, Qt::SortOrder order)
{
    // Rows already in the wanted order are left alone. An empty list goes on, so that the
    // constructor's first call takes effect.
    if (column == m_sortColumn && order == m_sortOrder && !m_order.empty())
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    sortRows();
    // Starts from the whole list because m_shown still has the former order.
    pickRows(m_order);
}

void LineFilter::openSnapshot()
{
    const auto lines = m_lines.snapshot();
    // Lets go of the search texts of a former snapshot. matchingRows() builds new ones if a word
    // is set, so without a word that work is not done.
    if (m_texts && (!lines || !m_texts->isFor(*lines)))
        m_texts.reset();
    sortRows();
    // Calls setShown() directly, not pickRows(): this runs inside a model reset, where layout
    // signals have no place and persistent indexes are dropped anyway.
    setShown(matchingRows(m_order));
}

void LineFilter::sortRows()
{
    const auto lines = m_lines.snapshot();
    m_order.resize(lines ? lines->size() : 0);
    // Starts from the snapshot's own sequence, 0, 1, 2 and so on, whatever the former sort was.
    std::iota(m_order.begin(), m_order.end(), 0);
    if (!lines || m_sortColumn < 0 || m_sortColumn >= store::ColumnCount)
        return; // no column: the list's own order
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // Ties keep the list's own order (by figure) in both directions.
    const auto sortBy = [&](auto compare) {
        const auto before = [&](int a, int b) {
            const int order = compare(std::size_t(a), std::size_t(b));
            // The comparison by row number leaves no two rows equal, so std::sort, which is not
            // stable, still gives one definite result. Rows 3 and 7 with the same figure stand as
            // 3, 7 both ascending and descending.
            return order != 0 ? (ascending ? order < 0 : order > 0) : a < b;
        };
        if (!std::is_sorted(m_order.begin(), m_order.end(), before)) // the figure's order mostly is
            std::sort(m_order.begin(), m_order.end(), before);
    };
    const auto column = Column(m_sortColumn);
    if (column == Column::Arbitrage) {
        sortBy([&](std::size_t a, std::size_t b) { return compareNumbers(lines->arbitrage(a), lines->arbitrage(b)); });
        return;
    }
    // Each text read once, not at every comparison.
    std::vector<QString> texts(lines->size());
    // Stays empty for a column that is not odds, and the code below takes that emptiness as the
    // sign to compare texts alone.
    std::vector<std::optional<double>> odds(isOdds(column) ? lines->size() : 0);
    for (std::size_t row = 0; row < texts.size(); ++row) {
        texts[row] = lines->text(row, column);
        if (!odds.empty())
            odds[row] = oddsValue(texts[row]);
    }
    sortBy([&](std::size_t a, std::size_t b) {
        // Odds that are equal as numbers, such as "2.0" and "2.00", or that are both no number,
        // are put in order by their text.
        const int order = odds.empty() ? 0 : compareNumbers(odds[a], odds[b]);
        return order != 0 ? order : texts[a].compare(texts[b], Qt::CaseInsensitive);
    });
}

// One bookmaker is enough to rule a line out, since each of them needs a stake. Closed accounts
// count at all times, limited ones while m_hideLimited is set. m_accountMarks must not be null
// here; matchingRows() checks it first.
bool LineFilter::ruledOutByAccounts(const store::LineSnapshot &lines, std::size_t row) const
{
    for (const QString &name : bookmakersOf(lines, row)) {
        if (m_accountMarks->isClosed(name) || (m_hideLimited && m_accountMarks->isLimited(name)))
            return true;
    }
    return false;
}

// Returns the rows of the given list that pass every filter, in the list's own sequence, so a
// sorted list stays sorted. It changes no row list itself, which lets the caller pass m_shown.
std::vector<int> LineFilter::matchingRows(const std::vector<int> &from)
{
    const auto lines = m_lines.snapshot();
    if (!lines)
        return {};
    std::vector<char> containing;
    if (!m_folded.isEmpty()) {
        // Built at the first search on a snapshot and kept for later words, so further typing
        // searches without reading the rows' texts again.
        if (!m_texts || !m_texts->isFor(*lines))
            m_texts = std::make_shared<const FilterTexts>(*lines);
        containing = m_texts->containing(m_folded);
    }
    std::vector<int> shown;
    shown.reserve(from.size());
    for (const int row : from) {
        if (m_hideBelow > 0) {
            // While a limit is set, a line without a figure is hidden too. With a limit of 1.0, a
            // figure of 0.99 goes and 1.0 stays.
            const std::optional<double> figure = lines->arbitrage(std::size_t(row));
            if (!figure || *figure < m_hideBelow)
                continue;
        }
        if (!containing.empty() && !m_texts->rowContains(std::size_t(row), containing))
            continue;
        if (m_accountMarks && ruledOutByAccounts(*lines, std::size_t(row)))
            continue;
        shown.push_back(row);
    }
    return shown;
}

// Replaces the shown rows while the snapshot stays the same. Source row numbers therefore still
// mean the same lines before and after, which is what lets the persistent indexes be carried over.
void LineFilter::pickRows(const std::vector<int> &from)
{
    // The result is a separate list because the argument may be m_shown itself, which setShown()
    // replaces further down.
    std::vector<int> shown = matchingRows(from);
    if (shown == m_shown)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The current line and the selection follow their lines, or go when their lines are no longer shown.
    const QModelIndexList before = persistentIndexList();
    // The source rows must be noted before setShown(), as the old m_shown is what tells which line
    // an index stood on.
    std::vector<int> sources;
    sources.reserve(std::size_t(before.size()));
    for (const QModelIndex &index : before)
        sources.push_back(std::size_t(index.row()) < m_shown.size() ? m_shown[std::size_t(index.row())] : -1);
    setShown(std::move(shown));
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int source = sources[std::size_t(i)];
        // If an index stood at row 2 on source row 9, and that line is now first, it moves to row
        // 0; if the line is filtered out, the index becomes invalid.
        const int row = source >= 0 ? m_shownAt[std::size_t(source)] : -1;
        after << (row >= 0 ? index(row, before[i].column()) : QModelIndex());
    }
    // Has to come before layoutChanged(), at which views read their persistent indexes again.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Keeps the two maps in step: with five lines and m_shown {4, 1}, m_shownAt becomes {-1, 1, -1,
// -1, 0}. Its size comes from m_order, so sortRows() must have run for the present snapshot first.
void LineFilter::setShown(std::vector<int> shown)
{
    m_shown = std::move(shown);
    m_shownAt.assign(m_order.size(), -1);
    for (std::size_t row = 0; row < m_shown.size(); ++row)
        m_shownAt[std::size_t(m_shown[row])] = int(row);
}

} // namespace ui
