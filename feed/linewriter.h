#pragma once

// Writes a body of the data service into main.mdb's lines: the records parsed and bound into the store's arbit
// table, in one transaction.

#include <QByteArray>
#include <QStringView>

namespace store {
class Store;
}

namespace feed {

// Deletes every line, then inserts one row per record of the trimmed body. A bad record throws store::Failure
// after the rows before it have been stored; the rest of the body is dropped.
void writeLines(store::Store &store, QStringView trimmedBody);
// The same from the body as received, read as decodeBody reads it: a UTF-8 body a record at a time, each
// record's values bound from its bytes.
void writeBody(store::Store &store, const QByteArray &body, const QByteArray &contentType);

} // namespace feed
