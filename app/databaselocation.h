#pragma once

#include <QString>

namespace app {

// Which main.mdb the program opens, and whether it may make one.
struct DatabaseLocation
{
    enum class Origin
    {
        WorkingFolder,
        CommandLine,
        DataFolder
    };
    Origin origin = Origin::WorkingFolder;
    QString path;                 // absolute
    bool createIfMissing = false; // only the data folder's is ever made
};

// A main.mdb in the working folder wins (started there on purpose, as ./run does); otherwise the user's data
// folder holds it. An explicit path (from --database, relative to the working folder) beats both.
DatabaseLocation locateDatabase(const QString &workingFolder, const QString &explicitPath, const QString &dataFolder);

// Makes the database at location.path from schema.sql and seed.sql in shippedDataFolder, when it may and when
// there is none. The new file is built beside the target under another name and linked into place, so the
// target is never half-written and a file that appears meanwhile is never replaced. Returns whether this call
// made it; throws store::Failure with the user's message when it cannot.
bool createDatabaseIfMissing(const DatabaseLocation &location, const QString &shippedDataFolder);

// The folder of the installed schema.sql and seed.sql, or the sources' data folder in the build tree.
QString shippedDataFolder();

// Told once, when the database has just been made.
QString databaseCreatedText(const QString &path);

} // namespace app
