/*
 * Compares a new list of lines with what earlier lists held, and marks each row as new, moved up,
 * moved down or unchanged. A line is recognised by a hash of its identifying texts, so its figure
 * can move without making it another line. The history is a map in memory, loaded from SQLite on
 * first use; record() updates the map first, then writes just the differences in one transaction.
 * If that write fails, the map is dropped and read again on the next call, so memory and file do
 * not drift apart.
 */
#include "feed/linehistory.h"

#include "feed/sqlite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace feed {

namespace {

// FNV-1a, 64 bits: stable across runs and builds, which the stored history needs (qHash is seeded per process).
constexpr std::uint64_t FnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FnvPrime = 0x100000001b3ULL;

// Continues a running hash, so the calls chain and their order counts. Folding touches only the
// bytes A to Z; the bytes of non-ASCII characters are all 0x80 or above and pass unchanged.
void hashBytes(std::uint64_t &hash, QByteArrayView bytes, bool foldAsciiCase)
{
    for (const char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (foldAsciiCase && byte >= 'A' && byte <= 'Z')
            byte = static_cast<unsigned char>(byte - 'A' + 'a');
        hash = (hash ^ byte) * FnvPrime;
    }
    // A separator that UTF-8 text never holds, so "ab"+"c" and "a"+"bc" differ.
    hash = (hash ^ 0xffU) * FnvPrime;
}

double figureOf(const LineSnapshot &lines, std::size_t row)
{
    return lines.arbitrage(row).value_or(std::numeric_limits<double>::quiet_NaN());
}

// NaN never equals itself: without the first test, a line that has no figure would count as
// changed and be written again on every call.
bool sameFigure(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

std::optional<double> storedFigure(double figure)
{
    return std::isnan(figure) ? std::nullopt : std::optional<double>(figure);
}

} // namespace

// The result is the key of the stored rows: another choice, order or folding of the texts would
// make stored lines look gone and listed ones look new. Bookmakers "ABC" and "abc" give one
// identity, players "ABC" and "abc" two.
std::uint64_t lineIdentity(const LineSnapshot &lines, std::size_t row)
{
    const std::array<QByteArrayView, ColumnCount> texts = lines.utf8Texts(row);
    std::uint64_t hash = FnvOffset;
    hashBytes(hash, texts[std::size_t(Column::Sport)], false);
    hashBytes(hash, texts[std::size_t(Column::aDate)], false);
    hashBytes(hash, texts[std::size_t(Column::PlayerA)], false);
    hashBytes(hash, texts[std::size_t(Column::PlayerB)], false);
    hashBytes(hash, texts[std::size_t(Column::BookmakerA)], true);
    hashBytes(hash, texts[std::size_t(Column::BookmakerB)], true);
    return hash;
}

LineHistory::LineHistory(sql::Database &db) : m_db(db) {}

void LineHistory::load()
{
    m_entries.clear();
    sql::Statement select = m_db.prepare("SELECT identity, first_seen, figure, gone_at, alerted FROM line_history");
    while (select.step()) {
        Entry entry;
        entry.firstSeen = select.int64(1);
        entry.figure = select.isNull(2) ? std::numeric_limits<double>::quiet_NaN() : select.real(2);
        entry.goneAt = select.isNull(3) ? -1 : select.int64(3);
        entry.alerted = select.int64(4) != 0;
        // SQLite integers are signed, so an identity from 2^63 up is stored as a negative number;
        // the cast gives back the same 64 bits.
        m_entries.emplace(static_cast<std::uint64_t>(select.int64(0)), entry);
    }
    m_generation = 0;
    m_loaded = true;
}

LineMarks LineHistory::record(const LineSnapshot &lines, qint64 now, std::optional<double> alertAtOrAbove)
{
    if (!m_loaded)
        load();
    // Entries met in this list get this number as their stamp; those without it after the loop are
    // missing from the list.
    ++m_generation;

    LineMarks result;
    result.marks.resize(lines.size());
    result.summary.lines = lines.size();
    result.summary.at = now;
    std::vector<std::uint64_t> written;

    for (std::size_t row = 0; row < lines.size(); ++row) {
        const std::uint64_t identity = lineIdentity(lines, row);
        const double figure = figureOf(lines, row);
        auto [found, added] = m_entries.try_emplace(identity);
        Entry &entry = found->second;
        LineMark &mark = result.marks[row];
        // The repeated row's own figure is ignored. It counts in summary.lines, but not in added
        // or changed, and raises no second alert.
        if (!added && entry.seenAt == m_generation) {
            mark = result.marks[entry.row]; // the same line twice in one list (a bookmaker with two rows)
            continue;
        }
        mark.identity = identity;
        bool dirty = false;
        // A line that comes back while its entry is still kept is New again, but keeps its
        // firstSeen and its alerted flag.
        if (added || entry.goneAt >= 0) {
            if (added)
                entry.firstSeen = now;
            mark.change = LineChange::New;
            entry.goneAt = -1;
            entry.figure = figure;
            dirty = true;
        } else if (!sameFigure(entry.figure, figure)) {
            // A figure that appears or vanishes has no direction, so it is stored without being
            // marked Up or Down.
            if (!std::isnan(entry.figure) && !std::isnan(figure))
                mark.change = figure > entry.figure ? LineChange::Up : LineChange::Down;
            entry.figure = figure;
            dirty = true;
        }
        mark.firstSeen = entry.firstSeen;
        entry.seenAt = m_generation;
        entry.row = std::uint32_t(row);

        // Only a New line can alert: with a threshold of 2.0, a line that came at 1.5 and later
        // rises to 2.5 is marked Up and raises none.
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
            written.push_back(identity);
    }

    std::vector<std::uint64_t> gone;
    bool pruned = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry &entry = it->second;
        if (entry.seenAt != m_generation) {
            // A missing line is first only stamped with the time; a later call erases it once that
            // time is more than keptAfterGone ago.
            if (entry.goneAt < 0) {
                entry.goneAt = now;
                gone.push_back(it->first);
            } else if (now - entry.goneAt > keptAfterGone) {
                it = m_entries.erase(it);
                pruned = true;
                continue;
            }
        }
        ++it;
    }
    result.summary.gone = gone.size();
    // The list is in ascending figure order, so the best come last.
    std::reverse(result.alerts.begin(), result.alerts.end());
    std::stable_sort(result.alerts.begin(), result.alerts.end(), [&lines](std::size_t a, std::size_t b) {
        return figureOf(lines, a) > figureOf(lines, b);
    });

    if (written.empty() && gone.empty() && !pruned)
        return result;
    try {
        sql::Transaction transaction(m_db, sql::Transaction::Kind::Immediate);
        if (!written.empty()) {
            sql::Statement upsert = m_db.prepare(
                "INSERT INTO line_history (identity, first_seen, figure, gone_at, alerted) VALUES (?1, ?2, ?3, NULL, ?4) "
                "ON CONFLICT (identity) DO UPDATE SET first_seen = excluded.first_seen, figure = excluded.figure, "
                "gone_at = NULL, alerted = excluded.alerted");
            for (const std::uint64_t identity : written) {
                // The entry is still there: whatever is in written carries the current generation,
                // and the sweep above erases only entries without it.
                const Entry &entry = m_entries.at(identity);
                upsert.bind(1, static_cast<std::int64_t>(identity));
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
            // The same limit as in the sweep, so file and memory drop the same lines. A NULL
            // gone_at never compares as smaller, which spares the lines still listed and those the
            // upsert has just brought back.
            sql::Statement prune = m_db.prepare("DELETE FROM line_history WHERE gone_at < ?1");
            prune.bind(1, std::int64_t{now - keptAfterGone});
            prune.run();
        }
        transaction.commit();
    } catch (...) {
        m_loaded = false; // what is in memory ran ahead of the file: read the file again next time
        m_entries.clear();
        throw;
    }
    return result;
}

} // namespace feed
