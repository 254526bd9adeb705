/*
 * Builds an SQLite file for a benchmark from two SQL scripts and reads facts back out of it. Each
 * public function opens its own connection through openDb and closes it on return, so the file is
 * all that one call hands to the next. createDatabase has to run first, because the other two open
 * without SQLITE_OPEN_CREATE and fail on a missing path.
 */
#include "bench/benchdb.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

struct CloseDb
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

Db openDb(const QString &path, int flags)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails. Owning it before the check gets
    // it closed on the throw, after its message has been read.
    Db db(raw);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + (raw ? sqlite3_errmsg(raw) : "?"));
    return db;
}

std::string readScript(const char *name)
{
    QFile file(QStringLiteral(VELMORA_DATA_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.fileName().toStdString());
    return file.readAll().toStdString();
}

void execScript(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is SQLite's memory, so it is copied before being freed.
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("cannot set up the database: " + message);
    }
}

} // namespace

void createDatabase(const QString &path)
{
    // Without this check SQLITE_OPEN_CREATE would open an existing file and run the scripts over
    // its contents.
    if (QFileInfo::exists(path))
        throw std::runtime_error(path.toStdString() + " exists already");
    const Db db = openDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    execScript(db.get(), readScript("schema.sql"));
    execScript(db.get(), readScript("seed.sql"));
}

QStringList providerNames(const QString &path)
{
    const Db db = openDb(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT Bookmaker FROM provider ORDER BY rowid", -1, &statement, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(std::string("cannot list the bookmakers: ") + sqlite3_errmsg(db.get()));
    QStringList names;
    while (sqlite3_step(statement) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                                   sqlite3_column_bytes(statement, 0));
    sqlite3_finalize(statement);
    return names;
}

QString journalSettings(const QString &path)
{
    const Db db = openDb(path, SQLITE_OPEN_READWRITE);
    QString result;
    for (const char *pragma : {"PRAGMA journal_mode", "PRAGMA synchronous"}) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db.get(), pragma, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            if (!result.isEmpty())
                result += u'/';
            result += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare.
        sqlite3_finalize(statement);
    }
    return result;
}

} // namespace bench
