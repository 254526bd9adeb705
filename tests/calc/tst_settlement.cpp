// Settling recorded trades: leg results to the cent, realised and worst-case profit, and the amount texts.

#include "calc/settlement.h"

#include <QStringList>
#include <QTest>

using namespace calc::settlement;
using namespace Qt::StringLiterals;
using calc::exact::FormatRounded;

Q_DECLARE_METATYPE(LegState)

namespace {

// "Home 2.10 0 48.78" per leg: outcome, odds, commission, stake; a trailing "void" marks the leg void.
std::vector<Leg> legsFrom(const QStringList &legTexts)
{
    // The leading fields are read by position, so a text needs at least four parts with exactly
    // one space between them; a double space would make an empty part and shift the rest.
    std::vector<Leg> legs;
    for (const QString &legText : legTexts) {
        const QStringList parts = legText.split(u' ');
        Leg leg{parts[0].toStdString(), parts[1].toStdString(), parts[2].toStdString(), parts[3].toStdString()};
        if (parts.size() > 4 && parts[4] == QLatin1String("void"))
            leg.state = LegState::Void;
        legs.push_back(leg);
    }
    return legs;
}

// Rounds to two places and drops trailing zeros, so rows expect "-0.1" rather than "-0.10", and
// "0" for nothing.
QString text(const calc::exact::Rational &value)
{
    return QString::fromStdString(FormatRounded(value, 2));
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot whose name ends in _data fills
// the table for its namesake, which then runs once per row, so the two names must match.
class TestSettlement final : public QObject
{
    Q_OBJECT

private slots:
    // A winning leg earns stake x (odds - 1), less the commission percentage; a losing leg costs
    // its stake and a void one counts 0. With Home winning, 48.78 x 1.10 = 53.658 shows as 53.66,
    // and 53.66 - 51.22 = 2.44 is realised.
    void settlingByTheWinnerGivesEachLegsResult_data()
    {
        QTest::addColumn<QStringList>("legs");
        QTest::addColumn<QString>("winner");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("realised");
        const QStringList twoWay{u"Home 2.10 0 48.78"_s, u"Away 2.00 0 51.22"_s};
        QTest::newRow("two-way, first leg wins")
            << twoWay << u"Home"_s << QStringList{u"53.66"_s, u"-51.22"_s} << u"2.44"_s;
        QTest::newRow("two-way, second leg wins")
            << twoWay << u"Away"_s << QStringList{u"-48.78"_s, u"51.22"_s} << u"2.44"_s;
        QTest::newRow("commission on net winnings only")
            << QStringList{u"Home 2.10 0 48.78"_s, u"Away 2.00 5 51.22"_s} << u"Away"_s
            << QStringList{u"-48.78"_s, u"48.66"_s} << u"-0.12"_s;
        // 0.25 x 0.5 = 0.125 lies exactly between two cents and goes to the even 0.12; in the next
        // row 0.75 x 0.5 = 0.375 goes to the even 0.38. Rounding half up would give 0.13 and 0.38,
        // so only the two rows together pin the rule down.
        QTest::newRow("half a cent rounds to even, down")
            << QStringList{u"Home 1.5 0 0.25"_s, u"Away 3 0 0.10"_s} << u"Home"_s << QStringList{u"0.12"_s, u"-0.1"_s}
            << u"0.02"_s;
        QTest::newRow("half a cent rounds to even, up") << QStringList{u"Home 1.5 0 0.75"_s, u"Away 3 0 0.10"_s}
                                                        << u"Home"_s << QStringList{u"0.38"_s, u"-0.1"_s} << u"0.28"_s;
        const QStringList threeWay{u"Home 3.00 0 33.33"_s, u"Draw 3.50 0 28.57"_s, u"Away 3.20 0 31.25"_s};
        // 28.57 x 2.50 = 71.425 is another tie and goes to 71.42, so the draw brings 71.42 - 33.33
        // - 31.25 = 6.84, a cent less than the away win.
        QTest::newRow("three-way, draw wins")
            << threeWay << u"Draw"_s << QStringList{u"-33.33"_s, u"71.42"_s, u"-31.25"_s} << u"6.84"_s;
        QTest::newRow("three-way, away wins")
            << threeWay << u"Away"_s << QStringList{u"-33.33"_s, u"-28.57"_s, u"68.75"_s} << u"6.85"_s;
        QTest::newRow("void leg returns its stake") << QStringList{u"Home 2.10 0 48.78"_s, u"Away 2.00 0 51.22 void"_s}
                                                    << u"Home"_s << QStringList{u"53.66"_s, u"0"_s} << u"53.66"_s;
        QTest::newRow("void leg's outcome wins: the rest lose")
            << QStringList{u"Home 2.10 0 48.78"_s, u"Away 2.00 0 51.22 void"_s} << u"Away"_s
            << QStringList{u"-48.78"_s, u"0"_s} << u"-48.78"_s;
        // Legs are settled by outcome, not by position: both Home legs win, 10 x 1.10 = 11 and 10
        // x 1.20 x 0.975 = 11.7, and 11 + 11.7 - 20 = 2.7.
        QTest::newRow("two legs on one outcome both win")
            << QStringList{u"Home 2.10 0 10"_s, u"Home 2.20 2.5 10"_s, u"Away 2 0 20"_s} << u"Home"_s
            << QStringList{u"11"_s, u"11.7"_s, u"-20"_s} << u"2.7"_s;
        QTest::newRow("odds with many places stay exact")
            << QStringList{u"Home 1.333333333333333333 0 300"_s, u"Away 4 0 100"_s} << u"Home"_s
            << QStringList{u"100"_s, u"-100"_s} << u"0"_s;
    }
    void settlingByTheWinnerGivesEachLegsResult()
    {
        QFETCH(QStringList, legs);
        QFETCH(QString, winner);
        QFETCH(QStringList, results);
        QFETCH(QString, realised);
        std::vector<Leg> trade = legsFrom(legs);
        const std::vector<LegState> states = StatesForWinner(trade, winner.toStdString());
        QCOMPARE(states.size(), trade.size());
        QStringList shown;
        for (std::size_t i = 0; i < trade.size(); ++i) {
            // RealisedProfit is given only the legs, so each computed state has to be stored in
            // its leg before that call. LegResult takes the state as an argument instead.
            trade[i].state = states[i];
            shown << text(LegResult(trade[i], states[i]));
        }
        QCOMPARE(shown, results);
        QCOMPARE(text(RealisedProfit(trade)), realised);
    }

    void openLegsCountAsNothing()
    {
        std::vector<Leg> trade = legsFrom({u"Home 2.10 0 48.78"_s, u"Away 2.00 0 51.22"_s});
        QCOMPARE(text(RealisedProfit(trade)), QStringLiteral("0"));
        QCOMPARE(text(LegResult(trade[0], LegState::Open)), QStringLiteral("0"));
    }

    void worstCaseIsTheLeastOverTheOutcomes_data()
    {
        QTest::addColumn<QStringList>("legs");
        QTest::addColumn<QString>("worst");
        QTest::newRow("even two-way") << QStringList{u"Home 2.10 0 48.78"_s, u"Away 2.00 0 51.22"_s} << u"2.44"_s;
        QTest::newRow("commission turns it into a loss")
            << QStringList{u"Home 2.10 0 48.78"_s, u"Away 2.00 5 51.22"_s} << u"-0.12"_s;
        QTest::newRow("three-way") << QStringList{u"Home 3.00 0 33.33"_s, u"Draw 3.50 0 28.57"_s,
                                                  u"Away 3.20 0 31.25"_s}
                                   << u"6.84"_s;
        // With Home winning the total is 53.66, with Away winning it is -48.78. The void leg pays
        // nothing, yet its outcome still counts as one that can win.
        QTest::newRow("voided leg leaves its outcome a loss")
            << QStringList{u"Home 2.10 0 48.78"_s, u"Away 2.00 0 51.22 void"_s} << u"-48.78"_s;
        QTest::newRow("every leg void") << QStringList{u"Home 2.10 0 48.78 void"_s, u"Away 2.00 0 51.22 void"_s}
                                        << u"0"_s;
        // Only outcomes that have a leg are considered: with Home alone there is no losing case,
        // and 10 x 1.10 = 11 is the least.
        QTest::newRow("one leg") << QStringList{u"Home 2.10 0 10"_s} << u"11"_s;
    }
    void worstCaseIsTheLeastOverTheOutcomes()
    {
        QFETCH(QStringList, legs);
        QFETCH(QString, worst);
        const std::optional<calc::exact::Rational> profit = WorstCaseProfit(legsFrom(legs));
        QVERIFY(profit);
        QCOMPARE(text(*profit), worst);
        // Without legs there is no outcome to take a least value over, so the result is empty
        // rather than 0; legs that are all void do give 0.
        QVERIFY(!WorstCaseProfit({}));
    }

    void badLegsAreRefusedByField_data()
    {
        QTest::addColumn<QString>("leg");
        QTest::addColumn<QString>("message");
        QTest::newRow("odds not a number") << u"Home 2,10 0 10"_s << u"The odds '2,10' is not a number"_s;
        QTest::newRow("odds of 1") << u"Home 1 0 10"_s << u"The odds '1' must be above 1"_s;
        QTest::newRow("odds below 1") << u"Home 0.5 0 10"_s << u"The odds '0.5' must be above 1"_s;
        QTest::newRow("negative commission")
            << u"Home 2 -1 10"_s << u"The commission '-1' must be from 0 to 100 percent"_s;
        QTest::newRow("commission over 100")
            << u"Home 2 100.5 10"_s << u"The commission '100.5' must be from 0 to 100 percent"_s;
        QTest::newRow("stake not a number") << u"Home 2 0 ten"_s << u"The stake 'ten' is not a number"_s;
        QTest::newRow("negative stake") << u"Home 2 0 -5"_s << u"The stake '-5' must not be negative"_s;
        QTest::newRow("part of a cent") << u"Home 2 0 10.005"_s << u"The stake '10.005' must be in whole cents"_s;
    }
    void badLegsAreRefusedByField()
    {
        QFETCH(QString, leg);
        QFETCH(QString, message);
        try {
            CheckLeg(legsFrom({leg}).front());
            // Reached only when CheckLeg returns without throwing. An exception unrelated to
            // calc::Failure is not caught below and fails the test as well.
            QFAIL("accepted a bad leg");
        } catch (const calc::Failure &failure) {
            QCOMPARE(QString::fromStdString(failure.what()), message);
        }
    }

    void goodLegsPass()
    {
        CheckLeg(legsFrom({u"Home 1.01 0 0"_s}).front());
        CheckLeg(legsFrom({u"Home 25 100 1000000.5"_s}).front());
    }

    // The formatted text has its own column because the way back gives the shortest form: "1.50"
    // and "1.500" both parse to 150 cents and come back as "1.5".
    void amountTextsRoundTripAsCents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("cents");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("whole") << u"12"_s << 1200LL << u"12"_s;
        QTest::newRow("one place") << u"12.5"_s << 1250LL << u"12.5"_s;
        QTest::newRow("two places") << u"-3.07"_s << -307LL << u"-3.07"_s;
        QTest::newRow("zero") << u"0"_s << 0LL << u"0"_s;
        QTest::newRow("trailing zero") << u"1.50"_s << 150LL << u"1.5"_s;
        QTest::newRow("plus sign, slow way") << u"+2.05"_s << 205LL << u"2.05"_s;
        QTest::newRow("extra zeros, slow way") << u"1.500"_s << 150LL << u"1.5"_s;
        QTest::newRow("large") << u"9999999999999.99"_s << 999999999999999LL << u"9999999999999.99"_s;
        QTest::newRow("very large, slow way")
            << u"90000000000000000"_s << 9000000000000000000LL << u"90000000000000000"_s;
    }
    void amountTextsRoundTripAsCents()
    {
        QFETCH(QString, text);
        QFETCH(qlonglong, cents);
        QFETCH(QString, formatted);
        QCOMPARE(ParseCents(text.toStdString()), cents);
        QCOMPARE(QString::fromStdString(FormatCents(cents)), formatted);
    }

    void partsOfACentAreNoAmount_data()
    {
        QTest::addColumn<QString>("text");
        // "0.125" holds a fraction of a cent, and the last text exceeds a signed 64-bit number
        // even before it is turned into cents. The empty text gets "empty" as its row name so that
        // it can be recognised in the output.
        for (const char *bad : {"0.125", "abc", "", "-", "1e3", "100000000000000000000"})
            QTest::newRow(bad[0] ? bad : "empty") << QString::fromUtf8(bad);
    }
    void partsOfACentAreNoAmount()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(calc::Failure, ParseCents(text.toStdString()));
    }
};

QTEST_APPLESS_MAIN(TestSettlement)
#include "tst_settlement.moc"
