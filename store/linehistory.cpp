#include "store/linehistory.h"

#include "store/sqlite.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <limits>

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
    if (!m_loaded)
        load();

    LineMarks result;
    result.marks.resize(lines.size());
    result.summary.lines = lines.size();
    result.summary.at = now;

    // The rows by identity; the same line twice (a bookmaker with two provider rows) sits together, its first
    // row in list order first.
    std::vector<Keyed> &keyed = m_keyed;
    keyed.resize(lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row)
        keyed[row] = {lines.identity(row), std::uint32_t(row)};
    sortByIdentity(keyed, m_sorting);

    // Built in the former list's spare buffer, so a steady refresh allocates nothing here.
    std::vector<Entry> &merged = m_spare;
    merged.clear();
    merged.reserve(m_entries.size() + keyed.size());
    std::vector<std::size_t> written; // indexes into merged
    std::vector<std::uint64_t> gone;
    bool pruned = false;

    // A line of the history that this list does not hold: gone now, or forgotten once gone for long.
    const auto absent = [&](const Entry &entry) {
        if (entry.goneAt < 0) {
            Entry goneEntry = entry;
            goneEntry.goneAt = now;
            gone.push_back(entry.identity);
            merged.push_back(goneEntry);
        } else if (now - entry.goneAt > keptAfterGone) {
            pruned = true;
        } else {
            merged.push_back(entry);
        }
    };

    std::size_t old = 0;
    for (std::size_t k = 0; k < keyed.size();) {
        const std::uint64_t identity = keyed[k].identity;
        while (old < m_entries.size() && m_entries[old].identity < identity)
            absent(m_entries[old++]);
        const bool known = old < m_entries.size() && m_entries[old].identity == identity;
        Entry entry = known ? m_entries[old++] : Entry{identity, now, 0, -1, false};

        const std::size_t row = keyed[k].row;
        const double figure = figureOf(lines, row);
        LineMark mark;
        mark.identity = identity;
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
            written.push_back(merged.size());
        merged.push_back(entry);
        // Every row of the same line carries the mark of its first.
        for (; k < keyed.size() && keyed[k].identity == identity; ++k)
            result.marks[keyed[k].row] = mark;
    }
    while (old < m_entries.size())
        absent(m_entries[old++]);
    result.summary.gone = gone.size();
    std::sort(result.alerts.begin(), result.alerts.end(), [&lines](std::size_t a, std::size_t b) {
        const double figureA = figureOf(lines, a);
        const double figureB = figureOf(lines, b);
        return figureA > figureB || (figureA == figureB && a > b);
    });

    if (!written.empty() || !gone.empty() || pruned) {
        {
            // The file and the history in memory move together: on a failure both keep the refresh before.
            sql::Transaction transaction(m_db, sql::Transaction::Kind::Immediate);
            if (!written.empty()) {
                sql::Statement upsert = m_db.prepare(
                    "INSERT INTO line_history (identity, first_seen, figure, gone_at, alerted) "
                    "VALUES (?1, ?2, ?3, NULL, ?4) ON CONFLICT (identity) DO UPDATE SET first_seen = "
                    "excluded.first_seen, figure = excluded.figure, gone_at = NULL, alerted = excluded.alerted");
                for (const std::size_t index : written) {
                    const Entry &entry = merged[index];
                    upsert.bind(1, static_cast<std::int64_t>(entry.identity));
                    upsert.bind(2, std::int64_t{entry.firstSeen});
                    upsert.bind(3, storedFigure(entry.figure));
                    upsert.bind(4, entry.alerted ? 1 : 0);
                    upsert.run();
                    upsert.reset();
                }
            }
            if (!gone.empty()) {
                sql::Statement markGone = m_db.prepare("UPDATE line_history SET gone_at = ?2 WHERE identity = ?1");
                markGone.bind(2, std::int64_t{now});
                for (const std::uint64_t identity : gone) {
                    markGone.bind(1, static_cast<std::int64_t>(identity));
                    markGone.run();
                    markGone.reset();
                }
            }
            if (pruned) {
                sql::Statement prune = m_db.prepare("DELETE FROM line_history WHERE gone_at < ?1");
                prune.bind(1, std::int64_t{now - keptAfterGone});
                prune.run();
            }
            transaction.commit();
        }
    }
    std::swap(m_entries, m_spare);
    return result;
}

} // namespace store
