#include "store/localdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <array>
#include <string_view>

namespace store {

using namespace Qt::StringLiterals;

namespace {

// Each step takes the schema from the version before it to its own; a released step never changes, a new one
// is added at the end. The steps a file needs run in one transaction together with the new user_version.
struct Migration
{
    int version;
    std::string_view sql;
};

// Version 1: what the stake planner remembers per bookmaker. Commission and step stay the decimal texts the
// user typed, so they come back exactly; names compare as the store compares bookmakers, without regard to case.
constexpr std::string_view migration1 = R"(
CREATE TABLE bookmaker_terms (
    bookmaker  TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    commission TEXT NOT NULL,
    step       TEXT NOT NULL
) STRICT;
)";

// Version 2: the history of the listed lines, to tell new and moved lines from those seen before. identity is
// the line's 64-bit hash (feed/linehistory.h), times are milliseconds since the epoch, gone_at is NULL while
// the line is listed.
constexpr std::string_view migration2 = R"(
CREATE TABLE line_history (
    identity   INTEGER PRIMARY KEY,
    first_seen INTEGER NOT NULL,
    figure     REAL,
    gone_at    INTEGER,
    alerted    INTEGER NOT NULL DEFAULT 0 CHECK (alerted IN (0, 1))
) STRICT;
CREATE INDEX line_history_gone ON line_history (gone_at) WHERE gone_at IS NOT NULL;
)";

// Version 3: the trade journal. Amounts and odds are the exact decimal texts the user saw, never REAL; times are
// milliseconds since the epoch, UTC. A deleted trade keeps its rows (deleted_at set) until the next deletion,
// so the latest one can be undone.
constexpr std::string_view migration3 = R"(
CREATE TABLE journal_trade (
    id INTEGER PRIMARY KEY,
    recorded_at INTEGER NOT NULL,
    sport TEXT NOT NULL,
    event_date TEXT NOT NULL,
    players TEXT NOT NULL,
    state TEXT NOT NULL CHECK (state IN ('open', 'settled', 'void')),
    winning_outcome TEXT,
    recorded_profit TEXT NOT NULL,
    expected_profit TEXT NOT NULL,
    realised_profit TEXT,
    settled_at INTEGER,
    deleted_at INTEGER
);
CREATE INDEX journal_trade_deleted ON journal_trade (deleted_at) WHERE deleted_at IS NOT NULL;
CREATE TABLE journal_leg (
    id INTEGER PRIMARY KEY,
    trade_id INTEGER NOT NULL REFERENCES journal_trade (id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    bookmaker TEXT NOT NULL,
    outcome TEXT NOT NULL,
    odds TEXT NOT NULL,
    commission TEXT NOT NULL,
    stake TEXT NOT NULL,
    state TEXT NOT NULL CHECK (state IN ('open', 'won', 'lost', 'void')),
    result TEXT,
    UNIQUE (trade_id, position)
);
)";

// Version 4: the bookmaker accounts. Each bookmaker's terms move into its account (bookmaker_terms goes), which
// adds its currency, its state and the largest stake it accepts; the ledger keeps the money moved in and out,
// and the rates turn each currency into the base currency; the journal's legs are indexed by bookmaker, since one
// account's figures are read at every recalculation of a bookmaker window. Amounts and rates are exact decimal texts,
// dates are ISO texts (yyyy-MM-dd). A deleted ledger entry keeps its row (deleted_at set) until the next deletion, so
// the latest one can be undone.
constexpr std::string_view migration4 = R"(
CREATE TABLE base_currency (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    currency TEXT NOT NULL CHECK (currency GLOB '[A-Z][A-Z][A-Z]')
) STRICT;
INSERT INTO base_currency (id, currency) VALUES (1, 'EUR');
CREATE TABLE account (
    bookmaker TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    currency TEXT NOT NULL CHECK (currency GLOB '[A-Z][A-Z][A-Z]'),
    state TEXT NOT NULL DEFAULT 'open' CHECK (state IN ('open', 'limited', 'closed')),
    note TEXT NOT NULL DEFAULT '',
    largest_stake TEXT,
    commission TEXT,
    step TEXT
) STRICT;
INSERT INTO account (bookmaker, currency, commission, step)
    SELECT bookmaker, (SELECT currency FROM base_currency), commission, step FROM bookmaker_terms;
DROP TABLE bookmaker_terms;
CREATE TABLE account_entry (
    id INTEGER PRIMARY KEY,
    bookmaker TEXT NOT NULL COLLATE NOCASE REFERENCES account (bookmaker) ON UPDATE CASCADE,
    kind TEXT NOT NULL CHECK (kind IN ('deposit', 'withdrawal', 'fee', 'adjustment')),
    entry_date TEXT NOT NULL,
    amount TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT '',
    deleted_at INTEGER
) STRICT;
CREATE INDEX account_entry_deleted ON account_entry (deleted_at) WHERE deleted_at IS NOT NULL;
CREATE INDEX journal_leg_bookmaker ON journal_leg (bookmaker COLLATE NOCASE);
CREATE TABLE currency_rate (
    currency TEXT NOT NULL CHECK (currency GLOB '[A-Z][A-Z][A-Z]'),
    rated_on TEXT NOT NULL,
    rate TEXT NOT NULL,
    PRIMARY KEY (currency, rated_on)
) STRICT;
)";

// Version 5: what was actually placed. A leg recorded from a plan starts planned, keeping the planned odds and
// stake; marking it placed writes the odds and stake the bookmaker accepted into odds and stake (which the figures
// use) and the time; a rejected leg is void, its stake never left the account. Legs recorded before this version
// were placed when recorded: they stay placed, with no plan to compare them with.
constexpr std::string_view migration5 = R"(
ALTER TABLE journal_leg ADD COLUMN placement TEXT NOT NULL DEFAULT 'placed'
    CHECK (placement IN ('planned', 'placed', 'rejected'));
ALTER TABLE journal_leg ADD COLUMN planned_odds TEXT;
ALTER TABLE journal_leg ADD COLUMN planned_stake TEXT;
ALTER TABLE journal_leg ADD COLUMN placed_at INTEGER;
)";

constexpr std::array migrations{
    Migration{1, migration1}, Migration{2, migration2}, Migration{3, migration3},
    Migration{4, migration4}, Migration{5, migration5},
};
static_assert(migrations.size() == LocalDatabase::latestVersion);

void configure(sql::Database &db)
{
    db.execute("PRAGMA journal_mode = WAL");
    db.execute("PRAGMA foreign_keys = ON");
    // In WAL mode NORMAL loses no committed transaction on a crash of the program, only on a power cut.
    db.execute("PRAGMA synchronous = NORMAL");
}

QString nativePath(const QString &filePath)
{
    return QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath());
}

bool isFile(const QString &filePath)
{
    return filePath != u":memory:" && QFileInfo::exists(filePath);
}

// The trade journal is the user's own business: the file and the journal files SQLite makes beside it (which
// take the file's mode) are readable by their owner only. A file that cannot be changed stays as it is.
void restrictToOwner(const QString &filePath)
{
    if (filePath == u":memory:")
        return;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!QFileInfo::exists(filePath)) {
        QFile created(filePath);
        if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) // SQLite takes an empty file as new
            created.close();
    }
    for (const QString &path : QStringList{filePath, filePath + u"-wal"_s, filePath + u"-shm"_s}) {
        const QFileInfo file(path);
        if (file.exists() && (file.permissions() & others))
            QFile::setPermissions(path, ownerOnly);
    }
}

// One column as PRAGMA table_info tells it: name, declared type, NOT NULL, place in the primary key.
QStringList columnsOf(sql::Database &db, const QString &table)
{
    sql::Statement query = db.prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid");
    query.bind(1, table);
    QStringList columns;
    while (query.step())
        columns << u"%1 %2 %3 %4"_s.arg(query.text(0), query.text(1)).arg(query.int64(2)).arg(query.int64(3));
    return columns;
}

QStringList tablesOf(sql::Database &db)
{
    sql::Statement query =
        db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                   "ORDER BY name");
    QStringList tables;
    while (query.step())
        tables << query.text(0);
    return tables;
}

// The tables as this build's migrations make them at `version`, in a database of their own in memory.
sql::Database schemaAt(int version)
{
    sql::Database expected(u":memory:"_s, sql::Database::OpenMode::ReadWriteCreate);
    for (const Migration &step : migrations) {
        if (step.version <= version)
            expected.execute(step.sql);
    }
    return expected;
}

// What in the file says it is not this program's database at `version`, or nothing: each table of that version
// as the migrations make it, and none of the tables that later versions add.
QString foreignSchema(sql::Database &db, int version)
{
    const QStringList present = tablesOf(db);
    if (version == 0 && !present.isEmpty())
        return QCoreApplication::translate("store::LocalDatabase",
                                           "it holds tables of its own (%1) and no schema version of this program")
            .arg(present.join(u", "));
    sql::Database expected = schemaAt(version);
    const QStringList expectedTables = tablesOf(expected);
    for (const QString &table : expectedTables) {
        if (!present.contains(table))
            return QCoreApplication::translate("store::LocalDatabase", "its table %1 is missing").arg(table);
        if (columnsOf(db, table) != columnsOf(expected, table))
            return QCoreApplication::translate("store::LocalDatabase",
                                               "its table %1 is not the one this program writes")
                .arg(table);
    }
    sql::Database latest = schemaAt(LocalDatabase::latestVersion);
    for (const QString &table : tablesOf(latest)) {
        if (present.contains(table) && !expectedTables.contains(table))
            return QCoreApplication::translate("store::LocalDatabase", "it already holds a table %1 of another shape")
                .arg(table);
    }
    return {};
}

// Refuses a file this build must not change, before anything is written to it.
void refuseForeign(sql::Database &db, int version)
{
    if (version > LocalDatabase::latestVersion) {
        throw Failure(QCoreApplication::translate(
                          "store::LocalDatabase",
                          "%1 was written by a newer version of the program (schema %2; this one knows %3). It is left "
                          "as it is. Use that version, or move the file away and start this one again to begin a new "
                          "journal.")
                          .arg(nativePath(db.filePath()))
                          .arg(version)
                          .arg(LocalDatabase::latestVersion),
                      Failure::Kind::Schema);
    }
    const QString problem = foreignSchema(db, version);
    if (!problem.isEmpty()) {
        throw Failure(QCoreApplication::translate(
                          "store::LocalDatabase",
                          "%1 is not this program's database: %2. It is left as it is. Move it away (or rename it) and "
                          "start the program again: a new one is then made.")
                          .arg(nativePath(db.filePath()), problem),
                      Failure::Kind::Schema);
    }
}

// Reads the version and the tables through a connection that cannot write, so a file that is refused is left
// byte for byte as it was (a read-write connection would turn on the write-ahead journal first).
void checkBeforeChanging(const QString &filePath)
{
    sql::Database probe;
    try {
        probe = sql::Database(filePath, sql::Database::OpenMode::ReadOnly);
        refuseForeign(probe, probe.userVersion());
    } catch (const Failure &failure) {
        // A write-ahead file in a folder that cannot be written cannot be read this way: the read-only open
        // that follows tells what it can.
        if (failure.kind() == Failure::Kind::Database && failure.sqlitePrimaryCode() == SQLITE_CANTOPEN)
            return;
        throw;
    }
}

// Failures that leave the file readable as it stands: it cannot be written now.
bool isCannotWrite(const Failure &failure)
{
    if (failure.kind() != Failure::Kind::Database)
        return false;
    const int code = failure.sqlitePrimaryCode();
    return code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM || code == SQLITE_FULL;
}

// Why a file that was read cannot be written, told as precisely as the file system allows.
int cannotWriteCode(const QString &filePath, const Failure &writeFailure)
{
    if (writeFailure.sqlitePrimaryCode() == SQLITE_FULL)
        return SQLITE_FULL;
    if (!QFileInfo(QFileInfo(filePath).absolutePath()).isWritable())
        return SQLITE_READONLY_DIRECTORY;
    if (!QFileInfo(filePath).isWritable())
        return SQLITE_READONLY;
    return writeFailure.sqliteCode();
}

} // namespace

QString LocalDatabase::defaultPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw Failure(QCoreApplication::translate("store::LocalDatabase", "Cannot create the data folder %1")
                          .arg(QDir::toNativeSeparators(folder)));
    return QDir(folder).filePath(QStringLiteral("local.sqlite"));
}

LocalDatabase::LocalDatabase(const QString &filePath)
{
    const QString opening = QCoreApplication::translate("store::LocalDatabase", "Opening the program's own database");
    const bool existed = isFile(filePath);
    if (existed) {
        try {
            checkBeforeChanging(filePath);
        } catch (const Failure &failure) {
            throw toldFailure(failure, opening, filePath);
        }
    }
    try {
        restrictToOwner(filePath);
        m_db = sql::Database(filePath, sql::Database::OpenMode::ReadWriteCreate);
        configure(m_db);
        migrate(m_db, latestVersion);
        // A file its user may not write opens read-only without a word: its first write would fail.
        if (sqlite3_db_readonly(m_db.handle(), "main") == 1)
            throw Failure(
                QCoreApplication::translate("store::LocalDatabase", "%1 is read-only").arg(nativePath(filePath)),
                Failure::Kind::Database, SQLITE_READONLY);
        restrictToOwner(filePath); // the journal files SQLite has made by now
    } catch (const Failure &failure) {
        if (!existed || !isCannotWrite(failure))
            throw toldFailure(failure, opening, filePath);
        openReadOnly(filePath, failure);
    }
}

void LocalDatabase::openReadOnly(const QString &path, const Failure &writeFailure)
{
    try {
        m_db = sql::Database(path, sql::Database::OpenMode::ReadOnly);
        m_db.userVersion(); // the first read opens the write-ahead files
    } catch (const Failure &failure) {
        // Without a -shm SQLite cannot read a write-ahead file it may not write beside; with nothing in a -wal
        // the file holds every change, and nobody can write where the folder is read-only.
        if (failure.sqlitePrimaryCode() != SQLITE_CANTOPEN || QFileInfo(path + u"-wal"_s).size() > 0)
            throw toldFailure(writeFailure,
                              QCoreApplication::translate("store::LocalDatabase", "Opening the program's own database"),
                              path);
        m_db = sql::Database(path, sql::Database::OpenMode::ReadOnlyImmutable);
    }
    const int version = m_db.userVersion();
    refuseForeign(m_db, version);
    const Failure cause(
        QCoreApplication::translate("store::LocalDatabase", "%1 cannot be written").arg(nativePath(path)),
        Failure::Kind::Database, cannotWriteCode(path, writeFailure));
    if (version < latestVersion) {
        throw Failure(QCoreApplication::translate(
                          "store::LocalDatabase",
                          "%1 is of an older version of the program (schema %2) and must be brought up to date, "
                          "which needs writing to it: %3. Nothing is changed. %4")
                          .arg(nativePath(path))
                          .arg(version)
                          .arg(causeInWords(cause), whatToDo(cause)),
                      Failure::Kind::Database, cause.sqliteCode());
    }
    m_cannotWrite = cause.rephrased(QCoreApplication::translate("store::LocalDatabase", "%1 cannot be written: %2")
                                        .arg(nativePath(path), causeInWords(cause)));
}

void LocalDatabase::createAtVersion(const QString &filePath, int version)
{
    sql::Database db(filePath, sql::Database::OpenMode::ReadWriteCreate);
    configure(db);
    migrate(db, version);
}

void LocalDatabase::migrate(sql::Database &db, int targetVersion)
{
    if (db.userVersion() >= targetVersion) {
        refuseForeign(db, db.userVersion());
        return;
    }
    // Every step and the new version in one transaction: a file that turns out not to be ours is left whole.
    sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
    // Read again under the write lock: a second copy of the program opening the file at the same moment may
    // have taken it on already.
    const int current = db.userVersion();
    refuseForeign(db, current);
    if (current >= targetVersion)
        return;
    for (const Migration &step : migrations) {
        if (step.version > current && step.version <= targetVersion)
            db.execute(step.sql);
    }
    db.setUserVersion(targetVersion);
    refuseForeign(db, targetVersion);
    transaction.commit();
}

QString causeInWords(const Failure &failure)
{
    switch (failure.sqliteCode()) {
    case SQLITE_READONLY_DIRECTORY:
        return QCoreApplication::translate("store::LocalDatabase", "its folder is read-only");
    case SQLITE_READONLY_DBMOVED:
        return QCoreApplication::translate("store::LocalDatabase",
                                           "the file was moved or deleted while the program had it open");
    default:
        break;
    }
    switch (failure.sqlitePrimaryCode()) {
    case SQLITE_FULL:
        return QCoreApplication::translate("store::LocalDatabase", "the disk is full");
    case SQLITE_READONLY:
        return QCoreApplication::translate("store::LocalDatabase", "the file is read-only");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QCoreApplication::translate("store::LocalDatabase", "another program holds the file");
    case SQLITE_CANTOPEN:
        return QCoreApplication::translate(
            "store::LocalDatabase",
            "the file or the journal files beside it cannot be opened (is its folder read-only, or gone?)");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QCoreApplication::translate("store::LocalDatabase", "the system does not let the program use the file");
    case SQLITE_IOERR:
        return QCoreApplication::translate("store::LocalDatabase", "the disk could not be read or written");
    case SQLITE_CORRUPT:
        return QCoreApplication::translate("store::LocalDatabase", "the file is damaged");
    case SQLITE_NOTADB:
        return QCoreApplication::translate("store::LocalDatabase", "the file is not a database");
    case SQLITE_NOMEM:
        return QCoreApplication::translate("store::LocalDatabase", "the computer ran out of memory");
    default:
        return QString::fromUtf8(sqlite3_errstr(failure.sqliteCode()));
    }
}

QString whatToDo(const Failure &failure)
{
    if (failure.sqliteCode() == SQLITE_READONLY_DIRECTORY)
        return QCoreApplication::translate("store::LocalDatabase",
                                           "Make the folder writable for you, then start the program again.");
    switch (failure.sqlitePrimaryCode()) {
    case SQLITE_FULL:
        return QCoreApplication::translate("store::LocalDatabase", "Free some space on the disk, then try again.");
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QCoreApplication::translate(
            "store::LocalDatabase", "Make the file and its folder writable for you, then start the program again.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QCoreApplication::translate(
            "store::LocalDatabase",
            "Close the other program that has it open (a second copy of this one, an SQLite shell, a backup "
            "tool), then try again.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QCoreApplication::translate(
            "store::LocalDatabase",
            "Restore the file from a backup, or move it away and start the program again to begin a new "
            "journal.");
    default:
        return QCoreApplication::translate("store::LocalDatabase",
                                           "Try again; if it fails again, check the disk and the file.");
    }
}

Failure toldFailure(const Failure &failure, const QString &action, const QString &filePath)
{
    if (failure.kind() != Failure::Kind::Database)
        return failure;
    return failure.rephrased(
        QCoreApplication::translate("store::LocalDatabase", "%1 failed on %2: %3. Nothing is changed. %4")
            .arg(action, nativePath(filePath), causeInWords(failure), whatToDo(failure)));
}

} // namespace store
