// The listed lines: the compact snapshot and the grid's model over it.

#include "store/lines.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;
using store::Column;

// Fills compact snapshots with known lines and checks that they read back unchanged, stay small
// and sort in a stable way. A line goes in through append(), whole or as a figure with UTF-8
// views, and comes out through text() for one cell, line() for a row and arbitrage() for the raw
// figure, so the tests hold these paths against each other. The grid's model is tested by handing
// it a filled snapshot. Qt Test calls a slot ending in _data first, then runs the test of the same
// name once for each row that slot added.
class TestLines final : public QObject
{
    Q_OBJECT

private slots:
    void snapshotGivesBackWhatWasAppended();
    void rowsOfEverySizeKeepTheirTexts();
    void modelShowsTheSnapshot();
    void showsTheFigureInGeneralFormat_data();
    void showsTheFigureInGeneralFormat();
    void largeListStaysCompact();
    void sharesOnlyTextsThatRepeat_data();
    void sharesOnlyTextsThatRepeat();
    void sharedTextsReadBackInEveryRow();
    void sortKeepsEqualFiguresInOrder();
};

namespace {

// Fills six text columns and leaves the others empty, so a row mixes short, long and missing
// texts. The 300 é take 600 bytes in UTF-8. Only the figure and the id vary between calls, which
// lets a test recognise a row by its id.
store::ArbitrageLine makeLine(std::optional<double> figure, const QString &id)
{
    store::ArbitrageLine line;
    line.arbitrage = figure;
    line.texts[std::size_t(Column::Sport)] = u"Fußball"_s;
    line.texts[std::size_t(Column::BookmakerA)] = u"Alpha Bet"_s;
    line.texts[std::size_t(Column::OddsD)] = u"NA"_s;
    line.texts[std::size_t(Column::PlayerB)] = QString(300, u'é'); // a length past one byte of bookkeeping
    line.texts[std::size_t(Column::Id)] = id;
    line.texts[std::size_t(Column::bmburl)] = u"http://omega.example/"_s;
    return line;
}

} // namespace

// Two rows are enough to show that a missing figure stays apart from a present one and that the
// texts of one row do not run into the next.
void TestLines::snapshotGivesBackWhatWasAppended()
{
    store::LineSnapshot snapshot;
    snapshot.append(makeLine(1.25, u"one"_s));
    snapshot.append(makeLine(std::nullopt, u"two"_s));
    snapshot.shrinkToFit();

    QCOMPARE(snapshot.size(), std::size_t(2));
    QCOMPARE(snapshot.arbitrage(0), std::optional<double>(1.25));
    QCOMPARE(snapshot.arbitrage(1), std::nullopt);
    for (std::size_t row = 0; row < 2; ++row) {
        // The figure is left out here because it was compared above; only the texts of the
        // expected line are used.
        const store::ArbitrageLine expected = makeLine(std::nullopt, row == 0 ? u"one"_s : u"two"_s);
        const store::ArbitrageLine line = snapshot.line(row);
        // Starts at 1 to skip the figure's column: text() formats the figure there, while
        // makeLine() leaves that slot of texts empty, so comparing the two would fail for row 0.
        for (int c = 1; c < store::ColumnCount; ++c) {
            QCOMPARE(snapshot.text(row, Column(c)), expected.texts[std::size_t(c)]);
            QCOMPARE(line.texts[std::size_t(c)], expected.texts[std::size_t(c)]);
        }
    }
    QCOMPARE(snapshot.text(1, Column::Arbitrage), QString()); // NULL shows empty
}

void TestLines::rowsOfEverySizeKeepTheirTexts()
{
    // Rows are stored in blocks that grow to a fixed size; a row larger than any block gets one of its own, and a
    // row never straddles two. Small rows around a huge one, in both ways of building a row.
    store::LineSnapshot snapshot;
    // 3 << 20 is 3,145,728 characters, each one byte in UTF-8, so this text alone takes 3 MiB.
    const QString huge(3 << 20, u'x'); // past the largest block
    std::vector<QString> ids;
    for (int i = 0; i < 3000; ++i) {
        store::ArbitrageLine line = makeLine(i, QString::number(i));
        // Row 1500 is even, so the huge text goes in through the overload that takes views; its
        // neighbours 1499 and 1501 are appended as whole lines.
        if (i == 1500)
            line.texts[std::size_t(Column::PlayerA)] = huge;
        if (i % 2) {
            snapshot.append(line);
        } else {
            // Owns the bytes the views point at, so it has to live until append() returns.
            std::array<QByteArray, store::ColumnCount> utf8;
            std::array<QByteArrayView, store::ColumnCount> views;
            // The chained assignment stores the bytes in utf8[c] first and takes the view from
            // there, not from the temporary that toUtf8() returns. Slot 0 stays an empty view
            // because the figure is passed separately.
            for (std::size_t c = 1; c < utf8.size(); ++c)
                views[c] = utf8[c] = line.texts[c].toUtf8();
            snapshot.append(line.arbitrage, views);
        }
        ids.push_back(line.texts[std::size_t(Column::Id)]);
    }
    snapshot.shrinkToFit();

    QCOMPARE(snapshot.size(), ids.size());
    // Id differs in each row and shows that rows kept their order. PlayerB and bmburl are the same
    // everywhere, so a wrong offset or length shows up as a wrong text.
    for (std::size_t row = 0; row < ids.size(); ++row) {
        QCOMPARE(snapshot.text(row, Column::Id), ids[row]);
        QCOMPARE(snapshot.text(row, Column::PlayerB), QString(300, u'é'));
        QCOMPARE(snapshot.text(row, Column::bmburl), u"http://omega.example/"_s);
    }
    QCOMPARE(snapshot.text(1500, Column::PlayerA), huge);
    // The row right after the huge one has an empty PlayerA, so nothing of the huge text may spill
    // into it.
    QCOMPARE(snapshot.line(1501).text(Column::PlayerA), QString());
    // The limit is 4 MiB for the huge row, which needs 3 MiB, plus 1000 bytes for each of the 3000
    // rows. An ordinary row holds at most 644 bytes of text, 600 of them in PlayerB, so block
    // slack and bookkeeping must fit in the rest.
    QVERIFY(snapshot.byteSize() < std::size_t(4 << 20) + ids.size() * 1000);
}

void TestLines::modelShowsTheSnapshot()
{
    store::LineModel model;
    // Attached before the first snapshot so that it watches the model's signals through both
    // changes below. It reports a broken model contract as a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.isOpen());

    auto snapshot = std::make_shared<store::LineSnapshot>();
    snapshot->append(makeLine(2.5, u"a"_s));
    snapshot->append(makeLine(3, u"b"_s));
    model.setSnapshot(snapshot);

    QVERIFY(model.isOpen());
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), store::ColumnCount);
    QCOMPARE(model.index(1, int(Column::Id)).data().toString(), u"b"_s);
    QCOMPARE(model.index(0, int(Column::Sport)).data().toString(), u"Fußball"_s);
    // The header is a readable title and not the enumerator's name: aDate is shown as Date,
    // BookmakerB with a space.
    QCOMPARE(model.headerData(int(Column::aDate), Qt::Horizontal).toString(), u"Date"_s);
    QCOMPARE(model.headerData(int(Column::BookmakerB), Qt::Horizontal).toString(), u"Bookmaker B"_s);
    QCOMPARE(model.headerData(int(Column::OddsD), Qt::Horizontal).toString(), u"Odds D"_s);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));

    model.setSnapshot(nullptr); // closing the list empties the grid
    QVERIFY(!model.isOpen());
    QCOMPARE(model.rowCount(), 0);
}

void TestLines::showsTheFigureInGeneralFormat_data()
{
    QTest::addColumn<double>("figure");
    QTest::addColumn<QString>("shown");

    QTest::newRow("two decimals") << 1.85 << u"1.85"_s;
    QTest::newRow("whole number without separator") << 3.0 << u"3"_s;
    QTest::newRow("below one keeps its zero") << 0.5 << u"0.5"_s;
    // The exponent is a capital E without a padding zero, unlike the 1e-05 that printf's %g gives.
    QTest::newRow("tiny figure in scientific notation") << 0.00001 << u"1E-5"_s;
    QTest::newRow("negative") << -0.25 << u"-0.25"_s;
}

// Each figure is read as a single cell and through a whole line. Both must give the same text, or
// the grid and code that works on lines would show different figures.
void TestLines::showsTheFigureInGeneralFormat()
{
    QFETCH(double, figure);
    QFETCH(QString, shown);

    store::LineSnapshot snapshot;
    snapshot.append(makeLine(figure, u"x"_s));
    QCOMPARE(snapshot.text(0, Column::Arbitrage), shown);
    QCOMPARE(snapshot.line(0).text(Column::Arbitrage), shown);
}

void TestLines::largeListStaysCompact()
{
    // A hundred thousand lines, each as the feed writes it and as the query lists it (with both addresses).
    constexpr int count = 100'000;
    const QStringList sports{u"Soccer - England Premier League"_s, u"Tennis - ATP Madrid"_s, u"Basketball - NBA"_s};
    const QStringList bookmakers{u"Alpha Bet"_s, u"Omega"_s, u"O'Brien Sports"_s, u"Zeta"_s};
    store::LineSnapshot snapshot;
    snapshot.reserve(count);
    // Size of the same rows written as SQL value lists; the memory limit at the end is measured
    // against it.
    qsizetype bodyBytes = 0;
    // Reused for all rows, so each pass has to assign every column it uses. An empty Draw is
    // written too, otherwise the "Draw" of the three-way line before would stay.
    store::ArbitrageLine line;
    for (int i = 0; i < count; ++i) {
        const QString a = bookmakers[i % 4];
        const QString b = bookmakers[(i + 1) % 4];
        const bool threeWay = i % 5 == 0;
        // The figure comes first, then fourteen texts in the order of the columns array below. For
        // i = 7 the figure is 2.07, the sport is the tennis one, the bookmakers are Zeta and Alpha
        // Bet, and there is no draw because 7 % 5 is not 0.
        const QStringList values{u"%1.%2"_s.arg(i % 5).arg(i % 100, 2, 10, QChar(u'0')),
                                 sports[i % 3],
                                 u"12/05 19:45"_s,
                                 a,
                                 u"Home Team %1"_s.arg(i % 500),
                                 u"2.10"_s,
                                 u"47.62"_s,
                                 b,
                                 u"Away Team %1"_s.arg(i % 700),
                                 u"2.05"_s,
                                 u"48.78"_s,
                                 threeWay ? u"Draw"_s : QString(),
                                 threeWay ? u"3.40"_s : u"NA"_s,
                                 threeWay ? u"29.41"_s : QString(),
                                 QString::number(1'000'000 + i)};
        // Quotes are doubled as in SQL, so O'Brien Sports adds one byte more than its own text and
        // the two quotes around it.
        QStringList literals;
        for (const QString &value : values)
            literals << u"'"_s + QString(value).replace(u"'"_s, u"''"_s) + u"'"_s;
        bodyBytes += (u"("_s + literals.join(u", "_s) + u");\n"_s).toUtf8().size();

        line.arbitrage = values[0].toDouble();
        const Column columns[] = {Column::Sport, Column::aDate,      Column::BookmakerA, Column::PlayerA, Column::OddsA,
                                  Column::PercA, Column::BookmakerB, Column::PlayerB,    Column::OddsB,   Column::PercB,
                                  Column::Draw,  Column::OddsD,      Column::PercD,      Column::Id};
        // values[0] is the figure and has no entry in columns, hence the shift by one: values[1]
        // goes to Sport and values[14] to Id.
        for (int v = 1; v < values.size(); ++v)
            line.texts[std::size_t(columns[v - 1])] = values[v];
        // The addresses are not part of bodyBytes, yet the snapshot has to hold them within the
        // same limit.
        line.texts[std::size_t(Column::bmaurl)] = u"http://www.%1.example/"_s.arg(a.toLower().remove(u' '));
        line.texts[std::size_t(Column::bmburl)] = u"http://www.%1.example/"_s.arg(b.toLower().remove(u' '));
        snapshot.append(line);
    }
    snapshot.shrinkToFit();

    QCOMPARE(snapshot.size(), std::size_t(count));
    QVERIFY2(snapshot.byteSize() <= std::size_t(3 * bodyBytes),
             qPrintable(u"%1 bytes held for a body of %2"_s.arg(snapshot.byteSize()).arg(bodyBytes)));
    QCOMPARE(snapshot.text(count - 1, Column::Id), QString::number(1'000'000 + count - 1));
}

namespace {

// Every text of every row, as the grid reads them one by one and as a whole line.
void compareEveryText(const store::LineSnapshot &snapshot, const std::vector<store::ArbitrageLine> &lines)
{
    // A failing check in this helper returns from the helper alone. The test is marked as failed,
    // but the caller carries on with its next line.
    QCOMPARE(snapshot.size(), lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const store::ArbitrageLine line = snapshot.line(row);
        for (int c = 1; c < store::ColumnCount; ++c) {
            const QString &expected = lines[row].texts[std::size_t(c)];
            // Checks both ways of reading at once and names the row and column in the message,
            // which a plain comparison of two strings would not tell.
            if (snapshot.text(row, Column(c)) != expected || line.texts[std::size_t(c)] != expected)
                QFAIL(qPrintable(u"row %1, %2: '%3' instead of '%4'"_s.arg(row).arg(
                    store::columnName(Column(c)), snapshot.text(row, Column(c)), expected)));
        }
    }
}

} // namespace

// Each row gives the texts to cycle through, the number of lines to build and the bounds for how
// many texts may end up shared. Equal bounds demand an exact count.
void TestLines::sharesOnlyTextsThatRepeat_data()
{
    QTest::addColumn<QStringList>("values"); // bmaurl of row i is values[i % size]
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("leastShared");
    QTest::addColumn<int>("mostShared");

    QStringList addresses;
    for (int i = 0; i < 20; ++i)
        addresses << u"http://127.0.0.1:8765/book/bookmaker-%1"_s.arg(i);
    QStringList unique;
    for (int i = 0; i < 5000; ++i)
        unique << u"id-%1"_s.arg(i);
    QStringList manyRepeated; // each twice in a row: half the lookups find it, so the column keeps sharing
    for (int i = 0; i < 6000; ++i)
        manyRepeated << u"team %1"_s.arg(i) << u"team %1"_s.arg(i);

    QTest::newRow("twenty addresses kept once each") << addresses << 5000 << 20 << 20;
    // The bounds are wide because sharing may stop after some number of useless lookups; what
    // matters is that it stops far below the 5000 distinct texts.
    QTest::newRow("texts that never repeat stop being shared") << unique << 5000 << 1 << 300;
    QTest::newRow("one-byte texts stay in the row") << QStringList{u"a"_s, u"b"_s} << 1000 << 0 << 0;
    QTest::newRow("255 bytes still count as short")
        << QStringList{QString(255, u'x'), QString(255, u'y')} << 1000 << 2 << 2;
    QTest::newRow("longer texts stay in the row")
        << QStringList{QString(256, u'x'), QString(256, u'y')} << 1000 << 0 << 0;
    // Both texts have 128 characters, but the first takes 256 bytes and the second 127 * 2 + 1 =
    // 255. Only the second is short enough, so exactly one is shared; counting characters would
    // share both.
    QTest::newRow("multi-byte texts counted in bytes")
        << QStringList{QString(128, u'é'), QString(127, u'é') + u"x"_s} << 1000 << 1 << 1;
    // There are 6000 distinct texts, so 1904 of them do not fit in the shared list and must still
    // read back from their rows.
    QTest::newRow("a column keeps at most 4096 texts, the rest in the row") << manyRepeated << 12000 << 4096 << 4096;
}

void TestLines::sharesOnlyTextsThatRepeat()
{
    QFETCH(QStringList, values);
    QFETCH(int, rows);
    QFETCH(int, leastShared);
    QFETCH(int, mostShared);

    store::LineSnapshot snapshot;
    std::vector<store::ArbitrageLine> lines;
    qsizetype textBytes = 0;
    for (int i = 0; i < rows; ++i) {
        // A fresh line leaves all other texts empty, so the shared count comes from bmaurl alone.
        store::ArbitrageLine line;
        line.arbitrage = i;
        line.texts[std::size_t(Column::bmaurl)] = values[i % values.size()];
        // Counted in UTF-8 bytes, as the limit below needs. For 1000 one-byte texts that limit is
        // 1000 + 48,000 + 65,536 = 114,536 bytes.
        textBytes += line.texts[std::size_t(Column::bmaurl)].toUtf8().size();
        snapshot.append(line);
        lines.push_back(line);
    }
    snapshot.shrinkToFit();

    compareEveryText(snapshot, lines);
    QVERIFY2(snapshot.sharedTextCount() >= std::size_t(leastShared) &&
                 snapshot.sharedTextCount() <= std::size_t(mostShared),
             qPrintable(u"%1 texts shared"_s.arg(snapshot.sharedTextCount())));
    // Sharing never makes a list larger than its texts with a few bytes of bookkeeping per row.
    QVERIFY2(snapshot.byteSize() <= std::size_t(textBytes) + std::size_t(rows) * 48 + 64 * 1024,
             qPrintable(u"%1 bytes held for %2 bytes of text"_s.arg(snapshot.byteSize()).arg(textBytes)));
}

void TestLines::sharedTextsReadBackInEveryRow()
{
    // Rows over several blocks: the same names in two columns whose shared lists fill in different orders, more than
    // 64 names in a column (indices of two bytes), a column that stops sharing halfway, empty texts, texts that are
    // prefixes of each other, and rows appended after the list was shrunk.
    const QStringList bookmakers{u"Alpha Bet"_s, u"Omega"_s, u"O'Brien Sports"_s, u"Zeta"_s, u"Ωmega Ψ"_s};
    store::LineSnapshot snapshot;
    std::vector<store::ArbitrageLine> lines;
    std::size_t inPlaceBytes = 0; // every text in its row, with a byte of length, the figure and the row's start
    // Used before and after the list is shrunk, so it keeps the expected lines and the byte count
    // in step with the snapshot. BookmakerA meets the names in the order 0, 1, 2, 3, 4 and
    // BookmakerB in the order 2, 0, 3, 1, 4, so an index looked up in the wrong column's list
    // gives a wrong name.
    const auto add = [&](int i) {
        store::ArbitrageLine line;
        line.arbitrage = i % 7;
        line.texts[std::size_t(Column::Sport)] = i % 3 ? u"Soccer"_s : u"Soccer - Premier League"_s;
        line.texts[std::size_t(Column::BookmakerA)] = bookmakers[i % 5];
        line.texts[std::size_t(Column::PlayerA)] = u"Team %1"_s.arg(i % 150);
        line.texts[std::size_t(Column::OddsA)] = i % 2 ? u"2.1"_s : u"2.10"_s;
        line.texts[std::size_t(Column::BookmakerB)] = bookmakers[(i * 3 + 2) % 5];
        line.texts[std::size_t(Column::Draw)] = i % 4 ? QString() : u"Draw"_s;
        line.texts[std::size_t(Column::OddsD)] = i < 2000 ? u"NA"_s : QString::number(i); // repeats, then stops
        line.texts[std::size_t(Column::Id)] = QString::number(100000 + i);
        line.texts[std::size_t(Column::bmaurl)] = u"http://127.0.0.1:1/"_s + bookmakers[i % 5];
        line.texts[std::size_t(Column::bmburl)] = u"http://127.0.0.1:1/"_s + bookmakers[(i * 3 + 2) % 5];
        snapshot.append(line);
        lines.push_back(line);
        inPlaceBytes += 16;
        for (std::size_t c = 1; c < line.texts.size(); ++c)
            inPlaceBytes += 1 + std::size_t(line.texts[c].toUtf8().size());
    };
    for (int i = 0; i < 30000; ++i)
        add(i);
    snapshot.shrinkToFit();
    // The names, the teams, the sports and the addresses are kept once: the list takes less than half the room.
    QVERIFY(snapshot.sharedTextCount() >= std::size_t(5 + 150 + 2 + 5 + 10));
    QVERIFY2(snapshot.byteSize() < inPlaceBytes / 2,
             qPrintable(u"%1 bytes, %2 in place"_s.arg(snapshot.byteSize()).arg(inPlaceBytes)));
    // Appending after shrinkToFit() must neither disturb the 30,000 rows already stored nor lose
    // track of the shared texts; the comparison below covers old and new rows.
    for (int i = 30000; i < 30100; ++i)
        add(i);

    compareEveryText(snapshot, lines);
}

void TestLines::sortKeepsEqualFiguresInOrder()
{
    // 0.0 and -0.0 compare equal, so rows 4 and 8 must keep their order. The two rows without a
    // figure, 2 and 7, go to the end, also in order.
    const std::vector<std::optional<double>> figures{2, 1, std::nullopt, 1, 0.0, 2, 0.5, std::nullopt, -0.0};
    store::LineSnapshot snapshot;
    for (std::size_t i = 0; i < figures.size(); ++i)
        snapshot.append(makeLine(figures[i], QString::number(i)));

    snapshot.sortByArbitrage();

    QStringList ids;
    for (std::size_t row = 0; row < snapshot.size(); ++row) {
        // The id is the row's index before the sort, so it leads back to the figure the row was
        // appended with.
        ids << snapshot.text(row, Column::Id);
        // The texts travel with their figure.
        QCOMPARE(snapshot.arbitrage(row), figures[std::size_t(ids.last().toInt())]);
        QCOMPARE(snapshot.text(row, Column::bmburl), u"http://omega.example/"_s);
    }
    QCOMPARE(ids, (QStringList{u"4"_s, u"8"_s, u"6"_s, u"1"_s, u"3"_s, u"0"_s, u"5"_s, u"2"_s, u"7"_s}));

    // Long enough for a sort that is not stable to show it: few figures, many lines each.
    store::LineSnapshot many;
    constexpr int count = 5000;
    // Every eleventh line has no figure, 455 in all; the others share the five figures 0 to 4,
    // roughly 900 lines each.
    for (int i = 0; i < count; ++i)
        many.append(makeLine(i % 11 == 0 ? std::nullopt : std::optional<double>((i * 7) % 5), QString::number(i)));
    many.sortByArbitrage();
    QCOMPARE(many.size(), std::size_t(count));
    for (std::size_t row = 1; row < many.size(); ++row) {
        const std::optional<double> before = many.arbitrage(row - 1);
        const std::optional<double> after = many.arbitrage(row);
        QVERIFY(before || !after); // no figure: last
        QVERIFY(!before || !after || *before <= *after);
        // Two missing figures also compare equal here, so the order of ids is checked among the
        // rows at the end as well.
        if (before == after)
            QVERIFY(many.text(row - 1, Column::Id).toInt() < many.text(row, Column::Id).toInt());
    }
}

QTEST_GUILESS_MAIN(TestLines)
#include "tst_lines.moc"
