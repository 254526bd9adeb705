// The SQLite layer and the program's own database on real files: opening, migrations, transactions, backup, files
// that are not ours or of a newer version left as they are, and files that can be read but not written.

#include "store/bookmakerterms.h"
#include "store/localdb.h"
#include "store/sqlite.h"
#include "tests/journal/smallfilesystem.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using store::Failure;
using store::LocalDatabase;
using store::sql::Database;
using store::sql::Statement;
using store::sql::Transaction;

namespace {

QString pragmaText(Database &db, std::string_view pragma)
{
    Statement query = db.prepare(pragma);
    return query.step() ? query.text(0) : QString();
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are included and the names sorted, so a test can compare the whole folder with a
// fixed list and notice a journal file left beside the database.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A local database at the latest version holding one bookmaker's terms, closed again.
void writeTerms(const QString &path)
{
    // The database closes when this function returns, before a caller makes the file or its folder
    // read-only.
    LocalDatabase local(path);
    store::BookmakerTermsStore(local).save(u"Velvet Odds"_s, {u"5"_s, u"0.5"_s});
}

} // namespace

// Works on real files, mostly in a temporary folder of each test's own. The first tests cover the
// thin layer over SQLite: opening, binding, errors and transactions. The next ones open files in
// various states through LocalDatabase, whose constructor checks the file, migrates it and decides
// whether it can be written. Tests of a refused file take its bytes beforehand, expect a Failure
// and compare the bytes afterwards. The last ones check the wording of failures and the backup.
class TestLocalDb final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. Test mode moves the standard folders elsewhere, so the test that
    // uses defaultPath() does not touch the user's own database.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ReadWrite must fail on a missing file instead of leaving an empty database behind; only
    // ReadWriteCreate may make one.
    void readWriteNeverCreatesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"absent.mdb"_s);
        QVERIFY_THROWS_EXCEPTION(Failure, Database(path, Database::OpenMode::ReadWrite));
        QVERIFY(!QFile::exists(path));
    }

    void valuesRoundTripAsBound()
    {
        QTemporaryDir dir;
        Database db(dir.filePath(u"t.db"_s), Database::OpenMode::ReadWriteCreate);
        db.execute("CREATE TABLE t (a, b, c, d)");
        Statement insert = db.prepare("INSERT INTO t VALUES (?1, ?2, ?3, ?4)");
        // Quotes and SQL inside a bound value are plain data: the text comes back as it was and
        // the table is still there to be queried.
        insert.bind(1, u"'); DROP TABLE t; --"_s);
        // This view has a null data pointer, which SQLite's own text binding would take as NULL.
        // The layer has to store an empty text instead, which typeof() shows below.
        insert.bindUtf8(2, std::string_view());
        // This is 2^53 + 1, the first whole number a double cannot hold. Passed through a double
        // it would come back ending in 2.
        insert.bind(3, std::int64_t{9007199254740993});
        insert.bind(4, std::optional<double>());
        insert.run();
        Statement query = db.prepare("SELECT a, b, typeof(b), c, d FROM t");
        QVERIFY(query.step());
        // Result columns count from 0 while parameters count from 1, so typeof(b) is column 2 and
        // c is column 3.
        QCOMPARE(query.text(0), u"'); DROP TABLE t; --"_s);
        QCOMPARE(query.text(2), u"text"_s); // an empty text stays a text, not NULL
        QCOMPARE(query.int64(3), std::int64_t{9007199254740993});
        QVERIFY(query.isNull(4));
        QVERIFY(!query.step());
    }

    void failuresCarrySqlitesMessage()
    {
        QTemporaryDir dir;
        Database db(dir.filePath(u"t.db"_s), Database::OpenMode::ReadWriteCreate);
        try {
            // SQLite resolves column names while preparing, so the failure comes before any step
            // and must name the column.
            db.prepare("SELECT nosuchcolumn FROM sqlite_master");
            QFAIL("prepared a statement on a missing column");
        } catch (const Failure &failure) {
            QVERIFY2(failure.message().contains(u"nosuchcolumn"_s), qPrintable(failure.message()));
        }
    }

    void transactionRollsBackUnlessCommitted()
    {
        QTemporaryDir dir;
        Database db(dir.filePath(u"t.db"_s), Database::OpenMode::ReadWriteCreate);
        db.execute("CREATE TABLE t (a)");
        try {
            Transaction transaction(db);
            db.execute("INSERT INTO t VALUES (1)");
            // Leaves the scope without commit(), so the transaction's destructor has to undo the
            // insert while the exception unwinds.
            throw Failure(u"half-way"_s);
        } catch (const Failure &) {
        }
        {
            // Starts a second transaction on the same connection, which works only if the first
            // one was really ended. Immediate takes the write lock at the start, not at the first
            // write.
            Transaction transaction(db, Transaction::Kind::Immediate);
            db.execute("INSERT INTO t VALUES (2)");
            transaction.commit();
        }
        // A row 1 that survived the rollback would show up here as "1,2".
        QCOMPARE(pragmaText(db, "SELECT group_concat(a) FROM t"), u"2"_s);
    }

    void freshDatabaseIsAtTheLatestVersionInWalWithForeignKeys()
    {
        const QString path = LocalDatabase::defaultPath();
        // Clears what an earlier run left at this fixed path, so that the constructor really
        // creates the database.
        QFile::remove(path);
        QVERIFY2(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)), qPrintable(path));
        LocalDatabase local(path);
        QVERIFY(QFile::exists(path));
        QCOMPARE(local.db().userVersion(), LocalDatabase::latestVersion);
        QCOMPARE(pragmaText(local.db(), "PRAGMA journal_mode"), u"wal"_s);
        // Unlike WAL, which is recorded in the file, foreign keys are a setting of the connection.
        // It is therefore read through the connection LocalDatabase opened itself.
        QCOMPARE(pragmaText(local.db(), "PRAGMA foreign_keys"), u"1"_s);
    }

    // The rows follow latestVersion, so a new schema version adds a test for migrating from the
    // one before it without a change here.
    void everyOlderVersionMigratesToTheLatest_data()
    {
        QTest::addColumn<int>("from");
        for (int version = 0; version < LocalDatabase::latestVersion; ++version)
            QTest::addRow("from version %d", version) << version;
    }

    void everyOlderVersionMigratesToTheLatest()
    {
        QFETCH(int, from);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        // Builds the older file and closes it; the constructor on the next line does the whole
        // migration.
        LocalDatabase::createAtVersion(path, from);
        LocalDatabase local(path);
        QCOMPARE(local.db().userVersion(), LocalDatabase::latestVersion);
    }

    void newerFileIsRefusedAndLeftAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        {
            Database db(path, Database::OpenMode::ReadWriteCreate);
            db.execute("CREATE TABLE future (x); INSERT INTO future VALUES ('kept')");
            // One above the latest is the nearest version this program cannot know.
            db.setUserVersion(LocalDatabase::latestVersion + 1);
        }
        const QByteArray before = bytesOf(path);
        try {
            LocalDatabase local(path);
            QFAIL("opened a database of a newer schema");
        } catch (const Failure &failure) {
            QVERIFY2(failure.message().contains(u"newer version"_s), qPrintable(failure.message()));
            QVERIFY2(failure.message().contains(QDir::toNativeSeparators(path)), qPrintable(failure.message()));
            QCOMPARE(failure.kind(), Failure::Kind::Schema);
        }
        // Byte for byte: not even its journal mode changed, and no journal files beside it.
        QCOMPARE(bytesOf(path), before);
        // Compared before the file is opened again below, since another connection could itself
        // add files or change bytes.
        QCOMPARE(filesIn(dir.path()), QStringList{u"local.sqlite"_s});
        // The plain Database does not look at the schema version, so it can open what
        // LocalDatabase refused and show that the contents are intact.
        Database db(path, Database::OpenMode::ReadWrite);
        QCOMPARE(db.userVersion(), LocalDatabase::latestVersion + 1);
        QCOMPARE(pragmaText(db, "SELECT x FROM future"), u"kept"_s);
        // "delete" is SQLite's default journal mode. Had LocalDatabase switched to WAL before
        // checking the version, the file would now say "wal".
        QCOMPARE(pragmaText(db, "PRAGMA journal_mode"), u"delete"_s);
    }

    // A SQLite file of someone else's, in our file's place: refused whole, and nothing added to it.
    void foreignFileIsRefusedWhole_data()
    {
        // The version the file claims, the SQL that makes it foreign, and the table the refusal
        // must name. A matching version number alone is not enough: the shape of the tables has to
        // match too.
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("schema");
        QTest::addColumn<QString>("named");
        QTest::newRow("its own journal_trade, no version")
            << 0 << QByteArray("CREATE TABLE journal_trade (id INTEGER PRIMARY KEY, amount REAL)")
            << u"journal_trade"_s;
        QTest::newRow("unrelated tables, no version")
            << 0 << QByteArray("CREATE TABLE contacts (name, phone)") << u"contacts"_s;
        QTest::newRow("version 1 with a bookmaker_terms of another shape")
            << 1 << QByteArray("CREATE TABLE bookmaker_terms (bookmaker TEXT, rate REAL)") << u"bookmaker_terms"_s;
        QTest::newRow("version 2 with a journal_trade of its own")
            << 2 << QByteArray("CREATE TABLE journal_trade (id INTEGER PRIMARY KEY, amount REAL)")
            << u"journal_trade"_s;
        // Here the SQL removes a table instead of adding one, so a missing table is refused just
        // like one of another shape.
        QTest::newRow("latest version without its journal legs")
            << LocalDatabase::latestVersion << QByteArray("DROP TABLE journal_leg") << u"journal_leg"_s;
    }

    void foreignFileIsRefusedWhole()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, schema);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        LocalDatabase::createAtVersion(path, version);
        {
            Database db(path, Database::OpenMode::ReadWrite);
            // Leaves WAL mode so that all content is in the main file. The bytes taken below are
            // then complete, and a -wal file found later can only come from the refused opening.
            db.execute("PRAGMA journal_mode = DELETE");
            // A file at version 1 already has this table, so it has to go before the SQL can
            // create one of another shape under the same name.
            if (version == 1)
                db.execute("DROP TABLE bookmaker_terms");
            db.execute(schema.toStdString());
        }
        const QByteArray before = bytesOf(path);
        try {
            LocalDatabase local(path);
            QFAIL("opened a database that is not ours");
        } catch (const Failure &failure) {
            QCOMPARE(failure.kind(), Failure::Kind::Schema);
            QVERIFY2(failure.message().contains(QDir::toNativeSeparators(path)), qPrintable(failure.message()));
            QVERIFY2(failure.message().contains(named), qPrintable(failure.message()));
            QVERIFY2(failure.message().contains(u"Move it away"_s), qPrintable(failure.message()));
        }
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(filesIn(dir.path()), QStringList{u"local.sqlite"_s});
    }

    void fileThatIsNotADatabaseIsToldAndLeftAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two typical pages' worth of bytes without SQLite's header at the start, so the file is
        // not short or empty but plainly something else.
        file.write(QByteArray(8192, 'x'));
        // Closing writes out the buffered bytes before SQLite reads the file.
        file.close();
        try {
            LocalDatabase local(path);
            QFAIL("opened a file that is not a database");
        } catch (const Failure &failure) {
            QVERIFY2(failure.message().startsWith(u"Opening the program's own database failed on "_s +
                                                  QDir::toNativeSeparators(path) + u": the file is not a database."_s),
                     qPrintable(failure.message()));
        }
        QCOMPARE(bytesOf(path), QByteArray(8192, 'x'));
    }

    // Today's journal holds what the user staked: nobody else on the machine reads it.
    void fileIsReadableByItsOwnerOnly_data()
    {
        QTest::addColumn<bool>("existed");
        QTest::newRow("made now") << false;
        QTest::newRow("made readable by all by an earlier build") << true;
    }

    // Covers a file the constructor creates and one that already exists with wider permissions,
    // which opening has to narrow.
    void fileIsReadableByItsOwnerOnly()
    {
        QFETCH(bool, existed);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        const auto readableByAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (existed) {
            LocalDatabase::createAtVersion(path, LocalDatabase::latestVersion);
            // Owner may read and write, all others may read, as 0644 on Unix.
            QVERIFY(QFile::setPermissions(path, readableByAll));
        }
        LocalDatabase local(path);
        store::BookmakerTermsStore(local).save(u"Velvet Odds"_s, {u"5"_s, u"1"_s}); // the -wal and -shm are there
        // Qt reports the owner's rights and those of the current user as separate flags. The test
        // owns the file, so both sets are expected, and a leftover group or other flag breaks the
        // equality.
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        // Checked while local is still open, because SQLite removes the -wal and -shm files when
        // the last connection closes cleanly.
        for (const QString &name : {u"local.sqlite"_s, u"local.sqlite-wal"_s, u"local.sqlite-shm"_s}) {
            QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
            QCOMPARE(QFileInfo(dir.filePath(name)).permissions(), ownerOnly);
        }
    }

    // A data folder nobody may write (a read-only mount: root cannot write it either): the file is read as it
    // stands, and says why it cannot be written.
    void readOnlyFolderOpensReadOnly()
    {
        testsupport::SmallFileSystem disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNotMounted()));
        const QString path = disk.filePath(u"local.sqlite"_s);
        // The terms have to be written while the folder still allows it. The file is then at the
        // latest version and opening it needs no migration.
        writeTerms(path);
        QVERIFY(disk.makeReadOnly());

        LocalDatabase local(path);
        QVERIFY(local.isReadOnly());
        // The extended code is compared because it tells a read-only folder from a read-only file;
        // both share the primary code SQLITE_READONLY.
        QCOMPARE(local.cannotWrite()->sqliteCode(), SQLITE_READONLY_DIRECTORY);
        const QString reason = local.cannotWrite()->message();
        QVERIFY2(reason.contains(QDir::toNativeSeparators(path)) && reason.contains(u"its folder is read-only"_s),
                 qPrintable(reason));
        store::BookmakerTermsStore terms(local);
        // Saved as "Velvet Odds" and found in lower case: names are matched without regard to
        // case, also when the file is opened read-only.
        QCOMPARE(terms.find(u"velvet odds"_s), (store::BookmakerTerms{u"5"_s, u"0.5"_s}));
        try {
            terms.save(u"Velvet Odds"_s, {u"6"_s, u"1"_s});
            QFAIL("saved into a read-only folder");
        } catch (const Failure &failure) {
            QVERIFY2(failure.message().contains(u"its folder is read-only"_s), qPrintable(failure.message()));
        }
        // The refused save must leave the earlier terms in place, so 5 and 0.5 are still read and
        // not 6 and 1.
        QCOMPARE(terms.find(u"Velvet Odds"_s), (store::BookmakerTerms{u"5"_s, u"0.5"_s}));
    }

    // The file alone is read-only, its folder writable: bound read-only onto itself, which root cannot write.
    void readOnlyFileOpensReadOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        writeTerms(path);
        // Kept alive to the end of the test, so the file stays read-only while it is opened and
        // read.
        testsupport::ReadOnlyFile readOnly(path);
        if (!readOnly.isReadOnly())
            QSKIP("cannot bind the file read-only here");

        LocalDatabase local(path);
        QVERIFY(local.isReadOnly());
        // Only the primary code is compared, as SQLite may report a more specific extended code of
        // the same family.
        QCOMPARE(local.cannotWrite()->sqlitePrimaryCode(), SQLITE_READONLY);
        QVERIFY2(local.cannotWrite()->message().contains(u"the file is read-only"_s),
                 qPrintable(local.cannotWrite()->message()));
        QCOMPARE(store::BookmakerTermsStore(local).find(u"Velvet Odds"_s), (store::BookmakerTerms{u"5"_s, u"0.5"_s}));
    }

    // An older file that cannot be written cannot be brought up to date: refused with the cause, left as it was.
    void olderFileInAReadOnlyFolderIsRefusedWithItsCause()
    {
        testsupport::SmallFileSystem disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNotMounted()));
        const QString path = disk.filePath(u"local.sqlite"_s);
        // Version 2 needs a migration and so a write, unlike the up-to-date file above, which
        // opens read-only. Reading it at the old version is not an option, so the constructor
        // throws.
        LocalDatabase::createAtVersion(path, 2);
        QVERIFY(disk.makeReadOnly());
        try {
            LocalDatabase local(path);
            QFAIL("opened an older file it cannot bring up to date");
        } catch (const Failure &failure) {
            QVERIFY2(failure.message().contains(QDir::toNativeSeparators(path)), qPrintable(failure.message()));
            QVERIFY2(failure.message().contains(u"its folder is read-only"_s), qPrintable(failure.message()));
        }
    }

    // Codes with the cause and the advice expected for them. SQLITE_BUSY_SNAPSHOT is 517, that is
    // 5 + 2 * 256, and gets the words of its primary code 5, SQLITE_BUSY.
    // SQLITE_READONLY_DIRECTORY has words of its own, so the extended code must be looked at
    // before the primary one.
    void causesAreToldInWords_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("todo");
        QTest::newRow("full") << SQLITE_FULL << u"the disk is full"_s << u"Free some space"_s;
        QTest::newRow("read-only file") << SQLITE_READONLY << u"the file is read-only"_s << u"writable"_s;
        QTest::newRow("read-only folder")
            << SQLITE_READONLY_DIRECTORY << u"its folder is read-only"_s << u"Make the folder writable"_s;
        QTest::newRow("busy") << SQLITE_BUSY << u"another program holds the file"_s << u"Close the other program"_s;
        QTest::newRow("busy snapshot") << SQLITE_BUSY_SNAPSHOT << u"another program holds the file"_s
                                       << u"Close the other program"_s;
        QTest::newRow("not a database") << SQLITE_NOTADB << u"the file is not a database"_s << u"backup"_s;
    }

    void causesAreToldInWords()
    {
        QFETCH(int, code);
        QFETCH(QString, cause);
        QFETCH(QString, todo);
        // The message is the same in each data row while the code changes, so the right words can
        // only come from the code.
        const Failure failure(u"database or disk is full"_s, Failure::Kind::Database, code);
        QCOMPARE(store::causeInWords(failure), cause);
        QVERIFY2(store::whatToDo(failure).contains(todo), qPrintable(store::whatToDo(failure)));
        // Puts the action, the path and the cause together in one sentence, followed by the
        // assurance that nothing was changed.
        const QString told = store::toldFailure(failure, u"Settling trade 12"_s, u"/data/local.sqlite"_s).message();
        QVERIFY2(told.startsWith(u"Settling trade 12 failed on /data/local.sqlite: "_s + cause), qPrintable(told));
        QVERIFY2(told.contains(u"Nothing is changed."_s), qPrintable(told));
        // Bad input is the user's to read as it is.
        const Failure typing(u"Stake must be above 0"_s);
        QCOMPARE(store::toldFailure(typing, u"Settling trade 12"_s, u"/data/local.sqlite"_s).message(),
                 typing.message());
    }

    void backupIsAWholeConsistentCopy()
    {
        QTemporaryDir dir;
        Database db(dir.filePath(u"live.db"_s), Database::OpenMode::ReadWriteCreate);
        // In WAL mode fresh rows may still sit in the -wal file, so a copy of the main file alone
        // could miss them. backupTo() has to include them.
        db.execute("PRAGMA journal_mode = WAL; CREATE TABLE t (a); INSERT INTO t VALUES (1), (2), (3)");
        const QString copyPath = dir.filePath(u"copy.db"_s);
        db.backupTo(copyPath);
        db.execute("INSERT INTO t VALUES (4)"); // after the copy: not in it
        // Opening with ReadWrite also shows that backupTo() made the file, since this mode does
        // not create one.
        Database copy(copyPath, Database::OpenMode::ReadWrite);
        QCOMPARE(pragmaText(copy, "PRAGMA integrity_check"), u"ok"_s);
        QCOMPARE(pragmaText(copy, "SELECT group_concat(a) FROM t"), u"1,2,3"_s);
    }
};

// Runs the tests with a core application only, so no display is needed. The moc file below is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLocalDb)
#include "tst_localdb.moc"
