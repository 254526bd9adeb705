// velmora-plan, run as scripts run it: its JSON, its table, its refusals and exit statuses.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Starts the velmora-plan program afresh for each case and compares its exit status, stdout and
// stderr with fixed texts, so a changed word, digit or key order fails a test. The tests pass an
// argument list to one helper and get the three results back in a struct; they share no other
// state, so their order does not matter. Status 0 goes with a plan, 1 with well-formed input that
// has no plan, and 2 with refused arguments. Functions ending in _data hold the cases as rows, and
// the function of the same name without that ending runs once per row.
struct Run
{
    // Stays -1 when the program did not start, ran past the time limit or crashed. No test here
    // expects -1, so such a run fails at the status check.
    int status = -1;
    QString out;
    QString err;
};

// Runs the program to its end and collects what it wrote. The arguments go over as a list with no
// shell in between, so a value such as 1=50 needs no quoting.
Run plan(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_PLAN_PROGRAM), arguments);
    Run run;
    // waitForFinished also returns false when the program could not be started. The exit status is
    // tested too, because the exit code means nothing after a crash.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    // QProcess buffers both channels while it waits, so they can be read one after the other once
    // the program has ended.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestPlanCommand final : public QObject
{
    Q_OBJECT

private slots:
    // In these rows an outcome in profit has its figures rounded to two decimals, while a losing
    // outcome shows further decimals when it has them. Amounts are JSON strings, which keeps the
    // zeros of 23.00.
    void jsonAnswersOneObject_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Qt Test turns the plain C strings in the rows into QString for this column. The values
        // of a row must come in the order in which the columns are added.
        QTest::addColumn<QString>("json");
        // The total is a ceiling, not a sum that must be spent. Splitting 100 in proportion gives
        // about 27.38 and 72.62; cut to 27 and 72, the first outcome returns 98.82 on 99 staked, a
        // loss. Stakes of 23 and 61 return 84.18 each on 84, which is 0.18 up.
        QTest::newRow("two-way, whole units")
            << QStringList{u"--odds"_s, u"3.66,1.38"_s, u"--total"_s, u"100"_s, u"--step"_s, u"1"_s, u"--json"_s}
            << R"({"stakes": ["23.00", "61.00"], "returns": ["84.18", "84.18"], "profits": ["0.18", "0.18"], "total": "84.00", "worst": "0.18", "sure": true})";
        // 40 x 5.21 = 208.40, 116 x 1.79 = 207.64 and 42 x 4.94 = 207.48. Less the 198 staked, the
        // third outcome is lowest at 9.48, and that is the figure given as worst.
        QTest::newRow("three-way, a step per outcome")
            << QStringList{u"--odds"_s, u"5.21,1.79,4.94"_s, u"--total"_s, u"200"_s,
                           u"--step"_s, u"1,1,1"_s,          u"--json"_s}
            << R"({"stakes": ["40.00", "116.00", "42.00"], "returns": ["208.40", "207.64", "207.48"], "profits": ["10.40", "9.64", "9.48"], "total": "198.00", "worst": "9.48", "sure": true})";
        // The placed 50 returns 105.00, and the other leg is fitted to it. 55.26 x 1.90 = 104.994
        // on 105.26 staked loses 0.266; one cent more would make the first outcome lose 0.27, so
        // 55.26 is the better stake.
        QTest::newRow("locked, no total needed")
            << QStringList{u"--odds"_s, u"2.10,1.90"_s, u"--lock"_s, u"1=50"_s, u"--json"_s}
            << R"({"stakes": ["50.00", "55.26"], "returns": ["105.00", "104.994"], "profits": ["-0.26", "-0.266"], "total": "105.26", "worst": "-0.266", "sure": false})";
        // With --max the worst field carries the chosen outcome's profit, here 7.55, although
        // outcome 2 earns less. Outcome 2 just breaks even: 48.78 x 2.05 = 99.999 on 99.99 staked,
        // printed as 100.00 and 0.01.
        QTest::newRow("all on A: worst is A's profit")
            << QStringList{u"--json"_s, u"--odds"_s, u"2.10,2.05"_s, u"--total"_s, u"100"_s, u"--max"_s, u"1"_s}
            << R"({"stakes": ["51.21", "48.78"], "returns": ["107.54", "100.00"], "profits": ["7.55", "0.01"], "total": "99.99", "worst": "7.55", "sure": true})";
        // Commission is taken from the winnings, not from the whole return. At 5 % the odds of 2.2
        // act as 1 + 1.2 x 0.95 = 2.14, and 43 x 2.14 = 92.02.
        QTest::newRow("commission on the exchange")
            << QStringList{u"--odds"_s, u"2,2.2"_s, u"--commission"_s, u"0,5"_s, u"--total"_s, u"100"_s,
                           u"--step"_s, u"1"_s,     u"--json"_s}
            << R"({"stakes": ["46.00", "43.00"], "returns": ["92.00", "92.02"], "profits": ["3.00", "3.02"], "total": "89.00", "worst": "3.00", "sure": true})";
        // At these odds more stake means more loss, so the plan drops to one step of 0.01 on each
        // side. It returns 0.019 on 0.02; with two decimals the loss of 0.001 would show as zero.
        QTest::newRow("1.90 and 1.90: the loss in full")
            << QStringList{u"--odds"_s, u"1.90,1.90"_s, u"--total"_s, u"500"_s, u"--json"_s}
            << R"({"stakes": ["0.01", "0.01"], "returns": ["0.019", "0.019"], "profits": ["-0.001", "-0.001"], "total": "0.02", "worst": "-0.001", "sure": false})";
        // Outcome 2 must at least break even, which 0.01 on each side does not give it (0.019 on
        // 0.02). With 0.02 it returns 0.038 on 0.03, printed as 0.04 because it is a gain, and
        // outcome 1 bears the 0.011 loss.
        QTest::newRow("all on A at 1.90 and 1.90: A's loss in full")
            << QStringList{u"--odds"_s, u"1.90,1.90"_s, u"--total"_s, u"500"_s, u"--max"_s, u"1"_s, u"--json"_s}
            << R"({"stakes": ["0.01", "0.02"], "returns": ["0.019", "0.04"], "profits": ["-0.011", "0.01"], "total": "0.03", "worst": "-0.011", "sure": false})";
        // Caps, rates and placed legs: stakes in each outcome's currency, the rest in base.
        QTest::newRow("leg 1 capped at 30: held there")
            << QStringList{u"--odds"_s, u"2.10,2.05"_s, u"--total"_s, u"100"_s,   u"--step"_s,
                           u"1"_s,      u"--cap"_s,     u"1=30"_s,    u"--json"_s}
            << R"({"stakes": ["30.00", "31.00"], "returns": ["63.00", "63.55"], "profits": ["2.00", "2.55"], "total": "61.00", "worst": "2.00", "sure": true, "held": {"outcome": 1, "cap": "30.00", "text": "Held to the 30.00 cap on outcome 1"}})";
        // The second stake equals its cap, yet no "held" key is expected: the next row, which has
        // no cap, reaches the same base stakes of 49 and 50, so the cap changes nothing.
        QTest::newRow("a cap not reached is not told")
            << QStringList{u"--odds"_s, u"2.10,2.05"_s, u"--total"_s, u"100"_s,   u"--step"_s,
                           u"1"_s,      u"--cap"_s,     u"2=50"_s,    u"--json"_s}
            << R"({"stakes": ["49.00", "50.00"], "returns": ["102.90", "102.50"], "profits": ["3.90", "3.50"], "total": "99.00", "worst": "3.50", "sure": true})";
        // A rate is the number of the outcome's currency units to one base unit, so a stake is
        // divided by it: 43 / 0.86 = 50 in base, and 50 x 2.05 = 102.50. The stake step of 1
        // applies to the 43, not to the 50.
        QTest::newRow("leg 2 at 0.86 to the base unit")
            << QStringList{u"--odds"_s, u"2.10,2.05"_s, u"--total"_s, u"100"_s,   u"--step"_s,
                           u"1"_s,      u"--rate"_s,    u"2=0.86"_s,  u"--json"_s}
            << R"({"stakes": ["49.00", "43.00"], "returns": ["102.90", "102.50"], "profits": ["3.90", "3.50"], "total": "99.00", "worst": "3.50", "sure": true})";
        // Outcomes 1 and 2 both stand at their caps, and the one named is outcome 2, whose cap
        // returns less (33 against 34). The third stays at 9: a stake of 10 would raise the total
        // to 30 and leave outcome 2 with 3.00, below the 3.40 reached here.
        QTest::newRow("three-way, each capped at 10")
            << QStringList{u"--odds"_s, u"3.40,3.30,3.60"_s, u"--total"_s, u"300"_s,   u"--step"_s,
                           u"1"_s,      u"--cap"_s,          u"1=10"_s,    u"--cap"_s, u"2=10"_s,
                           u"--cap"_s,  u"3=10"_s,           u"--json"_s}
            << R"({"stakes": ["10.00", "10.00", "9.00"], "returns": ["34.00", "33.00", "32.40"], "profits": ["5.00", "4.00", "3.40"], "total": "29.00", "worst": "3.40", "sure": true, "held": {"outcome": 2, "cap": "10.00", "text": "Held to the 10.00 cap on outcome 2"}})";
        // With one leg fixed at a return of 250, the other two are fitted around it: 69.45 x 3.60
        // = 250.02 and 75.76 x 3.30 = 250.008.
        QTest::newRow("leg 1 placed at 100")
            << QStringList{u"--odds"_s, u"2.50,3.60,3.30"_s, u"--lock"_s, u"1=100"_s, u"--json"_s}
            << R"({"stakes": ["100.00", "69.45", "75.76"], "returns": ["250.00", "250.02", "250.01"], "profits": ["4.79", "4.81", "4.80"], "total": "245.21", "worst": "4.79", "sure": true})";
        // Two fixed stakes leave one free. 72.12 x 3.30 = 237.996 on 242.12 loses 4.124; 72.13
        // would push the loss on outcome 2 to 4.13. The plan is still given with status 0, marked
        // by sure being false.
        QTest::newRow("two placed at worse odds: the least loss")
            << QStringList{u"--odds"_s, u"2.45,3.40,3.30"_s, u"--lock"_s, u"1=100"_s,
                           u"--lock"_s, u"2=70"_s,           u"--json"_s}
            << R"({"stakes": ["100.00", "70.00", "72.12"], "returns": ["245.00", "238.00", "237.996"], "profits": ["2.88", "-4.12", "-4.124"], "total": "242.12", "worst": "-4.124", "sure": false})";
        // The locks come in reverse order, so each must be matched to its outcome by number and
        // not by position. 74.24 leaves a worst profit of 0.752, while 74.25 would leave outcome 1
        // with 0.75.
        QTest::newRow("two placed, leg 2 at 3.60")
            << QStringList{u"--odds"_s, u"2.45,3.60,3.30"_s, u"--lock"_s, u"2=70"_s,
                           u"--lock"_s, u"1=100"_s,          u"--json"_s}
            << R"({"stakes": ["100.00", "70.00", "74.24"], "returns": ["245.00", "252.00", "244.99"], "profits": ["0.76", "7.76", "0.75"], "total": "244.24", "worst": "0.75", "sure": true})";
    }
    void jsonAnswersOneObject()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, json);
        const Run run = plan(arguments);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        // Compared as text, so key order, spacing and the single closing newline are part of what
        // scripts may rely on.
        QCOMPARE(run.out, json + u'\n');
        // The text comparison alone would pass if the expected string and the output held the same
        // syntax error, hence the parse.
        QVERIFY(QJsonDocument::fromJson(run.out.toUtf8()).isObject());
    }

    void tableShowsTheStakesAndTheVerdict()
    {
        const Run run = plan({u"--odds"_s, u"3.66,1.38"_s, u"--total"_s, u"100"_s, u"--step"_s, u"1"_s});
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // Heading, two outcomes, total staked, worst case and verdict. The blank lines are dropped
        // by the split above, so spacing between the parts is free to change.
        QCOMPARE(lines.size(), 6);
        // Splitting at spaces ignores the column widths, and "0 %" becomes two cells. The extra
        // parentheses round the list keep the macro from taking its commas as argument separators.
        QCOMPARE(lines[1].split(u' ', Qt::SkipEmptyParts),
                 (QStringList{u"1"_s, u"3.66"_s, u"0"_s, u"%"_s, u"1"_s, u"23.00"_s, u"84.18"_s, u"0.18"_s}));
        QCOMPARE(lines[2].split(u' ', Qt::SkipEmptyParts),
                 (QStringList{u"2"_s, u"1.38"_s, u"0"_s, u"%"_s, u"1"_s, u"61.00"_s, u"84.18"_s, u"0.18"_s}));
        QCOMPARE(lines[3], QStringLiteral("total staked: 84.00"));
        // The percentage is the profit on what is staked, not on the total allowed: 0.18 / 84 =
        // 0.21 %.
        QCOMPARE(lines.last(), QStringLiteral("Sure profit 0.18 on 84.00 staked (0.21 %)"));
    }

    // The --max table tells a loss as the window does: every decimal, and in words.
    void tableTellsALossInFull()
    {
        const Run run = plan({u"--odds"_s, u"1.90,1.90"_s, u"--total"_s, u"500"_s, u"--max"_s, u"1"_s});
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        // No --step was given, and the fourth column shows the step used instead, 0.01.
        QCOMPARE(lines[1].split(u' ', Qt::SkipEmptyParts),
                 (QStringList{u"1"_s, u"1.90"_s, u"0"_s, u"%"_s, u"0.01"_s, u"0.01"_s, u"0.019"_s, u"-0.011"_s}));
        QCOMPARE(lines[3], QStringLiteral("total staked: 0.03"));
        // 0.011 lost on 0.03 staked is 36.67 %.
        QCOMPARE(lines[4], QStringLiteral("worst case: -0.011 (-36.67 %)"));
        QCOMPARE(lines[5], QStringLiteral("No sure profit at these odds: the best plan loses 0.011"));
    }

    // With rates and caps the table shows them, and each stake in base; the cap that holds is said last.
    void tableShowsRatesCapsAndTheCapThatHolds()
    {
        const Run run = plan({u"--odds"_s, u"2.10,2.05"_s, u"--total"_s, u"100"_s, u"--step"_s, u"1"_s, u"--rate"_s,
                              u"2=0.86"_s, u"--cap"_s, u"2=30"_s});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // One line more than in the plain two-way table: the sentence about the cap, after the
        // verdict.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0].split(u' ', Qt::SkipEmptyParts),
                 (QStringList{u"outcome"_s, u"odds"_s, u"commission"_s, u"step"_s, u"rate"_s, u"cap"_s, u"stake"_s,
                              u"in"_s, u"base"_s, u"return"_s, u"profit"_s}));
        // Outcome 1 has neither rate nor cap: its rate reads 1 and its cap "-", so the row keeps
        // as many cells as the others. Its profit is 34 x 2.10 less 68.88 staked, or 2.52.
        QCOMPARE(lines[1].split(u' ', Qt::SkipEmptyParts),
                 (QStringList{u"1"_s, u"2.10"_s, u"0"_s, u"%"_s, u"1"_s, u"1"_s, u"-"_s, u"34.00"_s, u"34.00"_s,
                              u"71.40"_s, u"2.52"_s}));
        // 30 at 0.86 to the base unit: 34.88 in base, returning 71.51 there.
        QCOMPARE(lines[2].split(u' ', Qt::SkipEmptyParts),
                 (QStringList{u"2"_s, u"2.05"_s, u"0"_s, u"%"_s, u"1"_s, u"0.86"_s, u"30"_s, u"30.00"_s, u"34.88"_s,
                              u"71.51"_s, u"2.63"_s}));
        QCOMPARE(lines[3], QStringLiteral("total staked: 68.88"));
        QCOMPARE(lines.last(), QStringLiteral("Held to the 30.00 cap on outcome 2"));
    }

    // Placed legs are marked; the total is not needed once one is placed.
    void tableMarksEveryPlacedLeg()
    {
        // The same arguments as a row of the JSON test, without --json, so both forms must tell
        // the same loss of 4.124.
        const Run run = plan({u"--odds"_s, u"2.45,3.40,3.30"_s, u"--lock"_s, u"1=100"_s, u"--lock"_s, u"2=70"_s});
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 7);
        // section counts empty pieces, unlike the splits above, so the mark must follow the number
        // after exactly one space.
        QCOMPARE(lines[1].section(u' ', 0, 1), QStringLiteral("1 (locked)"));
        QCOMPARE(lines[2].section(u' ', 0, 1), QStringLiteral("2 (locked)"));
        QCOMPARE(lines[3].section(u' ', 0, 0), QStringLiteral("3"));
        QCOMPARE(lines.last(), QStringLiteral("No sure profit at these odds: the best plan loses 4.124"));
    }

    // Each row gives arguments that must be refused and the exact first line on stderr. The
    // message names the option at fault and, for a value tied to an outcome, that outcome's
    // number.
    void badArgumentsAreNamedWithStatusTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message"); // the first line on stderr
        QTest::newRow("nothing") << QStringList{} << "velmora-plan: --odds is missing";
        QTest::newRow("unknown option") << QStringList{u"--odds"_s, u"2,2"_s,     u"--total"_s,
                                                       u"9"_s,      u"--stake"_s, u"1"_s}
                                        << "velmora-plan: unknown argument '--stake'";
        // The test appends --json, so --total is followed by another option here. That must not be
        // taken as its value, while the -5 of a later row is.
        QTest::newRow("value missing") << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s}
                                       << "velmora-plan: --total needs a value";
        QTest::newRow("given twice") << QStringList{u"--odds"_s, u"2,2"_s, u"--odds"_s, u"3,3"_s, u"--total"_s, u"9"_s}
                                     << "velmora-plan: --odds is given twice";
        QTest::newRow("one odds") << QStringList{u"--odds"_s, u"2"_s, u"--total"_s, u"9"_s}
                                  << "velmora-plan: --odds: give two or three odds, comma-separated";
        QTest::newRow("four odds") << QStringList{u"--odds"_s, u"2,2,2,2"_s, u"--total"_s, u"9"_s}
                                   << "velmora-plan: --odds: give two or three odds, comma-separated";
        QTest::newRow("odds not a number") << QStringList{u"--odds"_s, u"3.66,abc"_s, u"--total"_s, u"100"_s}
                                           << "velmora-plan: --odds: Odds on outcome 2: 'abc' is not a valid number";
        QTest::newRow("odds of one") << QStringList{u"--odds"_s, u"1,2"_s, u"--total"_s, u"100"_s}
                                     << "velmora-plan: --odds: Odds on outcome 1 must be above 1";
        QTest::newRow("no total") << QStringList{u"--odds"_s, u"2,2"_s}
                                  << "velmora-plan: --total is missing (it may be left out only with --lock)";
        // A comma separates list values, so a decimal comma is refused and not read as 1.5.
        QTest::newRow("total with a comma") << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"1,5"_s}
                                            << "velmora-plan: --total: Total: '1,5' is not a valid number";
        QTest::newRow("negative total") << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"-5"_s}
                                        << "velmora-plan: --total: The total must be above 0";
        // One step serves both outcomes or each gets its own; three values for two odds fit
        // neither.
        QTest::newRow("steps of the wrong count")
            << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--step"_s, u"1,1,1"_s}
            << "velmora-plan: --step: give one value or 2, comma-separated";
        QTest::newRow("zero step") << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--step"_s, u"0"_s}
                                   << "velmora-plan: --step: Stake step on outcome 1 must be above 0";
        QTest::newRow("commission over 100")
            << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--commission"_s, u"0,150"_s}
            << "velmora-plan: --commission: Commission on outcome 2 must be from 0 "
               "to 100 %";
        QTest::newRow("lock without =") << QStringList{u"--odds"_s, u"2,2"_s, u"--lock"_s, u"50"_s}
                                        << "velmora-plan: --lock: write OUTCOME=STAKE, as in 1=50";
        QTest::newRow("lock on outcome 3 of two") << QStringList{u"--odds"_s, u"2,2"_s, u"--lock"_s, u"3=50"_s}
                                                  << "velmora-plan: --lock: '3' is not an outcome (1 to 2)";
        // An empty value is answered differently by option: this wording for a lock, "not a valid
        // number" for a rate, and the OUTCOME=AMOUNT form for a cap.
        QTest::newRow("lock stake empty") << QStringList{u"--odds"_s, u"2,2"_s, u"--lock"_s, u"1="_s}
                                          << "velmora-plan: --lock: Enter the locked stake on outcome 1";
        QTest::newRow("odds of seven decimals") << QStringList{u"--odds"_s, u"1.9000001,2"_s, u"--total"_s, u"9"_s}
                                                << "velmora-plan: --odds: Odds on outcome 1: at most 6 decimals";
        QTest::newRow("max on outcome 0")
            << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--max"_s, u"0"_s}
            << "velmora-plan: --max: '0' is not an outcome (1 to 2)";
        QTest::newRow("rate of 0") << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--rate"_s, u"1=0"_s}
                                   << "velmora-plan: --rate: Rate on outcome 1 must be above 0";
        QTest::newRow("rate below 0") << QStringList{u"--odds"_s, u"2,2"_s,    u"--total"_s,
                                                     u"9"_s,      u"--rate"_s, u"2=-0.86"_s}
                                      << "velmora-plan: --rate: Rate on outcome 2 must be above 0";
        QTest::newRow("rate not a number")
            << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--rate"_s, u"2=abc"_s}
            << "velmora-plan: --rate: Rate on outcome 2: 'abc' is not a valid number";
        QTest::newRow("rate empty") << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--rate"_s, u"1="_s}
                                    << "velmora-plan: --rate: Rate on outcome 1: '' is not a valid number";
        QTest::newRow("rate without =") << QStringList{u"--odds"_s, u"2,2"_s,    u"--total"_s,
                                                       u"9"_s,      u"--rate"_s, u"0.86"_s}
                                        << "velmora-plan: --rate: write OUTCOME=RATE, as in 2=0.86";
        // The option itself may be repeated, once per outcome; it is the repeated outcome that is
        // refused.
        QTest::newRow("rate given twice for a leg") << QStringList{u"--odds"_s, u"2,2"_s,   u"--total"_s, u"9"_s,
                                                                   u"--rate"_s, u"2=0.8"_s, u"--rate"_s,  u"2=0.9"_s}
                                                    << "velmora-plan: --rate: outcome 2 is given twice";
        QTest::newRow("cap of 0") << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--cap"_s, u"1=0"_s}
                                  << "velmora-plan: --cap: Cap on outcome 1 must be above 0";
        // The cap is checked even though the leg's stake is already fixed.
        QTest::newRow("cap below 0 on a placed leg")
            << QStringList{u"--odds"_s, u"2,2"_s, u"--lock"_s, u"1=5"_s, u"--cap"_s, u"1=-3"_s}
            << "velmora-plan: --cap: Cap on outcome 1 must be above 0";
        QTest::newRow("cap not a number")
            << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--cap"_s, u"2=1,5"_s}
            << "velmora-plan: --cap: Cap on outcome 2: '1,5' is not a valid number";
        QTest::newRow("cap empty") << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--cap"_s, u"1="_s}
                                   << "velmora-plan: --cap: write OUTCOME=AMOUNT, as in 1=120";
        QTest::newRow("cap on outcome 3 of two")
            << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--cap"_s, u"3=5"_s}
            << "velmora-plan: --cap: '3' is not an outcome (1 to 2)";
        QTest::newRow("cap without a value") << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--cap"_s}
                                             << "velmora-plan: --cap needs a value";
        QTest::newRow("lock given twice for a leg")
            << QStringList{u"--odds"_s, u"2,2"_s, u"--lock"_s, u"1=5"_s, u"--lock"_s, u"1=6"_s}
            << "velmora-plan: --lock: outcome 1 is given twice";
        // The number in the message is the outcome's, 3, not the place of the lock on the command
        // line.
        QTest::newRow("the second lock's stake below 0")
            << QStringList{u"--odds"_s, u"2,2,3"_s, u"--lock"_s, u"1=5"_s, u"--lock"_s, u"3=-6"_s}
            << "velmora-plan: --lock: Locked stake on outcome 3 must be above 0";
    }
    void badArgumentsAreNamedWithStatusTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Refusals go to stderr as plain text even with --json, which the empty stdout below
        // confirms. QFETCH made a local copy, so appending leaves the row alone.
        const Run run = plan(arguments << u"--json"_s);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        // Further lines after the first are left open.
        QCOMPARE(run.err.section(u'\n', 0, 0), message);
    }

    // Arguments that read well but allow no plan. The text is the same in both output forms.
    void noPlanIsAnErrorObjectWithStatusOne_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // One step of 5 on each of two outcomes is 10, already more than 9.
        QTest::newRow("total below the smallest stakes")
            << QStringList{u"--odds"_s, u"2,2"_s, u"--total"_s, u"9"_s, u"--step"_s, u"5"_s}
            << "The total 9 is below the smallest stakes (10)";
        // For outcomes 2 and 3 to break even they need 1/1.5 + 1/2.5 = 1.067 of the total between
        // them, more than there is.
        QTest::newRow("the others cannot break even")
            << QStringList{u"--odds"_s, u"2,1.5,2.5"_s, u"--total"_s, u"100"_s, u"--max"_s, u"1"_s}
            << "No plan lets every other outcome break even at these odds";
        QTest::newRow("a cap below the step")
            << QStringList{u"--odds"_s, u"2,2.1"_s, u"--total"_s, u"100"_s, u"--step"_s, u"1"_s, u"--cap"_s, u"2=0.5"_s}
            << "The cap 0.5 on outcome 2 is below its stake step (1)";
    }
    void noPlanIsAnErrorObjectWithStatusOne()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // The copy keeps --json out of arguments, which the plain run below uses again.
        const Run json = plan(QStringList(arguments) << u"--json"_s);
        QCOMPARE(json.status, 1);
        // Comparing whole objects also fails on an extra key beside the error.
        QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object(), (QJsonObject{{u"error"_s, error}}));
        const Run plain = plan(arguments);
        QCOMPARE(plain.status, 1);
        // Without --json the reason goes to stderr behind the program's name.
        QCOMPARE(plain.err, QStringLiteral("velmora-plan: %1\n").arg(error));
    }
};

// Runs on a QCoreApplication, so no display is needed. The include below brings in the moc output
// that Q_OBJECT requires for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPlanCommand)
#include "tst_plancommand.moc"
