/*
 * Decides which database file the program opens and, for the one in the user's data folder,
 * creates it from the shipped SQL scripts. locateDatabase only works out a path and whether
 * creating is allowed; createDatabaseIfMissing acts on that result. The new file is filled under a
 * temporary name and gets its real name by a hard link as the last step. Failures on the way are
 * thrown as store::Failure with a message that names the intended database, not the temporary
 * file.
 */
#include "app/databaselocation.h"

#include "app/config.h"
#include "store/failure.h"
#include "store/sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

const QString DatabaseName = QStringLiteral("main.mdb");

// It does not return, so callers go on without a check of their own after a failed step.
[[noreturn]] void cannotCreate(const QString &path, const QString &why)
{
    throw store::Failure(QCoreApplication::translate("app::DatabaseLocation", "Cannot create the database %1: %2")
                             .arg(QDir::toNativeSeparators(path), why));
}

// databasePath is used only for the error message; file is what gets read.
QString readScript(const QString &databasePath, const QString &file)
{
    QFile script(file);
    if (!script.open(QIODevice::ReadOnly))
        cannotCreate(databasePath, QCoreApplication::translate("app::DatabaseLocation", "cannot read %1 (%2)")
                                       .arg(QDir::toNativeSeparators(file), script.errorString()));
    return QString::fromUtf8(script.readAll());
}

// Fills the empty file at path with the scripts, all in one transaction.
void runScripts(const QString &databasePath, const QString &path, const QString &scripts)
{
    try {
        store::sql::Database db(path, store::sql::Database::OpenMode::ReadWrite);
        store::sql::Transaction transaction(db);
        // The UTF-8 bytes need a name of their own: the string_view below only points into them,
        // so they must live until execute returns.
        const QByteArray sql = scripts.toUtf8();
        db.execute(std::string_view(sql.constData(), std::size_t(sql.size())));
        transaction.commit();
    } catch (const store::Failure &failure) {
        // The failure is wrapped again so that the message names the database the user knows and
        // blames the scripts.
        cannotCreate(databasePath, QCoreApplication::translate("app::DatabaseLocation", "the shipped scripts fail: %1")
                                       .arg(failure.message()));
    }
}

} // namespace

DatabaseLocation locateDatabase(const QString &workingFolder, const QString &explicitPath, const QString &dataFolder)
{
    const QDir working(workingFolder);
    // An explicit path is never created, so a mistyped name does not quietly become a new
    // database. A relative path is resolved against the working folder; an absolute one stays as
    // it is.
    if (!explicitPath.isEmpty())
        return {DatabaseLocation::Origin::CommandLine, QDir::cleanPath(working.absoluteFilePath(explicitPath)), false};
    const QString here = QDir::cleanPath(working.absoluteFilePath(DatabaseName));
    // Without a data folder (no home), the working folder is the only place left; the store says what is missing.
    if (QFileInfo::exists(here) || dataFolder.isEmpty())
        return {DatabaseLocation::Origin::WorkingFolder, here, false};
    return {DatabaseLocation::Origin::DataFolder, QDir::cleanPath(QDir(dataFolder).absoluteFilePath(DatabaseName)),
            true};
}

bool createDatabaseIfMissing(const DatabaseLocation &location, const QString &shippedDataFolder)
{
    struct stat existing
    {
    };
    // lstat: a dangling link is there too, and is the user's to mend.
    if (!location.createIfMissing || ::lstat(QFile::encodeName(location.path).constData(), &existing) == 0)
        return false;

    const QFileInfo target(location.path);
    // mkpath also succeeds when the folder is already there, so this fails only when it cannot be
    // made.
    if (!QDir().mkpath(target.absolutePath()))
        cannotCreate(location.path, QCoreApplication::translate("app::DatabaseLocation", "cannot make the folder %1")
                                        .arg(QDir::toNativeSeparators(target.absolutePath())));
    const QDir shipped(shippedDataFolder);
    // Read in this order, so a missing schema is what is told first.
    const QString schema = readScript(location.path, shipped.filePath(QStringLiteral("schema.sql")));
    const QString seed = readScript(location.path, shipped.filePath(QStringLiteral("seed.sql")));
    // The line break keeps the scripts apart: if the schema ended in a "--" comment without one,
    // the first line of the seed would become part of that comment.
    const QString scripts = schema + QStringLiteral("\n") + seed;

    // The temporary file lies in the target's own folder because a hard link cannot cross file
    // systems. Its destructor deletes it on every way out, including when a script fails.
    QTemporaryFile made(location.path + QStringLiteral(".XXXXXX"));
    if (!made.open())
        cannotCreate(location.path, made.errorString());
    // Closing keeps the file and its name; only the destructor removes it. The database is then
    // opened by that name.
    made.close();
    runScripts(location.path, made.fileName(), scripts);

    // A hard link fails where a file already is: the database another start made meanwhile stays as it is.
    if (::link(QFile::encodeName(made.fileName()).constData(), QFile::encodeName(location.path).constData()) != 0) {
        // Another start was faster. Its file stays, and false tells the caller that this call made
        // nothing.
        if (errno == EEXIST)
            return false;
        cannotCreate(location.path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return true; // the temporary name goes with `made`
}

QString shippedDataFolder()
{
    // The installed folder is looked up from the executable's folder, not the working folder, so
    // it does not matter where the program is started.
    const QDir installed(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(config::InstalledDataDir)));
    // Only schema.sql is looked for; a missing seed.sql shows up later, when readScript tries to
    // open it.
    if (installed.exists(QStringLiteral("schema.sql")))
        return QDir::cleanPath(installed.path());
    return QString::fromUtf8(config::SourceDataDir);
}

QString databaseCreatedText(const QString &path)
{
    return QCoreApplication::translate("app::DatabaseLocation",
                                       "Velmora keeps its lines, bookmakers and settings in\n%1\n\n"
                                       "This file was made now, with the shipped bookmakers and settings.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace app
