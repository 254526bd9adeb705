/*
 * Checks the number helpers that read, show, round and calculate in extended precision and report
 * failures as calc::Failure. Most checks are table-driven: a _data slot lists inputs with the
 * expected value or failure text, and the slot of the same name runs the helper on each row.
 * failureOf turns a thrown failure into text, with an empty text for success, so one comparison
 * covers both outcomes. Where the last bit matters, bits compares values in hexadecimal form. The
 * locale check changes state of the whole process and must put it back before another check runs.
 */
#include "calc/numbers.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

using calc::Number;

// Qt Test can carry a type in a data column only when the type is known to Qt's meta-type system.
// Number columns and the std::function column of checkedArithmeticFails depend on these two lines,
// which must stand outside any namespace.
Q_DECLARE_METATYPE(calc::Number)
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// The largest finite value, so doubling it in any way must overflow.
constexpr Number largest = std::numeric_limits<Number>::max();

// Exact hexadecimal form, so a mismatch shows the bits that differ.
QByteArray bits(Number value)
{
    // The longest such text has a sign, "0x1.", the hexadecimal digits, "p" and a signed exponent,
    // which stays well under 64 characters. The returned QByteArray copies the text before the
    // buffer goes away.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%La", value);
    return buffer;
}

// Runs the call and returns the text of the calc::Failure it throws, or an empty text when it
// returns normally. Another type of exception is not caught and reaches Qt Test. Callers that need
// the result capture a variable by reference and set it inside the call, so after a failure that
// variable still holds its starting value.
QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const calc::Failure &failure) {
        return QString::fromUtf8(failure.what());
    }
    // A null QString compares equal to an empty one, so rows may write "" for "does not fail".
    return {};
}

} // namespace

class TestNumbers final : public QObject
{
    Q_OBJECT

private slots:
    void formatNumber_data();
    void formatNumber();
    void formatShowsNegativeZeroAsZero();
    void formattedTextReadsBackToItself();

    void parseNumber_data();
    void parseNumber();
    void parseNumberRefuses_data();
    void parseNumberRefuses();
    void decimalPointWhateverTheLocale();

    void roundToCents_data();
    void roundToCents();
    void roundToInt64_data();
    void roundToInt64();
    void checkedArithmeticFails_data();
    void checkedArithmeticFails();

    void parseInteger_data();
    void parseInteger();

    void trim_data();
    void trim();
    void bookmakerWindowName_data();
    void bookmakerWindowName();
};

// The rows fix the format: at most 15 significant digits, ties to even, no trailing zeros, and
// scientific notation from 1E15 upwards and below 0.0001.
void TestNumbers::formatNumber_data()
{
    // clang-format off
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");

    QTest::newRow("whole number") << "250" << "250";
    QTest::newRow("no trailing zeros") << "157.0400" << "157.04";
    QTest::newRow("leading zero below one") << "0.5" << "0.5";
    QTest::newRow("negative") << "-18.6705" << "-18.6705";
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("15 significant digits") << "246.98795180722891566265" << "246.987951807229";
    // The 16th digit is an exact half, as .5 is held exactly at this size. The 15th digit is 0,
    // already even, so the half is dropped; in the next row it is 1 and goes up to 2.
    QTest::newRow("tie at the 16th digit goes down to even") << "100000000000000.5" << "100000000000000";
    QTest::newRow("tie at the 16th digit goes up to even") << "100000000000001.5" << "100000000000002";
    QTest::newRow("largest general") << "999999999999999" << "999999999999999";
    // The notation is chosen after rounding: at 15 digits this becomes 1000000000000000, which no
    // longer fits the general form. The row that rounds up to 0.0001 is the same case at the lower
    // border.
    QTest::newRow("rounds up into scientific") << "999999999999999.6" << "1E15";
    QTest::newRow("1E15") << "1000000000000000" << "1E15";
    QTest::newRow("scientific with fraction") << "150000000000000000000" << "1.5E20";
    QTest::newRow("scientific, 15 digits") << "123456789012345678" << "1.23456789012346E17";
    QTest::newRow("0.0001 stays general") << "0.0001" << "0.0001";
    QTest::newRow("rounds up to 0.0001") << "0.00009999999999999999" << "0.0001";
    QTest::newRow("below 0.0001 is scientific") << "0.00001" << "1E-5";
    QTest::newRow("negative exponent with fraction") << "0.000099" << "9.9E-5";
    QTest::newRow("negative and scientific") << "-1.5e-7" << "-1.5E-7";
    QTest::newRow("extended range") << "1e4000" << "1E4000";
    // clang-format on
}

void TestNumbers::formatNumber()
{
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(calc::FormatNumber(calc::ParseNumber(input.toStdString()))), shown);
}

void TestNumbers::formatShowsNegativeZeroAsZero()
{
    const Number negativeZero = calc::Multiply(-1, 0);
    // Makes sure the product really is a negative zero; with a plain zero the next comparison
    // would prove nothing.
    QVERIFY(std::signbit(negativeZero));
    QCOMPARE(calc::FormatNumber(negativeZero), std::string("0"));
    QCOMPARE(calc::FormatNumber(calc::ParseNumber("-0")), std::string("0"));
}

void TestNumbers::formattedTextReadsBackToItself()
{
    // Later steps read shown texts back; reading and showing again must not drift.
    for (int numerator = 1; numerator < 400; numerator += 7) {
        // The scales put the values on both sides of the two notation borders: 1e-7 / 13 shows as
        // about 7.7E-9, 1e14 / 13 in general form, and 393 x 1e14 / 13 as about 3E15.
        for (const char *scale : {"1e-7", "0.01", "1", "3.7", "1e9", "1e14", "1e20"}) {
            // Dividing by 13 mostly gives digits without end, as in 1/13, so showing the value at
            // 15 digits loses some of it.
            const Number value = calc::Divide(calc::Multiply(numerator, calc::ParseNumber(scale)), 13);
            const std::string shown = calc::FormatNumber(value);
            // Text is compared with text, not value with value: the digits lost in the first
            // showing cannot come back, but the second showing must lose nothing more.
            QCOMPARE(calc::FormatNumber(calc::ParseNumber(shown)), shown);
        }
    }
}

void TestNumbers::parseNumber_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<Number>("value");

    // The L suffix matters: 2.1 without it is the nearest double, whose bits differ from the
    // nearest extended value.
    QTest::newRow("decimal") << "2.1" << 2.1L;
    QTest::newRow("tenth, nearest extended") << "0.1" << 0.1L;
    QTest::newRow("spaces around") << " 42 " << 42.0L;
    QTest::newRow("plus sign") << "+5" << 5.0L;
    QTest::newRow("minus sign") << "-5" << -5.0L;
    QTest::newRow("no whole part") << ".5" << 0.5L;
    QTest::newRow("no fraction after separator") << "5." << 5.0L;
    QTest::newRow("exponent") << "1E-5" << 1e-5L;
    QTest::newRow("signed lower-case exponent") << "1e+5" << 1e5L;
    QTest::newRow("beyond double range") << "1e400" << 1e400L;
    // A text too small for the type reads as 0 without a failure, while one too large, such as
    // 1e99999, is refused.
    QTest::newRow("underflow to zero") << "1e-5000" << 0.0L;
    // clang-format on
}

void TestNumbers::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(Number, value);
    const Number parsed = calc::ParseNumber(text.toStdString());
    // The hexadecimal form differs as soon as one bit does, and it tells 0 from -0, which == does
    // not.
    QCOMPARE(bits(parsed), bits(value));
}

void TestNumbers::parseNumberRefuses_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blank") << " ";
    QTest::newRow("word") << "abc";
    QTest::newRow("N/A") << "N/A";
    // The C library's strtold would read this row, the other infinity, "nan" and "0x10" as
    // numbers, and would skip the tab in a later row. All of them must be refused.
    QTest::newRow("infinity") << "inf";
    QTest::newRow("infinity, long") << "Infinity";
    QTest::newRow("nan") << "nan";
    QTest::newRow("hexadecimal") << "0x10";
    QTest::newRow("thousands separator") << "1,000";
    QTest::newRow("two separators") << "1.2.3";
    QTest::newRow("separator alone") << ".";
    QTest::newRow("comma as decimal point") << "1,5";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("double sign") << "--1";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("exponent alone") << "e5";
    QTest::newRow("inner space") << "1 2";
    QTest::newRow("tab is not a space") << "\t1";
    QTest::newRow("trailing letter") << "12a";
    // An overflow gets the same message as a malformed text, so callers cannot tell the two apart.
    QTest::newRow("overflow") << "1e99999";
    // clang-format on
}

void TestNumbers::parseNumberRefuses()
{
    QFETCH(QString, text);
    const std::string input = text.toStdString();
    QCOMPARE(failureOf([&] { calc::ParseNumber(input); }), u"'"_s + text + u"' is not a valid floating point value"_s);
}

void TestNumbers::decimalPointWhateverTheLocale()
{
    // Under a comma locale the C library itself prints and reads ",": the helpers must not follow it.
    QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr, "the de_DE.UTF-8 locale is not installed");
    // Runs on each way out, including the early return of a failed QCOMPARE. Without it the checks
    // that follow would run under the comma locale. "C" is the locale a C program starts in.
    const auto restore = qScopeGuard([] { std::setlocale(LC_ALL, "C"); });
    QCOMPARE(bits(calc::ParseNumber("1.69")), bits(1.69L));
    // The comma must be refused even where the locale makes it the decimal point; a reader that
    // followed the locale would accept 1,69.
    QCOMPARE(failureOf([] { calc::ParseNumber("1,69"); }), u"'1,69' is not a valid floating point value"_s);
    QCOMPARE(calc::FormatNumber(0.5L), std::string("0.5"));
    QCOMPARE(calc::FormatNumber(-246.987951807229L), std::string("-246.987951807229"));
    QCOMPARE(calc::FormatNumber(1.5e20L), std::string("1.5E20"));
    QCOMPARE(calc::RoundToCents("0.125"), std::string("0.12"));
}

// The text is read, taken a hundredfold, rounded half to even to a 64-bit integer and shown again
// after dividing by 100. A failing row leaves "rounded" empty.
void TestNumbers::roundToCents_data()
{
    // clang-format off
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("rounded");
    QTest::addColumn<QString>("failure");

    QTest::newRow("whole") << "250" << "250" << "";
    QTest::newRow("to the nearest cent") << "246.987951807229" << "246.99" << "";
    QTest::newRow("negative") << "-18.679" << "-18.68" << "";
    QTest::newRow("half a cent, down to even") << "0.125" << "0.12" << "";
    QTest::newRow("half a cent, up to even") << "0.375" << "0.38" << "";
    QTest::newRow("negative half a cent") << "-0.125" << "-0.12" << "";
    // 1.015 has no exact binary form, yet in extended precision its hundredfold comes out as 101.5
    // exactly, a tie that goes to the even 102.
    QTest::newRow("1.015 is a tie in extended precision") << "1.015" << "1.02" << "";
    QTest::newRow("small negative shows 0") << "-0.004" << "0" << "";
    // The hundredfold, 9223372036854770000, is still below the 64-bit maximum 9223372036854775807.
    // In the next row it is 9223372036854780000, which is above it.
    QTest::newRow("largest hundredfold in range") << "9.22337203685477E16" << "9.22337203685477E16" << "";
    QTest::newRow("hundredfold beyond 64 bits") << "9.22337203685478E16" << "" << "Invalid floating point operation";
    QTest::newRow("negative beyond 64 bits") << "-9.22337203685478E16" << "" << "Invalid floating point operation";
    QTest::newRow("not a number") << "12a" << "" << "'12a' is not a valid floating point value";
    // clang-format on
}

void TestNumbers::roundToCents()
{
    QFETCH(QString, shown);
    QFETCH(QString, rounded);
    QFETCH(QString, failure);
    std::string result;
    // The result is set inside the call, so on a failing row it stays empty and the comparison
    // below also shows that nothing was returned.
    QCOMPARE(failureOf([&] { result = calc::RoundToCents(shown.toStdString()); }), failure);
    QCOMPARE(QString::fromStdString(result), rounded);
}

void TestNumbers::roundToInt64_data()
{
    // clang-format off
    QTest::addColumn<Number>("value");
    QTest::addColumn<qint64>("rounded");
    QTest::addColumn<bool>("fails");

    QTest::newRow("half to even, down") << 2.5L << qint64(2) << false;
    QTest::newRow("half to even, up") << 3.5L << qint64(4) << false;
    QTest::newRow("negative half") << -2.5L << qint64(-2) << false;
    QTest::newRow("largest") << 9223372036854775807.0L << std::numeric_limits<qint64>::max() << false;
    // The value is 2^63 - 0.5, which a 64-bit significand holds exactly. The tie goes to the even
    // neighbour 2^63, one more than the type can hold, so the failure comes from the rounding.
    QTest::newRow("half above the largest") << 9223372036854775807.5L << qint64(0) << true;
    QTest::newRow("smallest") << -9223372036854775808.0L << std::numeric_limits<qint64>::min() << false;
    QTest::newRow("below the smallest") << -9223372036854775809.0L << qint64(0) << true;
    // clang-format on
}

void TestNumbers::roundToInt64()
{
    QFETCH(Number, value);
    QFETCH(qint64, rounded);
    QFETCH(bool, fails);
    // Failing rows expect 0, the value left here when nothing is assigned.
    qint64 result = 0;
    QCOMPARE(failureOf([&] { result = calc::RoundToInt64(value); }),
             fails ? QString(u"Invalid floating point operation"_s) : QString());
    QCOMPARE(result, rounded);
}

void TestNumbers::checkedArithmeticFails_data()
{
    // clang-format off
    QTest::addColumn<std::function<void()>>("operation");
    QTest::addColumn<QString>("failure");

    // The lambda is wrapped explicitly because a row's value must have exactly the type of its
    // column, and a bare lambda has a type of its own.
    QTest::newRow("division by zero")
        << std::function<void()>([] { calc::Divide(1, 0); }) << "Floating point division by zero";
    QTest::newRow("negative by zero")
        << std::function<void()>([] { calc::Divide(-1, 0); }) << "Floating point division by zero";
    // 0/0 has no value at all, so it is an invalid operation, while a nonzero number over zero is
    // a division by zero. The two failures carry different texts.
    QTest::newRow("zero by zero")
        << std::function<void()>([] { calc::Divide(0, 0); }) << "Invalid floating point operation";
    QTest::newRow("product overflows")
        << std::function<void()>([] { calc::Multiply(largest, 2); }) << "Floating point overflow";
    QTest::newRow("sum overflows")
        << std::function<void()>([] { calc::Add(largest, largest); }) << "Floating point overflow";
    QTest::newRow("difference overflows")
        << std::function<void()>([] { calc::Subtract(-largest, largest); }) << "Floating point overflow";
    QTest::newRow("quotient overflows")
        << std::function<void()>([] { calc::Divide(largest, 0.5L); }) << "Floating point overflow";
    // clang-format on
}

void TestNumbers::checkedArithmeticFails()
{
    QFETCH(std::function<void()>, operation);
    QFETCH(QString, failure);
    QCOMPARE(failureOf(operation), failure);
}

void TestNumbers::parseInteger_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("valid");

    QTest::newRow("largest") << "2147483647" << 2147483647 << true;
    // The literal 2147483648 does not fit an int, so the minus is applied to a long long and the
    // result converted back.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL) << true;
    QTest::newRow("one above") << "2147483648" << 0 << false;
    QTest::newRow("one below") << "-2147483649" << 0 << false;
    QTest::newRow("fraction") << "12.5" << 0 << false;
    // This is how FormatNumber shows a large whole number. Refusing it here is what makes
    // BritishOdds fail on a numerator that fits 64 bits only.
    QTest::newRow("scientific") << "9.22337203685478E18" << 0 << false;
    QTest::newRow("hexadecimal") << "0x10" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
    // clang-format on
}

void TestNumbers::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, valid);
    int result = 0;
    QCOMPARE(failureOf([&] { result = calc::ParseInteger(text.toStdString()); }),
             valid ? QString() : u"'"_s + text + u"' is not a valid integer value"_s);
    QCOMPARE(result, value);
}

void TestNumbers::trim_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("trimmed");

    QTest::newRow("spaces") << QByteArray(" 500 ") << QByteArray("500");
    // Every byte from 1 to 32 in this row goes from both ends, not just the usual white space.
    QTest::newRow("control characters") << QByteArray("\r\n\x01\tSuccess!\x1f \n") << QByteArray("Success!");
    QTest::newRow("inner characters stay") << QByteArray(" a \t b ") << QByteArray("a \t b");
    // These bytes are above 127 or, for DEL, just below it. Where char is signed, the last two are
    // negative and would count as blanks in a plain "<= ' '" comparison. The literal is split
    // because "caf" would otherwise be read as more hexadecimal digits of \x7f.
    QTest::newRow("DEL and non-ASCII stay") << QByteArray("\x7f" "caf\xc3\xa9") << QByteArray("\x7f" "caf\xc3\xa9");
    QTest::newRow("only blanks") << QByteArray(" \t\n") << QByteArray("");
    // clang-format on
}

void TestNumbers::trim()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, trimmed);
    QCOMPARE(QByteArray::fromStdString(calc::Trim(text.toStdString())), trimmed);
}

// The rows behave as if the name were split at its spaces, each piece trimmed and the pieces
// joined: "\tAlpha\t" and "\tBet\n" give AlphaBet. A tab with no space beside it lies inside a
// piece and stays.
void TestNumbers::bookmakerWindowName_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("windowName");

    QTest::newRow("one word") << QByteArray("Omega") << QByteArray("Omega");
    QTest::newRow("two words") << QByteArray("Alpha Bet") << QByteArray("AlphaBet");
    QTest::newRow("extra spaces") << QByteArray(" Alpha Bet ") << QByteArray("AlphaBet");
    QTest::newRow("three words") << QByteArray("A B C") << QByteArray("ABC");
    QTest::newRow("tabs touching a space go") << QByteArray("\tAlpha\t \tBet\n") << QByteArray("AlphaBet");
    QTest::newRow("tab between words stays") << QByteArray("Alpha\tBet") << QByteArray("Alpha\tBet");
    QTest::newRow("only blanks") << QByteArray(" \t ") << QByteArray("");
    // clang-format on
}

void TestNumbers::bookmakerWindowName()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, windowName);
    QCOMPARE(QByteArray::fromStdString(calc::BookmakerWindowName(name.toStdString())), windowName);
}

QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
