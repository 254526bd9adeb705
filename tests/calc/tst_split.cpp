/*
 * Checks how calc::SplitStakes spreads an amount over two or three odds, and when
 * calc::SplitGuardPasses lets an arbitrage value through. Each split row passes its texts to
 * SplitStakes, whose sink calls are gathered by a Recorder as "field text" lines along with the
 * message of a failure. The lines are compared in order and with their repeats, because a field is
 * reported twice, first unrounded and then rounded to the cent. A failing row therefore also fixes
 * how much was shown before the failure.
 */
#include "calc/split.h"
#include "tests/calc/recorder.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Registers the type with Qt's meta-type system so that it can be the "arbitrage" column of
// guard_data.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

using SplitRecorder = Recorder<calc::SplitField>;

// The recorder labels each sink call with one of these names, and the expected lines repeat them
// letter for letter, so changing a name means changing the rows too.
const QStringList fieldNames{u"StakeA"_s, u"ProfitA"_s, u"StakeB"_s, u"ProfitB"_s, u"StakeD"_s, u"ProfitD"_s};

} // namespace

class TestSplit final : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void firstBadTextInReadingOrder_data();
    void firstBadTextInReadingOrder();
    void guard_data();
    void guard();
};

void TestSplit::split_data()
{
    // clang-format off
    QTest::addColumn<QString>("oddsA");
    QTest::addColumn<QString>("oddsB");
    QTest::addColumn<QString>("oddsD");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("failure");

    // Stake A is T x b / (b + a) = 500 x 2.05 / 4.15 = 246.98795..., rounded to 246.99. The profit
    // starts from the rounded stake: 246.99 x 2.1 - 500 = 18.679, then 18.68. Using the unrounded
    // stake would change the first profit text.
    QTest::newRow("two-way, 500 on 2.1 and 2.05")
        << "2.1" << "2.05" << "NA" << "500"
        << QStringList{u"StakeA 246.987951807229"_s, u"StakeA 246.99"_s, u"ProfitA 18.679"_s, u"ProfitA 18.68"_s,
                       u"StakeB 253.012048192771"_s, u"StakeB 253.01"_s, u"ProfitB 18.6705"_s, u"ProfitB 18.67"_s}
        << "";
    // The divisor is 3.2 / 3.6 + 3.2 / 3.4 + 1 = 2.830065. The other stakes follow from the
    // rounded stake A: 176.67 x 3.2 = 565.344, and 565.344 / 3.6 = 157.04 exactly, which is why
    // both texts of StakeB are equal.
    QTest::newRow("three-way, 500 on 3.2, 3.6 and 3.4")
        << "3.2" << "3.6" << "3.4" << "500"
        << QStringList{u"StakeA 176.674364896074"_s, u"StakeA 176.67"_s, u"ProfitA 65.344"_s, u"ProfitA 65.34"_s,
                       u"StakeB 157.04"_s, u"StakeB 157.04"_s, u"ProfitB 65.344"_s, u"ProfitB 65.34"_s,
                       u"StakeD 166.277647058824"_s, u"StakeD 166.28"_s, u"ProfitD 65.352"_s, u"ProfitD 65.35"_s}
        << "";
    QTest::newRow("two-way, amount 0")
        << "2.1" << "2.05" << "NA" << "0"
        << QStringList{u"StakeA 0"_s, u"StakeA 0"_s, u"ProfitA 0"_s, u"ProfitA 0"_s,
                       u"StakeB 0"_s, u"StakeB 0"_s, u"ProfitB 0"_s, u"ProfitB 0"_s}
        << "";
    QTest::newRow("three-way, amount 0")
        << "3.2" << "3.6" << "3.4" << "0"
        << QStringList{u"StakeA 0"_s, u"StakeA 0"_s, u"ProfitA 0"_s, u"ProfitA 0"_s,
                       u"StakeB 0"_s, u"StakeB 0"_s, u"ProfitB 0"_s, u"ProfitB 0"_s,
                       u"StakeD 0"_s, u"StakeD 0"_s, u"ProfitD 0"_s, u"ProfitD 0"_s}
        << "";
    QTest::newRow("half a cent goes down to the even cent")
        << "2" << "2" << "NA" << "0.25"
        << QStringList{u"StakeA 0.125"_s, u"StakeA 0.12"_s, u"ProfitA -0.01"_s, u"ProfitA -0.01"_s,
                       u"StakeB 0.125"_s, u"StakeB 0.12"_s, u"ProfitB -0.01"_s, u"ProfitB -0.01"_s}
        << "";
    QTest::newRow("half a cent goes up to the even cent")
        << "2" << "2" << "NA" << "0.75"
        << QStringList{u"StakeA 0.375"_s, u"StakeA 0.38"_s, u"ProfitA 0.01"_s, u"ProfitA 0.01"_s,
                       u"StakeB 0.375"_s, u"StakeB 0.38"_s, u"ProfitB 0.01"_s, u"ProfitB 0.01"_s}
        << "";
    QTest::newRow("no arbitrage, negative profits")
        << "1.5" << "1.5" << "NA" << "100"
        << QStringList{u"StakeA 50"_s, u"StakeA 50"_s, u"ProfitA -25"_s, u"ProfitA -25"_s,
                       u"StakeB 50"_s, u"StakeB 50"_s, u"ProfitB -25"_s, u"ProfitB -25"_s}
        << "";

    // Only the exact text "NA" is two-way; anything else must be draw odds, or nothing is shown.
    QTest::newRow("lower-case na")
        << "2" << "2" << "na" << "100" << QStringList{} << "'na' is not a valid floating point value";
    QTest::newRow("NA with a leading space")
        << "2" << "2" << " NA" << "100" << QStringList{} << "' NA' is not a valid floating point value";
    QTest::newRow("empty draw odds")
        << "2" << "2" << "" << "100" << QStringList{} << "'' is not a valid floating point value";
    QTest::newRow("amount not a number, three-way")
        << "2" << "2" << "3" << "12a" << QStringList{} << "'12a' is not a valid floating point value";
    QTest::newRow("empty odds A, two-way")
        << "" << "2" << "NA" << "100" << QStringList{} << "'' is not a valid floating point value";
    QTest::newRow("odds B zero, three-way")
        << "2" << "0" << "3" << "100" << QStringList{} << "Floating point division by zero";
    QTest::newRow("draw odds zero") << "2" << "2" << "0" << "100" << QStringList{} << "Floating point division by zero";
    // Here 100 x -1 is divided by 1 + -1 = 0, a nonzero number over zero. The next row divides 0
    // by 0, which is reported as an invalid operation instead, so the two messages are not
    // interchangeable.
    QTest::newRow("odds adding up to zero, two-way")
        << "1" << "-1" << "NA" << "100" << QStringList{} << "Floating point division by zero";
    QTest::newRow("zero by zero, two-way")
        << "0" << "0" << "NA" << "100" << QStringList{} << "Invalid floating point operation";

    // A failure while rounding leaves the computed text and everything shown before it.
    QTest::newRow("stake beyond cents range keeps its unrounded text")
        << "2" << "2" << "NA" << "2e17"
        << QStringList{u"StakeA 1E17"_s}
        << "Invalid floating point operation";
    // Stake A is 2e16 / 3, about 6.67e17 cents, which still fits a signed 64-bit number. Its
    // profit, 30 times the stake less 2e16, is 1.8e17 or 1.8e19 cents, above the limit of about
    // 9.22e18, so only the unrounded profit text appears.
    QTest::newRow("profit beyond cents range, part-way")
        << "30" << "30" << "30" << "2e16"
        << QStringList{u"StakeA 6.66666666666667E15"_s, u"StakeA 6.66666666666667E15"_s, u"ProfitA 1.8E17"_s}
        << "Invalid floating point operation";
    // clang-format on
}

void TestSplit::split()
{
    QFETCH(QString, oddsA);
    QFETCH(QString, oddsB);
    QFETCH(QString, oddsD);
    QFETCH(QString, amount);
    QFETCH(QStringList, shown);
    QFETCH(QString, failure);

    SplitRecorder recorder(fieldNames);
    recorder.run([&](const calc::SplitSink &sink) {
        calc::SplitStakes(oddsA.toStdString(), oddsB.toStdString(), oddsD.toStdString(), amount.toStdString(), sink);
    });
    QCOMPARE(recorder.calls, shown);
    QCOMPARE(recorder.failure, failure);
}

void TestSplit::firstBadTextInReadingOrder_data()
{
    // Of several bad texts, the one a left-to-right reading of the formulas meets first is reported:
    // two-way (T x b) / (b + a) reads T, b, a; three-way a / b, a / d, T / w reads a, b, d, T.
    // clang-format off
    QTest::addColumn<QString>("oddsA");
    QTest::addColumn<QString>("oddsB");
    QTest::addColumn<QString>("oddsD");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("reported");

    QTest::newRow("two-way, odds A and B bad: B")     << "abc" << "xyz" << "NA"  << "500" << "xyz";
    QTest::newRow("two-way, amount and odds bad: amount") << "abc" << "xyz" << "NA" << "t" << "t";
    QTest::newRow("two-way, amount and odds A bad: amount") << "abc" << "2" << "NA" << "t" << "t";
    QTest::newRow("three-way, all bad: A")            << "abc" << "xyz" << "d"   << "t"   << "abc";
    QTest::newRow("three-way, B, draw and amount bad: B") << "2" << "xyz" << "d" << "t"   << "xyz";
    QTest::newRow("three-way, draw and amount bad: draw") << "2" << "2" << "d"   << "t"   << "d";
    // clang-format on
}

void TestSplit::firstBadTextInReadingOrder()
{
    QFETCH(QString, oddsA);
    QFETCH(QString, oddsB);
    QFETCH(QString, oddsD);
    QFETCH(QString, amount);
    QFETCH(QString, reported);

    SplitRecorder recorder(fieldNames);
    recorder.run([&](const calc::SplitSink &sink) {
        calc::SplitStakes(oddsA.toStdString(), oddsB.toStdString(), oddsD.toStdString(), amount.toStdString(), sink);
    });
    // No field may be reported before the bad text is met, not even one that needs only the good
    // texts.
    QCOMPARE(recorder.calls, QStringList());
    QCOMPARE(recorder.failure, u"'"_s + reported + u"' is not a valid floating point value"_s);
}

void TestSplit::guard_data()
{
    // clang-format off
    QTest::addColumn<std::optional<double>>("arbitrage");
    QTest::addColumn<bool>("passes");

    // The optional is spelled out in each row because the streamed type must match the column
    // type; a bare 0.0 would be taken as a double.
    QTest::newRow("missing") << std::optional<double>() << false;
    QTest::newRow("zero") << std::optional<double>(0.0) << false;
    QTest::newRow("half rounds to 0") << std::optional<double>(0.5) << false;
    QTest::newRow("just above half") << std::optional<double>(0.51) << true;
    QTest::newRow("one and a half") << std::optional<double>(1.5) << true;
    QTest::newRow("negative") << std::optional<double>(-3.0) << false;
    // clang-format on
}

void TestSplit::guard()
{
    QFETCH(std::optional<double>, arbitrage);
    QFETCH(bool, passes);
    QCOMPARE(calc::SplitGuardPasses(arbitrage), passes);
}

QTEST_APPLESS_MAIN(TestSplit)
#include "tst_split.moc"
