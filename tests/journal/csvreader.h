#pragma once

// A strict RFC 4180 reader for checking what the program exports: it refuses anything a spreadsheet would have
// to guess at (a bare quote inside a field, text after a closing quote, a line end other than CRLF).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

inline std::optional<QList<QStringList>> readCsv(const QByteArray &bytes)
{
    QList<QStringList> rows;
    QStringList fields;
    QByteArray current;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    bool rowOpen = false;
    while (i < n) {
        rowOpen = true;
        if (bytes[i] == '"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt; // unterminated quote
                if (bytes[i] == '"') {
                    if (i + 1 < n && bytes[i + 1] == '"') {
                        current += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                current += bytes[i++];
            }
            if (i < n && bytes[i] != ',' && bytes[i] != '\r')
                return std::nullopt; // text after the closing quote
        } else {
            while (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n') {
                if (bytes[i] == '"')
                    return std::nullopt; // a quote inside an unquoted field
                current += bytes[i++];
            }
            if (i < n && bytes[i] == '\n')
                return std::nullopt; // a bare LF
        }
        fields << QString::fromUtf8(current);
        current.clear();
        if (i < n && bytes[i] == ',') {
            ++i;
            if (i == n)
                fields << QString();
            continue;
        }
        if (i < n) { // CR
            if (i + 1 >= n || bytes[i + 1] != '\n')
                return std::nullopt;
            i += 2;
        }
        rows << fields;
        fields.clear();
        rowOpen = false;
    }
    if (rowOpen)
        rows << fields;
    return rows;
}

} // namespace testsupport
