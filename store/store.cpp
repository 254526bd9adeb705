#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

namespace store {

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

// Every column of arbit, then the two bookmakers' addresses; only the level is a parameter. A line that needs a bet
// at an excluded bookmaker is left out, whichever side it is on: on a three-way line Draw names the draw's bookmaker. The table is read once
// in its own order, never through an index on the figure (databases made before may still have one, hence NOT
// INDEXED): a walk of such an index visits the table's pages at random and is quick only while they all stay in
// SQLite's page cache. The rows are put in figure order in memory instead (LineSnapshot::sortByArbitrage), lines
// of equal figures in the order they were stored.
std::string lineQueryStatement()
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
               "  AND NOT EXISTS (SELECT 1 FROM exclude AS e\n"
               "                  WHERE e.Bookmaker = a.BookmakerA COLLATE NOCASE\n"
               "                     OR e.Bookmaker = a.BookmakerB COLLATE NOCASE\n"
               "                     OR (a.OddsD IS NOT 'NA' AND e.Bookmaker = a.Draw COLLATE NOCASE))\n"
               "ORDER BY a.rowid")
        .arg(names.join(u", "))
        .toStdString();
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
    explicit LineQueryPageCache(sql::Database &db) : m_db(db)
    {
        sql::Statement query = m_db.prepare("PRAGMA cache_size");
        if (query.step())
            m_former = query.int64(0);
        // A pragma takes no bound values; both sizes are integers of our own.
        if (m_former)
            m_db.execute("PRAGMA cache_size = " + std::to_string(-lineQueryCacheKiB));
    }
    ~LineQueryPageCache()
    {
        // A cache left small slows the next rewrite down but loses nothing: no failure to report here.
        if (!m_former)
            return;
        try {
            m_db.execute("PRAGMA cache_size = " + std::to_string(*m_former));
        } catch (const Failure &) {
        }
    }

private:
    sql::Database &m_db;
    std::optional<std::int64_t> m_former;
};

// How often a long rewrite or line query looks at the cancel flag.
constexpr int cancelCheckInterval = 4096;

QString shownPathOf(const QString &filePath)
{
    return QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath());
}

} // namespace

Store::Store(QString filePath) : m_filePath(std::move(filePath)) {}

Store::~Store() = default;

void Store::open()
{
    m_db.close();
    const QFileInfo file(m_filePath);
    const QString shownPath = shownPathOf(m_filePath);
    // SQLite would create an empty database in place of a missing file; a missing file is a failure instead.
    if (!file.exists())
        throw Failure(QStringLiteral("Cannot open the database %1: the file does not exist").arg(shownPath));
    if (!file.isFile())
        throw Failure(QStringLiteral("Cannot open the database %1: it is not a file").arg(shownPath));
    // Opened for reading and writing and never created, even if the file vanished since the check above.
    sql::Database db;
    try {
        db = sql::Database(file.absoluteFilePath(), sql::Database::OpenMode::ReadWrite);
    } catch (const Failure &failure) {
        throw Failure(QStringLiteral("Cannot open the database %1: %2").arg(shownPath, failure.message()));
    }
    m_db = std::move(db);
    try {
        checkSchema();
    } catch (...) {
        m_db.close();
        throw;
    }
}

void Store::checkSchema()
{
    const QString shownPath = shownPathOf(m_filePath);
    try {
        sql::Statement query = m_db.prepare("SELECT name, type FROM pragma_table_info(?)");
        for (const ExpectedTable &table : expectedTables()) {
            const QString tableName = QString::fromUtf16(table.name);
            query.reset();
            query.bind(1, tableName);
            QHash<QString, QString> declared; // by lower-case name: SQLite's names ignore case
            while (query.step())
                declared.insert(query.text(0).toLower(), query.text(1));
            if (declared.isEmpty())
                throw Failure(QStringLiteral("The database %1 has no table %2").arg(shownPath, tableName));
            for (const ExpectedColumn &column : table.columns) {
                const QString name = QStringLiteral("%1.%2").arg(tableName, QString::fromUtf16(column.name));
                const auto found = declared.constFind(QString::fromUtf16(column.name).toLower());
                if (found == declared.cend())
                    throw Failure(QStringLiteral("The database %1 has no column %2").arg(shownPath, name));
                if (kindOfDeclaredType(*found) != column.kind)
                    throw Failure(QStringLiteral("The column %1 of the database %2 is declared %3, but must hold %4")
                                      .arg(name, shownPath,
                                           found->isEmpty() ? QStringLiteral("without a type") : *found,
                                           kindName(column.kind)));
            }
        }
    } catch (const Failure &failure) {
        if (failure.message().startsWith(u"Cannot prepare") || failure.message().startsWith(u"Cannot run"))
            throw Failure(QStringLiteral("Cannot open the database %1: %2").arg(shownPath, m_db.errorMessage()));
        throw;
    }
}

bool Store::isOpen() const
{
    return m_db.isOpen();
}

void Store::ensureOpen()
{
    if (!isOpen())
        open();
}

sql::Database &Store::database()
{
    ensureOpen();
    return m_db;
}

void Store::throwIfCancelled() const
{
    if (isCancelled())
        throw Failure(QStringLiteral("The refresh was cancelled"));
}

std::shared_ptr<const LineSnapshot> Store::queryLines(double level)
{
    ensureOpen();
    throwIfCancelled();
    const LineQueryPageCache pageCache(m_db);
    auto snapshot = std::make_shared<LineSnapshot>();
    try {
        sql::Statement query = m_db.prepare(lineQueryStatement());
        query.bind(query.parameterIndex(":level"), level);
        std::array<std::string_view, ColumnCount> utf8;
        std::array<QByteArrayView, ColumnCount> texts;
        std::size_t rows = 0;
        // Each row's UTF-8 copied straight into the snapshot, with no QString in between.
        while (query.step()) {
            if (++rows % cancelCheckInterval == 0)
                throwIfCancelled();
            std::optional<double> figure;
            if (!query.isNull(0))
                figure = query.real(0);
            query.utf8Columns(1, std::span(utf8).subspan(1));
            for (std::size_t c = 1; c < utf8.size(); ++c)
                texts[c] = QByteArrayView(utf8[c].data(), qsizetype(utf8[c].size()));
            snapshot->append(figure, texts);
        }
    } catch (const Failure &failure) {
        if (isCancelled())
            throw;
        throw Failure(QStringLiteral("Cannot list the lines: %1").arg(m_db.errorMessage()));
    }
    snapshot->sortByArbitrage();
    snapshot->shrinkToFit();
    return snapshot;
}

Settings Store::readSettings()
{
    ensureOpen();
    Settings settings;
    try {
        sql::Statement query =
            m_db.prepare("SELECT refrate, defamount, arblevel, oddnatation FROM options ORDER BY rowid LIMIT 1");
        if (!query.step())
            throw Failure(QStringLiteral("Cannot read the settings: the table options has no row"));
        settings.refrate = query.isNull(0) ? 1 : int(query.int64(0));
        if (!query.isNull(1))
            settings.defamount = query.real(1);
        if (!query.isNull(2))
            settings.arblevel = query.real(2);
        settings.oddnatation = query.text(3);
    } catch (const Failure &failure) {
        if (failure.message().startsWith(u"Cannot read the settings"))
            throw;
        throw Failure(QStringLiteral("Cannot read the settings: %1").arg(m_db.errorMessage()));
    }
    return settings;
}

void Store::writeSettings(const Settings &settings)
{
    ensureOpen();
    try {
        sql::Statement query = m_db.prepare("UPDATE options SET refrate = ?, defamount = ?, arblevel = ?, "
                                            "oddnatation = ? WHERE rowid = (SELECT min(rowid) FROM options)");
        query.bind(1, settings.refrate);
        query.bind(2, settings.defamount);
        query.bind(3, settings.arblevel);
        query.bind(4, settings.oddnatation);
        query.run();
    } catch (const Failure &) {
        throw Failure(QStringLiteral("Cannot save the settings: %1").arg(m_db.errorMessage()));
    }
    if (m_db.changes() < 1)
        throw Failure(QStringLiteral("Cannot save the settings: the table options has no row"));
}

QStringList Store::names(std::string_view statement, const QString &what)
{
    ensureOpen();
    QStringList found;
    try {
        sql::Statement query = m_db.prepare(statement);
        while (query.step())
            found << query.text(0);
    } catch (const Failure &) {
        throw Failure(QStringLiteral("%1: %2").arg(what, m_db.errorMessage()));
    }
    return found;
}

QStringList Store::includedBookmakers()
{
    return names("SELECT p.Bookmaker FROM provider AS p\n"
                 "WHERE NOT EXISTS (SELECT 1 FROM exclude AS e WHERE e.Bookmaker = p.Bookmaker COLLATE NOCASE)\n"
                 "ORDER BY p.Bookmaker COLLATE NOCASE",
                 QStringLiteral("Cannot list the bookmakers"));
}

QStringList Store::excludedBookmakers()
{
    return names("SELECT Bookmaker FROM exclude ORDER BY Bookmaker COLLATE NOCASE",
                 QStringLiteral("Cannot list the excluded bookmakers"));
}

void Store::excludeBookmaker(const QString &name)
{
    ensureOpen();
    try {
        sql::Statement query = m_db.prepare("INSERT INTO exclude (Bookmaker) VALUES (?)");
        query.bind(1, name);
        query.run();
    } catch (const Failure &) {
        throw Failure(QStringLiteral("Cannot exclude the bookmaker: %1").arg(m_db.errorMessage()));
    }
}

void Store::includeBookmaker(const QString &name)
{
    ensureOpen();
    try {
        sql::Statement query = m_db.prepare("DELETE FROM exclude WHERE Bookmaker = ? COLLATE NOCASE");
        query.bind(1, name);
        query.run();
    } catch (const Failure &) {
        throw Failure(QStringLiteral("Cannot include the bookmaker: %1").arg(m_db.errorMessage()));
    }
}

} // namespace store
