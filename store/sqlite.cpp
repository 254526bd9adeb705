/*
 * Wraps SQLite's C API in owning objects and turns its return codes into thrown Failures. A
 * Database opens the connection and prepares Statements, which keep a copy of its raw handle so
 * that they can report errors without the Database object. A Statement is bound, stepped and read
 * column by column, then reset before it is bound again. A Transaction works through the Database
 * it refers to, so that object must outlive it. Statements should be gone before their connection
 * is closed.
 */
#include "store/sqlite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <utility>

namespace store::sql {

namespace {

QString sqliteMessage(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QCoreApplication::translate("store::Store", "out of memory");
}

// SQLite's extended code for the latest failure on the connection; SQLITE_NOMEM without one.
int sqliteCode(sqlite3 *db)
{
    return db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
}

// The message and code are read while the exception is being built, before unwinding finalizes any
// statement or closes the connection, so cleanup can't replace them.
[[noreturn]] void failOn(sqlite3 *db, const QString &what)
{
    throw Failure(what + QStringLiteral(": ") + sqliteMessage(db), Failure::Kind::Database, sqliteCode(db));
}

} // namespace

// ---- Database ----

Database::Database(const QString &filePath, OpenMode mode) : m_filePath(filePath), m_mode(mode)
{
    // Without SQLite's per-connection mutex, two threads must not use one connection at the same
    // time.
    int flags = SQLITE_OPEN_NOMUTEX;
    QByteArray path = QFile::encodeName(filePath);
    switch (mode) {
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case OpenMode::ReadOnlyImmutable:
        // Only a URI carries the parameter; the path is percent-encoded, so any name stays the same file.
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        path = QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toEncoded() + "?immutable=1";
        break;
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Text and code are copied out first, because closing the handle frees them.
        const QString message = sqliteMessage(db);
        // Extended result codes are not switched on yet, so rc holds only the primary code; the
        // handle knows the detailed one.
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db); // a handle comes back even on failure
        throw Failure(
            QCoreApplication::translate("store::Store", "Cannot open the database %1: %2").arg(filePath, message),
            Failure::Kind::Database, code);
    }
    // Set only after success: a constructor that throws gets no destructor call, which is why the
    // failure path closes the handle itself.
    m_db = db;
    sqlite3_extended_result_codes(m_db, 1);
    // Another process (the user's sqlite3 shell, a second copy of the program) may hold a lock for a moment.
    setBusyTimeout(std::chrono::milliseconds(5000));
}

// The source is left with a null handle, so its destructor closes nothing and its isOpen() turns
// false. Existing statements go on working, since they hold the raw handle and not the object.
Database::Database(Database &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_filePath(std::move(other.m_filePath)), m_mode(other.m_mode)
{
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_filePath = std::move(other.m_filePath);
        m_mode = other.m_mode;
    }
    return *this;
}

Database::~Database()
{
    close();
}

// May be called repeatedly, and on a Database that was never opened. The path and mode are kept.
void Database::close()
{
    if (m_db) {
        // Statements are owned by their Statement objects, which must be gone by now; v2 defers the close
        // until they are, instead of failing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

// SQLite stops at the first statement that fails; what earlier ones did stays unless a transaction
// is rolled back around them.
void Database::execute(std::string_view sql)
{
    // sqlite3_exec needs a terminated string.
    const std::string text(sql);
    char *error = nullptr;
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before the buffer is freed below.
        const QString message = error ? QString::fromUtf8(error) : sqliteMessage(m_db);
        sqlite3_free(error);
        throw Failure(message, Failure::Kind::Database, sqliteCode(m_db));
    }
}

// The length is passed along, so the view needs no terminator. Only the first statement in the
// text is compiled; anything after it is ignored.
Statement Database::prepare(std::string_view sql)
{
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        failOn(m_db, QCoreApplication::translate("store::Store", "Cannot prepare a statement"));
    }
    return Statement(statement, m_db);
}

int Database::userVersion()
{
    Statement query = prepare("PRAGMA user_version");
    query.step();
    return static_cast<int>(query.int64(0));
}

void Database::setUserVersion(int version)
{
    // A pragma takes no parameters; the value is a number we own, never outside text.
    execute("PRAGMA user_version = " + std::to_string(version));
}

std::int64_t Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// Statements other than INSERT, UPDATE and DELETE leave the count as it was, so read it right
// after the write. Store::writeSettings takes 0 after its UPDATE to mean that options has no row.
int Database::changes() const
{
    return sqlite3_changes(m_db);
}

void Database::backupTo(const QString &targetPath)
{
    Database target(targetPath, OpenMode::ReadWriteCreate);
    // The destination comes first, and SQLite records a failed start on the destination's
    // connection, hence target.m_db in the error. A database already at the target path has its
    // content replaced.
    sqlite3_backup *backup = sqlite3_backup_init(target.m_db, "main", m_db, "main");
    if (!backup)
        failOn(target.m_db, QCoreApplication::translate("store::Store", "Cannot back up to %1").arg(targetPath));
    // All pages in one step: the copy is of one moment, whatever writes come later.
    const int rc = sqlite3_backup_step(backup, -1);
    // Finished before the result is checked, so the backup is released on both paths and before
    // target closes.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw Failure(QCoreApplication::translate("store::Store", "Cannot back up to %1: %2")
                          .arg(targetPath, QString::fromUtf8(sqlite3_errstr(rc))),
                      Failure::Kind::Database, rc);
}

// Replaces the previous timeout; zero or less means not waiting at all.
void Database::setBusyTimeout(std::chrono::milliseconds timeout)
{
    sqlite3_busy_timeout(m_db, int(timeout.count()));
}

QString Database::errorMessage() const
{
    return sqliteMessage(m_db);
}

// ---- Statement ----

Statement::Statement(Statement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_db(std::exchange(other.m_db, nullptr))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far is released first; finalizing null does nothing.
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::fail(const char *what) const
{
    failOn(m_db, QString::fromUtf8(what));
}

void Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        fail("Cannot bind a value");
}

void Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_statement, index, value) != SQLITE_OK)
        fail("Cannot bind a value");
}

// The converted string dies at the end of this call, so it must go through the copying bindUtf8. A
// null QString is bound as empty text, not NULL.
void Statement::bind(int index, const QString &text)
{
    bindUtf8(index, text.toStdString());
}

void Statement::bindUtf8(int index, std::string_view utf8)
{
    // A null data pointer would bind NULL; an empty text stays an empty text.
    static const char empty = '\0';
    const char *data = utf8.data() ? utf8.data() : &empty;
    if (sqlite3_bind_text64(m_statement, index, data, utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        fail("Cannot bind a value");
}

void Statement::bindUtf8Unowned(int index, std::string_view utf8)
{
    // Static because SQLite keeps the pointer, which must outlive this call.
    static const char empty = '\0';
    const char *data = utf8.data() ? utf8.data() : &empty;
    if (sqlite3_bind_text64(m_statement, index, data, utf8.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK)
        fail("Cannot bind a value");
}

void Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_statement, index) != SQLITE_OK)
        fail("Cannot bind a value");
}

void Statement::bind(int index, const std::optional<double> &value)
{
    if (value)
        bind(index, *value);
    else
        bindNull(index);
}

// A name used several times, like :twoWayDrawOdds in the line query, has one index. The 0 for an
// unknown name makes the following bind throw, as SQLite counts from 1.
int Statement::parameterIndex(const char *name) const
{
    return sqlite3_bind_parameter_index(m_statement, name);
}

// No return follows the switch because fail() always throws.
bool Statement::step()
{
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        fail("Cannot run a statement");
    }
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    // The error of a failed step is reported by step itself; reset only readies the statement again.
    sqlite3_reset(m_statement);
}

// Sets every parameter to NULL, which reset() does not do.
void Statement::clearBindings()
{
    sqlite3_clear_bindings(m_statement);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

// Ask before reading the value: a read that converts the column leaves its reported type
// undefined.
bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

// NULL reads as 0, so callers that must tell them apart check isNull() first, as
// Store::readSettings does for refrate.
std::int64_t Statement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString Statement::text(int column) const
{
    const std::string_view bytes = utf8(column);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string_view Statement::utf8(int column) const
{
    // Text before size: this call may convert the value, and the byte count must be that of the
    // converted text. NULL gives a view with a null data pointer.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
}

// With first = 1 and three views, columns 1, 2 and 3 land in out[0], out[1] and out[2].
// Store::queryLines skips its own element 0 to keep index and column equal.
void Statement::utf8Columns(int first, std::span<std::string_view> out) const
{
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int column = first + int(i);
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        out[i] = data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
    }
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

// ---- Transaction ----

Transaction::Transaction(Database &db, Kind kind) : m_db(db)
{
    // If this throws, the object never existed and no ROLLBACK follows.
    m_db.execute(kind == Kind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction()
{
    // Calls SQLite directly because execute() throws, and an exception leaving a destructor would
    // end the program.
    if (!m_done && m_db.isOpen())
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    m_db.execute("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    m_done = true;
}

} // namespace store::sql
