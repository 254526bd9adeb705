#pragma once

// The floor of a refresh: what the same work costs with nothing between the bytes and SQLite. A tight parser over
// the raw body, one prepared insert bound straight from the body's bytes in one transaction, then the line query
// stepped over every column, its rows put in figure order.

#include <QByteArray>
#include <QString>

#include <cstdint>

struct sqlite3;

namespace bench {

class FloorStore final
{
public:
    explicit FloorStore(const QString &path); // an existing database; throws std::runtime_error
    ~FloorStore();
    FloorStore(const FloorStore &) = delete;
    FloorStore &operator=(const FloorStore &) = delete;

    struct Result
    {
        int inserted = 0;
        int listed = 0;
        std::uint64_t checksum = 0; // over every listed value, so nothing is skipped
        double rewriteSeconds = 0;  // parse, delete, inserts, commit
        double querySeconds = 0;
    };
    Result refresh(const QByteArray &body, double level);

private:
    sqlite3 *m_db = nullptr;
};

} // namespace bench
