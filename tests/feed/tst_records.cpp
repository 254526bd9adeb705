// The feed's wire format: splitting a body into records, reading a record's literals, decoding the bytes.

#include "feed/records.h"

#include <QTest>

using namespace Qt::StringLiterals;

// These tests pin down how a response body becomes values: it is decoded, trimmed, cut into
// records at semicolons, and each record is parsed into 15 texts or NULLs. Several steps exist in
// two forms, one working on decoded text and one on the raw UTF-8 bytes. The text form is checked
// against fixed expectations and then serves as the reference for the byte form, so a change to
// the format has to be made in both. No test shares state with another, and most take their rows
// from the _data slot of the same name.
class TestRecords final : public QObject
{
    Q_OBJECT

private slots:
    void parsesLiterals_data();
    void parsesLiterals();
    void rejectsBadRecords_data();
    void rejectsBadRecords();
    void inPlaceValuesKeepTheirOwnTexts();
    void splitsAtEverySemicolon();
    void utf8ReaderGivesTheDecodedRecords_data();
    void utf8ReaderGivesTheDecodedRecords();
    void quickParseReadsBytesAsTheDecodedParse_data();
    void quickParseReadsBytesAsTheDecodedParse();
    void knowsWhichBodiesAreUtf8_data();
    void knowsWhichBodiesAreUtf8();
    void decodesBodies_data();
    void decodesBodies();
    void trimsControlCharactersOnly();
};

namespace {

// Fourteen plain values after the one under test.
QString recordWith(const QString &first)
{
    // The argument is pasted in as it stands, so a row has to bring its own quotes and can also
    // test bare numbers, NULL and surrounding blanks. The closing '1' is the value parsesLiterals
    // looks for at index 14.
    return u"("_s + first + u", 's', 'd', 'A', 'pa', '2', 'p', 'B', 'pb', '2', 'p', 'x', 'NA', 'p', '1');"_s;
}

} // namespace

void TestRecords::parsesLiterals_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("value"); // "<null>" for NULL

    QTest::newRow("single-quoted text") << u"'Alpha Bet'"_s << u"Alpha Bet"_s;
    QTest::newRow("doubled quote is one quote") << u"'O''Brien'"_s << u"O'Brien"_s;
    QTest::newRow("double-quoted text") << u"\"say \"\"hi\"\"\""_s << u"say \"hi\""_s;
    QTest::newRow("single quote inside double quotes") << u"\"it's\""_s << u"it's"_s;
    // An empty text must stay distinct from NULL. It compares equal to the null QString given
    // here, while a NULL would show up as the placeholder.
    QTest::newRow("empty text") << u"''"_s << QString();
    QTest::newRow("comma and parenthesis inside text") << u"'a, b) c'"_s << u"a, b) c"_s;
    QTest::newRow("injection text kept verbatim") << u"'x'' OR ''a''=''a'"_s << u"x' OR 'a'='a"_s;
    // The first quote opens the text, the next two stand for one quote character, and the last one
    // closes it. The parenthesis and the words between are plain content and must not end the
    // value.
    QTest::newRow("statement text kept verbatim")
        << u"''') DELETE FROM options --'"_s << u"') DELETE FROM options --"_s;
    // Numbers stay text. Converting to a floating-point value and back would lose the trailing
    // zero.
    QTest::newRow("number keeps its digits") << u"2.50"_s << u"2.50"_s;
    QTest::newRow("signed number with exponent") << u"-1.5E+3"_s << u"-1.5E+3"_s;
    QTest::newRow("fraction without integer digits") << u".5"_s << u".5"_s;
    QTest::newRow("NULL") << u"NULL"_s << u"<null>"_s;
    QTest::newRow("null in lower case") << u"null"_s << u"<null>"_s;
    QTest::newRow("white space around the value") << u" \r\n\t'x'  "_s << u"x"_s;
}

void TestRecords::parsesLiterals()
{
    QFETCH(QString, literal);
    QFETCH(QString, value);

    const QString record = recordWith(literal);
    const feed::RecordValues values = feed::parseRecord(record, 1);
    QCOMPARE(values[0].value_or(u"<null>"_s), value);
    QCOMPARE(values[14], std::optional<QString>(u"1"_s)); // the rest read on after it
}

void TestRecords::rejectsBadRecords_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("message");

    // Fourteen values let each row add what it needs: nothing for one too few, one more for a
    // complete record with a fault after it, two more for one too many.
    const QString fourteen = u"1, 's', 'd', 'A', 'pa', '2', 'p', 'B', 'pb', '2', 'p', 'x', 'NA', 'p'"_s;
    QTest::newRow("14 values") << u"(%1);"_s.arg(fourteen) << u"Record 3: expected 15 values, found 14"_s;
    QTest::newRow("16 values") << u"(%1, '1', '2');"_s.arg(fourteen) << u"Record 3: expected 15 values, found 16"_s;
    // Empty parentheses count as no values at all and not as a missing first value, so the count
    // is what gets reported.
    QTest::newRow("no values") << u"();"_s << u"Record 3: expected 15 values, found 0"_s;
    // The text never closes, so it swallows the parenthesis and the semicolon. The error names the
    // text, not the missing end of the record.
    QTest::newRow("unterminated text") << u"(1, 'abc);"_s << u"Record 3: unterminated text"_s;
    QTest::newRow("no opening parenthesis") << u"1, 2);"_s << u"Record 3: expected \"(\" at the start of the record"_s;
    QTest::newRow("no closing parenthesis")
        << u"(%1, '1';"_s.arg(fourteen) << u"Record 3: expected \",\" or \")\" after value 15"_s;
    QTest::newRow("empty value") << u"(1,, 's');"_s << u"Record 3: value 2 is missing"_s;
    QTest::newRow("bare word") << u"(1, abc, 's');"_s << u"Record 3: value 2 is not a text, a number or NULL: abc"_s;
    // This record is also far too short, but the malformed value is reported first. The count is
    // judged only when the record could be read to its end.
    QTest::newRow("malformed number") << u"(1.2.3, 's');"_s
                                      << u"Record 3: value 1 is not a text, a number or NULL: 1.2.3"_s;
    QTest::newRow("text after the parenthesis")
        << u"(%1, '1') x;"_s.arg(fourteen) << u"Record 3: unexpected text after the closing \")\""_s;
    QTest::newRow("no semicolon") << u"(%1, '1')"_s.arg(fourteen) << u"Record 3 has no closing \";\""_s;
}

void TestRecords::rejectsBadRecords()
{
    QFETCH(QString, record);
    QFETCH(QString, message);

    try {
        // The 3 only labels the messages: a single record knows nothing of its position in the
        // body, so the caller has to supply it.
        feed::parseRecord(record, 3);
        QFAIL("the record was accepted");
    } catch (const store::Failure &failure) {
        QCOMPARE(failure.message(), message);
    }
}

void TestRecords::inPlaceValuesKeepTheirOwnTexts()
{
    // Texts whose doubled quotes are undone each keep their own; the others are read where they lie.
    const QString record = u"(1, 'O''Brien', 'it''s', '', NULL, 2.50, \"say \"\"hi\"\"\", 'p', 'B', 'pb', '2', 'p', "
                           "'x', 'NA', 'last''');"_s;
    // There is one string per value because several texts are rewritten in the same record, here
    // at indexes 1, 2, 6 and 14. With one shared buffer, a later text would overwrite an earlier
    // one that is still being viewed. Both record and scratch have to outlive the views.
    std::array<QString, feed::RecordValueCount> scratch;
    const feed::RecordValueViews views = feed::parseRecordInPlace(record, 1, scratch);
    const QStringList expected{u"1"_s, u"O'Brien"_s, u"it's"_s, u""_s,  u"<null>"_s, u"2.50"_s, u"say \"hi\""_s, u"p"_s,
                               u"B"_s, u"pb"_s,      u"2"_s,    u"p"_s, u"x"_s,      u"NA"_s,   u"last'"_s};
    // The copying parse reads the same record, so the two forms are held to the same 15 values.
    const feed::RecordValues copies = feed::parseRecord(record, 1);
    for (std::size_t i = 0; i < views.size(); ++i) {
        QCOMPARE(views[i] ? views[i]->toString() : u"<null>"_s, expected[qsizetype(i)]);
        QCOMPARE(copies[i].value_or(u"<null>"_s), expected[qsizetype(i)]);
    }
    // Tells by address whether a view points into the record's own characters. Comparing texts
    // could not show this, as a copy would look the same.
    const auto inRecord = [&record](QStringView view) {
        return view.data() >= record.data() && view.data() + view.size() <= record.data() + record.size();
    };
    QVERIFY(inRecord(*views[7]));  // no copy for a plain text
    QVERIFY(!inRecord(*views[1])); // an undone text lives in scratch
}

void TestRecords::splitsAtEverySemicolon()
{
    // The splitter knows nothing of quotes; white space between records belongs to the next one.
    const QString body = u"(1);\r\n (2, 'a;b');(3)"_s;
    feed::RecordReader reader(body);
    QCOMPARE(reader.next(), u"(1);");
    QCOMPARE(reader.recordNumber(), 1);
    // The semicolon inside the quotes ends this record, so the text 'a;b' is spread over records 2
    // and 3. The line break left over from after record 1 stands at the front.
    QCOMPARE(reader.next(), u"\r\n (2, 'a;");
    QCOMPARE(reader.next(), u"b');");
    // The remaining "(3)" still counts as input although it has no semicolon. That way the loss is
    // reported by next as a failure of record 4 and not silently dropped.
    QVERIFY(!reader.atEnd());
    try {
        reader.next();
        QFAIL("a record without its \";\" was accepted");
    } catch (const store::Failure &failure) {
        QCOMPARE(failure.message(), u"Record 4 has no closing \";\""_s);
    }
}

void TestRecords::utf8ReaderGivesTheDecodedRecords_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("records on lines") << QByteArray("(1);\r\n(2, 'M\xC3\xBCnchen');\n");
    QTest::newRow("mark and blanks around") << QByteArray("\xEF\xBB\xBF \r\n (1);(2); \t\n");
    // Only the first mark is a byte-order mark. Dropping marks in a loop would lose a character
    // that the full decoding keeps.
    QTest::newRow("a second mark stays a character") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF(1);");
    QTest::newRow("mark after a record stays a character") << QByteArray("(1);\xEF\xBB\xBF(2);");
    // In UTF-8 the byte of a semicolon never occurs inside a longer character, so cutting at bytes
    // and cutting at characters agree. Broken sequences on either side of the cut must give the
    // same replacement characters both ways.
    QTest::newRow("invalid bytes next to a semicolon") << QByteArray("(1, '\xE2');\x80\xFF(2, '\xF0\x9F');(3);");
    QTest::newRow("four-byte characters") << QByteArray("('\xF0\x9F\x98\x80');(2);");
    QTest::newRow("last record without its semicolon") << QByteArray("(1);(2, 'x')  \n");
    QTest::newRow("cut-off character at the end") << QByteArray("(1);(2) \xE2\x82");
    QTest::newRow("blanks only") << QByteArray(" \r\n\t ");
    QTest::newRow("empty") << QByteArray();
}

void TestRecords::utf8ReaderGivesTheDecodedRecords()
{
    // Decoding a record at a time gives what decoding the whole body and splitting it gives: records, numbers,
    // the failure of a missing ";".
    QFETCH(QByteArray, body);
    // Folds number, text and a final failure message into one list, so a single comparison covers
    // all three. It takes either reader type, as both offer the same atEnd, next and recordNumber.
    const auto collect = [](auto &reader) {
        QStringList records;
        try {
            while (!reader.atEnd()) {
                const QString record = reader.next().toString();
                records << u"%1:%2"_s.arg(reader.recordNumber()).arg(record);
            }
        } catch (const store::Failure &failure) {
            records << failure.message();
        }
        return records;
    };
    // Guards the comparison: streaming the bytes as UTF-8 is only equal to decodeBody when that
    // also reads the body as UTF-8.
    QVERIFY(feed::bodyIsUtf8(body, QByteArray("text/plain")));
    const QString text = feed::decodeBody(body, QByteArray("text/plain"));
    feed::RecordReader whole(feed::trimControls(text));
    // This reader gets the body untouched, with mark and outer blanks, while the one above gets
    // decoded and trimmed text. It has to do that trimming itself.
    feed::Utf8RecordReader streamed(body);
    QCOMPARE(collect(streamed), collect(whole));
}

void TestRecords::quickParseReadsBytesAsTheDecodedParse_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("quick"); // whether the bytes are read without decoding them

    // Thirteen values of five characters each, counting the comma and blank, then the closing two.
    // A row normally puts two values in front to reach 15.
    const QByteArray tail = ", 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n');";
    QTest::newRow("plain") << "(1.5, 'Tennis'" + tail << true;
    QTest::newRow("blanks everywhere") << " \r\n( 1.5 ,\t'Tennis' " + tail.sliced(0, tail.size() - 2) + " ) ; " << true;
    // Five values stand in front, so slicing off 15 characters removes three from the tail and
    // leaves ten. The last two literals are one quote and two quotes once undone.
    QTest::newRow("doubled quotes") << "(1, 'O''Brien', \"say \"\"hi\"\"\", '''', ''''''" + tail.sliced(15) << true;
    // Seven values in front need eight more, hence the 25 characters, or five values, cut from the
    // tail.
    QTest::newRow("NULL in any case, numbers bare")
        << "(null, NuLL, -2.5e+3, +7, .5, 6., 'x'" + tail.sliced(25) << true;
    QTest::newRow("valid UTF-8") << "(1, 'M\xC3\xBCnchen \xE2\x82\xAC \xF0\x9F\x98\x80'" + tail << true;
    QTest::newRow("mark inside a text") << "(1, '\xEF\xBB\xBFx'" + tail << true;
    QTest::newRow("mark before the record") << "\xEF\xBB\xBF(1, 'x'" + tail << false;
    // Decoding would turn such bytes into U+FFFD, so handing them on raw would give a different
    // value. This row and the next three must therefore be left to the decoded parse.
    QTest::newRow("invalid UTF-8 in a text") << "(1, 'M\xFCnchen'" + tail << false;
    QTest::newRow("encoded surrogate") << "(1, '\xED\xA0\x80'" + tail << false;
    QTest::newRow("overlong encoding") << "(1, '\xC0\xAF'" + tail << false;
    QTest::newRow("cut-off character") << "(1, 'x\xE2\x82'" + tail << false;
    QTest::newRow("one value too many") << "(1, 'x', 'y'" + tail << false;
    QTest::newRow("one value short") << "(1" + tail << false;
    QTest::newRow("no values") << QByteArray("();") << false;
    QTest::newRow("unterminated text") << QByteArray("(1, 'x);") << false;
    QTest::newRow("bare word") << "(1, Tennis" + tail << false;
    QTest::newRow("text after the record") << "(1, 'x'" + tail.chopped(1) + "x;" << false;
}

void TestRecords::quickParseReadsBytesAsTheDecodedParse()
{
    // The bulk path binds the bytes the quick parse gives; they must be the decoded parse's values to the byte, and
    // every record it leaves must still reach the decoded parse (which reads or refuses it as before).
    QFETCH(QByteArray, record);
    QFETCH(bool, quick);
    std::array<std::string, feed::RecordValueCount> scratch;
    // The quick parse reports a record it will not handle by returning nothing, where parseRecord
    // throws. An empty result is no verdict on the record: some of these rows are readable after
    // decoding, others are malformed.
    const std::optional<feed::RecordBytesViews> bytes = feed::parseRecordBytes(record, scratch);
    QCOMPARE(bytes.has_value(), quick);
    if (!bytes)
        return;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(record);
    const feed::RecordValues values = feed::parseRecord(text, 1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // NULL has to match as NULL before any bytes are compared. The bytes are then copied with
        // an explicit size, since a piece of a record has no terminator of its own.
        const feed::RecordBytesView &view = (*bytes)[i];
        QCOMPARE(view.has_value(), values[i].has_value());
        if (view)
            QCOMPARE(QByteArray(view->data(), qsizetype(view->size())), values[i]->toUtf8());
    }
}

void TestRecords::knowsWhichBodiesAreUtf8_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("no charset") << QByteArray("(1);") << QByteArray("text/html") << true;
    QTest::newRow("UTF-8 charset, quoted") << QByteArray("(1);") << QByteArray("text/plain; charset=\"UTF-8\"") << true;
    // A charset name nobody knows is treated like a missing one, and both fall back to UTF-8.
    QTest::newRow("unknown charset") << QByteArray("(1);") << QByteArray("text/plain; charset=x-none") << true;
    QTest::newRow("Latin-1 charset") << QByteArray("(1);") << QByteArray("text/plain; charset=ISO-8859-1") << false;
    QTest::newRow("UTF-8 mark outweighs Latin-1")
        << QByteArray("\xEF\xBB\xBF(1);") << QByteArray("text/plain; charset=ISO-8859-1") << true;
    // The length is given because the data contains a zero byte, at which the constructor would
    // otherwise stop. The mark decides here, as the content type names no charset.
    QTest::newRow("UTF-16 mark") << QByteArray("\xFF\xFE(\0", 4) << QByteArray("text/plain") << false;
}

void TestRecords::knowsWhichBodiesAreUtf8()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, utf8);

    QCOMPARE(feed::bodyIsUtf8(body, contentType), utf8);
}

void TestRecords::decodesBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8 without charset") << QByteArray("M\xC3\xBCnchen") << QByteArray("text/html") << u"München"_s;
    QTest::newRow("Latin-1 charset") << QByteArray("M\xFCnchen") << QByteArray("text/html; charset=ISO-8859-1")
                                     << u"München"_s;
    QTest::newRow("quoted charset, any case")
        << QByteArray("M\xFCnchen") << QByteArray("text/plain;Charset=\"latin1\"") << u"München"_s;
    QTest::newRow("UTF-8 byte-order mark dropped")
        << QByteArray("\xEF\xBB\xBF(1);") << QByteArray("text/html") << u"(1);"_s;
    QTest::newRow("byte-order mark outweighs the charset")
        << QByteArray("\xEF\xBB\xBFM\xC3\xBC") << QByteArray("text/html; charset=ISO-8859-1") << u"Mü"_s;
    // The literal is split because a hex escape takes in as many hex digits as follow, and the b
    // would be read as one of them. The lone lead byte at the end must also become U+FFFD and not
    // vanish.
    QTest::newRow("invalid UTF-8 becomes U+FFFD") << QByteArray("a\xFF"
                                                                "b\xC3")
                                                  << QByteArray() << u"a\uFFFDb\uFFFD"_s;
    QTest::newRow("unknown charset read as UTF-8")
        << QByteArray("\xC3\xA9") << QByteArray("text/html; charset=x-none") << u"é"_s;
}

void TestRecords::decodesBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, text);

    QCOMPARE(feed::decodeBody(body, contentType), text);
}

void TestRecords::trimsControlCharactersOnly()
{
    // Blanks and control characters go from both ends in any mixture, while the tab between a and
    // b stays because it is inside the text.
    const QString text = u"\x01\t\r\n  a\tb \x1F\x20"_s;
    QCOMPARE(feed::trimControls(text), u"a\tb");
    // QString::trimmed would not do here: it removes the no-break space and leaves control
    // characters such as U+0001 in place.
    QCOMPARE(feed::trimControls(u"\u00A0x\u00A0"_s), u"\u00A0x\u00A0"); // only codes of 32 or less go
    QVERIFY(feed::trimControls(u" \r\n "_s).isEmpty());
}

// Everything tested here runs synchronously on values in memory, so no application object or event
// loop is needed.
QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
