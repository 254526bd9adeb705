#include "app/session.h"

#include "app/startup.h"
#include "calc/planner.h"
#include "feed/httpclient.h"
#include "feed/refreshcycle.h"
#include "journal/accountfigures.h"
#include "journal/accounts.h"
#include "journal/journal.h"
#include "journal/placementstats.h"
#include "store/localdb.h"
#include "store/store.h"
#include "ui/accountswindow.h"
#include "ui/bookmakerwindow.h"
#include "ui/currencypreferences.h"
#include "ui/guard.h"
#include "ui/journalrecorder.h"
#include "ui/journalwindow.h"
#include "ui/linefilter.h"
#include "ui/linemovednotice.h"
#include "ui/linewatch.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/optionswindow.h"
#include "ui/plannerwindow.h"

#include <QCoreApplication>
#include <QSettings>

namespace app {

Session::Session(const AppConfig &config, const QString &memberName, feed::HttpClient &http)
    : m_store(std::make_unique<store::Store>(config.databasePath)), m_tradeWindows(std::make_unique<ui::TradeWindows>())
{
    try {
        m_store->open();
    } catch (const std::exception &e) {
        // The error handler is not installed yet: this box carries the application's title.
        ui::MessageBox::errorTitled(ui::ApplicationTitle, QString::fromUtf8(e.what()));
    }

    m_cycle = std::make_unique<feed::RefreshCycle>(*m_store, http);
    m_cycle->setRequestUrl(feed::buildRequestUrl(config.serverBaseUrl, QStringLiteral("getdata.php"),
                                                 {{QStringLiteral("username"), memberName}}));
    m_cycle->setErrorHandler([](const QString &message) { ui::ErrorHandler::report(message); });

    m_mainWindow = std::make_unique<ui::MainWindow>(*m_cycle, config.serviceName);
    const QString contact = config.supportContact;
    // Bound to the main window: the box belongs to it, above every window of the program.
    ui::ErrorHandler::install([contact, mainWindow = m_mainWindow.get()](const QString &message) {
        ui::MessageBox::error(ui::errorReportText(message, contact), mainWindow);
    });
    // Made after the main window: its lists and its settings row use the store opened above.
    m_optionsWindow = std::make_unique<ui::OptionsWindow>(*m_store, *m_cycle);
    if (config.userDataFolders)
        m_optionsWindow->rememberPlacement(userSettings());
    m_mainWindow->setOptionsWindow(m_optionsWindow.get()); // also the cycle's settings
    m_mainWindow->setTradeWindows(m_tradeWindows.get());
    // The planner (and the bookmaker windows) hear of every refresh, to say when their line moved or went. The
    // main window owns it: it goes with the windows it serves, before the cycle.
    auto *shownLines = new ui::ShownLines(*m_cycle, m_mainWindow.get());
    shownLines->follow(m_mainWindow->planner());
    shownLines->follow([windows = m_tradeWindows.get()](const store::LineSnapshot &lines, const QDateTime &at) {
        windows->linesRefreshed(lines, at);
    });
    if (config.userDataFolders) {
        m_mainWindow->setSettings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                              ui::ApplicationTitle, ui::ApplicationTitle));
        m_tradeWindows->setSettings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                                ui::ApplicationTitle, ui::ApplicationTitle));
        m_mainWindow->lineWatch().setSettings(userSettings());
        if (openLocalDatabase())
            openHistory();
        if (m_localDatabase) {
            openJournal();
            openAccounts();
        }
    }
}

namespace {

// What is off for this run without the program's own database.
QString withoutLocalDatabase()
{
    return QCoreApplication::translate("app::Session",
                                       "The journal and the planner's remembered terms are off until the file is "
                                       "mended or moved away, and new lines are marked for this run only.");
}

} // namespace

bool Session::openLocalDatabase()
{
    // Without its own database the program still trades, and says why and what is off.
    try {
        m_localDatabase = std::make_unique<store::LocalDatabase>();
    } catch (const std::exception &e) {
        ui::ErrorHandler::report(QString::fromUtf8(e.what()) + QStringLiteral("\n\n") + withoutLocalDatabase());
        return false;
    }
    if (const std::optional<store::Failure> &cannotWrite = m_localDatabase->cannotWrite()) {
        ui::ErrorHandler::report(
            cannotWrite->message() + QStringLiteral(".\n\n") +
            QCoreApplication::translate("app::Session",
                                        "The journal shows its trades as they stand, but cannot record, settle, void, "
                                        "edit or delete them; the planner's terms are not kept and new lines are "
                                        "marked for this run only.") +
            u' ' + store::whatToDo(*cannotWrite));
        return false;
    }
    return true;
}

void Session::openHistory()
{
    try {
        m_mainWindow->lineWatch().openHistory(m_localDatabase->filePath());
    } catch (const std::exception &e) {
        ui::ErrorHandler::report(QCoreApplication::translate("app::Session",
                                                             "The line history cannot be kept, so the lines are "
                                                             "marked for this run only: %1")
                                     .arg(QString::fromUtf8(e.what())));
    }
}

void Session::openJournal()
{
    m_mainWindow->planner().setDatabase(m_localDatabase.get());
    m_journal = std::make_unique<journal::Journal>(*m_localDatabase);
    m_journalWindow = std::make_unique<ui::JournalWindow>(*m_journal);
    m_journalWindow->setAttribute(Qt::WA_QuitOnClose, false);
    m_journalWindow->rememberPlacement(userSettings()); // made only with the user's data folders
    const journal::TradeRecorder record = m_journalWindow->recorder();
    m_tradeWindows->setTradeRecorder(
        [record](ui::BookmakerWindow &window) { ui::recordFromBookmakerWindows(window, record); });
    m_tradeWindows->setLegMarker(
        [form = m_journalWindow.get()](ui::BookmakerWindow &window, ui::TradeWindows::Marking marking) {
            ui::markFromBookmakerWindow(window, marking, *form);
        });
    m_mainWindow->planner().setRecorder(
        [record, main = m_mainWindow.get()](const calc::planner::Plan &plan, const ui::PlannerLine &line) {
            ui::recordTrade(ui::tradeFromPlan(plan, line), record, main->planner().window());
        });
    // A re-plan is recorded in place of the trade's plan; the journal window shows it at once.
    m_mainWindow->planner().setReviser(
        [journal = m_journal.get(),
         form = m_journalWindow.get()](std::int64_t tradeId, const std::vector<journal::Journal::RevisedLeg> &legs) {
            journal->reviseLegs(tradeId, legs);
            form->reload();
            return journal->trade(tradeId);
        });
    QObject::connect(m_journalWindow.get(), &ui::JournalWindow::replanRequested, m_mainWindow.get(),
                     [this](std::int64_t tradeId) { replan(tradeId); });
    // Read at each opening of a line's windows, from the line's bookmakers' legs only. A journal that cannot be
    // read leaves the windows without the advice; the accounts window's Placing tab tells what is wrong.
    const auto firstToPlace = [journal = m_journal.get()](const QStringList &bookmakers) {
        try {
            return journal::firstToPlaceAt(*journal, bookmakers);
        } catch (const std::exception &) {
            return std::optional<journal::FirstToPlace>();
        }
    };
    m_mainWindow->planner().setFirstToPlaceReader(firstToPlace);
    m_tradeWindows->setFirstToPlaceReader(firstToPlace);
    m_mainWindow->setJournalOpener([form = m_journalWindow.get()] {
        form->show();
        form->raise();
        form->activateWindow();
    });
}

namespace {

// Which bookmakers' lines the list leaves out (closed accounts) or marks (limited ones).
std::shared_ptr<const ui::AccountMarks> accountMarksOf(journal::Accounts &accounts)
{
    auto marks = std::make_shared<ui::AccountMarks>();
    for (const journal::Account &account : accounts.accounts()) {
        if (account.state == journal::AccountState::Closed)
            marks->closed.push_back(ui::AccountMarks::key(account.bookmaker));
        else if (account.state == journal::AccountState::Limited)
            marks->limited.push_back(ui::AccountMarks::key(account.bookmaker));
    }
    return marks;
}

} // namespace

void Session::openAccounts()
{
    m_accounts = std::make_unique<journal::Accounts>(*m_localDatabase);
    m_accountsWindow = std::make_unique<ui::AccountsWindow>(*m_accounts);
    m_accountsWindow->setAttribute(Qt::WA_QuitOnClose, false);
    m_accountsWindow->rememberPlacement(userSettings());
    if (m_journal) {
        m_accountsWindow->setPlacingReader(
            [journal = m_journal.get()] { return journal::placementStatsOf(journal->placingHistory()); });
    }
    const auto open = [form = m_accountsWindow.get()] {
        form->show();
        form->raise();
        form->activateWindow();
    };
    m_mainWindow->setAccountsOpener(open);
    // Only the line's bookmakers: the planner opens without reading every leg of the journal.
    m_mainWindow->planner().setAccounts(
        [accounts = m_accounts.get()](const QStringList &bookmakers) { return accounts->overviewAt(bookmakers); },
        open);
    // A bookmaker window asks at each recalculation: one account's figures, read on their own.
    m_tradeWindows->setAvailableReader(
        [accounts = m_accounts.get()](const QString &bookmaker) -> std::optional<ui::TradeWindows::Available> {
            try {
                const journal::AccountsOverview overview = accounts->overviewAt(bookmaker);
                const journal::AccountFigures *figures = overview.find(bookmaker);
                if (!figures || figures->entries == 0)
                    return std::nullopt;
                return ui::TradeWindows::Available{figures->availableCents(), figures->account.currency};
            } catch (const std::exception &) {
                return std::nullopt; // the window trades on; the accounts window tells what is wrong
            }
        });
    m_mainWindow->lineWatch().setCurrenciesOpener([open, form = m_accountsWindow.get()] {
        open();
        form->currencies()->setFocus();
    });
    try {
        m_mainWindow->lineWatch().filter().setAccountMarks(accountMarksOf(*m_accounts));
    } catch (const std::exception &e) {
        ui::ErrorHandler::report(
            QCoreApplication::translate("app::Session", "The accounts cannot be read, so lines at closed accounts are "
                                                        "listed: ") +
            QString::fromUtf8(e.what()));
    }
    QObject::connect(m_accountsWindow.get(), &ui::AccountsWindow::accountsChanged, m_mainWindow.get(),
                     [main = m_mainWindow.get(), accounts = m_accounts.get(), windows = m_tradeWindows.get()] {
                         ui::guarded([&] {
                             main->lineWatch().filter().setAccountMarks(accountMarksOf(*accounts));
                             if (ui::PlannerWindow *planner = main->planner().window())
                                 planner->accountsChanged();
                             for (ui::BookmakerWindow *window : windows->windows())
                                 window->showAvailable();
                         });
                     });
}

Session::~Session()
{
    ui::ErrorHandler::install({});
    // The windows go before the registry, the cycle and the store they use.
    m_optionsWindow.reset();
    m_mainWindow.reset();
    m_tradeWindows.reset();
    m_cycle.reset();
}

void Session::replan(std::int64_t tradeId)
{
    ui::guarded([&] {
        if (!m_journal)
            return;
        const std::optional<journal::JournalTrade> trade = m_journal->trade(tradeId);
        if (!trade) {
            ui::MessageBox::plain(
                QCoreApplication::translate("app::Session", "Trade %1 is no longer in the journal.").arg(tradeId),
                m_journalWindow.get());
            return;
        }
        m_mainWindow->planner().replan(*trade);
    });
}

void Session::start()
{
    m_mainWindow->show();
    m_mainWindow->startFeed();
}

} // namespace app
