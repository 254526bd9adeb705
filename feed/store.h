#pragma once

// The local database: the lines of the last refresh, the known bookmakers, the exclusions and the settings.

#include "feed/failure.h"
#include "feed/lines.h"
#include "feed/sqlite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>

namespace feed {

// The one settings row.
struct Settings
{
    int refrate = 1;                 // minutes
    std::optional<double> defamount; // empty when NULL
    std::optional<double> arblevel;  // empty when NULL
    QString oddnatation = QStringLiteral("European");
};

class Store final
{
    Q_DISABLE_COPY_MOVE(Store)

public:
    // The file is never created: a missing file is a failure to open. A Store is one connection: use it from one
    // thread at a time (a worker that rewrites the lines opens a Store of its own on the same file).
    explicit Store(QString filePath = QStringLiteral("main.mdb"));
    ~Store();

    // Opens the file and checks the four tables' columns and kinds; throws Failure naming the problem.
    void open();
    bool isOpen() const;
    // Opens again when a former open failed; every use of the store calls this first.
    void ensureOpen();

    // Deletes every line, then inserts one row per record of the trimmed body. A bad record throws Failure
    // after the rows before it have been stored; the rest of the body is dropped.
    void rewriteLines(QStringView trimmedBody);
    // The same from the body as received, read as decodeBody reads it: a UTF-8 body a record at a time, each
    // record's values bound from its bytes.
    void rewriteBody(const QByteArray &body, const QByteArray &contentType);

    // The listed lines: known bookmakers on both sides, no bet at an excluded bookmaker (A, B, or the draw's
    // bookmaker on a three-way line), arbitrage <= level, ascending by arbitrage.
    std::shared_ptr<const LineSnapshot> queryLines(double level);

    Settings readSettings();
    void writeSettings(const Settings &settings);

    QStringList includedBookmakers(); // provider rows not excluded, by name
    QStringList excludedBookmakers(); // exclude rows, by name
    void excludeBookmaker(const QString &name);
    void includeBookmaker(const QString &name);

    // Safe from any thread: a rewrite or line query under way, and every one after it, ends with a Failure; an
    // unfinished rewrite is rolled back. For a store that is going away while another thread still uses it.
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    QString filePath() const { return m_filePath; }
    // The open connection, for the odd statement of its own (a check, a pragma); throws when it cannot be opened.
    sql::Database &database();

private:
    void checkSchema();
    void checkCancelled() const;
    template <typename Reader> void rewriteFrom(Reader &reader); // RecordReader or Utf8RecordReader
    QStringList names(std::string_view statement, const QString &what);

    QString m_filePath;
    sql::Database m_db;
    std::atomic<bool> m_cancelled{false};
};

} // namespace feed
