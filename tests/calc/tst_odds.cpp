/*
 * Checks how decimal odds are turned into the Italian, American and British notations, together
 * with the divisor that reduces the British fraction. One table runs the same odds through all
 * three notations; another passes the notation itself as a column and compares failure texts,
 * where an empty text means success. Many rows sit right at a border: 2, where the American form
 * changes, ties between hundredths, and the 32-bit and 64-bit limits of the British numerator.
 */
#include "calc/numbers.h"
#include "calc/odds.h"

#include <QTest>

#include <functional>

namespace {

// Calls the notation for its failure alone and drops the text it returns. The std::string made
// from the odds lives until the call ends, which the string_view parameter needs.
QString failureOf(const std::function<std::string(std::string_view)> &notation, const QString &odds)
{
    try {
        notation(odds.toStdString());
    } catch (const calc::Failure &failure) {
        return QString::fromUtf8(failure.what());
    }
    return {};
}

} // namespace

using Notation = std::function<std::string(std::string_view)>;
// Lets failures_data store the conversion functions in a data column and failures fetch them
// again.
Q_DECLARE_METATYPE(Notation)

class TestOdds final : public QObject
{
    Q_OBJECT

private slots:
    void notations_data();
    void notations();
    void failures_data();
    void failures();
    void greatestCommonDivisor_data();
    void greatestCommonDivisor();
};

// With w = odds - 1, Italian is 100w. American is +100w from odds of 2 upwards and, below that, a
// minus followed by 100 / w at cents. British rounds the odds to hundredths, takes 100 off and
// reduces the rest over 100.
void TestOdds::notations_data()
{
    // clang-format off
    QTest::addColumn<QString>("odds");
    QTest::addColumn<QString>("italian");
    QTest::addColumn<QString>("american");
    QTest::addColumn<QString>("british");

    QTest::newRow("2, even odds take the plus form") << "2" << "100" << "+100" << "1/1";
    QTest::newRow("2.5") << "2.5" << "150" << "+150" << "3/2";
    QTest::newRow("3.25") << "3.25" << "225" << "+225" << "9/4";
    QTest::newRow("10") << "10" << "900" << "+900" << "9/1";
    QTest::newRow("1.5") << "1.5" << "50" << "-200" << "1/2";
    QTest::newRow("1.8") << "1.8" << "80" << "-125" << "4/5";
    QTest::newRow("1.91, minus form cut to cents") << "1.91" << "91" << "-109.89" << "91/100";
    QTest::newRow("1.95") << "1.95" << "95" << "-105.26" << "19/20";
    QTest::newRow("1.333, three decimals") << "1.333" << "33.3" << "-300.3" << "33/100";
    // 112.5 hundredths tie to the even 112; 112 - 100 = 12, and 12/100 reduces to 3/25. For 2.375
    // the tie 237.5 goes up to 238, which gives 138/100 = 69/50.
    QTest::newRow("1.125, hundredths tie down") << "1.125" << "12.5" << "-800" << "3/25";
    QTest::newRow("2.125, hundredths tie down") << "2.125" << "112.5" << "+112.5" << "28/25";
    QTest::newRow("2.375, hundredths tie up") << "2.375" << "137.5" << "+137.5" << "69/50";
    QTest::newRow("1.015, a tie only in extended precision") << "1.015" << "1.5" << "-6666.67" << "1/50";

    QTest::newRow("just below 2") << "1.999" << "99.9" << "-100.1" << "1/1";
    QTest::newRow("just below 2, cents round away") << "1.99999" << "99.999" << "-100" << "1/1";
    QTest::newRow("just above 2, not rounded") << "2.0001" << "100.01" << "+100.01" << "1/1";
    // 100.49 hundredths round to 100, so the numerator is 0. The divisor is then 100 and the
    // fraction 0/1.
    QTest::newRow("hundredths round to 100") << "1.0049" << "0.49" << "-20408.16" << "0/1";
    QTest::newRow("hundredths round to 101") << "1.0051" << "0.51" << "-19607.84" << "1/100";
    QTest::newRow("large odds") << "101" << "10000" << "+10000" << "100/1";
    // 2147483747 hundredths less 100 is 2147483647, the largest 32-bit value; a cent more is a
    // failure row below.
    QTest::newRow("largest 32-bit numerator") << "21474837.47" << "2147483647" << "+2147483647" << "2147483647/100";
    // The numerator is -50 and the divisor 100, so whole-number division gives 0/1. The American
    // form puts its minus in front of -200.
    QTest::newRow("below 1, computed unchanged") << "0.5" << "-50" << "--200" << "0/1";
    QTest::newRow("zero odds") << "0" << "-100" << "--100" << "-1/1";
    // clang-format on
}

void TestOdds::notations()
{
    QFETCH(QString, odds);
    QFETCH(QString, italian);
    QFETCH(QString, american);
    QFETCH(QString, british);
    const std::string text = odds.toStdString();
    QCOMPARE(QString::fromStdString(calc::ItalianOdds(text)), italian);
    QCOMPARE(QString::fromStdString(calc::AmericanOdds(text)), american);
    QCOMPARE(QString::fromStdString(calc::BritishOdds(text)), british);
}

void TestOdds::failures_data()
{
    // clang-format off
    QTest::addColumn<Notation>("notation");
    QTest::addColumn<QString>("odds");
    QTest::addColumn<QString>("failure");

    const Notation italian = calc::ItalianOdds;
    const Notation american = calc::AmericanOdds;
    const Notation british = calc::BritishOdds;

    QTest::newRow("Italian of odds 1 is 0") << italian << "1" << "";
    QTest::newRow("British of odds 1 is 0/1") << british << "1" << "";
    // 100 / (1 - 1): the minus form applies below odds of 2 and has no value at 1, while the other
    // two notations give 0.
    QTest::newRow("American of odds 1 divides by zero") << american << "1" << "Floating point division by zero";
    QTest::newRow("Italian, not a number") << italian << "" << "'' is not a valid floating point value";
    QTest::newRow("American, not a number") << american << "N/A" << "'N/A' is not a valid floating point value";
    QTest::newRow("British, not a number") << british << "1,5" << "'1,5' is not a valid floating point value";
    QTest::newRow("British numerator above 32 bits")
        << british << "21474837.48" << "'2147483648' is not a valid integer value";
    QTest::newRow("British numerator below 32 bits")
        << british << "-21474835.49" << "'-2147483649' is not a valid integer value";
    // The hundredfold, 9223372036854775800, just fits 64 bits. Less 100 it is shown at 15 digits
    // as 9.22337203685478E18, a text the integer reader refuses. A unit more, in the next row,
    // already fails in the rounding.
    QTest::newRow("British numerator fits 64 bits only")
        << british << "92233720368547758" << "'9.22337203685478E18' is not a valid integer value";
    QTest::newRow("British hundredfold beyond 64 bits")
        << british << "92233720368547759" << "Invalid floating point operation";
    // clang-format on
}

void TestOdds::failures()
{
    QFETCH(Notation, notation);
    QFETCH(QString, odds);
    QFETCH(QString, failure);
    QCOMPARE(failureOf(notation, odds), failure);
}

void TestOdds::greatestCommonDivisor_data()
{
    // clang-format off
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("divisor");

    QTest::newRow("common case") << 112 << 100 << 4;
    QTest::newRow("coprime") << 91 << 100 << 1;
    QTest::newRow("zero gives b, never 0") << 0 << 100 << 100;
    // The usual divisor of -50 and 100 is 50; here it is 100, and the 0/1 for odds of 0.5 depends
    // on that.
    QTest::newRow("negative remainder ends the loop") << -50 << 100 << 100;
    // clang-format on
}

void TestOdds::greatestCommonDivisor()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, divisor);
    QCOMPARE(calc::GreatestCommonDivisor(a, b), divisor);
}

QTEST_APPLESS_MAIN(TestOdds)
#include "tst_odds.moc"
