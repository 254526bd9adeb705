// The bookmaker windows on their own: layout, the recalculation with its twin, the MAX split, the twin button.

#include "ui/bookmakerform.h"
#include "ui/browser.h"
#include "ui/guard.h"
#include "ui/messagebox.h"
#include "ui/numericedit.h"
#include "ui/placetrades.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ui;

namespace {

PlaceTradesInput line(const QString &bookmakerA, const QString &bookmakerB, const QString &oddsA, const QString &oddsB)
{
    PlaceTradesInput in;
    in.bookmakerA = bookmakerA;
    in.bookmakerB = bookmakerB;
    in.tradeAmount = "500";
    in.stakeA = "246.99";
    in.stakeB = "253.01";
    in.profitA = "18.68";
    in.profitB = "18.67";
    in.playerA = "Arsenal";
    in.playerB = "Chelsea";
    in.oddsA = oddsA;
    in.oddsB = oddsB;
    in.urlA = "http://127.0.0.1:1/a";
    in.urlB = "http://127.0.0.1:1/b";
    return in;
}

// The cells that must read zero once the total is emptied; the odds and the MAX cells aren't among
// them.
const QList<Cell> TradeCells = {Cell::Place, Cell::Return, Cell::Profit};

// name=text for every cell of a window, to see at a glance what changed.
QStringList cells(const BookmakerForm &window)
{
    QStringList all;
    for (int c = 0; c < CellCount; ++c)
        for (Side side : {Side::A, Side::B})
            all << cellName(Cell(c), side) + '=' + window.cellText(Cell(c), side);
    return all;
}

// Each entry is an object name and a text: "placea=50" looks up the label placea and expects 50,
// and "mplacea=" expects that label to be empty. Cells not listed go unchecked.
void expectCells(const BookmakerForm &window, const QStringList &expected)
{
    for (const QString &cell : expected) {
        const auto *label = window.findChild<QLabel *>(cell.section('=', 0, 0));
        QVERIFY2(label, qPrintable(cell));
        QCOMPARE(label->text(), cell.section('=', 1));
    }
}

QLineEdit *totalField(const BookmakerForm &window)
{
    // The pointer isn't const although the window is, so tests can type through it.
    return window.findChild<QLineEdit *>("Edit1");
}

// The MAX box beside the row of this side: the top box is beside the window's own row.
QRadioButton *maxBox(const BookmakerForm &window, Side row)
{
    // Rows are named by side, boxes by position: Side::A is box 1 in A's window but box 2 in B's.
    return window.findChild<QRadioButton *>(row == window.side() ? "bsSkinCheckRadioBox1" : "bsSkinCheckRadioBox2");
}

} // namespace

// The tests share the message hook and the error handler, set once, while windows and recorded
// texts start afresh for each test and each data row.
class TestBookmaker final : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls this before it creates the application object; Qt WebEngine has to be set up
    // by then.
    static void initMain() { prepareWebEngine(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutIsMirrored_data();
    void layoutIsMirrored();
    void everyKeystrokeRecomputesBothWindowsOnce_data();
    void everyKeystrokeRecomputesBothWindowsOnce();
    void filteredKeysChangeNothing_data();
    void filteredKeysChangeNothing();
    void emptiedTotalBecomesZeroBeforeTheMessage();
    void pastedTextFailsBeforeAnyCellIsWritten();
    void workedExamples_data();
    void workedExamples();
    void maxCellsSurviveTotalChangesAndRefills();
    void windowOfAnEarlierLineRecomputesFromItsOwnOdds();
    void twinButtonBringsTheTwinForward_data();
    void twinButtonBringsTheTwinForward();
    void twinButtonWithoutTwinDoesNothing();

private:
    // Opens the line's two windows through Place Trades, as the main window does.
    std::pair<BookmakerForm *, BookmakerForm *> open(const QString &oddsA = "2.1", const QString &oddsB = "2.05");

    // Owns the windows; the pointers open() hands out are good only until cleanup().
    std::unique_ptr<TradeWindows> m_windows;
    // Filled by the message hook, which initTestCase() sets and one test replaces for a while.
    QList<ShownMessage> m_messages;
    QStringList m_errors;
};

void TestBookmaker::initTestCase()
{
    // Both callbacks hold this object and stay in place for the whole run, so a test that sets a
    // hook of its own must put this one back.
    MessageBox::setHook([this](const ShownMessage &message) { m_messages << message; });
    ErrorHandler::install([this](const QString &message) { m_errors << message; });
}

void TestBookmaker::init()
{
    m_windows = std::make_unique<TradeWindows>();
    m_messages.clear();
    m_errors.clear();
}

void TestBookmaker::cleanup()
{
    // Destroys the windows after every test, failed ones included, so none is left open to take
    // the focus in the next.
    m_windows.reset();
}

std::pair<BookmakerForm *, BookmakerForm *> TestBookmaker::open(const QString &oddsA, const QString &oddsB)
{
    // The windows are found by the bookmaker's name without its space: "Alpha Bet" is looked up as
    // "AlphaBet".
    placeTrades(line("Alpha Bet", "Omega", oddsA, oddsB), *m_windows);
    return {m_windows->find("AlphaBet", Side::A), m_windows->find("Omega", Side::B)};
}

void TestBookmaker::layoutIsMirrored_data()
{
    // The side travels as an int and is cast back in the test.
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("ownName");
    QTest::addColumn<QString>("twinButton");

    QTest::newRow("bookmaker A's window") << int(Side::A) << "ui::TBookmakera"
                                          << "labmakera"
                                          << "btnBookb";
    QTest::newRow("bookmaker B's window") << int(Side::B) << "ui::TBookmakerb"
                                          << "labmakerb"
                                          << "btnBooka";
}

// Runs once per window; top is always the window's own side, so the same checks cover both
// arrangements.
void TestBookmaker::layoutIsMirrored()
{
    QFETCH(int, side);
    QFETCH(QString, className);
    QFETCH(QString, ownName);
    QFETCH(QString, twinButton);
    const auto [a, b] = open();
    BookmakerForm *window = Side(side) == Side::A ? a : b;
    const Side top = window->side();
    const Side bottom = otherSide(top);

    // The two sides are classes of their own, told apart by their meta-object names.
    QCOMPARE(window->metaObject()->className(), className);
    QVERIFY(window->isWindow());
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window->size(), QSize(792, 536));
    auto *panel = window->findChild<QWidget *>("bsSkinPanel1");
    auto *browser = window->findChild<Browser *>("WebBrowser1");
    QVERIFY(panel && browser);
    QCOMPARE(panel->height(), 125);
    // The panel sits flush with the lower edge and the browser ends above it, so the two can't
    // overlap.
    QCOMPARE(panel->geometry().bottom(), window->rect().bottom());
    QVERIFY(browser->geometry().bottom() < panel->geometry().top());
    QCOMPARE(window->findChild<NumericEdit *>("Edit1")->width(), 57);

    // Own bookmaker as a label on top, the twin's as a button below; never the other way round.
    auto *own = window->findChild<QLabel *>(ownName);
    auto *button = window->findChild<QPushButton *>(twinButton);
    QVERIFY(own && button);
    QVERIFY(own->y() < button->y());
    // Looks for the widgets that would belong to the other window: A's must have neither labmakerb
    // nor btnBooka, B's neither labmakera nor btnBookb.
    QVERIFY(!window->findChild<QWidget *>(twinButton.startsWith("btnBooka") ? "labmakera" : "labmakerb"));
    QVERIFY(!window->findChild<QWidget *>(ownName == "labmakera" ? "btnBooka" : "btnBookb"));

    // The vertical position of a cell's label in the row of the given side.
    const auto rowY = [&](Side row, Cell cell) { return window->findChild<QLabel *>(cellName(cell, row))->y(); };
    for (int c = 0; c < CellCount; ++c) {
        // Every cell of the own side lines up with the bookmaker's label, and its counterpart for
        // the twin lies lower.
        QCOMPARE(rowY(top, Cell(c)), own->y());
        QVERIFY(rowY(top, Cell(c)) < rowY(bottom, Cell(c)));
    }
    auto *topBox = window->findChild<QRadioButton *>("bsSkinCheckRadioBox1");
    auto *bottomBox = window->findChild<QRadioButton *>("bsSkinCheckRadioBox2");
    QCOMPARE(topBox->text(), "MAX");
    QVERIFY(topBox->geometry().center().y() < bottomBox->geometry().center().y());
    QVERIFY(!topBox->isChecked() && !bottomBox->isChecked());

    QStringList texts;
    // Only labels inside the panel count; a text shown elsewhere in the window wouldn't satisfy
    // the check.
    for (const QLabel *label : panel->findChildren<QLabel *>())
        texts << label->text();
    for (const char *text :
         {"Browser Status: If page does not open, please right click and refresh", "Total Traded:", "Bookmaker",
          "Player", "Europe", "Italy", "America", "British", "Place", "Profit", "Return", "Max Place", "Max Profit"})
        QVERIFY2(texts.contains(QLatin1String(text)), text);
}

void TestBookmaker::everyKeystrokeRecomputesBothWindowsOnce_data()
{
    QTest::addColumn<int>("typedIn");
    QTest::newRow("typing in A's window") << int(Side::A);
    QTest::newRow("typing in B's window") << int(Side::B);
}

void TestBookmaker::everyKeystrokeRecomputesBothWindowsOnce()
{
    QFETCH(int, typedIn);
    const auto [a, b] = open();
    BookmakerForm *typed = Side(typedIn) == Side::A ? a : b;
    BookmakerForm *twin = typed == a ? b : a;
    QSignalSpy typedRecalculated(typed, &BookmakerForm::recalculated);
    QSignalSpy twinRecalculated(twin, &BookmakerForm::recalculated);
    QLineEdit *field = totalField(*typed);

    // Each pair is a key and the total it leaves, starting from 500: adding 1 gives 5001, two
    // backspaces give 50, and 7 makes 507.
    const QList<std::pair<Qt::Key, QString>> keystrokes = {
        {Qt::Key_1, "5001"}, {Qt::Key_Backspace, "500"}, {Qt::Key_Backspace, "50"}, {Qt::Key_7, "507"}};
    // Puts the cursor behind the last digit, without selecting, so keys append and backspace
    // removes from the end.
    field->end(false);
    int strokes = 0;
    for (const auto &[key, total] : keystrokes) {
        QTest::keyClick(field, key);
        ++strokes;
        QCOMPARE(field->text(), total);
        // The counts must equal the strokes exactly: a twin that passed the total back would show
        // up here as an extra recalculation.
        QCOMPARE(typedRecalculated.count(), strokes);
        QCOMPARE(twinRecalculated.count(), strokes);
        QCOMPARE(twin->total(), total);
        QCOMPARE(cells(*twin), cells(*typed)); // the same split in both windows
    }
    QVERIFY(m_errors.isEmpty());
}

void TestBookmaker::filteredKeysChangeNothing_data()
{
    QTest::addColumn<QChar>("character");
    QTest::newRow("letter") << QChar('a');
    QTest::newRow("space") << QChar(' ');
    QTest::newRow("minus sign") << QChar('-');
    QTest::newRow("decimal point") << QChar('.');
    QTest::newRow("decimal comma") << QChar(',');
}

// The characters arrive as key events, which the field filters;
// pastedTextFailsBeforeAnyCellIsWritten() takes the way round that filter. A refused key must not
// even trigger a recalculation with the unchanged total.
void TestBookmaker::filteredKeysChangeNothing()
{
    QFETCH(QChar, character);
    const auto [a, b] = open();
    QSignalSpy recalculated(a, &BookmakerForm::recalculated);

    QTest::keyClicks(totalField(*a), QString(character));

    QCOMPARE(a->total(), "500");
    QCOMPARE(recalculated.count(), 0);
    QVERIFY(m_messages.isEmpty());
}

void TestBookmaker::emptiedTotalBecomesZeroBeforeTheMessage()
{
    const auto [a, b] = open();
    QSignalSpy recalculatedA(a, &BookmakerForm::recalculated);
    QSignalSpy recalculatedB(b, &BookmakerForm::recalculated);
    QStringList seenAtMessage;
    // Reads both windows while the message is up, so it shows what had already been written by
    // then. The pointers are copied in by name because lambdas can't capture structured bindings
    // directly before C++20.
    MessageBox::setHook([&, a = a, b = b](const ShownMessage &message) {
        m_messages << message;
        for (BookmakerForm *window : {a, b}) {
            seenAtMessage << window->total();
            for (Cell cell : TradeCells)
                for (Side side : {Side::A, Side::B})
                    seenAtMessage << window->cellText(cell, side);
        }
    });

    // With everything selected, one backspace empties the field in a single change.
    totalField(*a)->selectAll();
    QTest::keyClick(totalField(*a), Qt::Key_Backspace);
    // The hook above refers to locals of this test. It is replaced before the first comparison,
    // since a failing one returns at once and would leave it behind.
    MessageBox::setHook([this](const ShownMessage &message) { m_messages << message; });

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].kind, ShownMessage::Kind::Plain);
    QCOMPARE(m_messages[0].text, "Please enter a valid amount for the default trade amount");
    // Two windows with one total and three cells for each of two sides: 2 × (1 + 3 × 2) = 14
    // texts, all of them 0.
    QCOMPARE(seenAtMessage, QStringList(14, "0"));
    // Once per window, even though the field changes twice, from empty to 0.
    QCOMPARE(recalculatedA.count(), 1);
    QCOMPARE(recalculatedB.count(), 1);
}

void TestBookmaker::pastedTextFailsBeforeAnyCellIsWritten()
{
    const auto [a, b] = open();
    const QStringList before = cells(*a);
    const QStringList twinBefore = cells(*b);

    // Setting the text skips the key filter but still counts as a change, so the letter reaches
    // the calculation.
    totalField(*a)->setText("12a"); // as a paste from the context menu arrives

    // The failure comes before anything is written or handed on: the cells of both windows and the
    // twin's total keep their values.
    QCOMPARE(m_errors, QStringList{"'12a' is not a valid floating point value"});
    QCOMPARE(cells(*a), before);
    QCOMPARE(cells(*b), twinBefore);
    QCOMPARE(b->total(), "500");
}

// The lists hold what the cells show for a total of 100: the even split, then the figures after
// choosing the box beside A's row and the one beside B's.
void TestBookmaker::workedExamples_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("euroa");
    QTest::addColumn<QString>("eurob");
    QTest::addColumn<QStringList>("split");
    QTest::addColumn<QStringList>("maxBesideA");
    QTest::addColumn<QStringList>("maxBesideB");

    const QStringList even = {"placea=50", "placeb=50", "returna=105", "returnb=105", "profita=5", "profitb=5"};
    // MAX beside A stakes just enough on B to get the total back, 100 / 2.1 = 47.62, and puts the
    // remaining 52.38 on A: 52.38 × 2.1 = 110, a profit of 10.
    const QStringList evenMaxA = {"mplaceb=47.62", "mprofitb=0", "mplacea=52.38", "mprofita=10"};
    const QStringList evenMaxB = {"mplacea=47.62", "mprofita=0", "mplaceb=52.38", "mprofitb=10"};
    // Each side's share follows the other side's odds: A gets 100 × 2.1 / 4.15 = 50.6, which
    // returns 50.6 × 2.05 = 103.73. B's 49.4 returns 103.74; the cent between them comes from
    // rounding the stakes.
    const QStringList uneven = {"placea=50.6",    "placeb=49.4",  "returna=103.73",
                                "returnb=103.74", "profita=3.73", "profitb=3.74"};
    const QStringList unevenMaxA = {"mplaceb=47.62", "mprofitb=0", "mplacea=52.38", "mprofita=7.38"};
    // Here A is the side that only breaks even, 100 / 2.05 = 48.78, and B takes 51.22, which
    // returns 107.56.
    const QStringList unevenMaxB = {"mplacea=48.78", "mprofita=0", "mplaceb=51.22", "mprofitb=7.56"};

    // The expected figures are the same for both windows: names ending in a or b follow the
    // bookmaker, not the row's position.
    for (Side side : {Side::A, Side::B}) {
        const char *where = side == Side::A ? "A's window" : "B's window";
        QTest::addRow("2.1 and 2.1, %s", where) << int(side) << "2.1"
                                                << "2.1" << even << evenMaxA << evenMaxB;
        QTest::addRow("2.05 and 2.1, %s", where) << int(side) << "2.05"
                                                 << "2.1" << uneven << unevenMaxA << unevenMaxB;
    }
}

void TestBookmaker::workedExamples()
{
    QFETCH(int, window);
    QFETCH(QString, euroa);
    QFETCH(QString, eurob);
    QFETCH(QStringList, split);
    QFETCH(QStringList, maxBesideA);
    QFETCH(QStringList, maxBesideB);
    const auto [a, b] = open(euroa, eurob);
    BookmakerForm *w = Side(window) == Side::A ? a : b;
    BookmakerForm *twin = w == a ? b : a;

    // Replaces the total in one change, so no calculation runs on a half-typed figure.
    totalField(*w)->setText("100");
    expectCells(*w, split);
    expectCells(*twin, split);

    QTest::mouseClick(maxBox(*w, Side::A), Qt::LeftButton);
    expectCells(*w, maxBesideA);
    QTest::mouseClick(maxBox(*w, Side::B), Qt::LeftButton);
    expectCells(*w, maxBesideB);
    // The two boxes exclude each other: choosing B's has cleared A's.
    QVERIFY(!maxBox(*w, Side::A)->isChecked());

    // The MAX split stays in its window and leaves the split alone.
    expectCells(*w, split);
    // The twin received the new total but no MAX figures, so its four MAX cells are still empty.
    expectCells(*twin, {"mplacea=", "mprofita=", "mplaceb=", "mprofitb="});
    QVERIFY(m_errors.isEmpty());
}

// MAX figures are computed when a box is chosen and at no other time, so they may belong to an
// earlier total or earlier odds.
void TestBookmaker::maxCellsSurviveTotalChangesAndRefills()
{
    const auto [a, b] = open("2.05", "2.1");
    totalField(*a)->setText("100");
    QTest::mouseClick(maxBox(*a, Side::A), Qt::LeftButton);
    const QStringList chosen = {"mplaceb=47.62", "mprofitb=0", "mplacea=52.38", "mprofita=7.38"};
    expectCells(*a, chosen);

    totalField(*a)->setText("200");
    expectCells(*a, chosen);
    // Fills the same two windows with another line: odds 3 and 2, and the total back at 500.
    placeTrades(line("Alpha Bet", "Omega", "3", "2"), *m_windows);
    expectCells(*a, chosen);
    QVERIFY(maxBox(*a, Side::A)->isChecked());

    QTest::mouseClick(maxBox(*a, Side::A), Qt::LeftButton); // already chosen: nothing runs
    expectCells(*a, chosen);
    QTest::mouseClick(maxBox(*a, Side::B), Qt::LeftButton); // the refilled line's odds and total
    // Computed from the refilled line and not from the 200 typed before: 500 / 3 = 166.67 on A,
    // the other 333.33 on B, which returns 666.66 and so earns 166.66.
    expectCells(*a, {"mplacea=166.67", "mprofita=0", "mplaceb=333.33", "mprofitb=166.66"});
}

void TestBookmaker::windowOfAnEarlierLineRecomputesFromItsOwnOdds()
{
    placeTrades(line("Alpha Bet", "Omega", "2.1", "2.05"), *m_windows);
    // The second line has the same bookmaker A, so its window is reused and now belongs with Zeta,
    // while Omega's window stays open with the first line's odds.
    placeTrades(line("Alpha Bet", "Zeta", "2.05", "2.1"), *m_windows);
    BookmakerForm *alpha = m_windows->find("AlphaBet", Side::A);
    BookmakerForm *omega = m_windows->find("Omega", Side::B);
    BookmakerForm *zeta = m_windows->find("Zeta", Side::B);
    QCOMPARE(omega->twinBookmaker(), "Alpha Bet"); // still names the bookmaker of its own line
    QSignalSpy zetaRecalculated(zeta, &BookmakerForm::recalculated);

    totalField(*omega)->setText("100");

    // The total crosses over but the odds don't: Omega splits 100 at 2.1 and 2.05, A's window at
    // 2.05 and 2.1, so the stakes come out swapped.
    expectCells(*omega, {"euroa=2.1", "placea=49.4", "placeb=50.6"});
    QCOMPARE(alpha->total(), "100");
    expectCells(*alpha, {"euroa=2.05", "placea=50.6", "placeb=49.4"});
    // The change stops at A's window. It isn't passed on to Zeta, whose total stays at 500.
    QCOMPARE(zetaRecalculated.count(), 0);
    QCOMPARE(zeta->total(), "500");

    // Created only now, so Omega's own recalculation above isn't counted.
    QSignalSpy omegaRecalculated(omega, &BookmakerForm::recalculated);
    totalField(*alpha)->setText("300"); // the A window's twin is the one of its current line
    QCOMPARE(zetaRecalculated.count(), 1);
    QCOMPARE(omegaRecalculated.count(), 0);
}

void TestBookmaker::twinButtonBringsTheTwinForward_data()
{
    // Between them the rows cover both buttons and the three states, though not every combination.
    QTest::addColumn<int>("clickedIn");
    QTest::addColumn<QString>("twinState");

    QTest::newRow("A's button, twin minimised") << int(Side::A) << "minimised";
    QTest::newRow("B's button, twin minimised") << int(Side::B) << "minimised";
    QTest::newRow("A's button, twin maximised") << int(Side::A) << "maximised";
    QTest::newRow("B's button, twin closed") << int(Side::B) << "closed";
}

void TestBookmaker::twinButtonBringsTheTwinForward()
{
    QFETCH(int, clickedIn);
    QFETCH(QString, twinState);
    const auto [a, b] = open();
    BookmakerForm *clicked = Side(clickedIn) == Side::A ? a : b;
    BookmakerForm *twin = clicked == a ? b : a;
    // A closed twin is merely hidden and can be shown again: the collection still holds it.
    if (twinState == "minimised")
        twin->showMinimized();
    else if (twinState == "maximised")
        twin->showMaximized();
    else
        twin->close();
    // The clicked window has to be active first, or the last check could pass without the button
    // doing anything. Activation goes through the window system, hence the wait.
    clicked->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), clicked);

    QTest::mouseClick(clicked->findChild<QPushButton *>(clicked == a ? "btnBookb" : "btnBooka"), Qt::LeftButton);

    QVERIFY(twin->isVisible());
    // Minimised, maximised or closed, the twin comes back in its normal state.
    QCOMPARE(twin->windowState(), Qt::WindowNoState);
    QTRY_COMPARE(QApplication::activeWindow(), twin);
}

void TestBookmaker::twinButtonWithoutTwinDoesNothing()
{
    // Made directly and not through Place Trades, which would open a second window; the twin's
    // name matches no window.
    BookmakerForm &solo = m_windows->create("Solo", Side::A);
    solo.setTwinBookmaker("Nobody");
    solo.show();

    QTest::mouseClick(solo.findChild<QPushButton *>("btnBookb"), Qt::LeftButton);

    // The click must neither create the absent window nor report an error.
    QCOMPARE(int(m_windows->windows().size()), 1);
    QVERIFY(m_errors.isEmpty());
}

QTEST_MAIN(TestBookmaker)
#include "tst_bookmaker.moc"
