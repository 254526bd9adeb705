// The journal's CSV: fields quoted as RFC 4180 wants, the formula guard on text cells only, and a whole export
// of hostile texts read back with a strict reader, its profit column adding up to the journal's total.

#include "journal/csvexport.h"
#include "journal/journal.h"
#include "store/localdb.h"
#include "tests/journal/csvreader.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using journal::csv::Cell;

// Checks the CSV writer from the smallest piece up: one field, one row, then a whole export. The
// first two tests compare bytes with literals. The last one records trades whose texts try to
// break out of a cell, exports them, parses the result and compares it cell by cell with what the
// journal holds. It ends by adding the exported profits and comparing the sum with the journal's
// own total.
Q_DECLARE_METATYPE(Cell)

class TestCsvExport final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TZ", "UTC");
    }

    void fieldsAreQuotedAndGuarded_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<Cell>("kind");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << u"Velvet Odds"_s << Cell::Text << QByteArray("Velvet Odds");
        QTest::newRow("empty") << QString() << Cell::Text << QByteArray();
        QTest::newRow("comma") << u"Hull, Leeds"_s << Cell::Text << QByteArray("\"Hull, Leeds\"");
        QTest::newRow("quotes doubled") << u"say \"hi\""_s << Cell::Text << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("line feed") << u"a\nb"_s << Cell::Text << QByteArray("\"a\nb\"");
        QTest::newRow("inner carriage return") << u"a\rb"_s << Cell::Text << QByteArray("\"a\rb\"");
        QTest::newRow("apostrophe alone") << u"O'Brien"_s << Cell::Text << QByteArray("O'Brien");
        // The guard comes before the quoting: the apostrophe lands inside the outer quotes, and
        // the inner quotes are doubled after it.
        QTest::newRow("formula =") << u"=HYPERLINK(\"http://x\",\"y\")"_s << Cell::Text
                                   << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"");
        QTest::newRow("formula +") << u"+1"_s << Cell::Text << QByteArray("'+1");
        QTest::newRow("formula -") << u"-2+3"_s << Cell::Text << QByteArray("'-2+3");
        QTest::newRow("formula @") << u"@SUM(A1)"_s << Cell::Text << QByteArray("'@SUM(A1)");
        QTest::newRow("leading tab") << u"\tx"_s << Cell::Text << QByteArray("'\tx");
        // A carriage return at the front needs both treatments, the apostrophe and the quotes. The
        // tab in the row above gets the apostrophe but no quotes.
        QTest::newRow("leading carriage return") << u"\rx"_s << Cell::Text << QByteArray("\"'\rx\"");
        QTest::newRow("formula sign inside") << u"a=b"_s << Cell::Text << QByteArray("a=b");
        // The same leading minus that is guarded in a text stays bare here, because the kind is
        // Amount. An apostrophe would turn the number into text for a spreadsheet.
        QTest::newRow("negative amount stays a number") << u"-12.5"_s << Cell::Amount << QByteArray("-12.5");
        QTest::newRow("amount") << u"48.78"_s << Cell::Amount << QByteArray("48.78");
        QTest::newRow("UTF-8") << u"Göteborg – Málaga"_s << Cell::Text << u"Göteborg – Málaga"_s.toUtf8();
    }
    void fieldsAreQuotedAndGuarded()
    {
        QFETCH(QString, value);
        QFETCH(Cell, kind);
        QFETCH(QByteArray, written);
        QCOMPARE(journal::csv::field(value, kind), written);
    }

    void rowsEndInCrLf()
    {
        QCOMPARE(journal::csv::row({{u"a"_s, Cell::Text}, {u""_s, Cell::Amount}, {u"c,d"_s, Cell::Text}}),
                 QByteArray("a,,\"c,d\"\r\n"));
    }

    void hostileJournalReadsBackVerbatimAndAddsUp()
    {
        QTemporaryDir dir;
        store::LocalDatabase database(dir.filePath(u"local.sqlite"_s));
        // A fixed clock, together with the UTC zone set in initTestCase, gives every exported row
        // the same known date text.
        journal::Journal journal(database, [] { return QDateTime(QDate(2026, 6, 1), QTime(8, 30), Qt::UTC); });
        const QStringList hostile{u"=HYPERLINK(\"http://evil.example\",\"click\")"_s,
                                  u"<b>bold</b> <img src=x onerror=alert(1)>"_s,
                                  u"\"Quoted\", with comma\r\nand a new line"_s,
                                  u"-cmd|' /C calc'!A0"_s,
                                  u"@SUM(1+1)"_s,
                                  QString(1000, u'x'),
                                  u"\tTabbed"_s};
        // The texts rotate through the columns: trade 0 has text 0 as sport, text 1 as players and
        // text 2 as bookmaker. Over the seven trades each text therefore stands once in each of
        // these places.
        for (int i = 0; i < hostile.size(); ++i) {
            journal::RecordedTrade trade;
            trade.sport = hostile[i];
            trade.eventDate = u"1/6"_s;
            trade.players = hostile[(i + 1) % hostile.size()];
            trade.legs = {{hostile[(i + 2) % hostile.size()], u"Home "_s + hostile[i], u"2.10"_s, u"0"_s, u"48.78"_s},
                          {u"Copperline"_s, u"Away"_s, u"2.00"_s, u"5"_s, u"51.22"_s}};
            const std::int64_t id = journal.record(trade);
            // Trades 0, 3 and 6 are won by Away at -0.12 each, trades 1 and 4 by Home at 2.44
            // each, and 2 and 5 stay open. The realised total is 4.52.
            if (i % 3 == 0)
                journal.settle(id, u"Away"_s);
            else if (i % 3 == 1)
                journal.settle(id, u"Home "_s + hostile[i]);
        }
        const std::vector<journal::JournalTrade> trades = journal.trades();
        std::vector<const journal::JournalTrade *> all;
        for (const journal::JournalTrade &trade : trades)
            all.push_back(&trade);

        const std::optional<QList<QStringList>> rows = testsupport::readCsv(journal::csv::journalCsv(all));
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1 + 2 * hostile.size());
        QCOMPARE(rows->front(), journal::csv::journalHeader());
        const qsizetype profitColumn = journal::csv::journalHeader().indexOf(u"Profit"_s);
        // Takes the guard off again for the comparison. The apostrophe goes only when a formula
        // sign, tab or carriage return follows it, so one that belongs to the text stays.
        const auto unguarded = [](QString cell) {
            static const QString formulaStarts = u"=+-@\t\r"_s;
            if (cell.size() > 1 && cell.front() == u'\'' && formulaStarts.contains(cell[1]))
                cell.remove(0, 1);
            return cell;
        };
        long long profitCents = 0;
        for (qsizetype r = 1; r < rows->size(); ++r) {
            const QStringList &row = rows->at(r);
            QCOMPARE(row.size(), journal::csv::journalHeader().size());
            // Rows come in pairs, one per leg: rows 1 and 2 are trade 0, row 3 is the first leg of
            // trade 1.
            const journal::JournalTrade &trade = trades[std::size_t((r - 1) / 2)];
            const journal::JournalLeg &leg = trade.legs[std::size_t((r - 1) % 2)];
            QCOMPARE(row[0], QString::number(trade.id));
            QCOMPARE(row[1], u"2026-06-01 08:30:00"_s);
            QCOMPARE(unguarded(row[2]), trade.sport);
            QCOMPARE(unguarded(row[4]), trade.players);
            QCOMPARE(unguarded(row[7]), leg.bookmaker);
            QCOMPARE(row[8], leg.outcome);
            QCOMPARE(row[9], leg.odds);
            QCOMPARE(row[11], leg.stake);
            // The minus is missing from this list because a losing amount rightly begins with it.
            for (const QString &cell : row)
                QVERIFY2(!cell.startsWith(u'=') && !cell.startsWith(u'@') && !cell.startsWith(u'+') &&
                             !cell.startsWith(u'\t'),
                         qPrintable(cell));
            if (!row[profitColumn].isEmpty())
                profitCents += calc::settlement::ParseCents(row[profitColumn].toStdString());
        }
        const journal::JournalTotals totals = journal::totalsOf(all);
        // With a total of zero the next comparison would also pass for a profit column left blank.
        QVERIFY(totals.realisedCents != 0);
        QCOMPARE(profitCents, totals.realisedCents);
    }
};

QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
