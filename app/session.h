#pragma once

// What a successful login builds, and all of its wiring in one place: the store, the refresh cycle, the main
// window, the options window and the bookmaker windows' registry, with the error handler installed.
//
//     Session session(config, memberName, http);   // the store opened (or its failure shown) first
//     session.start();                              // shows the main window; the first tick requests
//
// The session owns the refresh cycle and hands it to both windows: the main window shows what it signals, the
// options window restarts it on Save and is its source of settings. Destroying the session takes the windows down
// before the cycle, and the cycle before the store they all use.

#include <QString>

#include <memory>

namespace feed {
class HttpClient;
class Journal;
class LocalDatabase;
class RefreshCycle;
class Store;
} // namespace feed

namespace ui {
class JournalForm;
class Tmainform;
class TOptForm;
class TradeWindows;
} // namespace ui

namespace app {

struct AppConfig;

class Session final
{
public:
    Session(const AppConfig &config, const QString &memberName, feed::HttpClient &http);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    void start(); // shows the main window and starts the countdown

    feed::Store &store() { return *m_store; }
    feed::RefreshCycle &cycle() { return *m_cycle; }
    ui::Tmainform &mainWindow() { return *m_mainform; }
    ui::TOptForm &optionsWindow() { return *m_optForm; }
    ui::TradeWindows &tradeWindows() { return *m_tradeWindows; }
    ui::JournalForm *journalWindow() { return m_journalForm.get(); } // null when the local database failed

private:
    void openJournal();

    std::unique_ptr<feed::Store> m_store;
    std::unique_ptr<feed::RefreshCycle> m_cycle;
    std::unique_ptr<ui::TradeWindows> m_tradeWindows;
    std::unique_ptr<ui::Tmainform> m_mainform;
    std::unique_ptr<ui::TOptForm> m_optForm;
    std::unique_ptr<feed::LocalDatabase> m_localDatabase;
    std::unique_ptr<feed::Journal> m_journal;
    std::unique_ptr<ui::JournalForm> m_journalForm;
};

} // namespace app
