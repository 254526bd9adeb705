#pragma once

// What each listed line did since the refresh before: new, figure up or down, or unchanged, and when it was
// first seen; the refresh's summary; the new lines worth an alert. The history behind it lives in the program's
// own database, so a restart does not make every line new.
//
// The same line across refreshes is the same identity (feed/lineidentity.h), which each row of a snapshot carries.
//
// No widgets and no shared state: one LineHistory per connection, and one connection per thread, so it can run
// wherever the snapshot is made.

#include "store/lines.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

namespace store {

namespace sql {
class Database;
}

enum class LineChange : std::uint8_t
{
    Same, // listed at the refresh before with the same figure
    New,  // not listed at the refresh before
    Up,   // the figure rose
    Down, // the figure fell
};

struct LineMark
{
    std::uint64_t identity = 0;
    LineChange change = LineChange::Same;
    qint64 firstSeen = 0; // milliseconds since the epoch
};

struct RefreshSummary
{
    std::size_t lines = 0;   // listed now
    std::size_t added = 0;   // new
    std::size_t changed = 0; // figure up or down
    std::size_t gone = 0;    // listed at the refresh before, not now
    qint64 at = 0;           // milliseconds since the epoch
};

// What one refresh brings, row for row with its snapshot.
struct LineMarks
{
    std::vector<LineMark> marks;
    RefreshSummary summary;
    // Rows of new lines at or above the alert threshold that never alerted before, best figure first.
    std::vector<std::size_t> alerts;

    const LineMark *mark(std::size_t row) const { return row < marks.size() ? &marks[row] : nullptr; }
};

class LineHistory final
{
    Q_DISABLE_COPY_MOVE(LineHistory)

public:
    // Lines gone for longer than this are forgotten: back after that, they are new and may alert again.
    static constexpr qint64 keptAfterGone = 24 * 60 * 60 * 1000;

    // db: the program's own database at schema 2 or later; it must outlive the history.
    explicit LineHistory(sql::Database &db);

    // Marks `lines` against the refresh before and writes the history in one transaction. alertAtOrAbove empty:
    // alerts are off. Throws Failure when the database cannot be read or written, naming the file and the cause
    // in words (store/writefailure.h), with SQLite's code; the history then stays as it was before the call.
    LineMarks record(const LineSnapshot &lines, qint64 now, std::optional<double> alertAtOrAbove);

private:
    LineMarks recordOrThrow(const LineSnapshot &lines, qint64 now, std::optional<double> alertAtOrAbove);
    struct Entry
    {
        std::uint64_t identity = 0;
        qint64 firstSeen = 0;
        double figure = 0;  // NaN when the line had no figure
        qint64 goneAt = -1; // -1 while listed
        bool alerted = false;
    };
    struct Keyed
    {
        std::uint64_t identity;
        std::uint32_t row;
    };
    // What a merge changed, for the file: the entries to write, the lines gone since, whether any was forgotten.
    struct Changes
    {
        std::vector<std::size_t> written; // indexes into the merged entries
        std::vector<std::uint64_t> gone;
        bool pruned = false;

        bool any() const { return !written.empty() || !gone.empty() || pruned; }
    };

    void load();
    // The steps of record(): the rows by identity, the merge with the history in memory, then the file.
    void sortRowsByIdentity(const LineSnapshot &lines);
    void merge(const LineSnapshot &lines, qint64 now, std::optional<double> alertAtOrAbove, LineMarks &result);
    void mergeAbsent(const Entry &entry, qint64 now);
    static bool markListed(Entry &entry, bool known, double figure, LineMark &mark);
    void write(qint64 now);
    void writeEntries();
    void writeGone(qint64 now);

    sql::Database &m_db;
    std::vector<Entry> m_entries; // ascending by identity, so a refresh is one merge with its sorted rows
    std::vector<Entry> m_spare;   // the buffer the next refresh merges into
    std::vector<Keyed> m_keyed;   // a refresh's rows by identity
    std::vector<Keyed> m_sorting; // the radix sort's other buffer
    Changes m_changes;            // the latest merge's, kept for its buffers
    bool m_loaded = false;
};

} // namespace store
