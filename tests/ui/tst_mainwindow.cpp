// The main window driven as a user and the feed drive it: the trade amount, the split in the panel, the
// bookmaker links, the grid the feed fills, and leaving while a download runs.

#include "tests/support/windowrig.h"

#include "store/lines.h"
#include "ui/bookmakerwindow.h"
#include "ui/browser.h"
#include "ui/linewatch.h"
#include "ui/markssettings.h"
#include "ui/plannerwindow.h"
#include "ui/style.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

using rig::Line;

namespace {

using Texts = QList<std::pair<QLatin1StringView, QString>>;

// Every control named keeps the text given.
void comparePanel(const rig::Windows &w, const Texts &expected)
{
    // QFAIL returns from this helper and not from the test that called it, so a mismatch ends the
    // comparison at the first control that differs and the caller's next statements still run,
    // with the test already marked as failed.
    for (const auto &[name, text] : expected) {
        if (w.text(name) != text)
            QFAIL(
                qPrintable(QStringLiteral("%1 shows \"%2\", expected \"%3\"").arg(QString(name), w.text(name), text)));
    }
}

// The stakes share 500 so that both outcomes pay nearly the same. With odds 2.1 and 2.05, A gets
// 500 * 2.05 / 4.15 = 246.99 and B gets 500 * 2.1 / 4.15 = 253.01. The profits come from the
// rounded stakes: 246.99 * 2.1 - 500 = 18.68, but 253.01 * 2.05 - 500 = 18.67, which is why they
// differ by a cent.
const Texts twoWayPanel{{mw::stakeA, u"246.99"_s},
                        {mw::profitA, u"18.68"_s},
                        {mw::stakeB, u"253.01"_s},
                        {mw::profitB, u"18.67"_s},
                        {mw::oddsA, u"Odds: Team A (2.1)"_s},
                        {mw::oddsB, u"Odds: Team B (2.05)"_s},
                        {mw::bookmakerA, u"Alpha Bet"_s},
                        {mw::bookmakerB, u"Omega"_s}};

const Texts threeWayPanel{{mw::stakeA, u"176.67"_s},          {mw::profitA, u"65.34"_s},
                          {mw::stakeB, u"157.04"_s},          {mw::profitB, u"65.34"_s},
                          {mw::stakeDraw, u"166.28"_s},       {mw::profitDraw, u"65.35"_s},
                          {mw::oddsA, u"Odds: Home (3.2)"_s}, {mw::oddsB, u"Odds: Away (3.6)"_s}};

// The order of the entries matters. Tests that run after a download take the first twelve with
// mid(0, 12), leaving out the trade amount and the countdown, because the countdown no longer
// reads "Refreshing..." by then. A new control of the panel belongs before those two, and the
// twelve must grow with it.
const Texts noLinePanel{{mw::oddsA, u"Odds: TeamA"_s},
                        {mw::bookmakerA, u"Bookmaker A"_s},
                        {mw::stakeA, u""_s},
                        {mw::profitA, u"0"_s},
                        {mw::oddsB, u"Odds: TeamB"_s},
                        {mw::bookmakerB, u"Bookmaker B"_s},
                        {mw::stakeB, u""_s},
                        {mw::profitB, u"0"_s},
                        {mw::drawOdds, u"Draw Odds:"_s},
                        {mw::drawBookmaker, u"Bookmaker"_s},
                        {mw::stakeDraw, u""_s},
                        {mw::profitDraw, u"0"_s},
                        {mw::tradeAmount, u"500"_s},
                        {mw::countdown, u"Refreshing..."_s}};

// These are the draw's four entries of the no-line panel on their own, for a two-way line: its
// sides are filled in while the draw box keeps its placeholders.
const Texts noLineDrawBox{{mw::drawOdds, u"Draw Odds:"_s},
                          {mw::drawBookmaker, u"Bookmaker"_s},
                          {mw::stakeDraw, u""_s},
                          {mw::profitDraw, u"0"_s}};

void clickLabel(rig::Windows &w, QLatin1StringView name)
{
    // A real click on the label, so the test covers the label's own mouse handling as well as what
    // the click leads to.
    QTest::mouseClick(w.mainChild<QLabel>(name), Qt::LeftButton);
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot with the suffix _data
// first, to fetch the rows for the test of the same name. Each test builds its own rig::Windows,
// so windows, server and database state do not carry over from one to the next. What belongs to
// the whole application, such as an open tooltip, has to be cleared by the test that caused it.
class TestMainWindow final : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheNoLineTexts();
    void tradeAmountTakesTypedAmountsOnly_data();
    void tradeAmountTakesTypedAmountsOnly();
    void typedDecimalTradeAmountIsSplit();
    void emptiedTradeAmountBecomesZero_data();
    void emptiedTradeAmountBecomesZero();
    void drawBoxFollowsTheCurrentLine();
    void guardSkipsLowFigures_data();
    void guardSkipsLowFigures();
    void failedSplitClearsThePanel_data();
    void failedSplitClearsThePanel();
    void emptiedAmountOnAFailingLineReportsOnce();
    void highlightMarksTheRowTheErrorIsAbout();
    void bookmakerLinks_data();
    void bookmakerLinks();
    void onlyALineOpensLinksAndTrades_data();
    void onlyALineOpensLinksAndTrades();
    void namesLightUpUnderTheMouse_data();
    void namesLightUpUnderTheMouse();
    void feedFillsTheGrid();
    void gridShowsDatesAndFiguresWhole();
    void wheelDoesNotScrollTheGrid();
    void optionsButtonBringsTheOptionsWindow();
    void placeTradesTakesThePanelAndTheLine();
    void placeTradesUsesTheCurrentLineOnly();
    void placeTradesOpensTheDrawsPage_data();
    void placeTradesOpensTheDrawsPage();
    void feedTextsShowAsPlainTextInTooltips();
    void exitDuringADownloadEndsItQuietly();
    void gridTakesTheRoomAndThePanelKeepsItsShape();
    void failedCountdownShowsWhole();
    void sizePlaceAndColumnWidthsAreRemembered();
    void refreshTellsWhenItPutsTheDefaultAmountBack_data();
    void refreshTellsWhenItPutsTheDefaultAmountBack();
    void gridMenuKeepsPlanStakesOnceTheJournalIsThere();
    void feedTextsShowMarkedAndIsolated();
};

void TestMainWindow::startsWithTheNoLineTexts()
{
    // Nothing is served or refreshed here, so this is the state before a first download. Other
    // tests expect the panel to come back to the same texts when a line has no split.
    rig::Windows w;
    comparePanel(w, noLinePanel);
    QCOMPARE(w.main->windowTitle(), QStringLiteral("Velmora V1.6 - Test Lines"));
    // Later tests count from this default size: the one that resizes the window expects the grid
    // to grow by the difference from 801 x 551.
    QCOMPARE(w.main->size(), QSize(801, 551));
    QCOMPARE(w.mainChild<QPushButton>(mw::placeTrades)->text(), QStringLiteral("Place\nTrades"));
    QVERIFY(!w.mainChild<QLabel>(mw::failureNotice)->isVisible());
    QVERIFY(!w.main->lines().isOpen());
}

void TestMainWindow::tradeAmountTakesTypedAmountsOnly_data()
{
    // Every row types at the end of the default "500", so the expected text is the 500 followed by
    // whatever the box accepted.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter dropped") << "a"
                                    << "500";
    QTest::newRow("a point kept") << ".5"
                                  << "500.5";
    // Keys are judged one at a time. After "500.5" the second point is refused, and the 2 that
    // follows still lands as the second decimal, giving "500.52".
    QTest::newRow("a second point dropped") << ".5.2"
                                            << "500.52";
    QTest::newRow("a third decimal dropped") << ".255"
                                             << "500.25";
    QTest::newRow("minus dropped") << "-"
                                   << "500";
    QTest::newRow("digits kept") << "25"
                                 << "50025";
    // QTest::keyClicks turns "\b" into the Backspace key, so this row proves that filtering the
    // typed characters does not block editing keys.
    QTest::newRow("backspace works") << "\b"
                                     << "50";
}

void TestMainWindow::tradeAmountTakesTypedAmountsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    rig::Windows w;
    auto *edit = w.mainChild<QLineEdit>(mw::tradeAmount);
    // The cursor has to stand behind the 500 with nothing selected, or the typed text would
    // replace the amount or land in front of it.
    edit->end(false);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), expected);
    // Half-typed amounts are part of this: ".5" passes through "500.", which must be taken without
    // a message or an error.
    QVERIFY(w.boxes.shown.isEmpty());
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainWindow::typedDecimalTradeAmountIsSplit()
{
    rig::Windows w;
    w.serve({rig::twoWay()});
    w.refresh();
    auto *edit = w.mainChild<QLineEdit>(mw::tradeAmount);
    edit->setFocus();
    // With everything selected the first digit replaces the old amount in one step. The box is
    // therefore not empty on the way, and the message about an invalid amount must stay away, as
    // the last check confirms.
    edit->selectAll();
    QTest::keyClicks(edit, u"750.5"_s);
    QCOMPARE(edit->text(), u"750.5"_s);
    // The split of 750.5, not of 7505.
    QCOMPARE(w.text(mw::stakeA), u"370.73"_s);
    // The share of B is 750.5 * 2.1 / 4.15 = 379.77, and the two stakes add up to 750.5 again.
    QCOMPARE(w.text(mw::stakeB), u"379.77"_s);
    QVERIFY(w.boxes.shown.isEmpty());
}

void TestMainWindow::emptiedTradeAmountBecomesZero_data()
{
    // The second column names the controls that must read "0" afterwards. A two-way line lists
    // only its sides, since its draw box keeps the placeholders.
    QTest::addColumn<Line>("line");
    QTest::addColumn<QStringList>("zeroed");
    QTest::newRow("two-way") << rig::twoWay() << QStringList{mw::stakeA, mw::profitA, mw::stakeB, mw::profitB};
    QTest::newRow("three-way") << rig::threeWay() << QStringList{mw::stakeA,  mw::profitA,   mw::stakeB,
                                                                 mw::profitB, mw::stakeDraw, mw::profitDraw};
}

void TestMainWindow::emptiedTradeAmountBecomesZero()
{
    QFETCH(Line, line);
    QFETCH(QStringList, zeroed);
    rig::Windows w;
    w.serve({line});
    w.refresh();
    // A two-way line carries "NA" as its draw odds, which tells the two rows apart here. The check
    // proves that a real split stood in the panel, so the zeros found later come from emptying the
    // amount.
    QCOMPARE(w.text(mw::stakeA), line.oddsD == u"NA" ? QStringLiteral("246.99") : QStringLiteral("176.67"));

    auto *edit = w.mainChild<QLineEdit>(mw::tradeAmount);
    QStringList amountWhileShown;
    // This hook takes the place of the rig's own, so it has to record the message in w.boxes.shown
    // itself for the checks below. It also reads the amount box at the moment of the message, the
    // one way to see which came first, the message or the "0".
    ui::MessageBox::setHook([&](const ui::ShownMessage &message) {
        w.boxes.shown << message;
        amountWhileShown << edit->text();
    });
    // Backspace on a full selection empties the box in a single change, so exactly one message is
    // expected.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);

    QCOMPARE(w.boxes.texts(), QStringList{u"Please enter a valid amount for the default trade amount"_s});
    QCOMPARE(w.boxes.shown.first().title, QStringLiteral("Velmora"));
    QCOMPARE(w.boxes.shown.first().kind, ui::ShownMessage::Kind::Plain);
    QCOMPARE(amountWhileShown, QStringList{QString()}); // the message comes before the "0"
    QCOMPARE(edit->text(), QStringLiteral("0"));
    for (const QString &name : zeroed)
        QCOMPARE(w.text(name), QStringLiteral("0"));
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainWindow::drawBoxFollowsTheCurrentLine()
{
    rig::Windows w;
    Line threeWay = rig::threeWay();
    // A draw name of its own lets the test see that the draw box takes the bookmaker from the
    // line. The name need not be known to the store: the line is listed all the same.
    threeWay.draw = u"Kappa Bets"_s;
    w.serve({rig::twoWay(), threeWay}); // listed by figure: the two-way line first
    w.refresh();
    // After a download the first row is current without a click, so the panel is already filled
    // from the two-way line.
    QCOMPARE(w.main->currentRow(), 0);
    comparePanel(w, twoWayPanel);
    comparePanel(w, noLineDrawBox);

    w.select(1);
    comparePanel(w, threeWayPanel);
    comparePanel(w, {{mw::drawOdds, u"Draw Odds: 3.4"_s}, {mw::drawBookmaker, u"Kappa Bets"_s}});

    // A two-way line has no draw: the three-way line's draw stake must not stay beside its stakes.
    w.select(0);
    comparePanel(w, twoWayPanel);
    comparePanel(w, noLineDrawBox);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainWindow::guardSkipsLowFigures_data()
{
    // The guard works on the rounded figure, with a half going to the even neighbour: 0.5 becomes
    // 0 and is skipped, 0.51 becomes 1 and is computed, and 1.5 becomes 2. A skipped line is still
    // listed and can still be current; it just has no split.
    QTest::addColumn<QString>("figure");
    QTest::addColumn<bool>("computed");
    QTest::newRow("0.5 rounds to 0: skipped") << "0.5" << false;
    QTest::newRow("0: skipped") << "0" << false;
    QTest::newRow("negative: skipped") << "-3" << false;
    QTest::newRow("0.51: computed") << "0.51" << true;
    QTest::newRow("1.5 rounds to 2: computed") << "1.5" << true;
}

void TestMainWindow::guardSkipsLowFigures()
{
    QFETCH(QString, figure);
    QFETCH(bool, computed);
    rig::Windows w;
    Line probe = rig::twoWay();
    probe.arbitrage = figure;
    // Rows are listed by rising figure. At 50 this line comes after every probe, so the probe is
    // row 0 and this one is row 1. Its bookmaker differs from the probe's "Alpha Bet", so a name
    // left behind would show.
    Line earlier = rig::threeWay();
    earlier.arbitrage = u"50"_s;
    earlier.bookmakerA = u"Zeta"_s;
    w.serve({probe, earlier});
    w.refresh();
    // The guard concerns the panel alone: a line below the limit keeps its row in the grid.
    QCOMPARE(w.listed(), 2);
    auto *note = w.mainChild<QLabel>(mw::panelNote);

    // The first line is current after the download: a skipped one shows the no-line texts and says why.
    comparePanel(w, computed ? twoWayPanel : noLinePanel.mid(0, 12));
    QCOMPARE(note->isVisible(), !computed);
    if (!computed)
        QCOMPARE(note->text(), u"Below half a percent: no split"_s);

    // After another line was computed, a skipped one must not leave that line's names and stakes beside its
    // own players and odds: the panel goes back to its no-line texts.
    w.select(1);
    comparePanel(w, threeWayPanel);
    QVERIFY(!note->isVisible());
    w.select(0);
    comparePanel(w, computed ? twoWayPanel : noLinePanel.mid(0, 12));
    // The note goes with the current line: hidden while the computed line was selected, it has to
    // return when a skipped one is selected again.
    QCOMPARE(note->isVisible(), !computed);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainWindow::failedSplitClearsThePanel_data()
{
    // The failure column holds the exact text, because the same words are expected in the error
    // report and, after "No split: ", in the panel's note.
    QTest::addColumn<QString>("oddsB");
    QTest::addColumn<QString>("oddsD");
    QTest::addColumn<QString>("failure");
    // "N/A" is not the "NA" that marks a two-way line. The line is therefore split three ways, and
    // the draw odds fail when they are read as a number.
    QTest::newRow("draw odds N/A") << u"3.6"_s << u"N/A"_s << u"'N/A' is not a valid floating point value"_s;
    // Zero reads as a valid number, so this row fails one step later, when the split divides by
    // the odds.
    QTest::newRow("odds B of zero") << u"0"_s << u"3.4"_s << u"Floating point division by zero"_s;
}

void TestMainWindow::failedSplitClearsThePanel()
{
    QFETCH(QString, oddsB);
    QFETCH(QString, oddsD);
    QFETCH(QString, failure);
    rig::Windows w;
    // The failing line has the higher figure and becomes row 1. The download then shows the good
    // line first, and the panel holds stakes that the failure must clear away.
    Line bad = rig::threeWay();
    bad.bookmakerA = u"Zeta"_s;
    bad.oddsB = oddsB;
    bad.oddsD = oddsD;
    w.serve({rig::twoWay(), bad});
    w.refresh();
    comparePanel(w, twoWayPanel);

    w.select(1);
    // Comparing the whole list also proves that the good line reported nothing and that the
    // failure was reported once.
    QCOMPARE(w.boxes.errors, QStringList{failure});
    comparePanel(w, noLinePanel.mid(0, 12));
    QCOMPARE(w.text(mw::panelNote), u"No split: "_s + failure);

    w.select(0);
    // A failure must leave nothing behind: the next good line fills the panel in full and takes
    // the note away.
    comparePanel(w, twoWayPanel);
    QVERIFY(!w.mainChild<QLabel>(mw::panelNote)->isVisible());
}

void TestMainWindow::emptiedAmountOnAFailingLineReportsOnce()
{
    rig::Windows w;
    Line bad = rig::threeWay();
    bad.oddsD = u"N/A"_s;
    w.serve({bad});
    w.refresh();
    // The only line served is the failing one, so it is current at once and the download already
    // reports it. The list is cleared so that the check below counts what emptying the amount
    // causes.
    QCOMPARE(w.boxes.errors.size(), 1); // the refresh's own split
    w.boxes.errors.clear();

    auto *edit = w.mainChild<QLineEdit>(mw::tradeAmount);
    edit->selectAll();
    // Emptying the box changes its text, and putting the "0" back changes it again. The line fails
    // to split whatever the amount is, so the two changes must still add up to one error, next to
    // the one message about the amount.
    QTest::keyClick(edit, Qt::Key_Backspace);

    QCOMPARE(w.boxes.texts(), QStringList{u"Please enter a valid amount for the default trade amount"_s});
    QCOMPARE(w.boxes.errors, QStringList{u"'N/A' is not a valid floating point value"_s});
    QCOMPARE(edit->text(), u"0"_s);
}

void TestMainWindow::highlightMarksTheRowTheErrorIsAbout()
{
    rig::Windows w;
    // The good line takes row 0 and becomes current after the download without an error. The one
    // error counted later therefore belongs to the click on row 1.
    Line bad = rig::threeWay();
    bad.oddsD = u"N/A"_s;
    w.serve({rig::twoWay(), bad});
    w.refresh();
    QList<int> highlightedWhenReported;
    // The selection is read inside the error handler, because a check after the click could not
    // tell whether the row was highlighted before or after the report. The user reads the error
    // while looking at the grid, so the row it is about must be marked by then. selectedRows()
    // counts a row only when all of it is selected.
    ui::ErrorHandler::install([&](const QString &message) {
        w.boxes.errors << message;
        for (const QModelIndex &row : w.grid()->selectionModel()->selectedRows())
            highlightedWhenReported << row.row();
    });

    QTableView *grid = w.grid();
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // grid widget around it.
    const QRect second = grid->visualRect(grid->model()->index(1, int(store::Column::Sport)));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());

    // The click has to move both the highlight and the current line; the panel follows the latter.
    QCOMPARE(w.main->currentRow(), 1);
    QCOMPARE(w.boxes.errors.size(), 1);
    QCOMPARE(highlightedWhenReported, QList<int>{1});
}

void TestMainWindow::bookmakerLinks_data()
{
    // Only the address of B varies. A keeps a plain good one, so each row also shows that a
    // refused address on one side leaves the other side's link working.
    QTest::addColumn<QString>("addressB");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a space in the path, as a browser reads it") << "http://omega.example/a b" << true;
    QTest::newRow("https with a query") << "https://omega.example/bet?x=1" << true;
    QTest::newRow("http, padded") << " http://omega.example/ " << true;
    QTest::newRow("javascript: ignored") << "javascript:alert(1)" << false;
    QTest::newRow("file: ignored") << "file:///etc/passwd" << false;
    QTest::newRow("no host ignored") << "http://" << false;
    QTest::newRow("no scheme ignored") << "omega.example" << false;
    // A space in the path can be encoded, as the first row has it, but a host name cannot hold
    // one, so this address is refused.
    QTest::newRow("malformed ignored") << "http://exa mple.com/" << false;
    QTest::newRow("empty ignored") << "" << false;
}

void TestMainWindow::bookmakerLinks()
{
    QFETCH(QString, addressB);
    QFETCH(bool, opened);
    rig::Settings settings;
    // This assignment replaces the rig's bookmakers instead of adding to them, so Omega has the
    // row's address and no other.
    settings.bookmakers = {{u"Alpha Bet"_s, u"http://alpha.example/"_s}, {u"Omega"_s, addressB}};
    rig::Windows w(settings);

    // Before a split the names are their placeholders, which open nothing.
    w.serve({rig::twoWay()});
    clickLabel(w, mw::bookmakerA);
    clickLabel(w, mw::bookmakerB);
    QVERIFY(w.opened.isEmpty());

    w.refresh();
    // The name shows whatever its address is worth: a bad address costs the link, not the line.
    QCOMPARE(w.text(mw::bookmakerB), QStringLiteral("Omega"));
    clickLabel(w, mw::bookmakerA);
    // The recorded pages are cleared after this check, so that the next one sees the click on B
    // alone.
    QCOMPARE(w.opened, QList<QUrl>{QUrl(QStringLiteral("http://alpha.example/"))});
    w.opened.clear();
    clickLabel(w, mw::bookmakerB);
    // The expected address is trimmed and read in tolerant mode, which encodes the space of "/a b"
    // as %20 and does not reject it.
    QCOMPARE(w.opened, opened ? QList<QUrl>{QUrl(addressB.trimmed(), QUrl::TolerantMode)} : QList<QUrl>{});
    // The panel's link and the bookmaker window read an address alike, and a refusal says so.
    QCOMPARE(ui::readWebAddress(addressB).url.isEmpty(), !opened);
    // An address that opens clears the note, while a refused one puts the reason there, in the
    // words of ui::readWebAddress, so the click does not seem to do nothing.
    QCOMPARE(w.text(mw::panelNote), opened ? QString() : ui::readWebAddress(addressB).refusal);
    QCOMPARE(w.mainChild<QLabel>(mw::panelNote)->isVisible(), !opened);
    clickLabel(w, mw::drawBookmaker); // lights up, links nowhere
    QCOMPARE(w.opened.size(), opened ? 1 : 0);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainWindow::onlyALineOpensLinksAndTrades_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("bookmakerA");
    QTest::addColumn<QString>("bookmakerB");
    QTest::addColumn<bool>("split");
    // The line stays current with both addresses: only having no split keeps the click from opening.
    QTest::newRow("skipped line is current") << u"0.4"_s << u"Alpha Bet"_s << u"Omega"_s << false;
    // No line is a state of the panel, not its captions: bookmakers named as the captions trade like any other.
    QTest::newRow("bookmakers named as the captions") << u"1.5"_s << u"Bookmaker A"_s << u"Bookmaker B"_s << true;
}

void TestMainWindow::onlyALineOpensLinksAndTrades()
{
    QFETCH(QString, figure);
    QFETCH(QString, bookmakerA);
    QFETCH(QString, bookmakerB);
    QFETCH(bool, split);
    rig::Settings settings;
    // The panel's captions are stored here as bookmakers with addresses of their own. A click that
    // went by the label's text would therefore open a page even while the label is a mere
    // placeholder. They are added to the rig's bookmakers, so "Alpha Bet" and "Omega" stay known.
    settings.bookmakers << testsupport::TestBookmaker{u"Bookmaker A"_s, u"http://a.example/"_s}
                        << testsupport::TestBookmaker{u"Bookmaker B"_s, u"http://b.example/"_s};
    rig::Windows w(settings);
    ui::TradeWindows trades;
    w.main->setTradeWindows(&trades);
    Line line = rig::twoWay();
    line.arbitrage = figure;
    line.bookmakerA = bookmakerA;
    line.bookmakerB = bookmakerB;
    w.serve({line});
    w.refresh();
    // Even the skipped line is current, so having a current row is not enough to open a link or to
    // trade.
    QCOMPARE(w.main->currentRow(), 0);
    QCOMPARE(w.text(mw::bookmakerA), split ? bookmakerA : u"Bookmaker A"_s);
    QCOMPARE(w.text(mw::bookmakerB), split ? bookmakerB : u"Bookmaker B"_s);
    // tradeLine() holds a value only while the panel shows a split. The links and the button must
    // agree with it in both rows.
    QCOMPARE(w.main->tradeLine().has_value(), split);

    clickLabel(w, mw::bookmakerA);
    clickLabel(w, mw::bookmakerB);
    const QList<QUrl> links =
        split ? QList<QUrl>{QUrl(u"http://a.example/"_s), QUrl(u"http://b.example/"_s)} : QList<QUrl>{};
    QCOMPARE(w.opened, links);
    QTest::mouseClick(w.mainChild<QPushButton>(mw::placeTrades), Qt::LeftButton);
    // A two-way trade opens one window for each side; without a split the button opens none and
    // reports no error.
    QCOMPARE(trades.windows().size(), std::size_t(split ? 2 : 0));
    if (split)
        QCOMPARE(trades.find(u"BookmakerA"_s, ui::Side::A)->ownBookmaker(), bookmakerA);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainWindow::namesLightUpUnderTheMouse_data()
{
    // The draw box lights up like the sides even though a click on it opens no page.
    QTest::addColumn<QString>("name");
    QTest::newRow("bookmaker A") << QString(mw::bookmakerA);
    QTest::newRow("bookmaker B") << QString(mw::bookmakerB);
    QTest::newRow("draw box") << QString(mw::drawBookmaker);
}

void TestMainWindow::namesLightUpUnderTheMouse()
{
    QFETCH(QString, name);
    rig::Windows w;
    auto *label = w.main->findChild<QLabel *>(name);
    // The colour is read from the palette's Active group under the label's own foreground role, so
    // the result does not depend on whether the test window has the focus.
    const auto colour = [label] { return label->palette().color(QPalette::Active, label->foregroundRole()); };
    QCOMPARE(colour(), ui::captionColour());

    // The enter and leave events are sent directly, which tests the handler alone. The mouse move
    // at the end then shows that moving the pointer onto the label has the same effect.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(label, &enter);
    QCOMPARE(colour(), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    QCOMPARE(colour(), ui::captionColour());
    QTest::mouseMove(label, QPoint(3, 3));
    QCOMPARE(colour(), QColor(0, 0, 255));
}

void TestMainWindow::feedFillsTheGrid()
{
    rig::Settings settings;
    // The exclusion is written to the store before the windows are built, as a choice made in an
    // earlier run would be.
    settings.sql << QStringLiteral("INSERT INTO exclude (Bookmaker) VALUES ('Zeta')");
    rig::Windows w(settings);

    // Seven lines are served and three are listed. Those with "Zeta" on either side are excluded,
    // 100.5 lies above the level of 100 while 100 itself is still in, and a side's bookmaker
    // unknown to the store drops its line. The figures 1.5, 2.5 and 100 remain.
    Line excludedA = rig::twoWay();
    excludedA.bookmakerA = QStringLiteral("Zeta");
    excludedA.arbitrage = QStringLiteral("1");
    Line excludedOnlyB = rig::twoWay();
    excludedOnlyB.bookmakerB = QStringLiteral("Zeta");
    excludedOnlyB.arbitrage = QStringLiteral("3");
    Line aboveLevel = rig::twoWay();
    aboveLevel.arbitrage = QStringLiteral("100.5");
    Line atLevel = rig::twoWay();
    atLevel.arbitrage = QStringLiteral("100");
    Line unknownBookmaker = rig::twoWay();
    unknownBookmaker.bookmakerB = QStringLiteral("Nobody");
    w.serve({rig::threeWay(), excludedA, aboveLevel, rig::twoWay(), excludedOnlyB, atLevel, unknownBookmaker});

    auto *amount = w.mainChild<QLineEdit>(mw::tradeAmount);
    amount->setText(QStringLiteral("750")); // typed by the user; the download puts the default back
    w.refresh();

    QCOMPARE(w.server.requestCount("/getdata.php"), 1);
    QCOMPARE(w.server.requests().first().queryItems().queryItemValue(QStringLiteral("username")),
             QStringLiteral("tester"));
    // All seven records are stored. The exclusions, the level and the unknown bookmaker are
    // applied when the lines are listed, not when they are saved.
    QCOMPARE(w.db.scalar(QStringLiteral("SELECT count(*) FROM arbit")).toInt(), 7);
    QAbstractItemModel *model = w.grid()->model();
    QStringList figures;
    // The order read here is numeric. Sorted as text, "100" would come before "2.5".
    for (int row = 0; row < model->rowCount(); ++row)
        figures << model->index(row, int(store::Column::Arbitrage)).data().toString();
    QCOMPARE(figures, (QStringList{u"1.5"_s, u"2.5"_s, u"100"_s})); // an excluded bookmaker is left out as B too
    QCOMPARE(w.main->currentRow(), 0);
    QCOMPARE(amount->text(), QStringLiteral("500"));
    comparePanel(w, twoWayPanel);
    QCOMPARE(w.text(mw::countdown), QStringLiteral("60"));
    QVERIFY(w.mainChild<QLabel>(mw::failureNotice)->isHidden());

    // The grid shows the eleven columns of a line with their titles, widths in characters, the rest hidden.
    QHeaderView *header = w.grid()->horizontalHeader();
    QStringList titles;
    for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section))
            titles << model->headerData(section, Qt::Horizontal).toString();
    }
    QCOMPARE(titles, (QStringList{u"Arbitrage"_s, u"Sport"_s, u"Date"_s, u"Bookmaker A"_s, u"Player A"_s, u"Odds A"_s,
                                  u"Bookmaker B"_s, u"Player B"_s, u"Odds B"_s, u"Draw"_s, u"Odds D"_s}));
    const int charWidth = w.grid()->fontMetrics().averageCharWidth();
    // Taking the difference of two widths cancels any fixed padding that both columns share,
    // leaving 23 - 9 = 14 characters. With characters 7 pixels wide on average, that would be 98
    // pixels.
    QCOMPARE(header->sectionSize(int(store::Column::Sport)) - header->sectionSize(int(store::Column::aDate)),
             charWidth * (23 - 9));
    QVERIFY(w.grid()->verticalHeader()->isVisible()); // the row indicator

    // An error status empties the grid, shows the notice and resets the amount; the stored lines stay.
    w.serve(rig::answer(503, "busy"));
    amount->setText(QStringLiteral("42"));
    w.refresh();
    QCOMPARE(w.listed(), 0);
    // The closed lines go with the empty grid, so the old rows cannot be selected or traded after
    // a failure, although the table still holds all seven.
    QVERIFY(!w.main->lines().isOpen());
    QVERIFY(w.mainChild<QLabel>(mw::failureNotice)->isVisible());
    // An error status does not stop the cycle: the countdown starts again from 60 and the next
    // download is tried as usual.
    QCOMPARE(w.text(mw::countdown), QStringLiteral("60"));
    QCOMPARE(amount->text(), QStringLiteral("500"));
    QCOMPARE(w.db.scalar(QStringLiteral("SELECT count(*) FROM arbit")).toInt(), 7);

    // The next answer hides the notice again and lists what it brought.
    w.serve({rig::threeWay()});
    w.refresh();
    // The grid lists the new answer alone; none of the lines stored earlier come back.
    QCOMPARE(w.listed(), 1);
    QVERIFY(w.mainChild<QLabel>(mw::failureNotice)->isHidden());
    comparePanel(w, threeWayPanel);
    QVERIFY(w.boxes.errors.isEmpty());
    QVERIFY(w.boxes.shown.isEmpty());
}

void TestMainWindow::gridShowsDatesAndFiguresWhole()
{
    rig::Windows w;
    Line line = rig::threeWay();
    // These texts are long on purpose: a date with a time, a figure with thirteen decimals and
    // odds with up to four. The ordinary line beside them shows that the short texts fit as well.
    line.date = u"23/12 17:30"_s;
    line.arbitrage = u"12.3456789012345"_s;
    line.oddsA = u"101.255"_s;
    line.oddsB = u"1.0125"_s;
    line.oddsD = u"12.3456"_s;
    w.serve({line, rig::twoWay()});
    w.refresh();
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));

    QTableView *grid = w.grid();
    for (int row = 0; row < w.listed(); ++row) {
        for (store::Column column : {store::Column::Arbitrage, store::Column::aDate, store::Column::OddsA,
                                     store::Column::OddsB, store::Column::OddsD}) {
            const QModelIndex index = grid->model()->index(row, int(column));
            // The size hint is the width the cell needs to draw its text whole, margins included.
            // A column narrower than that would cut the text.
            QVERIFY2(grid->sizeHintForIndex(index).width() <= grid->columnWidth(int(column)),
                     qPrintable(index.data().toString() + u" is cut"_s));
        }
    }
}

void TestMainWindow::wheelDoesNotScrollTheGrid()
{
    rig::Windows w;
    QList<Line> many;
    for (int i = 0; i < 80; ++i) {
        Line line = rig::twoWay();
        // The figures rise from 1 to 1.79 in steps of 0.01, so the lines are listed in the order
        // they were made and all lie above the half percent guard.
        line.arbitrage = QString::number(1 + i * 0.01);
        many << line;
    }
    w.serve(many);
    w.refresh();
    QCOMPARE(w.listed(), 80);
    QScrollBar *bar = w.grid()->verticalScrollBar();
    // Without rows beyond the visible part the bar could not move at all, and the wheel checks
    // below would pass for the wrong reason.
    QVERIFY(bar->maximum() > 0);

    // The wheel can reach the grid's contents or the bar itself, and neither may scroll. An angle
    // of -120 is one notch down, the direction in which the bar at 0 has room to move.
    for (QWidget *target : {w.grid()->viewport(), static_cast<QWidget *>(bar)}) {
        const QPointF at(10, 10);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
        QCOMPARE(bar->value(), 0);
    }
    // The wheel must not change the current line either, since the panel's stakes would change
    // with it.
    QCOMPARE(w.main->currentRow(), 0);

    // The keyboard still moves through the lines, and the panel follows.
    QTest::keyClick(w.grid(), Qt::Key_Down);
    QCOMPARE(w.main->currentRow(), 1);
}

void TestMainWindow::optionsButtonBringsTheOptionsWindow()
{
    rig::Windows w;
    auto *button = w.mainChild<QPushButton>(mw::optionsButton);
    QVERIFY(!w.options->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(w.options->isVisible());
    QVERIFY(w.main->isVisible()); // modeless: both stay

    auto *amount = w.optionsChild<QLineEdit>(ui::optionswindow::defaultAmount);
    // The text is typed and not saved. A second press on the button must bring the open window
    // forward without loading its fields again, or the user's unsaved input would be lost.
    amount->selectAll();
    QTest::keyClicks(amount, u"750"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(w.options->isVisible());
    QCOMPARE(amount->text(), QStringLiteral("750"));
}

void TestMainWindow::placeTradesTakesThePanelAndTheLine()
{
    rig::Windows w;
    ui::TradeWindows trades;
    w.main->setTradeWindows(&trades);
    w.serve({rig::twoWay()});
    w.refresh();
    // The typed stake does not fit the split, which would be 246.99. The windows must take what
    // the panel shows at the time of the click and not work it out again.
    w.mainChild<QLineEdit>(mw::stakeA)->setText(QStringLiteral("240")); // a stake the user typed over
    QTest::mouseClick(w.mainChild<QPushButton>(mw::placeTrades), Qt::LeftButton);
    QVERIFY(w.boxes.errors.isEmpty());

    QCOMPARE(trades.windows().size(), std::size_t(2));
    // A window is found by its bookmaker's name without the spaces and by its side, so "Alpha Bet"
    // is looked up as "AlphaBet". The name shown inside keeps its space.
    ui::BookmakerWindow *a = trades.find(QStringLiteral("AlphaBet"), ui::Side::A);
    ui::BookmakerWindow *b = trades.find(QStringLiteral("Omega"), ui::Side::B);
    QVERIFY(a && b);
    QCOMPARE(a->ownBookmaker(), QStringLiteral("Alpha Bet"));
    QCOMPARE(a->total(), QStringLiteral("500"));
    QCOMPARE(a->cellText(ui::Cell::Player, ui::Side::A), QStringLiteral("Team A"));
    QCOMPARE(a->cellText(ui::Cell::Place, ui::Side::A), QStringLiteral("240"));
    // B keeps its computed stake: typing over one side does not shift the other.
    QCOMPARE(a->cellText(ui::Cell::Place, ui::Side::B), QStringLiteral("253.01"));
    QCOMPARE(a->browser()->requestedUrls(), QList<QUrl>{QUrl(QStringLiteral("http://alpha.example/"))});
    QCOMPARE(b->browser()->requestedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://omega.example/bet?x=1"))});
    // The event goes with them, for the journal.
    for (const ui::BookmakerWindow *window : {a, b}) {
        QCOMPARE(window->sport(), QStringLiteral("Soccer"));
        QCOMPARE(window->eventDate(), QStringLiteral("01/02"));
    }

    // Pressed again, it refills the same two windows.
    QTest::mouseClick(w.mainChild<QPushButton>(mw::placeTrades), Qt::LeftButton);
    QCOMPARE(trades.windows().size(), std::size_t(2));
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainWindow::placeTradesUsesTheCurrentLineOnly()
{
    rig::Windows w;
    ui::TradeWindows trades;
    w.main->setTradeWindows(&trades);
    // The figure of 0.4 puts this line first and below the guard. Its bookmaker, player and odds
    // differ from the good line's, so a mix of the two would be noticed.
    Line low = rig::twoWay();
    low.arbitrage = u"0.4"_s;
    low.bookmakerA = u"Zeta"_s;
    low.playerA = u"Low A"_s;
    low.oddsA = u"6.01"_s;
    w.serve({low, rig::twoWay()});
    w.refresh();
    auto *placeTrades = w.mainChild<QPushButton>(mw::placeTrades);

    // The skipped line is current, first after the download and again after a computed one: no windows.
    QTest::mouseClick(placeTrades, Qt::LeftButton);
    QVERIFY(trades.windows().empty());
    // Going to the good line and back fills the panel with a split and takes it away again. The
    // button must not trade the stakes left from the line in between.
    w.select(1);
    w.select(0);
    QTest::mouseClick(placeTrades, Qt::LeftButton);
    QVERIFY(trades.windows().empty());

    // A refresh makes another line current: its own names, stakes, players and odds go to the windows.
    w.select(1);
    Line next = rig::threeWay();
    next.bookmakerA = u"Zeta"_s;
    // Row 1 was current, and the new answer holds a single line, so the selection has to move to
    // row 0 and the trade must use that line's data.
    w.serve({next});
    w.refresh();
    QTest::mouseClick(placeTrades, Qt::LeftButton);
    QVERIFY(w.boxes.errors.isEmpty());
    ui::BookmakerWindow *a = trades.find(u"Zeta"_s, ui::Side::A);
    QVERIFY(a);
    // A three-way line trades three legs: the draw's bookmaker has a window too.
    QCOMPARE(trades.windows().size(), std::size_t(3));
    QVERIFY(trades.find(u"Draw"_s, ui::Side::D));
    QCOMPARE(a->ownBookmaker(), u"Zeta"_s);
    QCOMPARE(a->cellText(ui::Cell::Player, ui::Side::A), u"Home"_s);
    QCOMPARE(a->cellText(ui::Cell::Euro, ui::Side::A), u"3.2"_s);
    QCOMPARE(a->cellText(ui::Cell::Place, ui::Side::A), u"176.67"_s);
    // The return is the stake times the odds, 176.67 * 3.2 = 565.34, worked out from the rounded
    // stake.
    QCOMPARE(a->cellText(ui::Cell::Return, ui::Side::A), u"565.34"_s);
    QCOMPARE(a->browser()->requestedUrls(), QList<QUrl>{QUrl(u"http://zeta.example/"_s)});
}

void TestMainWindow::placeTradesOpensTheDrawsPage_data()
{
    QTest::addColumn<QString>("draw");          // the draw's bookmaker, as the feed spells it
    QTest::addColumn<QString>("window");        // the draw's window
    QTest::addColumn<QList<QUrl>>("requested"); // what the draw's window navigated to

    QTest::newRow("known bookmaker") << u"Zeta"_s << u"Zeta"_s << QList<QUrl>{QUrl(u"http://zeta.example/"_s)};
    // The address is looked up without regard to case, while the window goes by the feed's
    // spelling.
    QTest::newRow("known, in another case") << u"ZETA"_s << u"ZETA"_s << QList<QUrl>{QUrl(u"http://zeta.example/"_s)};
    // An unknown draw bookmaker does not drop the line, as an unknown side would. The third leg
    // gets its window and just has no page to load.
    QTest::newRow("unknown to the store: no page") << u"Nobody"_s << u"Nobody"_s << QList<QUrl>{};
}

void TestMainWindow::placeTradesOpensTheDrawsPage()
{
    QFETCH(QString, draw);
    QFETCH(QString, window);
    QFETCH(QList<QUrl>, requested);

    rig::Windows w;
    ui::TradeWindows trades;
    w.main->setTradeWindows(&trades);
    Line line = rig::threeWay();
    line.draw = draw;
    w.serve({line});
    w.refresh();
    QTest::mouseClick(w.mainChild<QPushButton>(mw::placeTrades), Qt::LeftButton);
    QVERIFY(w.boxes.errors.isEmpty());

    // The count stays at three in every row, because a window depends on the leg and not on
    // whether its bookmaker has an address.
    QCOMPARE(trades.windows().size(), std::size_t(3));
    ui::BookmakerWindow *d = trades.find(window, ui::Side::D);
    QVERIFY(d);
    QCOMPARE(d->browser()->requestedUrls(), requested);
    // The sides' pages are as before.
    QCOMPARE(trades.find(u"AlphaBet"_s, ui::Side::A)->browser()->requestedUrls(),
             QList<QUrl>{QUrl(u"http://alpha.example/"_s)});
    QCOMPARE(trades.find(u"Omega"_s, ui::Side::B)->browser()->requestedUrls(),
             QList<QUrl>{QUrl(u"https://omega.example/bet?x=1"_s)});
}

void TestMainWindow::feedTextsShowAsPlainTextInTooltips()
{
    // An image tag naming a pipe would freeze the program on hover if the tooltip were read as markup.
    const QString hostile = u"<img src=/tmp/velmora-pipe><b>Rovers</b> & Northbridge Athletic Reserves"_s;
    const QString hostileBookmaker = u"<img src=/dev/zero>Bet"_s;
    rig::Settings settings;
    // The hostile name has to be known to the store, or the line would not be listed and none of
    // the tooltips below would exist.
    settings.bookmakers << testsupport::TestBookmaker{hostileBookmaker, u"http://x.example/"_s};
    rig::Windows w(settings);
    ui::TradeWindows trades;
    w.main->setTradeWindows(&trades);
    Line line = rig::twoWay();
    line.playerA = hostile;
    line.bookmakerA = hostileBookmaker;
    line.bookmakerB = hostileBookmaker;
    w.serve({line});
    w.refresh();

    // The panel's odds label is cut, and shows the whole text on hover.
    auto *odds = w.mainChild<QLabel>(mw::oddsA);
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
    // The label must really be cut, or the tooltip would have nothing to add and the check would
    // say little.
    QVERIFY(odds->sizeHint().width() > odds->width());
    // Sending the help event directly shows the tooltip at once, without the hover delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), odds->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(odds, &help);
    // The comparison is with the text as the user sees it, so the tags have to appear as typed
    // characters and the "&" as itself.
    QCOMPARE(rig::toolTipShows(QToolTip::text()), u"Odds: "_s + hostile + u" (2.1)"_s);
    // The tooltip belongs to the whole application, so it is closed here and cannot be mistaken
    // for a later one.
    QToolTip::hideText();

    QTest::mouseClick(w.mainChild<QPushButton>(mw::placeTrades), Qt::LeftButton);
    QVERIFY(w.boxes.errors.isEmpty());
    for (ui::BookmakerWindow *window : trades.windows()) {
        // Each window shows its own bookmaker as a label and the other side's as a button, which
        // is why the two names are looked up as different widget types. Both sides carry the
        // hostile name, so both places are covered in both windows.
        const QString own = ui::bookmakerwindow::bookmakerName(window->side());
        const QString twin = ui::bookmakerwindow::bookmakerName(ui::otherSide(window->side()));
        QCOMPARE(
            rig::toolTipShows(
                window->findChild<QLabel *>(ui::bookmakerwindow::cellName(ui::Cell::Player, ui::Side::A))->toolTip()),
            hostile);
        QCOMPARE(rig::toolTipShows(window->findChild<QLabel *>(own)->toolTip()), hostileBookmaker);
        // The whole name, then the key that does what the button does.
        QCOMPARE(rig::toolTipShows(window->findChild<QPushButton *>(twin)->toolTip()).section(u'\n', 0, 0),
                 hostileBookmaker);
    }
}

void TestMainWindow::exitDuringADownloadEndsItQuietly()
{
    rig::Windows w;
    testsupport::TestResponse silent;
    // The server takes the request and stays silent, so the download is still running when the
    // exit button is pressed.
    silent.neverAnswer = true;
    w.serve(silent);
    QTest::mouseClick(w.mainChild<QPushButton>(mw::optionsButton), Qt::LeftButton);
    QVERIFY(w.options->isVisible());

    auto *exit = w.mainChild<QPushButton>(mw::exitButton);
    bool requestRunning = false;
    // refresh() blocks until the request ends, so the click has to come from a timer that fires
    // while it waits. Whether a request was running is noted just before the click, to prove that
    // the exit met one in progress.
    QTimer::singleShot(150, exit, [&] {
        requestRunning = w.main->cycle().isRequesting();
        QTest::mouseClick(exit, Qt::LeftButton);
    });
    w.refresh(); // returns once the request has been aborted
    QVERIFY(requestRunning);
    QVERIFY(!w.main->isVisible());
    // Leaving takes the options window along; it was opened above for this check.
    QVERIFY(!w.options->isVisible());
    QVERIFY(!w.main->cycle().isRequesting());
    QVERIFY(!w.main->cycle().isTimerActive());
    // The aborted request must not count as a failed one. There is no error, no message and no new
    // countdown, so the text stays at "Refreshing..." from the start of the download.
    QVERIFY(w.boxes.errors.isEmpty());
    QVERIFY(w.boxes.shown.isEmpty());
    QCOMPARE(w.text(mw::countdown), QStringLiteral("Refreshing..."));
}

namespace {

// Where a control sits in its window.
QRect inWindow(const QWidget *control)
{
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

} // namespace

void TestMainWindow::gridTakesTheRoomAndThePanelKeepsItsShape()
{
    rig::Windows w;
    w.serve({rig::threeWay()});
    w.refresh();
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
    const QList<QLatin1StringView> panel{mw::outcomeBoxA, mw::outcomeBoxB, mw::outcomeBoxDraw, mw::tradeAmount,
                                         mw::placeTrades};
    QList<QSize> sizes;
    QList<QPoint> fromBottomLeft;
    for (QLatin1StringView name : panel) {
        const QRect at = inWindow(w.mainChild<QWidget>(name));
        sizes << at.size();
        // The vertical distance is taken from the window's bottom edge, because the panel is fixed
        // to the lower left. Measured from the top it would change with the height.
        fromBottomLeft << QPoint(at.left(), w.main->height() - at.top());
    }
    const QSize grid = w.grid()->size();
    // The exit button hangs on the right edge, so its distance from that side is what must stay
    // the same.
    const int exitFromRight = w.main->width() - inWindow(w.mainChild<QWidget>(mw::exitButton)).left();

    w.main->resize(1300, 740);
    QTRY_COMPARE(w.main->size(), QSize(1300, 740));
    // The grid takes all the added room: 1300 - 801 = 499 pixels in width and 740 - 551 = 189 in
    // height.
    QCOMPARE(w.grid()->size(), grid + QSize(1300 - 801, 740 - 551));
    for (qsizetype i = 0; i < panel.size(); ++i) {
        const QRect at = inWindow(w.mainChild<QWidget>(panel[i]));
        QCOMPARE(at.size(), sizes[i]);
        QCOMPARE(QPoint(at.left(), w.main->height() - at.top()), fromBottomLeft[i]);
    }
    QCOMPARE(w.main->width() - inWindow(w.mainChild<QWidget>(mw::exitButton)).left(), exitFromRight);
    QVERIFY(w.main->windowFlags() & Qt::WindowMaximizeButtonHint);
}

void TestMainWindow::failedCountdownShowsWhole()
{
    rig::Windows w;
    // The status is a good one, so the failure comes from reading the record. Unlike an error
    // status, it is reported as an error and the countdown shows when it happened.
    w.serve(rig::answer(200, "(1.5, 'no closing semicolon')")); // a bad record: the cycle stops and says when
    w.refresh();
    QCOMPARE(w.boxes.errors.size(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
    auto *countdown = w.mainChild<QLabel>(mw::countdown);
    QVERIFY2(countdown->text().startsWith(u"Failed at "_s), qPrintable(countdown->text()));
    // The longer text must fit at the default size. A window widened to hold it would hide the
    // problem.
    QCOMPARE(w.main->size(), QSize(801, 551));
    // The hint is the width that the whole text needs, so a label at least that wide does not cut
    // it.
    QVERIFY2(countdown->sizeHint().width() <= countdown->width(), qPrintable(countdown->text()));
    // Clear of the buttons beside it and of the notice above it.
    const QRect at = inWindow(countdown);
    for (QLatin1StringView other : {mw::optionsButton, mw::exitButton, mw::plannerButton, mw::failureNotice})
        QVERIFY2(!at.intersects(inWindow(w.mainChild<QWidget>(other))), other.data());
}

void TestMainWindow::sizePlaceAndColumnWidthsAreRemembered()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"settings.ini"_s);
    // Each window is handed a QSettings object of its own on the same file, as the unique pointer
    // passes into its ownership. The second window thus reads what the first one wrote.
    const auto settings = [&file] { return std::make_unique<QSettings>(file, QSettings::IniFormat); };
    const int sport = int(store::Column::Sport);
    {
        rig::Windows w;
        w.main->setSettings(settings());
        QCOMPARE(w.main->size(), QSize(801, 551)); // nothing kept yet: the default size
        w.main->resize(1000, 700);
        QTRY_COMPARE(w.main->size(), QSize(1000, 700));
        w.grid()->horizontalHeader()->resizeSection(sport, 321);
        // The window is closed and then destroyed at the end of this block, so its settings are in
        // the file before anything below reads them.
        w.main->close();
    }
    QVERIFY(QSettings(file, QSettings::IniFormat).contains(u"mainWindow/geometry"_s));
    rig::Windows again;
    again.main->setSettings(settings());
    QCOMPARE(again.main->size(), QSize(1000, 700));
    QCOMPARE(again.grid()->horizontalHeader()->sectionSize(sport), 321);
    // Restoring the widths must not bring back a column that the grid hides.
    QVERIFY(again.grid()->horizontalHeader()->isSectionHidden(int(store::Column::PercA)));
    // A new snapshot keeps the widths the user chose.
    again.serve({rig::twoWay()});
    again.refresh();
    QCOMPARE(again.grid()->horizontalHeader()->sectionSize(sport), 321);
}

// The generated code is included here because the class with Q_OBJECT lives in a .cpp file. The
// tests defined further down run as well: they are declared in the class above, which is all that
// main() and the generated code need.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

void TestMainWindow::refreshTellsWhenItPutsTheDefaultAmountBack_data()
{
    QTest::addColumn<QString>("typed"); // empty: nothing typed
    QTest::addColumn<bool>("keep");     // "Keep my trade amount across refreshes"
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("stakeA");
    // The note is due only when an amount other than the default is replaced. With 750.5 typed and
    // not kept, the amount falls back to 500 and the stake to 246.99.
    QTest::newRow("typed, put back") << u"750.5"_s << false << u"500"_s << u"Trade amount back to the default 500"_s
                                     << u"246.99"_s;
    QTest::newRow("typed the default: nothing replaced") << u"500"_s << false << u"500"_s << QString() << u"246.99"_s;
    QTest::newRow("nothing typed") << QString() << false << u"500"_s << QString() << u"246.99"_s;
    // A kept amount is split again by the refresh, giving 750.5 * 2.05 / 4.15 = 370.73, and
    // nothing was replaced that would need a note.
    QTest::newRow("typed and kept") << u"750.5"_s << true << u"750.5"_s << QString() << u"370.73"_s;
    QTest::newRow("kept, nothing typed: the default") << QString() << true << u"500"_s << QString() << u"246.99"_s;
}

void TestMainWindow::refreshTellsWhenItPutsTheDefaultAmountBack()
{
    QFETCH(QString, typed);
    QFETCH(bool, keep);
    QFETCH(QString, amount);
    QFETCH(QString, note);
    QFETCH(QString, stakeA);
    rig::Windows w;
    ui::MarkSettings settings;
    settings.keepTradeAmount = keep;
    // The setting is applied before the first download, so every refresh in the test works under
    // it.
    w.main->lineWatch().applySettings(settings);
    w.serve({rig::twoWay()});
    w.refresh();
    auto *edit = w.mainChild<QLineEdit>(mw::tradeAmount);
    // The text is typed key by key and not set by code, since the note depends on what the user
    // typed.
    if (!typed.isEmpty()) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);
    }
    w.refresh();
    QCOMPARE(edit->text(), amount);
    QCOMPARE(w.text(mw::stakeA), stakeA);
    auto *panelNote = w.mainChild<QLabel>(mw::panelNote);
    // A hidden note counts as an empty text, so one comparison covers both the rows with a note
    // and those without.
    QCOMPARE(panelNote->isVisible() ? panelNote->text() : QString(), note);

    // Told once: the next answer replaces nothing the user typed.
    w.refresh();
    QVERIFY(!panelNote->isVisible());
    QCOMPARE(edit->text(), amount);
    QVERIFY(w.boxes.shown.isEmpty());
    QVERIFY(w.boxes.errors.isEmpty());
}

namespace {

// Opens the grid's menu on a row and picks its entry (0 first); returns the entries it offered.
QStringList pickFromGridMenu(rig::Windows &w, int row, int entry)
{
    QStringList entries;
    // The menu runs its own event loop inside the sendEvent() call below, so nothing after that
    // call happens until it closes. The timer fires within that loop, finds the open popup and
    // works it from inside.
    QTimer chooser;
    chooser.setInterval(10);
    QObject::connect(&chooser, &QTimer::timeout, &chooser, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // The timer stops as soon as the menu is found, so the choice is made once even if the key
        // clicks let more events through.
        chooser.stop();
        for (const QAction *action : menu->actions())
            entries << action->text();
        // No entry is active when the menu opens and the first Down goes to entry 0, so entry n
        // takes n + 1 presses: two for entry 1.
        for (int i = 0; i <= entry; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    chooser.start();
    QTableView *grid = w.grid();
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    // The position is given twice, in viewport coordinates to find the row and in screen
    // coordinates to place the menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &click);
    // The entries are filled by the time the menu has closed. If no menu had opened, the list
    // would be empty and the caller's comparison would fail.
    return entries;
}

} // namespace

void TestMainWindow::gridMenuKeepsPlanStakesOnceTheJournalIsThere()
{
    rig::Windows w;
    // The opener only counts its calls, so the test needs no journal window.
    int journalOpened = 0;
    w.main->setJournalOpener([&journalOpened] { ++journalOpened; });
    w.serve({rig::twoWay()});
    w.refresh();
    QTRY_COMPARE(w.listed(), 1);

    const QStringList offered{u"Plan stakes..."_s, u"Trade journal…"_s};
    // The second entry is picked first. The offer is compared on both visits, so using the journal
    // must not cost the menu its planner entry.
    QCOMPARE(pickFromGridMenu(w, 0, 1), offered);
    QCOMPARE(journalOpened, 1);
    QCOMPARE(pickFromGridMenu(w, 0, 0), offered);
    ui::PlannerWindow *planner = w.main->planner().window();
    QVERIFY(planner && planner->isVisible());
    // The count is still one: picking the planner must not open the journal as well.
    QCOMPARE(journalOpened, 1);
}

// A name with direction controls would pose as another ("\u202Eevil.exe\u202C" shows as "exe.live"), and a
// right-to-left name would carry the figures beside it along: the grid, the panel and its tooltips show them
// marked and isolated, while the line keeps its texts for the trade.
void TestMainWindow::feedTextsShowMarkedAndIsolated()
{
    const QString evil = u"\u202Eevil.exe\u202C"_s;
    // A direction control is replaced by its Unicode abbreviation between angle brackets, so
    // U+202E shows as RLO and U+202C as PDF. The letters between them then stand in the order they
    // were sent.
    const QString markedEvil = u"\u27E8RLO\u27E9evil.exe\u27E8PDF\u27E9"_s;
    const QString hebrew = u"\u05D4\u05E4\u05D5\u05E2\u05DC \u05EA\u05DC \u05D0\u05D1\u05D9\u05D1 Reserves"_s;
    // A right-to-left name keeps its letters and is wrapped between U+2068, first strong isolate,
    // and U+2069, which ends it. The text around it is then laid out on its own.
    const QString isolatedHebrew = u"\u2068"_s + hebrew + u"\u2069"_s;
    rig::Settings settings;
    settings.bookmakers << testsupport::TestBookmaker{evil, u"http://x.example/"_s}; // lines list known ones only
    rig::Windows w(settings);
    Line line = rig::twoWay();
    line.bookmakerA = evil;
    line.playerA = hebrew;
    line.playerB = u"Rovers\u2066"_s; // an isolate left open would swallow " (2.05)"
    w.serve({line});
    w.refresh();
    QVERIFY2(w.boxes.errors.isEmpty(), qPrintable(w.boxes.errors.join(u'\n')));
    QTRY_COMPARE(w.listed(), 1);

    QAbstractItemModel *grid = w.grid()->model();
    QCOMPARE(grid->index(0, int(store::Column::BookmakerA)).data().toString(), markedEvil);
    QCOMPARE(grid->index(0, int(store::Column::PlayerA)).data().toString(), isolatedHebrew);
    // A plain left-to-right name gets neither marks nor isolates, so ordinary texts stay exactly
    // as the feed sent them.
    QCOMPARE(grid->index(0, int(store::Column::BookmakerB)).data().toString(), u"Omega"_s);
    QCOMPARE(w.text(mw::bookmakerA), markedEvil);
    // The isolate closes before the odds, so " (2.1)" stays to the right of the name in the label.
    QCOMPARE(w.text(mw::oddsA), u"Odds: "_s + isolatedHebrew + u" (2.1)"_s);
    QCOMPARE(w.text(mw::oddsB), u"Odds: Rovers\u27E8LRI\u27E9 (2.05)"_s);
    QCOMPARE(w.text(mw::stakeA), u"246.99"_s); // the split is the line's own

    // The cut odds label shows the whole text on hover, marked and isolated as the label is.
    auto *odds = w.mainChild<QLabel>(mw::oddsA);
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
    // As in the other tooltip test, the label has to be cut for the hover text to matter.
    QVERIFY(odds->sizeHint().width() > odds->width());
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), odds->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(odds, &help);
    QCOMPARE(rig::toolTipShows(QToolTip::text()), u"Odds: "_s + isolatedHebrew + u" (2.1)"_s);
    QToolTip::hideText();

    // What is traded and stored keeps the feed's texts.
    QVERIFY(w.main->tradeLine());
    // The marks exist only on screen. If the marked name went into the trade, it would no longer
    // match the bookmaker in the store, which is kept under the feed's spelling.
    QCOMPARE(w.main->tradeLine()->a.bookmaker, evil);
    QCOMPARE(w.main->tradeLine()->a.player, hebrew);
    QCOMPARE(w.main->lines().snapshot()->text(0, store::Column::BookmakerA), evil);
    QVERIFY(w.boxes.errors.isEmpty());
}
