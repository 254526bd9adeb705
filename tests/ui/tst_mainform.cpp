// The main window driven as a user and the feed drive it: the trade amount, the split in the panel, the
// bookmaker links, the grid the feed fills, and leaving while a download runs.

#include "tests/ui/tst_mainform_rig.h"

#include "ui/bookmakerform.h"
#include "ui/browser.h"
#include "feed/lines.h"
#include "ui/style.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

using rig::Line;

namespace {

using Texts = QList<std::pair<const char *, QString>>;

// Every control named keeps the text given.
void comparePanel(const rig::Windows &w, const Texts &expected)
{
    // QFAIL returns only from this helper, so the first mismatch ends the comparison and is
    // recorded, while the calling test goes on to its next line.
    for (const auto &[name, text] : expected) {
        if (w.text(name) != text)
            QFAIL(qPrintable(
                QStringLiteral("%1 shows \"%2\", expected \"%3\"").arg(QString::fromLatin1(name), w.text(name), text)));
    }
}

const Texts twoWayPanel{{"Edit2", "246.99"},
                        {"Label16", "18.68"},
                        {"Edit3", "253.01"},
                        {"Label17", "18.67"},
                        {"Label1", "Odds: Team A (2.1)"},
                        {"Label2", "Odds: Team B (2.05)"},
                        {"Label6", "Alpha Bet"},
                        {"Label7", "Omega"}};

// Rounding each stake to cents makes them add up to 499.99, and the profits differ by a cent for
// the same reason: 176.67 * 3.2 - 500 = 65.34. The bookmaker labels are not listed, since
// guardSkipsLowFigures shows this panel with a changed name for A.
const Texts threeWayPanel{{"Edit2", "176.67"},
                          {"Label16", "65.34"},
                          {"Edit3", "157.04"},
                          {"Label17", "65.34"},
                          {"Edit4", "166.28"},
                          {"Label18", "65.35"},
                          {"Label1", "Odds: Home (3.2)"},
                          {"Label2", "Odds: Away (3.6)"}};

// The order matters: guardSkipsLowFigures takes the first eight entries as the part a two-way
// split would overwrite. Keep the draw controls, Edit1 and Label19 after them, because Label19
// changes with a download even when no split is computed.
const Texts designPanel{{"Label1", "Odds: TeamA"}, {"Label6", "Bookmaker A"},   {"Edit2", ""}, {"Label16", "0"},
                        {"Label2", "Odds: TeamB"}, {"Label7", "Bookmaker B"},   {"Edit3", ""}, {"Label17", "0"},
                        {"Label5", "Draw Odds:"},  {"Label8", "Bookmaker"},     {"Edit4", ""}, {"Label18", "0"},
                        {"Edit1", "500"},          {"Label19", "Refreshing..."}};

void clickLabel(rig::Windows &w, const char *name)
{
    QTest::mouseClick(w.mainChild<QLabel>(name), Qt::LeftButton);
}

} // namespace

// QtTest runs the private slots in the order declared, and a test with a matching _data slot once
// per row. Each test builds its own rig::Windows, so texts, served lines and recorded messages
// start afresh.
class TestMainForm final : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheDesignTexts();
    void tradeAmountTakesDigitsOnly_data();
    void tradeAmountTakesDigitsOnly();
    void emptiedTradeAmountBecomesZero_data();
    void emptiedTradeAmountBecomesZero();
    void twoWayLineLeavesTheDrawBox();
    void guardSkipsLowFigures_data();
    void guardSkipsLowFigures();
    void bookmakerLinks_data();
    void bookmakerLinks();
    void namesLightUpUnderTheMouse_data();
    void namesLightUpUnderTheMouse();
    void feedFillsTheGrid();
    void wheelDoesNotScrollTheGrid();
    void optionsButtonBringsTheOptionsWindow();
    void placeTradesTakesThePanelAndTheLine();
    void exitDuringADownloadEndsItQuietly();
};

void TestMainForm::startsWithTheDesignTexts()
{
    rig::Windows w;
    comparePanel(w, designPanel);
    QCOMPARE(w.main->windowTitle(), QStringLiteral("Velmora V1.6 - Test Lines"));
    QCOMPARE(w.main->size(), QSize(801, 551));
    QCOMPARE(w.mainChild<QPushButton>("bsSkinSpeedButton1")->text(), QStringLiteral("Place\nTrades"));
    QVERIFY(!w.mainChild<QLabel>("Label20")->isVisible());
    // No lines are open until a first download has been stored and listed.
    QVERIFY(!w.main->lines().isOpen());
}

void TestMainForm::tradeAmountTakesDigitsOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Every row starts from the design amount 500 with the cursor at its end, so a dropped key
    // leaves "500" and accepted digits are appended.
    QTest::newRow("letter dropped") << "a"
                                    << "500";
    QTest::newRow("point dropped") << "."
                                   << "500";
    QTest::newRow("minus dropped") << "-"
                                   << "500";
    QTest::newRow("digits kept") << "25"
                                 << "50025";
    QTest::newRow("backspace works") << "\b"
                                     << "50";
}

void TestMainForm::tradeAmountTakesDigitsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    rig::Windows w;
    auto *edit = w.mainChild<QLineEdit>("Edit1");
    // Moves the cursor to the end without selecting; with the text selected, typing "25" would
    // give "25" instead of "50025".
    edit->end(false);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), expected);
    // Refused keys are dropped silently: neither a message nor an error may appear.
    QVERIFY(w.boxes.shown.isEmpty());
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainForm::emptiedTradeAmountBecomesZero_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<QStringList>("zeroed");
    // Only the controls the line's split wrote are expected to turn to "0"; the draw stake and its
    // profit are added for the three-way line.
    QTest::newRow("two-way") << rig::twoWay() << QStringList{"Edit2", "Label16", "Edit3", "Label17"};
    QTest::newRow("three-way") << rig::threeWay()
                               << QStringList{"Edit2", "Label16", "Edit3", "Label17", "Edit4", "Label18"};
}

void TestMainForm::emptiedTradeAmountBecomesZero()
{
    QFETCH(Line, line);
    QFETCH(QStringList, zeroed);
    rig::Windows w;
    w.serve({line});
    w.refresh();
    // Makes sure a real split is on show first, otherwise the zeros checked below would prove
    // nothing. Draw odds of "NA" mark a two-way line.
    QCOMPARE(w.text("Edit2"), line.oddsD == u"NA" ? QStringLiteral("246.99") : QStringLiteral("176.67"));

    auto *edit = w.mainChild<QLineEdit>("Edit1");
    QStringList amountWhileShown;
    // The hook runs while the message is being shown, which is the only moment to see what the
    // edit holds at that point. It also appends to w.boxes.shown, because the checks below read
    // the message from there.
    ui::MessageBox::setHook([&](const ui::ShownMessage &message) {
        w.boxes.shown << message;
        amountWhileShown << edit->text();
    });
    // Selecting everything first empties the edit with a single key press, so exactly one message
    // is expected.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);

    QCOMPARE(w.boxes.texts(), QStringList{"Please enter a valid amount for the default trade amount"});
    QCOMPARE(w.boxes.shown.first().title, QStringLiteral("Velmora"));
    QCOMPARE(w.boxes.shown.first().kind, ui::ShownMessage::Kind::Plain);
    QCOMPARE(amountWhileShown, QStringList{QString()}); // the message comes before the "0"
    QCOMPARE(edit->text(), QStringLiteral("0"));
    for (const QString &name : zeroed)
        QCOMPARE(w.text(qPrintable(name)), QStringLiteral("0"));
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainForm::twoWayLineLeavesTheDrawBox()
{
    rig::Windows w;
    w.serve({rig::twoWay(), rig::threeWay()}); // listed by figure: the two-way line first
    w.refresh();
    QCOMPARE(w.main->currentRow(), 0);
    comparePanel(w, twoWayPanel);
    // With no three-way line computed yet, the draw box still has its design texts.
    comparePanel(w, {{"Edit4", ""}, {"Label18", "0"}});

    w.select(1);
    comparePanel(w, threeWayPanel);

    w.select(0);
    comparePanel(w, twoWayPanel);
    comparePanel(w, {{"Edit4", "166.28"}, {"Label18", "65.35"}}); // the three-way line's draw stays
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainForm::guardSkipsLowFigures_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<bool>("computed");
    // A split is computed only if the figure, rounded to a whole number, is above zero. Halves
    // round to the even neighbour, so 0.5 gives 0 and is skipped while 1.5 gives 2; 0.51 gives 1
    // and is computed, which truncation would not do.
    QTest::newRow("0.5 rounds to 0: skipped") << "0.5" << false;
    QTest::newRow("0: skipped") << "0" << false;
    QTest::newRow("negative: skipped") << "-3" << false;
    QTest::newRow("0.51: computed") << "0.51" << true;
    QTest::newRow("1.5 rounds to 2: computed") << "1.5" << true;
}

void TestMainForm::guardSkipsLowFigures()
{
    QFETCH(QString, figure);
    QFETCH(bool, computed);
    rig::Windows w;
    Line probe = rig::twoWay();
    probe.arbitrage = figure;
    Line earlier = rig::threeWay();
    // The figure 50 is above every probe figure, so in the ascending list the probe is row 0 and
    // this line row 1 for each data row.
    earlier.arbitrage = QStringLiteral("50");
    // A name of its own for A lets Label6 tell which line's names are on show after the skip.
    earlier.bookmakerA = QStringLiteral("Zeta");
    w.serve({probe, earlier});
    w.refresh();
    // The guard concerns the split alone: a line with a low or negative figure is still listed.
    QCOMPARE(w.listed(), 2);

    // The first line is current after the download: a skipped one leaves the design texts.
    comparePanel(w, computed ? twoWayPanel : designPanel.mid(0, 8));

    // After another line was computed, a skipped one leaves that line's split, names and odds on show.
    w.select(1);
    comparePanel(w, threeWayPanel);
    w.select(0);
    if (computed) {
        comparePanel(w, twoWayPanel);
    } else {
        comparePanel(w, threeWayPanel);
        QCOMPARE(w.text("Label6"), QStringLiteral("Zeta"));
    }
}

void TestMainForm::bookmakerLinks_data()
{
    QTest::addColumn<QString>("addressB");
    QTest::addColumn<bool>("opened");
    // Only http and https addresses with a host are opened, after trimming spaces around them. The
    // other rows each break one of these conditions, and a click must then do nothing, without an
    // error.
    QTest::newRow("https with a query") << "https://omega.example/bet?x=1" << true;
    QTest::newRow("http, padded") << " http://omega.example/ " << true;
    QTest::newRow("javascript: ignored") << "javascript:alert(1)" << false;
    QTest::newRow("file: ignored") << "file:///etc/passwd" << false;
    QTest::newRow("no host ignored") << "http://" << false;
    QTest::newRow("no scheme ignored") << "omega.example" << false;
    QTest::newRow("malformed ignored") << "http://exa mple.com/" << false;
    QTest::newRow("empty ignored") << "" << false;
}

void TestMainForm::bookmakerLinks()
{
    QFETCH(QString, addressB);
    QFETCH(bool, opened);
    rig::Settings settings;
    // Only B's address varies; A's stays valid, so each row also shows that a refused address for
    // B does not disturb A's link.
    settings.bookmakers = {{"Alpha Bet", "http://alpha.example/"}, {"Omega", addressB}};
    rig::Windows w(settings);

    // Before a split the names are their placeholders, which open nothing.
    w.serve({rig::twoWay()});
    clickLabel(w, "Label6");
    clickLabel(w, "Label7");
    QVERIFY(w.opened.isEmpty());

    w.refresh();
    QCOMPARE(w.text("Label7"), QStringLiteral("Omega"));
    clickLabel(w, "Label6");
    QCOMPARE(w.opened, QList<QUrl>{QUrl(QStringLiteral("http://alpha.example/"))});
    // Cleared so that the next comparison sees only what the click on B opened.
    w.opened.clear();
    clickLabel(w, "Label7");
    // The padded address is expected in its trimmed form.
    QCOMPARE(w.opened, opened ? QList<QUrl>{QUrl(addressB.trimmed())} : QList<QUrl>{});
    clickLabel(w, "Label8"); // lights up, links nowhere
    QCOMPARE(w.opened.size(), opened ? 1 : 0);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainForm::namesLightUpUnderTheMouse_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bookmaker A") << "Label6";
    QTest::newRow("bookmaker B") << "Label7";
    QTest::newRow("draw box") << "Label8";
}

void TestMainForm::namesLightUpUnderTheMouse()
{
    QFETCH(QString, name);
    rig::Windows w;
    auto *label = w.main->findChild<QLabel *>(name);
    // Reads the palette afresh at each call, since the label's colour changes between the checks.
    const auto colour = [label] { return label->palette().color(QPalette::Active, label->foregroundRole()); };
    QCOMPARE(colour(), ui::captionColour());

    // Enter and leave are sent straight to the label and handled before sendEvent returns, so
    // these checks do not depend on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(label, &enter);
    QCOMPARE(colour(), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    QCOMPARE(colour(), ui::captionColour());
    // After the leave event has put the caption colour back, moving the mouse over the label must
    // light it again.
    QTest::mouseMove(label, QPoint(3, 3));
    QCOMPARE(colour(), QColor(0, 0, 255));
}

void TestMainForm::feedFillsTheGrid()
{
    rig::Settings settings;
    settings.sql << QStringLiteral("INSERT INTO exclude (Bookmaker) VALUES ('Zeta')");
    rig::Windows w(settings);

    // The altered figures identify the lines: if this one slipped through the exclusion, a "1"
    // would head the list, and the next one would add a "3".
    Line excludedA = rig::twoWay();
    excludedA.bookmakerA = QStringLiteral("Zeta");
    excludedA.arbitrage = QStringLiteral("1");
    Line excludedOnlyB = rig::twoWay();
    excludedOnlyB.bookmakerB = QStringLiteral("Zeta");
    excludedOnlyB.arbitrage = QStringLiteral("3");
    // This and the next line sit on either side of the upper limit: 100.5 is left out, exactly 100
    // is listed.
    Line aboveLevel = rig::twoWay();
    aboveLevel.arbitrage = QStringLiteral("100.5");
    Line atLevel = rig::twoWay();
    atLevel.arbitrage = QStringLiteral("100");
    // Keeps the two-way figure, so if it were listed "1.5" would appear twice.
    Line unknownBookmaker = rig::twoWay();
    unknownBookmaker.bookmakerB = QStringLiteral("Nobody");
    w.serve({rig::threeWay(), excludedA, aboveLevel, rig::twoWay(), excludedOnlyB, atLevel, unknownBookmaker});

    auto *amount = w.mainChild<QLineEdit>("Edit1");
    amount->setText(QStringLiteral("750")); // typed by the user; the download puts the default back
    w.refresh();

    QCOMPARE(w.server.requestCount("/getdata.php"), 1);
    QCOMPARE(w.server.requests().first().queryItems().queryItemValue(QStringLiteral("username")),
             QStringLiteral("tester"));
    // All seven lines are stored although three are listed, so the filtering applies to what is
    // shown, not to what is saved.
    QCOMPARE(w.db.scalar(QStringLiteral("SELECT count(*) FROM arbit")).toInt(), 7);
    QAbstractItemModel *model = w.grid()->model();
    QStringList figures;
    for (int row = 0; row < model->rowCount(); ++row)
        figures << model->index(row, int(feed::Column::Arbitrage)).data().toString();
    QCOMPARE(figures, (QStringList{"1.5", "2.5", "100"})); // an excluded bookmaker is left out as B too
    QCOMPARE(w.main->currentRow(), 0);
    QCOMPARE(amount->text(), QStringLiteral("500"));
    comparePanel(w, twoWayPanel);
    QCOMPARE(w.text("Label19"), QStringLiteral("60"));
    QVERIFY(w.mainChild<QLabel>("Label20")->isHidden());

    // The grid shows the eleven columns of a line with their titles, widths in characters, the rest hidden.
    QHeaderView *header = w.grid()->horizontalHeader();
    QStringList titles;
    for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section))
            titles << model->headerData(section, Qt::Horizontal).toString();
    }
    QCOMPARE(titles, (QStringList{"Arbitrage", "Sport", "Date", "Bookmaker A", "Player A", "Odds A", "Bookmaker B",
                                  "Player B", "Odds B", "Draw", "Odds D"}));
    // Comparing the difference of two widths cancels any fixed padding the columns share: 23
    // characters less 9 leaves 14 average character widths, or 98 pixels if a character is 7 wide.
    const int charWidth = w.grid()->fontMetrics().averageCharWidth();
    QCOMPARE(header->sectionSize(int(feed::Column::Sport)) - header->sectionSize(int(feed::Column::aDate)),
             charWidth * (23 - 9));
    QVERIFY(w.grid()->verticalHeader()->isVisible()); // the row indicator

    // An error status empties the grid, shows the notice and resets the amount; the stored lines stay.
    w.serve(rig::answer(503, "busy"));
    // An amount other than the default makes the reset after a failed download visible.
    amount->setText(QStringLiteral("42"));
    w.refresh();
    QCOMPARE(w.listed(), 0);
    QVERIFY(!w.main->lines().isOpen());
    QVERIFY(w.mainChild<QLabel>("Label20")->isVisible());
    // Label19 is back at 60 after a failure just as after a success, so an error does not stop the
    // refresh cycle.
    QCOMPARE(w.text("Label19"), QStringLiteral("60"));
    QCOMPARE(amount->text(), QStringLiteral("500"));
    QCOMPARE(w.db.scalar(QStringLiteral("SELECT count(*) FROM arbit")).toInt(), 7);

    // The next answer hides the notice again and lists what it brought.
    w.serve({rig::threeWay()});
    w.refresh();
    QCOMPARE(w.listed(), 1);
    QVERIFY(w.mainChild<QLabel>("Label20")->isHidden());
    comparePanel(w, threeWayPanel);
    QVERIFY(w.boxes.errors.isEmpty());
    QVERIFY(w.boxes.shown.isEmpty());
}

void TestMainForm::wheelDoesNotScrollTheGrid()
{
    rig::Windows w;
    QList<Line> many;
    // Figures run from 1 to 1.79 in ascending order, all within the listed range, and 80 rows are
    // more than the grid can show at once.
    for (int i = 0; i < 80; ++i) {
        Line line = rig::twoWay();
        line.arbitrage = QString::number(1 + i * 0.01);
        many << line;
    }
    w.serve(many);
    w.refresh();
    QCOMPARE(w.listed(), 80);
    QScrollBar *bar = w.grid()->verticalScrollBar();
    // Without a scroll range the value would stay 0 whatever the wheel did, and the test would
    // pass for nothing.
    QVERIFY(bar->maximum() > 0);

    // The wheel can turn over the cells or over the scroll bar, and each widget receives its own
    // event, so both are tried with one notch down (-120).
    for (QWidget *target : {w.grid()->viewport(), static_cast<QWidget *>(bar)}) {
        const QPointF at(10, 10);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
        QCOMPARE(bar->value(), 0);
    }
    QCOMPARE(w.main->currentRow(), 0);

    // The keyboard still moves through the lines, and the panel follows.
    QTest::keyClick(w.grid(), Qt::Key_Down);
    QCOMPARE(w.main->currentRow(), 1);
}

void TestMainForm::optionsButtonBringsTheOptionsWindow()
{
    rig::Windows w;
    auto *button = w.mainChild<QPushButton>("sbtnOptions");
    QVERIFY(!w.options->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(w.options->isVisible());
    QVERIFY(w.main->isVisible()); // modeless: both stay

    // Text typed into the open window must survive a second click on the button, which brings the
    // window forward without reloading its fields.
    auto *amount = w.optionsChild<QLineEdit>("DBEdit2");
    amount->selectAll();
    QTest::keyClicks(amount, "750");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(w.options->isVisible());
    QCOMPARE(amount->text(), QStringLiteral("750"));
}

void TestMainForm::placeTradesTakesThePanelAndTheLine()
{
    rig::Windows w;
    ui::TradeWindows trades;
    w.main->setTradeWindows(&trades);
    w.serve({rig::twoWay()});
    w.refresh();
    // Differs from the computed 246.99, so the 240 found below shows that the trade window takes
    // the panel's text rather than working out the split again. B's stake stays 253.01.
    w.mainChild<QLineEdit>("Edit2")->setText(QStringLiteral("240")); // a stake the user typed over
    QTest::mouseClick(w.mainChild<QPushButton>("bsSkinSpeedButton1"), Qt::LeftButton);
    QVERIFY(w.boxes.errors.isEmpty());

    QCOMPARE(trades.windows().size(), std::size_t(2));
    // Windows are looked up by bookmaker name without its space and by side, while ownBookmaker()
    // keeps the name as listed.
    ui::BookmakerForm *a = trades.find(QStringLiteral("AlphaBet"), ui::Side::A);
    ui::BookmakerForm *b = trades.find(QStringLiteral("Omega"), ui::Side::B);
    QVERIFY(a && b);
    QCOMPARE(a->ownBookmaker(), QStringLiteral("Alpha Bet"));
    QCOMPARE(a->total(), QStringLiteral("500"));
    QCOMPARE(a->cellText(ui::Cell::Player, ui::Side::A), QStringLiteral("Team A"));
    QCOMPARE(a->cellText(ui::Cell::Place, ui::Side::A), QStringLiteral("240"));
    QCOMPARE(a->cellText(ui::Cell::Place, ui::Side::B), QStringLiteral("253.01"));
    // Each window loads the address of its own bookmaker, once.
    QCOMPARE(a->browser()->requestedUrls(), QList<QUrl>{QUrl(QStringLiteral("http://alpha.example/"))});
    QCOMPARE(b->browser()->requestedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://omega.example/bet?x=1"))});

    // Pressed again, it refills the same two windows.
    QTest::mouseClick(w.mainChild<QPushButton>("bsSkinSpeedButton1"), Qt::LeftButton);
    QCOMPARE(trades.windows().size(), std::size_t(2));
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestMainForm::exitDuringADownloadEndsItQuietly()
{
    rig::Windows w;
    testsupport::TestResponse silent;
    // The server stays silent, so the request is still pending when the exit button is clicked.
    silent.neverAnswer = true;
    w.serve(silent);
    // Opens the second window too, so that leaving has to close both.
    QTest::mouseClick(w.mainChild<QPushButton>("sbtnOptions"), Qt::LeftButton);
    QVERIFY(w.options->isVisible());

    auto *exit = w.mainChild<QPushButton>("bsSkinButton1");
    bool requestRunning = false;
    // Must be armed before refresh(), which does not return until the request ends; the timer
    // fires while it waits. The state is stored and checked afterwards, because a QVERIFY inside
    // the lambda would return only from the lambda.
    QTimer::singleShot(150, exit, [&] {
        requestRunning = w.main->cycle().isRequesting();
        QTest::mouseClick(exit, Qt::LeftButton);
    });
    w.refresh(); // returns once the request has been aborted
    QVERIFY(requestRunning);
    QVERIFY(!w.main->isVisible());
    QVERIFY(!w.options->isVisible());
    QVERIFY(!w.main->cycle().isRequesting());
    // An inactive timer means no further download is due after leaving.
    QVERIFY(!w.main->cycle().isTimerActive());
    QVERIFY(w.boxes.errors.isEmpty());
    QVERIFY(w.boxes.shown.isEmpty());
    // The text set for the download is still there: the aborted request neither restarted the
    // count at 60 nor was treated as an answer.
    QCOMPARE(w.text("Label19"), QStringLiteral("Refreshing..."));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
