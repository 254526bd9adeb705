// The store on a real main.mdb: opening and its checks, the rewrite of the lines, the line query's filters.

#include "feed/linewriter.h"
#include "store/sqlite.h"
#include "store/store.h"
#include "store/writefailure.h"
#include "tests/support/testdatabase.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <chrono>
#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testsupport::TestDatabase;

// Each test makes a TestDatabase of its own and points a Store at its path. What the Store wrote
// is mostly checked with SQL run through the TestDatabase, so a wrong write can't be hidden by an
// equally wrong read in the Store.
class TestStore final : public QObject
{
    Q_OBJECT

private slots:
    void openFailuresNameTheProblem_data();
    void openFailuresNameTheProblem();
    void missingFileIsNotCreated();
    void opensAgainOnceTheFileIsThere();
    void opensAFileInAnOddlyNamedFolder();
    void rewriteReplacesEveryLine();
    void receivedBodiesAreStoredAsDecoded();
    void figuresAreReadExactly_data();
    void figuresAreReadExactly();
    void badRecordKeepsTheRowsBeforeIt_data();
    void badRecordKeepsTheRowsBeforeIt();
    void unwritableFileKeepsTheFormerLines_data();
    void unwritableFileKeepsTheFormerLines();
    void crashMidRewriteLeavesTheFormerOrAllNewLines();
    void cancelFromAnotherThreadRollsTheRewriteBack();
    void lineQueryFilters_data();
    void lineQueryFilters();
    void lineCarriesEveryColumn();
    void unusualTextsStoredAndListedAsSent();
    void lineQueryLeavesTheRewriteItsPageCache();
    void bookmakerListsFollowExclusions();
    void settingsRoundTrip();
    void failuresCarryTheirKind_data();
    void failuresCarryTheirKind();
    void eachStoredLineIsListedOnce_data();
    void eachStoredLineIsListedOnce();
    void drawAddressIsItsBookmakersFirstRow_data();
    void drawAddressIsItsBookmakersFirstRow();
};

namespace {

// One feed record: figure, the two bookmakers and the id; the other values fixed.
QString record(const QString &figure, const QString &bookmakerA, const QString &bookmakerB, const QString &id)
{
    // The figure goes in without quotes, so the caller decides between a bare number and a quoted
    // text such as 'abc'. The bookmaker names land inside quotes, so an apostrophe in them must
    // arrive doubled, as in O''Brien Sports.
    return u"(%1, 'Soccer', '12/05', '%2', 'Home', '2.10', '47.6', '%3', 'Away', '2.05', '48.8', 'Draw', 'NA', '', "
           "'%4');"_s.arg(figure, bookmakerA, bookmakerB, id);
}

// One three-way feed record, the draw at drawBookmaker; a drawOdds of 'NA' makes it two-way, Draw a mere text.
QString threeWayRecord(const QString &id, const QString &drawBookmaker, const QString &drawOdds = u"3.3"_s)
{
    // The figure is fixed at 1.2. Tests that write two of these records expect them listed in the
    // order they were written.
    return u"(1.2, 'Soccer', '12/05', 'Zeta', 'Home', '3.1', '', 'Omega', 'Away', '3.2', '', '%1', '%2', '', '%3');"_s
        .arg(drawBookmaker, drawOdds, id);
}

// Hands back the failure itself, so that its kind and codes can be checked as well as its message.
// Nothing comes back when the action succeeds, and an exception of another type passes through to
// the caller.
std::optional<store::Failure> caught(const std::function<void()> &action)
{
    try {
        action();
    } catch (const store::Failure &failure) {
        return failure;
    }
    return std::nullopt;
}

// An empty result means that no store::Failure was thrown, so tests use isEmpty() or a comparison
// with QString() to tell success from failure.
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const store::Failure &failure) {
        return failure.message();
    }
    return {};
}

} // namespace

// Each row damages a good database in one way, by SQL or by new file content, and gives the piece
// of text the message must contain to point at the damage.
void TestStore::openFailuresNameTheProblem_data()
{
    QTest::addColumn<QString>("sabotage");
    QTest::addColumn<QByteArray>("fileContent"); // replaces the file when not empty
    QTest::addColumn<QString>("named");

    QTest::newRow("missing column") << u"ALTER TABLE arbit DROP COLUMN CountryB"_s << QByteArray()
                                    << u"arbit.CountryB"_s;
    QTest::newRow("text where a number belongs")
        << u"DROP TABLE options; CREATE TABLE options (refrate TEXT, defamount REAL, arblevel REAL, "
           "oddnatation TEXT)"_s
        << QByteArray() << u"options.refrate"_s;
    QTest::newRow("number where text belongs")
        << u"DROP TABLE provider; CREATE TABLE provider (Bookmaker TEXT, url INTEGER)"_s << QByteArray()
        << u"provider.url"_s;
    QTest::newRow("missing table") << u"DROP TABLE exclude"_s << QByteArray() << u"exclude"_s;
    // An empty sabotage skips the SQL. The 4096 bytes lack the header that an SQLite file begins
    // with.
    QTest::newRow("not a database") << QString() << QByteArray(4096, 'x') << u"not a database"_s;
}

void TestStore::openFailuresNameTheProblem()
{
    QFETCH(QString, sabotage);
    QFETCH(QByteArray, fileContent);
    QFETCH(QString, named);

    // The damage is done before the Store exists, so its first open already meets the broken file.
    TestDatabase db;
    if (!sabotage.isEmpty())
        db.exec(sabotage);
    if (!fileContent.isEmpty()) {
        // The QFile is local to this block, so its content is flushed and the file closed before
        // the Store opens the same path.
        QFile file(db.path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(fileContent);
    }
    store::Store store(db.path());

    const QString message = failureOf([&] { store.open(); });
    QVERIFY2(message.contains(named), qPrintable(message));
    // A failed open must leave the store closed. Otherwise the later query would run on a database
    // whose checks did not pass.
    QVERIFY(!store.isOpen());
    // Every later use tries again and fails the same way.
    QCOMPARE(failureOf([&] { store.queryLines(100); }), message);
}

// SQLite can create a file that it is asked to open. A mistyped path would then give an empty
// database instead of an error, so the absence of the file is checked after each attempt.
void TestStore::missingFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"main.mdb"_s);
    store::Store store(path);

    const QString message = failureOf([&] { store.open(); });
    QVERIFY2(message.contains(u"does not exist"), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY(!QFile::exists(path));
    // Writing opens the store by itself, so this second way in must refuse as well, even for an
    // empty feed.
    QVERIFY(!failureOf([&] { feed::writeLines(store, u""_s); }).isEmpty());
    QVERIFY(!QFile::exists(path));
}

// The first open fails while the file is away. The same Store object must then succeed once it is
// back, so a failure may not be remembered for good.
void TestStore::opensAgainOnceTheFileIsThere()
{
    TestDatabase db;
    const QString moved = db.folder() + u"/elsewhere.mdb"_s;
    QVERIFY(QFile::rename(db.path(), moved));
    store::Store store(db.path());
    QVERIFY(!failureOf([&] { store.open(); }).isEmpty());

    QVERIFY(QFile::rename(moved, db.path()));
    store.ensureOpen();
    QVERIFY(store.isOpen());
    QCOMPARE(store.readSettings().refrate, 1);
}

void TestStore::opensAFileInAnOddlyNamedFolder()
{
    // The file is opened through an SQLite URI: characters that mean something in a URI must still name the file.
    TestDatabase db;
    // In a URI "#" starts the fragment, "?" starts the query and "%20" stands for a blank. Left
    // unescaped, each of them would change the path that SQLite sees. The é adds a character
    // outside ASCII.
    const QString folder = db.folder() + u"/a #1?x=%20 é"_s;
    QVERIFY(QDir().mkpath(folder));
    // The copy holds the same tables as the original, so a write that lands in the wrong one of
    // the two shows in the counts below.
    QVERIFY(QFile::copy(db.path(), folder + u"/main.mdb"_s));
    store::Store store(folder + u"/main.mdb"_s);
    feed::writeLines(store, record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"here"_s));
    QCOMPARE(store.queryLines(100)->size(), std::size_t(1));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"main.mdb"_s}); // no stray file beside it
    QCOMPARE(db.scalar(u"SELECT count(*) FROM arbit"_s).toInt(), 0);           // and the original untouched
}

// The first feed leaves two lines, so the single Id found after the second feed shows that the old
// ones were removed and not added to.
void TestStore::rewriteReplacesEveryLine()
{
    TestDatabase db;
    store::Store store(db.path());
    feed::writeLines(store, QString(record(u"1"_s, u"Alpha Bet"_s, u"Omega"_s, u"old-1"_s) +
                                    record(u"2"_s, u"Alpha Bet"_s, u"Omega"_s, u"old-2"_s)));

    // Bare numbers in text columns keep the feed's digits; a quoted figure converts.
    feed::writeLines(store,
                     u"(' 1.5 ', 's', 'd', 'Zeta', 'p', 2.50, 47.60, 'Omega', 'q', 1e2, NULL, '', 'NA', '', 7);"_s);

    // The bare 7 is read back as the text "7".
    QCOMPARE(db.column(u"SELECT Id FROM arbit"_s), QStringList{u"7"_s});
    QCOMPARE(db.scalar(u"SELECT typeof(Arbitrage) || ':' || Arbitrage FROM arbit"_s).toString(), u"real:1.5"_s);
    // Had 1e2 passed through a number on its way, it would come back as 100.0, and 2.50 as 2.5.
    QCOMPARE(db.column(u"SELECT OddsA || '|' || PercA || '|' || OddsB FROM arbit"_s), QStringList{u"2.50|47.60|1e2"_s});
    // Checked apart from the others, because joining a NULL with || makes the whole SQL result
    // NULL.
    QCOMPARE(db.scalar(u"SELECT PercB IS NULL FROM arbit"_s).toInt(), 1);

    // An empty feed is a valid rewrite with no records, and it leaves the table empty without
    // raising a failure.
    feed::writeLines(store, u""_s);
    QCOMPARE(db.scalar(u"SELECT count(*) FROM arbit"_s).toInt(), 0);
    QCOMPARE(db.integrityCheck(), u"ok"_s);
}

void TestStore::receivedBodiesAreStoredAsDecoded()
{
    // The rewrite from the bytes as received: a UTF-8 body a record at a time, any other one decoded whole; both
    // store what the decoded text gives, and a bad record fails alike.
    const QString body = record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"München"_s) + u"\r\n"_s +
                         record(u"2"_s, u"O''Brien Sports"_s, u"Omega"_s, u"Café"_s) + u"\n"_s;
    // The figure is stored as a real number, so SQLite turns the feed's 1 into the text "1.0" when
    // it is joined.
    const QString everyRow = u"SELECT Arbitrage || '|' || BookmakerA || '|' || Id FROM arbit ORDER BY rowid"_s;
    TestDatabase db;
    store::Store store(db.path());
    feed::writeLines(store, body);
    // The rows written from the decoded text serve as the yardstick for both byte forms below.
    const QStringList expected = db.column(everyRow);
    QCOMPARE(expected, (QStringList{u"1.0|Zeta|München"_s, u"2.0|O'Brien Sports|Café"_s}));

    // The first body has a byte order mark and a blank line ahead of its records, which must not
    // count as data. The second is Latin-1, in which ü and é are single bytes that would not be
    // valid UTF-8, so the charset in the content type has to be heeded.
    const QList<std::pair<QByteArray, QByteArray>> received{
        {QByteArray("\xEF\xBB\xBF \r\n") + body.toUtf8(), QByteArray("text/plain")},
        {body.toLatin1(), QByteArray("text/plain; charset=ISO-8859-1")},
    };
    for (const auto &[bytes, contentType] : received) {
        // Empties the table first, so that rows left from the step before can't pass for the
        // result of writeBody.
        feed::writeLines(store, u""_s);
        feed::writeBody(store, bytes, contentType);
        QCOMPARE(db.column(everyRow), expected);

        // The third record breaks off in the middle. The two before it are complete and must be
        // stored, on both ways of decoding and with the same message.
        const QByteArray cut = bytes + QByteArray("(3, 'Soccer'");
        QCOMPARE(failureOf([&] { feed::writeBody(store, cut, contentType); }), u"Record 3 has no closing \";\""_s);
        QCOMPARE(db.column(everyRow), expected);
    }
}

void TestStore::figuresAreReadExactly_data()
{
    QTest::addColumn<QString>("literal");

    QTest::newRow("plain") << u"1.85"_s;
    QTest::newRow("signed, quoted with blanks") << u"' +2.5 '"_s;
    QTest::newRow("negative with exponent") << u"-2.5e-3"_s;
    QTest::newRow("fraction only") << u".5"_s;
    QTest::newRow("point without fraction") << u"'7.'"_s;
    // One step above the double nearest to 0.3. A reader that rounds to fewer digits would give
    // 0.3 instead.
    QTest::newRow("seventeen digits") << u"0.30000000000000004"_s;
    // 72 characters in all, the "1." and seventy ones, so the literal doesn't fit a buffer of 64.
    QTest::newRow("longer than 64 characters") << u"1.%1"_s.arg(QString(70, u'1'));
    // Too small for a double. The test asks Qt whether it reads such a literal and expects the
    // store to agree.
    QTest::newRow("below the smallest double") << u"1e-400"_s;
}

void TestStore::figuresAreReadExactly()
{
    // Every figure stored is the double nearest to its literal, as Qt reads one.
    QFETCH(QString, literal);

    TestDatabase db;
    store::Store store(db.path());
    QString text = literal;
    // Brings the literal to the bare number that Qt can read: "' +2.5 '" loses its quotes here and
    // its blanks in trimmed(), leaving "+2.5".
    text.remove(u'\'');
    bool ok = false;
    const double expected = text.trimmed().toLatin1().toDouble(&ok);
    const QString message = failureOf([&] { feed::writeLines(store, record(literal, u"Zeta"_s, u"Omega"_s, u"x"_s)); });
    // What Qt can't read as a double the store must refuse as well, with the usual message for a
    // bad figure. No stored value is left to compare then.
    if (!ok) {
        QVERIFY2(message.contains(u"is not a number"), qPrintable(message));
        return;
    }
    QCOMPARE(message, QString());
    QCOMPARE(db.scalar(u"SELECT Arbitrage FROM arbit"_s).toDouble(), expected);
    // A level this high lets through each figure of the rows, so the query can't filter the line
    // away.
    const auto lines = store.queryLines(1e300);
    QCOMPARE(lines->arbitrage(0), std::optional<double>(expected));
}

void TestStore::badRecordKeepsTheRowsBeforeIt_data()
{
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("message");

    QTest::newRow("non-numeric arbitrage") << record(u"'abc'"_s, u"Zeta"_s, u"Omega"_s, u"bad"_s)
                                           << u"Record 2: the arbitrage figure 'abc' is not a number"_s;
    QTest::newRow("empty arbitrage") << record(u"''"_s, u"Zeta"_s, u"Omega"_s, u"bad"_s)
                                     << u"Record 2: the arbitrage figure '' is not a number"_s;
    // The Id is the value left out. The count in the message is that of the values found, not the
    // position of the gap.
    QTest::newRow("14 values") << u"(1, 's', 'd', 'A', 'p', '2', 'x', 'B', 'q', '2', 'x', '', 'NA', '');"_s
                               << u"Record 2: expected 15 values, found 14"_s;
    // Without its ";" a record runs on into the next one, up to that one's ";".
    QTest::newRow("missing semicolon") << record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"bad"_s).chopped(1)
                                       << u"Record 2: unexpected text after the closing \")\""_s;
}

// A bad record ends the rewrite but doesn't undo it. The old line is gone, the record before the
// bad one is stored, and the good one after it is not reached.
void TestStore::badRecordKeepsTheRowsBeforeIt()
{
    QFETCH(QString, bad);
    QFETCH(QString, message);

    TestDatabase db;
    store::Store store(db.path());
    feed::writeLines(store, record(u"9"_s, u"Zeta"_s, u"Omega"_s, u"old"_s));

    // The bad record stands second, which is why the messages in the rows say "Record 2": counting
    // starts at 1.
    const QString body = record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"first"_s) + u"\n"_s + bad + u"\n"_s +
                         record(u"3"_s, u"Zeta"_s, u"Omega"_s, u"dropped"_s);
    QCOMPARE(failureOf([&] { feed::writeLines(store, body); }), message);

    QCOMPARE(db.column(u"SELECT Id FROM arbit ORDER BY rowid"_s), QStringList{u"first"_s});
    QCOMPARE(db.integrityCheck(), u"ok"_s);
    // The connection is left usable, with no transaction hanging open.
    feed::writeLines(store, record(u"4"_s, u"Zeta"_s, u"Omega"_s, u"next"_s));
    QCOMPARE(db.column(u"SELECT Id FROM arbit"_s), QStringList{u"next"_s});
}

// Here the file is at fault and not a record, so the outcome is the opposite of that for a bad
// record: the rewrite is undone as a whole.
void TestStore::unwritableFileKeepsTheFormerLines_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<store::WriteProblem>("problem");

    QTest::newRow("read-only file") << u"read-only"_s << store::WriteProblem::ReadOnlyFile;
    QTest::newRow("held by another connection") << u"held"_s << store::WriteProblem::Busy;
    QTest::newRow("full part-way through the new lines") << u"full"_s << store::WriteProblem::DiskFull;
}

void TestStore::unwritableFileKeepsTheFormerLines()
{
    QFETCH(QString, situation);
    QFETCH(store::WriteProblem, problem);

    TestDatabase db;
    store::Store store(db.path());
    feed::writeLines(store, QString(record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"old-1"_s) +
                                    record(u"2"_s, u"Zeta"_s, u"Omega"_s, u"old-2"_s)));
    // The transaction refers to the connection, so it is declared after it and is destroyed before
    // it.
    std::optional<store::sql::Database> other;
    std::optional<store::sql::Transaction> otherWrite;
    if (situation == u"read-only") {
        // Root writes a file of mode 0444 all the same: SQLite is told to refuse, as it does for anyone else.
        store.database().execute("PRAGMA query_only = ON");
    } else if (situation == u"held") {
        // Cuts the wait for the lock to 50 ms, so that the write fails soon instead of holding up
        // the test.
        store.database().setBusyTimeout(std::chrono::milliseconds(50));
        other.emplace(db.path(), store::sql::Database::OpenMode::ReadWrite);
        // An immediate transaction takes the write lock at its start, without having to write
        // anything first.
        otherWrite.emplace(*other, store::sql::Transaction::Kind::Immediate);
    } else {
        // SQLite's page limit at the pages the file has now: the disk fills after the first few hundred rows.
        store.database().execute("PRAGMA max_page_count = 1");
    }
    // Enough records to outgrow the pages the file has, so that the "full" case fails after rows
    // have already been replaced.
    QString body;
    for (int i = 0; i < 3000; ++i)
        body += record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"new-%1"_s.arg(i));

    const std::optional<store::Failure> failure = caught([&] { feed::writeLines(store, body); });
    QVERIFY(failure);
    QCOMPARE(failure->kind(), store::Failure::Kind::Database); // the file is to blame, never a record
    QCOMPARE(store::writeProblemOf(*failure), problem);
    // The other connection lets go of the file before the lines are read back. In the other two
    // situations there is nothing to reset.
    otherWrite.reset();
    QCOMPARE(db.column(u"SELECT Id FROM arbit ORDER BY rowid"_s), (QStringList{u"old-1"_s, u"old-2"_s}));
    QCOMPARE(db.integrityCheck(), u"ok"_s);
}

void TestStore::crashMidRewriteLeavesTheFormerOrAllNewLines()
{
    TestDatabase db;
    {
        // The Store lives in a block of its own so that its connection is closed before the fork.
        // An SQLite connection must not be carried over into a child process.
        store::Store store(db.path());
        feed::writeLines(store, QString(record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"old-1"_s) +
                                        record(u"2"_s, u"Zeta"_s, u"Omega"_s, u"old-2"_s)));
    }
    constexpr int count = 100'000;
    QString body;
    for (int i = 0; i < count; ++i)
        body += record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"new-%1"_s.arg(i));

    // A process of its own rewrites, and is killed once its transaction has begun writing.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The child opens a connection of its own. Any exception is swallowed, since one that
        // escaped would carry on running the test code in the child. The _exit that follows skips
        // destructors and exit handlers, so the child doesn't clean up the database that the
        // parent still uses.
        store::Store store(db.path());
        try {
            feed::writeLines(store, body);
        } catch (...) {
        }
        ::_exit(0);
    }
    // In rollback mode SQLite keeps the pages it is about to change in a file named after the
    // database with "-journal" added. Its appearance shows that the transaction has begun to
    // write.
    const QString journal = db.path() + u"-journal"_s;
    // Waits about two seconds at most. If the journal isn't seen in that time, the test goes on
    // and the checks below still hold.
    for (int i = 0; i < 2000 && !QFile::exists(journal); ++i)
        QTest::qSleep(1);
    // Gives the child a little time to get into the new rows, so that the kill tends to fall
    // within the rewrite.
    QTest::qSleep(20);
    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped, it is certainly gone and the system has released its file locks,
    // so the database can be examined.
    QCOMPARE(::waitpid(child, &status, 0), child);

    // If the child left a journal behind, SQLite uses it to restore the former pages when the file
    // is next read.
    QCOMPARE(db.integrityCheck(), u"ok"_s);
    const QStringList ids = db.column(u"SELECT Id FROM arbit ORDER BY rowid"_s);
    // Exactly the former lines, or every one of the new: never a part of them, never none.
    bool whole = ids.size() == count;
    // Compares the ids one by one and in order, so the right number of rows with a gap or a repeat
    // among them doesn't count as whole.
    for (qsizetype i = 0; whole && i < ids.size(); ++i)
        whole = ids[i] == u"new-%1"_s.arg(i);
    // Both outcomes are accepted because the kill can't be timed exactly: the child may have
    // committed before it arrives. On failure the first five ids are printed.
    QVERIFY2(ids == (QStringList{u"old-1"_s, u"old-2"_s}) || whole,
             qPrintable(u"%1 lines: "_s.arg(ids.size()) + ids.mid(0, 5).join(u',')));
}

void TestStore::cancelFromAnotherThreadRollsTheRewriteBack()
{
    // As at Exit during a refresh: the worker's rewrite is cancelled from the window thread.
    TestDatabase db;
    store::Store store(db.path());
    feed::writeLines(store, record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"old"_s));
    QString body;
    // So many records that the rewrite is still running when the cancel arrives.
    for (int i = 0; i < 200'000; ++i)
        body += record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"new-%1"_s.arg(i));

    QString message;
    // The worker fills message and this thread reads it after join(), so the string needs no lock.
    std::thread worker([&] { message = failureOf([&] { feed::writeLines(store, body); }); });
    const QString journal = db.path() + u"-journal"_s;
    // Waiting for the journal makes sure that there is a started transaction to roll back. A
    // cancel sent earlier would merely test a refusal to start.
    for (int i = 0; i < 2000 && !QFile::exists(journal); ++i)
        QTest::qSleep(1);
    // Called while the worker is inside writeLines on the same Store, so cancel() has to work from
    // another thread without waiting for the rewrite to end.
    store.cancel();
    worker.join();

    QCOMPARE(message, u"The refresh was cancelled"_s);
    QCOMPARE(db.column(u"SELECT Id FROM arbit"_s), QStringList{u"old"_s});
    QCOMPARE(db.integrityCheck(), u"ok"_s);
    // Cancelled for good: nothing is written after it.
    QCOMPARE(failureOf([&] { feed::writeLines(store, u""_s); }), u"The refresh was cancelled"_s);
    // The empty feed would have cleared the table if it had been written, so the one remaining
    // line shows that it wasn't.
    QCOMPARE(db.scalar(u"SELECT count(*) FROM arbit"_s).toInt(), 1);
}

void TestStore::lineQueryFilters_data()
{
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<double>("level");
    QTest::addColumn<QStringList>("listed"); // ids, in the order listed

    // The lines, by id: figure, A, B.
    //   low    0.5  Zeta       Omega
    //   three  1.2  Zeta       Omega      (three-way, draw at "Draw")
    //   drawAt 1.3  Zeta       Omega      (three-way, draw at Alpha Bet)
    //   twoAt  1.4  Zeta       Omega      (two-way, whose Draw text names Alpha Bet: no bet there)
    //   alpha  2    Alpha Bet  Omega
    //   upper  2.5  ALPHA BET  omega      (names in another case)
    //   toB    3    Zeta       Alpha Bet
    //   quote  3.5  O'Brien Sports  Zeta
    //   nobody 1    Nobody     Omega      (no provider row)
    //   high   4    Zeta       Omega
    const QStringList all{u"low"_s,   u"three"_s, u"drawAt"_s, u"twoAt"_s, u"alpha"_s,
                          u"upper"_s, u"toB"_s,   u"quote"_s,  u"high"_s};
    QTest::newRow("ascending by figure, unknown bookmaker left out") << QStringList() << 100.0 << all;
    // The level is an upper limit that includes its own value: toB at 3 is listed, while quote at
    // 3.5 and high at 4 are not.
    QTest::newRow("figure equal to the level is listed")
        << QStringList() << 3.0
        << QStringList{u"low"_s, u"three"_s, u"drawAt"_s, u"twoAt"_s, u"alpha"_s, u"upper"_s, u"toB"_s};
    // Takes away alpha and upper as A, toB as B and drawAt through its draw. The line twoAt stays,
    // since its draw odds of NA mean that no bet is placed at the bookmaker named there.
    QTest::newRow("excluded bookmaker left out as A, as B and as the draw's")
        << QStringList{u"Alpha Bet"_s} << 100.0 << QStringList{u"low"_s, u"three"_s, u"twoAt"_s, u"quote"_s, u"high"_s};
    // Most lines have Zeta on one side. What remains is alpha and upper, whose sides are Alpha Bet
    // and Omega.
    QTest::newRow("exclusion ignores case, on either side")
        << QStringList{u"zeta"_s} << 100.0 << QStringList{u"alpha"_s, u"upper"_s};
    // Omega stands as B in eight of the ten lines. Left over are toB, between Zeta and Alpha Bet,
    // and quote, between O'Brien Sports and Zeta.
    QTest::newRow("excluded only as B") << QStringList{u"Omega"_s} << 100.0 << QStringList{u"toB"_s, u"quote"_s};
    QTest::newRow("name with an apostrophe excluded")
        << QStringList{u"O'Brien Sports"_s} << 100.0
        << QStringList{u"low"_s, u"three"_s, u"drawAt"_s, u"twoAt"_s, u"alpha"_s, u"upper"_s, u"toB"_s, u"high"_s};
    // The smallest figure is 0.5, so a level of 0.25 lists nothing. That is an empty result and
    // not a failure.
    QTest::newRow("level below every figure") << QStringList() << 0.25 << QStringList();
}

void TestStore::lineQueryFilters()
{
    QFETCH(QStringList, excluded);
    QFETCH(double, level);
    QFETCH(QStringList, listed);

    TestDatabase db;
    store::Store store(db.path());
    // The records are written out of figure order, beginning with 4 and ending with 0.5, so the
    // ascending order expected must come from the query and not from the order of storage.
    feed::writeLines(store,
                     QString(record(u"4"_s, u"Zeta"_s, u"Omega"_s, u"high"_s) +
                             record(u"3"_s, u"Zeta"_s, u"Alpha Bet"_s, u"toB"_s) +
                             record(u"1"_s, u"Nobody"_s, u"Omega"_s, u"nobody"_s) +
                             record(u"2.5"_s, u"ALPHA BET"_s, u"omega"_s, u"upper"_s) +
                             record(u"2"_s, u"Alpha Bet"_s, u"Omega"_s, u"alpha"_s) +
                             record(u"3.5"_s, u"O''Brien Sports"_s, u"Zeta"_s, u"quote"_s) +
                             u"(1.2, 'Soccer', '12/05', 'Zeta', 'Home', '3.1', '', 'Omega', 'Away', '3.2', '', 'Draw', "
                             "'3.3', '', 'three');"_s +
                             u"(1.3, 'Soccer', '12/05', 'Zeta', 'Home', '3.1', '', 'Omega', 'Away', '3.2', '', "
                             "'alpha bet', '3.3', '', 'drawAt');"_s +
                             u"(1.4, 'Soccer', '12/05', 'Zeta', 'Home', '2.1', '', 'Omega', 'Away', '2.2', '', "
                             "'Alpha Bet', 'NA', '', 'twoAt');"_s +
                             record(u"0.5"_s, u"Zeta"_s, u"Omega"_s, u"low"_s)));
    // The names are excluded after the lines are stored: exclusion acts when the lines are queried
    // and removes nothing from the table.
    for (const QString &name : excluded)
        store.excludeBookmaker(name);

    const std::shared_ptr<const store::LineSnapshot> lines = store.queryLines(level);
    QStringList ids;
    for (std::size_t row = 0; row < lines->size(); ++row)
        ids << lines->text(row, store::Column::Id);
    QCOMPARE(ids, listed);
    QCOMPARE(db.scalar(u"SELECT count(*) FROM arbit"_s).toInt(), 10); // the unlisted lines are still stored
}

void TestStore::lineCarriesEveryColumn()
{
    TestDatabase db;
    store::Store store(db.path());
    feed::writeLines(store,
                     u"(1.85, 'Tennis', '12/05 19:45', 'alpha bet', 'Nadal', '2.10', '47.6', 'Omega', 'Federer', "
                     "'2.05', '48.8', 'Draw', 'NA', 'pd', 'id-1');"_s);
    // Neither column is among the fifteen values of a feed record, so they are filled by SQL to
    // show that the query carries them too.
    db.exec(u"UPDATE arbit SET CountryA = 'ES', nWay = '2'"_s);

    const auto lines = store.queryLines(2);
    QCOMPARE(lines->size(), std::size_t(1));
    const store::ArbitrageLine line = lines->line(0);
    QCOMPARE(line.arbitrage, std::optional<double>(1.85));
    QCOMPARE(line.text(store::Column::Sport), u"Tennis"_s);
    QCOMPARE(line.text(store::Column::BookmakerA), u"alpha bet"_s); // as the feed spells it
    QCOMPARE(line.text(store::Column::OddsD), u"NA"_s);
    QCOMPARE(line.text(store::Column::PercD), u"pd"_s);
    QCOMPARE(line.text(store::Column::nWay), u"2"_s);
    QCOMPARE(line.text(store::Column::CountryA), u"ES"_s);
    // Neither the feed nor the update sets UrlA, and a column without a value reads as an empty
    // text.
    QCOMPARE(line.text(store::Column::UrlA), QString());
    QCOMPARE(line.text(store::Column::Id), u"id-1"_s);
    // The addresses come from the bookmaker table. The feed's "alpha bet" finds the row of Alpha
    // Bet, so the match ignores case, while the line keeps the feed's own spelling.
    QCOMPARE(line.text(store::Column::bmaurl), u"http://127.0.0.1:1/alphabet"_s);
    QCOMPARE(line.text(store::Column::bmburl), u"http://127.0.0.1:1/omega"_s);
}

void TestStore::unusualTextsStoredAndListedAsSent()
{
    // Texts beyond Latin-1 (and beyond 16 bits), doubled quotes, bare numbers, NULLs, blanks: stored and listed as
    // sent, and a bad record fails naming itself.
    const QString body = u"(2.5, 'Fußball ⚽', '12/05 19:45', 'o''brien sports', 'St. Mary''s', 2.10, ' 47.6 ', "
                         "'Omega', 'Ζεύς', '2.05', NULL, '', 'NA', '', 'id-1');\n"
                         "(' 0.75 ', 'Tennis', '', 'Alpha Bet', '', '1.9', '', 'Zeta', 'B', '2.2', '', 'Draw', '3.4', "
                         "'29.4', 7);(NULL, 'x', 'd', 'Zeta', 'p', '2', 'x', 'Omega', 'q', '2', 'x', '', 'NA', '', "
                         "'no figure');"_s;
    // Lists the columns that belong to the table arbit, leaving out those the query gets
    // elsewhere, such as the bookmakers' addresses. SQL's quote() writes a NULL as the word NULL,
    // so a missing value neither blanks the joined row nor looks like an empty text.
    QStringList quoted;
    for (const store::ColumnDefinition &column : store::columnDefinitions) {
        if (column.source == store::ColumnSource::Arbit)
            quoted << u"quote(%1)"_s.arg(store::columnName(column.column));
    }
    const QString everyColumn = u"SELECT %1 FROM arbit ORDER BY rowid"_s.arg(quoted.join(u" || '|' || "_s));

    TestDatabase db;
    store::Store store(db.path());
    feed::writeLines(store, body);
    const QStringList stored = db.column(everyColumn);
    QCOMPARE(stored.size(), 3);
    // Sections 0 to 6 are the figure, the sport, the date and the four values of side A. The bare
    // 2.10 has become the text '2.10', and the blanks round 47.6 are kept because that column
    // holds text.
    QCOMPARE(stored[0].section(u'|', 0, 6), u"2.5|'Fußball ⚽'|'12/05 19:45'|'o''brien sports'|'St. Mary''s'|"
                                            "'2.10'|' 47.6 '"_s);
    QCOMPARE(stored[0].section(u'|', 10, 13), u"NULL|''|'NA'|''"_s); // '' stays an empty text, NULL a NULL
    QCOMPARE(stored[1].section(u'|', 0, 0), u"0.75"_s);
    // A NULL figure is accepted and stored, unlike a text that isn't a number.
    QCOMPARE(stored[2].section(u'|', 0, 0), u"NULL"_s);

    const auto lines = store.queryLines(100);
    QList<QStringList> listed;
    for (std::size_t row = 0; row < lines->size(); ++row) {
        QStringList texts;
        for (int c = 0; c < store::ColumnCount; ++c)
            texts << lines->text(row, store::Column(c));
        listed << texts;
    }
    QCOMPARE(listed.size(), 2); // the line without a figure passes no level
    // Listed first because 0.75 is below 2.5, although it was stored second.
    QCOMPARE(listed[0][int(store::Column::Id)], u"7"_s);
    QCOMPARE(listed[1][int(store::Column::PlayerB)], u"Ζεύς"_s);
    QCOMPARE(listed[1][int(store::Column::Sport)], u"Fußball ⚽"_s);
    // The doubled apostrophe has become a single one by the time the name is looked up, and the
    // lower case does no harm, so the address of O'Brien Sports is found.
    QCOMPARE(listed[1][int(store::Column::bmaurl)], u"http://127.0.0.1:1/obrien"_s);

    QCOMPARE(failureOf([&] {
                 feed::writeLines(store, QString(record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"kept"_s) +
                                                 record(u"'x'"_s, u"Zeta"_s, u"Omega"_s, u"bad"_s)));
             }),
             u"Record 2: the arbitrage figure 'x' is not a number"_s);
    QCOMPARE(db.column(u"SELECT Id FROM arbit"_s), QStringList{u"kept"_s});
}

void TestStore::lineQueryLeavesTheRewriteItsPageCache()
{
    // The line query runs on a small page cache; the next rewrite gets SQLite's own size back.
    TestDatabase db;
    store::Store store(db.path());
    feed::writeLines(store, record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"a"_s));
    // This query has to run first, since it is what changes the cache size that is read next.
    QCOMPARE(store.queryLines(100)->size(), std::size_t(1));
    // The cache size belongs to a connection and not to the file, so the store's own connection
    // must be asked.
    store::sql::Statement cacheSize = store.database().prepare("PRAGMA cache_size");
    QVERIFY(cacheSize.step());
    // A negative size is a number of KiB, so this is 2000 KiB, SQLite's usual default.
    QCOMPARE(cacheSize.int64(0), std::int64_t(-2000));
}

void TestStore::bookmakerListsFollowExclusions()
{
    TestDatabase db;
    store::Store store(db.path());
    // Excluded in the reverse of alphabetical order, yet both lists are expected sorted by name.
    // The apostrophe shows that names reach the SQL intact.
    store.excludeBookmaker(u"O'Brien Sports"_s);
    store.excludeBookmaker(u"Alpha Bet"_s);
    QCOMPARE(store.includedBookmakers(), (QStringList{u"Omega"_s, u"Zeta"_s}));
    QCOMPARE(store.excludedBookmakers(), (QStringList{u"Alpha Bet"_s, u"O'Brien Sports"_s}));

    // Including a bookmaker again undoes its exclusion alone: Alpha Bet stays excluded, and
    // O'Brien Sports goes back to its place in the order.
    store.includeBookmaker(u"O'Brien Sports"_s);
    QCOMPARE(store.excludedBookmakers(), QStringList{u"Alpha Bet"_s});
    QCOMPARE(store.includedBookmakers(), (QStringList{u"O'Brien Sports"_s, u"Omega"_s, u"Zeta"_s}));
}

void TestStore::settingsRoundTrip()
{
    // The three numbers are the settings the database is created with: refrate 3, defamount 250
    // and arblevel 2.5.
    TestDatabase db({{u"Zeta"_s, u"http://z.example/"_s}}, 3, 250, 2.5);
    store::Store store(db.path());
    store::Settings settings = store.readSettings();
    QCOMPARE(settings.refrate, 3);
    QCOMPARE(settings.defamount, std::optional<double>(250));
    QCOMPARE(settings.arblevel, std::optional<double>(2.5));
    QCOMPARE(settings.oddnatation, u"European"_s);

    settings.refrate = 5;
    // An amount that isn't set must come back as not set, and not as 0.
    settings.defamount.reset();
    store.writeSettings(settings);
    // Saving replaces the one settings row. A second row would make it unclear which of them is
    // read next.
    QCOMPARE(db.scalar(u"SELECT count(*) FROM options"_s).toInt(), 1);
    QCOMPARE(store.readSettings().refrate, 5);
    QVERIFY(!store.readSettings().defamount);
}

void TestStore::failuresCarryTheirKind_data()
{
    using Kind = store::Failure::Kind;
    QTest::addColumn<QString>("situation");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("sqliteCode");  // SQLite's primary result code; 0 when the failure is not SQLite's
    QTest::addColumn<QString>("message"); // how the message starts, as it always has

    // The store reports a missing file as a failure of its own kind, so no SQLite code goes with
    // it.
    QTest::newRow("missing file") << u"missing file"_s << Kind::Missing << 0 << u"Cannot open the database "_s;
    QTest::newRow("read-only file, written") << u"read-only file"_s << Kind::Database << SQLITE_READONLY
                                             << u"Cannot save the settings: attempt to write a readonly database"_s;
    // This row and the read-only one share kind and opening words, so the SQLite code is what
    // tells the two causes apart.
    QTest::newRow("database locked by another connection's write")
        << u"locked"_s << Kind::Database << SQLITE_BUSY << u"Cannot save the settings: database is locked"_s;
    QTest::newRow("not a database") << u"not a database"_s << Kind::Database << SQLITE_NOTADB
                                    << u"Cannot open the database "_s;
    QTest::newRow("missing column") << u"missing column"_s << Kind::Schema << 0 << u"The database "_s;
    QTest::newRow("no settings row") << u"no settings row"_s << Kind::Missing << 0
                                     << u"Cannot read the settings: the table options has no row"_s;
    QTest::newRow("record of too few values")
        << u"short record"_s << Kind::BadRecord << 0 << u"Record 2: expected 15 values, found 2"_s;
    QTest::newRow("figure that is not a number")
        << u"bad figure"_s << Kind::BadRecord << 0 << u"Record 1: the arbitrage figure 'x' is not a number"_s;
    QTest::newRow("cancelled") << u"cancelled"_s << Kind::Cancelled << 0 << u"The refresh was cancelled"_s;
}

void TestStore::failuresCarryTheirKind()
{
    QFETCH(QString, situation);
    QFETCH(store::Failure::Kind, kind);
    QFETCH(int, sqliteCode);
    QFETCH(QString, message);

    TestDatabase db;
    std::optional<store::Store> store(std::in_place, db.path());
    std::optional<store::sql::Database> other;
    std::optional<store::sql::Transaction> otherWrite;
    // The default action, used by the read-only and the locked situations. The other branches put
    // their own in its place. It captures by reference, so it must run while the store still
    // exists.
    std::function<void()> action = [&] { store->writeSettings(store::Settings{}); };
    if (situation == u"missing file") {
        QVERIFY(QFile::remove(db.path()));
        action = [&] { store->open(); };
    } else if (situation == u"read-only file") {
        // The permissions are taken away before the store opens the file. Opening must still
        // succeed, so that the failure comes from saving.
        QVERIFY(QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        store->open();
        // Root writes a file of mode 0444 all the same; SQLite refuses the write then as it does for anyone else.
        if (geteuid() == 0)
            store->database().execute("PRAGMA query_only = ON");
    } else if (situation == u"locked") {
        // Opened before the other connection takes its lock, so the write is what meets the lock
        // and not the opening checks.
        store->open();
        store->database().setBusyTimeout(std::chrono::milliseconds(50));
        other.emplace(db.path(), store::sql::Database::OpenMode::ReadWrite);
        otherWrite.emplace(*other, store::sql::Transaction::Kind::Immediate);
    } else if (situation == u"not a database") {
        QFile file(db.path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
        // Closing flushes the bytes to disk, so the open that follows reads the new content.
        file.close();
        action = [&] { store->open(); };
    } else if (situation == u"missing column") {
        db.exec(u"ALTER TABLE arbit DROP COLUMN CountryB"_s);
        action = [&] { store->open(); };
    } else if (situation == u"no settings row") {
        db.exec(u"DELETE FROM options"_s);
        action = [&] { store->readSettings(); };
    } else if (situation == u"short record") {
        action = [&] {
            feed::writeLines(*store, QString(record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"a"_s) + u"(1, 'x');"_s));
        };
    } else if (situation == u"bad figure") {
        action = [&] { feed::writeLines(*store, record(u"'x'"_s, u"Zeta"_s, u"Omega"_s, u"a"_s)); };
    } else if (situation == u"cancelled") {
        // Cancelling before any use is enough to make a later query fail, even though no rewrite
        // was running.
        store->cancel();
        action = [&] { store->queryLines(100); };
    }

    const std::optional<store::Failure> failure = caught(action);
    QVERIFY(failure);
    QVERIFY2(failure->message().startsWith(message), qPrintable(failure->message()));
    QCOMPARE(failure->kind(), kind);
    QCOMPARE(failure->sqlitePrimaryCode(), sqliteCode);
    // An extended SQLite code keeps the primary one in its lowest byte. For example 1032 & 0xFF
    // gives 8, which is SQLITE_READONLY. A code of 0 means that SQLite had no part in the failure.
    QVERIFY(failure->sqliteCode() == 0 || (failure->sqliteCode() & 0xFF) == sqliteCode);
}

void TestStore::eachStoredLineIsListedOnce_data()
{
    QTest::addColumn<QStringList>("providers"); // "name url", in rowid order
    QTest::addColumn<QStringList>("feed");      // records
    QTest::addColumn<QStringList>("listed");    // "id bmaurl bmburl", in the order listed

    // The first row's address sorts last, so neither the index's order nor the smallest address can pass for it.
    const QStringList twoSpellings{u"BetNova http://127.0.0.1:1/z-first"_s, u"Omega http://127.0.0.1:1/omega"_s,
                                   u"Betnova http://127.0.0.1:1/a-second"_s};
    // Two provider rows match BetNova when case is ignored. A plain join would list the line
    // twice, once with each address.
    QTest::newRow("bookmaker A under two spellings")
        << twoSpellings << QStringList{record(u"1"_s, u"BetNova"_s, u"Omega"_s, u"a"_s)}
        << QStringList{u"a http://127.0.0.1:1/z-first http://127.0.0.1:1/omega"_s};
    QTest::newRow("the feed spells it as the second row does: still the first row's address")
        << twoSpellings
        << QStringList{record(u"1"_s, u"Betnova"_s, u"Omega"_s, u"a"_s),
                       record(u"2"_s, u"Omega"_s, u"BETNOVA"_s, u"b"_s)}
        << QStringList{u"a http://127.0.0.1:1/z-first http://127.0.0.1:1/omega"_s,
                       u"b http://127.0.0.1:1/omega http://127.0.0.1:1/z-first"_s};
    // With two matching rows on each side, a plain join would give four lines for the one stored.
    QTest::newRow("both bookmakers under two spellings")
        << QStringList{u"BetNova http://127.0.0.1:1/nova-1"_s, u"Omega http://127.0.0.1:1/omega-1"_s,
                       u"Betnova http://127.0.0.1:1/nova-2"_s, u"OMEGA http://127.0.0.1:1/omega-2"_s}
        << QStringList{record(u"1"_s, u"betnova"_s, u"omega"_s, u"a"_s)}
        << QStringList{u"a http://127.0.0.1:1/nova-1 http://127.0.0.1:1/omega-1"_s};
    // Guards against the opposite mistake: removing duplicates from the result would merge two
    // stored lines that happen to be equal.
    QTest::newRow("two equal stored lines: each listed")
        << twoSpellings
        << QStringList{record(u"1"_s, u"BetNova"_s, u"Omega"_s, u"a"_s),
                       record(u"1"_s, u"BetNova"_s, u"Omega"_s, u"a"_s)}
        << QStringList{u"a http://127.0.0.1:1/z-first http://127.0.0.1:1/omega"_s,
                       u"a http://127.0.0.1:1/z-first http://127.0.0.1:1/omega"_s};
}

void TestStore::eachStoredLineIsListedOnce()
{
    QFETCH(QStringList, providers);
    QFETCH(QStringList, feed);
    QFETCH(QStringList, listed);

    QList<testsupport::TestBookmaker> bookmakers;
    // The name ends at the first blank and the rest is the address, so names in these rows must
    // not contain a blank. The bookmakers are passed on in the order given, which the tests take
    // as the row order.
    for (const QString &provider : providers)
        bookmakers.append({provider.section(u' ', 0, 0), provider.section(u' ', 1)});
    TestDatabase db(bookmakers);
    store::Store store(db.path());
    feed::writeLines(store, feed.join(u'\n'));

    const auto lines = store.queryLines(100);
    QStringList got;
    for (std::size_t row = 0; row < lines->size(); ++row)
        got << QStringList{lines->text(row, store::Column::Id), lines->text(row, store::Column::bmaurl),
                           lines->text(row, store::Column::bmburl)}
                   .join(u' ');
    QCOMPARE(got, listed);
}

void TestStore::drawAddressIsItsBookmakersFirstRow_data()
{
    QTest::addColumn<QStringList>("feed");   // records
    QTest::addColumn<QStringList>("listed"); // "id|bmdurl", in the order listed

    // provider knows the draw's bookmaker under two spellings; the first row's address sorts last, so neither the
    // index's order nor the smallest address can pass for it.
    QTest::newRow("three-way: the draw's first provider row")
        << QStringList{threeWayRecord(u"d"_s, u"BetNova"_s)} << QStringList{u"d|http://127.0.0.1:1/z-first"_s};
    QTest::newRow("three-way, the draw spelled as the second row: still the first row's")
        << QStringList{threeWayRecord(u"d"_s, u"BETNOVA"_s), threeWayRecord(u"e"_s, u"Betnova"_s)}
        << QStringList{u"d|http://127.0.0.1:1/z-first"_s, u"e|http://127.0.0.1:1/z-first"_s};
    // The draw may be at the same bookmaker as side A. Its address is then looked up for the draw
    // as well and isn't left empty.
    QTest::newRow("three-way, the draw at bookmaker A")
        << QStringList{threeWayRecord(u"d"_s, u"zeta"_s)} << QStringList{u"d|http://127.0.0.1:1/zeta"_s};
    // The draw odds of NA decide it, not the name. The line u comes first because its figure is 1
    // and that of t is 1.2.
    QTest::newRow("two-way: none, though Draw names a known bookmaker")
        << QStringList{threeWayRecord(u"t"_s, u"BetNova"_s, u"NA"_s), record(u"1"_s, u"Zeta"_s, u"Omega"_s, u"u"_s)}
        << QStringList{u"u|"_s, u"t|"_s}; // in figure order
    // An unknown bookmaker for A or B drops the line, but an unknown or empty one for the draw
    // just leaves the address empty.
    QTest::newRow("three-way, the draw's bookmaker unknown: still listed, without an address")
        << QStringList{threeWayRecord(u"d"_s, u"Nobody"_s), threeWayRecord(u"e"_s, u""_s)}
        << QStringList{u"d|"_s, u"e|"_s};
}

void TestStore::drawAddressIsItsBookmakersFirstRow()
{
    QFETCH(QStringList, feed);
    QFETCH(QStringList, listed);

    // BetNova comes before Betnova in the table, so z-first is the address expected for either
    // spelling.
    TestDatabase db({{u"Zeta"_s, u"http://127.0.0.1:1/zeta"_s},
                     {u"BetNova"_s, u"http://127.0.0.1:1/z-first"_s},
                     {u"Omega"_s, u"http://127.0.0.1:1/omega"_s},
                     {u"Betnova"_s, u"http://127.0.0.1:1/a-second"_s}});
    store::Store store(db.path());
    feed::writeLines(store, feed.join(u'\n'));

    const auto lines = store.queryLines(100);
    QStringList got;
    for (std::size_t row = 0; row < lines->size(); ++row) {
        got << lines->text(row, store::Column::Id) + u'|' + lines->text(row, store::Column::bmdurl);
        // The sides' addresses are as before.
        QCOMPARE(lines->text(row, store::Column::bmaurl), u"http://127.0.0.1:1/zeta"_s);
        QCOMPARE(lines->text(row, store::Column::bmburl), u"http://127.0.0.1:1/omega"_s);
    }
    QCOMPARE(got, listed);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
