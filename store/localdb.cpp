#include "store/localdb.h"

#include <QDir>
#include <QStandardPaths>

#include <array>
#include <string_view>

namespace store {

namespace {

// Each step takes the schema from the version before it to its own; a released step never changes, a new one
// is added at the end. Every step runs in one transaction together with the new user_version.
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

constexpr std::array migrations{
    Migration{1, migration1},
    Migration{2, migration2},
    Migration{3, migration3},
};
static_assert(migrations.size() == LocalDatabase::latestVersion);

void configure(sql::Database &db)
{
    db.execute("PRAGMA journal_mode = WAL");
    db.execute("PRAGMA foreign_keys = ON");
    // In WAL mode NORMAL loses no committed transaction on a crash of the program, only on a power cut.
    db.execute("PRAGMA synchronous = NORMAL");
}

} // namespace

QString LocalDatabase::defaultPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw Failure(QStringLiteral("Cannot create the data folder %1").arg(QDir::toNativeSeparators(folder)));
    return QDir(folder).filePath(QStringLiteral("local.sqlite"));
}

LocalDatabase::LocalDatabase(const QString &filePath) : m_db(filePath, sql::Database::OpenMode::ReadWriteCreate)
{
    configure(m_db);
    migrate(m_db, latestVersion);
}

void LocalDatabase::createAtVersion(const QString &filePath, int version)
{
    sql::Database db(filePath, sql::Database::OpenMode::ReadWriteCreate);
    configure(db);
    migrate(db, version);
}

void LocalDatabase::migrate(sql::Database &db, int targetVersion)
{
    const int current = db.userVersion();
    if (current > latestVersion) {
        throw Failure(QStringLiteral("%1 was written by a newer version of the program (schema %2; this one "
                                     "knows %3). It is left as it is.")
                          .arg(QDir::toNativeSeparators(db.filePath()))
                          .arg(current)
                          .arg(latestVersion));
    }
    for (const Migration &step : migrations) {
        if (step.version <= current || step.version > targetVersion)
            continue;
        sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
        // Read again under the write lock: a second copy of the program opening the file at the same moment may
        // have taken it past this step already.
        if (db.userVersion() >= step.version)
            continue;
        db.execute(step.sql);
        db.setUserVersion(step.version);
        transaction.commit();
    }
}

} // namespace store
