// The feed body on hostile input: decoding, the record splitter and the record parser.
// Input: an optional Content-Type value ended by a blank line ("\n\n") within the first 200 bytes, then the body.
// Besides not crashing, the pieces must agree with each other:
//   - the records the reader returns, put together again, are the trimmed body, and each holds one ";" at its end;
//   - a record the parser accepts, written back in the canonical literal form, parses to the same values;
//   - the in-place parse of the bulk path gives the same values as the copying one;
//   - the parse of a UTF-8 record left in its bytes gives the values of the decoded record's parse, or leaves it.

#include "feed/records.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void broken(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.toUtf8().constData());
    std::abort();
}

QString canonicalRecord(const feed::RecordValues &values)
{
    QString record = QStringLiteral("(");
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            record += QStringLiteral(", ");
        if (values[i])
            record += QLatin1Char('\'') + QString(*values[i]).replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
        else
            record += QStringLiteral("NULL");
    }
    return record + QStringLiteral(");");
}

void checkRecord(QStringView record, int number)
{
    if (record.isEmpty() || !record.endsWith(u';') || record.count(u';') != 1)
        broken("the reader returned a record that does not end at its only \";\"", record.toString());
    feed::RecordValues values;
    try {
        values = feed::parseRecord(record, number);
    } catch (const store::Failure &failure) {
        if (!failure.message().contains(QString::number(number)))
            broken("a record's failure does not name its number", failure.message());
        return;
    }
    for (const feed::RecordValue &value : values) {
        if (value && value->contains(u';'))
            broken("a value holds a \";\"", record.toString());
    }
    // The bulk path's views must say exactly what the copies say, with the scratch reused as the store reuses it.
    static std::array<QString, feed::RecordValueCount> scratch;
    const feed::RecordValueViews views = feed::parseRecordInPlace(record, number, scratch);
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i].has_value() != values[i].has_value() || (views[i] && *views[i] != *values[i]))
            broken("parseRecordInPlace and parseRecord disagree", record.toString());
    }
    const QString canonical = canonicalRecord(values);
    feed::RecordValues again;
    try {
        again = feed::parseRecord(canonical, number);
    } catch (const store::Failure &failure) {
        broken("the canonical form of an accepted record is refused",
               canonical + QStringLiteral(" : ") + failure.message());
    }
    if (again != values)
        broken("the canonical form of a record parses to other values",
               record.toString() + QStringLiteral(" -> ") + canonical);
}

// Every record of a UTF-8 body as the store's bulk path reads it: the quick parse of the bytes must give what the
// parse of the decoded text gives, and leave only records that it cannot read the same way.
void checkRecordBytes(const QByteArray &body)
{
    feed::Utf8RecordReader reader(body);
    static std::array<std::string, feed::RecordValueCount> scratch;
    while (!reader.atEnd()) {
        QByteArrayView bytes;
        try {
            bytes = reader.nextBytes();
        } catch (const store::Failure &) {
            return;
        }
        const std::optional<feed::RecordBytesViews> quick = feed::parseRecordBytes(bytes, scratch);
        if (!quick)
            continue;
        const QString decoded = reader.decode(bytes).toString();
        feed::RecordValues values;
        try {
            values = feed::parseRecord(decoded, reader.recordNumber());
        } catch (const store::Failure &failure) {
            broken("the quick parse accepts a record that the decoded parse refuses", failure.message());
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::optional<std::string_view> &view = (*quick)[i];
            if (view.has_value() != values[i].has_value() ||
                (view && QByteArrayView(view->data(), qsizetype(view->size())) != values[i]->toUtf8()))
                broken("the quick parse and the decoded parse disagree", decoded);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray contentType;
    QByteArray body = input;
    if (const qsizetype blank = input.indexOf("\n\n"); blank >= 0 && blank < 200) {
        contentType = input.first(blank);
        body = input.sliced(blank + 2);
    }

    if (feed::bodyIsUtf8(body, contentType))
        checkRecordBytes(body);

    const QString text = feed::decodeBody(body, contentType);
    const QStringView trimmed = feed::trimControls(text);
    if (!trimmed.isEmpty() && (trimmed.front().unicode() <= 32 || trimmed.back().unicode() <= 32))
        broken("trimControls left a control character at an end", trimmed.toString());

    feed::RecordReader reader(trimmed);
    QString joined;
    bool complete = true;
    int expectedNumber = 0;
    while (!reader.atEnd()) {
        QStringView record;
        try {
            record = reader.next();
        } catch (const store::Failure &) {
            complete = false;
            if (!reader.atEnd())
                broken("the reader goes on after a record without its \";\"", trimmed.toString());
            break;
        }
        if (reader.recordNumber() != ++expectedNumber)
            broken("the reader counts its records wrongly", trimmed.toString());
        joined += record;
        checkRecord(record, reader.recordNumber());
    }
    if (complete && joined != trimmed)
        broken("the records do not make up the body", trimmed.toString());
    return 0;
}
