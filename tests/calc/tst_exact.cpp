// Exact money: decimal texts in, rationals through, rounded or exact texts out.

#include "calc/exact.h"

#include <QTest>

using namespace calc::exact;

// Qt Test calls a check's _data slot first, then runs the check once for each row. A column must
// be fetched with the name and type it was added under. In most checks the figures enter as text
// through ParseDecimal; exactTextsShowEveryDigit builds its fractions itself. Results are compared
// as text, so a mismatch shows readable figures.
class TestExact final : public QObject
{
    Q_OBJECT

private slots:
    void decimalsParseExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("exact"); // numerator/denominator as GMP writes it
        QTest::newRow("whole") << "100"
                               << "100";
        QTest::newRow("two places") << "3.66"
                                    << "183/50";
        // 0.1 has no finite binary form, so a reading that passed through a double would give a
        // huge power-of-two denominator here instead of 1/10.
        QTest::newRow("not representable in binary") << "0.1"
                                                     << "1/10";
        QTest::newRow("negative, spaces around") << " -0.266 "
                                                 << "-133/500";
        QTest::newRow("leading point") << ".5"
                                       << "1/2";
        QTest::newRow("trailing point") << "7."
                                        << "7";
        QTest::newRow("plus sign") << "+2.05"
                                   << "41/20";
        // 30 digits before the point and 10 after it make a 40-digit numerator over 10^10. It ends
        // in 1, so nothing cancels.
        QTest::newRow("many digits") << "123456789012345678901234567890.0000000001"
                                     << "1234567890123456789012345678900000000001/10000000000";
    }
    void decimalsParseExactly()
    {
        QFETCH(QString, text);
        QFETCH(QString, exact);
        // get_str writes the fraction as it is stored, so this also checks lowest terms: 3.66 is
        // 366/100 and must come out as 183/50.
        QCOMPARE(QString::fromStdString(ParseDecimal(text.toStdString()).get_str()), exact);
    }

    void nonDecimalsAreRefusedByName_data()
    {
        QTest::addColumn<QString>("text");
        // Spaces around a number are accepted, but a tab is refused. So is an exponent, which
        // calc::ParseNumber does take. The empty text gets the row name "empty", as it would
        // otherwise leave the row nameless.
        for (const char *text : {"", " ", "-", ".", "1e3", "1,5", "0x10", "1.2.3", "abc", "\t1", "--1", "inf", "NA"})
            QTest::newRow(text[0] ? text : "empty") << QString::fromUtf8(text);
    }
    void nonDecimalsAreRefusedByName()
    {
        QFETCH(QString, text);
        try {
            ParseDecimal(text.toStdString());
            // Reached when nothing was thrown: QFAIL records the failure and returns from the
            // check.
            QFAIL("accepted a text that is not a decimal");
        } catch (const calc::Failure &failure) {
            // The message quotes the text as it was given, with its blanks: a single space gives
            // "' ' is not a valid number".
            QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("'%1' is not a valid number").arg(text));
        }
    }

    void roundingIsHalfToEven_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        // 12.5 hundredths go to the even 12, and 13.5 in the next row to the even 14. Rounding
        // halves up would give 13 here.
        QTest::newRow("half down to even") << "0.125" << 2 << "0.12";
        QTest::newRow("half up to even") << "0.135" << 2 << "0.14";
        QTest::newRow("above half") << "7.551" << 2 << "7.55";
        QTest::newRow("negative half") << "-0.265" << 2 << "-0.26";
        QTest::newRow("negative, rounds away") << "-0.266" << 2 << "-0.27";
        QTest::newRow("trailing zeros go") << "23.30" << 2 << "23.3";
        QTest::newRow("whole") << "84" << 2 << "84";
        // -0.1 hundredths round to 0, which must show without a minus sign.
        QTest::newRow("tiny negative is zero") << "-0.001" << 2 << "0";
        QTest::newRow("to units") << "2.5" << 0 << "2";
    }
    void roundingIsHalfToEven()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        const Rational exact = ParseDecimal(value.toStdString());
        QCOMPARE(QString::fromStdString(FormatRounded(exact, decimals)), shown);
        // Rounding first and then showing every digit must give the same text as FormatRounded, so
        // the two ways cannot drift apart.
        QCOMPARE(QString::fromStdString(FormatExact(RoundHalfEven(exact, decimals))), shown);
    }

    void exactTextsShowEveryDigit_data()
    {
        QTest::addColumn<QString>("numerator");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "23"
                               << "1"
                               << "23";
        QTest::newRow("cents") << "5385"
                               << "100"
                               << "53.85";
        QTest::newRow("thousandths") << "-266"
                                     << "1000"
                                     << "-0.266";
        QTest::newRow("eighths") << "1"
                                 << "8"
                                 << "0.125";
        QTest::newRow("thirds are rounded at ten places") << "1"
                                                          << "3"
                                                          << "0.3333333333";
    }
    void exactTextsShowEveryDigit()
    {
        QFETCH(QString, numerator);
        QFETCH(QString, denominator);
        QFETCH(QString, shown);
        // GMP does not reduce a fraction built from two integers, and its arithmetic and
        // comparisons expect lowest terms: 5385/100 becomes 1077/20 here.
        Rational value(mpz_class(numerator.toStdString()), mpz_class(denominator.toStdString()));
        value.canonicalize();
        QCOMPARE(QString::fromStdString(FormatExact(value)), shown);
    }

    void netOddsTakeCommissionOffTheWinnings_data()
    {
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("net");
        QTest::newRow("no commission") << "3.66"
                                       << "0"
                                       << "3.66";
        // The commission comes off the winnings alone: 1 + 0.9 x 0.95 = 1.855. Taken off the whole
        // return it would give 1.805.
        QTest::newRow("1.9 at 5 %") << "1.9"
                                    << "5"
                                    << "1.855";
        QTest::newRow("1.8 at 4 %") << "1.8"
                                    << "4"
                                    << "1.768";
        QTest::newRow("all of it") << "2.5"
                                   << "100"
                                   << "1";
        QTest::newRow("fractional percent") << "2"
                                            << "2.5"
                                            << "1.975";
    }
    void netOddsTakeCommissionOffTheWinnings()
    {
        QFETCH(QString, odds);
        QFETCH(QString, commission);
        QFETCH(QString, net);
        const Rational result = NetOdds(ParseDecimal(odds.toStdString()), ParseDecimal(commission.toStdString()));
        QCOMPARE(QString::fromStdString(FormatExact(result)), net);
    }
};

QTEST_APPLESS_MAIN(TestExact)
#include "tst_exact.moc"
