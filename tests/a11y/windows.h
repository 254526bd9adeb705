#pragma once

// Every window of the program as a user meets it: the login window, then the main and options windows over a
// fresh database fed two lines by a loopback server, the first line selected, and its two bookmaker windows
// opened by Place Trades.

#include "app/loginform.h"
#include "tests/support/windowrig.h"
#include "ui/bookmakerform.h"

#include <QPushButton>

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
        login = std::make_unique<app::Tloginform>(loginHttp, QStringLiteral("http://127.0.0.1:1/"));
        login->show();
        windows.serve({rig::twoWay(), secondLine()});
        windows.refresh();
        windows.main->setTradeWindows(&trades);
        windows.options->show();
    }

    void placeTrades() const { windows.mainChild<QPushButton>("bsSkinSpeedButton1")->click(); }

    ui::BookmakerForm *bookmakerWindow(ui::Side side) const
    {
        for (ui::BookmakerForm *window : trades.windows())
            if (window->side() == side && window->isVisible())
                return window;
        return nullptr;
    }

    feed::HttpClient loginHttp;
    std::unique_ptr<app::Tloginform> login;
    ui::TradeWindows trades; // before the main window, which goes first
    rig::Windows windows;
};

} // namespace a11ytest
