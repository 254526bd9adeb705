// Before the login: what the command line asks for, which main.mdb the program opens, the database made on the
// first start, and the name and icon the desktop knows the program by.

#include "app/commandline.h"
#include "app/databaselocation.h"
#include "app/logindialog.h"
#include "app/startup.h"
#include "feed/httpclient.h"
#include "store/store.h"
#include "tests/support/testdatabase.h"
#include "ui/messagebox.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using app::CommandLine;
using app::DatabaseLocation;
using ui::ShownMessage;

// Checks the steps before the login: the command line is parsed, the path of main.mdb is chosen
// from it, and the database is made if it may be. The parser and the path choice are run from
// tables of cases. prepareDatabase() works on real files in temporary folders with the shipped
// scripts, and gives back the path to open, or an empty string after telling the user why not in
// one box. Boxes are caught by a hook in m_shown. The last test checks the name and icon on the
// windows themselves.
Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(DatabaseLocation::Origin)

namespace {

// A file that cannot be opened reads as empty, just like a file with nothing in it.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. A failed open marks the test as failed but returns only from this
// helper, and the caller goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// The build passes in the folder with schema.sql and seed.sql, so the tests run the scripts the
// program ships.
const QString ShippedData = QStringLiteral(VELMORA_SOURCE_DATA_DIR);

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once for each
// row. init() and cleanup() run around every row, so each starts with no boxes.
class TestStartup final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parsesTheCommandLine_data();
    void parsesTheCommandLine();
    void parsesThePalette_data();
    void parsesThePalette();
    void helpNamesTheOptionsAndTheDataFolder();

    void locatesTheDatabase_data();
    void locatesTheDatabase();

    void firstStartMakesTheDatabaseOnceAndSaysWhere();
    void existingDatabaseIsNeverReplaced_data();
    void existingDatabaseIsNeverReplaced();
    void namedDatabaseIsNeverMade();
    void failedCreationSaysWhyAndLeavesNothing_data();
    void failedCreationSaysWhyAndLeavesNothing();

    void windowsCarryTheDesktopIdentity();

private:
    QList<ShownMessage> m_shown;
};

void TestStartup::init()
{
    // Keeps QStandardPaths away from the real folders of whoever runs the tests.
    QStandardPaths::setTestModeEnabled(true);
    m_shown.clear();
    ui::MessageBox::setHook([this](const ShownMessage &m) { m_shown.append(m); });
}

void TestStartup::cleanup()
{
    ui::MessageBox::setHook({});
}

void TestStartup::parsesTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    // An enum can be a column because of Q_DECLARE_METATYPE at the top. QFETCH needs the type
    // known to the meta-type system.
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("error");

    using A = CommandLine::Action;
    // A null string compares equal to an empty one, so this stands for "not set" in both text
    // columns.
    const QString none;
    QTest::newRow("nothing") << QStringList{} << A::Run << none << none;
    QTest::newRow("--database PATH") << QStringList{u"--database"_s, u"lines.mdb"_s} << A::Run << u"lines.mdb"_s
                                     << none;
    QTest::newRow("--database=PATH") << QStringList{u"--database=/a b/x.mdb"_s} << A::Run << u"/a b/x.mdb"_s << none;
    // The word after --database is always its value, even when it is spelt like an option, so help
    // is not shown here.
    QTest::newRow("path that looks like an option")
        << QStringList{u"--database"_s, u"--help"_s} << A::Run << u"--help"_s << none;
    QTest::newRow("--help") << QStringList{u"--help"_s} << A::Help << none << none;
    QTest::newRow("-h") << QStringList{u"-h"_s} << A::Help << none << none;
    QTest::newRow("--version") << QStringList{u"--version"_s} << A::Version << none << none;
    QTest::newRow("-v") << QStringList{u"-v"_s} << A::Version << none << none;
    // Help wins although --version comes first, so the order of the two does not matter.
    QTest::newRow("help wins over version") << QStringList{u"--version"_s, u"--help"_s} << A::Help << none << none;
    // Before Qt takes its own options off the line, they look unknown: help must still answer.
    QTest::newRow("help beside a Qt option") << QStringList{u"-platform"_s, u"offscreen"_s, u"--help"_s} << A::Help
                                             << none << u"unknown option '-platform'"_s;
    QTest::newRow("--database without a path")
        << QStringList{u"--database"_s} << A::Error << none << u"--database needs the path of a database file"_s;
    // An empty value counts as a missing one and gets the same message.
    QTest::newRow("--database= empty") << QStringList{u"--database="_s} << A::Error << none
                                       << u"--database needs the path of a database file"_s;
    // The second path replaces the first before the mistake is told, so the result holds "b". The
    // action is Error, so Run never comes with it.
    QTest::newRow("--database twice") << QStringList{u"--database=a"_s, u"--database=b"_s} << A::Error << u"b"_s
                                      << u"--database is given more than once"_s;
    // The message repeats the argument whole, value included, so the user sees the misspelling as
    // typed.
    QTest::newRow("unknown option") << QStringList{u"--databse=x"_s} << A::Error << none
                                    << u"unknown option '--databse=x'"_s;
    QTest::newRow("stray argument") << QStringList{u"main.mdb"_s} << A::Error << none
                                    << u"unexpected argument 'main.mdb'"_s;
    // After "--" even --help is a plain argument, and plain arguments are refused, so this is an
    // error and not a call for help.
    QTest::newRow("after --, options are arguments")
        << QStringList{u"--"_s, u"--help"_s} << A::Error << none << u"unexpected argument '--help'"_s;
    // Both arguments are wrong, and the message keeps to the one furthest left.
    QTest::newRow("first mistake is told")
        << QStringList{u"x"_s, u"--y"_s} << A::Error << none << u"unexpected argument 'x'"_s;
}

void TestStartup::parsesTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, database);
    QFETCH(QString, error);

    // The list has to begin with the program's own name, as QCoreApplication::arguments() does.
    // The table leaves it out.
    arguments.prepend(u"/usr/bin/velmora"_s);
    const CommandLine parsed = app::parseCommandLine(arguments);
    QCOMPARE(parsed.action, action);
    QCOMPARE(parsed.databasePath, database);
    QCOMPARE(parsed.error, error);
}

void TestStartup::parsesThePalette_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("error");

    const QString none;
    QTest::newRow("not given: the desktop's") << QStringList{} << none << none;
    QTest::newRow("--palette dark") << QStringList{u"--palette"_s, u"dark"_s} << u"dark"_s << none;
    QTest::newRow("--palette=light") << QStringList{u"--palette=light"_s} << u"light"_s << none;
    QTest::newRow("beside --database") << QStringList{u"--database=x.mdb"_s, u"--palette=dark"_s} << u"dark"_s << none;
    QTest::newRow("without a value") << QStringList{u"--palette"_s} << none << u"--palette needs light or dark"_s;
    // The value is compared with its case, so "Dark" is refused like any unknown word.
    QTest::newRow("unknown value") << QStringList{u"--palette=Dark"_s} << none << u"--palette needs light or dark"_s;
    // Unlike --database, the first value stays when the option is repeated.
    QTest::newRow("twice") << QStringList{u"--palette=dark"_s, u"--palette=light"_s} << u"dark"_s
                           << u"--palette is given more than once"_s;
}

void TestStartup::parsesThePalette()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, palette);
    QFETCH(QString, error);

    arguments.prepend(u"/usr/bin/velmora"_s);
    const CommandLine parsed = app::parseCommandLine(arguments);
    QCOMPARE(parsed.palette, palette);
    QCOMPARE(parsed.error, error);
    // No row here asks for help or the version, so the action follows from the error alone. With
    // --help, an error can stand beside the action Help.
    QCOMPARE(parsed.action, error.isEmpty() ? CommandLine::Action::Run : CommandLine::Action::Error);
}

void TestStartup::helpNamesTheOptionsAndTheDataFolder()
{
    // The folder is passed in, so the expected text does not depend on the machine or the user.
    const QString help = app::helpText(u"/home/ann/.local/share/Velmora"_s);
    for (const QString &part : {u"--database FILE"_s, u"--language CODE"_s, u"--palette light|dark"_s, u"--help"_s,
                                u"--version"_s, u"never created"_s, u"/home/ann/.local/share/Velmora"_s})
        QVERIFY2(help.contains(part), qPrintable(part));
    QVERIFY(help.endsWith(u'\n'));
    // Only the start is compared, so a new minor version does not break the test.
    QVERIFY(app::versionText().startsWith(u"Velmora 1."_s));
}

void TestStartup::locatesTheDatabase_data()
{
    QTest::addColumn<bool>("workingFolderHasOne");
    QTest::addColumn<QString>("explicitPath"); // "@" stands for the temporary folder
    QTest::addColumn<bool>("hasDataFolder");
    QTest::addColumn<DatabaseLocation::Origin>("origin");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("mayCreate");

    using O = DatabaseLocation::Origin;
    // A main.mdb in the working folder wins over the data folder, and being there already, it is
    // not to be made.
    QTest::newRow("started beside main.mdb")
        << true << QString() << true << O::WorkingFolder << u"@/cwd/main.mdb"_s << false;
    // The only case in which a missing file may be made: no path named, none in the working
    // folder, and a data folder known.
    QTest::newRow("started elsewhere") << false << QString() << true << O::DataFolder << u"@/data/main.mdb"_s << true;
    // With no data folder the path falls back to the working folder although nothing is there, and
    // nothing may be made there.
    QTest::newRow("no data folder") << false << QString() << false << O::WorkingFolder << u"@/cwd/main.mdb"_s << false;
    // A relative path counts from the working folder: @/cwd plus ../other/./lines.mdb gives
    // @/other/lines.mdb. The folder "other" is never made, so the path is cleaned as text and not
    // looked up on disk.
    QTest::newRow("named, relative") << true << u"../other/./lines.mdb"_s << true << O::CommandLine
                                     << u"@/other/lines.mdb"_s << false;
    QTest::newRow("named, absolute") << false << u"@/x.mdb"_s << true << O::CommandLine << u"@/x.mdb"_s << false;
    // A named file that is missing stays the choice. The main.mdb lying in the working folder does
    // not step in for it.
    QTest::newRow("named, missing, beside main.mdb")
        << true << u"none.mdb"_s << true << O::CommandLine << u"@/cwd/none.mdb"_s << false;
}

void TestStartup::locatesTheDatabase()
{
    QFETCH(bool, workingFolderHasOne);
    QFETCH(QString, explicitPath);
    QFETCH(bool, hasDataFolder);
    QFETCH(DatabaseLocation::Origin, origin);
    QFETCH(QString, path);
    QFETCH(bool, mayCreate);

    QTemporaryDir dir;
    // The temporary folder may be reached through a link. Taking its real path first keeps the
    // comparison below from failing on two spellings of one folder.
    const QString root = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(root).mkpath(u"cwd"_s));
    if (workingFolderHasOne)
        write(root + u"/cwd/main.mdb"_s, "x");

    // The data folder is never made in this test, so the choice has to work from its name alone.
    // An empty string means there is none.
    const DatabaseLocation location = app::locateDatabase(root + u"/cwd"_s, explicitPath.replace(u'@', root),
                                                          hasDataFolder ? root + u"/data"_s : QString());
    QCOMPARE(location.origin, origin);
    QCOMPARE(location.path, path.replace(u'@', root));
    QCOMPARE(location.createIfMissing, mayCreate);
}

void TestStartup::firstStartMakesTheDatabaseOnceAndSaysWhere()
{
    QTemporaryDir dir;
    const QString work = dir.filePath(u"home"_s);
    const QString data = dir.filePath(u"home/.local/share/Velmora"_s); // none of it there yet
    QVERIFY(QDir().mkpath(work));
    const QString expected = data + u"/main.mdb"_s;

    // The data path is several folders deep and none of them exists, so the call has to make them
    // all.
    QCOMPARE(app::prepareDatabase(work, QString(), data, ShippedData), expected);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().kind, ShownMessage::Kind::Plain);
    QCOMPARE(m_shown.first().title, u"Velmora"_s);
    QVERIFY2(m_shown.first().text.contains(expected), qPrintable(m_shown.first().text));
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{u"main.mdb"_s}); // nothing beside it
    QVERIFY(!QFileInfo::exists(work + u"/main.mdb"_s));

    {
        // The schema and the shipped rows, as the store reads them.
        store::Store store(expected);
        store.open();
        QCOMPARE(store.includedBookmakers().size(), 20);
        // The apostrophe has to get through the quoting in the shipped script.
        QVERIFY(store.includedBookmakers().contains(u"O'Malley Odds"_s));
        const store::Settings settings = store.readSettings();
        QCOMPARE(settings.refrate, 1);
        QCOMPARE(settings.defamount, std::optional<double>(500));
        QCOMPARE(settings.arblevel, std::optional<double>(100));
        // Changes the refresh rate from 1 to 5, so the last check can tell a kept database from a
        // new one. The end of the block closes the store before the file's bytes are read.
        store.writeSettings({5, 250, 3, u"European"_s});
    }

    // Later starts use it as it is, and say nothing.
    const QByteArray before = readAll(expected);
    QCOMPARE(app::prepareDatabase(work, QString(), data, ShippedData), expected);
    // Still the one box from the first start: the second call adds none.
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(readAll(expected), before);
    store::Store store(expected);
    store.open();
    QCOMPARE(store.readSettings().refrate, 5);
}

void TestStartup::existingDatabaseIsNeverReplaced_data()
{
    QTest::addColumn<bool>("danglingLink");
    QTest::newRow("a file that is not a database") << false;
    // QFile::exists() follows links and says false here, so a check by it alone would take the
    // place for free.
    QTest::newRow("a link to a file that has gone") << true;
}

void TestStartup::existingDatabaseIsNeverReplaced()
{
    QFETCH(bool, danglingLink);
    QTemporaryDir dir;
    const QString data = dir.filePath(u"data"_s);
    QVERIFY(QDir().mkpath(data));
    const QString path = data + u"/main.mdb"_s;
    if (danglingLink)
        QVERIFY(QFile::link(dir.filePath(u"gone.mdb"_s), path));
    else
        write(path, "the user's own bytes");

    // The path comes back with no box even though the content is no database: this step does not
    // judge what it finds.
    QCOMPARE(app::prepareDatabase(dir.path(), QString(), data, ShippedData), path);
    QVERIFY(m_shown.isEmpty());
    // QDir leaves broken links out of a listing unless QDir::System is given, so without it the
    // link would seem to be gone.
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{u"main.mdb"_s});
    if (danglingLink)
        QCOMPARE(QFileInfo(path).symLinkTarget(), dir.filePath(u"gone.mdb"_s));
    else
        QCOMPARE(readAll(path), QByteArray("the user's own bytes"));
    // Writing through the dangling link would have made its target, so the target must still be
    // missing.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"gone.mdb"_s)));
}

void TestStartup::namedDatabaseIsNeverMade()
{
    QTemporaryDir dir;
    const QString named = dir.filePath(u"elsewhere.mdb"_s);
    // Told once, before the login, with the store's own words for a missing file; nothing is made.
    QCOMPARE(app::prepareDatabase(dir.path(), named, dir.filePath(u"data"_s), ShippedData), QString());
    QCOMPARE(m_shown.size(), 1);
    QVERIFY2(m_shown.front().text.contains(QDir::toNativeSeparators(named)), qPrintable(m_shown.front().text));
    QVERIFY2(m_shown.front().text.contains(u"the file does not exist"_s), qPrintable(m_shown.front().text));
    // The data folder is not made either when a path was named.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // The store says the same, as for any other missing file.
    store::Store store(named);
    QVERIFY_THROWS_EXCEPTION(store::Failure, store.open());
    // Opening must not make the missing file as a side effect.
    QVERIFY(!QFileInfo::exists(named));
}

void TestStartup::failedCreationSaysWhyAndLeavesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told"); // "@" stands for the temporary folder

    // With neither script there, the message names schema.sql, the first one needed.
    QTest::newRow("shipped scripts missing") << u"no scripts"_s << u"cannot read @/shipped/schema.sql"_s;
    QTest::newRow("shipped script broken") << u"broken script"_s << u"the shipped scripts fail: "_s;
    QTest::newRow("folder cannot be made") << u"file in the way"_s << u"cannot make the folder @/blocked/data"_s;
}

void TestStartup::failedCreationSaysWhyAndLeavesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);

    QTemporaryDir dir;
    const QString root = dir.path();
    // Not const: the case with a file in the way moves the data folder below that file.
    QString data = root + u"/data"_s;
    const QString shipped = root + u"/shipped"_s;
    QVERIFY(QDir().mkpath(shipped));
    if (fault != u"no scripts") {
        // The scripts are copied so that a case can break them without touching the shipped ones.
        QVERIFY(QFile::copy(ShippedData + u"/schema.sql"_s, shipped + u"/schema.sql"_s));
        QVERIFY(QFile::copy(ShippedData + u"/seed.sql"_s, shipped + u"/seed.sql"_s));
    }
    // Replaces the copy made above with the shipped text plus one statement on a table that does
    // not exist.
    if (fault == u"broken script") // fails after the tables are made and some rows are in
        write(shipped + u"/seed.sql"_s, readAll(ShippedData + u"/seed.sql"_s) + "INSERT INTO nowhere VALUES (1);\n");
    // A plain file as part of the path stops the folder from being made even for root, which
    // removed write rights would not.
    if (fault == u"file in the way") {
        write(root + u"/blocked"_s, "a file, not a folder");
        data = root + u"/blocked/data"_s;
    }

    QCOMPARE(app::prepareDatabase(root, QString(), data, shipped), QString());
    QCOMPARE(m_shown.size(), 1);
    const ShownMessage &box = m_shown.first();
    QCOMPARE(box.kind, ShownMessage::Kind::Error);
    QCOMPARE(box.title, u"Error - Velmora"_s);
    // Built only now, when data has its final value for the case.
    const QString expectedStart = u"Cannot create the database %1/main.mdb: "_s.arg(data);
    QVERIFY2(box.text.startsWith(expectedStart), qPrintable(box.text));
    QVERIFY2(box.text.contains(told.replace(u'@', root)), qPrintable(box.text));
    // No half-made database, and no temporary file left beside where it would be.
    if (QFileInfo(data).isDir())
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestStartup::windowsCarryTheDesktopIdentity()
{
    testsupport::TestDatabase database;
    app::AppConfig config;
    // No service is needed: the test looks at the windows only, and a box about a failed request
    // would just land in m_shown.
    config.serverBaseUrl = u"http://127.0.0.1:1/"_s;
    config.supportContact = u"help@example.test"_s;
    config.databasePath = database.path();
    // Sets the name and icon on the application, before any window is made.
    app::applyIdentity();

    QCOMPARE(QGuiApplication::desktopFileName(), u"org.velmora.Velmora"_s);
    const QIcon icon = QApplication::windowIcon();
    // pixmap() can scale a larger image down, so the list of available sizes shows that each size
    // is really supplied.
    for (const int size : {16, 32, 48, 64}) {
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        QVERIFY(!icon.pixmap(size).isNull());
    }

    feed::HttpClient http;
    app::LoginDialog login(http, config.serverBaseUrl);
    app::Session session(config, u"demo"_s, http);
    login.show();
    session.start();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    // Includes hidden windows, so the options window is checked without being opened.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    // Keeps the loop from passing merely because there were few windows to look at.
    QVERIFY(windows.size() >= 3); // login, main and options windows
    // Equal cache keys mean the very same icon data. A window given an icon of its own would
    // differ even if it looked alike.
    for (QWidget *window : windows)
        QVERIFY2(window->windowIcon().cacheKey() == icon.cacheKey(), qPrintable(window->objectName()));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
