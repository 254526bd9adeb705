#include "store/store.h"

#include "calc/split.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace store {

using namespace Qt::StringLiterals;

namespace {

using Kind = Failure::Kind;

struct ExpectedColumn
{
    QString name;
    ColumnKind kind;
};

struct ExpectedTable
{
    QString name;
    std::vector<ExpectedColumn> columns;
};

// arbit's columns as the table of columns declares them.
std::vector<ExpectedColumn> arbitColumns()
{
    std::vector<ExpectedColumn> columns;
    for (const ColumnDefinition &column : columnDefinitions) {
        if (column.source == ColumnSource::Arbit)
            columns.push_back({columnName(column.column), column.kind});
    }
    return columns;
}

// What the program reads and writes; further columns in the file are left alone.
const std::vector<ExpectedTable> &expectedTables()
{
    static const std::vector<ExpectedTable> tables{
        {u"arbit"_s, arbitColumns()},
        {u"provider"_s, {{u"Bookmaker"_s, ColumnKind::Text}, {u"url"_s, ColumnKind::Text}}},
        {u"exclude"_s, {{u"Bookmaker"_s, ColumnKind::Text}}},
        {u"options"_s,
         {{u"refrate"_s, ColumnKind::Number},
          {u"defamount"_s, ColumnKind::Number},
          {u"arblevel"_s, ColumnKind::Number},
          {u"oddnatation"_s, ColumnKind::Text}}},
    };
    return tables;
}

// SQLite's own reading of a declared type, reduced to the two kinds the program cares about.
std::optional<ColumnKind> kindOfDeclaredType(const QString &declared)
{
    const QString type = declared.toUpper();
    if (type.contains(u"INT"))
        return ColumnKind::Number;
    if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"))
        return ColumnKind::Text;
    if (type.isEmpty() || type.contains(u"BLOB"))
        return std::nullopt;   // no kind at all: values are kept as given
    return ColumnKind::Number; // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL...
}

QString kindName(ColumnKind kind)
{
    return kind == ColumnKind::Text ? QCoreApplication::translate("store::Store", "text")
                                    : QCoreApplication::translate("store::Store", "a number");
}

// One column of the line query's result, as the table of columns says where it comes from.
QString selectedColumn(const ColumnDefinition &column)
{
    const QString name = columnName(column.column);
    switch (column.source) {
    case ColumnSource::Arbit:
        break;
    case ColumnSource::UrlOfA:
        return u"pa.url AS "_s + name;
    case ColumnSource::UrlOfB:
        return u"pb.url AS "_s + name;
    case ColumnSource::UrlOfD:
        return u"pd.url AS "_s + name;
    }
    return u"a."_s + name;
}

// Every column of the table of columns, in its order; the level and the draw odds of a two-way line
// (calc::TwoWayDrawOdds) are parameters. A line that needs a bet at an excluded bookmaker is left out, whichever
// side it is on: on a three-way line Draw names the draw's bookmaker.
// A bookmaker's address is that of its first provider row: provider may know one bookmaker under two spellings
// that NOCASE takes as one ("BetNova", "Betnova"), and a join with every such row would list each of its lines
// once per row. The first rows are put apart once per query (a few dozen rows, which SQLite indexes on the fly),
// so each line still costs one lookup per side.
// Lines need A and B in provider, as they always have. The draw's bookmaker is looked up on three-way lines only
// (on a two-way line Draw is a mere placeholder) and is not required: a three-way line whose draw's bookmaker
// provider does not know is still listed, without the draw's address.
// The table is read once in its own order, never through an index on the figure (databases made before may still
// have one, hence NOT INDEXED): a walk of such an index visits the table's pages at random and is quick only while
// they all stay in SQLite's page cache. The rows are put in figure order in memory instead
// (LineSnapshot::sortByArbitrage), lines of equal figures in the order they were stored.
std::string lineQueryStatement()
{
    QStringList selected;
    for (const ColumnDefinition &column : columnDefinitions)
        selected << selectedColumn(column);
    return QStringLiteral(
               "WITH first_provider AS MATERIALIZED (\n"
               "  SELECT p.Bookmaker AS Bookmaker, p.url AS url FROM provider AS p\n"
               "  WHERE NOT EXISTS (SELECT 1 FROM provider AS earlier\n"
               "                    WHERE earlier.Bookmaker = p.Bookmaker COLLATE NOCASE\n"
               "                      AND earlier.rowid < p.rowid))\n"
               "SELECT %1\n"
               "FROM arbit AS a NOT INDEXED\n"
               "JOIN first_provider AS pa ON pa.Bookmaker = a.BookmakerA COLLATE NOCASE\n"
               "JOIN first_provider AS pb ON pb.Bookmaker = a.BookmakerB COLLATE NOCASE\n"
               "LEFT JOIN first_provider AS pd\n"
               "  ON a.OddsD IS NOT :twoWayDrawOdds AND pd.Bookmaker = a.Draw COLLATE NOCASE\n"
               "WHERE a.Arbitrage <= :level\n"
               "  AND NOT EXISTS (SELECT 1 FROM exclude AS e\n"
               "                  WHERE e.Bookmaker = a.BookmakerA COLLATE NOCASE\n"
               "                     OR e.Bookmaker = a.BookmakerB COLLATE NOCASE\n"
               "                     OR (a.OddsD IS NOT :twoWayDrawOdds AND e.Bookmaker = a.Draw COLLATE NOCASE))\n"
               "ORDER BY a.rowid")
        .arg(selected.join(u", "))
        .toStdString();
}

// Throws Failure of kind Schema naming the table or column that is missing or of the wrong kind.
void checkTable(sql::Statement &tableInfo, const ExpectedTable &table, const QString &shownPath)
{
    tableInfo.reset();
    tableInfo.bind(1, table.name);
    QHash<QString, QString> declared; // by lower-case name: SQLite's names ignore case
    while (tableInfo.step())
        declared.insert(tableInfo.text(0).toLower(), tableInfo.text(1));
    if (declared.isEmpty())
        throw Failure(
            QCoreApplication::translate("store::Store", "The database %1 has no table %2").arg(shownPath, table.name),
            Kind::Schema);
    for (const ExpectedColumn &column : table.columns) {
        const QString name = QStringLiteral("%1.%2").arg(table.name, column.name);
        const auto found = declared.constFind(column.name.toLower());
        if (found == declared.cend())
            throw Failure(
                QCoreApplication::translate("store::Store", "The database %1 has no column %2").arg(shownPath, name),
                Kind::Schema);
        if (kindOfDeclaredType(*found) != column.kind)
            throw Failure(
                QCoreApplication::translate("store::Store",
                                            "The column %1 of the database %2 is declared %3, but must hold %4")
                    .arg(name, shownPath,
                         found->isEmpty() ? QCoreApplication::translate("store::Store", "without a type") : *found,
                         kindName(column.kind)),
                Kind::Schema);
    }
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
        throw Failure(
            QCoreApplication::translate("store::Store", "Cannot open the database %1: the file does not exist")
                .arg(shownPath),
            Kind::Missing);
    if (!file.isFile())
        throw Failure(
            QCoreApplication::translate("store::Store", "Cannot open the database %1: it is not a file").arg(shownPath),
            Kind::Missing);
    // Opened for reading and writing and never created, even if the file vanished since the check above.
    sql::Database db;
    try {
        db = sql::Database(file.absoluteFilePath(), sql::Database::OpenMode::ReadWrite);
    } catch (const Failure &failure) {
        throw failure.rephrased(QCoreApplication::translate("store::Store", "Cannot open the database %1: %2")
                                    .arg(shownPath, failure.message()));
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
        for (const ExpectedTable &table : expectedTables())
            checkTable(query, table, shownPath);
    } catch (const Failure &failure) {
        // The file itself failed (not a database, unreadable): told as a failure to open it.
        if (failure.kind() == Kind::Database)
            throw failure.rephrased(QCoreApplication::translate("store::Store", "Cannot open the database %1: %2")
                                        .arg(shownPath, m_db.errorMessage()));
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
        throw Failure(QCoreApplication::translate("store::Store", "The refresh was cancelled"), Kind::Cancelled);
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
        query.bindUtf8(query.parameterIndex(":twoWayDrawOdds"), calc::TwoWayDrawOdds);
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
        if (failure.kind() == Kind::Cancelled)
            throw;
        throw failure.rephrased(
            QCoreApplication::translate("store::Store", "Cannot list the lines: %1").arg(m_db.errorMessage()));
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
            throw Failure(
                QCoreApplication::translate("store::Store", "Cannot read the settings: the table options has no row"),
                Kind::Missing);
        settings.refrate = query.isNull(0) ? 1 : int(query.int64(0));
        if (!query.isNull(1))
            settings.defamount = query.real(1);
        if (!query.isNull(2))
            settings.arblevel = query.real(2);
        settings.oddnatation = query.text(3);
    } catch (const Failure &failure) {
        if (failure.kind() != Kind::Database)
            throw;
        throw failure.rephrased(
            QCoreApplication::translate("store::Store", "Cannot read the settings: %1").arg(m_db.errorMessage()));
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
    } catch (const Failure &failure) {
        throw failure.rephrased(
            QCoreApplication::translate("store::Store", "Cannot save the settings: %1").arg(m_db.errorMessage()));
    }
    if (m_db.changes() < 1)
        throw Failure(
            QCoreApplication::translate("store::Store", "Cannot save the settings: the table options has no row"),
            Kind::Missing);
}

QStringList Store::names(std::string_view statement, const QString &what)
{
    ensureOpen();
    QStringList found;
    try {
        sql::Statement query = m_db.prepare(statement);
        while (query.step())
            found << query.text(0);
    } catch (const Failure &failure) {
        throw failure.rephrased(QStringLiteral("%1: %2").arg(what, m_db.errorMessage()));
    }
    return found;
}

QStringList Store::includedBookmakers()
{
    return names("SELECT p.Bookmaker FROM provider AS p\n"
                 "WHERE NOT EXISTS (SELECT 1 FROM exclude AS e WHERE e.Bookmaker = p.Bookmaker COLLATE NOCASE)\n"
                 "ORDER BY p.Bookmaker COLLATE NOCASE",
                 QCoreApplication::translate("store::Store", "Cannot list the bookmakers"));
}

QStringList Store::excludedBookmakers()
{
    return names("SELECT Bookmaker FROM exclude ORDER BY Bookmaker COLLATE NOCASE",
                 QCoreApplication::translate("store::Store", "Cannot list the excluded bookmakers"));
}

void Store::excludeBookmaker(const QString &name)
{
    ensureOpen();
    try {
        sql::Statement query = m_db.prepare("INSERT INTO exclude (Bookmaker) VALUES (?)");
        query.bind(1, name);
        query.run();
    } catch (const Failure &failure) {
        throw failure.rephrased(
            QCoreApplication::translate("store::Store", "Cannot exclude the bookmaker: %1").arg(m_db.errorMessage()));
    }
}

void Store::includeBookmaker(const QString &name)
{
    ensureOpen();
    try {
        sql::Statement query = m_db.prepare("DELETE FROM exclude WHERE Bookmaker = ? COLLATE NOCASE");
        query.bind(1, name);
        query.run();
    } catch (const Failure &failure) {
        throw failure.rephrased(
            QCoreApplication::translate("store::Store", "Cannot include the bookmaker: %1").arg(m_db.errorMessage()));
    }
}

} // namespace store
