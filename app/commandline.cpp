/*
 * Reads the program's arguments in one pass into a CommandLine value and builds the texts shown
 * for help and version. The loop records a mistake and goes on instead of stopping, so a --help or
 * --version further along is still seen; the action is chosen only after the loop. Database,
 * palette and language can be written as "--name value" or "--name=value", and giving one of them
 * twice is a mistake. Language codes are checked against availableLanguages(), which also fills
 * the help text, so both follow the translations that are built in.
 */
#include "app/commandline.h"

#include "app/config.h"
#include "app/language.h"

namespace app {

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine result;
    bool help = false;
    bool version = false;
    bool databaseGiven = false;
    QString error;
    // Keeps the first mistake and drops later ones, so the user is told of the leftmost problem on
    // the line.
    const auto fail = [&error](const QString &text) {
        if (error.isEmpty())
            error = text;
    };
    // The equals sign belongs to the prefix: "--databases" does not match it and ends as an
    // unknown option.
    const QString databasePrefix = QStringLiteral("--database=");
    const QString palettePrefix = QStringLiteral("--palette=");
    bool paletteGiven = false;
    const QString languagePrefix = QStringLiteral("--language=");
    bool languageGiven = false;
    bool optionsEnded = false;
    // Argument 0 is the program itself. The index is also moved inside the loop, when an option
    // takes the next argument as its value.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (!optionsEnded && (arg == u"-h" || arg == u"--help")) {
            help = true;
        } else if (!optionsEnded && (arg == u"-v" || arg == u"--version")) {
            version = true;
        } else if (!optionsEnded && (arg == u"--database" || arg.startsWith(databasePrefix))) {
            QString path;
            if (arg == u"--database") {
                if (i + 1 == arguments.size()) {
                    fail(QStringLiteral("--database needs the path of a database file"));
                    continue;
                }
                // The next argument is taken whatever it looks like: "--database --help" names a
                // file called "--help" and does not ask for help.
                path = arguments.at(++i);
            } else {
                // Only the prefix of 11 characters is cut, so "--database=a=b" gives the path
                // "a=b".
                path = arg.mid(databasePrefix.size());
            }
            // "--database=" and an empty next argument both end here.
            if (path.isEmpty())
                fail(QStringLiteral("--database needs the path of a database file"));
            else if (databaseGiven)
                fail(QStringLiteral("--database is given more than once"));
            databaseGiven = true;
            result.databasePath = path;
        } else if (!optionsEnded && (arg == u"--palette" || arg.startsWith(palettePrefix))) {
            QString palette;
            if (arg == u"--palette") {
                // When the value is missing, palette stays empty and the check below reports it,
                // so no message of its own is needed here.
                if (i + 1 < arguments.size())
                    palette = arguments.at(++i);
            } else {
                palette = arg.mid(palettePrefix.size());
            }
            // The comparison is exact: "Dark" is refused. result.palette is set only by a first,
            // valid value, so it holds "light", "dark" or nothing.
            if (palette != u"light" && palette != u"dark")
                fail(QStringLiteral("--palette needs light or dark"));
            else if (paletteGiven)
                fail(QStringLiteral("--palette is given more than once"));
            else
                result.palette = palette;
            paletteGiven = true;
        } else if (!optionsEnded && (arg == u"--language" || arg.startsWith(languagePrefix))) {
            QString code;
            if (arg == u"--language") {
                if (i + 1 == arguments.size()) {
                    fail(QStringLiteral("--language needs a language code, one of: %1")
                             .arg(availableLanguages().join(u", ")));
                    continue;
                }
                code = arguments.at(++i);
            } else {
                code = arg.mid(languagePrefix.size());
            }
            // The code is reduced to the one the program uses: "de_AT" becomes "de" when German is
            // built in. An empty result means the language is not spoken.
            const QString language = spokenLanguage(code);
            if (language.isEmpty())
                fail(QStringLiteral("--language '%1' is not a language Velmora speaks; it speaks: %2")
                         .arg(code, availableLanguages().join(u", ")));
            else if (languageGiven)
                fail(QStringLiteral("--language is given more than once"));
            languageGiven = true;
            result.language = language;
        } else if (!optionsEnded && arg == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            // A lone "-" is too short for this branch and is reported below as an unexpected
            // argument.
            fail(QStringLiteral("unknown option '%1'").arg(arg));
        } else {
            // The program takes no positional arguments, so whatever follows "--" ends here, even
            // "--help" or a second "--".
            fail(QStringLiteral("unexpected argument '%1'").arg(arg));
        }
    }
    // The order is the precedence: "--bogus -v -h" gives Help, "--bogus -v" gives Version, and
    // "--bogus" alone gives Error.
    if (help)
        result.action = CommandLine::Action::Help;
    else if (version)
        result.action = CommandLine::Action::Version;
    else if (!error.isEmpty())
        result.action = CommandLine::Action::Error;
    // Filled whatever the action is, so a caller must look at action, not at error, to know
    // whether the line was refused.
    result.error = error;
    return result;
}

QString helpText(const QString &dataFolder)
{
    // The three values go in with one call of arg(), which replaces the markers in a single pass;
    // with chained calls, a "%2" inside an inserted value would be replaced as well.
    return QStringLiteral("Usage: velmora [--database FILE] [--language CODE] [--palette light|dark]\n"
                          "\n"
                          "Velmora, the desktop client of %1: sports arbitrage lines and their stakes.\n"
                          "\n"
                          "Options:\n"
                          "  --database FILE  use this database file; it must exist, it is never created\n"
                          "  --language CODE  speak this language (%3) rather than the desktop's\n"
                          "  --palette light|dark\n"
                          "                   use the program's light or dark colours instead of the desktop's\n"
                          "  -h, --help       show this text and exit\n"
                          "  -v, --version    show the version and exit\n"
                          "\n"
                          "Without --database, Velmora uses main.mdb in the folder it is started in when there is "
                          "one there,\n"
                          "and otherwise main.mdb in %2, which it creates on the first start.\n"
                          "Without --language, Velmora speaks the desktop's language (LANGUAGE, LANG) when it is one "
                          "of these,\n"
                          "and English otherwise.\n")
        .arg(QString::fromUtf8(config::ServiceName), dataFolder, availableLanguages().join(u", "));
}

QString versionText()
{
    return QStringLiteral("Velmora %1\n").arg(QString::fromUtf8(config::Version));
}

} // namespace app
