#pragma once

#include <QString>

#include <stdexcept>

namespace store {

// A failure of the store, the feed or the network, with the message the user is shown and its kind, by which
// callers decide: a message's wording is for the user only.
class Failure : public std::runtime_error
{
public:
    enum class Kind
    {
        Other,     // not the store's own: the network, a file of the user's, bad input in a window
        Missing,   // the database file, or a row the store needs, is not there
        Database,  // SQLite failed: sqliteCode() says how (busy, read-only, not a database...)
        Schema,    // a table or column the program needs is missing or of the wrong kind
        BadRecord, // a record of the feed cannot be read or stored
        Cancelled, // the store was cancelled (Store::cancel)
    };

    // sqliteCode: SQLite's extended result code, 0 when the failure is not SQLite's.
    explicit Failure(const QString &message, Kind kind = Kind::Other, int sqliteCode = 0)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_sqliteCode(sqliteCode)
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
    Kind kind() const { return m_kind; }
    int sqliteCode() const { return m_sqliteCode; }               // extended: SQLITE_READONLY_DBMOVED...
    int sqlitePrimaryCode() const { return m_sqliteCode & 0xFF; } // primary: SQLITE_READONLY...

    // The same failure told with another message: a caller adds what it was doing, kind and code stay.
    Failure rephrased(const QString &message) const { return Failure(message, m_kind, m_sqliteCode); }

private:
    Kind m_kind;
    int m_sqliteCode;
};

} // namespace store
