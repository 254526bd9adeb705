#include "store/linehistory.h"

#include "store/sqlite.h"
#include "store/writefailure.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace store {

namespace {

double figureOf(const LineSnapshot &lines, std::size_t row)
{
    return lines.arbitrage(row).value_or(std::numeric_limits<double>::quiet_NaN());
}

bool sameFigure(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

std::optional<double> storedFigure(double figure)
{
    return std::isnan(figure) ? std::nullopt : std::optional<double>(figure);
}

// Sorts rows by identity, rows of one identity in the order they came (ascending). A radix sort, a byte at a time
// and stable: a hundred thousand rows sort in a fraction of what comparing them takes, and every byte that all the
// identities share costs nothing.
template <typename Keyed> void sortByIdentity(std::vector<Keyed> &keyed, std::vector<Keyed> &other)
{
    if (keyed.size() < 256) {
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Keyed &a, const Keyed &b) { return a.identity < b.identity; });
        return;
    }
    std::array<std::array<std::uint32_t, 256>, 8> counts{};
    for (const Keyed &entry : keyed) {
        for (std::size_t digit = 0; digit < 8; ++digit)
            ++counts[digit][(entry.identity >> (digit * 8)) & 0xFF];
    }
    other.resize(keyed.size());
    for (std::size_t digit = 0; digit < 8; ++digit) {
        std::array<std::uint32_t, 256> &count = counts[digit];
        if (count[(keyed.front().identity >> (digit * 8)) & 0xFF] == keyed.size())
            continue; // every identity has this byte
        std::uint32_t start = 0;
        for (std::uint32_t &slot : count)
            start += std::exchange(slot, start);
        for (const Keyed &entry : keyed)
            other[count[(entry.identity >> (digit * 8)) & 0xFF]++] = entry;
        keyed.swap(other);
    }
}

} // namespace

LineHistory::LineHistory(sql::Database &db) : m_db(db) {}

void LineHistory::load()
{
    m_entries.clear();
    sql::Statement select =
        m_db.prepare("SELECT identity, first_seen, figure, gone_at, alerted FROM line_history ORDER BY identity");
    while (select.step()) {
        Entry entry;
        entry.identity = static_cast<std::uint64_t>(select.int64(0));
        entry.firstSeen = select.int64(1);
        entry.figure = select.isNull(2) ? std::numeric_limits<double>::quiet_NaN() : select.real(2);
        entry.goneAt = select.isNull(3) ? -1 : select.int64(3);
        entry.alerted = select.int64(4) != 0;
        m_entries.push_back(entry);
    }
    // The file orders by the signed value; the merge below by the unsigned one.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry &a, const Entry &b) { return a.identity < b.identity; });
    m_loaded = true;
}

LineMarks LineHistory::record(const LineSnapshot &lines, qint64 now, std::optional<double> alertAtOrAbove)
{
    try {
        return recordOrThrow(lines, now, alertAtOrAbove);
    } catch (const Failure &failure) {
        // Told for a box: the file, why it failed in words and what to do; the code stays for the summary.
        throw writeFailure(
            failure, QCoreApplication::translate("store::Store", "Saving the line history"), m_db.filePath(),
            QCoreApplication::translate("store::Store", "The lines show without their marks until it can be saved."));
    }
}

LineMarks LineHistory::recordOrThrow(const LineSnapshot &lines, qint64 now, std::optional<double> alertAtOrAbove)
{
    if (!m_loaded)
        load();

    LineMarks result;
    result.marks.resize(lines.size());
    result.summary.lines = lines.size();
    result.summary.at = now;

    sortRowsByIdentity(lines);
    merge(lines, now, alertAtOrAbove, result);
    std::sort(result.alerts.begin(), result.alerts.end(), [&lines](std::size_t a, std::size_t b) {
        const double figureA = figureOf(lines, a);
        const double figureB = figureOf(lines, b);
        return figureA > figureB || (figureA == figureB && a > b);
    });
    if (m_changes.any())
        write(now);
    // Only now, with the file written: on a failure the history in memory stays as it was too.
    std::swap(m_entries, m_spare);
    return result;
}

// The rows by identity; the same line twice (two equal rows of arbit) sits together, its first row in list order
// first.
void LineHistory::sortRowsByIdentity(const LineSnapshot &lines)
{
    m_keyed.resize(lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row)
        m_keyed[row] = {lines.identity(row), std::uint32_t(row)};
    sortByIdentity(m_keyed, m_sorting);
}

// One merge of the history (by identity) with the sorted rows, into the spare buffer, so a steady refresh allocates
// nothing here. Fills in the marks, the summary and the alerts, and m_changes for the file.
void LineHistory::merge(const LineSnapshot &lines, qint64 now, std::optional<double> alertAtOrAbove, LineMarks &result)
{
    std::vector<Entry> &merged = m_spare;
    merged.clear();
    // A history that grows by a few lines a refresh would otherwise move to a slightly larger block every time,
    // and the blocks it leaves behind are too small to be used again: grow it by half at a time.
    if (const std::size_t needed = m_entries.size() + m_keyed.size(); merged.capacity() < needed)
        merged.reserve(needed + needed / 2);
    m_changes.written.clear();
    m_changes.gone.clear();
    m_changes.pruned = false;

    std::size_t old = 0;
    for (std::size_t k = 0; k < m_keyed.size();) {
        const std::uint64_t identity = m_keyed[k].identity;
        while (old < m_entries.size() && m_entries[old].identity < identity)
            mergeAbsent(m_entries[old++], now);
        const bool known = old < m_entries.size() && m_entries[old].identity == identity;
        Entry entry = known ? m_entries[old++] : Entry{identity, now, 0, -1, false};

        const std::size_t row = m_keyed[k].row;
        const double figure = figureOf(lines, row);
        LineMark mark;
        mark.identity = identity;
        const bool dirty = markListed(entry, known, figure, mark);
        if (mark.change == LineChange::New && alertAtOrAbove && !std::isnan(figure) && figure >= *alertAtOrAbove &&
            !entry.alerted) {
            entry.alerted = true;
            result.alerts.push_back(row);
        }
        if (mark.change == LineChange::New)
            ++result.summary.added;
        else if (mark.change != LineChange::Same)
            ++result.summary.changed;
        if (dirty)
            m_changes.written.push_back(merged.size());
        merged.push_back(entry);
        // Every row of the same line carries the mark of its first.
        for (; k < m_keyed.size() && m_keyed[k].identity == identity; ++k)
            result.marks[m_keyed[k].row] = mark;
    }
    while (old < m_entries.size())
        mergeAbsent(m_entries[old++], now);
    result.summary.gone = m_changes.gone.size();
}

// A line of the history that this list does not hold: gone now, or forgotten once gone for long.
void LineHistory::mergeAbsent(const Entry &entry, qint64 now)
{
    if (entry.goneAt < 0) {
        Entry goneEntry = entry;
        goneEntry.goneAt = now;
        m_changes.gone.push_back(entry.identity);
        m_spare.push_back(goneEntry);
    } else if (now - entry.goneAt > keptAfterGone) {
        m_changes.pruned = true;
    } else {
        m_spare.push_back(entry);
    }
}

// Marks a listed line against its entry (new when unknown or back after it went) and brings the entry up to date;
// true when the entry changed, so the file must be written.
bool LineHistory::markListed(Entry &entry, bool known, double figure, LineMark &mark)
{
    bool dirty = false;
    if (!known || entry.goneAt >= 0) {
        mark.change = LineChange::New;
        entry.goneAt = -1;
        entry.figure = figure;
        dirty = true;
    } else if (!sameFigure(entry.figure, figure)) {
        if (!std::isnan(entry.figure) && !std::isnan(figure))
            mark.change = figure > entry.figure ? LineChange::Up : LineChange::Down;
        entry.figure = figure;
        dirty = true;
    }
    mark.firstSeen = entry.firstSeen;
    return dirty;
}

// The merge's changes into the file, in one transaction: on a failure it keeps the refresh before, as the
// history in memory does.
void LineHistory::write(qint64 now)
{
    sql::Transaction transaction(m_db, sql::Transaction::Kind::Immediate);
    if (!m_changes.written.empty())
        writeEntries();
    if (!m_changes.gone.empty())
        writeGone(now);
    if (m_changes.pruned) {
        sql::Statement prune = m_db.prepare("DELETE FROM line_history WHERE gone_at < ?1");
        prune.bind(1, std::int64_t{now - keptAfterGone});
        prune.run();
    }
    transaction.commit();
}

void LineHistory::writeEntries()
{
    sql::Statement upsert =
        m_db.prepare("INSERT INTO line_history (identity, first_seen, figure, gone_at, alerted) "
                     "VALUES (?1, ?2, ?3, NULL, ?4) ON CONFLICT (identity) DO UPDATE SET first_seen = "
                     "excluded.first_seen, figure = excluded.figure, gone_at = NULL, alerted = excluded.alerted");
    for (const std::size_t index : m_changes.written) {
        const Entry &entry = m_spare[index];
        upsert.bind(1, static_cast<std::int64_t>(entry.identity));
        upsert.bind(2, std::int64_t{entry.firstSeen});
        upsert.bind(3, storedFigure(entry.figure));
        upsert.bind(4, entry.alerted ? 1 : 0);
        upsert.run();
        upsert.reset();
    }
}

void LineHistory::writeGone(qint64 now)
{
    sql::Statement markGone = m_db.prepare("UPDATE line_history SET gone_at = ?2 WHERE identity = ?1");
    markGone.bind(2, std::int64_t{now});
    for (const std::uint64_t identity : m_changes.gone) {
        markGone.bind(1, static_cast<std::int64_t>(identity));
        markGone.run();
        markGone.reset();
    }
}

} // namespace store
