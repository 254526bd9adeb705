#pragma once

// Every window of the program as a user meets it: the login window, then the main and options windows over a
// fresh database fed two lines by a loopback server, the first line selected, and its two bookmaker windows
// opened by Place Trades; then the stake planner for that line and the trade journal with one trade recorded.

#include "app/logindialog.h"
#include "journal/journal.h"
#include "store/localdb.h"
#include "tests/support/placed.h"
#include "tests/support/windowrig.h"
#include "ui/bookmakerwindow.h"
#include "ui/journalwindow.h"
#include "ui/plannerwindow.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace a11ytest {

inline rig::Line secondLine()
{
    rig::Line line = rig::threeWay();
    line.bookmakerA = QStringLiteral("Zeta");
    line.bookmakerB = QStringLiteral("O'Brien Sports");
    return line;
}

struct AllWindows
{
    AllWindows()
    {
        login = std::make_unique<app::LoginDialog>(loginHttp, QStringLiteral("http://127.0.0.1:1/"));
        login->show();
        windows.serve({rig::twoWay(), secondLine()});
        windows.refresh();
        windows.main->setTradeWindows(&trades);
        windows.options->show();
    }

    void placeTrades() const { windows.mainChild<QPushButton>(mw::placeTrades)->click(); }

    // With a line selected: the planner as Ctrl+P opens it, and the journal window over a journal of its own.
    void openPlannerAndJournal()
    {
        windows.main->openPlanner();
        // The planner answers from a thread of its own; its Copy buttons wait for the answer.
        if (!QTest::qWaitFor([this] { return !plannerWindow() || !plannerWindow()->isPlanning(); }))
            qWarning("the planner gave no answer");
        journalDatabase =
            std::make_unique<store::LocalDatabase>(journalFolder.filePath(QStringLiteral("local.sqlite")));
        journal = std::make_unique<journal::Journal>(*journalDatabase);
        testsupport::placedAsPlanned(*journal, journal->record(firstLineTrade()));
        journalWindow = std::make_unique<ui::JournalWindow>(*journal);
        journalWindow->show();
    }

    ui::PlannerWindow *plannerWindow() const { return windows.main->planner().window(); }

    // The trade of the first line, as the journal holds it recorded.
    static journal::RecordedTrade firstLineTrade()
    {
        journal::RecordedTrade trade;
        trade.sport = QStringLiteral("Soccer");
        trade.eventDate = QStringLiteral("01/02");
        trade.players = QStringLiteral("Team A v Team B");
        trade.legs = {{QStringLiteral("Alpha Bet"), QStringLiteral("Team A"), QStringLiteral("2.1"), QString(),
                       QStringLiteral("246.99")},
                      {QStringLiteral("Omega"), QStringLiteral("Team B"), QStringLiteral("2.05"), QString(),
                       QStringLiteral("253.01")}};
        return trade;
    }

    ui::BookmakerWindow *bookmakerWindow(ui::Side side) const
    {
        for (ui::BookmakerWindow *window : trades.windows())
            if (window->side() == side && window->isVisible())
                return window;
        return nullptr;
    }

    feed::HttpClient loginHttp;
    std::unique_ptr<app::LoginDialog> login;
    ui::TradeWindows trades; // before the main window, which goes first
    rig::Windows windows;
    QTemporaryDir journalFolder;
    std::unique_ptr<store::LocalDatabase> journalDatabase;
    std::unique_ptr<journal::Journal> journal;
    std::unique_ptr<ui::JournalWindow> journalWindow; // last, so it goes before the journal it reads
};

} // namespace a11ytest
