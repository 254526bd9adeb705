// Place Trades: which bookmaker windows it finds or makes, and what it fills in, in which order.

#include "ui/bookmakerform.h"
#include "ui/browser.h"
#include "ui/guard.h"
#include "ui/messagebox.h"
#include "ui/placetrades.h"

#include "calc/numbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ui;

Q_DECLARE_METATYPE(ui::PlaceTradesInput)

namespace {

// The panel of the main window after the split of a line, as Place Trades reads it.
PlaceTradesInput line(const QString &bookmakerA, const QString &bookmakerB, const QString &oddsA = "2.1",
                      const QString &oddsB = "2.05")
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
    in.urlA = "http://127.0.0.1:1/" + bookmakerWindowName(bookmakerA);
    in.urlB = "http://127.0.0.1:1/" + bookmakerWindowName(bookmakerB);
    return in;
}

int windowsOfSide(const TradeWindows &windows, Side side)
{
    int count = 0;
    for (BookmakerForm *window : windows.windows())
        count += window->side() == side ? 1 : 0;
    return count;
}

QString failureOf(const PlaceTradesInput &in, TradeWindows &windows)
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
    explicit ShowLog(TradeWindows &windows) : m_windows(windows) { qApp->installEventFilter(this); }
    ~ShowLog() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(ShowLog)

    QStringList entries;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<BookmakerForm *>(watched);
        if (window && event->type() == QEvent::Show) {
            entries << QStringLiteral("%1 %2, btsb %3, B window %4")
                           .arg(window->metaObject()->className(), window->objectName(),
                                window->cellText(Cell::British, Side::B),
                                m_windows.find("Omega", Side::B) ? "exists" : "absent");
        }
        return false;
    }

private:
    TradeWindows &m_windows;
};

} // namespace

class TestPlaceTrades final : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareWebEngine(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void placeholderCaptionsOpenNothing_data();
    void placeholderCaptionsOpenNothing();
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
    void bookmakerOnTheOtherSideGetsAWindowOfItsOwnClass_data();
    void bookmakerOnTheOtherSideGetsAWindowOfItsOwnClass();
    void shownWindowIsNeitherRaisedNorRestored_data();
    void shownWindowIsNeitherRaisedNorRestored();

private:
    std::unique_ptr<TradeWindows> m_windows;
    QList<ShownMessage> m_messages;
    QStringList m_errors;
};

void TestPlaceTrades::initTestCase()
{
    MessageBox::setHook([this](const ShownMessage &message) { m_messages << message; });
    ErrorHandler::install([this](const QString &message) { m_errors << message; });
}

void TestPlaceTrades::init()
{
    m_windows = std::make_unique<TradeWindows>();
    m_messages.clear();
    m_errors.clear();
}

void TestPlaceTrades::cleanup()
{
    m_windows.reset();
}

void TestPlaceTrades::placeholderCaptionsOpenNothing_data()
{
    QTest::addColumn<QString>("bookmakerA");
    QTest::addColumn<QString>("bookmakerB");
    QTest::addColumn<int>("windows");

    QTest::newRow("no line selected yet") << "Bookmaker A"
                                          << "Bookmaker B" << 0;
    QTest::newRow("only B selected") << "Bookmaker A"
                                     << "Omega" << 0;
    QTest::newRow("only A selected") << "Alpha Bet"
                                     << "Bookmaker B" << 0;
    QTest::newRow("placeholder in other case is a name") << "bookmaker a"
                                                         << "Omega" << 2;
    QTest::newRow("placeholder with a trailing space is a name") << "Alpha Bet"
                                                                 << "Bookmaker B " << 2;
}

void TestPlaceTrades::placeholderCaptionsOpenNothing()
{
    QFETCH(QString, bookmakerA);
    QFETCH(QString, bookmakerB);
    QFETCH(int, windows);

    placeTrades(line(bookmakerA, bookmakerB), *m_windows);

    QCOMPARE(int(m_windows->windows().size()), windows);
    QVERIFY(m_messages.isEmpty());
}

void TestPlaceTrades::firstClickOpensOneFilledWindowPerBookmaker_data()
{
    QTest::addColumn<PlaceTradesInput>("input");
    QTest::addColumn<QStringList>("cells"); // name=text, the same in both windows

    PlaceTradesInput twoWay = line("Alpha Bet", "Omega");
    twoWay.profitA = "12.34";
    twoWay.profitB = "7.5";
    QTest::newRow("two-way line") << twoWay << QStringList{"playera=Arsenal", "playerb=Chelsea", "euroa=2.1",
                                                           "eurob=2.05",      "itaa=110",        "itab=105",
                                                           "amca=+110",       "amcb=+105",       "btsa=11/10",
                                                           "btsb=21/20",      "placea=246.99",   "placeb=253.01",
                                                           "profita=12.34",   "profitb=7.5",     "returna=512.34",
                                                           "returnb=507.5",   "mplacea=",        "mprofitb="};

    PlaceTradesInput threeWay = line("Alpha Bet", "Omega", "3.2", "3.6");
    threeWay.stakeA = "176.67";
    threeWay.stakeB = "157.04";
    threeWay.profitA = "65.34";
    threeWay.profitB = "65.34";
    QTest::newRow("three-way line: the draw gets no window")
        << threeWay << QStringList{"euroa=3.2",     "eurob=3.6",     "itaa=220",       "itab=260",      "amca=+220",
                                   "amcb=+260",     "btsa=11/5",     "btsb=13/5",      "placea=176.67", "placeb=157.04",
                                   "profita=65.34", "profitb=65.34", "returna=565.34", "returnb=565.34"};

    PlaceTradesInput belowEven = line("Alpha Bet", "Omega", "1.91", "1.333");
    QTest::newRow("odds below even money") << belowEven << QStringList{"itaa=91",     "itab=33.3",   "amca=-109.89",
                                                                       "amcb=-300.3", "btsa=91/100", "btsb=33/100"};
}

void TestPlaceTrades::firstClickOpensOneFilledWindowPerBookmaker()
{
    QFETCH(PlaceTradesInput, input);
    QFETCH(QStringList, cells);
    ShowLog shows(*m_windows);

    placeTrades(input, *m_windows);

    QCOMPARE(int(m_windows->windows().size()), 2);
    BookmakerForm *a = m_windows->find("AlphaBet", Side::A);
    BookmakerForm *b = m_windows->find("Omega", Side::B);
    QVERIFY(a && b);
    QCOMPARE(a->metaObject()->className(), "ui::TBookmakera");
    QCOMPARE(b->metaObject()->className(), "ui::TBookmakerb");
    QCOMPARE(a->windowTitle(), "Alpha Bet");
    QCOMPARE(b->windowTitle(), "Omega");
    QCOMPARE(a->browser()->requestedUrls(), QList<QUrl>{QUrl("http://127.0.0.1:1/AlphaBet")});
    QCOMPARE(b->browser()->requestedUrls(), QList<QUrl>{QUrl("http://127.0.0.1:1/Omega")});
    // A is complete and on screen before B is even looked up; B copies A's British texts.
    QCOMPARE(shows.entries,
             (QStringList{"ui::TBookmakera AlphaBet, btsb " + a->cellText(Cell::British, Side::B) + ", B window absent",
                          "ui::TBookmakerb Omega, btsb " + a->cellText(Cell::British, Side::B) + ", B window exists"}));

    for (BookmakerForm *window : {a, b}) {
        QVERIFY(window->isVisible());
        QVERIFY(window->changeHandlingOn());
        QCOMPARE(window->total(), "500");
        for (const QString &cell : cells) {
            const QString name = cell.section('=', 0, 0);
            QCOMPARE(window->findChild<QLabel *>(name)->text(), cell.section('=', 1));
        }
    }
    QCOMPARE(a->findChild<QLabel *>("labmakera")->text(), "Alpha Bet");
    QCOMPARE(a->findChild<QPushButton *>("btnBookb")->text(), "Omega");
    QCOMPARE(b->findChild<QLabel *>("labmakerb")->text(), "Omega");
    QCOMPARE(b->findChild<QPushButton *>("btnBooka")->text(), "Alpha Bet");
}

void TestPlaceTrades::secondClickRefillsWithoutReloading()
{
    placeTrades(line("Alpha Bet", "Omega"), *m_windows);
    BookmakerForm *a = m_windows->find("AlphaBet", Side::A);
    BookmakerForm *b = m_windows->find("Omega", Side::B);
    a->findChild<QLineEdit *>("Edit1")->setText("120"); // the user's own total, in both windows
    QCOMPARE(b->total(), "120");
    QSignalSpy recalculatedA(a, &BookmakerForm::recalculated);
    QSignalSpy recalculatedB(b, &BookmakerForm::recalculated);

    placeTrades(line("Alpha Bet", "Omega"), *m_windows);

    QCOMPARE(m_windows->windows(), (std::vector<BookmakerForm *>{a, b}));
    for (BookmakerForm *window : {a, b}) {
        QCOMPARE(window->browser()->requestedUrls().size(), 1);
        QCOMPARE(window->total(), "500");
        QCOMPARE(window->cellText(Cell::Place, Side::A), "246.99");
        QCOMPARE(window->cellText(Cell::Return, Side::B), "518.67");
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
    QTest::newRow("spaces around and between") << "Alpha Bet"
                                               << "  Alpha   Bet \t" << true;
    QTest::newRow("a tab beside a space goes with it") << "Alpha Bet"
                                                       << "Alpha \tBet" << true;
    QTest::newRow("a tab between letters stays") << "Alpha Bet"
                                                 << "Alpha\tBet" << false;
    QTest::newRow("other letters keep their case") << QString::fromUtf8("Ölbet") << QString::fromUtf8("ölbet") << false;
    QTest::newRow("a different name") << "Alpha Bet"
                                      << "Alpha Bets" << false;
}

void TestPlaceTrades::namesDifferingInSpacesOrAsciiCaseShareAWindow()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, shared);

    placeTrades(line(first, "Omega"), *m_windows);
    BookmakerForm *firstWindow = m_windows->find(bookmakerWindowName(first), Side::A);
    placeTrades(line(second, "Omega"), *m_windows);

    QCOMPARE(windowsOfSide(*m_windows, Side::A), shared ? 1 : 2);
    QCOMPARE(m_windows->find(bookmakerWindowName(second), Side::A) == firstWindow, shared);
    QCOMPARE(firstWindow->windowTitle(), first); // the caption stays as it was made
    // The B window's twin is whichever A window now bears the name on its button.
    QCOMPARE(m_windows->twinOf(*m_windows->find("Omega", Side::B)),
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

    placeTrades(line(bookmaker, bookmaker), *m_windows);
    placeTrades(line(bookmaker, bookmaker), *m_windows);

    QCOMPARE(int(m_windows->windows().size()), 2);
    BookmakerForm *a = m_windows->find(windowName, Side::A);
    BookmakerForm *b = m_windows->find(windowName, Side::B);
    QVERIFY(a && b);
    QCOMPARE(a->objectName(), windowName);
    QCOMPARE(a->ownBookmaker(), bookmaker);
    QCOMPARE(b->twinBookmaker(), bookmaker);
    QCOMPARE(m_windows->twinOf(*a), b);
    QCOMPARE(m_windows->twinOf(*b), a);
}

void TestPlaceTrades::blankNameOpensNoWindow_data()
{
    QTest::addColumn<QString>("bookmakerA");
    QTest::addColumn<QString>("bookmakerB");
    QTest::addColumn<QString>("message");

    QTest::newRow("A only spaces") << "   "
                                   << "Omega"
                                   << "Bookmaker A of this line has no name, so its trade windows cannot be opened.";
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

    placeTrades(line(bookmakerA, bookmakerB), *m_windows);
    placeTrades(line(bookmakerA, bookmakerB), *m_windows);

    QVERIFY(m_windows->windows().empty());
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages.first().kind, ShownMessage::Kind::Plain);
    QCOMPARE(m_messages.first().title, "Velmora");
    QCOMPARE(m_messages.first().text, message);
}

void TestPlaceTrades::failurePartWayLeavesTheWindowToBeRefilled_data()
{
    QTest::addColumn<PlaceTradesInput>("input");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("lastFilled"); // the last cell written before the failure, name=text

    // Both windows show both odds, so a bad price stops in A's window and B's is never looked up.
    QTest::newRow("A's odds of 1") << line("Alpha Bet", "Omega", "1", "2.05") << "Floating point division by zero"
                                   << "itab=105";
    QTest::newRow("B's odds of 1") << line("Alpha Bet", "Omega", "2.1", "1") << "Floating point division by zero"
                                   << "amca=+110";
    PlaceTradesInput emptied = line("Alpha Bet", "Omega", "", "");
    emptied.playerA = emptied.playerB = emptied.urlA = emptied.urlB = QString();
    QTest::newRow("line list emptied since the split") << emptied << "'' is not a valid floating point value"
                                                       << "returnb=518.67";
}

void TestPlaceTrades::failurePartWayLeavesTheWindowToBeRefilled()
{
    QFETCH(PlaceTradesInput, input);
    QFETCH(QString, failure);
    QFETCH(QString, lastFilled);

    QCOMPARE(failureOf(input, *m_windows), failure);

    BookmakerForm *a = m_windows->find("AlphaBet", Side::A);
    QVERIFY(a);
    QVERIFY(!a->isVisible());
    QCOMPARE(a->findChild<QLabel *>(lastFilled.section('=', 0, 0))->text(), lastFilled.section('=', 1));
    QCOMPARE(a->cellText(Cell::British, Side::B), "-"); // not reached
    QVERIFY(!m_windows->find("Omega", Side::B));
    // Change handling is back on: a new total runs the handler (which may fail on the window's own odds).
    QSignalSpy recalculated(a, &BookmakerForm::recalculated);
    a->findChild<QLineEdit *>("Edit1")->setText("100");
    QCOMPARE(recalculated.count() + m_errors.size(), 1);

    placeTrades(line("Alpha Bet", "Omega"), *m_windows);

    QCOMPARE(int(m_windows->windows().size()), 2);
    QCOMPARE(m_windows->find("AlphaBet", Side::A), a);
    QVERIFY(a->isVisible());
    QCOMPARE(a->total(), "500");
    QCOMPARE(a->cellText(Cell::British, Side::B), "21/20");
    QCOMPARE(a->browser()->requestedUrls().size(), input.urlA.isEmpty() ? 0 : 1);
}

void TestPlaceTrades::bookmakerOnTheOtherSideGetsAWindowOfItsOwnClass_data()
{
    QTest::addColumn<QStringList>("firstLine");
    QTest::addColumn<QStringList>("secondLine");

    QTest::newRow("was A, now B") << QStringList{"Alpha Bet", "Omega"} << QStringList{"Zeta", "alpha bet"};
    QTest::newRow("was B, now A") << QStringList{"Zeta", "Alpha Bet"} << QStringList{"alpha bet", "Omega"};
    QTest::newRow("A and B of one line") << QStringList{"Zeta", "Omega"} << QStringList{"Alpha Bet", "ALPHABET"};
}

void TestPlaceTrades::bookmakerOnTheOtherSideGetsAWindowOfItsOwnClass()
{
    QFETCH(QStringList, firstLine);
    QFETCH(QStringList, secondLine);

    placeTrades(line(firstLine[0], firstLine[1]), *m_windows);
    placeTrades(line(secondLine[0], secondLine[1]), *m_windows);

    BookmakerForm *a = m_windows->find(bookmakerWindowName(secondLine[0]), Side::A);
    BookmakerForm *b = m_windows->find(bookmakerWindowName(secondLine[1]), Side::B);
    QVERIFY(a && b && a != b);
    QCOMPARE(a->metaObject()->className(), "ui::TBookmakera");
    QCOMPARE(b->metaObject()->className(), "ui::TBookmakerb");
    QCOMPARE(a->ownBookmaker(), secondLine[0]);
    QCOMPARE(b->ownBookmaker(), secondLine[1]);
    QCOMPARE(m_windows->twinOf(*a), b);
    QCOMPARE(m_windows->twinOf(*b), a);

    // A new total reaches the twin of this line only, never the same bookmaker's window of the other side.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (BookmakerForm *window : m_windows->windows())
        spies.push_back(std::make_unique<QSignalSpy>(window, &BookmakerForm::recalculated));
    a->findChild<QLineEdit *>("Edit1")->setText("100");
    const auto all = m_windows->windows();
    for (std::size_t i = 0; i < all.size(); ++i)
        QCOMPARE(spies[i]->count(), all[i] == a || all[i] == b ? 1 : 0);
    QCOMPARE(b->total(), "100");
}

void TestPlaceTrades::shownWindowIsNeitherRaisedNorRestored_data()
{
    QTest::addColumn<QString>("userAction");
    QTest::addColumn<int>("state"); // Qt::WindowStates after the refill
    QTest::addColumn<bool>("visible");

    QTest::newRow("closed by the user: shown again") << "close" << int(Qt::WindowNoState) << true;
    QTest::newRow("minimised: stays minimised") << "minimise" << int(Qt::WindowMinimized) << true;
    QTest::newRow("maximised: stays maximised") << "maximise" << int(Qt::WindowMaximized) << true;
}

void TestPlaceTrades::shownWindowIsNeitherRaisedNorRestored()
{
    QFETCH(QString, userAction);
    QFETCH(int, state);
    QFETCH(bool, visible);

    placeTrades(line("Alpha Bet", "Omega"), *m_windows);
    BookmakerForm *a = m_windows->find("AlphaBet", Side::A);
    QPointer<BookmakerForm> alive(a);
    if (userAction == "close")
        QVERIFY(a->close());
    else if (userAction == "minimise")
        a->showMinimized();
    else
        a->showMaximized();
    QCOMPARE(bool(alive), true); // closing only hides

    placeTrades(line("Alpha Bet", "Zeta"), *m_windows);

    QCOMPARE(m_windows->find("AlphaBet", Side::A), a);
    QCOMPARE(a->isVisible(), visible);
    QCOMPARE(int(a->windowState()), state);
    QCOMPARE(a->twinBookmaker(), "Zeta");
}

QTEST_MAIN(TestPlaceTrades)
#include "tst_placetrades.moc"
