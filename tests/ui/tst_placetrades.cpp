// Place Trades: which bookmaker windows it finds or makes, and what it fills in, in which order.

#include "tests/support/threewayline.h"
#include "tests/support/windowrig.h"

#include "ui/bookmakerwindow.h"
#include "ui/browser.h"
#include "ui/guard.h"
#include "ui/messagebox.h"
#include "ui/placetrades.h"

#include "calc/numbers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

using namespace ui;

// Lets a TradeLine travel in a QVariant, which the data columns and QFETCH need. The macro has to
// stand outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(ui::TradeLine)

namespace {

using rig::threeWayInput;
using rig::tradeInput;

// Whatever is neither A nor B is written as D, the draw.
QString letter(Side side)
{
    return side == Side::A ? u"A"_s : side == Side::B ? u"B"_s : u"D"_s;
}

// "AlphaBet A: A D | B": a window's name and side, the rows of its own bookmaker, then the others', top to bottom.
QString rowsOf(const BookmakerWindow &window)
{
    // The two groups are collected apart and joined at the end, so the text shows which rows are
    // the window's own but not how the groups are mixed on screen; the test of three-way lines
    // checks the positions itself. A badly headed row returns a sentence in place of the rows,
    // which then appears in the failed comparison.
    QStringList own;
    QStringList others;
    for (Side side : window.outcomes()) {
        const QString name = bookmakerwindow::bookmakerName(side);
        // A row headed by a label belongs to the window's own bookmaker. The check below compares
        // this with the presence of a button: equal answers mean that the row has both or neither.
        const bool isOwn = window.findChild<QLabel *>(name) != nullptr;
        (isOwn ? own : others) << letter(side);
        // Exactly one of a label (own bookmaker) or a button (another's window) heads the row.
        if (isOwn == (window.findChild<QPushButton *>(name) != nullptr))
            return u"row "_s + letter(side) + u" has a label and a button, or neither"_s;
    }
    // A window without foreign rows still gets the bar, followed by a space: "AlphaBet A: A B D |
    // ". Expected texts must end in the same way.
    return window.objectName() + u' ' + letter(window.side()) + u": "_s + own.join(u' ') + u" | "_s + others.join(u' ');
}

// Follows the order of windows(), so a comparison also checks the order in which the windows were
// made.
QStringList rowsOfAll(const TradeWindows &windows)
{
    QStringList all;
    for (const BookmakerWindow *window : windows.windows())
        all << rowsOf(*window);
    return all;
}

// Counts over all windows, including those of earlier lines, which stay in the collection when
// another line is placed.
int windowsOfSide(const TradeWindows &windows, Side side)
{
    int count = 0;
    for (BookmakerWindow *window : windows.windows())
        count += window->side() == side ? 1 : 0;
    return count;
}

// Runs Place Trades and turns a calculation failure into its text; an empty result means that none
// occurred. Other exceptions pass through to the test. Windows made before the failure remain in
// the collection for the caller to examine.
QString failureOf(const TradeLine &in, TradeWindows &windows)
{
    try {
        placeTrades(in, windows);
    } catch (const calc::Failure &failure) {
        return QString::fromUtf8(failure.what());
    }
    return {};
}

// Notes each bookmaker window as it is shown, with what was already there at that moment.
class ShowLog final : public QObject
{
public:
    // The filter sits on the application because the windows to be watched do not exist yet when
    // the log is created. An application-wide filter sees every object's events before the object
    // does. The collection is held by reference and must outlive the log.
    explicit ShowLog(TradeWindows &windows) : m_windows(windows) { qApp->installEventFilter(this); }
    ~ShowLog() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(ShowLog)

    QStringList entries;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Events of all kinds of objects arrive here; the cast gives null for whatever is not a
        // bookmaker window.
        auto *window = qobject_cast<BookmakerWindow *>(watched);
        if (window && event->type() == QEvent::Show) {
            // Both the British text and the lookup are evaluated while the show event is being
            // delivered, so the entry tells how far filling had come at that moment. The B window
            // is looked up as Omega, so the log suits lines whose second bookmaker has that name.
            entries << QStringLiteral("%1 %2, btsb %3, B window %4")
                           .arg(window->side() == Side::A ? u"A"_s : u"B"_s, window->objectName(),
                                window->cellText(Cell::British, Side::B),
                                m_windows.find(u"Omega"_s, Side::B) ? u"exists"_s : u"absent"_s);
        }
        // False lets the event go on to its receiver. With true the windows would not get their
        // show events, and the log would alter what it observes.
        return false;
    }

private:
    TradeWindows &m_windows;
};

} // namespace

// Each data row starts with an empty collection of windows and a fresh record of message boxes,
// made in init() and dropped in cleanup(). A test that needs earlier windows has to place an
// earlier line itself.
class TestPlaceTrades final : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object, which init() would be too
    // late for.
    static void initMain() { prepareWebEngine(); }

private slots:
    // Qt Test runs this before every test function and before every data row of one.
    void init();
    void cleanup();

    void onlyALineOpensWindows_data();
    void onlyALineOpensWindows();
    void firstClickOpensOneFilledWindowPerBookmaker_data();
    void firstClickOpensOneFilledWindowPerBookmaker();
    void secondClickRefillsWithoutReloading();
    void namesDifferingInSpacesOrAsciiCaseShareAWindow_data();
    void namesDifferingInSpacesOrAsciiCaseShareAWindow();
    void anyNameServesAsWindowName_data();
    void anyNameServesAsWindowName();
    void blankNameOpensNoWindow_data();
    void blankNameOpensNoWindow();
    void failurePartWayLeavesTheWindowToBeRefilled_data();
    void failurePartWayLeavesTheWindowToBeRefilled();
    void bookmakerOnTheOtherSideGetsAWindowOfItsOwnSide_data();
    void bookmakerOnTheOtherSideGetsAWindowOfItsOwnSide();
    void shownWindowIsNeitherRaisedNorRestored_data();
    void shownWindowIsNeitherRaisedNorRestored();
    void threeWayLineOpensAWindowPerBookmakerWithThreeRows_data();
    void threeWayLineOpensAWindowPerBookmakerWithThreeRows();
    void threeWayWindowsShowThePanelsFigures();
    void windowsFollowTheShapeOfEachLine_data();
    void windowsFollowTheShapeOfEachLine();
    void drawWithoutABookmakerOpensNoWindow();

private:
    std::unique_ptr<TradeWindows> m_windows;
    std::unique_ptr<rig::Boxes> m_boxes;
};

void TestPlaceTrades::init()
{
    m_windows = std::make_unique<TradeWindows>();
    m_boxes = std::make_unique<rig::Boxes>();
}

void TestPlaceTrades::cleanup()
{
    // The windows go first, while the object that records message boxes is still in place.
    m_windows.reset();
    m_boxes.reset();
}

void TestPlaceTrades::onlyALineOpensWindows_data()
{
    QTest::addColumn<bool>("line");
    QTest::addColumn<QString>("bookmakerA");
    QTest::addColumn<QString>("bookmakerB");
    QTest::addColumn<int>("windows");

    // The names in this row go unused: the test passes no line at all, whatever they are.
    QTest::newRow("no line selected yet") << false << "Alpha Bet"
                                          << "Omega" << 0;
    // No line is a state, not the panel's captions: bookmakers named like them are names like any other.
    QTest::newRow("bookmakers named as the captions") << true << "Bookmaker A"
                                                      << "Bookmaker B" << 2;
    QTest::newRow("only A named as its caption") << true << "Bookmaker A"
                                                 << "Omega" << 2;
    QTest::newRow("only B named as its caption") << true << "Alpha Bet"
                                                 << "Bookmaker B" << 2;
    QTest::newRow("caption in other case") << true << "bookmaker a"
                                           << "Omega" << 2;
    // The trailing space makes the name differ from the caption as text, though not as a window
    // name.
    QTest::newRow("caption with a trailing space") << true << "Alpha Bet"
                                                   << "Bookmaker B " << 2;
}

void TestPlaceTrades::onlyALineOpensWindows()
{
    QFETCH(bool, line);
    QFETCH(QString, bookmakerA);
    QFETCH(QString, bookmakerB);
    QFETCH(int, windows);

    // An absent line is an empty optional, not a line with empty fields; such a line is a
    // different case, which blankNameOpensNoWindow() covers.
    const std::optional<TradeLine> current =
        line ? std::optional<TradeLine>(tradeInput(bookmakerA, bookmakerB)) : std::nullopt;
    placeTrades(current, *m_windows);

    QCOMPARE(int(m_windows->windows().size()), windows);
    // With no line selected the click passes silently as well.
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestPlaceTrades::firstClickOpensOneFilledWindowPerBookmaker_data()
{
    QTest::addColumn<TradeLine>("input");
    QTest::addColumn<QStringList>("cells"); // name=text, the same in both windows

    TradeLine twoWay = tradeInput(u"Alpha Bet"_s, u"Omega"_s);
    // The profits are deliberately not what stake and odds would give: 246.99 x 2.1 is 518.68, a
    // profit of 18.68. The cells must show 12.34, which proves that the windows take the line's
    // figure and do not work it out anew.
    twoWay.a.profit = u"12.34"_s;
    twoWay.b.profit = u"7.5"_s;
    // The odds appear in four notations. 2.1 is a gain of 1.1 for each unit staked: 110 in the
    // Italian cell, +110 in the American, 11/10 in the British. The return is the total plus the
    // profit, 500 + 12.34 = 512.34.
    QTest::newRow("two-way line")
        << twoWay
        << QStringList{
               rig::cellIs(Cell::Player, Side::A, u"Arsenal"_s), rig::cellIs(Cell::Player, Side::B, u"Chelsea"_s),
               rig::cellIs(Cell::Euro, Side::A, u"2.1"_s),       rig::cellIs(Cell::Euro, Side::B, u"2.05"_s),
               rig::cellIs(Cell::Italian, Side::A, u"110"_s),    rig::cellIs(Cell::Italian, Side::B, u"105"_s),
               rig::cellIs(Cell::American, Side::A, u"+110"_s),  rig::cellIs(Cell::American, Side::B, u"+105"_s),
               rig::cellIs(Cell::British, Side::A, u"11/10"_s),  rig::cellIs(Cell::British, Side::B, u"21/20"_s),
               rig::cellIs(Cell::Place, Side::A, u"246.99"_s),   rig::cellIs(Cell::Place, Side::B, u"253.01"_s),
               rig::cellIs(Cell::Profit, Side::A, u"12.34"_s),   rig::cellIs(Cell::Profit, Side::B, u"7.5"_s),
               rig::cellIs(Cell::Return, Side::A, u"512.34"_s),  rig::cellIs(Cell::Return, Side::B, u"507.5"_s),
               rig::cellIs(Cell::MaxPlace, Side::A, u""_s),      rig::cellIs(Cell::MaxProfit, Side::B, u""_s)};

    TradeLine threeWay = tradeInput(u"Alpha Bet"_s, u"Omega"_s, u"3.2"_s, u"3.6"_s);
    // The stakes come from a split over three outcomes, so these two add up to 333.71 and not to
    // the total of 500. The line has no draw, however, and it is the line that decides: two
    // windows with two rows each.
    threeWay.a.stake = u"176.67"_s;
    threeWay.b.stake = u"157.04"_s;
    threeWay.a.profit = u"65.34"_s;
    threeWay.b.profit = u"65.34"_s;
    // The same conversions with larger odds: 3.2 gives 220 and 11/5, and 3.6 gives 260 and 13/5.
    // Both returns are 500 + 65.34 = 565.34.
    QTest::newRow("a line without a draw, with three-way figures: two windows")
        << threeWay
        << QStringList{
               rig::cellIs(Cell::Euro, Side::A, u"3.2"_s),      rig::cellIs(Cell::Euro, Side::B, u"3.6"_s),
               rig::cellIs(Cell::Italian, Side::A, u"220"_s),   rig::cellIs(Cell::Italian, Side::B, u"260"_s),
               rig::cellIs(Cell::American, Side::A, u"+220"_s), rig::cellIs(Cell::American, Side::B, u"+260"_s),
               rig::cellIs(Cell::British, Side::A, u"11/5"_s),  rig::cellIs(Cell::British, Side::B, u"13/5"_s),
               rig::cellIs(Cell::Place, Side::A, u"176.67"_s),  rig::cellIs(Cell::Place, Side::B, u"157.04"_s),
               rig::cellIs(Cell::Profit, Side::A, u"65.34"_s),  rig::cellIs(Cell::Profit, Side::B, u"65.34"_s),
               rig::cellIs(Cell::Return, Side::A, u"565.34"_s), rig::cellIs(Cell::Return, Side::B, u"565.34"_s)};

    // Below 2 the American figure turns negative and tells the stake needed to win 100: 100 / 0.91
    // = 109.89 and 100 / 0.333 = 300.3. The British fraction is taken from two decimals, so 0.333
    // becomes 33/100 while the Italian cell keeps 33.3.
    TradeLine belowEven = tradeInput(u"Alpha Bet"_s, u"Omega"_s, u"1.91"_s, u"1.333"_s);
    QTest::newRow("odds below even money")
        << belowEven
        << QStringList{
               rig::cellIs(Cell::Italian, Side::A, u"91"_s),       rig::cellIs(Cell::Italian, Side::B, u"33.3"_s),
               rig::cellIs(Cell::American, Side::A, u"-109.89"_s), rig::cellIs(Cell::American, Side::B, u"-300.3"_s),
               rig::cellIs(Cell::British, Side::A, u"91/100"_s),   rig::cellIs(Cell::British, Side::B, u"33/100"_s)};
}

void TestPlaceTrades::firstClickOpensOneFilledWindowPerBookmaker()
{
    QFETCH(TradeLine, input);
    QFETCH(QStringList, cells);
    // Must exist before Place Trades runs, as it records the windows while they are being shown.
    ShowLog shows(*m_windows);

    placeTrades(input, *m_windows);

    QCOMPARE(int(m_windows->windows().size()), 2);
    // Windows are found by the bookmaker's name without its spaces, together with the side.
    BookmakerWindow *a = m_windows->find(u"AlphaBet"_s, Side::A);
    BookmakerWindow *b = m_windows->find(u"Omega"_s, Side::B);
    QVERIFY(a && b);
    QCOMPARE(a->side(), Side::A);
    QCOMPARE(b->side(), Side::B);
    QCOMPARE(a->windowTitle(), u"Alpha Bet"_s);
    QCOMPARE(b->windowTitle(), u"Omega"_s);
    // One address in the list means that the page was requested once, although the window was
    // made, filled and shown.
    QCOMPARE(a->browser()->requestedUrls(), QList<QUrl>{QUrl(u"http://127.0.0.1:1/AlphaBet"_s)});
    QCOMPARE(b->browser()->requestedUrls(), QList<QUrl>{QUrl(u"http://127.0.0.1:1/Omega"_s)});
    // A is complete and on screen before B is even looked up; B copies A's British texts.
    QCOMPARE(shows.entries,
             (QStringList{u"A AlphaBet, btsb "_s + a->cellText(Cell::British, Side::B) + u", B window absent"_s,
                          u"B Omega, btsb "_s + a->cellText(Cell::British, Side::B) + u", B window exists"_s}));

    for (BookmakerWindow *window : {a, b}) {
        QVERIFY(window->isVisible());
        // Filling switches change handling off so that writing the total does not start a
        // recalculation; it has to be on again afterwards, or the user's own totals would have no
        // effect.
        QVERIFY(window->changeHandlingOn());
        QCOMPARE(window->total(), u"500"_s);
        for (const QString &cell : cells) {
            // The text is split at the first equals sign: the cell's name stands before it and the
            // expected text is all that follows.
            const QString name = cell.section(u'=', 0, 0);
            QCOMPARE(window->findChild<QLabel *>(name)->text(), cell.section(u'=', 1));
        }
    }
    // The window's own bookmaker is a label and the other one a button, with the roles exchanged
    // in the second window.
    QCOMPARE(a->findChild<QLabel *>(bookmakerwindow::bookmakerName(Side::A))->text(), u"Alpha Bet"_s);
    QCOMPARE(a->findChild<QPushButton *>(bookmakerwindow::bookmakerName(Side::B))->text(), u"Omega"_s);
    QCOMPARE(b->findChild<QLabel *>(bookmakerwindow::bookmakerName(Side::B))->text(), u"Omega"_s);
    QCOMPARE(b->findChild<QPushButton *>(bookmakerwindow::bookmakerName(Side::A))->text(), u"Alpha Bet"_s);
}

void TestPlaceTrades::secondClickRefillsWithoutReloading()
{
    placeTrades(tradeInput(u"Alpha Bet"_s, u"Omega"_s), *m_windows);
    BookmakerWindow *a = m_windows->find(u"AlphaBet"_s, Side::A);
    BookmakerWindow *b = m_windows->find(u"Omega"_s, Side::B);
    // Typing a total in one window reaches its twin, so both hold 120 and the second click has
    // something to overwrite.
    a->findChild<QLineEdit *>(bookmakerwindow::totalTraded)->setText(u"120"_s); // the user's own total, in both windows
    QCOMPARE(b->total(), u"120"_s);
    // The spies start after the user's change, which has itself caused a recalculation, and so
    // count just what the refill does.
    QSignalSpy recalculatedA(a, &BookmakerWindow::recalculated);
    QSignalSpy recalculatedB(b, &BookmakerWindow::recalculated);

    placeTrades(tradeInput(u"Alpha Bet"_s, u"Omega"_s), *m_windows);

    // The same two pointers in the same order: the windows were found again, with none added or
    // replaced.
    QCOMPARE(m_windows->windows(), (std::vector<BookmakerWindow *>{a, b}));
    for (BookmakerWindow *window : {a, b}) {
        // A second request would throw away whatever the user has done on the bookmaker's page in
        // the meantime.
        QCOMPARE(window->browser()->requestedUrls().size(), 1);
        QCOMPARE(window->total(), u"500"_s);
        // The line's figures are back in place of those worked out for a total of 120.
        QCOMPARE(window->cellText(Cell::Place, Side::A), u"246.99"_s);
        QCOMPARE(window->cellText(Cell::Return, Side::B), u"518.67"_s);
    }
    QCOMPARE(recalculatedA.count() + recalculatedB.count(), 0); // filling is not a change of the total
}

void TestPlaceTrades::namesDifferingInSpacesOrAsciiCaseShareAWindow_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("shared");

    QTest::newRow("lower case, no space") << "Alpha Bet"
                                          << "alphabet" << true;
    QTest::newRow("upper case") << "Alpha Bet"
                                << "ALPHA BET" << true;
    // Spaces at the ends and repeated spaces between words are dropped, and so is the tab that
    // stands next to a space.
    QTest::newRow("spaces around and between") << "Alpha Bet"
                                               << "  Alpha   Bet \t" << true;
    QTest::newRow("a tab beside a space goes with it") << "Alpha Bet"
                                                       << "Alpha \tBet" << true;
    // With no space beside it the tab remains part of the name, so this counts as another
    // bookmaker and gets a window of its own.
    QTest::newRow("a tab between letters stays") << "Alpha Bet"
                                                 << "Alpha\tBet" << false;
    // Case is ignored for the letters A to Z alone; an accented letter in another case makes
    // another name.
    QTest::newRow("other letters keep their case") << QString::fromUtf8("Ölbet") << QString::fromUtf8("ölbet") << false;
    QTest::newRow("a different name") << "Alpha Bet"
                                      << "Alpha Bets" << false;
}

void TestPlaceTrades::namesDifferingInSpacesOrAsciiCaseShareAWindow()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, shared);

    placeTrades(tradeInput(first, u"Omega"_s), *m_windows);
    // Kept as a pointer, so that the check after the second line can tell the same window from
    // another one with an equal name.
    BookmakerWindow *firstWindow = m_windows->find(bookmakerWindowName(first), Side::A);
    placeTrades(tradeInput(second, u"Omega"_s), *m_windows);

    // The B window is Omega's in both lines, so only the number of A windows shows whether the
    // name was shared.
    QCOMPARE(windowsOfSide(*m_windows, Side::A), shared ? 1 : 2);
    QCOMPARE(m_windows->find(bookmakerWindowName(second), Side::A) == firstWindow, shared);
    QCOMPARE(firstWindow->windowTitle(), first); // the caption stays as it was made
    // The B window's twin is whichever A window now bears the name on its button.
    QCOMPARE(m_windows->twinOf(*m_windows->find(u"Omega"_s, Side::B)),
             m_windows->find(bookmakerWindowName(second), Side::A));
}

void TestPlaceTrades::anyNameServesAsWindowName_data()
{
    QTest::addColumn<QString>("bookmaker");
    QTest::addColumn<QString>("windowName");

    QTest::newRow("apostrophe") << "O'Brien Sports"
                                << "O'BrienSports";
    QTest::newRow("hyphen and leading digit") << "365-Bet"
                                              << "365-Bet";
    QTest::newRow("dots") << "bet.co.uk"
                          << "bet.co.uk";
    QTest::newRow("ampersand") << "B&W Bets"
                               << "B&WBets";
    QTest::newRow("markup-like") << "<b>Bold</b> Bet"
                                 << "<b>Bold</b>Bet";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Ünibet Σ") << QString::fromUtf8("ÜnibetΣ");
}

void TestPlaceTrades::anyNameServesAsWindowName()
{
    QFETCH(QString, bookmaker);
    QFETCH(QString, windowName);

    // One bookmaker stands on both sides, and the line is placed twice. The second call must find
    // both windows again by a name that may hold quotes, dots or markup.
    placeTrades(tradeInput(bookmaker, bookmaker), *m_windows);
    placeTrades(tradeInput(bookmaker, bookmaker), *m_windows);

    // One name gives two windows here because the side is part of the lookup in a line without a
    // draw.
    QCOMPARE(int(m_windows->windows().size()), 2);
    BookmakerWindow *a = m_windows->find(windowName, Side::A);
    BookmakerWindow *b = m_windows->find(windowName, Side::B);
    QVERIFY(a && b);
    QCOMPARE(a->objectName(), windowName);
    QCOMPARE(a->ownBookmaker(), bookmaker);
    QCOMPARE(b->twinBookmaker(), bookmaker);
    // The twins share one name, so the side has to keep a window from being taken for its own
    // twin.
    QCOMPARE(m_windows->twinOf(*a), b);
    QCOMPARE(m_windows->twinOf(*b), a);
    // A tooltip Qt would show as rich text holds the name escaped, so the name shows as it is written.
    for (BookmakerWindow *window : {a, b}) {
        QStringList tips;
        for (const QWidget *widget : window->findChildren<QWidget *>())
            tips << widget->toolTip();
        // Actions carry tooltips of their own and are not widgets, so a second search is needed to
        // reach them.
        for (const QAction *action : window->findChildren<QAction *>())
            tips << action->toolTip();
        for (const QString &tip : tips) {
            // Takes effect for the name with angle brackets alone, and then just for tips that Qt
            // would draw as rich text. In a plain tip the unescaped name is right.
            if (bookmaker.contains(u'<') && Qt::mightBeRichText(tip)) // the markup would be drawn, not shown
                QVERIFY2(!tip.contains(bookmaker), qPrintable(tip));
        }
    }
}

void TestPlaceTrades::blankNameOpensNoWindow_data()
{
    QTest::addColumn<QString>("bookmakerA");
    QTest::addColumn<QString>("bookmakerB");
    QTest::addColumn<QString>("message");

    QTest::newRow("A only spaces") << "   "
                                   << "Omega"
                                   << "Bookmaker A of this line has no name, so its trade windows cannot be opened.";
    // A name made up of tabs and line breaks alone counts as blank, just like one of spaces.
    QTest::newRow("B only control characters")
        << "Alpha Bet"
        << "\t\r\n"
        << "Bookmaker B of this line has no name, so its trade windows cannot be opened.";
    QTest::newRow("A empty") << ""
                             << "Omega"
                             << "Bookmaker A of this line has no name, so its trade windows cannot be opened.";
}

void TestPlaceTrades::blankNameOpensNoWindow()
{
    QFETCH(QString, bookmakerA);
    QFETCH(QString, bookmakerB);
    QFETCH(QString, message);

    // Placed twice to show that the refusal leaves nothing behind: the second click meets the same
    // state and gives the same message, two in all.
    placeTrades(tradeInput(bookmakerA, bookmakerB), *m_windows);
    placeTrades(tradeInput(bookmakerA, bookmakerB), *m_windows);

    // The side that does have a name gets no window either, so the names must be checked before
    // the first window is made.
    QVERIFY(m_windows->windows().empty());
    QCOMPARE(m_boxes->shown.size(), 2);
    QCOMPARE(m_boxes->shown.first().kind, ShownMessage::Kind::Plain);
    QCOMPARE(m_boxes->shown.first().title, u"Velmora"_s);
    QCOMPARE(m_boxes->shown.first().text, message);
}

void TestPlaceTrades::failurePartWayLeavesTheWindowToBeRefilled_data()
{
    QTest::addColumn<TradeLine>("input");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("lastFilled"); // the last cell written before the failure, name=text

    // Both windows show both odds, so a bad price stops in A's window and B's is never looked up.
    QTest::newRow("A's odds of 1") << tradeInput(u"Alpha Bet"_s, u"Omega"_s, u"1"_s, u"2.05"_s)
                                   << u"Floating point division by zero"_s
                                   << rig::cellIs(Cell::Italian, Side::B, u"105"_s);
    // A's American figure is done here, and B's is the first to divide by zero.
    QTest::newRow("B's odds of 1") << tradeInput(u"Alpha Bet"_s, u"Omega"_s, u"2.1"_s, u"1"_s)
                                   << u"Floating point division by zero"_s
                                   << rig::cellIs(Cell::American, Side::A, u"+110"_s);
    // With both odds empty the first conversion already fails. The return cells are written before
    // the conversions, so B's 518.67 is the last text to arrive.
    TradeLine emptied = tradeInput(u"Alpha Bet"_s, u"Omega"_s, u""_s, u""_s);
    // The addresses are cleared too, so the window is made without a page to request. The last
    // check of the test depends on this.
    emptied.a.player = emptied.b.player = emptied.a.url = emptied.b.url = QString();
    QTest::newRow("line list emptied since the split")
        << emptied << "'' is not a valid floating point value" << rig::cellIs(Cell::Return, Side::B, u"518.67"_s);
}

void TestPlaceTrades::failurePartWayLeavesTheWindowToBeRefilled()
{
    QFETCH(TradeLine, input);
    QFETCH(QString, failure);
    QFETCH(QString, lastFilled);

    QCOMPARE(failureOf(input, *m_windows), failure);

    BookmakerWindow *a = m_windows->find(u"AlphaBet"_s, Side::A);
    QVERIFY(a);
    // A window is shown when it is complete; one whose filling was broken off stays hidden.
    QVERIFY(!a->isVisible());
    QCOMPARE(a->findChild<QLabel *>(lastFilled.section(u'=', 0, 0))->text(), lastFilled.section(u'=', 1));
    // The dash is what a British cell shows before it is filled.
    QCOMPARE(a->cellText(Cell::British, Side::B), u"-"_s); // not reached
    QVERIFY(!m_windows->find(u"Omega"_s, Side::B));
    // Change handling is back on: a new total runs the handler (which may fail on the window's own odds).
    QSignalSpy recalculated(a, &BookmakerWindow::recalculated);
    a->findChild<QLineEdit *>(bookmakerwindow::totalTraded)->setText(u"100"_s);
    // The handler either finishes and emits the signal or reports an error, and exactly one of the
    // two must happen. A sum of 0 would mean that change handling had stayed off.
    QCOMPARE(recalculated.count() + m_boxes->errors.size(), 1);

    placeTrades(tradeInput(u"Alpha Bet"_s, u"Omega"_s), *m_windows);

    QCOMPARE(int(m_windows->windows().size()), 2);
    // The half-filled window is taken up again and completed; no second one is made beside it.
    QCOMPARE(m_windows->find(u"AlphaBet"_s, Side::A), a);
    QVERIFY(a->isVisible());
    // The total of 100 typed above gives way to the line's own.
    QCOMPARE(a->total(), u"500"_s);
    QCOMPARE(a->cellText(Cell::British, Side::B), u"21/20"_s);
    // The page is requested when a window is made, not when it is refilled. A window made without
    // an address therefore still has no request, although the second line supplied one.
    QCOMPARE(a->browser()->requestedUrls().size(), input.a.url.isEmpty() ? 0 : 1);
}

void TestPlaceTrades::bookmakerOnTheOtherSideGetsAWindowOfItsOwnSide_data()
{
    QTest::addColumn<QStringList>("firstLine");
    QTest::addColumn<QStringList>("secondLine");

    // The second line writes the name in lower case, so the earlier window matches by name and is
    // passed over for its side alone.
    QTest::newRow("was A, now B") << QStringList{u"Alpha Bet"_s, u"Omega"_s} << QStringList{u"Zeta"_s, u"alpha bet"_s};
    QTest::newRow("was B, now A") << QStringList{u"Zeta"_s, u"Alpha Bet"_s} << QStringList{u"alpha bet"_s, u"Omega"_s};
    // The spellings differ but reduce to one window name, so the line needs two windows that
    // differ just by side.
    QTest::newRow("A and B of one line") << QStringList{u"Zeta"_s, u"Omega"_s}
                                         << QStringList{u"Alpha Bet"_s, u"ALPHABET"_s};
}

void TestPlaceTrades::bookmakerOnTheOtherSideGetsAWindowOfItsOwnSide()
{
    QFETCH(QStringList, firstLine);
    QFETCH(QStringList, secondLine);

    placeTrades(tradeInput(firstLine[0], firstLine[1]), *m_windows);
    // Four windows exist after this in every row, two for each line, as no window of the first
    // line fits a side of the second.
    placeTrades(tradeInput(secondLine[0], secondLine[1]), *m_windows);

    BookmakerWindow *a = m_windows->find(bookmakerWindowName(secondLine[0]), Side::A);
    BookmakerWindow *b = m_windows->find(bookmakerWindowName(secondLine[1]), Side::B);
    QVERIFY(a && b && a != b);
    QCOMPARE(a->side(), Side::A);
    QCOMPARE(b->side(), Side::B);
    QCOMPARE(a->ownBookmaker(), secondLine[0]);
    QCOMPARE(b->ownBookmaker(), secondLine[1]);
    QCOMPARE(m_windows->twinOf(*a), b);
    QCOMPARE(m_windows->twinOf(*b), a);

    // A new total reaches the twin of this line only, never the same bookmaker's window of the other side.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // Every window is watched, those of the first line included, because the check is as much
    // about who stays silent.
    for (BookmakerWindow *window : m_windows->windows())
        spies.push_back(std::make_unique<QSignalSpy>(window, &BookmakerWindow::recalculated));
    a->findChild<QLineEdit *>(bookmakerwindow::totalTraded)->setText(u"100"_s);
    // No window is made after the spies, so the list has kept its order and the index i means the
    // same window in both.
    const auto all = m_windows->windows();
    for (std::size_t i = 0; i < all.size(); ++i)
        QCOMPARE(spies[i]->count(), all[i] == a || all[i] == b ? 1 : 0);
    QCOMPARE(b->total(), u"100"_s);
}

void TestPlaceTrades::shownWindowIsNeitherRaisedNorRestored_data()
{
    QTest::addColumn<QString>("userAction");
    // Kept as an int so that the column needs no registered type of its own.
    QTest::addColumn<int>("state"); // Qt::WindowStates after the refill
    QTest::addColumn<bool>("visible");

    QTest::newRow("closed by the user: shown again") << "close" << int(Qt::WindowNoState) << true;
    // To Qt a minimised window is still a visible one, hence true in the last column.
    QTest::newRow("minimised: stays minimised") << "minimise" << int(Qt::WindowMinimized) << true;
    QTest::newRow("maximised: stays maximised") << "maximise" << int(Qt::WindowMaximized) << true;
}

void TestPlaceTrades::shownWindowIsNeitherRaisedNorRestored()
{
    QFETCH(QString, userAction);
    QFETCH(int, state);
    QFETCH(bool, visible);

    placeTrades(tradeInput(u"Alpha Bet"_s, u"Omega"_s), *m_windows);
    BookmakerWindow *a = m_windows->find(u"AlphaBet"_s, Side::A);
    // Turns null if closing deletes the window; the plain pointer would then dangle without a
    // sign.
    QPointer<BookmakerWindow> alive(a);
    if (userAction == u"close"_s)
        QVERIFY(a->close());
    else if (userAction == u"minimise"_s)
        a->showMinimized();
    else
        a->showMaximized();
    QCOMPARE(bool(alive), true); // closing only hides

    // The other bookmaker changes from Omega to Zeta, so the final check can tell that the window
    // really was refilled in whatever state the user had left it.
    placeTrades(tradeInput(u"Alpha Bet"_s, u"Zeta"_s), *m_windows);

    QCOMPARE(m_windows->find(u"AlphaBet"_s, Side::A), a);
    QCOMPARE(a->isVisible(), visible);
    QCOMPARE(int(a->windowState()), state);
    QCOMPARE(a->twinBookmaker(), u"Zeta"_s);
}

void TestPlaceTrades::threeWayLineOpensAWindowPerBookmakerWithThreeRows_data()
{
    QTest::addColumn<QStringList>("bookmakers"); // A, B, the draw
    QTest::addColumn<QStringList>("windows");    // rowsOf each window, in the order made
    // One entry for each window, in the same order as the column before; an empty text means that
    // nothing was requested.
    QTest::addColumn<QStringList>("pages");      // what each window was sent to

    const QString alpha = u"http://127.0.0.1:1/AlphaBet"_s;
    const QString omega = u"http://127.0.0.1:1/Omega"_s;
    QTest::newRow("three bookmakers: three windows, the draw's too")
        << QStringList{u"Alpha Bet"_s, u"Omega"_s, u"Zeta"_s}
        << QStringList{u"AlphaBet A: A | B D"_s, u"Omega B: B | A D"_s, u"Zeta D: D | A B"_s}
        << QStringList{alpha, omega, QString()}; // the line gives the draw no link
    // The draw's name is spelled differently but reduces to A's window name, so it gets a row in
    // A's window and no window of its own.
    QTest::newRow("the draw at A's bookmaker: its window has both rows on top")
        << QStringList{u"Alpha Bet"_s, u"Omega"_s, u"alpha bet"_s}
        << QStringList{u"AlphaBet A: A D | B"_s, u"Omega B: B | A D"_s} << QStringList{alpha, omega};
    QTest::newRow("the draw at B's bookmaker")
        << QStringList{u"Alpha Bet"_s, u"Omega"_s, u"OMEGA"_s}
        << QStringList{u"AlphaBet A: A | B D"_s, u"Omega B: B D | A"_s} << QStringList{alpha, omega};
    // In a line with a draw, one bookmaker has one window even when it holds both A and B. Without
    // a draw the same pair gets two, as anyNameServesAsWindowName() shows. The shared window was
    // sent to A's page.
    QTest::newRow("A and B at one bookmaker")
        << QStringList{u"Alpha Bet"_s, u"AlphaBet"_s, u"Zeta"_s}
        << QStringList{u"AlphaBet A: A B | D"_s, u"Zeta D: D | A B"_s} << QStringList{alpha, QString()};
    // No row belongs to anyone else, so nothing follows the bar, not even a button.
    QTest::newRow("all three at one bookmaker: one window")
        << QStringList{u"Alpha Bet"_s, u"Alpha Bet"_s, u"Alpha Bet"_s} << QStringList{u"AlphaBet A: A B D | "_s}
        << QStringList{alpha};
}

void TestPlaceTrades::threeWayLineOpensAWindowPerBookmakerWithThreeRows()
{
    QFETCH(QStringList, bookmakers);
    QFETCH(QStringList, windows);
    QFETCH(QStringList, pages);

    placeTrades(threeWayInput(bookmakers[0], bookmakers[1], bookmakers[2]), *m_windows);
    placeTrades(threeWayInput(bookmakers[0], bookmakers[1], bookmakers[2]), *m_windows); // found again

    // Covers the number of windows, their order, and the rows in each, after the second call has
    // found them all again.
    QCOMPARE(rowsOfAll(*m_windows), windows);
    QVERIFY(m_boxes->shown.isEmpty());
    const std::vector<BookmakerWindow *> all = m_windows->windows();
    for (std::size_t i = 0; i < all.size(); ++i) {
        BookmakerWindow *window = all[i];
        QVERIFY(window->isVisible());
        // Still a single request after two calls, or none where the line has no link for that
        // window.
        QCOMPARE(window->browser()->requestedUrls(),
                 pages[int(i)].isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(pages[int(i)])});
        // The rows stand top to bottom in the order given, the window's own bookmaker's first.
        int above = -1;
        for (Side side : window->outcomes()) {
            // The label in the stake column stands for its whole row. Any position is greater than
            // the starting -1, so the first row passes and each later one must lie below the row
            // before.
            const int y = window->findChild<QLabel *>(bookmakerwindow::cellName(Cell::Place, side))->y();
            QVERIFY(y > above);
            above = y;
        }
        // Each other bookmaker's button names that bookmaker, and its window is the line's.
        for (Side side : window->outcomes()) {
            // Rows of the window's own bookmaker have no button and are skipped here.
            if (auto *button = window->findChild<QPushButton *>(bookmakerwindow::bookmakerName(side))) {
                // The index relies on the sides being numbered in the order A, B, D, the same
                // order in which the data rows list the bookmakers.
                QCOMPARE(button->text(), bookmakers[int(side)]);
                BookmakerWindow *other = m_windows->windowOfRow(*window, side);
                QVERIFY(other && other != window);
                // The window a button leads to must carry that outcome as one of its own rows,
                // which the label shows.
                QVERIFY(other->findChild<QLabel *>(bookmakerwindow::bookmakerName(side)));
            }
        }
    }
}

void TestPlaceTrades::threeWayWindowsShowThePanelsFigures()
{
    // The figures come with the line; the checks that follow confirm them by hand before any
    // window is compared with them.
    const TradeLine line = threeWayInput(u"Alpha Bet"_s, u"Omega"_s, u"Zeta"_s);
    // The panel's split at 500, worked by hand: 500 / (3.2/3.4 + 3.2/3.6 + 1) = 176.67; 176.67 x 3.2 = 565.344,
    // / 3.6 = 157.04, / 3.4 = 166.28; 166.28 x 3.4 = 565.352.
    QCOMPARE((QStringList{line.a.stake, line.b.stake, line.draw->stake}),
             (QStringList{u"176.67"_s, u"157.04"_s, u"166.28"_s}));
    // Each profit is the rounded return less 500. Stakes are rounded to cents first, which is why
    // the draw ends a cent higher: 565.352 gives 65.35 and 565.344 gives 65.34.
    QCOMPARE((QStringList{line.a.profit, line.b.profit, line.draw->profit}),
             (QStringList{u"65.34"_s, u"65.34"_s, u"65.35"_s}));

    placeTrades(line, *m_windows);

    QCOMPARE(int(m_windows->windows().size()), 3);
    // The draw's odds convert like any others: 3.4 gives 240, +240 and 12/5.
    const QStringList expected{
        rig::cellIs(Cell::Player, Side::A, u"Home"_s),   rig::cellIs(Cell::Player, Side::B, u"Away"_s),
        rig::cellIs(Cell::Player, Side::D, u"Draw"_s),   rig::cellIs(Cell::Euro, Side::D, u"3.4"_s),
        rig::cellIs(Cell::Italian, Side::D, u"240"_s),   rig::cellIs(Cell::American, Side::D, u"+240"_s),
        rig::cellIs(Cell::British, Side::D, u"12/5"_s),  rig::cellIs(Cell::British, Side::B, u"13/5"_s),
        rig::cellIs(Cell::Place, Side::A, u"176.67"_s),  rig::cellIs(Cell::Place, Side::B, u"157.04"_s),
        rig::cellIs(Cell::Place, Side::D, u"166.28"_s),  rig::cellIs(Cell::Profit, Side::A, u"65.34"_s),
        rig::cellIs(Cell::Profit, Side::B, u"65.34"_s),  rig::cellIs(Cell::Profit, Side::D, u"65.35"_s),
        rig::cellIs(Cell::Return, Side::A, u"565.34"_s), rig::cellIs(Cell::Return, Side::B, u"565.34"_s),
        rig::cellIs(Cell::Return, Side::D, u"565.35"_s), rig::cellIs(Cell::MaxPlace, Side::D, u""_s)};
    // All three windows show all three rows with the same figures; they differ in which row is
    // their own.
    for (BookmakerWindow *window : m_windows->windows()) {
        QVERIFY(window->changeHandlingOn());
        QCOMPARE(window->total(), u"500"_s);
        QCOMPARE(window->bookmaker(Side::D), u"Zeta"_s);
        for (const QString &cell : expected) {
            const auto *label = window->findChild<QLabel *>(cell.section(u'=', 0, 0));
            // Reports the cell by name and leaves the test before a missing label is used.
            QVERIFY2(label, qPrintable(cell));
            QCOMPARE(label->text(), cell.section(u'=', 1));
        }
    }
}

void TestPlaceTrades::windowsFollowTheShapeOfEachLine_data()
{
    QTest::addColumn<bool>("threeWayFirst");
    // The first row takes the draw's row away from existing windows, and the second adds it to
    // them.
    QTest::newRow("three-way, then two-way") << true;
    QTest::newRow("two-way, then three-way") << false;
}

// The same bookmakers trade a line with a draw and one without: each time the windows have the rows of the line
// Place Trades last filled them with, and the two-way windows are today's exactly.
void TestPlaceTrades::windowsFollowTheShapeOfEachLine()
{
    QFETCH(bool, threeWayFirst);
    const TradeLine threeWay = threeWayInput(u"Alpha Bet"_s, u"Omega"_s, u"Zeta"_s);
    const TradeLine twoWay = tradeInput(u"Alpha Bet"_s, u"Omega"_s);
    placeTrades(threeWayFirst ? threeWay : twoWay, *m_windows);
    placeTrades(threeWayFirst ? twoWay : threeWay, *m_windows);

    BookmakerWindow *a = m_windows->find(u"AlphaBet"_s, Side::A);
    BookmakerWindow *b = m_windows->find(u"Omega"_s, Side::B);
    QVERIFY(a && b);
    if (threeWayFirst) {
        for (BookmakerWindow *window : {a, b}) {
            // The window's own side comes first, then the other, with nothing left of the draw.
            QCOMPARE(window->outcomes(), (std::vector<Side>{window->side(), otherSide(window->side())}));
            // findChild() also finds hidden widgets, so the draw's row has to be gone and not just
            // out of sight.
            QVERIFY(!window->findChild<QLabel *>(bookmakerwindow::cellName(Cell::Place, Side::D)));
            QVERIFY(!window->findChild<QWidget *>(bookmakerwindow::maxBoxName(Side::D)));
            QCOMPARE(window->cellText(Cell::Place, Side::A), u"246.99"_s);
            QCOMPARE(window->cellText(Cell::Return, Side::B), u"518.67"_s);
            QCOMPARE(window->ownBookmaker(), window == a ? u"Alpha Bet"_s : u"Omega"_s);
            QCOMPARE(window->twinBookmaker(), window == a ? u"Omega"_s : u"Alpha Bet"_s);
        }
        QCOMPARE(m_windows->twinOf(*a), b);
        QCOMPARE(m_windows->twinOf(*b), a);
        // A new total reaches the twin only: the draw's window belongs to the other line.
        BookmakerWindow *zeta = m_windows->find(u"Zeta"_s, Side::D);
        QSignalSpy zetaRecalculated(zeta, &BookmakerWindow::recalculated);
        a->findChild<QLineEdit *>(bookmakerwindow::totalTraded)->setText(u"100"_s);
        // The two-way split at 100: 100 x 2.05 / (2.1 + 2.05) = 49.398, rounded to 49.40 and shown
        // without the last zero.
        QCOMPARE(b->cellText(Cell::Place, Side::A), u"49.4"_s);
        QCOMPARE(zetaRecalculated.count(), 0);
    } else {
        for (BookmakerWindow *window : {a, b}) {
            // The windows made for two rows have gained the third, with stakes split over three
            // outcomes.
            QCOMPARE(window->outcomes().size(), std::size_t(3));
            QCOMPARE(window->cellText(Cell::Place, Side::A), u"176.67"_s);
            QCOMPARE(window->cellText(Cell::Place, Side::D), u"166.28"_s);
        }
    }
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestPlaceTrades::drawWithoutABookmakerOpensNoWindow()
{
    // A space and a tab count as blank for the draw just as for A and B, whose names are in order
    // here.
    placeTrades(threeWayInput(u"Alpha Bet"_s, u"Omega"_s, u" \t"_s), *m_windows);

    // Two legs without the third would lose everything on a draw: no window opens.
    QVERIFY(m_windows->windows().empty());
    // One message for the line as a whole, not one for each window that was not opened.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text,
             u"The draw's bookmaker of this line has no name, so its trade windows cannot be opened."_s);
}

QTEST_MAIN(TestPlaceTrades)
#include "tst_placetrades.moc"
