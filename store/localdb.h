#pragma once

// The program's own database, beside main.mdb (whose shape belongs to the data service's tools and stays as it
// is): what the program remembers between runs. It lives in the user's data folder, is created on first use,
// runs with a write-ahead journal and foreign keys, and carries its schema version in PRAGMA user_version.

#include "store/sqlite.h"

#include <QString>

namespace store {

class LocalDatabase final
{
    Q_DISABLE_COPY_MOVE(LocalDatabase)

public:
    // The schema this build writes. A file at an older version is brought up to it step by step on open.
    static constexpr int latestVersion = 3;

    // <data folder>/local.sqlite, the folder created when missing; throws Failure when it cannot be.
    static QString defaultPath();

    // Opens (creating when missing) and migrates; throws Failure naming the file and the problem. A file written
    // by a newer build is refused rather than changed, so going back to an older build never loses data.
    explicit LocalDatabase(const QString &filePath = defaultPath());

    sql::Database &db() { return m_db; }
    QString filePath() const { return m_db.filePath(); }

    // Opens a file at exactly `version`, for tests of the migrations.
    static void createAtVersion(const QString &filePath, int version);

private:
    static void migrate(sql::Database &db, int targetVersion);

    sql::Database m_db;
};

} // namespace store
