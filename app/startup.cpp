#include "app/startup.h"

#include "app/commandline.h"
#include "app/config.h"
#include "app/databaselocation.h"
#include "app/language.h"
#include "app/logindialog.h"
#include "app/singleinstance.h"
#include "feed/httpclient.h"
#include "ui/browser.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/style.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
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

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, ui::ApplicationTitle,
                                       ui::ApplicationTitle);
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

QString missingDatabaseText(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path))
        return QCoreApplication::translate("app::Startup", "Cannot open the database %1: it is not a file").arg(shown);
    return QCoreApplication::translate("app::Startup", "Cannot open the database %1: the file does not exist")
        .arg(shown);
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
        ui::MessageBox::errorTitled(ui::errorTitle(), QString::fromUtf8(e.what()));
        return {};
    }
    // A file named on the command line is never made; without it there is nothing to log in for, so that is told
    // once, now, rather than by every refresh after the login.
    if (location.origin == DatabaseLocation::Origin::CommandLine && !QFileInfo(location.path).isFile()) {
        ui::MessageBox::errorTitled(ui::errorTitle(), missingDatabaseText(location.path));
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
    const QString language =
        commandLine.language.isEmpty() ? desktopLanguage(QLocale::system().uiLanguages()) : commandLine.language;
    if (!useLanguage(language))
        print(
            stderr,
            QStringLiteral("velmora: the %1 translation cannot be loaded; the windows speak English.\n").arg(language));
    SingleInstance instance(userDataFolder());
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::AlreadyRunning:
        print(stderr, QStringLiteral("velmora: already running on this data folder; its window comes forward.\n"));
        return 0;
    case SingleInstance::Claim::Failed:
        ui::MessageBox::errorTitled(ui::errorTitle(), instance.errorText());
        return 1;
    }
    config.palette = commandLine.palette;
    config.databasePath =
        prepareDatabase(QDir::currentPath(), commandLine.databasePath, userDataFolder(), shippedDataFolder());
    if (config.databasePath.isEmpty())
        return 1;
    return runVelmora(application, config, &instance);
}

int runVelmora(QApplication &application, const AppConfig &config, SingleInstance *instance)
{
    applyIdentity();
    // The login box closing must not end the program before the main window exists.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::applyStyle(application, config.palette == u"dark"    ? ui::Scheme::Dark
                                : config.palette == u"light" ? ui::Scheme::Light
                                                             : ui::Scheme::Desktop);

    feed::HttpClient http;
    QString memberName;
    {
        LoginDialog login(http, config.serverBaseUrl);
        if (instance)
            instance->setRaiser([&login] { bringForward(&login); });
        if (config.userDataFolders)
            login.rememberPlacement(userSettings());
        login.exec();
        if (instance)
            instance->setRaiser({});
        if (!login.loggedIn())
            return 0;
        memberName = login.memberName();
    }

    Session session(config, memberName, http);
    session.start();
    if (instance)
        instance->setRaiser([&session] { bringForward(&session.mainWindow()); });
    // Closing the main window closes every other window, and the last one closed ends the program.
    QApplication::setQuitOnLastWindowClosed(true);

    const int code = application.exec();
    if (instance)
        instance->setRaiser({});
    return code;
}

} // namespace app
