#pragma once

// A small RAII layer over SQLite's C API: a connection, a prepared statement and a transaction guard.
// Every failure throws store::Failure of kind Database with SQLite's own message, what was being done and SQLite's
// extended result code, so callers never check return codes and decide by the code, never by the text. One
// Database per file per thread, as SQLite wants.

#include "store/failure.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace store::sql {

class Statement;

class Database final
{
    Q_DISABLE_COPY(Database)

public:
    enum class OpenMode
    {
        ReadWrite,       // the file must exist: a missing file is a failure, never created
        ReadWriteCreate, // created when missing
        ReadOnly,        // never written: a file the user may read but not write is still read
        // Read-only without locks or journal files, for a file in a folder nobody can write: there SQLite cannot
        // make the -shm a write-ahead file needs for reading, and no writer can change the file either.
        ReadOnlyImmutable
    };

    Database() = default;
    // Opens at once; throws Failure when the file cannot be opened in that mode.
    Database(const QString &filePath, OpenMode mode);
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    ~Database();

    bool isOpen() const { return m_db != nullptr; }
    void close();
    QString filePath() const { return m_filePath; }
    OpenMode openMode() const { return m_mode; }

    // Runs one or more statements that take no values (schema, pragmas); never splice values into `sql`.
    void execute(std::string_view sql);
    Statement prepare(std::string_view sql);

    // PRAGMA user_version: the schema version of a database the program owns.
    int userVersion();
    void setUserVersion(int version);

    std::int64_t lastInsertRowId() const;
    int changes() const; // rows changed by the latest statement

    // A consistent copy of the whole database into a new file, through SQLite's online backup.
    void backupTo(const QString &targetPath);

    // How long a statement waits for another connection's lock before it fails with SQLITE_BUSY (5 s on open).
    void setBusyTimeout(std::chrono::milliseconds timeout);

    QString errorMessage() const; // SQLite's text for the latest failure on this connection
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    QString m_filePath;
    OpenMode m_mode = OpenMode::ReadWrite;
};

class Statement final
{
    Q_DISABLE_COPY(Statement)

public:
    Statement() = default;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    ~Statement();

    // Parameters are numbered from 1, as in SQL's ?1.
    void bind(int index, std::int64_t value);
    void bind(int index, int value) { bind(index, std::int64_t{value}); }
    void bind(int index, double value);
    void bind(int index, const QString &text);       // as UTF-8
    void bindUtf8(int index, std::string_view utf8); // copied by SQLite, so the bytes may go at once
    // Not copied, for bulk inserts: the bytes must stay where they are until the statement has been stepped.
    void bindUtf8Unowned(int index, std::string_view utf8);
    void bindNull(int index);
    void bind(int index, const std::optional<double> &value);
    int parameterIndex(const char *name) const; // 0 when the statement has no such parameter

    // Advances to the next row; false when the statement is done. Throws on failure.
    bool step();
    // Runs a statement that returns no rows to its end.
    void run();
    // Ready to bind and run again; bound values stay until rebound.
    void reset();
    void clearBindings();

    int columnCount() const;
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The column's UTF-8 bytes, valid until the next step, reset or column call on this column.
    std::string_view utf8(int column) const;
    // utf8() of the columns from `first` on, one per view in `out`: a whole row's texts in one call.
    void utf8Columns(int first, std::span<std::string_view> out) const;
    QString columnName(int column) const;

    sqlite3_stmt *handle() const { return m_statement; }

private:
    friend class Database;
    Statement(sqlite3_stmt *statement, sqlite3 *db) : m_statement(statement), m_db(db) {}
    [[noreturn]] void fail(const char *what) const;

    sqlite3_stmt *m_statement = nullptr;
    sqlite3 *m_db = nullptr;
};

// BEGIN on construction; ROLLBACK on destruction unless commit() ran, so an exception undoes everything.
class Transaction final
{
    Q_DISABLE_COPY_MOVE(Transaction)

public:
    enum class Kind
    {
        Deferred,
        Immediate // takes the write lock at once, so a writer never fails half-way on a busy database
    };
    explicit Transaction(Database &db, Kind kind = Kind::Deferred);
    ~Transaction();
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace store::sql
