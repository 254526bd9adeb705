// The bookmaker windows on their own: layout, the recalculation with its twin, the MAX split, the twin button.

#include "tests/support/threewayline.h"
#include "tests/support/windowrig.h"

#include "ui/bookmakerwindow.h"
#include "ui/browser.h"
#include "ui/guard.h"
#include "ui/linemovednotice.h"
#include "ui/messagebox.h"
#include "ui/numericedit.h"
#include "ui/placetrades.h"

#include "store/shown.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace ui;
namespace names = ui::bookmakerwindow;

namespace {

using rig::tradeInput;

// The cells that follow the total. The MAX cells are left out because a change of the total leaves
// them as they were, which maxCellsSurviveTotalChangesAndRefills checks.
const QList<Cell> TradeCells = {Cell::Place, Cell::Return, Cell::Profit};

// name=text for every cell of a window, to see at a glance what changed.
QStringList cells(const BookmakerWindow &window)
{
    // Goes cell by cell, row A before row B, so two windows can be compared entry by entry. The
    // draw's row is not in the list; tradeCellsOfThree covers it for the figures of a three-way
    // line.
    QStringList all;
    for (int c = 0; c < CellCount; ++c)
        for (Side side : {Side::A, Side::B})
            all << names::cellName(Cell(c), side) + u'=' + window.cellText(Cell(c), side);
    return all;
}

// Checks the listed cells and ignores the rest, so a test names just the ones it cares about. The
// QtTest macros return from this helper and not from its caller: after a mismatch the failure is
// recorded, but the calling test runs on to its next statement.
void expectCells(const BookmakerWindow &window, const QStringList &expected)
{
    for (const QString &cell : expected) {
        // An entry is split at its first "=": what stands before it is the label's object name,
        // what follows is the text. A text that holds an "=" itself stays whole, and an empty one,
        // as in "name=", asks for an empty label.
        const auto *label = window.findChild<QLabel *>(cell.section(u'=', 0, 0));
        QVERIFY2(label, qPrintable(cell));
        QCOMPARE(label->text(), cell.section(u'=', 1));
    }
}

// Looks the field up by object name as a QLineEdit; the result is null when the window has no such
// child, and the callers use it unchecked.
QLineEdit *totalField(const BookmakerWindow &window)
{
    return window.findChild<QLineEdit *>(names::totalTraded);
}

// The MAX box beside the row of this side.
QRadioButton *maxBox(const BookmakerWindow &window, Side row)
{
    // Both boxes of a two-way window exist in each of its two windows, so the row has to be given;
    // the window's own side does not decide it.
    return window.findChild<QRadioButton *>(names::maxBoxName(row));
}

// The button that brings the twin's window forward: the bookmaker of the other row.
QPushButton *twinButton(const BookmakerWindow &window)
{
    // Follows from the window's own side, so it fits the two windows of a two-way line. A
    // three-way window has two such buttons, and everyOtherRowsButtonBringsItsWindowForward finds
    // them by row instead.
    return window.findChild<QPushButton *>(names::bookmakerName(otherSide(window.side())));
}

// The real main window over a loopback feed, Place Trades pressed on its first line as listed at 10:41:07; the
// refreshes after it are heard at 10:42:07, 10:43:07 and so on.
struct FollowedWindows
{
    // Wires the callback, the clock and the recorder before the first refresh, since that refresh
    // must already be heard and timed. Then it selects the first line and presses Place Trades,
    // which fills trades. The cycle is taken from w.main in the initialiser list, which works
    // because w is declared ahead of shownLines.
    explicit FollowedWindows(const rig::Line &first) : shownLines(w.main->cycle())
    {
        w.main->setTradeWindows(&trades);
        // The refresh reaches the windows first and is counted afterwards, so once heard has gone
        // up the notices are already up to date.
        shownLines.follow([this](const store::LineSnapshot &lines, const QDateTime &at) {
            trades.linesRefreshed(lines, at);
            ++heard;
        });
        // The minute comes from the refreshes heard so far: with heard at 0 the first is stamped
        // 10:41:07, with heard at 1 the next is stamped 10:42:07. The notices expected in the data
        // tables rest on this. From the nineteenth refresh on, 41 + heard would reach 60 and no
        // longer be a valid time.
        shownLines.setClock([this] { return QDateTime(QDate(2024, 5, 3), QTime(10, 41 + heard, 7)); });
        // Stands in for the real recorder and just counts, so a test can tell a trade that was
        // recorded from one that was held back by the question.
        trades.setTradeRecorder([this](BookmakerWindow &) { ++recorded; });
        // A constructor has no way to stop the test that builds it, so the outcome is kept and
        // each test starts with QVERIFY(f.refreshed).
        refreshed = refresh({first});
        w.select(0);
        QTest::mouseClick(w.mainChild<QPushButton>(mw::placeTrades), Qt::LeftButton);
    }
    // Serves the lines, asks for a refresh and runs the event loop until the callback has counted
    // exactly one more. Returns false when the wait times out, so callers wrap it in QVERIFY.
    bool refresh(const QList<rig::Line> &lines)
    {
        const int before = heard;
        w.serve(lines);
        w.refresh();
        return QTest::qWaitFor([&] { return heard == before + 1; });
    }
    // What each window's notice reads, in the order the windows were made; "" for a hidden notice.
    QStringList notices() const
    {
        // isVisibleTo asks whether the notice would show if its window did. A window that is
        // minimised or not yet on screen therefore still reports its notice.
        QStringList said;
        for (BookmakerWindow *window : trades.windows())
            said << (window->lineNotice().isVisibleTo(window) ? window->lineNotice().text() : QString());
        return said;
    }
    // Triggers the window's own action, so the question that may come before recording is part of
    // what is tested.
    void record(BookmakerWindow &window) const { window.findChild<QAction *>(names::recordTradeAction)->trigger(); }

    // The order of these members matters: shownLines is built from w.main, so w has to be
    // constructed before it.
    rig::Windows w;
    TradeWindows trades;
    ui::ShownLines shownLines;
    int heard = 0;
    int recorded = 0;
    bool refreshed = false;
};

// The list notices() should return when each of the windows says the same; an empty text stands
// for hidden notices.
QStringList repeated(const QString &text, qsizetype times)
{
    QStringList all;
    for (qsizetype i = 0; i < times; ++i)
        all << text;
    return all;
}

// The odds, stakes and profits of every row a window shows.
QStringList oddsAndFigures(const BookmakerWindow &window)
{
    // Takes the rows from the window's own outcomes, so it serves two-way and three-way lines
    // alike. Bookmaker, player and the MAX cells are not included.
    QStringList shown;
    for (const Side side : window.outcomes())
        for (const Cell cell :
             {Cell::Euro, Cell::Italian, Cell::American, Cell::British, Cell::Place, Cell::Profit, Cell::Return})
            shown << names::cellName(cell, side) + u'=' + window.cellText(cell, side);
    return shown;
}

} // namespace

// Each test starts with no bookmaker windows and an empty record of messages, and opens what it
// needs. A slot whose name ends in _data fills the table for the test of the same name, which then
// runs once for each row.
class TestBookmaker final : public QObject
{
    Q_OBJECT

public:
    // QtTest calls initMain before it constructs the application object, so prepareWebEngine runs
    // ahead of QApplication. Moved to init() or initTestCase() it would run after it.
    static void initMain() { prepareWebEngine(); }

private slots:
    // QtTest knows these two slots by name and runs them around each test, and around each row of
    // a test with data, so no row sees the windows of the one before.
    void init();
    void cleanup();

    void layoutIsMirrored_data();
    void layoutIsMirrored();
    void everyKeystrokeRecomputesBothWindowsOnce_data();
    void everyKeystrokeRecomputesBothWindowsOnce();
    void filteredKeysChangeNothing_data();
    void filteredKeysChangeNothing();
    void typedDecimalPointIsKept();
    void emptiedTotalBecomesZeroBeforeTheMessage();
    void pastedTotalThatIsNoAmountIsToldAndBecomesZero_data();
    void pastedTotalThatIsNoAmountIsToldAndBecomesZero();
    void workedExamples_data();
    void workedExamples();
    void maxCellsSurviveTotalChangesAndRefills();
    void windowOfAnEarlierLineRecomputesFromItsOwnOdds();
    void twinButtonBringsTheTwinForward_data();
    void twinButtonBringsTheTwinForward();
    void twinButtonWithoutTwinDoesNothing();
    void figuresShowWholeNamesMayBeCut_data();
    void figuresShowWholeNamesMayBeCut();
    void windowsOpenSideBySideClearOfThePanel_data();
    void windowsOpenSideBySideClearOfThePanel();
    void placeTradesOpensTheTwoWindowsApart();
    void bothPanelsShowAtOnce_data();
    void bothPanelsShowAtOnce();
    void resizedWindowGivesTheRoomToThePage();
    void sizeAndPlaceAreRememberedPerSide();
    void threeWayTotalRecomputesEveryWindowOfTheLine_data();
    void threeWayTotalRecomputesEveryWindowOfTheLine();
    void threeWayMaxOnEachOutcome_data();
    void threeWayMaxOnEachOutcome();
    void everyOtherRowsButtonBringsItsWindowForward_data();
    void everyOtherRowsButtonBringsItsWindowForward();
    void windowsSayWhenTheirLineMovedWentOrCameBack_data();
    void windowsSayWhenTheirLineMovedWentOrCameBack();
    void newOddsRecomputeEveryWindowOfTheLine_data();
    void newOddsRecomputeEveryWindowOfTheLine();
    void recordingAsksFirstWhileTheLineMovedOrWent_data();
    void recordingAsksFirstWhileTheLineMovedOrWent();
    void hostileNamesShowMarkedAndIsolated();

private:
    // Opens the line's two windows through Place Trades, as the main window does.
    std::pair<BookmakerWindow *, BookmakerWindow *> open(const QString &oddsA = u"2.1"_s,
                                                         const QString &oddsB = u"2.05"_s);

    // The set under test. sizeAndPlaceAreRememberedPerSide replaces it halfway to play a second
    // run, so pointers to its windows must not be kept across that.
    std::unique_ptr<TradeWindows> m_windows;
    // Keeps the messages shown and the errors, so tests can check both what was told and that
    // nothing else was. Its whenShown hook runs at the moment a message appears.
    std::unique_ptr<rig::Boxes> m_boxes;
};

// The windows and the message record are made anew, so counts such as shown.size() start from zero
// in each row.
void TestBookmaker::init()
{
    m_windows = std::make_unique<TradeWindows>();
    m_boxes = std::make_unique<rig::Boxes>();
}

// The windows go first, while the message record still stands.
void TestBookmaker::cleanup()
{
    m_windows.reset();
    m_boxes.reset();
}

// Fills or opens the pair through placeTrades and looks both windows up again by name and side.
// The trade amount is 500, which is the total the tests start from.
std::pair<BookmakerWindow *, BookmakerWindow *> TestBookmaker::open(const QString &oddsA, const QString &oddsB)
{
    placeTrades(tradeInput(u"Alpha Bet"_s, u"Omega"_s, oddsA, oddsB), *m_windows);
    // The windows are kept under the bookmaker's name without its space, hence "AlphaBet" for
    // "Alpha Bet". A lookup that finds nothing would give null, and the tests use the pair
    // unchecked.
    return {m_windows->find(u"AlphaBet"_s, Side::A), m_windows->find(u"Omega"_s, Side::B)};
}

void TestBookmaker::layoutIsMirrored_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("bookmaker A's window") << int(Side::A);
    QTest::newRow("bookmaker B's window") << int(Side::B);
}

// Checks one window at a time against its own side: whatever it is, its row is on top and the
// other row below. The geometry is compared as laid out on the screen the test runs on.
void TestBookmaker::layoutIsMirrored()
{
    QFETCH(int, side);
    const auto [a, b] = open();
    BookmakerWindow *window = Side(side) == Side::A ? a : b;
    const Side top = window->side();
    const Side bottom = otherSide(top);

    QCOMPARE(top, Side(side));
    QCOMPARE(QString::fromLatin1(window->metaObject()->className()), u"ui::BookmakerWindow"_s);
    QVERIFY(window->isWindow());
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The default size where the screen has room for it. bookmakerWindowSize gives a lower window
    // on a small screen, 792 x 358 on 1366 x 768, so this line needs a larger one.
    QCOMPARE(window->size(), QSize(792, 536));
    auto *panel = window->findChild<QWidget *>(names::tradePanel);
    auto *browser = window->findChild<Browser *>(names::site);
    QVERIFY(panel && browser);
    QCOMPARE(panel->height(), 125);
    // QRect::bottom() is the last row inside the rectangle on both sides of the comparison, so
    // equality means the panel ends exactly at the window's lower edge.
    QCOMPARE(panel->geometry().bottom(), window->rect().bottom());
    // Strictly above: the page and the panel do not share a single row of pixels.
    QVERIFY(browser->geometry().bottom() < panel->geometry().top());
    QCOMPARE(window->findChild<NumericEdit *>(names::totalTraded)->width(), 57);

    // Own bookmaker as a label on top, the twin's as a button below; never the other way round.
    auto *own = window->findChild<QLabel *>(names::bookmakerName(top));
    auto *button = window->findChild<QPushButton *>(names::bookmakerName(bottom));
    QVERIFY(own && button);
    QCOMPARE(button, twinButton(*window));
    QVERIFY(own->y() < button->y());
    // The label and the button of a row share one object name and differ in type. Finding the
    // right type is therefore not enough; the other type must be absent under that name too.
    QVERIFY(!window->findChild<QLabel *>(names::bookmakerName(bottom)));
    QVERIFY(!window->findChild<QPushButton *>(names::bookmakerName(top)));

    // Gives the position of one cell's label, so each column can be compared with the bookmaker's
    // label on top and with the same column in the lower row.
    const auto rowY = [&](Side row, Cell cell) { return window->findChild<QLabel *>(names::cellName(cell, row))->y(); };
    for (int c = 0; c < CellCount; ++c) {
        QCOMPARE(rowY(top, Cell(c)), own->y());
        QVERIFY(rowY(top, Cell(c)) < rowY(bottom, Cell(c)));
    }
    QRadioButton *topBox = maxBox(*window, top);
    QRadioButton *bottomBox = maxBox(*window, bottom);
    QCOMPARE(topBox->text(), u"MAX"_s);
    QVERIFY(topBox->geometry().center().y() < bottomBox->geometry().center().y());
    // Neither box is chosen at the start, which is why the MAX cells stay empty until one is
    // clicked.
    QVERIFY(!topBox->isChecked() && !bottomBox->isChecked());

    // Gathers the captions from the panel alone and at any depth, so a caption that is missing is
    // reported by its own text.
    QStringList texts;
    for (const QLabel *label : panel->findChildren<QLabel *>())
        texts << label->text();
    for (const char *text :
         {"Browser Status: If page does not open, please right click and refresh", "Total Traded:", "Bookmaker",
          "Player", "Europe", "Italy", "America", "British", "Place", "Profit", "Return", "Max Place", "Max Profit"})
        QVERIFY2(texts.contains(QLatin1String(text)), text);
}

// Run from either side, because the link between the two windows has to work in both directions.
void TestBookmaker::everyKeystrokeRecomputesBothWindowsOnce_data()
{
    QTest::addColumn<int>("typedIn");
    QTest::newRow("typing in A's window") << int(Side::A);
    QTest::newRow("typing in B's window") << int(Side::B);
}

// Spies on both windows while one is typed in. The count must go up by exactly one in each for
// every key: if setting the twin's total came back to the first window, the counts would run ahead
// of the strokes.
void TestBookmaker::everyKeystrokeRecomputesBothWindowsOnce()
{
    QFETCH(int, typedIn);
    const auto [a, b] = open();
    BookmakerWindow *typed = Side(typedIn) == Side::A ? a : b;
    BookmakerWindow *twin = typed == a ? b : a;
    QSignalSpy typedRecalculated(typed, &BookmakerWindow::recalculated);
    QSignalSpy twinRecalculated(twin, &BookmakerWindow::recalculated);
    QLineEdit *field = totalField(*typed);

    // Each key with the total it leaves, starting from 500: "1" gives 5001, two Backspaces give
    // 500 and 50, "7" gives 507.
    const QList<std::pair<Qt::Key, QString>> keystrokes = {
        {Qt::Key_1, u"5001"_s}, {Qt::Key_Backspace, u"500"_s}, {Qt::Key_Backspace, u"50"_s}, {Qt::Key_7, u"507"_s}};
    // The cursor has to stand at the end with nothing selected, or the first key would replace or
    // split the 500 instead of adding to it.
    field->end(false);
    int strokes = 0;
    for (const auto &[key, total] : keystrokes) {
        QTest::keyClick(field, key);
        ++strokes;
        QCOMPARE(field->text(), total);
        QCOMPARE(typedRecalculated.count(), strokes);
        QCOMPARE(twinRecalculated.count(), strokes);
        QCOMPARE(twin->total(), total);
        QCOMPARE(cells(*twin), cells(*typed)); // the same split in both windows
    }
    QVERIFY(m_boxes->errors.isEmpty());
}

// The decimal comma is refused like a letter; the point is the one separator that gets in, as
// typedDecimalPointIsKept shows.
void TestBookmaker::filteredKeysChangeNothing_data()
{
    QTest::addColumn<QChar>("character");
    QTest::newRow("letter") << QChar(u'a');
    QTest::newRow("space") << QChar(u' ');
    QTest::newRow("minus sign") << QChar(u'-');
    QTest::newRow("decimal comma") << QChar(u',');
}

// A refused key must leave no trace: the total stays 500, nothing is recomputed and no message
// appears. Had the character got in, the field would hold something that is no amount.
void TestBookmaker::filteredKeysChangeNothing()
{
    QFETCH(QChar, character);
    const auto [a, b] = open();
    QSignalSpy recalculated(a, &BookmakerWindow::recalculated);

    QTest::keyClicks(totalField(*a), QString(character));

    QCOMPARE(a->total(), u"500"_s);
    QCOMPARE(recalculated.count(), 0);
    QVERIFY(m_boxes->shown.isEmpty());
}

// Typing ".5" passes through "500.", which must not be taken for a bad amount; the check for no
// messages at the end covers that step as well.
void TestBookmaker::typedDecimalPointIsKept()
{
    const auto [a, b] = open();
    QLineEdit *total = totalField(*a);
    total->setFocus();
    total->end(false);
    QTest::keyClicks(total, u".5"_s);
    QCOMPARE(a->total(), u"500.5"_s);
    // Both windows split the total typed, not ten times it.
    QCOMPARE(b->total(), u"500.5"_s);
    // At 2.1 and 2.05 the stakes are in the ratio of the opposite odds: 500.5 x 2.05 / 4.15 =
    // 247.23 on A and 500.5 x 2.1 / 4.15 = 253.27 on B, together 500.50.
    QCOMPARE(a->cellText(Cell::Place, Side::A), u"247.23"_s);
    QCOMPARE(a->cellText(Cell::Place, Side::B), u"253.27"_s);
    // A second point or a third decimal never gets in.
    QTest::keyClicks(total, u".12"_s);
    // Of ".12" just the 1 is accepted: the point is a second one, the 1 becomes the second decimal
    // of 500.5, and the 2 would be a third.
    QCOMPARE(a->total(), u"500.51"_s);
    QVERIFY(m_boxes->shown.isEmpty());
}

// The order is what matters here: when the message appears, both windows must already show zeros.
// The hook reads them at that very moment, since a check after the message would not tell which
// came first.
void TestBookmaker::emptiedTotalBecomesZeroBeforeTheMessage()
{
    const auto [a, b] = open();
    QSignalSpy recalculatedA(a, &BookmakerWindow::recalculated);
    QSignalSpy recalculatedB(b, &BookmakerWindow::recalculated);
    QStringList seenAtMessage;
    // a and b come from a structured binding, so they are captured as copies by name; the list of
    // what was seen is captured by reference.
    m_boxes->whenShown = [&, a = a, b = b](const ShownMessage &) {
        for (BookmakerWindow *window : {a, b}) {
            seenAtMessage << window->total();
            for (Cell cell : TradeCells)
                for (Side side : {Side::A, Side::B})
                    seenAtMessage << window->cellText(cell, side);
        }
    };

    totalField(*a)->selectAll();
    QTest::keyClick(totalField(*a), Qt::Key_Backspace);
    // The hook refers to a local list, so it is taken off before the test goes on and that list
    // goes out of scope.
    m_boxes->whenShown = nullptr;

    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].kind, ShownMessage::Kind::Plain);
    QCOMPARE(m_boxes->shown[0].text, u"Please enter a valid amount for the default trade amount"_s);
    // Two windows with a total and three cells in two rows each: 2 x (1 + 3 x 2) = 14 texts, each
    // of them "0".
    QCOMPARE(seenAtMessage, QStringList(14, u"0"_s));
    // Writing "0" back into the emptied field must not count as a second change: one recalculation
    // in each window for the one key.
    QCOMPARE(recalculatedA.count(), 1);
    QCOMPARE(recalculatedB.count(), 1);
}

// Three kinds of text that typing could not or would not normally produce: mixed characters, a
// sign, and a number of twenty digits that is too large to be accepted.
void TestBookmaker::pastedTotalThatIsNoAmountIsToldAndBecomesZero_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::newRow("not a number") << u"12a"_s;
    QTest::newRow("negative") << u"-5"_s;
    QTest::newRow("beyond the range") << u"99999999999999999999"_s;
}

void TestBookmaker::pastedTotalThatIsNoAmountIsToldAndBecomesZero()
{
    // As an emptied total: "0" in both windows, then the message; no error box, every stake and profit 0.
    QFETCH(QString, pasted);
    const auto [a, b] = open();

    // setText does not go through the key filter, so the text arrives whole and has to be judged
    // by the code that reacts to the change.
    totalField(*a)->setText(pasted); // as a paste from the context menu arrives

    // On failure the errors themselves are printed, joined into one line. An amount that cannot be
    // read must end in the plain message and not in an error box.
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join(u'|')));
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text, u"Please enter a valid amount for the default trade amount"_s);
    for (BookmakerWindow *window : {a, b}) {
        QCOMPARE(window->total(), u"0"_s);
        for (Cell cell : TradeCells)
            for (Side side : {Side::A, Side::B})
                QCOMPARE(window->cellText(cell, side), u"0"_s);
    }
}

// Figures worked at a total of 100, for equal and for unequal odds, each tried from both windows.
// The column "maxBesideA" holds what the box beside A gives, "maxBesideB" the same for B.
void TestBookmaker::workedExamples_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("euroa");
    QTest::addColumn<QString>("eurob");
    QTest::addColumn<QStringList>("split");
    QTest::addColumn<QStringList>("maxBesideA");
    QTest::addColumn<QStringList>("maxBesideB");

    // Equal odds split evenly: 50 x 2.1 = 105 on either side, a profit of 5.
    const QStringList even = {
        rig::cellIs(Cell::Place, Side::A, u"50"_s),   rig::cellIs(Cell::Place, Side::B, u"50"_s),
        rig::cellIs(Cell::Return, Side::A, u"105"_s), rig::cellIs(Cell::Return, Side::B, u"105"_s),
        rig::cellIs(Cell::Profit, Side::A, u"5"_s),   rig::cellIs(Cell::Profit, Side::B, u"5"_s)};
    // MAX on A: B gets just enough to bring the total back, 100 / 2.1 = 47.62, so its profit is 0.
    // A takes the remaining 52.38, which returns 110 to the cent and leaves 10.
    const QStringList evenMaxA = {
        rig::cellIs(Cell::MaxPlace, Side::B, u"47.62"_s), rig::cellIs(Cell::MaxProfit, Side::B, u"0"_s),
        rig::cellIs(Cell::MaxPlace, Side::A, u"52.38"_s), rig::cellIs(Cell::MaxProfit, Side::A, u"10"_s)};
    const QStringList evenMaxB = {
        rig::cellIs(Cell::MaxPlace, Side::A, u"47.62"_s), rig::cellIs(Cell::MaxProfit, Side::A, u"0"_s),
        rig::cellIs(Cell::MaxPlace, Side::B, u"52.38"_s), rig::cellIs(Cell::MaxProfit, Side::B, u"10"_s)};
    // The stakes are 100 x 2.1 / 4.15 = 50.6 and 100 x 2.05 / 4.15 = 49.4. The returns follow from
    // the rounded stakes, 50.6 x 2.05 = 103.73 and 49.4 x 2.1 = 103.74, which is why they differ
    // by a cent.
    const QStringList uneven = {
        rig::cellIs(Cell::Place, Side::A, u"50.6"_s),    rig::cellIs(Cell::Place, Side::B, u"49.4"_s),
        rig::cellIs(Cell::Return, Side::A, u"103.73"_s), rig::cellIs(Cell::Return, Side::B, u"103.74"_s),
        rig::cellIs(Cell::Profit, Side::A, u"3.73"_s),   rig::cellIs(Cell::Profit, Side::B, u"3.74"_s)};
    // B covers the total with 100 / 2.1 = 47.62; A takes 52.38 and returns 107.38, a profit of
    // 7.38.
    const QStringList unevenMaxA = {
        rig::cellIs(Cell::MaxPlace, Side::B, u"47.62"_s), rig::cellIs(Cell::MaxProfit, Side::B, u"0"_s),
        rig::cellIs(Cell::MaxPlace, Side::A, u"52.38"_s), rig::cellIs(Cell::MaxProfit, Side::A, u"7.38"_s)};
    // A covers the total with 100 / 2.05 = 48.78; B takes 51.22 and returns 107.56, a profit of
    // 7.56.
    const QStringList unevenMaxB = {
        rig::cellIs(Cell::MaxPlace, Side::A, u"48.78"_s), rig::cellIs(Cell::MaxProfit, Side::A, u"0"_s),
        rig::cellIs(Cell::MaxPlace, Side::B, u"51.22"_s), rig::cellIs(Cell::MaxProfit, Side::B, u"7.56"_s)};

    // Two lines times two windows make four rows. The expected figures are the same for both
    // windows, because they depend on the line and not on where the total is typed.
    for (Side side : {Side::A, Side::B}) {
        const char *where = side == Side::A ? "A's window" : "B's window";
        QTest::addRow("2.1 and 2.1, %s", where) << int(side) << "2.1"
                                                << "2.1" << even << evenMaxA << evenMaxB;
        QTest::addRow("2.05 and 2.1, %s", where) << int(side) << "2.05"
                                                 << "2.1" << uneven << unevenMaxA << unevenMaxB;
    }
}

// Sets the total in one window and expects the split in both, then clicks the two MAX boxes one
// after the other in that same window.
void TestBookmaker::workedExamples()
{
    QFETCH(int, window);
    QFETCH(QString, euroa);
    QFETCH(QString, eurob);
    QFETCH(QStringList, split);
    QFETCH(QStringList, maxBesideA);
    QFETCH(QStringList, maxBesideB);
    const auto [a, b] = open(euroa, eurob);
    BookmakerWindow *w = Side(window) == Side::A ? a : b;
    BookmakerWindow *twin = w == a ? b : a;

    totalField(*w)->setText(u"100"_s);
    expectCells(*w, split);
    expectCells(*twin, split);

    QTest::mouseClick(maxBox(*w, Side::A), Qt::LeftButton);
    expectCells(*w, maxBesideA);
    QTest::mouseClick(maxBox(*w, Side::B), Qt::LeftButton);
    expectCells(*w, maxBesideB);
    // The boxes exclude each other: choosing B has released A, and B's figures have replaced A's
    // in the cells.
    QVERIFY(!maxBox(*w, Side::A)->isChecked());

    // The MAX split stays in its window and leaves the split alone.
    expectCells(*w, split);
    // The twin was never clicked, so its MAX cells are still empty although its total and split
    // have followed.
    expectCells(*twin, {rig::cellIs(Cell::MaxPlace, Side::A, u""_s), rig::cellIs(Cell::MaxProfit, Side::A, u""_s),
                        rig::cellIs(Cell::MaxPlace, Side::B, u""_s), rig::cellIs(Cell::MaxProfit, Side::B, u""_s)});
    QVERIFY(m_boxes->errors.isEmpty());
}

// The MAX cells are computed when a box is chosen and are then left alone. New totals and new odds
// do not refresh them; the next choice of another box works from whatever the window holds by
// then.
void TestBookmaker::maxCellsSurviveTotalChangesAndRefills()
{
    const auto [a, b] = open(u"2.05"_s, u"2.1"_s);
    totalField(*a)->setText(u"100"_s);
    QTest::mouseClick(maxBox(*a, Side::A), Qt::LeftButton);
    const QStringList chosen = {
        rig::cellIs(Cell::MaxPlace, Side::B, u"47.62"_s), rig::cellIs(Cell::MaxProfit, Side::B, u"0"_s),
        rig::cellIs(Cell::MaxPlace, Side::A, u"52.38"_s), rig::cellIs(Cell::MaxProfit, Side::A, u"7.38"_s)};
    expectCells(*a, chosen);

    totalField(*a)->setText(u"200"_s);
    expectCells(*a, chosen);
    // The same two bookmakers again, so the open windows are refilled with odds of 3 and 2 instead
    // of new ones being made. The box chosen earlier stays chosen.
    placeTrades(tradeInput(u"Alpha Bet"_s, u"Omega"_s, u"3"_s, u"2"_s), *m_windows);
    expectCells(*a, chosen);
    QVERIFY(maxBox(*a, Side::A)->isChecked());

    // If this click did compute, the cells would change: at 3 and 2 with a total of 500, MAX on A
    // would put 250 on each side.
    QTest::mouseClick(maxBox(*a, Side::A), Qt::LeftButton); // already chosen: nothing runs
    expectCells(*a, chosen);
    // The refill has put the total back to 500, so the 200 typed before no longer counts: 500 / 3
    // = 166.67 on A, the remaining 333.33 on B, and 333.33 x 2 - 500 = 166.66.
    QTest::mouseClick(maxBox(*a, Side::B), Qt::LeftButton); // the refilled line's odds and total
    expectCells(*a, {rig::cellIs(Cell::MaxPlace, Side::A, u"166.67"_s), rig::cellIs(Cell::MaxProfit, Side::A, u"0"_s),
                     rig::cellIs(Cell::MaxPlace, Side::B, u"333.33"_s),
                     rig::cellIs(Cell::MaxProfit, Side::B, u"166.66"_s)});
}

// Two lines share A's bookmaker, so the second one takes over Alpha's window while Omega's keeps
// the first line. Each window must recompute from the odds it shows itself, even when the total
// comes from a window of another line.
void TestBookmaker::windowOfAnEarlierLineRecomputesFromItsOwnOdds()
{
    placeTrades(tradeInput(u"Alpha Bet"_s, u"Omega"_s, u"2.1"_s, u"2.05"_s), *m_windows);
    placeTrades(tradeInput(u"Alpha Bet"_s, u"Zeta"_s, u"2.05"_s, u"2.1"_s), *m_windows);
    BookmakerWindow *alpha = m_windows->find(u"AlphaBet"_s, Side::A);
    BookmakerWindow *omega = m_windows->find(u"Omega"_s, Side::B);
    BookmakerWindow *zeta = m_windows->find(u"Zeta"_s, Side::B);
    QCOMPARE(omega->twinBookmaker(), u"Alpha Bet"_s); // still names the bookmaker of its own line
    QSignalSpy zetaRecalculated(zeta, &BookmakerWindow::recalculated);

    // Omega still finds Alpha by name and passes its total on. Alpha recomputes with the second
    // line's odds and does not pass the total further to Zeta.
    totalField(*omega)->setText(u"100"_s);

    // The odds are 2.1 and 2.05 in Omega and the other way round in Alpha, so the same 100 gives A
    // 49.4 here and 50.6 there.
    expectCells(*omega, {rig::cellIs(Cell::Euro, Side::A, u"2.1"_s), rig::cellIs(Cell::Place, Side::A, u"49.4"_s),
                         rig::cellIs(Cell::Place, Side::B, u"50.6"_s)});
    QCOMPARE(alpha->total(), u"100"_s);
    expectCells(*alpha, {rig::cellIs(Cell::Euro, Side::A, u"2.05"_s), rig::cellIs(Cell::Place, Side::A, u"50.6"_s),
                         rig::cellIs(Cell::Place, Side::B, u"49.4"_s)});
    QCOMPARE(zetaRecalculated.count(), 0);
    // Zeta still has the trade amount it was opened with, since the total typed in Omega never
    // reached it.
    QCOMPARE(zeta->total(), u"500"_s);

    QSignalSpy omegaRecalculated(omega, &BookmakerWindow::recalculated);
    totalField(*alpha)->setText(u"300"_s); // the A window's twin is the one of its current line
    QCOMPARE(zetaRecalculated.count(), 1);
    QCOMPARE(omegaRecalculated.count(), 0);
}

// Covers the ways a twin can be out of sight or out of its normal state. A closed twin still
// exists and can be shown again.
void TestBookmaker::twinButtonBringsTheTwinForward_data()
{
    QTest::addColumn<int>("clickedIn");
    QTest::addColumn<QString>("twinState");

    QTest::newRow("A's button, twin minimised") << int(Side::A) << "minimised";
    QTest::newRow("B's button, twin minimised") << int(Side::B) << "minimised";
    QTest::newRow("A's button, twin maximised") << int(Side::A) << "maximised";
    QTest::newRow("B's button, twin closed") << int(Side::B) << "closed";
}

// Puts the twin into the given state, makes the other window the active one, then clicks the
// button and expects the twin visible, in its normal state and active.
void TestBookmaker::twinButtonBringsTheTwinForward()
{
    QFETCH(int, clickedIn);
    QFETCH(QString, twinState);
    const auto [a, b] = open();
    BookmakerWindow *clicked = Side(clickedIn) == Side::A ? a : b;
    BookmakerWindow *twin = clicked == a ? b : a;
    if (twinState == u"minimised"_s)
        twin->showMinimized();
    else if (twinState == u"maximised"_s)
        twin->showMaximized();
    else
        twin->close();
    clicked->activateWindow();
    // Activation goes through the window system and takes time, so it is waited for. Without a
    // known active window beforehand, the last check could pass with the click doing nothing.
    QTRY_COMPARE(QApplication::activeWindow(), clicked);

    QTest::mouseClick(twinButton(*clicked), Qt::LeftButton);

    QVERIFY(twin->isVisible());
    // Holds for the maximised twin as well: it comes back at normal size, where it does not cover
    // the whole screen.
    QCOMPARE(twin->windowState(), Qt::WindowNoState);
    QTRY_COMPARE(QApplication::activeWindow(), twin);
}

// The window names a twin for which no window was ever made. The click must neither raise an error
// nor open one, so the set still holds a single window.
void TestBookmaker::twinButtonWithoutTwinDoesNothing()
{
    BookmakerWindow &solo = m_windows->create(u"Solo"_s, Side::A);
    solo.setTwinBookmaker(u"Nobody"_s);
    solo.show();

    QTest::mouseClick(twinButton(solo), Qt::LeftButton);

    QCOMPARE(int(m_windows->windows().size()), 1);
    QVERIFY(m_boxes->errors.isEmpty());
}

// The main window's Options, Exit and Planner buttons at its default size (801 x 551), centred on the screen
// in openbox's frame, as they stand on it.
QList<QRect> mainButtons(const QRect &available)
{
    // The frame is the client area plus openbox's border: 801 + 2 = 803 wide and 551 + 25 + 1 =
    // 577 high. On 1366 x 768 its corner falls at (281, 95).
    const QRect frame(available.topLeft() + QPoint((available.width() - 803) / 2, (available.height() - 577) / 2),
                      QSize(803, 577));
    // Past the left border of one pixel and the title bar of 25, to where the client area begins.
    const QPoint client = frame.topLeft() + QPoint(1, 25);
    rig::Windows w;
    w.main->resize(801, 551);
    // The window is never shown here, so its layout is run by hand; before that the buttons would
    // not have their final places.
    w.main->layout()->activate();
    QList<QRect> rects;
    for (const QLatin1StringView name : {mw::optionsButton, mw::exitButton, mw::plannerButton}) {
        const auto *button = w.mainChild<QPushButton>(name);
        // The rectangles are copied out in screen coordinates, so they outlive the main window,
        // which goes when this function returns.
        rects << QRect(client + button->mapTo(w.main.get(), QPoint(0, 0)), button->size());
    }
    return rects;
}

// With frames 794 wide and a gap of 8, a pair takes 1596 pixels: on 1600 that leaves 2 at the left
// and puts B at 2 + 794 + 8 = 804; on 1920 it gives 162 and 964. On 1366 x 768 the pair does not
// fit, so B goes to the bottom at 768 - 562 = 206. On the tall screen the windows start where the
// panel ends, 300 + 126 = 426.
void TestBookmaker::windowsOpenSideBySideClearOfThePanel_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("panel"); // the main window's selection panel, centred on the screen
    QTest::addColumn<QPoint>("placeA");
    QTest::addColumn<QPoint>("placeB");
    QTest::newRow("1600 x 1000: side by side, above the panel")
        << QRect(0, 0, 1600, 1000) << QRect(400, 662, 801, 126) << QPoint(2, 0) << QPoint(804, 0);
    QTest::newRow("1920 x 1080 below a 40 pixel bar: side by side, above the panel")
        << QRect(0, 40, 1920, 1040) << QRect(560, 722, 801, 126) << QPoint(162, 40) << QPoint(964, 40);
    QTest::newRow("1366 x 768 at the default size: on the left, A at the top, B at the bottom")
        << QRect(0, 0, 1366, 768) << QRect(283, 546, 801, 126) << QPoint(0, 0) << QPoint(0, 206);
    QTest::newRow("tall: below the panel when above would cover it")
        << QRect(0, 0, 1600, 1400) << QRect(400, 300, 801, 126) << QPoint(2, 426) << QPoint(804, 426);
    QTest::newRow("no main window on screen: side by side at the top")
        << QRect(0, 0, 1600, 1000) << QRect() << QPoint(2, 0) << QPoint(804, 0);
}

// Calls the placing function directly with made-up screens, so the outcome does not depend on the
// screen the test runs on.
void TestBookmaker::windowsOpenSideBySideClearOfThePanel()
{
    QFETCH(QRect, available);
    QFETCH(QRect, panel);
    QFETCH(QPoint, placeA);
    QFETCH(QPoint, placeB);
    // The default window of 792 x 536 with openbox's border, 2 more across and 26 more down.
    const QSize frame(794, 562);

    const QPoint a = bookmakerWindowPlace(Side::A, available, frame, panel);
    const QPoint b = bookmakerWindowPlace(Side::B, available, frame, panel);

    QCOMPARE(a, placeA);
    QCOMPARE(b, placeB);
    // The draw's window has no expected place in the table, but it is held to the same bounds as
    // the other two.
    for (const QPoint &at : {a, b, bookmakerWindowPlace(Side::D, available, frame, panel)}) {
        QVERIFY(available.contains(QRect(at, frame)));
        // Where they cannot stand side by side, the main window's Options, Exit and Planner stay in sight.
        if (2 * frame.width() >= available.width()) {
            // Reached by the 1366 x 768 row alone, where two frames of 794 would need 1588 pixels.
            for (const QRect &button : mainButtons(available))
                QVERIFY(!QRect(at, frame).intersects(button));
        }
    }
    // Side by side the two may not overlap. One above the other they may: at this size, A covers
    // rows 0 to 561 and B starts at 206.
    if (2 * frame.width() < available.width())
        QVERIFY(!QRect(a, frame).intersects(QRect(b, frame)));
}

// The same placing seen from outside, with real windows on whatever screen is there, so it checks
// the relation between them and not fixed positions.
void TestBookmaker::placeTradesOpensTheTwoWindowsApart()
{
    const auto [a, b] = open();
    const QRect screen = a->screen()->availableGeometry();
    // Side by side where the screen is wide enough for both, else one above the other on its left.
    if (2 * a->frameGeometry().width() + 8 <= screen.width()) {
        QVERIFY(a->frameGeometry().left() < b->frameGeometry().left());
    } else {
        QCOMPARE(a->frameGeometry().left(), b->frameGeometry().left());
        QVERIFY(a->frameGeometry().top() < b->frameGeometry().top());
    }
    // Just the top left corner is asked for, so the title bar can be reached even if the rest does
    // not fit.
    QVERIFY(screen.contains(a->frameGeometry().topLeft()));
    QVERIFY(screen.contains(b->frameGeometry().topLeft()));
}

// On 1366 x 768 the height is halved: 768 / 2 = 384 less the frame's 26 gives 358. The other two
// screens keep the default height, as both windows fit beside each other.
void TestBookmaker::bothPanelsShowAtOnce_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("selectionPanelInSight"); // the main window's, where it trades from
    QTest::addColumn<bool>("buttonsInSight");        // the main window's Planner, Options and Exit
    QTest::addColumn<QSize>("size");                 // of each bookmaker window
    QTest::newRow("1366 x 768: one above the other on the left")
        << QRect(0, 0, 1366, 768) << false << true << QSize(792, 358);
    QTest::newRow("1600 x 1000: side by side above the panel")
        << QRect(0, 0, 1600, 1000) << true << false << QSize(792, 536);
    QTest::newRow("1920 x 1080 below a 40 pixel bar: side by side above the panel")
        << QRect(0, 40, 1920, 1040) << true << false << QSize(792, 536);
}

// Each window's trade panel (its stake rows, its total and its MAX boxes) is clear of the other window, whatever
// the stacking; the main window, centred as it opens, keeps in sight what the screen has room for.
void TestBookmaker::bothPanelsShowAtOnce()
{
    // Works out sizes and places for a given screen by calculation; the one real window is made to
    // learn the minimum size.
    QFETCH(QRect, available);
    QFETCH(bool, selectionPanelInSight);
    QFETCH(bool, buttonsInSight);
    QFETCH(QSize, size);
    const QSize frameExtra(2, 26); // openbox's: a pixel each side, a title bar of 25
    const QMargins frameMargins(1, 25, 1, 1);
    // The smallest size the window's layout allows. The computed size must not go below it, or the
    // window would open larger than planned and the places would no longer hold.
    const QSize minimum = m_windows->create(u"Probe"_s, Side::A).minimumSizeHint();
    const QRect mainFrame(available.topLeft() + QPoint((available.width() - 803) / 2, (available.height() - 577) / 2),
                          QSize(803, 577));
    const QRect mainClient = mainFrame - frameMargins;
    const QList<QRect> buttons = mainButtons(available);
    // The lowest 126 rows of the client area. bottom() is itself the last row, so the top is 125
    // above it.
    const QRect selectionPanel(mainClient.left(), mainClient.bottom() - 125, 801, 126);

    QCOMPARE(bookmakerWindowSize(available, frameExtra, minimum), size);
    QVERIFY(size.width() >= minimum.width() && size.height() >= minimum.height());
    QRect frames[3];
    // The array is indexed by the side's number, so A, B and the draw have to be 0, 1 and 2.
    for (Side side : AllSides)
        frames[int(side)] =
            QRect(bookmakerWindowPlace(side, available, size + frameExtra, selectionPanel), size + frameExtra);
    for (Side side : AllSides) {
        const QRect frame = frames[int(side)];
        QVERIFY(available.contains(frame));
        // The draw has no counterpart through otherSide, so the rule about covered panels is
        // checked between A and B.
        if (side != Side::D) {
            const QRect client = frame - frameMargins;
            // The trade panel is 125 high at the bottom of the client area. On 1366 x 768, A's
            // frame ends at row 383 and its panel covers rows 258 to 382, while B's frame starts
            // at 384.
            const QRect panel(client.left(), client.bottom() - 124, client.width(), 125);
            QVERIFY2(!panel.intersects(frames[int(otherSide(side))]), side == Side::A ? "A's panel" : "B's panel");
        }
        // The draw's window of a three-way line too leaves them in sight.
        for (const QRect &button : buttons) {
            if (buttonsInSight)
                QVERIFY2(!frame.intersects(button), qPrintable(ui::bookmakerwindow::bookmakerName(side)));
        }
    }
    // Compares in both directions: where the table says false, at least one of the two windows
    // does cover the selection panel.
    QCOMPARE(!frames[0].intersects(selectionPanel) && !frames[1].intersects(selectionPanel), selectionPanelInSight);
}

// The panel keeps its 125 pixels at the bottom and the page takes everything above, here 760 - 125
// = 635 rows across the full width.
void TestBookmaker::resizedWindowGivesTheRoomToThePage()
{
    const auto [a, b] = open();
    a->resize(1100, 760);
    QTRY_COMPARE(a->size(), QSize(1100, 760));
    auto *panel = a->findChild<QWidget *>(names::tradePanel);
    auto *page = a->findChild<Browser *>(names::site);
    // The layout follows the resize by way of an event, so the panel's geometry is waited for;
    // once it is right, the page's can be compared directly.
    QTRY_COMPARE(panel->geometry(), QRect(0, 760 - 125, 1100, 125));
    QCOMPARE(page->geometry(), QRect(0, 0, 1100, 760 - 125));
    // The cells keep their columns: a figure column does not grow, the player's takes the width.
    const QLabel *stake = a->findChild<QLabel *>(names::cellName(Cell::Place, Side::A));
    const QLabel *player = a->findChild<QLabel *>(names::cellName(Cell::Player, Side::A));
    // A label whose size hint fits its width shows its text uncut.
    QVERIFY(stake->sizeHint().width() <= stake->width());
    QVERIFY(player->width() > stake->width());
}

// Plays two runs of the program by giving two sets of windows the same settings file, which lies
// in a temporary directory and disappears with it.
void TestBookmaker::sizeAndPlaceAreRememberedPerSide()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"velmora.conf"_s);
    // The settings are handed over before the first window is made, since a window takes its size
    // and place from them when it is created.
    m_windows->setSettings(std::make_unique<QSettings>(path, QSettings::IniFormat));
    BookmakerWindow &first = m_windows->create(u"AlphaBet"_s, Side::A);
    first.show();
    // Wait until the window is on screen before moving it; the window system may place it when it
    // first appears and would undo an earlier setGeometry.
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    first.setGeometry(QRect(4, 30, 794, 480));
    QTRY_COMPARE(first.geometry(), QRect(4, 30, 794, 480));
    first.close();

    // Another run, another bookmaker: A's window opens where A's was left; B's at its own default.
    m_windows = std::make_unique<TradeWindows>();
    // The first set has been destroyed by the assignment before this one opens the same path.
    m_windows->setSettings(std::make_unique<QSettings>(path, QSettings::IniFormat));
    // A different bookmaker but the same side: what is remembered belongs to side A and not to the
    // name, and B has nothing stored yet.
    QCOMPARE(m_windows->create(u"Zeta"_s, Side::A).geometry(), QRect(4, 30, 794, 480));
    QCOMPARE(m_windows->create(u"Omega"_s, Side::B).size(), QSize(792, 536));
}

// Rows chosen for wide texts. Decimal odds of 3.69 and 6.01 are 2.69 and 5.01 to one, which in
// British notation need hundredths; the other rows make stakes, returns and American odds long.
void TestBookmaker::figuresShowWholeNamesMayBeCut_data()
{
    QTest::addColumn<QString>("oddsA");
    QTest::addColumn<QString>("oddsB");
    QTest::addColumn<QString>("total");
    QTest::newRow("British hundredths: 269/100 and 501/100") << u"3.69"_s << u"6.01"_s << u"500"_s;
    QTest::newRow("long odds, large total") << u"1.013"_s << u"81.5"_s << u"50000"_s;
    QTest::newRow("below even money, large total") << u"1.333"_s << u"4.6"_s << u"25000"_s;
}

// Figures must be readable in full at the default width, whereas a bookmaker's name may be
// shortened as long as the window still holds the whole of it.
void TestBookmaker::figuresShowWholeNamesMayBeCut()
{
    QFETCH(QString, oddsA);
    QFETCH(QString, oddsB);
    QFETCH(QString, total);
    const QString longName = u"Kestrel Bookmakers International"_s;
    placeTrades(tradeInput(u"Alpha Bet"_s, longName, oddsA, oddsB), *m_windows);
    BookmakerWindow *a = m_windows->find(u"AlphaBet"_s, Side::A);
    QVERIFY(a);
    // The widths mean something once the window is on screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(a));
    totalField(*a)->setText(total);
    // Fills the MAX cells too, so that their widths are checked with real figures and not with
    // empty labels.
    maxBox(*a, Side::A)->click();
    QVERIFY(m_boxes->errors.isEmpty());

    for (Side side : {Side::A, Side::B}) {
        for (Cell cell : {Cell::Euro, Cell::Italian, Cell::American, Cell::British, Cell::Place, Cell::Profit,
                          Cell::Return, Cell::MaxPlace, Cell::MaxProfit}) {
            const auto *label = a->findChild<QLabel *>(names::cellName(cell, side));
            QVERIFY2(label->sizeHint().width() <= label->width(),
                     qPrintable(names::cellName(cell, side) + u" cuts "_s + label->text()));
        }
    }
    QCOMPARE(a->width(), 792); // all of that in the window's default width

    // The twin's long name is cut with an ellipsis on its button; the window still knows it whole.
    QPushButton *twin = twinButton(*a);
    // The cut text ends in an ellipsis, and the next check makes sure that even the cut version
    // fits the button.
    QVERIFY(twin->text().endsWith(u'…'));
    QVERIFY(twin->fontMetrics().horizontalAdvance(twin->text()) < twin->width());
    QCOMPARE(a->twinBookmaker(), longName);
    // The twin is found by its full name, so the shortened caption has no influence on the link
    // between the windows.
    QCOMPARE(m_windows->twinOf(*a), m_windows->find(bookmakerWindowName(longName), Side::B));
}

namespace {

// Every cell of the three rows that a total changes: stake, profit and return of each outcome.
QStringList tradeCellsOfThree(const BookmakerWindow &window)
{
    // Uses the same order of entries as threeRows: the outcomes in the order of AllSides and,
    // within each, the order of TradeCells.
    QStringList all;
    for (Side side : AllSides)
        for (Cell cell : TradeCells)
            all << names::cellName(cell, side) + u'=' + window.cellText(cell, side);
    return all;
}

// Each list holds one figure for A, B and the draw, in that order. The lists are passed as stakes,
// profits, returns, while each row is written as stake, return, profit; mixing up the arguments
// would still compile.
QStringList threeRows(const QStringList &place, const QStringList &profit, const QStringList &returns)
{
    QStringList all;
    for (int i = 0; i < 3; ++i) {
        all << rig::cellIs(Cell::Place, AllSides[i], place[i]) << rig::cellIs(Cell::Return, AllSides[i], returns[i])
            << rig::cellIs(Cell::Profit, AllSides[i], profit[i]);
    }
    return all;
}

} // namespace

void TestBookmaker::threeWayTotalRecomputesEveryWindowOfTheLine_data()
{
    QTest::addColumn<QStringList>("bookmakers"); // A, B, the draw
    QTest::addColumn<int>("typedIn");            // which of the line's windows, in the order made
    QTest::addColumn<QString>("odds");           // A, B and the draw's, with spaces
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("shown");

    // 100 / (3.2/3.4 + 3.2/3.6 + 1) = 35.33; 35.33 x 3.2 = 113.056, / 3.6 = 31.40, / 3.4 = 33.25.
    const QStringList at100 = threeRows({u"35.33"_s, u"31.4"_s, u"33.25"_s}, {u"13.06"_s, u"13.04"_s, u"13.05"_s},
                                        {u"113.06"_s, u"113.04"_s, u"113.05"_s});
    const QStringList three{u"Alpha Bet"_s, u"Omega"_s, u"Zeta"_s};
    QTest::newRow("100 typed in A's window") << three << 0 << u"3.2 3.6 3.4"_s << u"100"_s << at100;
    QTest::newRow("100 typed in B's window") << three << 1 << u"3.2 3.6 3.4"_s << u"100"_s << at100;
    QTest::newRow("100 typed in the draw's window") << three << 2 << u"3.2 3.6 3.4"_s << u"100"_s << at100;
    // One bookmaker for A and the draw shares one window, so this line has two windows and the
    // draw's figures appear in A's.
    QTest::newRow("100 in the window of A and the draw")
        << QStringList{u"Alpha Bet"_s, u"Omega"_s, u"Alpha Bet"_s} << 0 << u"3.2 3.6 3.4"_s << u"100"_s << at100;
    // 900 / (3/6 + 3/4 + 1) = 400: 400 x 3 = 300 x 4 = 200 x 6 = 1200.
    QTest::newRow("900 on 3, 4 and 6, typed in the draw's window")
        << three << 2 << u"3 4 6"_s << u"900"_s
        << threeRows({u"400"_s, u"300"_s, u"200"_s}, {u"300"_s, u"300"_s, u"300"_s}, {u"1200"_s, u"1200"_s, u"1200"_s});
    // Back to the trade amount: the panel's own figures (tst_placetrades works them by hand).
    QTest::newRow("the trade amount again: the panel's split")
        << three << 1 << u"3.2 3.6 3.4"_s << u"500"_s
        << threeRows({u"176.67"_s, u"157.04"_s, u"166.28"_s}, {u"65.34"_s, u"65.34"_s, u"65.35"_s},
                     {u"565.34"_s, u"565.34"_s, u"565.35"_s});
}

// Types a total in one window of the line and expects each of its windows to recompute once and
// show the same three rows.
void TestBookmaker::threeWayTotalRecomputesEveryWindowOfTheLine()
{
    QFETCH(QStringList, bookmakers);
    QFETCH(int, typedIn);
    QFETCH(QString, odds);
    QFETCH(QString, total);
    QFETCH(QStringList, shown);
    const QStringList o = odds.split(u' ');
    placeTrades(rig::threeWayInput(bookmakers[0], bookmakers[1], bookmakers[2], o[0], o[1], o[2]), *m_windows);
    // The windows come in the order they were made: A, B, the draw. The data's index counts on
    // that.
    const std::vector<BookmakerWindow *> line = m_windows->windows();
    BookmakerWindow *typed = line.at(std::size_t(typedIn));
    // Setting a field to the text it already has reports no change. Without this step the row that
    // types 500 would recompute nothing and its count would stay 0.
    totalField(*typed)->setText(u"250"_s); // away from the trade amount first
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (BookmakerWindow *window : line)
        spies.push_back(std::make_unique<QSignalSpy>(window, &BookmakerWindow::recalculated));

    totalField(*typed)->setText(total);

    for (std::size_t i = 0; i < line.size(); ++i) {
        QCOMPARE(spies[i]->count(), 1); // each window of the line once
        QCOMPARE(line[i]->total(), total);
        expectCells(*line[i], shown);
        QCOMPARE(tradeCellsOfThree(*line[i]), tradeCellsOfThree(*typed));
    }
    QVERIFY(m_boxes->errors.isEmpty());
}

// Each column of figures adds up to the total: on A, 500 - 138.89 - 147.06 = 214.05, and 214.05 x
// 3.2 - 500 = 184.96. The last two rows choose an outcome in a window that belongs to another one.
void TestBookmaker::threeWayMaxOnEachOutcome_data()
{
    QTest::addColumn<int>("window"); // the line's windows in the order made: A's, B's, the draw's
    QTest::addColumn<int>("profitOn");
    QTest::addColumn<QStringList>("maxCells");

    const auto maxCells = [](const QStringList &place, const QStringList &profit) {
        QStringList all;
        for (int i = 0; i < 3; ++i)
            all << rig::cellIs(Cell::MaxPlace, AllSides[i], place[i])
                << rig::cellIs(Cell::MaxProfit, AllSides[i], profit[i]);
        return all;
    };
    // At 500 on 3.2, 3.6 and 3.4: 500 / 3.2 = 156.25, 500 / 3.6 = 138.89, 500 / 3.4 = 147.06; the outcome chosen
    // takes the rest and shows rest x odds - 500.
    const QStringList onA = maxCells({u"214.05"_s, u"138.89"_s, u"147.06"_s}, {u"184.96"_s, u"0"_s, u"0"_s});
    const QStringList onB = maxCells({u"156.25"_s, u"196.69"_s, u"147.06"_s}, {u"0"_s, u"208.08"_s, u"0"_s});
    const QStringList onD = maxCells({u"156.25"_s, u"138.89"_s, u"204.86"_s}, {u"0"_s, u"0"_s, u"196.52"_s});
    QTest::newRow("Home, in Home's window") << 0 << int(Side::A) << onA;
    QTest::newRow("Away, in Away's window") << 1 << int(Side::B) << onB;
    QTest::newRow("the draw, in the draw's window") << 2 << int(Side::D) << onD;
    QTest::newRow("the draw, in Home's window") << 0 << int(Side::D) << onD;
    QTest::newRow("Home, in the draw's window") << 2 << int(Side::A) << onA;
}

// Clicks one box in one window and expects the MAX cells of all three rows there, with the split
// as it was before the click and the other windows without MAX figures.
void TestBookmaker::threeWayMaxOnEachOutcome()
{
    QFETCH(int, window);
    QFETCH(int, profitOn);
    QFETCH(QStringList, maxCells);
    placeTrades(rig::threeWayInput(u"Alpha Bet"_s, u"Omega"_s, u"Zeta"_s), *m_windows);
    const std::vector<BookmakerWindow *> line = m_windows->windows();
    BookmakerWindow *w = line.at(std::size_t(window));
    // Taken before the click, to show afterwards that choosing MAX has not touched stakes, profits
    // or returns.
    const QStringList split = tradeCellsOfThree(*w);

    QTest::mouseClick(maxBox(*w, Side(profitOn)), Qt::LeftButton);

    QVERIFY(m_boxes->errors.isEmpty());
    QCOMPARE(w->maxChosen(), std::optional<Side>(Side(profitOn)));
    expectCells(*w, maxCells);
    // The MAX split stays in its window and leaves the split alone.
    QCOMPARE(tradeCellsOfThree(*w), split);
    for (BookmakerWindow *other : line) {
        if (other != w)
            QCOMPARE(other->cellText(Cell::MaxPlace, Side(profitOn)), u""_s);
    }
}

void TestBookmaker::everyOtherRowsButtonBringsItsWindowForward_data()
{
    QTest::addColumn<int>("clickedIn"); // the line's windows in the order made: A's, B's, the draw's
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("shown");
    QTest::newRow("A's window, the draw's button") << 0 << int(Side::D) << 2;
    QTest::newRow("A's window, B's button") << 0 << int(Side::B) << 1;
    QTest::newRow("the draw's window, A's button") << 2 << int(Side::A) << 0;
    QTest::newRow("B's window, the draw's button") << 1 << int(Side::D) << 2;
}

// Minimises the window the button stands for and activates the one with the button, so that the
// change afterwards can come from the click alone.
void TestBookmaker::everyOtherRowsButtonBringsItsWindowForward()
{
    QFETCH(int, clickedIn);
    QFETCH(int, row);
    QFETCH(int, shown);
    placeTrades(rig::threeWayInput(u"Alpha Bet"_s, u"Omega"_s, u"Zeta"_s), *m_windows);
    const std::vector<BookmakerWindow *> line = m_windows->windows();
    // Three different bookmakers give three windows; the indices below depend on it.
    QCOMPARE(line.size(), std::size_t(3));
    BookmakerWindow *clicked = line[std::size_t(clickedIn)];
    BookmakerWindow *target = line[std::size_t(shown)];
    target->showMinimized();
    clicked->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), clicked);

    QTest::mouseClick(clicked->findChild<QPushButton *>(names::bookmakerName(Side(row))), Qt::LeftButton);

    QVERIFY(target->isVisible());
    QCOMPARE(target->windowState(), Qt::WindowNoState);
    QTRY_COMPARE(QApplication::activeWindow(), target);
}

namespace {

// Takes the line by value, so the caller's original stays as listed and can be served again later.
rig::Line movedA(rig::Line line, const QString &odds)
{
    line.oddsA = odds;
    return line;
}

rig::Line movedDraw(rig::Line line, const QString &odds)
{
    line.oddsD = odds;
    return line;
}

// A second line with an id and a player of its own. Served by itself it gives a refresh that lists
// something, just not the line being followed.
rig::Line another()
{
    rig::Line line = rig::twoWay();
    line.playerA = u"Team C"_s;
    line.id = u"9"_s;
    return line;
}

} // namespace

// Each row gives the refreshes after Place Trades; the first is heard at 10:42:07, the second at
// 10:43:07. A notice keeps the time at which its state began, so a further refresh with the same
// odds does not move it on, whereas a line that went and came back moved is dated by its return.
// 2.10 counts as the same odds as 2.1.
void TestBookmaker::windowsSayWhenTheirLineMovedWentOrCameBack_data()
{
    QTest::addColumn<rig::Line>("first");
    QTest::addColumn<QList<QList<rig::Line>>>("refreshes");
    QTest::addColumn<QString>("notice"); // what every window of the line says after the last refresh
    const rig::Line two = rig::twoWay();
    const rig::Line three = rig::threeWay();
    using Refreshes = QList<QList<rig::Line>>;
    QTest::newRow("two-way, A moved") << two << Refreshes{{movedA(two, u"2.12"_s)}}
                                      << u"Odds moved at 10:42:07: 2.1 → 2.12 · Use the new odds"_s;
    QTest::newRow("three-way, the draw moved") << three << Refreshes{{movedDraw(three, u"3.5"_s)}}
                                               << u"Odds moved at 10:42:07: 3.4 → 3.5 · Use the new odds"_s;
    QTest::newRow("the same odds written otherwise") << two << Refreshes{{movedA(two, u"2.10"_s)}} << QString();
    QTest::newRow("moved, then moved on: the time it first moved")
        << two << Refreshes{{movedA(two, u"2.12"_s)}, {movedA(two, u"2.12"_s), another()}}
        << u"Odds moved at 10:42:07: 2.1 → 2.12 · Use the new odds"_s;
    QTest::newRow("gone") << two << Refreshes{{another()}} << u"No longer listed since 10:42:07"_s;
    QTest::newRow("three-way, gone, still gone")
        << three << Refreshes{{another()}, {}} << u"No longer listed since 10:42:07"_s;
    QTest::newRow("gone, then back as shown") << two << Refreshes{{another()}, {two}} << QString();
    QTest::newRow("gone, then back moved") << three << Refreshes{{another()}, {movedA(three, u"3.1"_s)}}
                                           << u"Odds moved at 10:43:07: 3.2 → 3.1 · Use the new odds"_s;
}

// A refresh that moves or drops the line of the open windows is told in each at once; their figures stay.
void TestBookmaker::windowsSayWhenTheirLineMovedWentOrCameBack()
{
    // Takes the figures before and after the refreshes and compares them, so that a notice alone
    // may differ.
    QFETCH(rig::Line, first);
    QFETCH(QList<QList<rig::Line>>, refreshes);
    QFETCH(QString, notice);
    FollowedWindows f(first);
    QVERIFY(f.refreshed);
    // "NA" as the draw's odds marks a two-way line, which opens two windows instead of three.
    const std::size_t windows = first.oddsD == u"NA"_s ? 2 : 3;
    QCOMPARE(f.trades.windows().size(), windows);
    QCOMPARE(f.notices(), repeated(QString(), qsizetype(windows)));
    QStringList before;
    for (BookmakerWindow *window : f.trades.windows())
        before << oddsAndFigures(*window);

    for (const QList<rig::Line> &lines : refreshes)
        QVERIFY(f.refresh(lines));

    QCOMPARE(f.notices(), repeated(notice, qsizetype(windows)));
    QStringList after;
    for (BookmakerWindow *window : f.trades.windows())
        after << oddsAndFigures(*window);
    QCOMPARE(after, before); // nothing changes until the trader asks
    QVERIFY(f.w.boxes.errors.isEmpty());
}

// Asked in a different window of the line in each row, because the request has to reach the others
// from any of them.
void TestBookmaker::newOddsRecomputeEveryWindowOfTheLine_data()
{
    QTest::addColumn<rig::Line>("first");
    QTest::addColumn<rig::Line>("moved");
    QTest::addColumn<int>("askedIn"); // which window's "Use the new odds", in the order made
    QTest::newRow("two-way, A moved, asked in B's window") << rig::twoWay() << movedA(rig::twoWay(), u"2.3"_s) << 1;
    QTest::newRow("three-way, the draw moved, asked in A's window")
        << rig::threeWay() << movedDraw(rig::threeWay(), u"3.9"_s) << 0;
    rig::Line both = movedA(rig::threeWay(), u"3.0"_s);
    both.oddsB = u"3.8"_s;
    QTest::newRow("three-way, A and B moved, asked in the draw's window") << rig::threeWay() << both << 2;
}

// "Use the new odds" rewrites the odds of every window of the line and recomputes them at the total: the panel's
// own split of the moved line, two- or three-way.
void TestBookmaker::newOddsRecomputeEveryWindowOfTheLine()
{
    // Has one window take over the moved odds, then lets Place Trades build new windows from the
    // same line and compares the two sets. No figures are worked out here; the main window's panel
    // provides the expected ones.
    QFETCH(rig::Line, first);
    QFETCH(rig::Line, moved);
    QFETCH(int, askedIn);
    FollowedWindows f(first);
    QVERIFY(f.refreshed);
    QVERIFY(f.refresh({moved}));
    const std::vector<BookmakerWindow *> line = f.trades.windows();
    // The spies are set after the refresh, so they count the recalculations that the button causes
    // and nothing from before.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (BookmakerWindow *window : line)
        spies.push_back(std::make_unique<QSignalSpy>(window, &BookmakerWindow::recalculated));

    QTest::mouseClick(line.at(std::size_t(askedIn))->findChild<QPushButton *>(ui::linemovednotice::useNewOdds),
                      Qt::LeftButton);

    // What Place Trades makes of the moved line, in fresh windows: the panel's split and its notations.
    f.w.select(0);
    // Place Trades is pointed at an empty set. With the old one still in place it would refill the
    // windows under test, and the comparison would prove nothing.
    TradeWindows fresh;
    f.w.main->setTradeWindows(&fresh);
    QTest::mouseClick(f.w.mainChild<QPushButton>(mw::placeTrades), Qt::LeftButton);
    QCOMPARE(fresh.windows().size(), line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        QCOMPARE(spies[i]->count(), 1);
        QCOMPARE(oddsAndFigures(*line[i]), oddsAndFigures(*fresh.windows()[i]));
        // The cell shows the odds as the line writes them: moved to "3.0", it reads "3.0" and not
        // "3".
        QCOMPARE(line[i]->cellText(Cell::Euro, Side::A), moved.oddsA);
    }
    // Once the windows show the new odds there is nothing left to tell, so the notice is gone from
    // each of them.
    QCOMPARE(f.notices(), repeated(QString(), qsizetype(line.size())));
    QVERIFY(f.w.boxes.errors.isEmpty());
}

// A question is expected while a notice stands, and it repeats the notice's wording and time. For
// a line listed as shown it is empty, which means no box may appear.
void TestBookmaker::recordingAsksFirstWhileTheLineMovedOrWent_data()
{
    QTest::addColumn<rig::Line>("first");
    QTest::addColumn<QList<rig::Line>>("refresh");
    QTest::addColumn<QString>("question"); // none: recorded without a word
    QTest::newRow("listed as shown") << rig::twoWay() << QList<rig::Line>{rig::twoWay()} << QString();
    QTest::newRow("moved") << rig::twoWay() << QList<rig::Line>{movedA(rig::twoWay(), u"2.12"_s)}
                           << u"Odds moved at 10:42:07: 2.1 → 2.12. Record this trade at the odds shown anyway?"_s;
    QTest::newRow("three-way, gone") << rig::threeWay() << QList<rig::Line>{another()}
                                     << u"No longer listed since 10:42:07. Record this trade anyway?"_s;
}

// Records twice, first answering no and then yes. Without a question both attempts count, 1 and
// then 2; with one, the refusal leaves the count at 0 and the consent brings it to 1.
void TestBookmaker::recordingAsksFirstWhileTheLineMovedOrWent()
{
    QFETCH(rig::Line, first);
    QFETCH(QList<rig::Line>, refresh);
    QFETCH(QString, question);
    FollowedWindows f(first);
    QVERIFY(f.refreshed);
    QVERIFY(f.refresh(refresh));
    // The last window made, which is B's on a two-way line and the draw's on a three-way one.
    BookmakerWindow &window = *f.trades.windows().back();

    ui::MessageBox::setNextAnswer(false);
    f.record(window);
    // Compares the complete list of texts, so an extra box would fail the test just like a missing
    // one.
    QCOMPARE(f.w.boxes.texts(), question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(f.recorded, question.isEmpty() ? 1 : 0);

    ui::MessageBox::setNextAnswer(true);
    f.record(window);
    QCOMPARE(f.recorded, question.isEmpty() ? 2 : 1);
    QVERIFY(f.w.boxes.errors.isEmpty());
}

// A bookmaker or player whose name holds bidirectional controls shows them marked, and cannot reorder the figures
// beside it; what the window hands on (its bookmaker, its player) keeps the bytes.
void TestBookmaker::hostileNamesShowMarkedAndIsolated()
{
    // U+202E makes the text after it run from right to left until U+202C ends that. The same
    // string serves as bookmaker and as player.
    const QString evil = u"\u202Eevil.exe\u202C"_s;
    ui::TradeLine trade = rig::threeWayInput(evil, u"Omega"_s, u"Zeta"_s);
    trade.a.player = evil;
    placeTrades(trade, *m_windows);
    // The lookup uses the window name derived from the raw bookmaker name, not from the marked
    // text.
    BookmakerWindow *a = m_windows->find(ui::bookmakerWindowName(evil), Side::A);
    BookmakerWindow *b = m_windows->find(u"Omega"_s, Side::B);
    QVERIFY(a && b);
    const QString shown = store::shownText(evil);
    // Makes sure the expected text really is a marked one. If shownText returned the name
    // unchanged, the comparisons below would pass without showing anything.
    QVERIFY(shown != evil && !shown.contains(QChar(0x202E)));

    QCOMPARE(a->windowTitle(), shown);
    for (BookmakerWindow *window : {a, b}) {
        auto *player = window->findChild<QLabel *>(names::cellName(Cell::Player, Side::A));
        QCOMPARE(player->text(), shown);
        QCOMPARE(rig::toolTipShows(player->toolTip()), shown);
        // The label carries the marked text while cellText and bookmaker return the original
        // characters, so what is stored or looked up does not depend on how it is displayed.
        QCOMPARE(window->cellText(Cell::Player, Side::A), evil);
        QCOMPARE(window->bookmaker(Side::A), evil);
    }
    auto *ownName = a->findChild<QLabel *>(names::bookmakerName(Side::A));
    QCOMPARE(ownName->text(), shown);
    QCOMPARE(rig::toolTipShows(ownName->toolTip()), shown);
    QVERIFY(QTest::qWaitForWindowExposed(b)); // the button's caption is cut to its width
    auto *button = b->findChild<QPushButton *>(names::bookmakerName(Side::A));
    QVERIFY(!button->text().contains(QChar(0x202E)));
    // The caption may be cut, so just the first five characters are compared, which is the length
    // of the marker.
    QVERIFY(button->text().startsWith(shown.left(5)));                          // "⟨RLO⟩evil…"
    // The tool tip has more than one line; the first must hold the name uncut.
    QCOMPARE(rig::toolTipShows(button->toolTip()).section(u'\n', 0, 0), shown); // then the button's key
    QVERIFY(m_boxes->errors.isEmpty());
}

// Supplies main(): it builds the application and runs the private slots as tests. The include
// after it brings in the meta-object code, needed because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(TestBookmaker)
#include "tst_bookmakerwindow.moc"
