#pragma once

// The feed's wire format: a body of records, each "(v1, ..., v15);", the values written as SQL literals.

#include "failure.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace feed {

inline constexpr int RecordValueCount = 15;

// One value of a record: the literal's text (quotes removed, '' made '), or nothing for NULL.
using RecordValue = std::optional<QString>;
using RecordValues = std::array<RecordValue, RecordValueCount>;

// Removes every character with a code of 32 or less from both ends.
QStringView trimControls(QStringView text);

// A number as the store's SQL writes one: optional sign, digits with an optional fraction, optional exponent.
bool isNumericLiteral(QStringView text);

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

// Parses "(v1, ..., v15);" (white space around it allowed). Throws Failure naming the record's number.
RecordValues parseRecord(QStringView record, int recordNumber);

// The same parse without a copy of every value, for the bulk path: each value is a view into the record, or
// into scratch for a text whose doubled quotes had to be undone. Valid while the record and scratch are.
using RecordValueView = std::optional<QStringView>;
using RecordValueViews = std::array<RecordValueView, RecordValueCount>;
RecordValueViews parseRecordInPlace(QStringView record, int recordNumber,
                                    std::array<QString, RecordValueCount> &scratch);

// The body as text: by the charset the server names, UTF-8 otherwise; a leading byte-order mark dropped.
QString decodeBody(const QByteArray &body, const QByteArray &contentType);

} // namespace feed
