// Settling recorded trades: leg results to the cent, realised and worst-case profit, and the amount texts.

#include "calc/settlement.h"

#include <QStringList>
#include <QTest>

using namespace calc::settlement;
using calc::exact::FormatRounded;

Q_DECLARE_METATYPE(LegState)

namespace {

// "Home 2.10 0 48.78" per leg: outcome, odds, commission, stake; a trailing "void" marks the leg void.
std::vector<Leg> legsFrom(const QStringList &specs)
{
    std::vector<Leg> legs;
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(u' ');
        Leg leg{parts[0].toStdString(), parts[1].toStdString(), parts[2].toStdString(), parts[3].toStdString()};
        if (parts.size() > 4 && parts[4] == QLatin1String("void"))
            leg.state = LegState::Void;
        legs.push_back(leg);
    }
    return legs;
}

QString text(const calc::exact::Rational &value)
{
    return QString::fromStdString(FormatRounded(value, 2));
}

} // namespace

class TestSettlement final : public QObject
{
    Q_OBJECT

private slots:
    void settlingByTheWinnerGivesEachLegsResult_data()
    {
        QTest::addColumn<QStringList>("legs");
        QTest::addColumn<QString>("winner");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("realised");
        const QStringList twoWay{"Home 2.10 0 48.78", "Away 2.00 0 51.22"};
        QTest::newRow("two-way, first leg wins") << twoWay << "Home" << QStringList{"53.66", "-51.22"} << "2.44";
        QTest::newRow("two-way, second leg wins") << twoWay << "Away" << QStringList{"-48.78", "51.22"} << "2.44";
        QTest::newRow("commission on net winnings only")
            << QStringList{"Home 2.10 0 48.78", "Away 2.00 5 51.22"} << "Away" << QStringList{"-48.78", "48.66"}
            << "-0.12";
        QTest::newRow("half a cent rounds to even, down")
            << QStringList{"Home 1.5 0 0.25", "Away 3 0 0.10"} << "Home" << QStringList{"0.12", "-0.1"} << "0.02";
        QTest::newRow("half a cent rounds to even, up")
            << QStringList{"Home 1.5 0 0.75", "Away 3 0 0.10"} << "Home" << QStringList{"0.38", "-0.1"} << "0.28";
        const QStringList threeWay{"Home 3.00 0 33.33", "Draw 3.50 0 28.57", "Away 3.20 0 31.25"};
        QTest::newRow("three-way, draw wins")
            << threeWay << "Draw" << QStringList{"-33.33", "71.42", "-31.25"} << "6.84";
        QTest::newRow("three-way, away wins")
            << threeWay << "Away" << QStringList{"-33.33", "-28.57", "68.75"} << "6.85";
        QTest::newRow("void leg returns its stake")
            << QStringList{"Home 2.10 0 48.78", "Away 2.00 0 51.22 void"} << "Home" << QStringList{"53.66", "0"}
            << "53.66";
        QTest::newRow("void leg's outcome wins: the rest lose")
            << QStringList{"Home 2.10 0 48.78", "Away 2.00 0 51.22 void"} << "Away" << QStringList{"-48.78", "0"}
            << "-48.78";
        QTest::newRow("two legs on one outcome both win")
            << QStringList{"Home 2.10 0 10", "Home 2.20 2.5 10", "Away 2 0 20"} << "Home"
            << QStringList{"11", "11.7", "-20"} << "2.7";
        QTest::newRow("odds with many places stay exact")
            << QStringList{"Home 1.333333333333333333 0 300", "Away 4 0 100"} << "Home"
            << QStringList{"100", "-100"} << "0";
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
            trade[i].state = states[i];
            shown << text(LegResult(trade[i], states[i]));
        }
        QCOMPARE(shown, results);
        QCOMPARE(text(RealisedProfit(trade)), realised);
    }

    void openLegsCountAsNothing()
    {
        std::vector<Leg> trade = legsFrom({"Home 2.10 0 48.78", "Away 2.00 0 51.22"});
        QCOMPARE(text(RealisedProfit(trade)), QStringLiteral("0"));
        QCOMPARE(text(LegResult(trade[0], LegState::Open)), QStringLiteral("0"));
    }

    void worstCaseIsTheLeastOverTheOutcomes_data()
    {
        QTest::addColumn<QStringList>("legs");
        QTest::addColumn<QString>("worst");
        QTest::newRow("even two-way") << QStringList{"Home 2.10 0 48.78", "Away 2.00 0 51.22"} << "2.44";
        QTest::newRow("commission turns it into a loss")
            << QStringList{"Home 2.10 0 48.78", "Away 2.00 5 51.22"} << "-0.12";
        QTest::newRow("three-way") << QStringList{"Home 3.00 0 33.33", "Draw 3.50 0 28.57", "Away 3.20 0 31.25"}
                                   << "6.84";
        QTest::newRow("voided leg leaves its outcome a loss")
            << QStringList{"Home 2.10 0 48.78", "Away 2.00 0 51.22 void"} << "-48.78";
        QTest::newRow("every leg void") << QStringList{"Home 2.10 0 48.78 void", "Away 2.00 0 51.22 void"} << "0";
        QTest::newRow("one leg") << QStringList{"Home 2.10 0 10"} << "11";
    }
    void worstCaseIsTheLeastOverTheOutcomes()
    {
        QFETCH(QStringList, legs);
        QFETCH(QString, worst);
        const std::optional<calc::exact::Rational> profit = WorstCaseProfit(legsFrom(legs));
        QVERIFY(profit);
        QCOMPARE(text(*profit), worst);
        QVERIFY(!WorstCaseProfit({}));
    }

    void badLegsAreRefusedByField_data()
    {
        QTest::addColumn<QString>("leg");
        QTest::addColumn<QString>("message");
        QTest::newRow("odds not a number") << "Home 2,10 0 10" << "The odds '2,10' is not a number";
        QTest::newRow("odds of 1") << "Home 1 0 10" << "The odds '1' must be above 1";
        QTest::newRow("odds below 1") << "Home 0.5 0 10" << "The odds '0.5' must be above 1";
        QTest::newRow("negative commission") << "Home 2 -1 10" << "The commission '-1' must be from 0 to 100 percent";
        QTest::newRow("commission over 100") << "Home 2 100.5 10"
                                             << "The commission '100.5' must be from 0 to 100 percent";
        QTest::newRow("stake not a number") << "Home 2 0 ten" << "The stake 'ten' is not a number";
        QTest::newRow("negative stake") << "Home 2 0 -5" << "The stake '-5' must not be negative";
        QTest::newRow("part of a cent") << "Home 2 0 10.005" << "The stake '10.005' must be in whole cents";
    }
    void badLegsAreRefusedByField()
    {
        QFETCH(QString, leg);
        QFETCH(QString, message);
        try {
            CheckLeg(legsFrom({leg}).front());
            QFAIL("accepted a bad leg");
        } catch (const calc::Failure &failure) {
            QCOMPARE(QString::fromStdString(failure.what()), message);
        }
    }

    void goodLegsPass()
    {
        CheckLeg(legsFrom({"Home 1.01 0 0"}).front());
        CheckLeg(legsFrom({"Home 25 100 1000000.5"}).front());
    }

    void amountTextsRoundTripAsCents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("cents");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("whole") << "12" << 1200LL << "12";
        QTest::newRow("one place") << "12.5" << 1250LL << "12.5";
        QTest::newRow("two places") << "-3.07" << -307LL << "-3.07";
        QTest::newRow("zero") << "0" << 0LL << "0";
        QTest::newRow("trailing zero") << "1.50" << 150LL << "1.5";
        QTest::newRow("plus sign, slow way") << "+2.05" << 205LL << "2.05";
        QTest::newRow("extra zeros, slow way") << "1.500" << 150LL << "1.5";
        QTest::newRow("large") << "9999999999999.99" << 999999999999999LL << "9999999999999.99";
        QTest::newRow("very large, slow way") << "90000000000000000" << 9000000000000000000LL << "90000000000000000";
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
