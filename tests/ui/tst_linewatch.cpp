// The main window's marks, summary, sort, filter, kept selection and keys, on the real windows over a fresh
// database and a loopback feed, across real refreshes.

#include "tests/support/windowrig.h"

#include "store/sqlite.h"
#include "tests/support/smalldisk.h"
#include "ui/bookmakerwindow.h"
#include "ui/linemarks.h"
#include "ui/linewatch.h"
#include "ui/markssettings.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;
using rig::Line;
using store::Column;

namespace {

// 10:42:07 local time on some day, so the summary's clock reads the same everywhere.
qint64 morning()
{
    return QDateTime(QDate(2026, 12, 21), QTime(10, 42, 7)).toMSecsSinceEpoch();
}

// Fields other than player A and the figure keep rig::Line's defaults, and expectations further
// down lean on those: odds A of 2.1 in the panel's text and "Soccer" as the sport the filter
// finds.
Line line(const QString &player, const QString &figure)
{
    Line result;
    result.playerA = player;
    result.arbitrage = figure;
    return result;
}

// Reads through the model the grid shows, so the rows come back sorted and filtered as the user
// sees them, not in feed order.
QStringList column(const rig::Windows &w, Column which)
{
    QStringList out;
    const QAbstractItemModel *model = w.grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, int(which)).data().toString();
    return out;
}

// The marks are the vertical header's texts, asked from the model anew on each call. A test can
// therefore move its clock and call this again to see the ages change without a refresh. A row
// without a mark gives an empty string.
QStringList marks(const rig::Windows &w)
{
    QStringList out;
    const QAbstractItemModel *model = w.grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->headerData(row, Qt::Vertical).toString();
    return out;
}

// Gives an empty string when no line is current, which compares equal to the value(0) of an empty
// list of expected players.
QString currentPlayer(const rig::Windows &w)
{
    const QModelIndex current = w.grid()->currentIndex();
    return current.isValid() ? current.siblingAtColumn(int(Column::PlayerA)).data().toString() : QString();
}

// Half a visible row is not enough: the centre of the current cell must lie inside the viewport.
// Without a current index the rectangle is invalid and the answer is false.
bool currentIsInView(const rig::Windows &w)
{
    const QRect cell = w.grid()->visualRect(w.grid()->currentIndex());
    return cell.isValid() && w.grid()->viewport()->rect().contains(cell.center());
}

// The click goes to the header's viewport, where a scroll area receives its mouse events, and the
// section's position is asked in viewport coordinates so that a scrolled header is still hit in
// the right column. Clicking the same column twice reverses its order.
void clickHeader(const rig::Windows &w, Column which)
{
    QHeaderView *header = w.grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(int(which)) + 5, header->height() / 2));
}

QList<Line> numbered(int count, double from)
{
    QList<Line> lines;
    for (int i = 0; i < count; ++i)
        lines << line(u"P%1"_s.arg(i, 2, 10, QChar(u'0')), QString::number(from + i * 0.01));
    return lines;
}

// Lines whose names need more than ASCII case folding: a Kelvin sign folds to "k", a capital sharp s to "ß".
QList<Line> namedLines()
{
    const QStringList players{
        u"Riverside United"_s, u"\u00C5sa \u00D6berg"_s, u"\u212Aiel F\u00F6rde"_s, u"GRO\u1E9E"_s,
        u"Rivera"_s,           u"Harbour City"_s};
    const QStringList bookmakers{u"Alpha Bet"_s, u"Omega"_s};
    QList<Line> lines;
    for (int i = 0; i < 60; ++i) {
        Line next = line(players[i % players.size()] + u' ' + QString::number(i), QString::number(0.1 + i * 0.01));
        next.playerB = players[(i * 5 + 1) % players.size()];
        next.bookmakerA = bookmakers[i % bookmakers.size()];
        next.bookmakerB = bookmakers[(i + 1) % bookmakers.size()];
        lines << next;
    }
    return lines;
}

// The players of the lines whose sport, players or bookmakers contain the text, whatever the case, in the order
// given.
QStringList matching(const QList<Line> &lines, const QString &text)
{
    // Works out the expected rows apart from the grid's own filter. An empty text is contained in
    // any string, so it yields the whole list, as a cleared filter should.
    QStringList out;
    for (const Line &each : lines) {
        for (const QString &searched : {u"Soccer"_s, each.playerA, each.playerB, each.bookmakerA, each.bookmakerB}) {
            if (searched.contains(text, Qt::CaseInsensitive)) {
                out << each.playerA;
                // A text found in several fields still lists the line once.
                break;
            }
        }
    }
    return out;
}

// Types the text as keys; letters beyond ASCII come as a keyboard layout sends them, as text on an unnamed key.
void typeText(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 unit, which is enough while the texts typed here stay free of surrogate
    // pairs.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test named before the suffix, which runs once per row. In the window tests, serve() sets what
// the feed will answer and the grid changes when refresh(), or F5, fetches it. Clocks are set
// before the first refresh, since the summary and the marks carry times.
class TestLineWatch final : public QObject
{
    Q_OBJECT

private slots:
    // Sends the standard paths to test locations, so that nothing written there mixes with the
    // user's own files. It runs once, before the first test builds a window.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void marksAndSummaryFollowTwoRefreshes()
    {
        rig::Windows w;
        qint64 now = morning();
        // The clock captures now by reference, so adding to now moves the time the marks see.
        w.main->lineWatch().setClock([&now] { return now; });
        auto *summary = w.mainChild<QLabel>(QLatin1StringView("lineSummary"));
        QVERIFY(summary);
        QCOMPARE(summary->text(), QString());

        w.serve({line(u"P1"_s, u"1"_s), line(u"P2"_s, u"2"_s), line(u"P3"_s, u"3"_s)});
        w.refresh();
        QCOMPARE(marks(w), (QStringList{u"NEW"_s, u"NEW"_s, u"NEW"_s}));
        QCOMPARE(summary->text(), u"3 lines \u00B7 3 new \u00B7 0 changed \u00B7 0 gone \u00B7 updated 10:42:07"_s);

        now += 60 * 1000;
        // Against the first answer, P1 rises from 1 to 1.5, P2 falls from 2 to 0.8, P4 is new and
        // P3 is missing. That makes 1 new, 2 changed and 1 gone, while the total of 3 counts the
        // lines listed now and leaves P3 out.
        w.serve({line(u"P1"_s, u"1.5"_s), line(u"P2"_s, u"0.8"_s), line(u"P4"_s, u"2.2"_s)});
        w.refresh();
        QCOMPARE(column(w, Column::PlayerA), (QStringList{u"P2"_s, u"P1"_s, u"P4"_s}));
        // Rows follow the new figures: 0.8, 1.5, 2.2. A change found by this very refresh already
        // reads "1 min", while a line that has just arrived reads a bare "NEW".
        QCOMPARE(marks(w), (QStringList{u"\u25BC 1 min"_s, u"\u25B2 1 min"_s, u"NEW"_s}));
        QCOMPARE(summary->text(), u"3 lines \u00B7 1 new \u00B7 2 changed \u00B7 1 gone \u00B7 updated 10:43:07"_s);

        // The figure's colour goes with the mark; a new line's cell is lit for its first half minute only.
        const QAbstractItemModel *model = w.grid()->model();
        // Asks the model on each call, so the colours too are worked out against the clock of that
        // moment.
        const auto colour = [model](int row, int role) {
            return model->index(row, int(Column::Arbitrage)).data(role).value<QColor>();
        };
        QCOMPARE(colour(0, Qt::ForegroundRole), ui::fallenColour());
        QCOMPARE(colour(1, Qt::ForegroundRole), ui::risenColour());
        QCOMPARE(colour(2, Qt::ForegroundRole), ui::risenColour());
        QCOMPARE(colour(2, Qt::BackgroundRole), ui::freshColour());
        QVERIFY(!model->index(1, int(Column::Arbitrage)).data(Qt::BackgroundRole).isValid());
        // No refresh happens here: moving the clock is enough to put the light out. The limit is
        // exclusive, so at exactly FreshFor the cell has no background left.
        now += ui::FreshFor;
        QVERIFY(!model->index(2, int(Column::Arbitrage)).data(Qt::BackgroundRole).isValid());

        // Ages follow the clock between refreshes.
        now += 2 * 60 * 60 * 1000;
        // The age is now two hours plus FreshFor and reads "2 h", rounded down. A new line keeps
        // its NEW and gains an age beside it.
        QCOMPARE(marks(w), (QStringList{u"\u25BC 2 h"_s, u"\u25B2 2 h"_s, u"NEW 2 h"_s}));
        // The columns keep their titles.
        QCOMPARE(model->headerData(int(Column::Arbitrage), Qt::Horizontal).toString(), u"Arbitrage"_s);
        QCOMPARE(model->headerData(int(Column::OddsD), Qt::Horizontal).toString(), u"Odds D"_s);
    }

    void sortByHeaderStaysAcrossRefreshes()
    {
        rig::Windows w;
        Line abeLow = line(u"Abe"_s, u"0.7"_s);
        // A different bookmaker B sets this line apart from the other Abe, which otherwise differs
        // in the figure alone. The pair then serves to show how equal players are ordered.
        abeLow.bookmakerB = u"Zeta"_s;
        const QList<Line> feed{line(u"Cara"_s, u"1"_s), line(u"Abe"_s, u"2"_s), abeLow, line(u"Bo"_s, u"1.5"_s)};
        // Watches the model through the refreshes and sorts below and turns any broken model rule,
        // such as rows changing without the matching signals, into a test failure.
        QAbstractItemModelTester tester(w.grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.serve(feed);
        w.refresh();
        // The feed sent 1, 2, 0.7, 1.5: with no header clicked, the grid orders by figure, lowest
        // first.
        QCOMPARE(column(w, Column::Arbitrage), (QStringList{u"0.7"_s, u"1"_s, u"1.5"_s, u"2"_s}));

        clickHeader(w, Column::PlayerA);
        QCOMPARE(column(w, Column::PlayerA), (QStringList{u"Abe"_s, u"Abe"_s, u"Bo"_s, u"Cara"_s}));
        QCOMPARE(column(w, Column::Arbitrage), (QStringList{u"0.7"_s, u"2"_s, u"1.5"_s, u"1"_s}));
        // The second click turns the players to descending. A plain reversal of the rows would put
        // Abe's 2 before his 0.7; the expected order keeps 0.7 first.
        clickHeader(w, Column::PlayerA);
        // Reversed, but equal players keep the figure order.
        QCOMPARE(column(w, Column::Arbitrage), (QStringList{u"1"_s, u"1.5"_s, u"0.7"_s, u"2"_s}));

        w.serve(QList<Line>(feed) << line(u"Dee"_s, u"0.1"_s));
        w.refresh();
        QCOMPARE(column(w, Column::PlayerA), (QStringList{u"Dee"_s, u"Cara"_s, u"Bo"_s, u"Abe"_s, u"Abe"_s}));
        QCOMPARE(column(w, Column::Arbitrage), (QStringList{u"0.1"_s, u"1"_s, u"1.5"_s, u"0.7"_s, u"2"_s}));
        QCOMPARE(currentPlayer(w), u"Dee"_s); // nothing was chosen: the first line in the user's order

        // Odds sort as numbers.
        Line tenToOne = line(u"Ten"_s, u"3"_s);
        // Compared as text, "10.5" would come before "2.1", so this pair tells the two ways of
        // sorting apart. The click on a column not sorted before starts ascending.
        tenToOne.oddsA = u"10.5"_s;
        w.serve({line(u"Two"_s, u"1"_s), tenToOne});
        w.refresh();
        clickHeader(w, Column::OddsA);
        QCOMPARE(column(w, Column::OddsA), (QStringList{u"2.1"_s, u"10.5"_s}));
    }

    void filterKeepsMatchingLines_data()
    {
        // The expected players are listed in ascending figure order (Abe 1, Bo 2, Cara 3), since
        // the test chooses no sort. An empty list means the grid shows nothing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("player A, in another case") << u"cARA"_s << QStringList{u"Cara"_s};
        QTest::newRow("player B") << u"rov"_s << QStringList{u"Bo"_s};
        QTest::newRow("bookmaker A") << u"o'brien"_s << QStringList{u"Abe"_s};
        QTest::newRow("bookmaker B") << u"zeta"_s << QStringList{u"Cara"_s};
        QTest::newRow("sport") << u"SOCCER"_s << QStringList{u"Abe"_s, u"Bo"_s, u"Cara"_s};
        // The lines have 2.1 as their odds A, so a filter that looked at odds would show them
        // here.
        QTest::newRow("odds are not searched") << u"2.1"_s << QStringList{};
        QTest::newRow("nothing matches") << u"xyz"_s << QStringList{};
    }

    void filterKeepsMatchingLines()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        rig::Windows w;
        Line abe = line(u"Abe"_s, u"1"_s);
        abe.bookmakerA = u"O'Brien Sports"_s;
        Line bo = line(u"Bo"_s, u"2"_s);
        bo.playerB = u"Rovers"_s;
        Line cara = line(u"Cara"_s, u"3"_s);
        cara.bookmakerB = u"Zeta"_s;
        w.serve({abe, bo, cara});
        w.refresh();

        // Shortcuts reach the active window alone, so the test waits for activation before it
        // presses Ctrl+F. The focus is put on the grid first, so that finding it on the filter
        // afterwards is the shortcut's doing.
        w.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        w.grid()->setFocus();
        QTest::keyClick(w.main.get(), Qt::Key_F, Qt::ControlModifier);
        auto *filter = w.mainChild<QLineEdit>(QLatin1StringView("lineFilter"));
        QCOMPARE(QApplication::focusWidget(), filter);
        QTest::keyClicks(filter, typed);
        QCOMPARE(column(w, Column::PlayerA), shown);
        // The first line shown becomes current. When none is shown both sides are empty strings,
        // so the same check covers a filter that matches nothing.
        QCOMPARE(currentPlayer(w), shown.value(0));
        if (!shown.isEmpty())
            QCOMPARE(w.text(mw::oddsA), u"Odds: %1 (2.1)"_s.arg(shown.first()));

        // The filter holds across a refresh; a line that arrives and matches shows too.
        Line late = line(u"Cara Late"_s, u"0.5"_s);
        late.bookmakerB = u"Zeta"_s;
        w.serve({abe, bo, cara, late});
        w.refresh();
        QStringList expected = shown;
        // The late line matches by its name, its bookmaker Zeta or its sport, which are the rows
        // that show Cara. Its figure of 0.5 is below Abe's 1, so it is expected at the front.
        if (shown.contains(u"Cara"_s) || typed == u"SOCCER"_s)
            expected.prepend(u"Cara Late"_s);
        QCOMPARE(column(w, Column::PlayerA), expected);

        filter->clear();
        QCOMPARE(w.listed(), 4);
        // Also holds after a filter that matched nothing and left no current line: once rows
        // return, one of them is made current.
        QVERIFY(w.grid()->currentIndex().isValid());
    }

    void summaryTellsWhatTheGridShows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("hideBelow");
        QTest::addColumn<QString>("lines");
        QTest::newRow("nothing hidden") << QString() << 0.0 << u"3 lines"_s;
        QTest::newRow("the filter hides some") << u"cAR"_s << 0.0 << u"1 of 3 lines shown"_s;
        QTest::newRow("the floor hides some") << QString() << 1.5 << u"2 of 3 lines shown"_s;
        // An "o" is in "Soccer", so the filter alone would keep the three lines; the floor of 2.5
        // then leaves Cara at 3.
        QTest::newRow("both hide") << u"o"_s << 2.5 << u"1 of 3 lines shown"_s;
        QTest::newRow("the filter matches none") << u"xyz"_s << 0.0 << u"No line matches 'xyz'"_s;
        // Abe matches the text but his figure of 1 is under the floor. With a text typed and no
        // row left, the summary names the text rather than a count; the next row has no text and
        // gets "0 of 3".
        QTest::newRow("the floor leaves none the filter matches") << u"abe"_s << 1.5 << u"No line matches 'abe'"_s;
        QTest::newRow("the floor hides every line") << QString() << 5.0 << u"0 of 3 lines shown"_s;
        QTest::newRow("markup in the filter stays text") << u"<b>x</b>"_s << 0.0 << u"No line matches '<b>x</b>'"_s;
        const QString longWord = u"riverside university second eleven reserves"_s;
        QTest::newRow("a long word: cut, never widening the window")
            << longWord << 0.0 << u"No line matches '%1'"_s.arg(longWord);
    }

    void summaryTellsWhatTheGridShows()
    {
        QFETCH(QString, typed);
        QFETCH(double, hideBelow);
        QFETCH(QString, lines);
        rig::Windows w;
        w.main->lineWatch().setClock([] { return morning(); });
        w.serve({line(u"Abe"_s, u"1"_s), line(u"Bo"_s, u"2"_s), line(u"Cara"_s, u"3"_s)});
        w.refresh();
        ui::MarkSettings settings;
        settings.hideBelow = hideBelow;
        w.main->lineWatch().applySettings(settings);
        auto *filter = w.main->findChild<QLineEdit *>(ui::linewatch::lineFilter);
        auto *summary = w.main->findChild<QLabel *>(ui::linewatch::lineSummary);
        QVERIFY(filter && summary);
        QTest::keyClicks(filter, typed);
        const QString counts = u" \u00B7 3 new \u00B7 0 changed \u00B7 0 gone \u00B7 updated 10:42:07"_s;
        QCOMPARE(summary->text(), lines + counts);
        QCOMPARE(summary->textFormat(), Qt::PlainText);
        // However long it is, the summary asks for no more room than the main window has at its default size.
        const QWidget *strip = summary->parentWidget();
        QVERIFY2(strip->minimumSizeHint().width() <= 801,
                 qPrintable(QString::number(strip->minimumSizeHint().width())));

        // It follows the grid across a refresh, and back when nothing is hidden.
        w.serve({line(u"Abe"_s, u"1"_s), line(u"Bo"_s, u"2"_s), line(u"Cara"_s, u"3"_s), line(u"Dee"_s, u"4"_s)});
        w.refresh();
        // Cuts the summary at its first separator, because the counts after it change with the
        // added line. The expected text follows the number of rows in the grid: "o" with a floor
        // of 2.5 now leaves Cara and Dee, "2 of 4 lines shown", while "abe" with a floor of 1.5
        // still leaves none.
        QCOMPARE(summary->text().section(u" \u00B7 "_s, 0, 0),
                 w.listed() == 4   ? u"4 lines"_s
                 : w.listed() > 0  ? u"%1 of 4 lines shown"_s.arg(w.listed())
                 : typed.isEmpty() ? u"0 of 4 lines shown"_s
                                   : u"No line matches '%1'"_s.arg(typed));
        // Both ways of hiding have to be lifted before the plain "4 lines" comes back: the text in
        // the filter and the floor in the settings.
        filter->clear();
        w.main->lineWatch().applySettings({});
        QCOMPARE(summary->text().section(u" \u00B7 "_s, 0, 0), u"4 lines"_s);
    }

    void filterIsRightAfterBurstsNarrowingAndBackspace()
    {
        rig::Windows w;
        QAbstractItemModelTester tester(w.grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<Line> lines = namedLines();
        testsupport::TestResponse utf8 = rig::answer(200, rig::body(lines));
        utf8.contentType = "text/html; charset=utf-8"; // names beyond the legacy code page
        w.serve(utf8);
        w.refresh();
        QCOMPARE(w.listed(), lines.size());
        auto *filter = w.main->findChild<QLineEdit *>(ui::linewatch::lineFilter);
        QVERIFY(filter);
        const QString chosen = lines[31].playerA; // Åsa Öberg 31
        // By default match() stops at its first hit, so a size of 1 says that the line was found,
        // not that it is the sole one. It compares the start of the text, and no other name in the
        // list starts with this one.
        const QModelIndexList found =
            w.grid()->model()->match(w.grid()->model()->index(0, int(Column::PlayerA)), Qt::DisplayRole, chosen);
        QCOMPARE(found.size(), 1);
        w.grid()->setCurrentIndex(found.first());

        // A burst of keys with no pause between them, then a word that grows (each key narrows what was shown).
        typeText(filter, u"\u00C5SA"_s);
        // Twenty lines remain: ten with this name as player A and ten with it as player B, where
        // it carries no number.
        QCOMPARE(column(w, Column::PlayerA), matching(lines, u"\u00E5sa"_s));
        QCOMPARE(currentPlayer(w), chosen); // still shown, still current
        for (const QString &more : {u" \u00F6"_s, u"berg 3"_s, u"1"_s}) {
            typeText(filter, more);
            QCOMPARE(column(w, Column::PlayerA), matching(lines, filter->text()));
        }
        QCOMPARE(column(w, Column::PlayerA), QStringList{chosen});
        QCOMPARE(currentPlayer(w), chosen);
        typeText(filter, u"x"_s);
        QCOMPARE(w.listed(), 0);

        // Backspace widens again, a key at a time, to the whole list.
        while (!filter->text().isEmpty()) {
            // The first Backspace takes the grid from no rows back to one, so a current line has
            // to be found again and not merely kept. The last one empties the filter, for which
            // matching() returns the whole list.
            QTest::keyClick(filter, Qt::Key_Backspace);
            QCOMPARE(column(w, Column::PlayerA), matching(lines, filter->text()));
            QVERIFY(filter->text().isEmpty() || w.grid()->currentIndex().isValid());
        }
        QCOMPARE(w.listed(), lines.size());

        // Letters that fold beyond ASCII, and a word replaced by one that does not hold it.
        for (const QString &word : {u"kiel"_s, u"KIEL F\u00D6"_s, u"\u00DF"_s, u"river"_s, u"RIVERA"_s, u"omega"_s}) {
            // With the old text selected, the first key replaces it. The new text does not extend
            // the old one, so rows hidden before may have to come back, which narrowing the shown
            // rows could not do.
            filter->selectAll();
            typeText(filter, word);
            QCOMPARE(column(w, Column::PlayerA), matching(lines, word));
            // Guards the comparison above, which would also pass if both lists were empty. "omega"
            // is the widest case: it is a bookmaker in each of the lines.
            QVERIFY(!column(w, Column::PlayerA).isEmpty());
            QVERIFY(w.grid()->currentIndex().isValid());
        }

        // A descending sort keeps its order through the filter.
        w.grid()->sortByColumn(int(Column::Arbitrage), Qt::DescendingOrder);
        filter->selectAll();
        typeText(filter, u"gro"_s);
        // The figures are all different, so descending order is the exact reverse of the order
        // matching() returns. Which of the shown lines is current is left open.
        QStringList reversed = matching(lines, u"gro"_s);
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(column(w, Column::PlayerA), reversed);
        QVERIFY(reversed.contains(currentPlayer(w)));
    }

    void chosenLineStaysCurrentAcrossRefreshes_data()
    {
        QTest::addColumn<QList<Line>>("second");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("current");

        // Figures run from 1 to 1.79 and the test chooses P60 at 1.6. The rows below change the
        // list around that line, and "current" names the line expected to be chosen after the
        // second refresh.
        const QList<Line> first = numbered(80, 1);
        QTest::newRow("still listed, new lines before it") << (numbered(10, 0.1) << first) << false << u"P60"_s;
        QList<Line> moved = first;
        // From 1.6 to 0.6 puts the line above P00, whose figure is 1, so it jumps to the first row
        // and the choice has to go with it.
        moved[60].arbitrage = u"0.6"_s;
        QTest::newRow("still listed, figure fell to the top") << moved << false << u"P60"_s;
        QList<Line> gone = first;
        gone.removeAt(60);
        // A lost line hands the choice to whichever line is first in the order in force: P00 at 1
        // ascending, P79 at 1.79 descending.
        QTest::newRow("gone: the first line becomes current") << gone << false << u"P00"_s;
        QTest::newRow("gone, sorted descending: the first in that order") << gone << true << u"P79"_s;
        QList<Line> otherCase = first;
        otherCase[60].bookmakerA = u"ALPHA BET"_s;
        QTest::newRow("bookmaker now spelled in capitals: the same line") << otherCase << false << u"P60"_s;
    }

    void chosenLineStaysCurrentAcrossRefreshes()
    {
        QFETCH(QList<Line>, second);
        QFETCH(bool, descending);
        QFETCH(QString, current);
        rig::Windows w;
        w.serve(numbered(80, 1));
        w.refresh();
        if (descending)
            w.grid()->sortByColumn(int(Column::Arbitrage), Qt::DescendingOrder);
        const QModelIndexList found =
            w.grid()->model()->match(w.grid()->model()->index(0, int(Column::PlayerA)), Qt::DisplayRole, u"P60"_s);
        QCOMPARE(found.size(), 1);
        w.grid()->setCurrentIndex(found.first());
        // Brings the line into view before the second refresh, so the later check concerns what
        // the refresh does to the scroll position.
        w.grid()->scrollTo(found.first());
        QCOMPARE(w.text(mw::oddsA), u"Odds: P60 (2.1)"_s);

        w.serve(second);
        w.refresh();
        QCOMPARE(currentPlayer(w), current);
        // Keeping the line current is not enough: when rows move, the view must be scrolled so
        // that the line can still be seen.
        QVERIFY(currentIsInView(w));
        QCOMPARE(w.grid()->selectionModel()->selectedRows().size(), 1);
        // The panel, and so Place Trades, follow the line that is current.
        QCOMPARE(w.text(mw::oddsA), u"Odds: %1 (2.1)"_s.arg(current));
    }

    void hiddenFloorAndItsSetting()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"velmora.conf"_s);
        rig::Windows w;
        ui::LineWatch &watch = w.main->lineWatch();
        // The settings object is handed over with its ownership. Its file lies in the temporary
        // folder, so the preferences of whoever runs the test are not touched.
        watch.setSettings(std::make_unique<QSettings>(path, QSettings::IniFormat));
        QCOMPARE(watch.settings(), ui::MarkSettings{}); // nothing stored yet: alerts off, nothing hidden
        w.serve({line(u"A"_s, u"0.2"_s), line(u"B"_s, u"0.49"_s), line(u"C"_s, u"0.5"_s), line(u"D"_s, u"1"_s)});
        w.refresh();
        QCOMPARE(w.listed(), 4);

        ui::MarkSettings chosen;
        // The floor is inclusive: C at exactly 0.5 stays, B at 0.49 goes.
        chosen.hideBelow = 0.5;
        chosen.alertOn = true;
        chosen.alertAtOrAbove = 2.4;
        watch.applySettings(chosen);
        QCOMPARE(column(w, Column::PlayerA), (QStringList{u"C"_s, u"D"_s}));
        QCOMPARE(currentPlayer(w), u"C"_s); // the current line was hidden: the first shown one takes its place

        // Kept with the preferences, and applied when read back.
        rig::Windows again;
        // The first window is still open. QSettings objects in one process that name the same file
        // share its contents, so the second one sees the stored values without an explicit sync.
        again.main->lineWatch().setSettings(std::make_unique<QSettings>(path, QSettings::IniFormat));
        QCOMPARE(again.main->lineWatch().settings(), chosen);
        // The preferences belong in the file given above, so none may appear next to the database.
        QVERIFY(!QFile::exists(again.db.path() + u".conf"_s));
        again.serve({line(u"A"_s, u"0.2"_s), line(u"D"_s, u"1"_s)});
        again.refresh();
        QCOMPARE(column(again, Column::PlayerA), QStringList{u"D"_s});

        // Default settings hide nothing, and the hidden lines return without a new refresh.
        watch.applySettings({});
        QCOMPARE(w.listed(), 4);
    }

    void settingsReadBackSafely_data()
    {
        QTest::addColumn<QString>("alertOn");
        QTest::addColumn<QString>("alertAt");
        QTest::addColumn<QString>("hideBelow");
        QTest::addColumn<bool>("expectedOn");
        QTest::addColumn<double>("expectedAt");
        QTest::addColumn<double>("expectedHide");
        QTest::newRow("as saved") << u"true"_s << u"2.5"_s << u"0.5"_s << true << 2.5 << 0.5;
        QTest::newRow("not numbers") << u"false"_s << u"abc"_s << u""_s << false << 1.0 << 0.0;
        // Values outside the allowed range give way to the defaults, 1.0 and 0.0, and are not
        // moved to the nearest limit. Each setting is judged by itself: the alert stays on
        // although both numbers are refused.
        QTest::newRow("out of range") << u"true"_s << u"-3"_s << u"1000"_s << true << 1.0 << 0.0;
    }

    void settingsReadBackSafely()
    {
        QFETCH(QString, alertOn);
        QFETCH(QString, alertAt);
        QFETCH(QString, hideBelow);
        QFETCH(bool, expectedOn);
        QFETCH(double, expectedAt);
        QFETCH(double, expectedHide);
        QTemporaryDir dir;
        QSettings settings(dir.filePath(u"velmora.conf"_s), QSettings::IniFormat);
        // Written under their literal keys and not through save(), so the test also fixes the key
        // names that stored preferences depend on.
        settings.setValue(u"lines/alertOnNew"_s, alertOn);
        settings.setValue(u"lines/alertAtOrAbove"_s, alertAt);
        settings.setValue(u"lines/hideBelow"_s, hideBelow);
        const ui::MarkSettings read = ui::MarkSettings::load(settings);
        QCOMPARE(read.alertOn, expectedOn);
        QCOMPARE(read.alertAtOrAbove, expectedAt);
        QCOMPARE(read.hideBelow, expectedHide);
    }

    void settingsDialogShowsAndReturnsTheChoice()
    {
        ui::MarkSettings start;
        // Differs from the default of 0, so finding 0.5 in the dialog shows that it was filled
        // from the settings passed in.
        start.hideBelow = 0.5;
        ui::MarkSettingsDialog dialog(start);
        dialog.show();
        auto *alertOn = dialog.findChild<QCheckBox *>(ui::markssettings::alertOn);
        auto *alertAt = dialog.findChild<QDoubleSpinBox *>(ui::markssettings::alertAtOrAbove);
        auto *hide = dialog.findChild<QDoubleSpinBox *>(ui::markssettings::hideBelow);
        QVERIFY(alertOn && alertAt && hide);
        QVERIFY(!alertOn->isChecked());
        QVERIFY(!alertAt->isEnabled()); // off until the user turns it on
        QCOMPARE(hide->value(), 0.5);
        QTest::mouseClick(alertOn, Qt::LeftButton);
        QVERIFY(alertAt->isEnabled());
        alertAt->setValue(2.4);
        hide->setValue(0);
        // The dialog is still open: settings() reads the controls as they stand, without waiting
        // for the dialog to be accepted.
        const ui::MarkSettings chosen = dialog.settings();
        QVERIFY(chosen.alertOn);
        QCOMPARE(chosen.alertThreshold(), std::optional<double>(2.4));
        QCOMPARE(chosen.hideBelow, 0.0);
    }

    // "Keep my trade amount across refreshes": off until chosen, and kept with the other preferences.
    void keepingTheTradeAmountIsOfferedOffAndKept()
    {
        ui::MarkSettingsDialog dialog(ui::MarkSettings{});
        dialog.show();
        auto *keep = dialog.findChild<QCheckBox *>(ui::markssettings::keepTradeAmount);
        QVERIFY(keep);
        QCOMPARE(keep->text(), u"&Keep my trade amount across refreshes"_s);
        QVERIFY(!keep->isChecked());
        QVERIFY(!dialog.settings().keepTradeAmount);
        QTest::mouseClick(keep, Qt::LeftButton);
        const ui::MarkSettings chosen = dialog.settings();
        QVERIFY(chosen.keepTradeAmount);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"velmora.conf"_s);
        {
            // The block ends this object's life before the file is read again, and QSettings
            // writes pending changes when it is destroyed.
            QSettings settings(path, QSettings::IniFormat);
            QVERIFY(!ui::MarkSettings::load(settings).keepTradeAmount); // nothing stored: today's reset
            chosen.save(settings);
        }
        QSettings again(path, QSettings::IniFormat);
        // Compares the whole set, so saving one changed choice must leave the others as they were.
        QCOMPARE(ui::MarkSettings::load(again), chosen);
        ui::MarkSettingsDialog reopened(ui::MarkSettings::load(again));
        QVERIFY(reopened.findChild<QCheckBox *>(ui::markssettings::keepTradeAmount)->isChecked());
    }

    void historyFailureIsToldOnceAndTheLinesStillShow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        rig::Windows w;
        w.main->lineWatch().openHistory(path);
        {
            // A second connection removes the table behind the open history and is closed again
            // before the refresh, so the next save fails on the missing table and not on a lock
            // held here.
            store::sql::Database other(path, store::sql::Database::OpenMode::ReadWrite);
            other.execute("DROP TABLE line_history");
        }
        w.serve({rig::twoWay()});
        w.refresh();
        w.refresh();
        QCOMPARE(w.listed(), 1);
        // Two refreshes failed to write the history, but the user gets one box for both. It names
        // the feature in plain words and carries the missing table's name from the database error.
        QCOMPARE(w.boxes.errors.size(), 1);
        QVERIFY2(w.boxes.errors[0].contains(u"line history"_s) && w.boxes.errors[0].contains(u"line_history"_s),
                 qPrintable(w.boxes.errors[0]));
        QCOMPARE(w.main->currentRow(), 0);

        // A folder where the file should be: opening fails with the path named, and the marks go on in memory.
        QVERIFY(QDir(dir.path()).mkdir(u"taken"_s));
        try {
            w.main->lineWatch().openHistory(dir.filePath(u"taken"_s));
            QFAIL("opened a folder as the history");
        } catch (const store::Failure &failure) {
            QVERIFY2(failure.message().contains(u"taken"_s), qPrintable(failure.message()));
        }
    }

    void summarySaysWhenARefreshFailed()
    {
        rig::Windows w;
        // Two clocks with different times: the marks run at 10:42:07 and the refresh cycle at
        // 10:43:07. The texts below thus show which of them each time came from: the failure's
        // from the cycle, the age of the lines shown from the marks.
        w.main->lineWatch().setClock([] { return morning(); });
        w.main->cycle().setClock([] { return QTime(10, 43, 7); });
        auto *summary = w.main->findChild<QLabel *>(ui::linewatch::lineSummary);
        auto *filter = w.main->findChild<QLineEdit *>(ui::linewatch::lineFilter);
        QVERIFY(summary && filter);
        w.serve({line(u"Abe"_s, u"1"_s), line(u"Bo"_s, u"2"_s), line(u"Cara"_s, u"3"_s)});
        w.refresh();
        QCOMPARE(summary->text(), u"3 lines \u00B7 3 new \u00B7 0 changed \u00B7 0 gone \u00B7 updated 10:42:07"_s);
        const QStringList marked = marks(w);

        // main.mdb cannot be written (root writes a read-only file all the same, so SQLite is told to refuse): the
        // grid shows the lines the file holds, still marked, and the summary no longer shows the counts.
        w.main->cycle().setConnectionSetup([](store::sql::Database &db) { db.execute("PRAGMA query_only = ON"); });
        w.serve({line(u"Dee"_s, u"4"_s)});
        w.refresh();
        QCOMPARE(column(w, Column::PlayerA), (QStringList{u"Abe"_s, u"Bo"_s, u"Cara"_s}));
        QCOMPARE(marks(w), marked);
        const QString failed = u"Refresh failed at 10:43:07 \u00B7 "_s;
        QCOMPARE(summary->text(), failed + u"showing the 3 lines of 10:42:07"_s);
        QCOMPARE(w.boxes.errors.size(), 1);
        QTest::keyClicks(filter, u"bo"_s);
        // While a failure is shown, the filter's effect is added at the end instead of replacing
        // the first part.
        QCOMPARE(summary->text(), failed + u"showing the 3 lines of 10:42:07 \u00B7 1 of 3 lines shown"_s);
        filter->clear();

        // The service cannot be reached: the grid keeps its lines, and the summary says so.
        w.main->cycle().setConnectionSetup([](store::sql::Database &db) { db.execute("PRAGMA query_only = OFF"); });
        // Writing is allowed again by now, so the refused connection is the one cause of this
        // failure. Nothing listens on the port, so the request fails without an answer.
        w.main->cycle().setRequestUrl(
            QUrl(u"http://127.0.0.1:%1/getdata.php?username=tester"_s.arg(testsupport::closedPort())));
        w.refresh();
        QCOMPARE(w.listed(), 3);
        QCOMPARE(summary->text(), failed + u"showing the 3 lines of 10:42:07"_s);

        // An error status empties the grid.
        w.main->cycle().setRequestUrl(
            feed::buildRequestUrl(w.server.baseUrl().toString(), u"getdata.php"_s, {{u"username"_s, u"tester"_s}}));
        // Unlike the unreachable service, this one did answer, and an error answer leaves no lines
        // to show. The request address is set back first so that the test server is asked again.
        w.serve(rig::answer(500, QByteArray()));
        w.refresh();
        QCOMPARE(w.listed(), 0);
        QCOMPARE(summary->text(), failed + u"no lines shown"_s);

        // A good refresh counts against the last one that was marked.
        w.serve({line(u"Abe"_s, u"1"_s), line(u"Bo"_s, u"2"_s), line(u"Cara"_s, u"3"_s), line(u"Dee"_s, u"4"_s)});
        // Abe, Bo and Cara are compared with the first refresh, the last to be marked, so the
        // emptied grid in between does not make them new. Dee counts as new although an earlier
        // answer held it, because that one could not be stored. The marks' clock never moved, so
        // the time reads 10:42:07 again.
        w.refresh();
        QCOMPARE(summary->text(), u"4 lines \u00B7 1 new \u00B7 0 changed \u00B7 0 gone \u00B7 updated 10:42:07"_s);
    }

    void marksUnavailableWhenTheHistoryCannotBeSaved()
    {
        QTemporaryDir dir;
        // Declared after the folder it is mounted on and before the windows, so that on leaving
        // the test the windows go first, then the disk, then the folder.
        const testsupport::SmallDisk disk(dir.path(), 1024 * 1024);
        if (!disk.isMounted())
            QSKIP("This system does not let the test mount a small disk");
        const QString path = dir.filePath(u"local.sqlite"_s);
        rig::Windows w;
        w.main->lineWatch().setClock([] { return morning(); });
        w.main->lineWatch().openHistory(path);
        auto *summary = w.main->findChild<QLabel *>(ui::linewatch::lineSummary);
        w.serve(numbered(3, 1));
        // Done while there is still room, so the history file exists and holds lines before the
        // disk is filled.
        w.refresh();
        QCOMPARE(summary->text(), u"3 lines \u00B7 3 new \u00B7 0 changed \u00B7 0 gone \u00B7 updated 10:42:07"_s);

        // A wholly different feed on a full disk: no counts that were never worked out, and a box that says why.
        QVERIFY(disk.fill());
        QList<Line> other;
        for (int i = 0; i < 300; ++i)
            other << line(u"Q%1"_s.arg(i), QString::number(1 + i * 0.01));
        // None of the 300 names occurred before, so the history has much to write and cannot get
        // by with the space it already holds.
        w.serve(other);
        w.refresh();
        QCOMPARE(w.listed(), 300);
        QCOMPARE(summary->text(), u"300 lines \u00B7 marks unavailable: disk full \u00B7 updated 10:42:07"_s);
        const QStringList unmarked = marks(w);
        // all_of is also true for an empty list; the 300 rows checked above make it mean
        // something.
        QVERIFY(std::all_of(unmarked.cbegin(), unmarked.cend(), [](const QString &mark) { return mark.isEmpty(); }));
        QCOMPARE(w.boxes.errors.size(), 1);
        const QString box = w.boxes.errors[0];
        for (const QString &part : QStringList{u"Saving the line history to "_s + QDir::toNativeSeparators(path) +
                                                   u" failed: the disk is full."_s,
                                               u"Free some space on the disk."_s})
            QVERIFY2(box.contains(part), qPrintable(box));
    }

    void keysRefreshPlaceTradesAndHide()
    {
        rig::Windows w;
        ui::TradeWindows trades;
        w.main->setTradeWindows(&trades);
        w.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        QVERIFY(w.mainChild<QPushButton>(mw::placeTrades)->toolTip().contains(u"Enter"_s));
        QVERIFY(w.mainChild<QLabel>(mw::countdown)->toolTip().contains(u"F5"_s));
        QVERIFY(w.mainChild<QLineEdit>(QLatin1StringView("lineFilter"))->toolTip().contains(u"Ctrl+F"_s));

        // F5 requests at once, as a tick at count 1 would.
        w.serve({rig::twoWay()});
        // The refresh is finished when keyClick returns, so the results can be checked straight
        // after it. The countdown starts again at 60.
        QTest::keyClick(w.main.get(), Qt::Key_F5);
        QCOMPARE(w.server.requestCount("/getdata.php"), 1);
        QCOMPARE(w.listed(), 1);
        QCOMPARE(w.main->cycle().count(), 60);

        // Never a second request while one runs.
        testsupport::TestResponse slow = rig::answer(200, rig::body({rig::twoWay()}));
        slow.delayMs = 400;
        w.serve(slow);
        int pressedDuring = 0;
        // Armed before the key is pressed, because the press below returns once the slow answer
        // has arrived. The timer fires at 100 ms, inside the 400 ms delay. pressedDuring ends as 1
        // if a request was running at that moment, as -1 if not, and stays 0 if the timer never
        // fired.
        QTimer::singleShot(100, w.main.get(), [&] {
            pressedDuring = w.main->cycle().isRequesting() ? 1 : -1;
            QTest::keyClick(w.main.get(), Qt::Key_F5);
        });
        QTest::keyClick(w.main.get(), Qt::Key_F5);
        QCOMPARE(pressedDuring, 1);
        // Two in total: the first F5 and the slow one. The press made while that one ran added
        // none.
        QCOMPARE(w.server.requestCount("/getdata.php"), 2);

        // Enter on a line places its trades; Escape hides a bookmaker window.
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_Return);
        // The two-way line opens two bookmaker windows.
        QCOMPARE(trades.windows().size(), std::size_t(2));
        ui::BookmakerWindow *window = trades.windows().front();
        QVERIFY(window->isVisible());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        // Escape hides the window without destroying it, so the pointer can still be asked.
        QVERIFY(!window->isVisible());
        QVERIFY(w.boxes.errors.isEmpty());
    }
};

// Supplies a main() with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLineWatch)
#include "tst_linewatch.moc"
