#pragma once

#include "app/session.h"

#include <QString>

#include <memory>

class QApplication;
class QSettings;

namespace app {

struct AppConfig
{
    QString serverBaseUrl;  // ends with "/"
    QString supportContact; // shown under every error
    QString serviceName;    // in the main window's caption
    QString databasePath = QStringLiteral("main.mdb");
    // Keep the line history in the program's own database and the preferences in the user's settings; off, both
    // last for the run only (tests).
    bool userDataFolders = false;
    QString palette; // "light" or "dark" for the program's own colours; empty follows the desktop
};

// The user's settings of the program: preferences, and where each window was left.
std::unique_ptr<QSettings> userSettings();

// The configuration baked in at build time.
AppConfig builtInConfig();

// Process-wide settings that must precede the QApplication.
void prepareProcess();

// Answers --help and --version before there is a QApplication, which needs a display. Returns the exit code
// when the command line is answered, or -1 to go on.
int answerCommandLine(int argc, char *argv[]);

// The program's name, its desktop entry and the icon every window carries.
void applyIdentity();

class SingleInstance;

// The whole run: login, then the main and options windows and the event loop. Returns the exit code. A later
// start on the same data folder brings the instance's login dialog, then its main window, forward.
int runVelmora(QApplication &application, const AppConfig &config, SingleInstance *instance = nullptr);

// The program as started by a user: the command line, the database it names or the one found (made in the data
// folder on the first start), then runVelmora. Returns the exit code.
int startVelmora(QApplication &application, AppConfig config);

// Decides and, on the first start, makes the database; tells the user where a new one is. Returns its path,
// or an empty text when it cannot be made or, named on the command line, does not exist (the user has been told
// why, once, before any login).
QString prepareDatabase(const QString &workingFolder, const QString &explicitPath, const QString &dataFolder,
                        const QString &shippedDataFolder);

} // namespace app
