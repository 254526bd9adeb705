#pragma once

// The local database: the lines of the last refresh, the known bookmakers, the exclusions and the settings.

#include "feed/failure.h"
#include "feed/lines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

class QSqlDatabase;
class QSqlQuery;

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
    // The file is never created: a missing file is a failure to open.
    explicit Store(QString filePath = QStringLiteral("main.mdb"), QString connectionName = QStringLiteral("velmora"));
    ~Store();

    // Opens the file and checks the four tables' columns and kinds; throws Failure naming the problem.
    void open();
    bool isOpen() const;
    // Opens again when a former open failed; every use of the store calls this first.
    void ensureOpen();

    // Deletes every line, then inserts one row per record of the trimmed body. A bad record throws Failure
    // after the rows before it have been stored; the rest of the body is dropped.
    void rewriteLines(QStringView trimmedBody);
    // The same from the body as received: decoded as decodeBody does, a UTF-8 body a record at a time.
    void rewriteBody(const QByteArray &body, const QByteArray &contentType);

    // The listed lines: known bookmakers on both sides, bookmaker A not excluded, arbitrage <= level,
    // ascending by arbitrage.
    std::shared_ptr<const LineSnapshot> queryLines(double level);

    Settings readSettings();
    void writeSettings(const Settings &settings);

    QStringList includedBookmakers(); // provider rows not excluded, by name
    QStringList excludedBookmakers(); // exclude rows, by name
    void excludeBookmaker(const QString &name);
    void includeBookmaker(const QString &name);

    // On by default: the rewrite's inserts and the line query talk to SQLite directly when Qt's driver runs on the
    // same SQLite library, which makes a large refresh several times faster. Off sends every statement through Qt's
    // driver; the results are the same either way (the tests compare them).
    static void setDirectAccess(bool allowed);
    bool hasDirectAccess() const; // open, allowed, and Qt's driver on our SQLite library

    QString filePath() const { return m_filePath; }
    QString connectionName() const { return m_connectionName; }

private:
    QSqlDatabase database() const;
    void checkSchema(const QSqlDatabase &db) const;
    QSqlQuery prepared(const QString &statement);
    static void run(QSqlQuery &query, const QString &what);
    template <typename Reader> void rewriteFrom(Reader &reader); // RecordReader or Utf8RecordReader

    QString m_filePath;
    QString m_connectionName;
    bool m_open = false;
};

} // namespace feed
