/*
 * Builds a throwaway SQLite database from the schema script and runs SQL on it for tests. The
 * constructor splits the script and runs it statement by statement, because the SQLite driver
 * takes one statement per exec, then inserts the bookmakers and the options row. Calls share no
 * connection: withConnection opens and removes one for each, so what carries over is the file in
 * the temporary folder, which goes away with the object. Failures surface as std::runtime_error.
 */
#include "tests/support/testdatabase.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

// Gives every connection its own name ("testdatabase-0", "testdatabase-1"), since addDatabase with
// a name already in use would replace that connection. Atomic, so threads cannot draw the same
// number.
QAtomicInt g_connectionSerial;

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(QString(u"TestDatabase: "_s + what).toStdString());
}

// Splits a script at the ";" that end statements, skipping quoted texts and "--" comments.
QStringList splitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        // Inside a quoted text everything is copied, including ";" and "--". A doubled quote needs
        // no case of its own: in 'O''Brien' the second quote closes the text and the third opens
        // it again.
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n')
                ++i;
            // The loop above stopped on the line end, which the for loop then steps over. This
            // newline replaces it, so the words on either side of a comment stay apart.
            current += u'\n';
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        // Empty statements are dropped: "a; ;b" gives "a" and "b".
        if (c == u';') {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// Runs fn on a connection of its own, opened for this call and removed after it, so the store's stays alone.
template <typename Fn> auto withConnection(const QString &path, Fn fn)
{
    const QString name = QStringLiteral("testdatabase-%1").arg(g_connectionSerial.fetchAndAddRelaxed(1));
    // Declared before db so that it is destroyed after it: removeDatabase wants no QSqlDatabase
    // handle left on the connection. It also runs when opening fails.
    struct Remover
    {
        QString name;
        ~Remover() { QSqlDatabase::removeDatabase(name); }
    } remover{name};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open())
        fail(QStringLiteral("cannot open %1: %2").arg(path, db.lastError().text()));
    struct Closer
    {
        QSqlDatabase &db;
        ~Closer() { db.close(); }
    } closer{db};
    // The result is built before the connection closes, and fn's own queries are gone by then.
    // Return plain values from fn, not a query or the handle.
    return fn(db);
}

void run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        fail(QStringLiteral("%1: %2").arg(sql, query.lastError().text()));
}

} // namespace

TestDatabase::TestDatabase()
    : TestDatabase({{QStringLiteral("Alpha Bet"), QStringLiteral("http://127.0.0.1:1/alphabet")},
                    {QStringLiteral("Omega"), QStringLiteral("http://127.0.0.1:1/omega")},
                    {QStringLiteral("O'Brien Sports"), QStringLiteral("http://127.0.0.1:1/obrien")},
                    {QStringLiteral("Zeta"), QStringLiteral("http://127.0.0.1:1/zeta")}})
{
}

// If a step throws, m_dir is already built and its destructor still removes the folder.
TestDatabase::TestDatabase(const QList<TestBookmaker> &bookmakers, int refrate, double defamount, double arblevel)
{
    if (!m_dir.isValid())
        fail(QStringLiteral("no temporary folder"));
    QFile schemaFile(QStringLiteral(VELMORA_SCHEMA_FILE));
    if (!schemaFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(schemaFile.fileName()));
    const QStringList schema = splitStatements(QString::fromUtf8(schemaFile.readAll()));

    withConnection(path(), [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        for (const QString &statement : schema)
            run(query, statement);
        for (const TestBookmaker &bookmaker : bookmakers) {
            query.prepare(QStringLiteral("INSERT INTO provider (Bookmaker, url) VALUES (?, ?)"));
            // Bound rather than pasted into the SQL, so the apostrophe in "O'Brien Sports" needs
            // no escaping.
            query.addBindValue(bookmaker.name);
            query.addBindValue(bookmaker.url);
            if (!query.exec())
                fail(query.lastError().text());
        }
        query.prepare(QStringLiteral(
            "INSERT INTO options (refrate, defamount, arblevel, oddnatation) VALUES (?, ?, ?, 'European')"));
        query.addBindValue(refrate);
        query.addBindValue(defamount);
        query.addBindValue(arblevel);
        if (!query.exec())
            fail(query.lastError().text());
        return 0;
    });
}

QString TestDatabase::path() const
{
    return m_dir.filePath(QStringLiteral("main.mdb"));
}

QString TestDatabase::folder() const
{
    return m_dir.path();
}

// Statements share one connection but no transaction unless the script opens one, so those before
// a failing statement stay in effect.
void TestDatabase::exec(const QString &sql) const
{
    withConnection(path(), [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        for (const QString &statement : splitStatements(sql))
            run(query, statement);
        return 0;
    });
}

QVariant TestDatabase::scalar(const QString &sql) const
{
    return withConnection(path(), [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        run(query, sql);
        // No row gives an invalid QVariant; further rows are ignored.
        return query.next() ? query.value(0) : QVariant();
    });
}

QStringList TestDatabase::column(const QString &sql) const
{
    return withConnection(path(), [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        run(query, sql);
        QStringList values;
        while (query.next())
            values << query.value(0).toString();
        return values;
    });
}

QString TestDatabase::integrityCheck() const
{
    return scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

} // namespace testsupport
