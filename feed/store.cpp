#include "feed/store.h"

#include "feed/records.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QUrl>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <type_traits>

#include <dlfcn.h>
#include <sqlite3.h>

namespace feed {

namespace {

enum class Kind
{
    Text,
    Number
};

struct ExpectedColumn
{
    const char16_t *name;
    Kind kind;
};

struct ExpectedTable
{
    const char16_t *name;
    std::initializer_list<ExpectedColumn> columns;
};

// What the program reads and writes; further columns in the file are left alone.
const std::initializer_list<ExpectedTable> &expectedTables()
{
    static const std::initializer_list<ExpectedTable> tables{
        {u"arbit", {{u"Arbitrage", Kind::Number}, {u"Sport", Kind::Text},      {u"aDate", Kind::Text},
                    {u"BookmakerA", Kind::Text},  {u"PlayerA", Kind::Text},    {u"OddsA", Kind::Text},
                    {u"PercA", Kind::Text},       {u"BookmakerB", Kind::Text}, {u"PlayerB", Kind::Text},
                    {u"OddsB", Kind::Text},       {u"PercB", Kind::Text},      {u"Draw", Kind::Text},
                    {u"OddsD", Kind::Text},       {u"PercD", Kind::Text},      {u"MatchUrlA", Kind::Text},
                    {u"UrlA", Kind::Text},        {u"MatchUrlB", Kind::Text},  {u"UrlB", Kind::Text},
                    {u"MatchUrlD", Kind::Text},   {u"UrlD", Kind::Text},       {u"nWay", Kind::Text},
                    {u"CountryA", Kind::Text},    {u"CountryB", Kind::Text},   {u"Id", Kind::Text}}},
        {u"provider", {{u"Bookmaker", Kind::Text}, {u"url", Kind::Text}}},
        {u"exclude", {{u"Bookmaker", Kind::Text}}},
        {u"options",
         {{u"refrate", Kind::Number},
          {u"defamount", Kind::Number},
          {u"arblevel", Kind::Number},
          {u"oddnatation", Kind::Text}}},
    };
    return tables;
}

// SQLite's own reading of a declared type, reduced to the two kinds the program cares about.
std::optional<Kind> kindOfDeclaredType(const QString &declared)
{
    const QString type = declared.toUpper();
    if (type.contains(u"INT"))
        return Kind::Number;
    if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"))
        return Kind::Text;
    if (type.isEmpty() || type.contains(u"BLOB"))
        return std::nullopt; // no kind at all: values are kept as given
    return Kind::Number;     // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL...
}

QString kindName(Kind kind)
{
    return kind == Kind::Text ? QStringLiteral("text") : QStringLiteral("a number");
}

// The feed's 15 columns, in the order of a record's values.
constexpr std::array<Column, RecordValueCount> recordColumns{
    Column::Arbitrage, Column::Sport, Column::aDate,      Column::BookmakerA, Column::PlayerA,
    Column::OddsA,     Column::PercA, Column::BookmakerB, Column::PlayerB,    Column::OddsB,
    Column::PercB,     Column::Draw,  Column::OddsD,      Column::PercD,      Column::Id,
};

QString insertStatement()
{
    QStringList names;
    QStringList marks;
    for (const Column column : recordColumns) {
        names << columnName(column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO arbit (%1) VALUES (%2)").arg(names.join(u", "), marks.join(u", "));
}

// Every column of arbit, then the two bookmakers' addresses; only the level is a parameter. The table is read once
// in its own order, never through an index on the figure (databases made before may still have one, hence NOT
// INDEXED): a walk of such an index visits the table's pages at random and is quick only while they all stay in
// SQLite's page cache. The rows are put in figure order in memory instead (LineSnapshot::sortByArbitrage), lines
// of equal figures in the order they were stored.
QString lineQueryStatement()
{
    QStringList names;
    for (int c = 0; c < int(Column::bmaurl); ++c)
        names << QStringLiteral("a.") + columnName(Column(c));
    return QStringLiteral(
               "SELECT %1, pa.url AS bmaurl, pb.url AS bmburl\n"
               "FROM arbit AS a NOT INDEXED\n"
               "JOIN provider AS pa ON pa.Bookmaker = a.BookmakerA COLLATE NOCASE\n"
               "JOIN provider AS pb ON pb.Bookmaker = a.BookmakerB COLLATE NOCASE\n"
               "WHERE a.Arbitrage <= :level\n"
               "  AND NOT EXISTS (SELECT 1 FROM exclude AS e WHERE e.Bookmaker = a.BookmakerA COLLATE NOCASE)\n"
               "ORDER BY a.rowid")
        .arg(names.join(u", "));
}

// Enough of SQLite's page cache for one pass over arbit: the page it is on, the tree above it, and the provider
// and exclude pages that every row looks up.
constexpr int lineQueryCacheKiB = 128;

// While it lives, the connection's page cache is cut down to what the line query needs. The rewrite before it
// fills the cache with the new table (up to SQLite's default of about 2 MB, which keeps its inserts quick); cut
// down, those pages go back to the allocator before the list is built instead of sitting beside it until the next
// refresh. The former size comes back afterwards, for the next rewrite.
class LineQueryPageCache final
{
    Q_DISABLE_COPY_MOVE(LineQueryPageCache)

public:
    explicit LineQueryPageCache(const QSqlDatabase &db) : m_db(db)
    {
        QSqlQuery query(m_db);
        if (query.exec(QStringLiteral("PRAGMA cache_size")) && query.next())
            m_former = query.value(0).toLongLong();
        // A pragma takes no bound values; both sizes are integers of our own.
        if (m_former)
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA cache_size = %1").arg(-lineQueryCacheKiB));
    }
    ~LineQueryPageCache()
    {
        // A cache left small slows the next rewrite down but loses nothing: no failure to report here.
        if (m_former)
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA cache_size = %1").arg(*m_former));
    }

private:
    QSqlDatabase m_db;
    std::optional<qlonglong> m_former;
};

QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

QVariant boundText(const RecordValueView &value)
{
    if (!value)
        return nullText();
    // Qt's driver binds a null QString as NULL: an empty text must stay a text.
    return value->isEmpty() ? QVariant(QStringLiteral("")) : QVariant(value->toString());
}

// The figure as the engine would convert a text: a number literal, blanks around it allowed. Empty for NULL.
std::optional<double> figureOf(const RecordValueView &value, int recordNumber)
{
    if (!value)
        return std::nullopt;
    const QStringView text = trimControls(*value);
    bool ok = isNumericLiteral(text);
    double figure = 0;
    if (ok) {
        // The literal is ASCII by now: read it from a copy on the stack, independent of the C locale.
        char digits[64];
        const qsizetype skip = text.startsWith(u'+') ? 1 : 0;
        const qsizetype length = text.size() - skip;
        bool read = false;
        if (length < qsizetype(sizeof digits)) {
            for (qsizetype i = 0; i < length; ++i)
                digits[i] = char(text[skip + i].unicode());
            const auto [end, error] = std::from_chars(digits, digits + length, figure);
            read = error == std::errc() && end == digits + length;
        }
        if (!read) // beyond the range of a double, or very long: Qt's reading decides, as it always has
            figure = text.toString().toLatin1().toDouble(&ok);
        ok = ok && std::isfinite(figure);
    }
    if (!ok)
        throw Failure(
            QStringLiteral("Record %1: the arbitrage figure '%2' is not a number").arg(recordNumber).arg(*value));
    return figure;
}

QVariant boundFigure(const RecordValueView &value, int recordNumber)
{
    const std::optional<double> figure = figureOf(value, recordNumber);
    return figure ? QVariant(*figure) : QVariant(QMetaType::fromType<double>());
}

bool directAccessAllowed = true;

// The few SQLite functions the bulk paths call, taken from Qt's driver plugin itself: whichever SQLite it runs on
// (Debian's system library, or a copy of its own) is the one that owns the handle. The program does not link
// SQLite, so starting it costs no extra library.
struct SqliteApi
{
    decltype(&sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_bind_parameter_index) bind_parameter_index = nullptr;
    decltype(&sqlite3_bind_double) bind_double = nullptr;
    decltype(&sqlite3_bind_null) bind_null = nullptr;
    decltype(&sqlite3_bind_text) bind_text = nullptr;
    decltype(&sqlite3_column_type) column_type = nullptr;
    decltype(&sqlite3_column_double) column_double = nullptr;
    decltype(&sqlite3_column_text) column_text = nullptr;
    decltype(&sqlite3_column_bytes) column_bytes = nullptr;
};
SqliteApi sqlite;

// Looks the functions up in the module that holds the driver's code, and in what it depends on.
bool resolveSqlite(QSqlDriver *driver)
{
    Dl_info info{};
    if (dladdr(*reinterpret_cast<void *const *>(driver), &info) == 0 || !info.dli_fname)
        return false;
    // Kept open for good: the pointers must outlive any unloading of the driver by Qt.
    void *const plugin = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!plugin)
        return false;
    bool found = true;
    const auto resolve = [plugin, &found](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(plugin, name));
        found = found && function;
    };
    SqliteApi api;
    resolve(api.prepare_v2, "sqlite3_prepare_v2");
    resolve(api.finalize, "sqlite3_finalize");
    resolve(api.reset, "sqlite3_reset");
    resolve(api.step, "sqlite3_step");
    resolve(api.errmsg, "sqlite3_errmsg");
    resolve(api.bind_parameter_index, "sqlite3_bind_parameter_index");
    resolve(api.bind_double, "sqlite3_bind_double");
    resolve(api.bind_null, "sqlite3_bind_null");
    resolve(api.bind_text, "sqlite3_bind_text");
    resolve(api.column_type, "sqlite3_column_type");
    resolve(api.column_double, "sqlite3_column_double");
    resolve(api.column_text, "sqlite3_column_text");
    resolve(api.column_bytes, "sqlite3_column_bytes");
    if (found)
        sqlite = api;
    return found;
}

// SQLite's own connection behind Qt's. The bulk paths (the rewrite's inserts, the line query) use it to bind and
// read UTF-8 as it is: Qt's driver turns every value into UTF-16 and a QVariant, and formats a placeholder name for
// every bound value, which costs more than SQLite's own work. Null when the driver does not show its SQLite, or
// direct access is off.
sqlite3 *directHandle(const QSqlDatabase &db)
{
    QSqlDriver *driver = db.driver();
    if (!directAccessAllowed || !driver || !db.isOpen())
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    static const bool resolved = resolveSqlite(driver);
    return resolved ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

QString sqliteMessage(sqlite3 *handle)
{
    return QString::fromUtf8(sqlite.errmsg(handle));
}

// A statement prepared on SQLite's own connection, finalised when it goes.
class DirectStatement final
{
    Q_DISABLE_COPY_MOVE(DirectStatement)

public:
    DirectStatement(sqlite3 *handle, const QString &statement)
    {
        const QByteArray sql = statement.toUtf8();
        if (sqlite.prepare_v2(handle, sql.constData(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
            throw Failure(QStringLiteral("The database cannot run a statement: %1").arg(sqliteMessage(handle)));
    }
    ~DirectStatement() { sqlite.finalize(m_statement); }
    sqlite3_stmt *get() const { return m_statement; }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// The rewrite's one insert, bound and run a record at a time, directly or through Qt's driver.
class LineInserter final
{
    Q_DISABLE_COPY_MOVE(LineInserter)

public:
    LineInserter(const QSqlDatabase &db, const QString &statement) : m_handle(directHandle(db)), m_query(db)
    {
        if (m_handle) {
            m_direct.emplace(m_handle, statement);
            return;
        }
        if (!m_query.prepare(statement))
            throw Failure(QStringLiteral("The database cannot run a statement: %1").arg(m_query.lastError().text()));
    }

    void insert(const RecordValueViews &values, int number)
    {
        if (!m_direct) {
            m_query.bindValue(0, boundFigure(values[0], number));
            for (int i = 1; i < RecordValueCount; ++i)
                m_query.bindValue(i, boundText(values[std::size_t(i)]));
            if (!m_query.exec())
                throw Failure(
                    QStringLiteral("Record %1 could not be stored: %2").arg(number).arg(m_query.lastError().text()));
            return;
        }
        sqlite3_stmt *const statement = m_direct->get();
        if (const std::optional<double> figure = figureOf(values[0], number))
            sqlite.bind_double(statement, 1, *figure);
        else
            sqlite.bind_null(statement, 1);
        // Every text of the record in one buffer, each bound where it lies until the insert has run.
        qsizetype needed = 0;
        for (int i = 1; i < RecordValueCount; ++i)
            needed += values[std::size_t(i)] ? m_toUtf8.requiredSpace(values[std::size_t(i)]->size()) : 0;
        if (m_utf8.size() < needed)
            m_utf8.resize(needed);
        char *out = m_utf8.data();
        for (int i = 1; i < RecordValueCount; ++i) {
            const RecordValueView &value = values[std::size_t(i)];
            if (!value) {
                sqlite.bind_null(statement, i + 1);
                continue;
            }
            char *const begin = out;
            out = m_toUtf8.appendToBuffer(out, *value);
            sqlite.bind_text(statement, i + 1, begin, int(out - begin), SQLITE_STATIC);
        }
        const int result = sqlite.step(statement);
        sqlite.reset(statement);
        if (result != SQLITE_DONE)
            throw Failure(QStringLiteral("Record %1 could not be stored: %2").arg(number).arg(sqliteMessage(m_handle)));
    }

private:
    sqlite3 *m_handle = nullptr;
    std::optional<DirectStatement> m_direct;
    QSqlQuery m_query;
    QStringEncoder m_toUtf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_utf8;
};

// The line query stepped on SQLite's own connection, each row's UTF-8 copied straight into the snapshot.
std::shared_ptr<LineSnapshot> queryLinesDirectly(sqlite3 *handle, const QString &statement, double level)
{
    DirectStatement query(handle, statement);
    sqlite.bind_double(query.get(), sqlite.bind_parameter_index(query.get(), ":level"), level);
    auto snapshot = std::make_shared<LineSnapshot>();
    std::array<QByteArrayView, ColumnCount> texts;
    int result = SQLITE_ROW;
    while ((result = sqlite.step(query.get())) == SQLITE_ROW) {
        std::optional<double> figure;
        if (sqlite.column_type(query.get(), 0) != SQLITE_NULL)
            figure = sqlite.column_double(query.get(), 0);
        for (int c = 1; c < ColumnCount; ++c) {
            // The text first, then its length, as SQLite's documentation asks.
            const auto *text = reinterpret_cast<const char *>(sqlite.column_text(query.get(), c));
            texts[std::size_t(c)] = QByteArrayView(text, text ? sqlite.column_bytes(query.get(), c) : 0);
        }
        snapshot->append(figure, texts);
    }
    if (result != SQLITE_DONE)
        throw Failure(QStringLiteral("Cannot list the lines: %1").arg(sqliteMessage(handle)));
    return snapshot;
}

} // namespace

Store::Store(QString filePath, QString connectionName)
    : m_filePath(std::move(filePath)), m_connectionName(std::move(connectionName))
{
}

Store::~Store()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QSqlDatabase Store::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Store::open()
{
    m_open = false;
    const QFileInfo file(m_filePath);
    const QString shownPath = QDir::toNativeSeparators(file.absoluteFilePath());
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        throw Failure(
            QStringLiteral("Cannot open the database %1: the SQLite driver of Qt is not installed").arg(shownPath));
    // SQLite would create an empty database in place of a missing file; a missing file is a failure instead.
    if (!file.exists())
        throw Failure(QStringLiteral("Cannot open the database %1: the file does not exist").arg(shownPath));
    if (!file.isFile())
        throw Failure(QStringLiteral("Cannot open the database %1: it is not a file").arg(shownPath));

    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.close();
    // mode=rw: open for reading and writing, never create, even if the file vanished since the check above.
    QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    // Another program may hold the file for a moment: wait for it rather than fail at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw Failure(QStringLiteral("Cannot open the database %1: %2").arg(shownPath, db.lastError().text()));
    try {
        checkSchema(db);
    } catch (...) {
        db.close();
        throw;
    }
    m_open = true;
}

void Store::checkSchema(const QSqlDatabase &db) const
{
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(m_filePath).absoluteFilePath());
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)")))
        throw Failure(QStringLiteral("Cannot open the database %1: %2").arg(shownPath, query.lastError().text()));
    for (const ExpectedTable &table : expectedTables()) {
        const QString tableName = QString::fromUtf16(table.name);
        query.bindValue(0, tableName);
        if (!query.exec())
            throw Failure(QStringLiteral("Cannot open the database %1: %2").arg(shownPath, query.lastError().text()));
        QHash<QString, QString> declared; // by lower-case name: SQLite's names ignore case
        while (query.next())
            declared.insert(query.value(0).toString().toLower(), query.value(1).toString());
        query.finish();
        if (declared.isEmpty())
            throw Failure(QStringLiteral("The database %1 has no table %2").arg(shownPath, tableName));
        for (const ExpectedColumn &column : table.columns) {
            const QString name = QStringLiteral("%1.%2").arg(tableName, QString::fromUtf16(column.name));
            const auto found = declared.constFind(QString::fromUtf16(column.name).toLower());
            if (found == declared.cend())
                throw Failure(QStringLiteral("The database %1 has no column %2").arg(shownPath, name));
            if (kindOfDeclaredType(*found) != column.kind)
                throw Failure(QStringLiteral("The column %1 of the database %2 is declared %3, but must hold %4")
                                  .arg(name, shownPath, found->isEmpty() ? QStringLiteral("without a type") : *found,
                                       kindName(column.kind)));
        }
    }
}

void Store::setDirectAccess(bool allowed)
{
    directAccessAllowed = allowed;
}

bool Store::hasDirectAccess() const
{
    return isOpen() && directHandle(database()) != nullptr;
}

bool Store::isOpen() const
{
    return m_open && database().isOpen();
}

void Store::ensureOpen()
{
    if (!isOpen())
        open();
}

QSqlQuery Store::prepared(const QString &statement)
{
    QSqlQuery query(database());
    if (!query.prepare(statement))
        throw Failure(QStringLiteral("The database cannot run a statement: %1").arg(query.lastError().text()));
    return query;
}

void Store::run(QSqlQuery &query, const QString &what)
{
    if (!query.exec())
        throw Failure(QStringLiteral("%1: %2").arg(what, query.lastError().text()));
}

void Store::rewriteLines(QStringView trimmedBody)
{
    ensureOpen();
    RecordReader reader(trimControls(trimmedBody));
    rewriteFrom(reader);
}

void Store::rewriteBody(const QByteArray &body, const QByteArray &contentType)
{
    ensureOpen();
    // A UTF-8 body is decoded a record at a time: its whole text in UTF-16 would take twice its size again.
    if (bodyIsUtf8(body, contentType)) {
        Utf8RecordReader reader(body);
        rewriteFrom(reader);
        return;
    }
    const QString text = decodeBody(body, contentType);
    RecordReader reader(trimControls(text));
    rewriteFrom(reader);
}

template <typename Reader> void Store::rewriteFrom(Reader &reader)
{
    QSqlDatabase db = database();
    // One transaction: a crash leaves the former lines, and one commit is far faster than one per row. A bad
    // record commits what came before it, exactly as if every insert had taken effect on its own.
    if (!db.transaction())
        throw Failure(QStringLiteral("Cannot write the lines: %1").arg(db.lastError().text()));
    std::optional<Failure> badRecord;
    try {
        QSqlQuery remove = prepared(QStringLiteral("DELETE FROM arbit"));
        run(remove, QStringLiteral("Cannot delete the former lines"));
        LineInserter insert(db, insertStatement());
        std::array<QString, RecordValueCount> scratch;
        try {
            while (!reader.atEnd()) {
                const QStringView record = reader.next();
                const int number = reader.recordNumber();
                insert.insert(parseRecordInPlace(record, number, scratch), number);
            }
        } catch (const Failure &failure) {
            badRecord = failure;
        }
    } catch (...) {
        db.rollback(); // the former lines stay
        throw;
    }
    if (!db.commit()) {
        const QString reason = db.lastError().text();
        db.rollback();
        // A bad record explains more than the commit that followed it.
        throw badRecord ? *badRecord : Failure(QStringLiteral("Cannot write the lines: %1").arg(reason));
    }
    if (badRecord)
        throw *badRecord;
}

std::shared_ptr<const LineSnapshot> Store::queryLines(double level)
{
    ensureOpen();
    const LineQueryPageCache pageCache(database());
    if (sqlite3 *handle = directHandle(database())) {
        std::shared_ptr<LineSnapshot> snapshot = queryLinesDirectly(handle, lineQueryStatement(), level);
        snapshot->sortByArbitrage();
        snapshot->shrinkToFit();
        return snapshot;
    }
    QSqlQuery query = prepared(lineQueryStatement());
    query.setForwardOnly(true);
    query.bindValue(QStringLiteral(":level"), level);
    run(query, QStringLiteral("Cannot list the lines"));

    auto snapshot = std::make_shared<LineSnapshot>();
    ArbitrageLine line;
    while (query.next()) {
        const QVariant figure = query.value(0);
        line.arbitrage = figure.isNull() ? std::nullopt : std::optional<double>(figure.toDouble());
        for (int c = 1; c < ColumnCount; ++c)
            line.texts[std::size_t(c)] = query.value(c).toString();
        snapshot->append(line);
    }
    if (query.lastError().isValid())
        throw Failure(QStringLiteral("Cannot list the lines: %1").arg(query.lastError().text()));
    snapshot->sortByArbitrage();
    snapshot->shrinkToFit();
    return snapshot;
}

Settings Store::readSettings()
{
    ensureOpen();
    QSqlQuery query = prepared(
        QStringLiteral("SELECT refrate, defamount, arblevel, oddnatation FROM options ORDER BY rowid LIMIT 1"));
    run(query, QStringLiteral("Cannot read the settings"));
    if (!query.next())
        throw Failure(QStringLiteral("Cannot read the settings: the table options has no row"));
    Settings settings;
    settings.refrate = query.value(0).isNull() ? 1 : query.value(0).toInt();
    if (!query.value(1).isNull())
        settings.defamount = query.value(1).toDouble();
    if (!query.value(2).isNull())
        settings.arblevel = query.value(2).toDouble();
    settings.oddnatation = query.value(3).toString();
    return settings;
}

void Store::writeSettings(const Settings &settings)
{
    ensureOpen();
    QSqlQuery query = prepared(QStringLiteral("UPDATE options SET refrate = ?, defamount = ?, arblevel = ?, "
                                              "oddnatation = ? WHERE rowid = (SELECT min(rowid) FROM options)"));
    const QVariant nullNumber(QMetaType::fromType<double>());
    query.bindValue(0, settings.refrate);
    query.bindValue(1, settings.defamount ? QVariant(*settings.defamount) : nullNumber);
    query.bindValue(2, settings.arblevel ? QVariant(*settings.arblevel) : nullNumber);
    query.bindValue(3, settings.oddnatation);
    run(query, QStringLiteral("Cannot save the settings"));
    if (query.numRowsAffected() < 1)
        throw Failure(QStringLiteral("Cannot save the settings: the table options has no row"));
}

QStringList Store::includedBookmakers()
{
    ensureOpen();
    QSqlQuery query = prepared(
        QStringLiteral("SELECT p.Bookmaker FROM provider AS p\n"
                       "WHERE NOT EXISTS (SELECT 1 FROM exclude AS e WHERE e.Bookmaker = p.Bookmaker COLLATE NOCASE)\n"
                       "ORDER BY p.Bookmaker COLLATE NOCASE"));
    run(query, QStringLiteral("Cannot list the bookmakers"));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QStringList Store::excludedBookmakers()
{
    ensureOpen();
    QSqlQuery query = prepared(QStringLiteral("SELECT Bookmaker FROM exclude ORDER BY Bookmaker COLLATE NOCASE"));
    run(query, QStringLiteral("Cannot list the excluded bookmakers"));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

void Store::excludeBookmaker(const QString &name)
{
    ensureOpen();
    QSqlQuery query = prepared(QStringLiteral("INSERT INTO exclude (Bookmaker) VALUES (?)"));
    query.bindValue(0, name);
    run(query, QStringLiteral("Cannot exclude the bookmaker"));
}

void Store::includeBookmaker(const QString &name)
{
    ensureOpen();
    QSqlQuery query = prepared(QStringLiteral("DELETE FROM exclude WHERE Bookmaker = ? COLLATE NOCASE"));
    query.bindValue(0, name);
    run(query, QStringLiteral("Cannot include the bookmaker"));
}

} // namespace feed
