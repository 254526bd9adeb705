#pragma once

// The local database: the lines of the last refresh, the known bookmakers, the exclusions and the settings.

#include "store/failure.h"
#include "store/lines.h"
#include "store/sqlite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>

namespace store {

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

    // The listed lines: known bookmakers on both sides, no bet at an excluded bookmaker (A, B, or the draw's
    // bookmaker on a three-way line), arbitrage <= level, ascending by arbitrage. Each stored line once, with the
    // address of its bookmakers' first provider rows (a bookmaker may have rows under spellings NOCASE takes as one).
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
    // Throws Failure once cancelled, which rolls back a transaction under way.
    void throwIfCancelled() const;

    QString filePath() const { return m_filePath; }
    // The open connection, for the odd statement of its own (a check, a pragma); throws when it cannot be opened.
    sql::Database &database();

private:
    void checkSchema();
    QStringList names(std::string_view statement, const QString &what);

    QString m_filePath;
    sql::Database m_db;
    std::atomic<bool> m_cancelled{false};
};

} // namespace store
