#include "app/startup.h"

#include "app/commandline.h"
#include "app/config.h"
#include "app/databaselocation.h"
#include "ui/guard.h"
#include "feed/httpclient.h"
#include "app/loginform.h"
#include "ui/mainform.h"
#include "ui/messagebox.h"
#include "ui/optform.h"
#include "ui/bookmakerform.h"
#include "ui/browser.h"
#include "feed/store.h"
#include "feed/localdb.h"
#include "ui/linewatch.h"
#include "feed/journal.h"
#include "ui/journalform.h"
#include "ui/journalrecorder.h"
#include "ui/plannerwindow.h"
#include "calc/planner.h"
#include "ui/style.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

namespace app {

AppConfig builtInConfig()
{
    AppConfig config;
    config.serverBaseUrl = QString::fromUtf8(config::ServerBaseUrl);
    config.supportContact = QString::fromUtf8(config::SupportContact);
    config.serviceName = QString::fromUtf8(config::ServiceName);
    config.userDataFolders = true;
    return config;
}

void prepareProcess()
{
    ui::prepareWebEngine();
}

namespace {

// The data folder as the application's name makes it; callable before there is a QApplication.
QString userDataFolder()
{
    QCoreApplication::setApplicationName(ui::ApplicationTitle);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

int answerCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    switch (parseCommandLine(arguments).action) {
    case CommandLine::Action::Help:
        print(stdout, helpText(QDir::toNativeSeparators(userDataFolder())));
        return 0;
    case CommandLine::Action::Version:
        print(stdout, versionText());
        return 0;
    case CommandLine::Action::Run:
    case CommandLine::Action::Error: // told once Qt has taken its own options off the line
        break;
    }
    return -1;
}

void applyIdentity()
{
    QApplication::setApplicationName(ui::ApplicationTitle);
    QApplication::setApplicationVersion(QString::fromUtf8(config::Version));
    // Desktops match the windows to the menu entry, and so to its name and icon, by this.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(config::DesktopId));
    // Every window takes the application's icon unless it sets its own. X11 sends every size to the window
    // manager with each window, so only the small ones a title bar or task switcher draws; larger views take the
    // theme's icon through the desktop entry.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/velmora/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

QString prepareDatabase(const QString &workingFolder, const QString &explicitPath, const QString &dataFolder,
                        const QString &shippedDataFolder)
{
    const DatabaseLocation location = locateDatabase(workingFolder, explicitPath, dataFolder);
    try {
        if (createDatabaseIfMissing(location, shippedDataFolder))
            ui::MessageBox::plain(databaseCreatedText(location.path));
    } catch (const std::exception &e) {
        ui::MessageBox::errorTitled(ui::ErrorTitle, QString::fromUtf8(e.what()));
        return {};
    }
    return location.path;
}

int startVelmora(QApplication &application, AppConfig config)
{
    applyIdentity();
    // Qt has taken its own options (-platform, -style...) off this list.
    const CommandLine commandLine = parseCommandLine(QCoreApplication::arguments());
    if (commandLine.action == CommandLine::Action::Error) {
        print(stderr, QStringLiteral("velmora: %1\nTry 'velmora --help'.\n").arg(commandLine.error));
        return 2;
    }
    config.databasePath = prepareDatabase(QDir::currentPath(), commandLine.databasePath, userDataFolder(),
                                          shippedDataFolder());
    if (config.databasePath.isEmpty())
        return 1;
    return runVelmora(application, config);
}

Session::Session(const AppConfig &config, const QString &memberName, feed::HttpClient &http)
    : m_store(std::make_unique<feed::Store>(config.databasePath)), m_tradeWindows(std::make_unique<ui::TradeWindows>())
{
    try {
        m_store->open();
    } catch (const std::exception &e) {
        // The error handler is not installed yet: this box carries the application's title.
        ui::MessageBox::errorTitled(ui::ApplicationTitle, QString::fromUtf8(e.what()));
    }

    const QUrl feedUrl = feed::buildRequestUrl(config.serverBaseUrl, QStringLiteral("getdata.php"),
                                               {{QStringLiteral("username"), memberName}});
    m_mainform = std::make_unique<ui::Tmainform>(*m_store, http, feedUrl, config.serviceName);
    const QString contact = config.supportContact;
    // Bound to the main window: the box belongs to it, above every window of the program.
    ui::ErrorHandler::install([contact, mainform = m_mainform.get()](const QString &message) {
        ui::MessageBox::error(ui::errorReportText(message, contact), mainform);
    });
    // Made after the main window: its lists and its settings row use the store the main window opened.
    m_optForm = std::make_unique<ui::TOptForm>(*m_store, m_mainform->cycle());
    m_mainform->setOptionsWindow(m_optForm.get());
    m_mainform->setTradeWindows(m_tradeWindows.get());
    if (config.userDataFolders) {
        ui::LineWatch &watch = m_mainform->lineWatch();
        watch.setSettings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                      ui::ApplicationTitle, ui::ApplicationTitle));
        try {
            watch.openHistory(feed::LocalDatabase::defaultPath());
        } catch (const std::exception &e) {
            ui::ErrorHandler::report(QStringLiteral("The line history cannot be kept, so the lines are marked for "
                                                    "this run only: ") +
                                     QString::fromUtf8(e.what()));
        }
    }
    if (config.userDataFolders)
        openJournal();
}

void Session::openJournal()
{
    // The journal lives in the program's own database; without it the program still trades, and says why.
    try {
        m_localDatabase = std::make_unique<feed::LocalDatabase>();
    } catch (const std::exception &e) {
        ui::ErrorHandler::report(QString::fromUtf8(e.what()));
        return;
    }
    m_journal = std::make_unique<feed::Journal>(*m_localDatabase);
    m_journalForm = std::make_unique<ui::JournalForm>(*m_journal);
    m_journalForm->setAttribute(Qt::WA_QuitOnClose, false);
    const feed::TradeRecorder record = m_journalForm->recorder();
    m_tradeWindows->setTradeRecorder([record](ui::BookmakerForm &window, ui::BookmakerForm *twin) {
        ui::recordFromBookmakerWindows(window, twin, record);
    });
    m_mainform->planner().setRecorder(
        [record, main = m_mainform.get()](const calc::planner::Plan &plan, const ui::PlannerLine &line) {
            ui::recordTrade(ui::tradeFromPlan(plan, line), record, main->planner().window());
        });
    m_mainform->setJournalOpener([form = m_journalForm.get()] {
        form->show();
        form->raise();
        form->activateWindow();
    });
}

Session::~Session()
{
    ui::ErrorHandler::install({});
    // The windows go before the registry and the store they use.
    m_optForm.reset();
    m_mainform.reset();
    m_tradeWindows.reset();
}

void Session::start()
{
    m_mainform->show();
    m_mainform->startFeed();
}

int runVelmora(QApplication &application, const AppConfig &config)
{
    applyIdentity();
    // The login box closing must not end the program before the main window exists.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::applyStyle(application);

    feed::HttpClient http;
    QString memberName;
    {
        Tloginform login(http, config.serverBaseUrl);
        login.exec();
        if (!login.loggedIn())
            return 0;
        memberName = login.memberName();
    }

    Session session(config, memberName, http);
    session.start();
    // Closing the main window closes every other window, and the last one closed ends the program.
    QApplication::setQuitOnLastWindowClosed(true);

    return application.exec();
}

} // namespace app
