/*
 * Checks the calculations behind a trade: the return, the recalculation for a new total with two
 * or three outcomes, and the MAX split, which puts the whole profit on one outcome. The functions
 * take texts and, apart from the return, report each field through a sink that a Recorder turns
 * into "field text" lines. Rows compare those lines and the failure message, so the order of the
 * calls and what appears before a failure are part of the result. The three-way recalculation is
 * also run against calc::SplitStakes, whose lines it must reproduce.
 */
#include "calc/split.h"
#include "calc/trade.h"
#include "tests/calc/recorder.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A name's position selects the field, not the moment it is reported: the three-way recalculation
// reports PlaceD before ReturnA although it stands later here. Reordering this list would attach
// the wrong names to the texts.
const QStringList tradeFieldNames{u"PlaceA"_s,  u"PlaceB"_s, u"ReturnA"_s, u"ReturnB"_s, u"ProfitA"_s,
                                  u"ProfitB"_s, u"PlaceD"_s, u"ReturnD"_s, u"ProfitD"_s};
const QStringList maxFieldNames{u"PlaceY"_s, u"ProfitY"_s, u"PlaceX"_s, u"ProfitX"_s, u"PlaceZ"_s, u"ProfitZ"_s};

// What a window keeps of a run: each field's last text, in the order the fields were finished.
QStringList lastOfEach(const QStringList &calls)
{
    QStringList kept;
    for (const QString &call : calls) {
        // Only the line kept last is compared, by the word before the first space, so repeats
        // collapse only when they are adjacent. "PlaceA 176.674364896074" followed by "PlaceA
        // 176.67" leaves the second; a field reported again after another field would be kept
        // twice.
        if (!kept.isEmpty() && kept.last().section(u' ', 0, 0) == call.section(u' ', 0, 0))
            kept.removeLast();
        kept << call;
    }
    return kept;
}

} // namespace

class TestTrade final : public QObject
{
    Q_OBJECT

private slots:
    void tradeReturn_data();
    void tradeReturn();
    void recalculate_data();
    void recalculate();
    void maxSplit_data();
    void maxSplit();
    void threeWayRecalculationIsThePanelsSplit_data();
    void threeWayRecalculationIsThePanelsSplit();
    void threeWayMaxSplit_data();
    void threeWayMaxSplit();
    void firstBadTextInReadingOrder_data();
    void firstBadTextInReadingOrder();
};

void TestTrade::tradeReturn_data()
{
    // clang-format off
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("profit");
    QTest::addColumn<QString>("shown");

    QTest::newRow("profit in cents") << "500" << "12.34" << "512.34";
    QTest::newRow("no trailing zero") << "500" << "7.5" << "507.5";
    QTest::newRow("not cut to cents") << "100" << "0.125" << "100.125";
    QTest::newRow("negative profit") << "100" << "-3.5" << "96.5";
    // Adding 0.1 and 0.2 as doubles gives 0.30000000000000004 at full precision, so the returned
    // text must be short enough to hide that error.
    QTest::newRow("inexact tenths") << "0.1" << "0.2" << "0.3";
    // clang-format on
}

void TestTrade::tradeReturn()
{
    QFETCH(QString, amount);
    QFETCH(QString, profit);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(calc::TradeReturn(amount.toStdString(), profit.toStdString())), shown);
}

void TestTrade::recalculate_data()
{
    // clang-format off
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("euroA");
    QTest::addColumn<QString>("euroB");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("failure");

    QTest::newRow("100 on 2.1 and 2.1")
        << "100" << "2.1" << "2.1"
        << QStringList{u"PlaceA 50"_s, u"PlaceA 50"_s, u"PlaceB 50"_s, u"PlaceB 50"_s,
                       u"ReturnA 105"_s, u"ReturnA 105"_s, u"ReturnB 105"_s, u"ReturnB 105"_s,
                       u"ProfitA 5"_s, u"ProfitA 5"_s, u"ProfitB 5"_s, u"ProfitB 5"_s}
        << "";
    // Place A is 100 x 2.1 / 4.15 = 50.6024..., rounded to 50.6, and place B is 49.4. The returns
    // use the rounded places, 50.6 x 2.05 = 103.73 and 49.4 x 2.1 = 103.74, which is where the
    // cent between them comes from. Both places are reported first, then both returns, then both
    // profits.
    QTest::newRow("100 on 2.05 and 2.1, returns a cent apart")
        << "100" << "2.05" << "2.1"
        << QStringList{u"PlaceA 50.6024096385542"_s, u"PlaceA 50.6"_s, u"PlaceB 49.3975903614458"_s, u"PlaceB 49.4"_s,
                       u"ReturnA 103.73"_s, u"ReturnA 103.73"_s, u"ReturnB 103.74"_s, u"ReturnB 103.74"_s,
                       u"ProfitA 3.73"_s, u"ProfitA 3.73"_s, u"ProfitB 3.74"_s, u"ProfitB 3.74"_s}
        << "";
    QTest::newRow("total 0")
        << "0" << "2.05" << "2.1"
        << QStringList{u"PlaceA 0"_s, u"PlaceA 0"_s, u"PlaceB 0"_s, u"PlaceB 0"_s,
                       u"ReturnA 0"_s, u"ReturnA 0"_s, u"ReturnB 0"_s, u"ReturnB 0"_s,
                       u"ProfitA 0"_s, u"ProfitA 0"_s, u"ProfitB 0"_s, u"ProfitB 0"_s}
        << "";
    QTest::newRow("pasted total, nothing shown")
        << "12a" << "2.05" << "2.1" << QStringList{} << "'12a' is not a valid floating point value";
    QTest::newRow("odds adding up to zero")
        << "100" << "1" << "-1" << QStringList{} << "Floating point division by zero";
    // Each place is 5e16, or 5e18 cents, and fits a signed 64-bit number. The return of 5e16 x 30
    // = 1.5e18 would be 1.5e20 cents, so its unrounded text is the last one shown.
    QTest::newRow("return beyond cents range, part-way")
        << "1e17" << "30" << "30"
        << QStringList{u"PlaceA 5E16"_s, u"PlaceA 5E16"_s, u"PlaceB 5E16"_s, u"PlaceB 5E16"_s, u"ReturnA 1.5E18"_s}
        << "Invalid floating point operation";
    // clang-format on
}

void TestTrade::recalculate()
{
    QFETCH(QString, total);
    QFETCH(QString, euroA);
    QFETCH(QString, euroB);
    QFETCH(QStringList, shown);
    QFETCH(QString, failure);

    Recorder<calc::TradeField> recorder(tradeFieldNames);
    recorder.run([&](const calc::TradeSink &sink) {
        calc::RecalculateTrade(total.toStdString(), euroA.toStdString(), euroB.toStdString(), sink);
    });
    QCOMPARE(recorder.calls, shown);
    QCOMPARE(recorder.failure, failure);
}

// Y gets just enough to return the total, X gets the rest: 100 / 2.1 = 47.62, 100 - 47.62 = 52.38,
// and 52.38 x 2.1 - 100 = 9.998, shown as 10. Unlike the recalculation, each field is reported
// once, already rounded. ProfitY is expected as plain 0 in the successful rows, even where the
// rounded stake returns a few cents more or less.
void TestTrade::maxSplit_data()
{
    // clang-format off
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("oddsX");
    QTest::addColumn<QString>("oddsY");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("failure");

    QTest::newRow("100 on 2.1 and 2.1")
        << "100" << "2.1" << "2.1"
        << QStringList{u"PlaceY 47.62"_s, u"ProfitY 0"_s, u"PlaceX 52.38"_s, u"ProfitX 10"_s}
        << "";
    QTest::newRow("100, profit on 2.05 against 2.1")
        << "100" << "2.05" << "2.1"
        << QStringList{u"PlaceY 47.62"_s, u"ProfitY 0"_s, u"PlaceX 52.38"_s, u"ProfitX 7.38"_s}
        << "";
    QTest::newRow("100, profit on 2.1 against 2.05")
        << "100" << "2.1" << "2.05"
        << QStringList{u"PlaceY 48.78"_s, u"ProfitY 0"_s, u"PlaceX 51.22"_s, u"ProfitX 7.56"_s}
        << "";
    // 244475945034.534999... shows as ...034.535, which would round to the even ...034.54 through the text.
    QTest::newRow("cut from the value, not from its text")
        << "2102493127297" << "2" << "8.60"
        << QStringList{u"PlaceY 244475945034.53"_s, u"ProfitY 0"_s, u"PlaceX 1858017182262.47"_s, u"ProfitX 1613541237227.94"_s}
        << "";
    // Odds X are needed only for the profit on X, so both places are already shown when the bad
    // text is read.
    QTest::newRow("odds X not a number, part-way")
        << "100" << "x" << "2"
        << QStringList{u"PlaceY 50"_s, u"ProfitY 0"_s, u"PlaceX 50"_s}
        << "'x' is not a valid floating point value";
    QTest::newRow("odds Y zero") << "100" << "2" << "0" << QStringList{} << "Floating point division by zero";
    // 3e17 / 2 = 1.5e17 is 1.5e19 cents, beyond a signed 64-bit number. Nothing is shown, because
    // this split reports no unrounded text first.
    QTest::newRow("stake beyond cents range")
        << "3e17" << "2" << "2" << QStringList{} << "Invalid floating point operation";
    // clang-format on
}

void TestTrade::maxSplit()
{
    QFETCH(QString, total);
    QFETCH(QString, oddsX);
    QFETCH(QString, oddsY);
    QFETCH(QStringList, shown);
    QFETCH(QString, failure);

    Recorder<calc::MaxField> recorder(maxFieldNames);
    recorder.run([&](const calc::MaxSink &sink) {
        calc::MaxSplit(total.toStdString(), oddsX.toStdString(), oddsY.toStdString(), sink);
    });
    QCOMPARE(recorder.calls, shown);
    QCOMPARE(recorder.failure, failure);
}

void TestTrade::threeWayRecalculationIsThePanelsSplit_data()
{
    // clang-format off
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("euroA");
    QTest::addColumn<QString>("euroB");
    QTest::addColumn<QString>("euroD");
    QTest::addColumn<QStringList>("shown"); // each field's last text
    QTest::addColumn<QString>("failure");

    // 900 / (3/6 + 3/4 + 1) = 400; 400 x 3 = 1200 = 300 x 4 = 200 x 6.
    QTest::newRow("900 on 3, 4 and 6: even")
        << "900" << "3" << "4" << "6"
        << QStringList{u"PlaceA 400"_s, u"ProfitA 300"_s, u"PlaceB 300"_s, u"ProfitB 300"_s, u"PlaceD 200"_s,
                       u"ProfitD 300"_s, u"ReturnA 1200"_s, u"ReturnB 1200"_s, u"ReturnD 1200"_s}
        << "";
    // 500 / 2.830065 = 176.67; 176.67 x 3.2 = 565.344, / 3.6 = 157.04, / 3.4 = 166.28 (x 3.4 = 565.352).
    QTest::newRow("500 on 3.2, 3.6 and 3.4: the panel's worked example")
        << "500" << "3.2" << "3.6" << "3.4"
        << QStringList{u"PlaceA 176.67"_s, u"ProfitA 65.34"_s, u"PlaceB 157.04"_s, u"ProfitB 65.34"_s,
                       u"PlaceD 166.28"_s, u"ProfitD 65.35"_s, u"ReturnA 565.34"_s, u"ReturnB 565.34"_s,
                       u"ReturnD 565.35"_s}
        << "";
    // 100 / 2.830065 = 35.33; x 3.2 = 113.056, / 3.6 = 31.40, / 3.4 = 33.25.
    QTest::newRow("100 on 3.2, 3.6 and 3.4: a total typed in the window")
        << "100" << "3.2" << "3.6" << "3.4"
        << QStringList{u"PlaceA 35.33"_s, u"ProfitA 13.06"_s, u"PlaceB 31.4"_s, u"ProfitB 13.04"_s,
                       u"PlaceD 33.25"_s, u"ProfitD 13.05"_s, u"ReturnA 113.06"_s, u"ReturnB 113.04"_s,
                       u"ReturnD 113.05"_s}
        << "";
    // An empty list with no failure means that the texts are not spelled out here; the row still
    // has to match the panel's split line by line.
    QTest::newRow("the draw at 5.95, 800")
        << "800" << "2.9" << "2.45" << "5.95"
        << QStringList{} << "";
    QTest::newRow("pasted total, nothing shown")
        << "12a" << "3.2" << "3.6" << "3.4" << QStringList{} << "'12a' is not a valid floating point value";
    QTest::newRow("draw odds of 0") << "100" << "3.2" << "3.6" << "0" << QStringList{}
                                    << "Floating point division by zero";
    // clang-format on
}

// The windows of a three-way line show for their total what the panel shows for its trade amount: the same
// stakes and profits, text for text, whatever the odds.
void TestTrade::threeWayRecalculationIsThePanelsSplit()
{
    QFETCH(QString, total);
    QFETCH(QString, euroA);
    QFETCH(QString, euroB);
    QFETCH(QString, euroD);
    QFETCH(QStringList, shown);
    QFETCH(QString, failure);

    Recorder<calc::TradeField> recorder(tradeFieldNames);
    recorder.run([&](const calc::TradeSink &sink) {
        calc::RecalculateThreeWayTrade(total.toStdString(), euroA.toStdString(), euroB.toStdString(),
                                       euroD.toStdString(), sink);
    });
    QCOMPARE(recorder.failure, failure);
    if (!shown.isEmpty())
        QCOMPARE(lastOfEach(recorder.calls), shown);
    // A failing recalculation must not have shown a single field. The row ends here because the
    // steps below need a complete set of lines.
    if (!failure.isEmpty()) {
        QVERIFY(recorder.calls.isEmpty());
        return;
    }

    // These stand in the same positions as the split's own field names but say "Place" where those
    // say "Stake", so that the lines of both recorders can be compared as they are.
    const QStringList splitNames{u"PlaceA"_s, u"ProfitA"_s, u"PlaceB"_s, u"ProfitB"_s, u"PlaceD"_s, u"ProfitD"_s};
    Recorder<calc::SplitField> panel(splitNames);
    panel.run([&](const calc::SplitSink &sink) {
        calc::SplitStakes(euroA.toStdString(), euroB.toStdString(), euroD.toStdString(), total.toStdString(), sink);
    });
    QVERIFY(panel.failure.isEmpty());
    // The panel reports three outcomes with two fields and two texts each, 12 lines in all. The
    // recalculation must begin with exactly those lines, unrounded texts included; its returns may
    // only come after them.
    QCOMPARE(recorder.calls.mid(0, panel.calls.size()), panel.calls);
    // Each return is the total plus the profit shown.
    const QStringList kept = lastOfEach(recorder.calls);
    QCOMPARE(kept.size(), 9);
    for (int i = 0; i < 3; ++i) {
        const std::string profit = kept[2 * i + 1].section(u' ', 1).toStdString();
        QCOMPARE(kept[6 + i].section(u' ', 1), QString::fromStdString(calc::TradeReturn(total.toStdString(), profit)));
    }
}

// X is reported last because its place is what remains after the rounded places of Y and Z. Taking
// the remainder keeps the three places adding up to the total: 138.89 + 147.06 + 214.05 = 500.
void TestTrade::threeWayMaxSplit_data()
{
    // clang-format off
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("oddsX");
    QTest::addColumn<QString>("oddsY");
    QTest::addColumn<QString>("oddsZ");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("failure");

    // 900 / 4 = 225, 900 / 6 = 150, 900 - 225 - 150 = 525, 525 x 3 - 900 = 675.
    QTest::newRow("900, profit on 3 against 4 and 6")
        << "900" << "3" << "4" << "6"
        << QStringList{u"PlaceY 225"_s, u"ProfitY 0"_s, u"PlaceZ 150"_s, u"ProfitZ 0"_s, u"PlaceX 525"_s,
                       u"ProfitX 675"_s}
        << "";
    // 500 / 3.6 = 138.888 -> 138.89, 500 / 3.4 = 147.058 -> 147.06, rest 214.05, x 3.2 = 684.96.
    QTest::newRow("500, profit on 3.2 against 3.6 and 3.4")
        << "500" << "3.2" << "3.6" << "3.4"
        << QStringList{u"PlaceY 138.89"_s, u"ProfitY 0"_s, u"PlaceZ 147.06"_s, u"ProfitZ 0"_s,
                       u"PlaceX 214.05"_s, u"ProfitX 184.96"_s}
        << "";
    // 500 / 3.2 = 156.25, rest 204.86, x 3.4 = 696.524 -> 196.52.
    QTest::newRow("500, profit on the draw at 3.4")
        << "500" << "3.4" << "3.2" << "3.6"
        << QStringList{u"PlaceY 156.25"_s, u"ProfitY 0"_s, u"PlaceZ 138.89"_s, u"ProfitZ 0"_s,
                       u"PlaceX 204.86"_s, u"ProfitX 196.52"_s}
        << "";
    // 100 / 4 = 25 is finished and shown before odds Z are read, so a bad Z leaves the two Y
    // fields on display and no others.
    QTest::newRow("odds Z not a number, part-way")
        << "100" << "2" << "4" << "z"
        << QStringList{u"PlaceY 25"_s, u"ProfitY 0"_s}
        << "'z' is not a valid floating point value";
    QTest::newRow("odds Y zero") << "100" << "2" << "0" << "4" << QStringList{}
                                 << "Floating point division by zero";
    // clang-format on
}

void TestTrade::threeWayMaxSplit()
{
    QFETCH(QString, total);
    QFETCH(QString, oddsX);
    QFETCH(QString, oddsY);
    QFETCH(QString, oddsZ);
    QFETCH(QStringList, shown);
    QFETCH(QString, failure);

    Recorder<calc::MaxField> recorder(maxFieldNames);
    recorder.run([&](const calc::MaxSink &sink) {
        calc::MaxSplitThreeWay(total.toStdString(), oddsX.toStdString(), oddsY.toStdString(), oddsZ.toStdString(),
                               sink);
    });
    QCOMPARE(recorder.calls, shown);
    QCOMPARE(recorder.failure, failure);
}

void TestTrade::firstBadTextInReadingOrder_data()
{
    // Of several bad texts, the one a left-to-right reading of the formula meets first is reported:
    // a return reads the amount, then the profit; placea = T x eurob / (euroa + eurob) reads T, eurob, euroa;
    // the MAX split's mplaceY = T / oddsY reads T, then oddsY.
    // clang-format off
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("third");
    QTest::addColumn<QString>("reported");

    QTest::newRow("return, amount and profit bad: amount") << "return" << "a" << "p" << "" << "a";
    // The columns follow the argument order, total, euroa, eurob, while the formula reads eurob
    // before euroa. That is why the third text is reported and not the second.
    QTest::newRow("recalculation, odds bad: eurob") << "recalculate" << "100" << "x" << "y" << "y";
    QTest::newRow("recalculation, all bad: total") << "recalculate" << "t" << "x" << "y" << "t";
    QTest::newRow("recalculation, total and euroa bad: total") << "recalculate" << "t" << "x" << "2" << "t";
    QTest::newRow("MAX, odds bad: odds Y") << "max" << "100" << "x" << "y" << "y";
    QTest::newRow("MAX, all bad: total") << "max" << "t" << "x" << "y" << "t";
    // clang-format on
}

void TestTrade::firstBadTextInReadingOrder()
{
    QFETCH(QString, formula);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, third);
    QFETCH(QString, reported);
    const std::string a = first.toStdString();
    const std::string b = second.toStdString();
    const std::string c = third.toStdString();

    QString failure;
    // A flag is enough here, since what matters is whether the sink was called at all. The return
    // has no sink, so for it the flag stays false.
    bool shownAny = false;
    try {
        // A formula name other than "return" and "recalculate" ends up in the MAX split, so a
        // misspelt name in a row would test the wrong function without notice.
        if (formula == u"return"_s)
            calc::TradeReturn(a, b);
        else if (formula == u"recalculate"_s)
            calc::RecalculateTrade(a, b, c, [&](calc::TradeField, const std::string &) { shownAny = true; });
        else
            calc::MaxSplit(a, b, c, [&](calc::MaxField, const std::string &) { shownAny = true; });
    } catch (const calc::Failure &caught) {
        failure = QString::fromUtf8(caught.what());
    }
    // If nothing was thrown, failure is still empty and the comparison below fails, so a bad text
    // that is accepted does not pass.
    QVERIFY(!shownAny);
    QCOMPARE(failure, u"'"_s + reported + u"' is not a valid floating point value"_s);
}

QTEST_APPLESS_MAIN(TestTrade)
#include "tst_trade.moc"
