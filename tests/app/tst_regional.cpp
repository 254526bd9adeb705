// The whole program under the regional settings it is started with: CTest runs this once under C and once under
// a comma locale, and both runs must see the same texts, the ones the service and the arithmetic write.

#include "app/logindialog.h"
#include "app/startup.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"
#include "ui/bookmakerwindow.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/optionswindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace mw = ui::mainwindow;
namespace {

// Returns the first top-level widget of type T, or null if there is none. Hidden widgets count
// only with shown = false, which the test needs to read the options window without opening it.
template <typename T> T *topLevel(bool shown = true)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && (widget->isVisible() || !shown))
            return found;
    }
    return nullptr;
}

using ui::Cell;
using ui::Side;
using ui::bookmakerwindow::cellName;

// The shown bookmaker window of the side.
ui::BookmakerWindow *bookmakerWindow(Side side)
{
    // Both sides use the same class, so topLevel() would return whichever comes first; side()
    // tells them apart.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<ui::BookmakerWindow *>(widget);
            found && found->isVisible() && found->side() == side)
            return found;
    }
    return nullptr;
}

// Looks for a label, then a line edit, then a button of that name. If there is none, the result is
// a marker such as "<no stakeA>", so a missing widget shows up in the compared texts instead of
// crashing the test.
QString textOf(const QWidget *window, const QString &name)
{
    if (auto *label = window->findChild<QLabel *>(name))
        return label->text();
    if (auto *edit = window->findChild<QLineEdit *>(name))
        return edit->text();
    if (auto *button = window->findChild<QPushButton *>(name))
        return button->text();
    return u"<no "_s + name + u">"_s;
}

// Steps taken one after the other from the event loop, each when its condition holds; the program's own
// modal login and main loop run meanwhile.
class Script final : public QObject
{
public:
    struct Step
    {
        QString name;
        // Asked again on every tick until it returns true, so it must neither block nor act on the
        // program.
        std::function<bool()> ready;
        // Run once, on the tick where ready() first returned true.
        std::function<void()> act;
    };

    // The clock starts here, so the script must be built before the call that runs the program.
    // Its ticks arrive whenever an event loop runs, including the login's.
    explicit Script(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(20);
        m_deadline.start();
    }

    QString stuckAt; // the step that never became ready, empty when all ran

private:
    void poll()
    {
        if (m_next == m_steps.size()) {
            m_timer.stop();
            return;
        }
        // One limit of 30 s for all steps together, not for each. Past it, the name of the waiting
        // step is kept, the windows are closed and the event loop is told to quit, so that the
        // program's run ends and the test can report the step.
        if (m_deadline.elapsed() > 30000) {
            m_timer.stop();
            stuckAt = m_steps[m_next].name;
            for (QWidget *widget : QApplication::topLevelWidgets())
                widget->close();
            QCoreApplication::quit();
            return;
        }
        // The reference stays valid during act(), because m_steps doesn't change after
        // construction.
        const Step &step = m_steps[m_next];
        if (!step.ready())
            return;
        // Counted before act() runs, since a step may itself run an event loop, as the login click
        // does; the step is then already marked as taken.
        ++m_next;
        step.act();
    }

    QList<Step> m_steps;
    // Index of the step to take next; equal to the number of steps once all have run.
    qsizetype m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_deadline;
};

} // namespace

// Runs the whole program once, from login to bookmaker windows, and collects the texts a user
// would read into one list. The list is compared with fixed strings that use a decimal point, so a
// figure such as 2.1 read or written with a comma fails the test.
class TestRegional final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void figuresReadTheSameUnderEveryLocale();
};

// Sends the standard paths to test locations, so the run leaves the user's own settings and data
// alone.
void TestRegional::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestRegional::figuresReadTheSameUnderEveryLocale()
{
    // Puts into the log which decimal sign this run was made under.
    qInfo() << "decimal point of the regional settings:" << QLocale::system().decimalPoint();

    // The two names are the ones in the served line below, and 500 and 99.5 come back as the
    // default amount and arbitrage level that the options window shows.
    testsupport::TestDatabase database(
        {{u"Alpha Bet"_s, u"http://127.0.0.1:1/alpha"_s}, {u"Omega"_s, u"http://127.0.0.1:1/omega"_s}}, 1, 500, 99.5);
    testsupport::TestServer server;
    testsupport::TestResponse loggedIn;
    loggedIn.body = "Success!";
    server.respond("/login.php", loggedIn);
    testsupport::TestResponse lines;
    // The odds arrive as text with a decimal point, whatever the regional settings, so reading
    // them is tested as well as writing them.
    lines.body = "(4.91,'Soccer','21/12 19:45','Alpha Bet','Lions','2.1','47.6','Omega','Tigers','2.05','48.8',"
                 "'NA','NA','0','1');";
    server.respond("/getdata.php", lines);

    app::AppConfig config;
    config.serverBaseUrl = server.baseUrl().toString();
    config.supportContact = u"help@example.test"_s;
    config.serviceName = u"Test Lines"_s;
    config.databasePath = database.path();

    QStringList boxes;
    ui::MessageBox::setHook([&](const ui::ShownMessage &shown) { boxes << shown.text; });
    // The hook refers to the local list boxes. The guard removes it on every way out, including
    // the early return of a failed check, and before boxes is destroyed.
    const auto unhook = qScopeGuard([] { ui::MessageBox::setHook({}); });

    QStringList seen;
    const auto note = [&](const QWidget *window, const QStringList &names) {
        for (const QString &name : names)
            seen << name + u' ' + textOf(window, name);
    };
    // The expected figures follow from the odds 2.1 and 2.05 on 500. Stake A is 500 * 2.05 / 4.15
    // = 246.99 and stake B is 500 * 2.1 / 4.15 = 253.01. The returns use the rounded stakes:
    // 246.99 * 2.1 = 518.68 and 253.01 * 2.05 = 518.67, hence profits of 18.68 and 18.67.
    const QStringList panel{mw::oddsA, mw::oddsB, mw::tradeAmount, mw::stakeA, mw::profitA, mw::stakeB, mw::profitB};
    const QStringList cells{
        cellName(Cell::Euro, Side::A),     cellName(Cell::Italian, Side::A), cellName(Cell::American, Side::A),
        cellName(Cell::British, Side::A),  cellName(Cell::Place, Side::A),   cellName(Cell::Profit, Side::A),
        cellName(Cell::Return, Side::A),   cellName(Cell::Euro, Side::B),    cellName(Cell::Italian, Side::B),
        cellName(Cell::American, Side::B), cellName(Cell::British, Side::B), cellName(Cell::Place, Side::B),
        cellName(Cell::Profit, Side::B),   cellName(Cell::Return, Side::B)};
    // Declared outside the steps because one lambda sets them and a later statement or step reads
    // them.
    ui::MainWindow *mainWindow = nullptr;
    ui::BookmakerWindow *windowA = nullptr;

    Script script({
        {u"login window"_s, [] { return topLevel<app::LoginDialog>() != nullptr; },
         [] {
             auto *login = topLevel<app::LoginDialog>();
             QTest::keyClicks(login->findChild<QLineEdit *>(app::logindialog::userName), u"demo"_s);
             QTest::keyClicks(login->findChild<QLineEdit *>(app::logindialog::password), u"secret"_s);
             QTest::mouseClick(login->findChild<QPushButton *>(app::logindialog::login), Qt::LeftButton);
         }},
        {u"a computed line"_s,
         [&] {
             // Assigned in the condition, so the action can use the pointer without looking the
             // window up again.
             mainWindow = topLevel<ui::MainWindow>();
             // The download handled: the countdown runs again.
             return mainWindow && mainWindow->lines().rowCount() == 1 && textOf(mainWindow, mw::countdown) == u"60"_s;
         },
         [&] {
             seen << u"grid "_s + mainWindow->lines().index(0, 0).data().toString();
             note(topLevel<ui::OptionsWindow>(false),
                  {ui::optionswindow::defaultAmount, ui::optionswindow::arbitrageLevel});
             note(mainWindow, panel);
             QTest::mouseClick(mainWindow->findChild<QPushButton *>(ui::mainwindow::placeTrades), Qt::LeftButton);
             windowA = bookmakerWindow(Side::A);
             // Without both windows the rest can't be read. The note spoils the comparison, and
             // closing the main window lets the program end now instead of at the script's limit.
             if (!windowA || !bookmakerWindow(Side::B)) {
                 seen << u"no bookmaker windows"_s;
                 mainWindow->close();
                 return;
             }
             note(windowA, cells);
             // A new total, typed: both windows recompute.
             auto *total = windowA->findChild<QLineEdit *>(ui::bookmakerwindow::totalTraded);
             // With the cursor at the end, Backspace turns "500" into "50". The stakes become 24.7
             // and 25.3, and the return of side A is 24.7 * 2.1 = 51.87.
             total->setFocus();
             total->end(false);
             QTest::keyClick(total, Qt::Key_Backspace);
             // Read from the window of side B although the total was typed in that of side A,
             // which shows that the change reaches the other window.
             note(bookmakerWindow(Side::B),
                  {QString(ui::bookmakerwindow::totalTraded), cellName(Cell::Place, Side::A),
                   cellName(Cell::Place, Side::B), cellName(Cell::Return, Side::A), cellName(Cell::Return, Side::B)});
             // Ends the program's main loop, so that the call below returns.
             mainWindow->close();
         }},
    });

    QApplication *application = qApp;
    // Blocks until the program ends; the script does its work from the event loops that run inside
    // this call.
    app::runVelmora(*application, config);

    // The checks go from cause to effect: a stuck step or an unexpected message box says more than
    // the list of texts that would differ because of it.
    QVERIFY2(script.stuckAt.isEmpty(), qPrintable(u"never reached: "_s + script.stuckAt));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u" | "_s)));
    // clang-format off
    QCOMPARE(seen, (QStringList{
        u"grid 4.91"_s,
        QString(ui::optionswindow::defaultAmount) + u" 500"_s, QString(ui::optionswindow::arbitrageLevel) + u" 99.5"_s,
        mw::oddsA + u" Odds: Lions (2.1)"_s, mw::oddsB + u" Odds: Tigers (2.05)"_s, mw::tradeAmount + u" 500"_s,
        mw::stakeA + u" 246.99"_s, mw::profitA + u" 18.68"_s, mw::stakeB + u" 253.01"_s, mw::profitB + u" 18.67"_s,
        cellName(Cell::Euro, Side::A) + u" 2.1"_s, cellName(Cell::Italian, Side::A) + u" 110"_s, cellName(Cell::American, Side::A) + u" +110"_s, cellName(Cell::British, Side::A) + u" 11/10"_s, cellName(Cell::Place, Side::A) + u" 246.99"_s, cellName(Cell::Profit, Side::A) + u" 18.68"_s, cellName(Cell::Return, Side::A) + u" 518.68"_s,
        cellName(Cell::Euro, Side::B) + u" 2.05"_s, cellName(Cell::Italian, Side::B) + u" 105"_s, cellName(Cell::American, Side::B) + u" +105"_s, cellName(Cell::British, Side::B) + u" 21/20"_s, cellName(Cell::Place, Side::B) + u" 253.01"_s, cellName(Cell::Profit, Side::B) + u" 18.67"_s, cellName(Cell::Return, Side::B) + u" 518.67"_s,
        ui::bookmakerwindow::totalTraded + u" 50"_s, cellName(Cell::Place, Side::A) + u" 24.7"_s, cellName(Cell::Place, Side::B) + u" 25.3"_s, cellName(Cell::Return, Side::A) + u" 51.87"_s, cellName(Cell::Return, Side::B) + u" 51.86"_s,
    }));
    // clang-format on
}

QTEST_MAIN(TestRegional)
#include "tst_regional.moc"
