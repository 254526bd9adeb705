#pragma once

// The program's own database, beside main.mdb (whose shape belongs to the data service's tools and stays as it
// is): what the program remembers between runs. It lives in the user's data folder, is created on first use,
// readable by its owner only, runs with a write-ahead journal and foreign keys, and carries its schema version in
// PRAGMA user_version.

#include "store/sqlite.h"

#include <QString>

#include <optional>

namespace store {

class LocalDatabase final
{
    Q_DISABLE_COPY_MOVE(LocalDatabase)

public:
    // The schema this build writes. A file at an older version is brought up to it on open, in one transaction.
    static constexpr int latestVersion = 5;

    // <data folder>/local.sqlite, the folder created when missing; throws Failure when it cannot be.
    static QString defaultPath();

    // Opens (creating when missing) and migrates; throws Failure naming the file, the problem and what the user
    // can do. Before anything is written the version and the tables are read: a file written by a newer build, or
    // a SQLite file that is not this program's, is refused and left byte for byte as it was. A file at the latest
    // version that can be read but not written (a read-only file or folder, a full disk) opens read-only.
    explicit LocalDatabase(const QString &filePath = defaultPath());

    sql::Database &db() { return m_db; }
    QString filePath() const { return m_db.filePath(); }

    // Read-only: why the file cannot be written, as a failure of kind Database with SQLite's code (a message that
    // names the file and the cause in words); none when it can be written.
    const std::optional<Failure> &cannotWrite() const { return m_cannotWrite; }
    bool isReadOnly() const { return m_cannotWrite.has_value(); }

    // Opens a file at exactly `version`, for tests of the migrations.
    static void createAtVersion(const QString &filePath, int version);

private:
    void openReadOnly(const QString &path, const Failure &writeFailure);
    static void migrate(sql::Database &db, int targetVersion);

    sql::Database m_db;
    std::optional<Failure> m_cannotWrite;
};

// What a SQLite failure on a file means to the user, decided by its result code: the cause ("the disk is full",
// "the file is read-only", "another program holds the file"), and what he can do about it.
QString causeInWords(const Failure &failure);
QString whatToDo(const Failure &failure);

// A failure of an action on the local database as the user is told it: the action ("Settling trade 12"), the
// file, the cause in words, that nothing is changed, and what to do. A failure that is not SQLite's (bad input,
// a trade no longer there) comes back as it is, and so does one already told.
Failure toldFailure(const Failure &failure, const QString &action, const QString &filePath);

} // namespace store
