// The stake planner window, driven as a user drives it over a real local database; and its ways in from the
// real main window.

#include "store/bookmakerterms.h"
#include "store/localdb.h"
#include "tests/support/windowrig.h"
#include "ui/linemovednotice.h"
#include "ui/messagebox.h"
#include "ui/numericedit.h"
#include "ui/plannerwindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

using ui::PlannerLine;
using ui::PlannerWindow;
namespace names = ui::plannerwindow;
namespace notice = ui::linemovednotice;

using Refreshes = QList<QList<rig::Line>>;

namespace {

// Builds a line whose leg i takes the i-th player and bookmaker below: leg 1 is Home at Velvet
// Odds, leg 2 Away at Brisk Bet, leg 3 Draw at Harbour Sports. Expected messages and accessible
// names in the tests spell these names out, so changing one here breaks them. At most three odds
// may be passed, since a fourth would index past both lists.
PlannerLine line(const QStringList &odds, const QString &amount)
{
    static const QStringList players{QStringLiteral("Home"), QStringLiteral("Away"), QStringLiteral("Draw")};
    static const QStringList bookmakers{QStringLiteral("Velvet Odds"), QStringLiteral("Brisk Bet"),
                                        QStringLiteral("Harbour Sports")};
    PlannerLine result;
    for (qsizetype i = 0; i < odds.size(); ++i)
        result.legs.push_back({players[i], bookmakers[i], odds[i]});
    result.tradeAmount = amount;
    return result;
}

// One window over its own database file, every box recorded.
struct Planner
{
    // Members are built in declaration order and destroyed in reverse, and this chain depends on
    // it: the folder exists before the database file in it, the database before the terms store,
    // the store before the window that holds a pointer to it. On the way out the window goes first
    // and the folder last.
    Planner() : local(dir.filePath(QStringLiteral("local.sqlite"))), terms(local), window(&terms) {}

    // Finds a control by widget type and object name. A wrong name or type ends the whole test run
    // through qFatal, so callers use the pointer without a check.
    template <typename T> T *child(const QString &name) const
    {
        T *found = window.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    // The planner answers on a thread of its own: what it shows is read once the newest input is answered.
    bool settle() const
    {
        // The wait keeps the event loop running, which lets an answer from the planning thread
        // reach the window. It gives up after Qt's default timeout and returns false; the helpers
        // below ignore that, so a plan that hangs surfaces as a failed comparison in the test.
        return QTest::qWaitFor([this] { return !window.isPlanning(); });
    }
    void open(const PlannerLine &line)
    {
        // The window is filled but not made visible here. Tests that need real visibility or focus
        // call show() themselves.
        window.openFor(line);
        settle();
    }
    QString message() const
    {
        settle();
        return window.message();
    }
    // Reads labels only; for an input field take child<QLineEdit>() and its text.
    QString text(const QString &name) const
    {
        settle();
        return child<QLabel>(name)->text();
    }
    QStringList stakes() const
    {
        settle();
        QStringList shown;
        for (int leg = 1; leg <= 3; ++leg) {
            // isVisibleTo asks whether the label would show if the window did, so this works on a
            // window that was not opened on screen. A two-way line hides the third stake, and the
            // list then has two entries.
            if (child<QLabel>(QStringLiteral("stake%1").arg(leg))->isVisibleTo(&window))
                shown << text(QStringLiteral("stake%1").arg(leg));
        }
        return shown;
    }
    // As the user types: the field emptied, then the text key by key.
    void type(const QString &name, const QString &text) const
    {
        // The name may belong to a plain field or to an editable combo box such as step1. The
        // combo's inner editor does not carry the combo's name, so the second lookup goes through
        // the box.
        QLineEdit *edit = window.findChild<QLineEdit *>(name);
        if (!edit)
            edit = child<QComboBox>(name)->lineEdit();
        // Select and Backspace empty the field even when the new text is empty, which is how the
        // "empty total" row works. The keys then pass through the widget's own input handling one
        // at a time, as setText would not let them; a refused key is simply absent from the
        // result.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        // One wait after the last key is enough, because isPlanning() stays true until the newest
        // input is answered.
        settle();
    }

    // Declared first so that recording starts before the window exists and ends after it is gone.
    rig::Boxes boxes;
    QTemporaryDir dir;
    store::LocalDatabase local;
    store::BookmakerTermsStore terms;
    PlannerWindow window;
};

// A sure two-way line to follow across refreshes: the odds of the worked example, 1.793 against 2.60.
rig::Line followedLine()
{
    rig::Line line = rig::twoWay();
    // 1/1.793 + 1/2.60 is about 0.942, below 1, so the line gives a sure profit. It stays sure at
    // 1.788 (about 0.944), which lets tests take the new odds and record without the question
    // asked for a losing plan.
    line.oddsA = QStringLiteral("1.793");
    line.oddsB = QStringLiteral("2.60");
    return line;
}

// Another line, listed where the followed one goes.
rig::Line otherLine()
{
    rig::Line line = rig::twoWay();
    // Another player and id keep this line from being taken for the followed one when both are
    // listed.
    line.playerA = QStringLiteral("Team C");
    line.id = QStringLiteral("9");
    return line;
}

// The real main window over a loopback feed, with the planner opened on its current line, the first of the lines
// listed at 10:41:07; the refreshes after it are heard at 10:42:07, 10:43:07 and so on.
struct FollowedPlanner
{
    // Sets up the listening before the first refresh, then opens the planner on row 0. A
    // constructor cannot end the calling test with QVERIFY, so the outcome is collected in
    // refreshed, and tests check that before they use anything else here.
    explicit FollowedPlanner(const QList<rig::Line> &first) : shownLines(windows.main->cycle())
    {
        // Has to come before the first refresh, or that one would go unheard and the planner's
        // line would have no listing time.
        shownLines.follow(windows.main->planner());
        // Reading the clock also counts the refresh: the first reading gives 10:41:07 and leaves
        // heard at 1, the second gives 10:42:07. This relies on one reading per refresh; a second
        // reading would shift the expected times and make refresh() fail. Minutes run out after
        // 10:59, so a test can use 19 refreshes at most.
        shownLines.setClock([this] { return QDateTime(QDate(2024, 5, 3), QTime(10, 41 + heard++, 7)); });
        refreshed = refresh(first);
        windows.select(0);
        windows.main->openPlanner();
        window = windows.main->planner().window();
        // The order of the operands matters: settle() goes through window, so the pointer is
        // tested first.
        refreshed = refreshed && window && settle();
    }
    // One real refresh over the loopback feed; true once the windows have heard of it.
    bool refresh(const QList<rig::Line> &lines)
    {
        // Taken before serving, so that the wait below is for this refresh and not satisfied by an
        // earlier one. Without that wait a test could read the planner before the new lines
        // reached it.
        const int before = heard;
        windows.serve(lines);
        windows.refresh();
        return QTest::qWaitFor([&] { return heard == before + 1; });
    }
    bool settle() const
    {
        return QTest::qWaitFor([this] { return !window->isPlanning(); });
    }
    // Needs a non-null window, which is why tests verify refreshed before calling this or a helper
    // built on it.
    template <typename T> T *child(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    // Reads the odds fields in outcome order without waiting for a plan. Outcomes count from 1,
    // and a field hidden for a two-way line is left out, so the length of the list also tells how
    // many outcomes the window lays out.
    QStringList shownOdds() const
    {
        QStringList odds;
        for (std::size_t leg = 1; leg <= 3; ++leg) {
            auto *edit = child<QLineEdit>(names::ofOutcome(names::odds, leg));
            if (edit->isVisibleTo(window))
                odds << edit->text();
        }
        return odds;
    }
    // Waits for the current plan first, unlike shownOdds(), because stakes come from the planning
    // thread while the odds are input.
    QStringList stakes() const
    {
        settle();
        QStringList shown;
        for (std::size_t leg = 1; leg <= 3; ++leg) {
            auto *stake = child<QLabel>(names::ofOutcome(names::stake, leg));
            if (stake->isVisibleTo(window))
                shown << stake->text();
        }
        return shown;
    }
    ui::LineMovedNotice *lineNotice() const { return child<ui::LineMovedNotice>(notice::notice); }

    // Stands before shownLines because that member is built from windows.main; in reverse order
    // shownLines is destroyed while the main window still exists.
    rig::Windows windows;
    ui::ShownLines shownLines;
    // The number of clock readings so far, which serves both as the minute offset of the next
    // reading and as the sign that a refresh has arrived.
    int heard = 0;
    bool refreshed = false;
    PlannerWindow *window = nullptr;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// it is named after, which then runs once per row. The tests build their own windows, so window
// state does not carry over from one to the next.
class TestPlannerWindow final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test and turns QStandardPaths to its test locations. It has to come
    // first: the main window tests use per-user paths, and plannerWorksWithoutItsDatabase deletes
    // what it finds at the default database path.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // What a trader does in the window, step by step, and the plan it shows after each.
    void userEditsReplan_data()
    {
        // The edits are applied in order, and the stakes and verdict are compared after the last
        // one.
        QTest::addColumn<QStringList>("odds");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("edits"); // "control=text", "lock1", "mode=1"
        QTest::addColumn<QStringList>("stakes");
        QTest::addColumn<QString>("verdict");
        // The total is a ceiling, not an amount to be used up. With steps of 1, 23 at 3.66 and 61
        // at 1.38 both return 84.18, so 84 of the 100 is staked for a profit of 0.18, and 0.18 /
        // 84 is 0.21 %.
        QTest::newRow("whole-unit steps")
            << QStringList{u"3.66"_s, u"1.38"_s} << u"100"_s << QStringList{u"step1=1"_s, u"step2=1"_s}
            << QStringList{u"23.00"_s, u"61.00"_s} << "Sure profit 0.18 on 84.00 staked (0.21 %)";
        // 50 at 2.10 returns 105 and 55.26 at 1.90 returns 104.994, on 105.26 staked. The worse
        // outcome loses 0.266. One cent more on the second leg would lose 0.27 on the first, so
        // 55.26 is the best answer to the lock.
        QTest::newRow("a leg locked at 50")
            << QStringList{u"2.10"_s, u"1.90"_s} << u"100"_s << QStringList{u"lock1"_s, u"lockedStake1=50"_s}
            << QStringList{u"50.00"_s, u"55.26"_s} << u"No sure profit at these odds: the best plan loses 0.266"_s;
        // 51.21 at 2.10 returns 107.541, a profit of 7.551 on 99.99. 48.78 at 2.05 returns 99.999,
        // which just covers the stakes, as this mode requires of the other outcome.
        QTest::newRow("all the profit on Home")
            << QStringList{u"2.10"_s, u"2.05"_s} << u"100"_s << QStringList{u"mode=1"_s}
            << QStringList{u"51.21"_s, u"48.78"_s}
            << "Profit 7.55 on 99.99 staked if Home wins (7.55 %), no loss otherwise";
        // Commission is taken from the winnings, not from the whole return: 43 at 2.2 wins 51.60,
        // less 5 % is 49.02, so 92.02 comes back. The first leg returns 92 on 89 staked, and its
        // profit of 3.00 is the lower one and so the one quoted.
        QTest::newRow("a commission on Brisk Bet")
            << QStringList{u"2"_s, u"2.2"_s} << u"100"_s << QStringList{u"step1=1"_s, u"step2=1"_s, u"commission2=5"_s}
            << QStringList{u"46.00"_s, u"43.00"_s} << u"Sure profit 3.00 on 89.00 staked (3.37 %)"_s;
        // After the edit to 5.21 the returns are 208.40, 207.64 and 207.48 on 198 staked. The
        // third outcome is the worst, giving 9.48.
        QTest::newRow("three-way, odds moved")
            << QStringList{u"5.2"_s, u"1.79"_s, u"4.94"_s} << u"200"_s
            << QStringList{u"step1=1"_s, u"step2=1"_s, u"step3=1"_s, u"odds1=5.21"_s}
            << QStringList{u"40.00"_s, u"116.00"_s, u"42.00"_s} << u"Sure profit 9.48 on 198.00 staked (4.79 %)"_s;
    }
    void userEditsReplan()
    {
        QFETCH(QStringList, odds);
        QFETCH(QString, amount);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, stakes);
        QFETCH(QString, verdict);
        Planner planner;
        planner.open(line(odds, amount));
        planner.window.show();
        // Confirms that the line reached the fields before they are edited; otherwise a wrong plan
        // later could come from a bad start and not from the edits.
        QCOMPARE(planner.child<QLineEdit>(QStringLiteral("total"))->text(), amount);
        QCOMPARE(planner.child<QLineEdit>(QStringLiteral("odds1"))->text(), odds[0]);
        for (const QString &edit : edits) {
            // An edit without "=" such as "lock1" yields the whole string as the name and an empty
            // text.
            const QString name = edit.section(u'=', 0, 0);
            const QString text = edit.section(u'=', 1);
            // "lockedStake1" also begins with "lock" but is a field to type in, so it has to be
            // kept out of the checkbox branch.
            if (name.startsWith(u"lock") && !name.startsWith(u"lockedStake"))
                planner.child<QCheckBox>(name)->click();
            else if (name == u"mode")
                planner.child<QComboBox>(name)->setCurrentIndex(text.toInt());
            else
                planner.type(name, text);
        }
        QCOMPARE(planner.stakes(), stakes);
        QCOMPARE(planner.text(QStringLiteral("verdict")), verdict);
        QCOMPARE(planner.message(), QString());
        QVERIFY(planner.boxes.shown.isEmpty());
    }

    // Every figure a trader reads, for the worked two-way line.
    void figuresAreShownToTheCent()
    {
        Planner planner;
        planner.open(line({u"3.66"_s, u"1.38"_s}, u"100"_s));
        planner.type(QStringLiteral("step1"), QStringLiteral("1"));
        planner.type(QStringLiteral("step2"), QStringLiteral("1"));
        // Both outcomes return the same amount here, so the profit of either one is also the worst
        // case.
        QCOMPARE(planner.text(QStringLiteral("return1")), QStringLiteral("84.18"));
        QCOMPARE(planner.text(QStringLiteral("return2")), QStringLiteral("84.18"));
        QCOMPARE(planner.text(QStringLiteral("profit1")), QStringLiteral("0.18"));
        QCOMPARE(planner.text(QStringLiteral("staked")), QStringLiteral("Staked: 84.00"));
        QCOMPARE(planner.text(QStringLiteral("worst")), QStringLiteral("Worst case: 0.18 (0.21 %)"));
        // The third row exists but is hidden for a two-way line; child() would end the run if it
        // were absent.
        QVERIFY(!planner.child<QWidget>(QStringLiteral("odds3"))->isVisibleTo(&planner.window));
    }

    // A bad field: one line in the window, no box, the text kept as typed, the figures withdrawn, and the plan
    // back as soon as the field is right again.
    void badInputIsToldInOneLineAndLosesNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The messages name the leg's bookmaker and not the control, so odds2 is reported under
        // Brisk Bet, the second name that line() gives out.
        QTest::newRow("odds with a comma") << "odds2"
                                           << "1,38"
                                           << "Odds on Brisk Bet: '1,38' is not a valid number";
        // The bound itself is refused: odds of exactly 1 return the stake and nothing more.
        QTest::newRow("odds of 1") << "odds1"
                                   << "1"
                                   << "Odds on Velvet Odds must be above 1";
        QTest::newRow("commission over 100") << "commission1"
                                             << "120"
                                             << "Commission on Velvet Odds must be from 0 to 100 %";
        QTest::newRow("zero step") << "step2"
                                   << "0"
                                   << "Stake step on Brisk Bet must be above 0";
        QTest::newRow("empty total") << "total"
                                     << ""
                                     << "Enter the total to stake";
        // The test body sets both steps to 1, so the least that can be staked is 1 on each of two
        // outcomes, which is the 2 in the message.
        QTest::newRow("total below the stakes") << "total"
                                                << "1"
                                                << "The total 1 is below the smallest stakes (2)";
    }
    void badInputIsToldInOneLineAndLosesNothing()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Planner planner;
        planner.open(line({u"3.66"_s, u"1.38"_s}, u"100"_s));
        // Whole-unit steps give the known plan of 23 and 61 that the end of the test expects back,
        // and they set the smallest stakes that the total row counts on.
        planner.type(QStringLiteral("step1"), QStringLiteral("1"));
        planner.type(QStringLiteral("step2"), QStringLiteral("1"));
        QLineEdit *edit = planner.window.findChild<QLineEdit *>(control);
        if (!edit)
            edit = planner.child<QComboBox>(control)->lineEdit();
        // Saved after the steps are typed, so restoring step2 brings back "1" and not the value
        // the window opened with.
        const QString before = edit->text();
        planner.type(control, text);
        QCOMPARE(planner.message(), message);
        QCOMPARE(edit->text(), text);
        // Old stakes beside a field in error could be taken for the answer to it, so the figures
        // turn to dashes and the copy button is disabled until the input is right.
        QCOMPARE(planner.stakes(), (QStringList{u"-"_s, u"-"_s}));
        QVERIFY(!planner.child<QPushButton>(QStringLiteral("copyStake1"))->isEnabled());
        QVERIFY(planner.boxes.shown.isEmpty());
        // Only the one field is put right. The full plan returning shows that the bad value
        // disturbed no other input.
        planner.type(control, before);
        QCOMPARE(planner.stakes(), (QStringList{u"23.00"_s, u"61.00"_s}));
        QCOMPARE(planner.message(), QString());
    }

    // The total and a locked stake are amounts: a typed point is kept, a second one or a third decimal is
    // refused with the field's hint, never turned into another number.
    void amountFieldsKeepTheTypedPoint_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("lockedStake");
        QTest::addColumn<bool>("cued");
        QTest::addColumn<QString>("shown"); // the locked stake in the plan
        QTest::newRow("750.5") << u"750.5"_s << u"750.5"_s << u"750.5"_s << false << u"750.50"_s;
        // Keys arrive one by one, so the last 5 is refused on its own and 100.55 remains; the
        // amount is not rounded to 100.56.
        QTest::newRow("a third decimal") << u"100.555"_s << u"100.55"_s << u"100.55"_s << true << u"100.55"_s;
        // The second point is dropped and the 5 after it is still accepted, giving 50.55. The cue
        // is what tells the user that a key was refused.
        QTest::newRow("a second point") << u"50.5.5"_s << u"50.55"_s << u"50.55"_s << true << u"50.55"_s;
    }
    void amountFieldsKeepTheTypedPoint()
    {
        QFETCH(QString, typed);
        QFETCH(QString, total);
        QFETCH(QString, lockedStake);
        QFETCH(bool, cued);
        QFETCH(QString, shown);
        Planner planner;
        planner.open(line({u"2.10"_s, u"1.95"_s}, u"100"_s));
        planner.window.show();
        auto *totalField = planner.child<ui::NumericEdit>(names::total);
        // The spy has to exist before the typing, since it records just the signals sent after its
        // creation. The test asks whether there was a refusal, not how many.
        QSignalSpy totalRefused(totalField, &ui::NumericEdit::inputRefused);
        planner.type(names::total, typed);
        QCOMPARE(totalField->text(), total);
        QCOMPARE(!totalRefused.isEmpty(), cued);

        // The total is checked before this click because locking a leg disables the total field.
        planner.child<QCheckBox>(names::ofOutcome(names::lock, 2))->click();
        auto *locked = planner.child<ui::NumericEdit>(names::ofOutcome(names::lockedStake, 2));
        QSignalSpy lockedRefused(locked, &ui::NumericEdit::inputRefused);
        planner.type(names::ofOutcome(names::lockedStake, 2), typed);
        QCOMPARE(locked->text(), lockedStake);
        QCOMPARE(!lockedRefused.isEmpty(), cued);
        // The list counts from 0, so index 1 is leg 2, the locked one. The plan writes two
        // decimals even where the field keeps 750.5 as typed.
        QCOMPARE(planner.stakes()[1], shown);
    }

    // Legs lock together, each at its own stake; a lock starts from the planned stake and frees the total, which
    // comes back once no leg is locked.
    void legsLockTogether()
    {
        Planner planner;
        planner.open(line({u"2.10"_s, u"1.95"_s}, u"100"_s));
        // Kept from before the first lock, to compare both with the stake a lock starts from and
        // with the plan after the last lock is released.
        const QStringList planned = planner.stakes();
        auto *lock1 = planner.child<QCheckBox>(QStringLiteral("lock1"));
        auto *lock2 = planner.child<QCheckBox>(QStringLiteral("lock2"));
        lock1->click();
        QCOMPARE(planner.child<QLineEdit>(QStringLiteral("lockedStake1"))->text(), planned[0]);
        QVERIFY(!planner.child<QLineEdit>(QStringLiteral("total"))->isEnabled());
        planner.type(QStringLiteral("lockedStake1"), QStringLiteral("47.27"));
        lock2->click();
        QVERIFY(lock1->isChecked());
        QVERIFY(planner.child<QLineEdit>(QStringLiteral("lockedStake1"))->isEnabled());
        planner.type(QStringLiteral("lockedStake2"), QStringLiteral("53.85"));
        // With both legs fixed there is nothing left to search, and the plan reports what these
        // stakes give. 47.27 at 2.10 returns 99.267 on 101.12 staked, a loss of 1.853 or 1.83 %;
        // the second outcome, returning 105.0075, is the better one.
        QCOMPARE(planner.stakes(), (QStringList{u"47.27"_s, u"53.85"_s}));
        QCOMPARE(planner.text(QStringLiteral("worst")), u"Worst case: -1.853 (-1.83 %)"_s);
        // Releasing one of two locks must leave the total disabled, because the other leg still
        // determines the size of the trade.
        lock1->click();
        QVERIFY(!planner.child<QLineEdit>(QStringLiteral("total"))->isEnabled());
        lock2->click();
        QVERIFY(planner.child<QLineEdit>(QStringLiteral("total"))->isEnabled());
        // The same stakes as at the start show that the total of 100 outlived the locks.
        QCOMPARE(planner.stakes(), planned);
    }

    // Commission and step come back per bookmaker, whatever the case of its name; others keep the defaults.
    void termsAreRememberedPerBookmaker()
    {
        Planner planner;
        planner.open(line({u"3.66"_s, u"1.38"_s}, u"100"_s));
        planner.type(QStringLiteral("commission1"), QStringLiteral("6.5"));
        planner.type(QStringLiteral("step1"), QStringLiteral("5"));
        planner.type(QStringLiteral("step2"), QStringLiteral("0")); // not a step: not kept
        // Typing alone stores the terms; there is no save step. Brisk Bet has no entry, as its one
        // edit was a step of 0, which is refused.
        QCOMPARE(planner.terms.find(QStringLiteral("Velvet Odds")),
                 (store::BookmakerTerms{QStringLiteral("6.5"), QStringLiteral("5")}));
        QCOMPARE(planner.terms.find(QStringLiteral("Brisk Bet")), std::nullopt);

        // Velvet Odds moves from leg 1 to leg 2 and is written in capitals, so a match shows that
        // terms follow the bookmaker and neither the position nor the spelling of its name.
        PlannerLine other = line({u"2"_s, u"2"_s}, u"50"_s);
        other.legs[0].bookmaker = QStringLiteral("Harbour Sports");
        other.legs[1].bookmaker = QStringLiteral("VELVET ODDS");
        // A second window on the same store has no fields filled by the first one, so the values
        // it shows must come from the store.
        PlannerWindow again(&planner.terms);
        again.openFor(other);
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("commission2"))->text(), QStringLiteral("6.5"));
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("step2"))->currentText(), QStringLiteral("5"));
        // Harbour Sports has no stored terms and gets the defaults, commission 0 and step 0.01,
        // although the first window had 6.5 in this same field.
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("commission1"))->text(), QStringLiteral("0"));
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("step1"))->currentText(), QStringLiteral("0.01"));
    }

    void copyPutsTheStakeOnTheClipboard()
    {
        Planner planner;
        planner.open(line({u"2.10"_s, u"1.95"_s}, u"100"_s));
        planner.child<QCheckBox>(QStringLiteral("lock1"))->click();
        planner.type(QStringLiteral("lockedStake1"), QStringLiteral("50"));
        QTest::mouseClick(planner.child<QPushButton>(QStringLiteral("copyStake2")), Qt::LeftButton);
        // 50 at 2.10 returns 105, and 53.85 is the first cent amount at 1.95 that returns at least
        // as much (105.0075).
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("53.85"));
        QTest::mouseClick(planner.child<QPushButton>(QStringLiteral("copyStake1")), Qt::LeftButton);
        // The locked stake was typed as 50 but is copied in the form the plan shows, with two
        // decimals.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("50.00"));
    }

    // "Record trade" waits for a recorder and a plan, and hands over the plan as shown with its line.
    void recordTradeHandsOverThePlan()
    {
        Planner planner;
        auto *record = planner.child<QPushButton>(QStringLiteral("recordTrade"));
        planner.open(line({u"3.66"_s, u"1.38"_s}, u"100"_s));
        // A plan is ready at this point, so the button is disabled purely for want of a recorder.
        QVERIFY(!record->isEnabled());
        QList<std::pair<calc::planner::Plan, PlannerLine>> recorded;
        planner.window.setRecorder([&](const calc::planner::Plan &plan, const PlannerLine &for_) {
            recorded.append({plan, for_});
        });
        // Setting the recorder enables the button at once, without a new plan being made.
        QVERIFY(record->isEnabled());
        // The field is emptied before the x, so it holds no number whether or not the key is
        // accepted, and without a plan there is nothing to record.
        planner.type(QStringLiteral("total"), QStringLiteral("x"));
        QVERIFY(!record->isEnabled());
        planner.type(QStringLiteral("total"), QStringLiteral("100"));
        planner.type(QStringLiteral("step1"), QStringLiteral("1"));
        planner.type(QStringLiteral("step2"), QStringLiteral("1"));
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(recorded.size(), 1);
        // The plan counts stakes from 0, while the window's control names count from 1.
        QCOMPARE(recorded[0].first.stakeText(0), std::string("23.00"));
        QCOMPARE(recorded[0].first.stakeText(1), std::string("61.00"));
        QCOMPARE(recorded[0].second.legs[1].bookmaker, QStringLiteral("Brisk Bet"));
    }

    // On 1.90 and 1.90 the best plan loses a tenth of a cent: the window says so in words and in full, and
    // recording such a plan asks first; a sure plan records without a question.
    void aLossIsToldAndRecordAsksFirst()
    {
        Planner planner;
        QList<calc::planner::Plan> recorded;
        planner.window.setRecorder([&](const calc::planner::Plan &plan, const PlannerLine &) { recorded << plan; });
        planner.open(line({u"1.90"_s, u"1.90"_s}, u"500"_s));
        // At 1.90 on both sides any equal split loses 5 % of what is staked, so the least loss
        // comes from the smallest stakes, not from using the 500. One cent each returns 0.019 on
        // 0.02: a loss of 0.001, shown with three decimals because rounding to cents would hide
        // it.
        QCOMPARE(planner.stakes(), (QStringList{u"0.01"_s, u"0.01"_s}));
        QCOMPARE(planner.text(names::ofOutcome(names::profit, 1)), u"-0.001"_s);
        QCOMPARE(planner.text(names::ofOutcome(names::returned, 2)), u"0.019"_s);
        QCOMPARE(planner.text(names::worst), u"Worst case: -0.001 (-5.00 %)"_s);
        const QString verdict = u"No sure profit at these odds: the best plan loses 0.001"_s;
        QCOMPARE(planner.text(names::verdict), verdict);

        auto *record = planner.child<QPushButton>(names::recordTrade);
        // The answer has to be set before the click, because the question is put and answered
        // while the click is being handled.
        ui::MessageBox::setNextAnswer(false);
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(planner.boxes.shown.size(), 1);
        QCOMPARE(int(planner.boxes.shown[0].kind), int(ui::ShownMessage::Kind::Question));
        QCOMPARE(planner.boxes.shown[0].text, verdict + u". Record this trade anyway?"_s);
        QVERIFY(recorded.isEmpty());
        // The click that was answered no must leave the plan in place, so that a second click can
        // ask again and record it.
        ui::MessageBox::setNextAnswer(true);
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(recorded.size(), 1);
        // Compared as an exact decimal, which avoids the rounding that a floating-point 0.001
        // would bring.
        QCOMPARE(recorded[0].worst, calc::exact::ParseDecimal("-0.001"));

        // 1/2.20 + 1/1.90 is about 0.981, below 1, so the plan becomes a sure one. The box count
        // stays at 2 after the next click, which proves that no third question came.
        planner.type(names::ofOutcome(names::odds, 1), u"2.20"_s);
        QCOMPARE(planner.text(names::verdict).left(12), u"Sure profit "_s);
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(recorded.size(), 2);
        QCOMPARE(planner.boxes.shown.size(), 2);
    }

    // Money shows two decimals, a locked stake as typed included; a loss keeps all of its own.
    void moneyShowsTwoDecimals()
    {
        Planner planner;
        planner.open(line({u"2.10"_s, u"1.95"_s}, u"100"_s));
        planner.child<QCheckBox>(names::ofOutcome(names::lock, 1))->click();
        planner.type(names::ofOutcome(names::lockedStake, 1), u"53"_s);
        // 53 at 2.10 returns 111.30 and 57.08 at 1.95 returns 111.306 on 110.08 staked. The
        // profits are 1.22 and 1.226, and the verdict quotes the lower, 1.11 % of the stakes.
        QCOMPARE(planner.stakes(), (QStringList{u"53.00"_s, u"57.08"_s}));
        QCOMPARE(planner.text(names::ofOutcome(names::returned, 1)), u"111.30"_s);
        QCOMPARE(planner.text(names::ofOutcome(names::profit, 1)), u"1.22"_s);
        QCOMPARE(planner.text(names::staked), u"Staked: 110.08"_s);
        QCOMPARE(planner.text(names::verdict), u"Sure profit 1.22 on 110.08 staked (1.11 %)"_s);
        planner.type(names::ofOutcome(names::lockedStake, 1), u"335.3"_s);
        // One typed decimal is padded to two in the plan.
        QCOMPARE(planner.stakes()[0], u"335.30"_s);
    }

    // Typing never waits for the search, and only the newest input's answer is shown: a slow total typed and
    // replaced at once leaves the plan of the one that replaced it, also once the slow answer is in.
    void newestInputWins()
    {
        Planner planner;
        planner.open(line({u"5.21"_s, u"1.79"_s, u"4.94"_s}, u"200"_s));
        // Typed by hand here because type() waits for the answer at the end, and this test needs
        // the window while the search is still running.
        auto *total = planner.child<QLineEdit>(names::total);
        total->selectAll();
        QTest::keyClicks(total, u"1000000"_s); // every cent of a million on three outcomes: the longest search
        // The keys have been handled and the search goes on, which shows that input does not wait
        // for it. Copy and record are disabled meanwhile, so figures of an earlier input cannot be
        // taken for the new one.
        QVERIFY(planner.window.isPlanning());
        QVERIFY(!planner.child<QPushButton>(names::recordTrade)->isEnabled());
        QVERIFY(!planner.child<QPushButton>(names::ofOutcome(names::copyStake, 1))->isEnabled());
        total->selectAll();
        QTest::keyClicks(total, u"200"_s);
        QVERIFY(planner.settle());
        // Read once the replacement is answered, then compared again after the pause, so a late
        // answer would show up as a change.
        const QStringList stakes = planner.stakes();
        QCOMPARE(planner.message(), QString());
        QTest::qWait(300); // any late answer of the slow input would land now
        QCOMPARE(planner.stakes(), stakes);
        // The slow total ends in a message and not in a plan, as the last step of this test shows.
        // A late answer could therefore appear here while the stakes looked right.
        QCOMPARE(planner.message(), QString());
        // The stakes add up to 199.90 and return between 209.752 and 209.755 whichever outcome
        // wins, a profit of about 9.85.
        QCOMPARE(stakes, (QStringList{u"40.26"_s, u"117.18"_s, u"42.46"_s}));

        planner.type(names::total, u"1000000"_s);
        QCOMPARE(planner.message(), u"Too many stakes to try: choose a larger stake step or a smaller total"_s);
    }

    // A figure of more than six decimals gets the field's message.
    void figuresCarryAtMostSixDecimals()
    {
        Planner planner;
        planner.open(line({u"2.10"_s, u"1.95"_s}, u"100"_s));
        // Seven decimals are refused and six, two lines on, are accepted, so the limit itself is a
        // valid entry.
        planner.type(names::ofOutcome(names::odds, 2), u"1.9500001"_s);
        QCOMPARE(planner.message(), u"Odds on Brisk Bet: at most 6 decimals"_s);
        planner.type(names::ofOutcome(names::odds, 2), u"1.950001"_s);
        QCOMPARE(planner.message(), QString());
        // The step is held to the same limit as the odds, though it is typed into a combo box.
        planner.type(names::ofOutcome(names::step, 1), u"0.0000001"_s);
        QCOMPARE(planner.message(), u"Stake step on Velvet Odds: at most 6 decimals"_s);
    }

    // Escape closes the planner from any of its fields, as it hides a bookmaker window.
    void escapeClosesThePlanner_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("total") << QString(names::total);
        QTest::newRow("odds") << names::ofOutcome(names::odds, 1);
        // The step is an editable combo box, which handles keys itself and so could keep Escape
        // from reaching the window.
        QTest::newRow("step") << names::ofOutcome(names::step, 2);
    }
    void escapeClosesThePlanner()
    {
        QFETCH(QString, focus);
        Planner planner;
        planner.open(line({u"3.66"_s, u"1.38"_s}, u"100"_s));
        planner.window.show();
        planner.window.activateWindow();
        // Keyboard focus needs an active window; without this wait setFocus() may not take effect
        // in time.
        QVERIFY(QTest::qWaitForWindowActive(&planner.window));
        auto *field = planner.child<QWidget>(focus);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Sent to whichever widget holds the focus, as a real key press would be, and not directly
        // to the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!planner.window.isVisible());
    }

    // A listener hears what each control is for; texts from the feed stay plain, tooltips included.
    void controlsSpeakAndFeedTextsStayPlain()
    {
        Planner planner;
        PlannerLine hostile = line({u"2"_s, u"2"_s}, u"100"_s);
        hostile.legs[0].player = QStringLiteral("<b>Home</b><img src=x>");
        planner.open(hostile);
        QCOMPARE(planner.child<QLineEdit>(QStringLiteral("odds1"))->accessibleName(),
                 QStringLiteral("Odds on Velvet Odds"));
        // The stake's accessible name carries the figure as well as the bookmaker, so it has to
        // change along with the plan.
        QCOMPARE(planner.child<QLabel>(QStringLiteral("stake2"))->accessibleName(),
                 QStringLiteral("Stake on Brisk Bet: ") + planner.text(QStringLiteral("stake2")));
        QCOMPARE(planner.child<QPushButton>(QStringLiteral("copyStake1"))->accessibleName(),
                 QStringLiteral("Copy the stake on Velvet Odds"));
        QCOMPARE(planner.child<QComboBox>(QStringLiteral("step1"))->accessibleName(),
                 QStringLiteral("Stake step on Velvet Odds"));
        QCOMPARE(planner.child<QCheckBox>(QStringLiteral("lock2"))->accessibleName(),
                 QStringLiteral("Lock the stake on Brisk Bet"));
        auto *player = planner.child<QLabel>(QStringLiteral("player1"));
        QCOMPARE(player->textFormat(), Qt::PlainText);
        QCOMPARE(player->text(), hostile.legs[0].player);
        // A Qt tooltip may read markup in its text as rich text, so the name is escaped there. The
        // label is set to plain text and therefore keeps the name unescaped, as the line above
        // checks.
        QVERIFY(player->toolTip().contains(QStringLiteral("&lt;b&gt;")));
        QCOMPARE(planner.child<QComboBox>(QStringLiteral("mode"))->itemText(1),
                 QStringLiteral("All the profit on <b>Home</b><img src=x>"));
    }

    // The planner still plans when its database cannot be opened, and says that terms are not remembered.
    void plannerWorksWithoutItsDatabase()
    {
        const QString path = store::LocalDatabase::defaultPath();
        // A database file left at this path would keep mkpath from creating the folder.
        QFile::remove(path);
        // With a folder under the file's name the database cannot be opened, which gives the
        // failure without touching permissions.
        QVERIFY(QDir().mkpath(path)); // a folder where the file belongs
        {
            // The inner scope destroys the launcher, with its window and database, before the
            // folder is removed.
            ui::PlannerLauncher launcher;
            launcher.open(line({u"3.66"_s, u"1.38"_s}, u"100"_s));
            QVERIFY(launcher.window()->isVisible());
            // The message about terms must not stand in the way of planning, so a plan still has
            // to arrive from the planning thread.
            QTRY_VERIFY(launcher.window()->plan().has_value());
            // Only the start is compared, since what follows the colon is the reason for the
            // failure and may vary.
            QVERIFY2(launcher.window()->message().startsWith(QStringLiteral("Terms are not remembered: ")),
                     qPrintable(launcher.window()->message()));
        }
        QVERIFY(QDir(path).removeRecursively());
    }

    // From the main window: the Planner button and Ctrl+P open the planner on the current line and the
    // trade amount, and the button sits clear of the controls the main window places.
    void mainWindowOpensThePlannerOnTheCurrentLine()
    {
        rig::Windows windows;
        windows.serve({rig::threeWay()});
        windows.refresh();
        QTRY_COMPARE(windows.listed(), 1);
        windows.select(0);
        auto *button = windows.mainChild<QPushButton>(mw::plannerButton);
        QVERIFY(button && button->isVisible());
        QVERIFY(button->toolTip().contains(QStringLiteral("Ctrl+P")));
        // Positions are mapped to the main window because the controls may have different parents,
        // and their own geometry is relative to the parent.
        const auto inWindow = [&windows](const QWidget *control) {
            return QRect(control->mapTo(windows.main.get(), QPoint(0, 0)), control->size());
        };
        for (QLatin1StringView placed : {mw::optionsButton, mw::exitButton, mw::countdownCaption, mw::linesCaption,
                                         mw::countdown, mw::selectionPanel}) {
            QWidget *other = windows.mainChild<QWidget>(placed);
            // The name of the control that overlaps is printed on failure, as the loop would not
            // otherwise tell which one it was.
            QVERIFY2(!inWindow(button).intersects(inWindow(other)), placed.data());
        }
        QTest::mouseClick(button, Qt::LeftButton);
        PlannerWindow *planner = windows.main->planner().window();
        QVERIFY(planner && planner->isVisible());
        QCOMPARE(planner->findChild<QLabel *>(QStringLiteral("bookmaker1"))->text(), QStringLiteral("Alpha Bet"));
        QCOMPARE(planner->findChild<QLabel *>(QStringLiteral("bookmaker3"))->text(), QStringLiteral("Draw"));
        QCOMPARE(planner->findChild<QLineEdit *>(QStringLiteral("odds3"))->text(), QStringLiteral("3.4"));
        // The planner's total is compared with the amount field of the main window and not with a
        // fixed number, so the test holds whatever amount that field starts with.
        QCOMPARE(planner->findChild<QLineEdit *>(QStringLiteral("total"))->text(), windows.text(mw::tradeAmount));
        QTRY_VERIFY(planner->plan().has_value());

        planner->close();
        // The shortcut needs the main window to be active again after the planner has closed.
        // Closing only hides the planner: the same pointer is used for the check after Ctrl+P.
        windows.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(windows.main.get()));
        QTest::keyClick(windows.main.get(), Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(planner->isVisible());
        QVERIFY(windows.boxes.shown.isEmpty());
    }

    // After a real refresh the planner says at once when its line's odds moved or the line went, in one line;
    // its figures stay as they were until "Use the new odds", pressed by keyboard (Tab from the notice, Space).
    void refreshedLineIsTold_data()
    {
        QTest::addColumn<rig::Line>("first");
        QTest::addColumn<Refreshes>("refreshes");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QStringList>("newOdds"); // what "Use the new odds" shows; empty: no such action

        const rig::Line shown = followedLine();
        // Takes the line by value and returns the changed copy, so shown stays as the starting
        // point for the other rows.
        const auto with = [](rig::Line line, const QString &oddsA, const QString &oddsB) {
            line.oddsA = oddsA;
            line.oddsB = oddsB;
            return line;
        };
        const rig::Line movedA = with(shown, u"1.788"_s, u"2.60"_s);
        // With one outcome moved, the notice gives the figures without a team name; the next row
        // shows that names appear once two have moved.
        QTest::newRow("odds moved on one outcome")
            << shown << Refreshes{{movedA}} << u"Odds moved at 10:42:07: 1.793 → 1.788 · Use the new odds"_s
            << QStringList{u"1.788"_s, u"2.60"_s};
        // The other line is listed first, so the followed one is now in the second row. It must be
        // found by what it is and not by its position.
        QTest::newRow("odds moved on both outcomes")
            << shown << Refreshes{{otherLine(), with(shown, u"1.788"_s, u"2.62"_s)}}
            << u"Odds moved at 10:42:07: Team A 1.793 → 1.788, Team B 2.60 → 2.62 · Use the new odds"_s
            << QStringList{u"1.788"_s, u"2.62"_s};
        rig::Line drawMoved = rig::threeWay();
        drawMoved.oddsD = u"3.5"_s;
        QTest::newRow("three-way, the draw's odds moved")
            << rig::threeWay() << Refreshes{{drawMoved}} << u"Odds moved at 10:42:07: 3.4 → 3.5 · Use the new odds"_s
            << QStringList{u"3.2"_s, u"3.6"_s, u"3.5"_s};
        // An outcome that appears or goes is named even when it is the only change, with "-" on
        // the side where it has no odds.
        rig::Line withDraw = shown;
        withDraw.oddsD = u"3.4"_s;
        QTest::newRow("a two-way line gained a draw: named, and the window lays out three outcomes")
            << shown << Refreshes{{withDraw}} << u"Odds moved at 10:42:07: Draw - → 3.4 · Use the new odds"_s
            << QStringList{u"1.793"_s, u"2.60"_s, u"3.4"_s};
        rig::Line drawGone = rig::threeWay();
        // "NA" is how the feed line says that there are no draw odds. Taking the new odds then
        // leaves two outcomes in the window.
        drawGone.oddsD = u"NA"_s;
        QTest::newRow("a three-way line lost its draw")
            << rig::threeWay() << Refreshes{{drawGone}} << u"Odds moved at 10:42:07: Draw 3.4 → - · Use the new odds"_s
            << QStringList{u"3.2"_s, u"3.6"_s};
        // The move is measured from the 1.793 still in the window, not from the 1.788 of the
        // refresh between, while the time is that of the latest change.
        QTest::newRow("moved twice: from the figure shown, at the newest move")
            << shown << Refreshes{{movedA}, {with(shown, u"1.785"_s, u"2.60"_s)}}
            << u"Odds moved at 10:43:07: 1.793 → 1.785 · Use the new odds"_s << QStringList{u"1.785"_s, u"2.60"_s};
        // The second refresh brings no change, so the time stays at 10:42:07 and does not become
        // 10:43:07.
        QTest::newRow("moved, then listed the same again: the time of the move")
            << shown << Refreshes{{movedA}, {movedA}} << u"Odds moved at 10:42:07: 1.793 → 1.788 · Use the new odds"_s
            << QStringList{u"1.788"_s, u"2.60"_s};
        // A line that is gone has no new odds to take, so the notice offers no action.
        QTest::newRow("line gone") << shown << Refreshes{{otherLine()}} << u"No longer listed since 10:42:07"_s
                                   << QStringList{};
        QTest::newRow("line gone, still gone: since the first refresh without it")
            << shown << Refreshes{{otherLine()}, {otherLine()}} << u"No longer listed since 10:42:07"_s
            << QStringList{};
        // The notice is withdrawn again when the line returns at the odds in the window.
        QTest::newRow("line back as shown") << shown << Refreshes{{otherLine()}, {shown}} << QString() << QStringList{};
        // The time is that of the refresh that brought the line back with other odds, not the one
        // that first lacked it.
        QTest::newRow("line back with other odds")
            << shown << Refreshes{{otherLine()}, {movedA}}
            << u"Odds moved at 10:43:07: 1.793 → 1.788 · Use the new odds"_s << QStringList{u"1.788"_s, u"2.60"_s};
        QTest::newRow("unchanged line after a refresh")
            << shown << Refreshes{{otherLine(), shown}} << QString() << QStringList{};
        // Odds are compared by value: 1.7930 equals 1.793 and 2.6 equals 2.60, so a different
        // spelling is not a move.
        QTest::newRow("same odds written otherwise")
            << shown << Refreshes{{with(shown, u"1.7930"_s, u"2.6"_s)}} << QString() << QStringList{};
        rig::Line recased = shown;
        // A change of letter case in the bookmakers neither makes this another line nor counts as
        // news in itself.
        recased.bookmakerA = u"ALPHA BET"_s;
        recased.bookmakerB = u"omega"_s;
        QTest::newRow("bookmaker case differs: the same line, listed as shown")
            << shown << Refreshes{{recased}} << QString() << QStringList{};
        QTest::newRow("bookmaker case differs: the same line, its odds moved")
            << shown << Refreshes{{with(recased, u"1.788"_s, u"2.60"_s)}}
            << u"Odds moved at 10:42:07: 1.793 → 1.788 · Use the new odds"_s << QStringList{u"1.788"_s, u"2.60"_s};
    }
    void refreshedLineIsTold()
    {
        QFETCH(rig::Line, first);
        QFETCH(Refreshes, refreshes);
        QFETCH(QString, notice);
        QFETCH(QStringList, newOdds);

        FollowedPlanner planner({first});
        QVERIFY(planner.refreshed);
        // Taken before the refreshes, to prove below that the window's figures do not follow the
        // feed by themselves.
        const QStringList odds = planner.shownOdds();
        const QStringList stakes = planner.stakes();
        QVERIFY(!planner.lineNotice()->isVisibleTo(planner.window));
        // Each refresh must be heard before the next is served, because the clock moves on by one
        // minute per refresh and the expected times depend on it.
        for (const QList<rig::Line> &lines : refreshes)
            QVERIFY(planner.refresh(lines));

        ui::LineMovedNotice *shown = planner.lineNotice();
        // text() gives the whole line with its action, while the label holds just the part before
        // the dot; the action is a button of its own.
        QCOMPARE(shown->text(), notice);
        QCOMPARE(shown->isVisibleTo(planner.window), !notice.isEmpty());
        auto *text = planner.child<QLabel>(notice::noticeText);
        QCOMPARE(text->text(), notice.section(u" · "_s, 0, 0));
        // The figures change only when the user asks.
        QCOMPARE(planner.shownOdds(), odds);
        QCOMPARE(planner.stakes(), stakes);
        auto *use = planner.child<QPushButton>(notice::useNewOdds);
        QCOMPARE(use->isVisibleTo(planner.window), !newOdds.isEmpty());
        QVERIFY(planner.windows.boxes.errors.isEmpty());
        // Rows for an unchanged or vanished line end here, having no button to press.
        if (newOdds.isEmpty())
            return;

        planner.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(planner.window));
        // Starts from the notice text, which takes focus itself, so that a single Tab has to lead
        // to the button.
        text->setFocus();
        QTRY_VERIFY(text->hasFocus());
        QTest::keyClick(text, Qt::Key_Tab);
        QTRY_VERIFY(use->hasFocus());
        QTest::keyClick(use, Qt::Key_Space);
        // The odds fields change as soon as the button is pressed; the plan for them follows from
        // the planning thread, hence the wait before the stakes are read.
        QCOMPARE(planner.shownOdds(), newOdds);
        QVERIFY(!shown->isVisibleTo(planner.window));
        QCOMPARE(shown->text(), QString());
        QVERIFY(planner.settle());
        QVERIFY(planner.window->plan().has_value());
        QVERIFY(planner.stakes() != stakes);
    }

    // Recording from a planner whose line moved or went asks first, and records the figures shown; once the
    // new odds are taken, recording asks no more.
    void recordAsksFirstWhenTheLineMovedOrWent_data()
    {
        QTest::addColumn<rig::Line>("next");
        QTest::addColumn<QString>("question");
        rig::Line moved = followedLine();
        moved.oddsA = u"1.788"_s;
        // The question repeats the notice without its action. "At the odds shown" is added for
        // moved odds, where the window and the feed differ, and left out for a line that is gone.
        QTest::newRow("odds moved") << moved
                                    << u"Odds moved at 10:42:07: 1.793 → 1.788. Record this trade at the odds shown "
                                       "anyway?"_s;
        QTest::newRow("line gone") << otherLine() << u"No longer listed since 10:42:07. Record this trade anyway?"_s;
    }
    void recordAsksFirstWhenTheLineMovedOrWent()
    {
        QFETCH(rig::Line, next);
        QFETCH(QString, question);

        FollowedPlanner planner({followedLine()});
        QVERIFY(planner.refreshed);
        QList<PlannerLine> recorded;
        // Set through the launcher after its window has opened, so it also has to reach a window
        // that already exists.
        planner.windows.main->planner().setRecorder(
            [&](const calc::planner::Plan &, const PlannerLine &line) { recorded << line; });
        auto *record = planner.child<QPushButton>(names::recordTrade);
        QVERIFY(planner.settle());
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(recorded.size(), 1); // listed as shown: no question
        QVERIFY(planner.windows.boxes.shown.isEmpty());
        QCOMPARE(recorded[0].sport, u"Soccer"_s); // the line's event, for the journal
        QCOMPARE(recorded[0].eventDate, followedLine().date);

        QVERIFY(planner.refresh({next}));
        // The first answer is no and must record nothing; the second is yes. The question comes
        // both times, so declining does not silence it.
        ui::MessageBox::setNextAnswer(false);
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(planner.windows.boxes.texts(), QStringList{question});
        QCOMPARE(int(planner.windows.boxes.shown[0].kind), int(ui::ShownMessage::Kind::Question));
        QCOMPARE(recorded.size(), 1);
        ui::MessageBox::setNextAnswer(true);
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(planner.windows.boxes.texts(), (QStringList{question, question}));
        QCOMPARE(recorded.size(), 2);
        QCOMPARE(recorded[1].legs[0].odds, u"1.793"_s); // the figures shown, not the ones listed

        auto *use = planner.child<QPushButton>(notice::useNewOdds);
        // The row for a vanished line stops here, as it has no new odds to take.
        if (!use->isVisibleTo(planner.window))
            return;
        // Taking the new odds brings the window in line with the feed, and the plan at 1.788 is
        // still a sure one, so neither reason for a question is left.
        QTest::mouseClick(use, Qt::LeftButton);
        QVERIFY(planner.settle());
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(recorded.size(), 3);
        QCOMPARE(planner.windows.boxes.shown.size(), 2);
    }

    // The notice is plain text whatever the feed sends, and a listener hears it and its action by name.
    void lineNoticeIsPlainAndNamed()
    {
        rig::Line hostile = followedLine();
        hostile.playerA = u"<b>Home</b><img src=x>"_s;
        FollowedPlanner planner({hostile});
        QVERIFY(planner.refreshed);
        // Both odds move so that the notice has to name the teams; with a single move the player's
        // name, and the markup in it, would not appear.
        hostile.oddsA = u"1.788"_s;
        hostile.oddsB = u"2.62"_s;
        QVERIFY(planner.refresh({hostile}));

        auto *text = planner.child<QLabel>(notice::noticeText);
        const QString said = u"Odds moved at 10:42:07: <b>Home</b><img src=x> 1.793 → 1.788, Team B 2.60 → 2.62"_s;
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), said);
        QCOMPARE(text->accessibleName(), said);
        QVERIFY(text->focusPolicy() & Qt::TabFocus);
        auto *use = planner.child<QPushButton>(notice::useNewOdds);
        QCOMPARE(use->accessibleName(), u"Use the new odds"_s);
        // The button's name says what it does and its description why, so a listener who lands on
        // it hears the move as well.
        QCOMPARE(use->accessibleDescription(), said);
        QVERIFY(use->focusPolicy() & Qt::TabFocus);
        QVERIFY(!planner.lineNotice()->accessibleName().isEmpty());
    }

    // The grid's context menu: a right click on a line makes it current and offers the planner for it.
    void gridMenuOpensThePlannerOnTheLineClicked()
    {
        rig::Windows windows;
        rig::Line second = rig::twoWay();
        second.arbitrage = QStringLiteral("3");
        second.oddsA = QStringLiteral("3.66");
        second.oddsB = QStringLiteral("1.38");
        second.id = QStringLiteral("7");
        windows.serve({rig::threeWay(), second});
        windows.refresh();
        QTRY_COMPARE(windows.listed(), 2);
        // Starts on the other row, so that row 1 being current afterwards must come from the right
        // click.
        windows.select(0);

        // The menu runs its own loop: choose its entry by keyboard once it shows.
        QStringList entries;
        // The menu blocks the sendEvent call below until it closes, so the choice has to be made
        // from a timer that runs inside the menu's own loop. It polls because the menu is not yet
        // open when the timer starts.
        QTimer chooser;
        chooser.setInterval(10);
        connect(&chooser, &QTimer::timeout, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before any key is sent, so that a further tick cannot read the entries or
            // choose a second time.
            chooser.stop();
            for (const QAction *action : menu->actions())
                entries << action->text();
            // Down highlights the first entry and Return chooses it, which also closes the menu
            // and lets sendEvent return.
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        chooser.start();
        QTableView *grid = windows.grid();
        // The centre of a cell in row 1, in viewport coordinates. The event carries this point
        // together with its global position and goes to the viewport, where a real click on the
        // grid would land.
        const QPoint at = grid->visualRect(grid->model()->index(1, 1)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &click);

        QCOMPARE(entries, QStringList{QStringLiteral("Plan stakes...")});
        QCOMPARE(windows.main->currentRow(), 1);
        PlannerWindow *planner = windows.main->planner().window();
        QVERIFY(planner && planner->isVisible());
        QCOMPARE(planner->findChild<QLineEdit *>(QStringLiteral("odds1"))->text(), QStringLiteral("3.66"));
        QVERIFY(!planner->findChild<QLineEdit *>(QStringLiteral("odds3"))->isVisibleTo(planner));
    }
};

// Supplies main() with an application object for the widgets. The include after it brings in the
// generated meta-object code, needed here because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(TestPlannerWindow)
#include "tst_plannerwindow.moc"
