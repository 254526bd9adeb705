#pragma once

// The feed's wire format: a body of records, each "(v1, ..., v15);", the values written as SQL literals.

#include "store/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace feed {

inline constexpr int RecordValueCount = 15;

// One value of a record: the literal's text (quotes removed, '' made '), or nothing for NULL.
using RecordValue = std::optional<QString>;
using RecordValues = std::array<RecordValue, RecordValueCount>;

// Removes from both ends what calc::Trim removes (every character with a code of 32 or less), as a view.
QStringView trimControls(QStringView text);

// A number as the store's SQL writes one: optional sign, digits with an optional fraction, optional exponent.
bool isNumericLiteral(QStringView text);
bool isNumericLiteral(std::string_view text);

// The same trim over UTF-8 bytes (every blank is a single byte there).
std::string_view trimControls(std::string_view text);

// Splits the trimmed body into records, front to back. Every ";" ends a record.
class RecordReader final
{
public:
    explicit RecordReader(QStringView trimmedBody) : m_rest(trimmedBody) {}
    bool atEnd() const { return m_rest.isEmpty(); }
    // The next record up to and including its ";". Throws Failure when the rest has no ";".
    QStringView next();
    int recordNumber() const { return m_number; } // 1-based number of the record last returned

private:
    QStringView m_rest;
    int m_number = 0;
};

// The same records from a body that decodeBody reads as UTF-8 (bodyIsUtf8), left in its bytes: each record is
// decoded when it is reached, into one buffer, so the body's whole text is never held in UTF-16. Gives the
// records, numbers and failures RecordReader gives over trimControls(decodeBody(body, contentType)).
class Utf8RecordReader final
{
public:
    explicit Utf8RecordReader(QByteArrayView body); // the body as received: a byte-order mark and blanks go
    bool atEnd() const { return m_rest.isEmpty(); }
    QStringView next() { return decode(nextBytes()); } // valid until the next call
    // The same record left in its bytes, and its text when it is needed after all (valid until the next decode).
    QByteArrayView nextBytes();
    QStringView decode(QByteArrayView record);
    int recordNumber() const { return m_number; }

private:
    QByteArrayView m_rest;
    QString m_record;
    // Records end at a ";", so no sequence is ever cut; a mark inside the body stays a character, as it does when
    // the body is decoded whole.
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    int m_number = 0;
};

// Whether decodeBody reads the body as UTF-8: a UTF-8 byte-order mark, or no mark and no charset, a charset
// naming UTF-8 or one that is not known.
bool bodyIsUtf8(const QByteArray &body, const QByteArray &contentType);

// Parses "(v1, ..., v15);" (white space around it allowed). Throws Failure naming the record's number.
RecordValues parseRecord(QStringView record, int recordNumber);

// The same parse without a copy of every value, for the bulk path: each value is a view into the record, or
// into scratch for a text whose doubled quotes had to be undone. Valid while the record and scratch are.
using RecordValueView = std::optional<QStringView>;
using RecordValueViews = std::array<RecordValueView, RecordValueCount>;
RecordValueViews parseRecordInPlace(QStringView record, int recordNumber,
                                    std::array<QString, RecordValueCount> &scratch);

// The bulk path's parse of a record left in its UTF-8 bytes: each value a view into the record, or into scratch
// for a text whose doubled quotes had to be undone. Gives exactly the values parseRecordInPlace gives over the
// record's decoded text, as UTF-8, or nothing: for a record that is not valid UTF-8 or that the parse would refuse
// or that it reads in some rare way, whose values or failure the decoded parse then tells.
using RecordBytesView = std::optional<std::string_view>;
using RecordBytesViews = std::array<RecordBytesView, RecordValueCount>;
std::optional<RecordBytesViews> parseRecordBytes(QByteArrayView record,
                                                 std::array<std::string, RecordValueCount> &scratch);

// The body as text: by the charset the server names, UTF-8 otherwise; a leading byte-order mark dropped.
QString decodeBody(const QByteArray &body, const QByteArray &contentType);

} // namespace feed
