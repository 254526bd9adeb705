/*
 * Rewrites the line table from a feed body and reads the joined list back with plain SQLite calls,
 * as a baseline for the cost of that work. The parser binds each record's values to one prepared
 * insert, mostly as pointers into the body, and the refresh steps and resets that insert before
 * the next record is parsed. This order is what keeps the bound memory valid. Writing happens in
 * one transaction; the query and a sort follow, and the two halves are timed apart.
 */
#include "bench/floor.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

namespace {

// Must equal the number of columns and placeholders in the insert below; it also sizes the
// parser's scratch strings.
constexpr int valueCount = 15;

// The same statements as the program's, written out here so the floor depends on nothing of ours.
constexpr const char *insertSql =
    "INSERT INTO arbit (Arbitrage, Sport, aDate, BookmakerA, PlayerA, OddsA, PercA, BookmakerB, PlayerB, OddsB, "
    "PercB, Draw, OddsD, PercD, Id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// first_provider keeps the lowest rowid among names that differ only in case, so a doubled
// provider cannot double a line. The inner joins drop lines whose bookmaker A or B has no
// provider. OddsD of NA means there is no draw, and Draw is then ignored in both the join and the
// exclusion. The lines come in rowid order.
constexpr const char *lineQuerySql =
    "WITH first_provider AS MATERIALIZED (\n"
    "  SELECT p.Bookmaker AS Bookmaker, p.url AS url FROM provider AS p\n"
    "  WHERE NOT EXISTS (SELECT 1 FROM provider AS earlier\n"
    "                    WHERE earlier.Bookmaker = p.Bookmaker COLLATE NOCASE\n"
    "                      AND earlier.rowid < p.rowid))\n"
    "SELECT a.Arbitrage, a.Sport, a.aDate, a.BookmakerA, a.PlayerA, a.OddsA, a.PercA, a.BookmakerB, a.PlayerB, "
    "a.OddsB, a.PercB, a.Draw, a.OddsD, a.PercD, a.MatchUrlA, a.UrlA, a.MatchUrlB, a.UrlB, a.MatchUrlD, a.UrlD, "
    "a.nWay, a.CountryA, a.CountryB, a.Id, pa.url AS bmaurl, pb.url AS bmburl, pd.url AS bmdurl\n"
    "FROM arbit AS a NOT INDEXED\n"
    "JOIN first_provider AS pa ON pa.Bookmaker = a.BookmakerA COLLATE NOCASE\n"
    "JOIN first_provider AS pb ON pb.Bookmaker = a.BookmakerB COLLATE NOCASE\n"
    "LEFT JOIN first_provider AS pd ON a.OddsD IS NOT 'NA' AND pd.Bookmaker = a.Draw COLLATE NOCASE\n"
    "WHERE a.Arbitrage <= ?\n"
    "  AND NOT EXISTS (SELECT 1 FROM exclude AS e\n"
    "                  WHERE e.Bookmaker = a.BookmakerA COLLATE NOCASE\n"
    "                     OR e.Bookmaker = a.BookmakerB COLLATE NOCASE\n"
    "                     OR (a.OddsD IS NOT 'NA' AND e.Bookmaker = a.Draw COLLATE NOCASE))\n"
    "ORDER BY a.rowid";

// SQLite keeps the message of the latest call on the connection, so call this before making
// another.
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

// Finalizes its statement on every way out of a scope, exceptions included.
struct Statement
{
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) != SQLITE_OK)
            fail(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *handle = nullptr;
};

bool isBlank(char c)
{
    // Without the cast, bytes above 127 would be negative where char is signed and would pass for
    // blanks.
    return static_cast<unsigned char>(c) <= 32;
}

// One pass over the bytes; a value is bound where it lies unless it holds a doubled quote.
class Parser
{
public:
    Parser(const char *begin, const char *end) : m_p(begin), m_end(end)
    {
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
        // Cutting the blanks off the end lets atEnd hold right after the last semicolon. Otherwise
        // a final newline would be taken for the start of another record.
        while (m_end > m_p && isBlank(m_end[-1]))
            --m_end;
    }

    bool atEnd() { return m_p >= m_end; }

    // Binds the next record's values to the insert.
    void bindNext(sqlite3_stmt *insert)
    {
        skipBlanks();
        expect('(');
        for (int i = 0; i < valueCount; ++i) {
            skipBlanks();
            bindValue(insert, i);
            skipBlanks();
            // A comma must follow the first fourteen values and the closing bracket the last, so a
            // record with too few or too many values throws.
            expect(i + 1 < valueCount ? ',' : ')');
        }
        skipBlanks();
        expect(';');
    }

private:
    void skipBlanks()
    {
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
    }

    void expect(char c)
    {
        if (m_p >= m_end || *m_p != c)
            throw std::runtime_error(std::string("malformed record: expected ") + c);
        ++m_p;
    }

    // Binds one value from the current position and moves past it. SQLITE_STATIC makes SQLite keep
    // the pointer without copying, so the body and the scratch strings must stay unchanged until
    // the insert has been stepped.
    void bindValue(sqlite3_stmt *insert, int i)
    {
        if (m_p < m_end && *m_p == '\'') {
            ++m_p;
            const char *start = m_p;
            std::string *copy = nullptr;
            for (;;) {
                const char *close = static_cast<const char *>(std::memchr(m_p, '\'', std::size_t(m_end - m_p)));
                if (!close)
                    throw std::runtime_error("unterminated text");
                if (close + 1 < m_end && close[1] == '\'') {
                    if (!copy) {
                        // Each column has its own scratch string, since several unescaped values
                        // can be bound in the same record.
                        copy = &m_scratch[std::size_t(i)];
                        copy->clear();
                    }
                    // Takes the text up to and including the first quote of the pair and skips the
                    // second. For 'J. O''Connor' this appends J. O' and the final piece adds
                    // Connor.
                    copy->append(m_p, std::size_t(close + 1 - m_p));
                    m_p = close + 2;
                    continue;
                }
                if (copy) {
                    copy->append(m_p, std::size_t(close - m_p));
                    sqlite3_bind_text(insert, i + 1, copy->data(), int(copy->size()), SQLITE_STATIC);
                } else {
                    sqlite3_bind_text(insert, i + 1, start, int(close - start), SQLITE_STATIC);
                }
                m_p = close + 1;
                return;
            }
        }
        const char *start = m_p;
        while (m_p < m_end && *m_p != ',' && *m_p != ')' && !isBlank(*m_p))
            ++m_p;
        const std::string_view word(start, std::size_t(m_p - start));
        // Setting bit 0x20 turns an ASCII capital into its small letter, so NULL matches in any
        // mix of case.
        if (word.size() == 4 && (word[0] | 0x20) == 'n' && (word[1] | 0x20) == 'u' && (word[2] | 0x20) == 'l' &&
            (word[3] | 0x20) == 'l') {
            sqlite3_bind_null(insert, i + 1);
            return;
        }
        if (i == 0) {
            double figure = 0;
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), figure);
            // The whole word has to be a number: 3.10x stops at the x and is refused.
            if (error != std::errc() || end != word.data() + word.size())
                throw std::runtime_error("the arbitrage figure is not a number");
            sqlite3_bind_double(insert, 1, figure);
            return;
        }
        if (word.empty())
            throw std::runtime_error("missing value");
        sqlite3_bind_text(insert, i + 1, word.data(), int(word.size()), SQLITE_STATIC);
    }

    const char *m_p;
    const char *m_end;
    std::array<std::string, valueCount> m_scratch;
};

} // namespace

FloorStore::FloorStore(const QString &path)
{
    // The connection as Qt's driver opens one: no mutex around every call, a cache of its own.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before closing. The close is
        // needed here because the destructor does not run when a constructor throws.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "?";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000); // as the program's connection has
}

FloorStore::~FloorStore()
{
    sqlite3_close(m_db);
}

FloorStore::Result FloorStore::refresh(const QByteArray &body, double level)
{
    Result result;
    const auto start = std::chrono::steady_clock::now();
    // One transaction saves a commit for each row and keeps the old lines if anything fails
    // midway. BEGIN stands outside the try because there is nothing to roll back when it fails.
    exec(m_db, "BEGIN");
    try {
        exec(m_db, "DELETE FROM arbit");
        // Declared inside the try, so the statement is finalized before either COMMIT or ROLLBACK
        // runs.
        Statement insert(m_db, insertSql);
        Parser parser(body.constData(), body.constData() + body.size());
        while (!parser.atEnd()) {
            parser.bindNext(insert.handle);
            if (sqlite3_step(insert.handle) != SQLITE_DONE)
                fail(m_db, "insert");
            // A stepped statement must be reset before it takes new bindings. Old values do not
            // linger, since each record binds all fifteen.
            sqlite3_reset(insert.handle);
            ++result.inserted;
        }
    } catch (...) {
        // The result is ignored so that the first error is the one the caller gets.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    exec(m_db, "COMMIT");
    const auto written = std::chrono::steady_clock::now();

    Statement query(m_db, lineQuerySql);
    sqlite3_bind_double(query.handle, 1, level);
    const int columns = sqlite3_column_count(query.handle);
    // The statement reads the table in its own order; listing in figure order is a sort of (figure, row) pairs.
    std::vector<std::pair<double, int>> order;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(query.handle)) == SQLITE_ROW) {
        const double figure = sqlite3_column_double(query.handle, 0);
        // The row number as second member keeps lines of equal figure in the order they were read.
        order.emplace_back(figure, result.listed);
        ++result.listed;
        // The checksum makes the loop use every column it reads. A figure of 2.5 adds 250, the
        // text Draw adds its length 4 and its first byte 68, and a null column adds nothing.
        result.checksum += std::uint64_t(figure * 100.0);
        for (int c = 1; c < columns; ++c) {
            const unsigned char *text = sqlite3_column_text(query.handle, c);
            const int bytes = sqlite3_column_bytes(query.handle, c);
            result.checksum += std::uint64_t(bytes) + (text && bytes > 0 ? text[0] : 0u);
        }
    }
    // The loop also ends on an error; only SQLITE_DONE means that all rows were read.
    if (rc != SQLITE_DONE)
        fail(m_db, "line query");
    std::sort(order.begin(), order.end());
    // Putting the row of the lowest figure into the checksum makes the result depend on the sort,
    // which counts towards querySeconds.
    if (!order.empty())
        result.checksum += std::uint64_t(order.front().second);
    const auto listed = std::chrono::steady_clock::now();
    result.rewriteSeconds = std::chrono::duration<double>(written - start).count();
    result.querySeconds = std::chrono::duration<double>(listed - written).count();
    return result;
}

} // namespace bench
