// Each bookmaker's commission and stake step in the program's own database, on real files.

#include "store/bookmakerterms.h"
#include "store/localdb.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using store::BookmakerTerms;
using store::BookmakerTermsStore;
using store::Failure;
using store::LocalDatabase;

// Runs BookmakerTermsStore over LocalDatabase files and reads the terms back with find. A saved
// pair has to survive closing the database, a second save under another spelling has to replace
// the first, and a refused save has to throw Failure and leave the earlier terms as they were. One
// test uses the database's default path; the others open a file in a temporary folder of their
// own, so they share no state.
class TestBookmakerTerms final : public QObject
{
    Q_OBJECT

private slots:
    // Test mode makes QStandardPaths hand out test locations. Qt Test runs this before the test
    // functions, which matters because termsOutliveTheProgram deletes the file at the default
    // path.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The user's data folder, created on first use, keeps the terms from one run to the next.
    void termsOutliveTheProgram()
    {
        const QString path = LocalDatabase::defaultPath();
        // A run that failed halfway returns before the removal at the end, and its leftover file
        // would make the first find return terms instead of nullopt.
        QFile::remove(path);
        {
            // The inner block ends this connection, so the later find can only answer from what
            // reached the file.
            LocalDatabase local;
            BookmakerTermsStore terms(local);
            QCOMPARE(terms.find(QStringLiteral("Velvet Odds")), std::nullopt);
            terms.save(QStringLiteral("Velvet Odds"), {QStringLiteral("6.50"), QStringLiteral("0.5")});
            terms.save(QStringLiteral("Brisk Bet"), {QStringLiteral("0"), QStringLiteral("5")});
        }
        QVERIFY(QFile::exists(path));
        LocalDatabase again;
        BookmakerTermsStore terms(again);
        QCOMPARE(terms.find(QStringLiteral("Velvet Odds")),
                 (BookmakerTerms{QStringLiteral("6.50"), QStringLiteral("0.5")}));
        QCOMPARE(terms.find(QStringLiteral("Brisk Bet")), (BookmakerTerms{QStringLiteral("0"), QStringLiteral("5")}));
        QFile::remove(path);
    }

    // Names compare as the store compares bookmakers: without regard to case, trimmed; one row per bookmaker.
    void namesCompareWithoutCase()
    {
        QTemporaryDir dir;
        LocalDatabase local(dir.filePath(QStringLiteral("local.sqlite")));
        BookmakerTermsStore terms(local);
        terms.save(QStringLiteral("Velvet Odds"), {QStringLiteral("5"), QStringLiteral("1")});
        terms.save(QStringLiteral(" VELVET odds "), {QStringLiteral("2"), QStringLiteral("10")});
        QCOMPARE(terms.find(QStringLiteral("velvet ODDS")),
                 (BookmakerTerms{QStringLiteral("2"), QStringLiteral("10")}));
        QCOMPARE(terms.find(QStringLiteral("Velvet")), std::nullopt);
        // Counted in the table itself, because find could return the second terms even if the
        // first row were still there.
        store::sql::Statement count = local.db().prepare("SELECT count(*) FROM account"); // the terms live in accounts
        QVERIFY(count.step());
        QCOMPARE(count.int64(0), 1);
    }

    // Each row breaks a single rule and keeps the other values valid, so the message shows which
    // check refused it. The bounds differ: a commission of 0 is accepted above, while a step of 0
    // is not.
    void badTermsAreRefusedAndLoseNothing_data()
    {
        QTest::addColumn<QString>("bookmaker");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("commission not a number") << "Velvet Odds"
                                                 << "5%"
                                                 << "1"
                                                 << "Commission: '5%' is not a valid number";
        QTest::newRow("commission over 100") << "Velvet Odds"
                                             << "100.01"
                                             << "1"
                                             << "Commission must be from 0 to 100 %";
        QTest::newRow("negative commission") << "Velvet Odds"
                                             << "-1"
                                             << "1"
                                             << "Commission must be from 0 to 100 %";
        QTest::newRow("zero step") << "Velvet Odds"
                                   << "5"
                                   << "0"
                                   << "Stake step must be above 0";
        QTest::newRow("empty step") << "Velvet Odds"
                                    << "5"
                                    << ""
                                    << "Stake step: '' is not a valid number";
        QTest::newRow("no name") << "  "
                                 << "5"
                                 << "1"
                                 << "A bookmaker's terms need its name";
    }
    // Saves good terms, tries the bad ones and looks up the good ones again. QFAIL ends the test
    // if save returns normally.
    void badTermsAreRefusedAndLoseNothing()
    {
        QFETCH(QString, bookmaker);
        QFETCH(QString, commission);
        QFETCH(QString, step);
        QFETCH(QString, message);
        QTemporaryDir dir;
        LocalDatabase local(dir.filePath(QStringLiteral("local.sqlite")));
        BookmakerTermsStore terms(local);
        // 4 and 2 appear in none of the bad rows, so a half-applied save, such as a new commission
        // with the old step, would show in the last comparison.
        const BookmakerTerms kept{QStringLiteral("4"), QStringLiteral("2")};
        terms.save(QStringLiteral("Velvet Odds"), kept);
        try {
            terms.save(bookmaker, {commission, step});
            QFAIL("bad terms were kept");
        } catch (const Failure &failure) {
            QCOMPARE(failure.message(), message);
        }
        QCOMPARE(terms.find(QStringLiteral("Velvet Odds")), kept);
    }
};

QTEST_GUILESS_MAIN(TestBookmakerTerms)
#include "tst_bookmakerterms.moc"
