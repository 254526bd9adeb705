#pragma once

#include <QString>

#include <memory>

class QApplication;

namespace feed {
class HttpClient;
class Journal;
class LocalDatabase;
class Store;
} // namespace feed

namespace ui {
class JournalForm;
class Tmainform;
class TOptForm;
class TradeWindows;
} // namespace ui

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
};

// The configuration baked in at build time.
AppConfig builtInConfig();

// Process-wide settings that must precede the QApplication.
void prepareProcess();

// Answers --help and --version before there is a QApplication, which needs a display. Returns the exit code
// when the command line is answered, or -1 to go on.
int answerCommandLine(int argc, char *argv[]);

// The program's name, its desktop entry and the icon every window carries.
void applyIdentity();

// What a successful login builds: the store, the main window with its feed cycle, the options window and the
// bookmaker windows' registry, wired together, with the error handler installed. The feed starts on start().
class Session final
{
public:
    Session(const AppConfig &config, const QString &memberName, feed::HttpClient &http);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    void start(); // shows the main window and starts the countdown

    feed::Store &store() { return *m_store; }
    ui::Tmainform &mainWindow() { return *m_mainform; }
    ui::TOptForm &optionsWindow() { return *m_optForm; }
    ui::TradeWindows &tradeWindows() { return *m_tradeWindows; }
    ui::JournalForm *journalWindow() { return m_journalForm.get(); } // null when the local database failed

private:
    void openJournal();

    std::unique_ptr<feed::Store> m_store;
    std::unique_ptr<ui::TradeWindows> m_tradeWindows;
    std::unique_ptr<ui::Tmainform> m_mainform;
    std::unique_ptr<ui::TOptForm> m_optForm;
    std::unique_ptr<feed::LocalDatabase> m_localDatabase;
    std::unique_ptr<feed::Journal> m_journal;
    std::unique_ptr<ui::JournalForm> m_journalForm;
};

// The whole run: login, then the main and options windows and the event loop. Returns the exit code.
int runVelmora(QApplication &application, const AppConfig &config);

// The program as started by a user: the command line, the database it names or the one found (made in the data
// folder on the first start), then runVelmora. Returns the exit code.
int startVelmora(QApplication &application, AppConfig config);

// Decides and, on the first start, makes the database; tells the user where a new one is. Returns its path,
// or an empty text when it cannot be made (the user has been told why).
QString prepareDatabase(const QString &workingFolder, const QString &explicitPath, const QString &dataFolder,
                        const QString &shippedDataFolder);

} // namespace app
