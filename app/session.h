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

#include <cstdint>
#include <memory>

namespace store {
class LocalDatabase;
class Store;
} // namespace store

namespace feed {
class HttpClient;
class RefreshCycle;
} // namespace feed

namespace journal {
class Accounts;
class Journal;
} // namespace journal

namespace ui {
class AccountsWindow;
class JournalWindow;
class MainWindow;
class OptionsWindow;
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
    // Opens the stake planner on the journal's trade to re-plan its legs still to place (what the journal
    // window's re-plan action asks for); nothing without a journal.
    void replan(std::int64_t tradeId);

    store::Store &store() { return *m_store; }
    feed::RefreshCycle &cycle() { return *m_cycle; }
    ui::MainWindow &mainWindow() { return *m_mainWindow; }
    ui::OptionsWindow &optionsWindow() { return *m_optionsWindow; }
    ui::TradeWindows &tradeWindows() { return *m_tradeWindows; }
    ui::JournalWindow *journalWindow() { return m_journalWindow.get(); }    // null when the local database failed
    ui::AccountsWindow *accountsWindow() { return m_accountsWindow.get(); } // null as the journal's

private:
    bool openLocalDatabase(); // false: it failed or cannot be written, and the user is told so
    void openHistory();
    void openJournal();
    void openAccounts();

    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<feed::RefreshCycle> m_cycle;
    std::unique_ptr<ui::TradeWindows> m_tradeWindows;
    std::unique_ptr<ui::MainWindow> m_mainWindow;
    std::unique_ptr<ui::OptionsWindow> m_optionsWindow;
    std::unique_ptr<store::LocalDatabase> m_localDatabase;
    std::unique_ptr<journal::Journal> m_journal;
    std::unique_ptr<ui::JournalWindow> m_journalWindow;
    std::unique_ptr<journal::Accounts> m_accounts;
    std::unique_ptr<ui::AccountsWindow> m_accountsWindow;
};

} // namespace app
