#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the program was asked for on its command line.
struct CommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        Error
    };
    Action action = Action::Run;
    QString databasePath; // --database as given; empty when not given
    QString palette;      // --palette: "light" or "dark"; empty follows the desktop
    QString language;     // --language as a code the program speaks ("de"); empty when not given
    QString error;        // for Error: what is wrong, in one line
};

// arguments as QCoreApplication::arguments() gives them: the program first. --help and --version win over
// mistakes elsewhere on the line, so they answer even beside an option meant for Qt.
CommandLine parseCommandLine(const QStringList &arguments);

// The texts that --help and --version print; dataFolder is where main.mdb goes when the working folder has none.
QString helpText(const QString &dataFolder);
QString versionText();

} // namespace app
