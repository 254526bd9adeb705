// The line history on a real local database: marks and summary across two refreshes, a restart in between,
// pruning, and which new lines alert (through the real store's line query, so exclusions and the level count).

#include "feed/linewriter.h"
#include "store/linehistory.h"
#include "store/localdb.h"
#include "store/sqlite.h"
#include "store/store.h"
#include "store/writefailure.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using store::LineChange;
using store::LineHistory;
using store::LineMarks;
using store::LineSnapshot;
using store::LocalDatabase;

namespace {

// Times are in milliseconds and are handed to record by the tests, so a day can pass without
// waiting and firstSeen can be compared exactly.
constexpr qint64 Minute = 60 * 1000;
constexpr qint64 Start = 1'800'000'000'000; // some moment in 2027

// One listed line; sport and date fixed unless given.
struct Line
{
    // The figure and the odds may move while a line stays the same line; the sport, date, players
    // and bookmakers are what the tests vary to get another one.
    double figure = 1;
    QString playerA = u"Home"_s;
    QString bookmakerA = u"Alpha Bet"_s;
    QString playerB = u"Away"_s;
    QString bookmakerB = u"Omega"_s;
    QString oddsA = u"2.1"_s;
    QString sport = u"Tennis"_s;
    QString date = u"12/05"_s;
};

// Builds the list that record takes, without a store or a feed. Rows come out by rising figure
// whatever order they were given in, so {A 2.5, B 0.4} is listed as B, A, and the expected marks
// have to be written in that order.
std::shared_ptr<LineSnapshot> snapshot(const QList<Line> &lines)
{
    auto result = std::make_shared<LineSnapshot>();
    for (const Line &line : lines) {
        store::ArbitrageLine row;
        row.arbitrage = line.figure;
        const auto set = [&row](store::Column column, const QString &text) { row.texts[std::size_t(column)] = text; };
        set(store::Column::Sport, line.sport);
        set(store::Column::aDate, line.date);
        set(store::Column::BookmakerA, line.bookmakerA);
        set(store::Column::PlayerA, line.playerA);
        set(store::Column::OddsA, line.oddsA);
        set(store::Column::BookmakerB, line.bookmakerB);
        set(store::Column::PlayerB, line.playerB);
        set(store::Column::OddsB, u"2.05"_s);
        set(store::Column::OddsD, u"NA"_s);
        result->append(row);
    }
    // Marks and alerts refer to rows by position, so the sorting has to be done before the list is
    // recorded or read.
    result->sortByArbitrage();
    return result;
}

// Turns a mark into text so that a failed comparison prints words. The switch has no default,
// which lets a compiler warn when an enumerator is added without a name here.
QString changeName(LineChange change)
{
    switch (change) {
    case LineChange::Same:
        return u"same"_s;
    case LineChange::New:
        return u"new"_s;
    case LineChange::Up:
        return u"up"_s;
    case LineChange::Down:
        return u"down"_s;
    }
    return {};
}

// "Home:new" per row, in list order.
QStringList marksOf(const LineSnapshot &lines, const LineMarks &marks)
{
    // Relies on one mark per listed row, at the same index. Lines that are gone have no row and
    // show up only in the summary.
    QStringList out;
    for (std::size_t row = 0; row < lines.size(); ++row)
        out << lines.text(row, store::Column::PlayerA) + u':' + changeName(marks.marks.at(row).change);
    return out;
}

// The added, changed and gone counts are per distinct line, while the first number counts rows, so
// a line listed twice adds 2 to the first and at most 1 to the others.
QString summaryOf(const LineMarks &marks)
{
    return u"%1 lines, %2 new, %3 changed, %4 gone"_s.arg(marks.summary.lines)
        .arg(marks.summary.added)
        .arg(marks.summary.changed)
        .arg(marks.summary.gone);
}

// Opens a connection of its own, so it counts only what has been committed to the file and not
// what the history holds in memory or in an unfinished transaction. The -1 matches no expected
// count, so a query without a result fails the comparison.
qint64 historyRows(const QString &path)
{
    store::sql::Database db(path, store::sql::Database::OpenMode::ReadWrite);
    store::sql::Statement count = db.prepare("SELECT count(*) FROM line_history");
    return count.step() ? count.int64(0) : -1;
}

Line named(const QString &playerA, double figure)
{
    Line line;
    line.playerA = playerA;
    line.figure = figure;
    return line;
}

// A feed record as the data service sends it.
QString record(const QString &figure, const QString &playerA, const QString &bookmakerA, const QString &bookmakerB)
{
    // The bookmaker stands before the player in the record but after it in the parameters, hence
    // %3 before %2. All four texts are replaced in one call, so a percent sign inside one of them
    // is not taken for a placeholder.
    return u"(%1, 'Tennis', '12/05', '%3', '%2', '2.10', '47.6', '%4', 'Away', '2.05', '48.8', 'Draw', 'NA', '', "
           "'1');"_s.arg(figure, playerA, bookmakerA, bookmakerB);
}

} // namespace

// Feeds lists of lines to LineHistory::record at chosen times and checks what it returns, which is
// a mark per row, a summary and the rows to alert on, along with the rows it leaves in
// line_history. Calls build on each other: a refresh is marked against the last one saved, so the
// tests record a first list before the one they look at. Lists come either straight from snapshot
// or, where exclusions, the level or bookmaker spellings matter, from feed records written to a
// real store and queried back. Each test has its own temporary folder, declared before the
// database so that the file is closed before the folder is removed.
class TestLineHistory final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row gives two lists and what the second one must be marked with. The expected marks
    // follow the second list as sorted by figure, not as written here.
    void marksAcrossTwoRefreshes_data()
    {
        QTest::addColumn<QList<Line>>("first");
        QTest::addColumn<QList<Line>>("second");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("summary");

        const Line a = named(u"A"_s, 1.0);
        const Line b = named(u"B"_s, 2.0);
        QTest::newRow("nothing changed") << QList{a, b} << QList{a, b} << QStringList{u"A:same"_s, u"B:same"_s}
                                         << u"2 lines, 0 new, 0 changed, 0 gone"_s;
        // C has a figure of 3 and sorts after A. B is missing from the second list, so it has no
        // mark and is only counted as gone.
        QTest::newRow("one new, one gone")
            << QList{a, b} << QList{a, named(u"C"_s, 3)} << QStringList{u"A:same"_s, u"C:new"_s}
            << u"2 lines, 1 new, 0 changed, 1 gone"_s;
        // A rises from 1.0 to 2.5 and B falls from 2.0 to 0.4, which also swaps their places: B is
        // expected first.
        Line aUp = a;
        aUp.figure = 2.5;
        aUp.oddsA = u"2.3"_s;
        Line bDown = b;
        bDown.figure = 0.4;
        QTest::newRow("odds moved: one figure up, one down")
            << QList{a, b} << QList{bDown, aUp} << QStringList{u"B:down"_s, u"A:up"_s}
            << u"2 lines, 0 new, 2 changed, 0 gone"_s;
        Line oddsOnly = a;
        oddsOnly.oddsA = u"2.2"_s;
        // Only the figure decides between up, down and same. Odds going from 2.1 to 2.2 with the
        // figure still at 1.0 count as no change.
        QTest::newRow("odds moved, figure kept")
            << QList{a} << QList{oddsOnly} << QStringList{u"A:same"_s} << u"1 lines, 0 new, 0 changed, 0 gone"_s;
        Line shouted = a;
        shouted.bookmakerA = u"ALPHA BET"_s;
        shouted.bookmakerB = u"omega"_s;
        QTest::newRow("bookmakers spelled in another letter case: the same line")
            << QList{a} << QList{shouted} << QStringList{u"A:same"_s} << u"1 lines, 0 new, 0 changed, 0 gone"_s;
        Line accented = a;
        accented.bookmakerA = u"\u00C9lan"_s;
        Line accentedSmall = a;
        accentedSmall.bookmakerA = u"\u00E9LAN"_s;
        // Only ASCII letters are folded: "lan" and "LAN" agree, but the accented capital and small
        // letter stay different, so the old line is gone and a new one appears.
        QTest::newRow("bookmakers differing in a non-ASCII letter's case: another line, as the store sees it")
            << QList{accented} << QList{accentedSmall} << QStringList{u"A:new"_s}
            << u"1 lines, 1 new, 0 changed, 1 gone"_s;
        Line otherPlayerCase = a;
        otherPlayerCase.playerA = u"a"_s;
        // Unlike bookmakers, players are compared exactly, so "A" and "a" are two lines.
        QTest::newRow("a player in another letter case: another line")
            << QList{a} << QList{otherPlayerCase} << QStringList{u"a:new"_s} << u"1 lines, 1 new, 0 changed, 1 gone"_s;
        Line otherBookmaker = a;
        otherBookmaker.bookmakerB = u"Zeta"_s;
        QTest::newRow("same event, another bookmaker: another line")
            << QList{a} << QList{otherBookmaker} << QStringList{u"A:new"_s} << u"1 lines, 1 new, 0 changed, 1 gone"_s;
        Line swapped = a;
        swapped.bookmakerA = a.bookmakerB;
        swapped.bookmakerB = a.bookmakerA;
        // The side a bookmaker is on belongs to the identity; the same pair the other way round is
        // not the same line.
        QTest::newRow("bookmakers swapped: another line")
            << QList{a} << QList{swapped} << QStringList{u"A:new"_s} << u"1 lines, 1 new, 0 changed, 1 gone"_s;
        Line otherDate = a;
        otherDate.date = u"13/05"_s;
        QTest::newRow("same players another day: another line")
            << QList{a} << QList{otherDate} << QStringList{u"A:new"_s} << u"1 lines, 1 new, 0 changed, 1 gone"_s;
        // Both rows of A are marked new, but it is one line: 3 rows are listed and 1 is counted as
        // added.
        QTest::newRow("the same line twice in one list: both rows alike")
            << QList{b} << QList{b, a, a} << QStringList{u"A:new"_s, u"A:new"_s, u"B:same"_s}
            << u"3 lines, 1 new, 0 changed, 0 gone"_s;
        // An empty list is a valid refresh. It has no marks, yet the two lines listed before must
        // still be counted as gone.
        QTest::newRow("everything gone") << QList{a, b} << QList<Line>{} << QStringList{}
                                         << u"0 lines, 0 new, 0 changed, 2 gone"_s;
    }

    // Records both lists a minute apart with alerts off. Only the second result is checked, since
    // the first refresh just sets up what it is compared with.
    void marksAcrossTwoRefreshes()
    {
        QFETCH(QList<Line>, first);
        QFETCH(QList<Line>, second);
        QFETCH(QStringList, marks);
        QFETCH(QString, summary);

        QTemporaryDir dir;
        LocalDatabase local(dir.filePath(u"local.sqlite"_s));
        LineHistory history(local.db());
        const auto before = snapshot(first);
        history.record(*before, Start, std::nullopt);

        const auto after = snapshot(second);
        const LineMarks secondMarks = history.record(*after, Start + Minute, std::nullopt);
        QCOMPARE(marksOf(*after, secondMarks), marks);
        QCOMPARE(summaryOf(secondMarks), summary);
        QCOMPARE(secondMarks.summary.at, Start + Minute);
        for (std::size_t row = 0; row < after->size(); ++row) {
            const store::LineMark &mark = secondMarks.marks[row];
            QCOMPARE(mark.identity, after->identity(row));
            // A new line's age starts at this refresh, while a line that is same, up or down keeps
            // the time of the first one.
            QCOMPARE(mark.firstSeen, mark.change == LineChange::New ? Start + Minute : Start);
        }
    }

    void longListsAreMarkedAsShortOnesAre()
    {
        // Hundreds of rows take another way to sort them by identity than a handful do; their marks must not differ.
        QList<Line> first;
        // P0 to P599, with figures from 1.000 to 1.599 in steps of 0.001.
        for (int i = 0; i < 600; ++i)
            first << named(u"P%1"_s.arg(i), 1 + i / 1000.0);
        QList<Line> second;
        QStringList expected;
        // The range moves on by 50: P0 to P49 are gone and P600 to P649 are new.
        for (int i = 50; i < 650; ++i) {
            // Every third line rises by 0.0005, half the step between neighbours, so it is marked
            // up without changing places. Adding 0.0 leaves the other figures exactly equal to the
            // first list's.
            const double figure = 1 + i / 1000.0 + (i % 3 == 0 ? 0.0005 : 0.0);
            second << named(u"P%1"_s.arg(i), figure);
            // Six lines are listed twice: P100, P200 and so on to P600.
            if (i % 100 == 0)
                second << named(u"P%1"_s.arg(i), figure); // the same line twice
        }
        QTemporaryDir dir;
        LocalDatabase local(dir.filePath(u"local.sqlite"_s));
        LineHistory history(local.db());
        history.record(*snapshot(first), Start, std::nullopt);
        const auto after = snapshot(second);
        const LineMarks marks = history.record(*after, Start + Minute, std::nullopt);
        for (std::size_t row = 0; row < after->size(); ++row) {
            // The list has been sorted and holds duplicates, so the number is read back from the
            // player's name instead of being taken from the row.
            const int i = after->text(row, store::Column::PlayerA).sliced(1).toInt();
            // New is tested first because 600, 603 and so on are also divisible by 3, but have no
            // earlier figure to rise from.
            const LineChange change = i >= 600 ? LineChange::New : i % 3 == 0 ? LineChange::Up : LineChange::Same;
            QCOMPARE(changeName(marks.marks[row].change), changeName(change));
            QCOMPARE(marks.marks[row].identity, after->identity(row));
        }
        // 600 lines and 6 repeats make 606 rows. The multiples of 3 from 51 to 597 are 183 changed
        // lines; P300 is among them and is listed twice but counted once.
        QCOMPARE(summaryOf(marks), u"606 lines, 50 new, 183 changed, 50 gone"_s);
    }

    // The expected numbers are fixed values, not computed by the test, so that a change to the
    // hash or to the texts it covers shows up here.
    void identityIsTheSameInEveryBuild_data()
    {
        QTest::addColumn<Line>("line");
        QTest::addColumn<quint64>("identity");

        QTest::newRow("plain") << Line{} << quint64(0x4e163f5301501f53ULL);
        Line accented;
        accented.sport = u"Football"_s;
        accented.date = u"2026-12-21 18:30"_s;
        accented.bookmakerA = u"BET365"_s;
        accented.playerA = u"Bayern M\u00FCnchen"_s;
        accented.bookmakerB = u"Unibet"_s;
        accented.playerB.clear();
        QTest::newRow("non-ASCII, an empty text, capitals in a bookmaker")
            << accented << quint64(0xab57f971cc77d0ceULL);
        Line longTexts;
        longTexts.sport = u"x"_s;
        // 300 and 250 characters from two fields alone already pass 512 bytes.
        longTexts.date = QString(300, u'd');
        longTexts.bookmakerA = u"A"_s;
        longTexts.playerA = QString(250, u'p');
        longTexts.bookmakerB = u"B"_s;
        longTexts.playerB = u"q"_s;
        QTest::newRow("texts longer than 512 bytes in all") << longTexts << quint64(0x01b83622ae8e9a39ULL);
        Line edges;
        // In ASCII, @ and [ stand just before A and just after Z, and ` and { do the same for a
        // and z. Folding one character too many at either end would change the number.
        edges.bookmakerA = u"@AZ[`az{\u00C9x"_s; // around the ASCII capitals, and one beyond ASCII
        edges.bookmakerB = u"Omega Bet 365 LONGER THAN EIGHT"_s;
        QTest::newRow("bookmakers with the characters next to A to Z") << edges << quint64(0x02c749e0371b9972ULL);
    }

    void identityIsTheSameInEveryBuild()
    {
        // The history in the file is keyed by these numbers: a different hash would make every line new again.
        QFETCH(Line, line);
        QFETCH(quint64, identity);
        QCOMPARE(snapshot({line})->identity(0), identity);
    }

    // Closes the database between two refreshes, so the second LineHistory knows the first list
    // only from the file. Figures, first-seen times and alerts already given must all come back
    // from there.
    void restartBetweenRefreshesKeepsTheHistory()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        {
            LocalDatabase local(path);
            LineHistory history(local.db());
            // Both figures are above 0.5, so A and B alert in this run. Without that, the check at
            // the end could not tell a remembered alert from one never given.
            history.record(*snapshot({named(u"A"_s, 1), named(u"B"_s, 2)}), Start, 0.5);
        }
        LocalDatabase local(path);
        LineHistory history(local.db());
        const auto lines = snapshot({named(u"A"_s, 1.5), named(u"C"_s, 3)});
        const LineMarks marks = history.record(*lines, Start + 5 * Minute, 0.5);
        QCOMPARE(marksOf(*lines, marks), (QStringList{u"A:up"_s, u"C:new"_s}));
        // Row 0 is A, whose age still counts from before the restart.
        QCOMPARE(marks.marks[0].firstSeen, Start);
        QCOMPARE(summaryOf(marks), u"2 lines, 1 new, 1 changed, 1 gone"_s);
        QCOMPARE(marks.alerts, std::vector<std::size_t>{1}); // A alerted before the restart, C is new
    }

    // The limit itself is still inside: a line gone for exactly keptAfterGone stays, and one
    // millisecond more removes it.
    void linesGoneForMoreThanADayAreForgotten_data()
    {
        QTest::addColumn<qint64>("goneFor");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("gone an hour") << qint64(60 * Minute) << true;
        QTest::newRow("gone exactly a day") << LineHistory::keptAfterGone << true;
        QTest::newRow("gone a day and a moment") << LineHistory::keptAfterGone + 1 << false;
        QTest::newRow("gone a week") << 7 * LineHistory::keptAfterGone << false;
    }

    // Lists A, then B without A, then B again after goneFor, and finally A once more. The time
    // gone runs from the second refresh, the first one that missed A, and not from when A was last
    // listed.
    void linesGoneForMoreThanADayAreForgotten()
    {
        QFETCH(qint64, goneFor);
        QFETCH(bool, remembered);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        LocalDatabase local(path);
        LineHistory history(local.db());
        const auto a = snapshot({named(u"A"_s, 1)});
        const auto b = snapshot({named(u"B"_s, 1)});
        history.record(*a, Start, 1.0);
        history.record(*b, Start + Minute, 1.0); // A goes
        // This refresh does the pruning. B is listed and stays either way, so the table holds 2
        // rows if A is remembered and 1 if not.
        history.record(*b, Start + Minute + goneFor, 1.0);
        QCOMPARE(historyRows(path), remembered ? 2 : 1);

        // Back again: new either way, but only a forgotten line counts its age afresh and alerts again.
        const qint64 back = Start + 2 * Minute + goneFor;
        // Coming back is not judged by age again: in the "exactly a day" row A has by now been
        // gone a day and a minute, but it was still in the file after the previous refresh and
        // keeps its first-seen time.
        const LineMarks marks = history.record(*a, back, 1.0);
        QCOMPARE(marks.marks[0].change, LineChange::New);
        QCOMPARE(marks.marks[0].firstSeen, remembered ? Start : back);
        // A's figure equals the threshold of 1.0 and so alerted at the start. While the line is
        // remembered that alert counts as given, even though the line is marked new.
        QCOMPARE(marks.alerts.size(), remembered ? std::size_t(0) : std::size_t(1));
    }

    // Each row has the feed of two refreshes, the level for the line query and the alert
    // threshold. Alerts are expected from the second refresh only.
    void whichNewLinesAlert_data()
    {
        QTest::addColumn<QStringList>("firstFeed");
        QTest::addColumn<QStringList>("secondFeed");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("threshold");    // negative: alerts off
        QTest::addColumn<QStringList>("alerted"); // players A of the second refresh's alerts, best first

        const QString alpha = u"Alpha Bet"_s;
        const QString omega = u"Omega"_s;
        const QString zeta = u"Zeta"_s; // excluded in every row
        // 1.5 equals the threshold and is included, 0.9 is not, and the rest come by falling
        // figure: Q 2.4, R 2, P 1.5. The list itself runs the other way.
        QTest::newRow("new lines at or above the threshold, best first")
            << QStringList{}
            << QStringList{record(u"1.5"_s, u"P"_s, alpha, omega), record(u"2.4"_s, u"Q"_s, alpha, omega),
                           record(u"2"_s, u"R"_s, alpha, omega), record(u"0.9"_s, u"S"_s, alpha, omega)}
            << 100.0 << 1.5 << QStringList{u"Q"_s, u"R"_s, u"P"_s};
        QTest::newRow("below the threshold")
            << QStringList{} << QStringList{record(u"1.49"_s, u"P"_s, alpha, omega)} << 100.0 << 1.5 << QStringList{};
        QTest::newRow("alerts off") << QStringList{} << QStringList{record(u"9"_s, u"P"_s, alpha, omega)} << 100.0
                                    << -1.0 << QStringList{};
        // P and R have the higher figures but Zeta on one side each, so only Q is left to alert.
        QTest::newRow("excluded bookmaker on either side")
            << QStringList{}
            << QStringList{record(u"3"_s, u"P"_s, zeta, omega), record(u"2.5"_s, u"R"_s, omega, zeta),
                           record(u"2"_s, u"Q"_s, omega, alpha)}
            << 100.0 << 1.0 << QStringList{u"Q"_s};
        // The level is inclusive too: with 5, the line at 5 is listed and alerts, while the one at
        // 6 never reaches the history.
        QTest::newRow("above the arbitrage level")
            << QStringList{} << QStringList{record(u"6"_s, u"P"_s, alpha, omega), record(u"5"_s, u"Q"_s, alpha, omega)}
            << 5.0 << 1.0 << QStringList{u"Q"_s};
        QTest::newRow("already alerted, still listed")
            << QStringList{record(u"3"_s, u"P"_s, alpha, omega)} << QStringList{record(u"3.5"_s, u"P"_s, alpha, omega)}
            << 100.0 << 1.0 << QStringList{};
        // Crossing the threshold is not enough. P was already listed at 0.5, so its rise to 3 is a
        // change and not a new line.
        QTest::newRow("listed below the threshold, then risen: not new")
            << QStringList{record(u"0.5"_s, u"P"_s, alpha, omega)} << QStringList{record(u"3"_s, u"P"_s, alpha, omega)}
            << 100.0 << 1.0 << QStringList{};
    }

    // Takes the path from feed text to alerts: writeLines puts the records into the store,
    // queryLines applies the exclusions and the level, and record picks the alerts from what is
    // left.
    void whichNewLinesAlert()
    {
        QFETCH(QStringList, firstFeed);
        QFETCH(QStringList, secondFeed);
        QFETCH(double, level);
        QFETCH(double, threshold);
        QFETCH(QStringList, alerted);

        testsupport::TestDatabase mdb;
        mdb.exec(u"INSERT INTO exclude (Bookmaker) VALUES ('Zeta')"_s);
        store::Store store(mdb.path());
        store.open();
        QTemporaryDir dir;
        LocalDatabase local(dir.filePath(u"local.sqlite"_s));
        LineHistory history(local.db());
        // A negative threshold in the data stands for no threshold at all, because a plain double
        // column cannot hold nullopt.
        const std::optional<double> alertAt = threshold < 0 ? std::nullopt : std::optional<double>(threshold);

        feed::writeLines(store, firstFeed.join(u'\n'));
        history.record(*store.queryLines(level), Start, alertAt);
        feed::writeLines(store, secondFeed.join(u'\n'));
        // Kept in a variable because the alerts are row numbers in this very list and are turned
        // into player names below.
        const auto lines = store.queryLines(level);
        const LineMarks marks = history.record(*lines, Start + Minute, alertAt);
        QStringList got;
        for (const std::size_t row : marks.alerts)
            got << lines->text(row, store::Column::PlayerA);
        QCOMPARE(got, alerted);
    }

    void summaryCountsLinesWhenABookmakerHasTwoSpellings()
    {
        // Two provider rows for one bookmaker (NOCASE takes "BetNova" and "Betnova" as one): the lines are listed,
        // marked and counted once each.
        testsupport::TestDatabase mdb({{u"BetNova"_s, u"http://127.0.0.1:1/first"_s},
                                       {u"Omega"_s, u"http://127.0.0.1:1/omega"_s},
                                       {u"Betnova"_s, u"http://127.0.0.1:1/second"_s},
                                       {u"OMEGA"_s, u"http://127.0.0.1:1/omega-2"_s}});
        store::Store store(mdb.path());
        QTemporaryDir dir;
        LocalDatabase local(dir.filePath(u"local.sqlite"_s));
        LineHistory history(local.db());

        // The records mix further spellings, such as "betnova" and "BETNOVA". Each side matches
        // two provider rows, so a plain join on the names would give four combinations per line,
        // or 12 rows where 3 are expected.
        feed::writeLines(store, QStringList{record(u"1"_s, u"P"_s, u"BetNova"_s, u"Omega"_s),
                                            record(u"2"_s, u"Q"_s, u"Omega"_s, u"betnova"_s),
                                            record(u"3"_s, u"R"_s, u"BETNOVA"_s, u"omega"_s)}
                                    .join(u'\n'));
        const auto lines = store.queryLines(100);
        const LineMarks marks = history.record(*lines, Start, 1.5);
        QCOMPARE(marksOf(*lines, marks), (QStringList{u"P:new"_s, u"Q:new"_s, u"R:new"_s}));
        QCOMPARE(summaryOf(marks), u"3 lines, 3 new, 0 changed, 0 gone"_s);
        // Row numbers, best first: R with 3 is row 2 and Q with 2 is row 1. P with 1 is below the
        // threshold of 1.5.
        QCOMPARE(marks.alerts, (std::vector<std::size_t>{2, 1}));
        QCOMPARE(historyRows(local.filePath()), 3);
    }

    // Watches the table from a second connection while a refresh is written, first from inside an
    // open read transaction and then after it has ended.
    void eachRefreshIsWrittenInOneTransaction()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        LocalDatabase local(path);
        LineHistory history(local.db());
        history.record(*snapshot({named(u"A"_s, 1)}), Start, std::nullopt);

        // A reader holding a snapshot of the file sees the whole refresh or none of it.
        store::sql::Database reader(path, store::sql::Database::OpenMode::ReadWrite);
        store::sql::Transaction readTransaction(reader);
        // count(gone_at) skips nulls, so the second number is how many lines are marked as gone.
        store::sql::Statement count = reader.prepare("SELECT count(*), count(gone_at) FROM line_history");
        // The first step reads the table, which fixes what the reader sees until its transaction
        // ends.
        QVERIFY(count.step());
        QCOMPARE(count.int64(0), 1);
        count.reset();
        // The write has to succeed while the reader's transaction is still open, which SQLite
        // allows in WAL mode.
        history.record(*snapshot({named(u"B"_s, 1), named(u"C"_s, 2)}), Start + Minute, std::nullopt);
        QVERIFY(count.step());
        QCOMPARE(count.int64(0), 1); // the reader's snapshot predates the refresh
        readTransaction.commit();
        // The statement has to be reset before it can run again, and only outside the old
        // transaction does it see the new state: A, B and C, with A gone.
        count.reset();
        QVERIFY(count.step());
        QCOMPARE(count.int64(0), 3);
        QCOMPARE(count.int64(1), 1);
    }

    // Makes one refresh fail on a locked file and then records another, to show that neither the
    // file nor the history object keeps anything from the failed one.
    void aFailedWriteLosesNothingAndRecovers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        LocalDatabase local(path);
        LineHistory history(local.db());
        history.record(*snapshot({named(u"A"_s, 1)}), Start, std::nullopt);

        // Another connection holds the write lock: the refresh fails and its history is not half written.
        store::sql::Database other(path, store::sql::Database::OpenMode::ReadWrite);
        other.execute("PRAGMA busy_timeout = 0");
        // With no busy timeout the refresh fails at once instead of waiting for a lock that is not
        // released until the block ends.
        local.db().execute("PRAGMA busy_timeout = 0");
        {
            // An immediate transaction takes the write lock as it starts, without having to write
            // anything. Leaving the block gives it back.
            store::sql::Transaction lock(other, store::sql::Transaction::Kind::Immediate);
            QVERIFY_THROWS_EXCEPTION(store::Failure,
                                     history.record(*snapshot({named(u"B"_s, 1)}), Start + Minute, std::nullopt));
        }
        QCOMPARE(historyRows(path), 1);
        const auto lines = snapshot({named(u"A"_s, 2), named(u"B"_s, 1)});
        // B is new here although the failed refresh had listed it, and A rises from 1 to 2 with
        // its first-seen time intact, so the comparison is still with the first refresh.
        const LineMarks marks = history.record(*lines, Start + 2 * Minute, std::nullopt);
        QCOMPARE(marksOf(*lines, marks), (QStringList{u"B:new"_s, u"A:up"_s}));
        QCOMPARE(marks.marks[1].firstSeen, Start);
    }

    // Makes a refresh run out of room, checks the error and its message, then lifts the limit and
    // records the same lines again.
    void aFullDiskIsToldWithItsFileAndLosesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        LocalDatabase local(path);
        LineHistory history(local.db());
        history.record(*snapshot({named(u"A"_s, 1)}), Start, std::nullopt);

        // SQLite's page limit, held at the pages the file has now, stands in for a full disk here (tst_linewatch
        // fills a real one).
        local.db().execute("PRAGMA max_page_count = 1");
        // 300 lines are meant to need more pages than the file has; a handful might still fit into
        // the space already there.
        QList<Line> other;
        for (int i = 0; i < 300; ++i)
            other << named(u"Q%1"_s.arg(i), 1 + i * 0.01);
        // Copied out of the handler so the checks can run after it, and so that a refresh which
        // does not fail is caught by the empty optional.
        std::optional<store::Failure> failure;
        try {
            history.record(*snapshot(other), Start + Minute, std::nullopt);
        } catch (const store::Failure &caught) {
            failure = caught;
        }
        QVERIFY(failure);
        QCOMPARE(failure->sqlitePrimaryCode(), SQLITE_FULL);
        QCOMPARE(store::writeProblemOf(*failure), store::WriteProblem::DiskFull);
        for (const QString &part : QStringList{u"Saving the line history to "_s + QDir::toNativeSeparators(path) +
                                                   u" failed: the disk is full."_s,
                                               u"Free some space on the disk."_s})
            QVERIFY2(failure->message().contains(part), qPrintable(failure->message()));
        // Still only A: the rows written before the disk was full have been rolled back.
        QCOMPARE(historyRows(path), 1);

        // With room again the refresh is marked against the last one that was saved.
        local.db().execute("PRAGMA max_page_count = 1073741823");
        const LineMarks marks = history.record(*snapshot(other), Start + 2 * Minute, std::nullopt);
        // All 300 lines count as new again and A as gone, and A's row is kept for now, which makes
        // 301.
        QCOMPARE(marks.summary.added, std::size_t(300));
        QCOMPARE(marks.summary.gone, std::size_t(1));
        QCOMPARE(historyRows(path), 301);
    }
};

// Starts the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestLineHistory)
#include "tst_linehistory.moc"
