// The SQLite layer and the program's own database on real files: opening, migrations, transactions, backup.

#include "store/localdb.h"
#include "store/sqlite.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestLocalDb final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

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
        insert.bind(1, u"'); DROP TABLE t; --"_s);
        insert.bindUtf8(2, std::string_view());
        insert.bind(3, std::int64_t{9007199254740993});
        insert.bind(4, std::optional<double>());
        insert.run();
        Statement query = db.prepare("SELECT a, b, typeof(b), c, d FROM t");
        QVERIFY(query.step());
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
            throw Failure(u"half-way"_s);
        } catch (const Failure &) {
        }
        {
            Transaction transaction(db, Transaction::Kind::Immediate);
            db.execute("INSERT INTO t VALUES (2)");
            transaction.commit();
        }
        QCOMPARE(pragmaText(db, "SELECT group_concat(a) FROM t"), u"2"_s);
    }

    void freshDatabaseIsAtTheLatestVersionInWalWithForeignKeys()
    {
        const QString path = LocalDatabase::defaultPath();
        QFile::remove(path);
        QVERIFY2(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)), qPrintable(path));
        LocalDatabase local(path);
        QVERIFY(QFile::exists(path));
        QCOMPARE(local.db().userVersion(), LocalDatabase::latestVersion);
        QCOMPARE(pragmaText(local.db(), "PRAGMA journal_mode"), u"wal"_s);
        QCOMPARE(pragmaText(local.db(), "PRAGMA foreign_keys"), u"1"_s);
    }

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
            db.setUserVersion(LocalDatabase::latestVersion + 1);
        }
        try {
            LocalDatabase local(path);
            QFAIL("opened a database of a newer schema");
        } catch (const Failure &failure) {
            QVERIFY2(failure.message().contains(u"newer version"_s), qPrintable(failure.message()));
        }
        Database db(path, Database::OpenMode::ReadWrite);
        QCOMPARE(db.userVersion(), LocalDatabase::latestVersion + 1);
        QCOMPARE(pragmaText(db, "SELECT x FROM future"), u"kept"_s);
    }

    void backupIsAWholeConsistentCopy()
    {
        QTemporaryDir dir;
        Database db(dir.filePath(u"live.db"_s), Database::OpenMode::ReadWriteCreate);
        db.execute("PRAGMA journal_mode = WAL; CREATE TABLE t (a); INSERT INTO t VALUES (1), (2), (3)");
        const QString copyPath = dir.filePath(u"copy.db"_s);
        db.backupTo(copyPath);
        db.execute("INSERT INTO t VALUES (4)"); // after the copy: not in it
        Database copy(copyPath, Database::OpenMode::ReadWrite);
        QCOMPARE(pragmaText(copy, "PRAGMA integrity_check"), u"ok"_s);
        QCOMPARE(pragmaText(copy, "SELECT group_concat(a) FROM t"), u"1,2,3"_s);
    }
};

QTEST_GUILESS_MAIN(TestLocalDb)
#include "tst_localdb.moc"
