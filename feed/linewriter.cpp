#include "feed/linewriter.h"

#include "feed/records.h"
#include "store/columns.h"
#include "store/failure.h"
#include "store/sqlite.h"
#include "store/store.h"
#include "store/writefailure.h"

#include <QStringEncoder>

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

namespace feed {

using store::Column;
using store::Failure;
namespace sql = store::sql;

namespace {

// The columns that a record's values go to, in the order of the values, as the table of columns gives them.
constexpr std::array<Column, RecordValueCount> recordColumnsOf()
{
    std::array<Column, RecordValueCount> columns{};
    std::array<bool, RecordValueCount> taken{};
    for (const store::ColumnDefinition &column : store::columnDefinitions) {
        if (column.recordPosition == store::NotInRecord)
            continue;
        if (column.recordPosition < 0 || column.recordPosition >= RecordValueCount ||
            taken[std::size_t(column.recordPosition)])
            throw "two columns take one value of the record, or a column a value it does not have";
        taken[std::size_t(column.recordPosition)] = true;
        columns[std::size_t(column.recordPosition)] = column.column;
    }
    for (const bool isTaken : taken) {
        if (!isTaken)
            throw "a value of the record goes to no column";
    }
    return columns;
}

// Made at compile time, so a table of columns that does not fit the record does not build.
constexpr std::array<Column, RecordValueCount> recordColumns = recordColumnsOf();
// The figure is bound as a number, every other value as text.
static_assert(recordColumns[0] == Column::Arbitrage);

std::string insertStatement()
{
    QStringList names;
    QStringList marks;
    for (const Column column : recordColumns) {
        names << columnName(column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO arbit (%1) VALUES (%2)").arg(names.join(u", "), marks.join(u", ")).toStdString();
}

// A number literal read as a double, independent of the C locale; false beyond the range of a double or when very
// long, which Qt's reading decides (figureOf).
bool readFigure(std::string_view literal, double &figure)
{
    if (!literal.empty() && literal.front() == '+')
        literal.remove_prefix(1);
    if (literal.size() >= 64)
        return false;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), figure);
    return error == std::errc() && end == literal.data() + literal.size() && std::isfinite(figure);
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
        // The literal is ASCII by now: its characters narrowed on the stack.
        char digits[64];
        const bool shortEnough = text.size() < qsizetype(sizeof digits);
        if (shortEnough) {
            for (qsizetype i = 0; i < text.size(); ++i)
                digits[i] = char(text[i].unicode());
        }
        if (!shortEnough || !readFigure(std::string_view(digits, std::size_t(text.size())), figure))
            figure = text.toString().toLatin1().toDouble(&ok);
        ok = ok && std::isfinite(figure);
    }
    if (!ok)
        throw Failure(
            QStringLiteral("Record %1: the arbitrage figure '%2' is not a number").arg(recordNumber).arg(*value),
            Failure::Kind::BadRecord);
    return figure;
}

// The same for the bulk path's bytes: false when figureOf has to decide, as it does for every figure in doubt.
bool quickFigureOf(const RecordBytesView &value, std::optional<double> &figure)
{
    if (!value) {
        figure = std::nullopt;
        return true;
    }
    const std::string_view text = trimControls(*value);
    double read = 0;
    if (!isNumericLiteral(text) || !readFigure(text, read))
        return false;
    figure = read;
    return true;
}

// How often a long rewrite looks at the cancel flag.
constexpr int cancelCheckInterval = 4096;

// The rewrite's one insert, bound and run a record at a time.
class LineInserter final
{
    Q_DISABLE_COPY_MOVE(LineInserter)

public:
    explicit LineInserter(sql::Database &db) : m_db(db), m_statement(db.prepare(insertStatement())) {}

    void insert(const RecordValueViews &values, int number)
    {
        m_statement.bind(1, figureOf(values[0], number));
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
                m_statement.bindNull(i + 1);
                continue;
            }
            char *const begin = out;
            out = appendUtf8(out, *value);
            // An empty text stays an empty text, never a NULL.
            m_statement.bindUtf8Unowned(i + 1, std::string_view(begin, std::size_t(out - begin)));
        }
        run(number);
    }

    // The same from the bulk path's bytes, bound where they lie; false, with nothing run, when the figure is in
    // doubt and the decoded record must go through insert() above.
    bool insert(const RecordBytesViews &values, int number)
    {
        std::optional<double> figure;
        if (!quickFigureOf(values[0], figure))
            return false;
        m_statement.bind(1, figure);
        for (int i = 1; i < RecordValueCount; ++i) {
            if (const RecordBytesView &value = values[std::size_t(i)])
                m_statement.bindUtf8Unowned(i + 1, *value); // an empty text stays an empty text, never a NULL
            else
                m_statement.bindNull(i + 1);
        }
        run(number);
        return true;
    }

private:
    // Feed texts are nearly all ASCII: their characters are narrowed in place, and only the rest of a text from
    // its first other character on goes through the encoder (which costs far more per call than these bytes).
    char *appendUtf8(char *out, QStringView text)
    {
        const char16_t *chars = text.utf16();
        const qsizetype size = text.size();
        qsizetype at = 0;
        for (; at < size && chars[at] < 0x80; ++at)
            out[at] = char(chars[at]);
        if (at == size)
            return out + size;
        // A surrogate or any other character from 0x80 on starts the rest: no pair is ever split here.
        return m_toUtf8.appendToBuffer(out + at, text.sliced(at));
    }

    void run(int number)
    {
        try {
            m_statement.run();
        } catch (const Failure &failure) {
            const QString reason = m_db.errorMessage();
            m_statement.reset();
            const QString message = QStringLiteral("Record %1 could not be stored: %2").arg(number).arg(reason);
            // A file or a disk that cannot be written fails the whole rewrite, which rolls back: the record is not
            // to blame, and the rows before it must not replace the former lines either.
            if (store::writeProblemOf(failure) != store::WriteProblem::None)
                throw failure.rephrased(message);
            // Else the record is told as bad; SQLite's code says why (a value the column cannot hold).
            throw Failure(message, Failure::Kind::BadRecord, failure.sqliteCode());
        }
        m_statement.reset();
    }

    sql::Database &m_db;
    sql::Statement m_statement;
    QStringEncoder m_toUtf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_utf8;
};

template <typename Reader> void writeFrom(store::Store &store, Reader &reader)
{
    sql::Database &db = store.database();
    store.throwIfCancelled();
    // One transaction: a crash leaves the former lines or all of the new ones, and one commit is far faster than
    // one per row. A bad record commits what came before it, exactly as if every insert had taken effect on its
    // own; a cancel or a failure of the database itself rolls everything back.
    sql::Transaction transaction(db, sql::Transaction::Kind::Immediate);
    std::optional<Failure> badRecord;
    try {
        db.execute("DELETE FROM arbit");
    } catch (const Failure &failure) {
        throw failure.rephrased(QStringLiteral("Cannot delete the former lines: %1").arg(failure.message()));
    }
    LineInserter insert(db);
    std::array<QString, RecordValueCount> scratch;
    [[maybe_unused]] std::array<std::string, RecordValueCount> byteScratch;
    try {
        while (!reader.atEnd()) {
            if constexpr (std::is_same_v<Reader, Utf8RecordReader>) {
                // Straight from the bytes to the binds; a record the quick parse leaves is decoded and parsed as
                // text, which gives the same values or says what is wrong with it.
                const QByteArrayView record = reader.nextBytes();
                const int number = reader.recordNumber();
                if (number % cancelCheckInterval == 0)
                    store.throwIfCancelled();
                if (const auto values = parseRecordBytes(record, byteScratch); values && insert.insert(*values, number))
                    continue;
                insert.insert(parseRecordInPlace(reader.decode(record), number, scratch), number);
            } else {
                const QStringView record = reader.next();
                const int number = reader.recordNumber();
                if (number % cancelCheckInterval == 0)
                    store.throwIfCancelled();
                insert.insert(parseRecordInPlace(record, number, scratch), number);
            }
        }
    } catch (const Failure &failure) {
        if (failure.kind() != Failure::Kind::BadRecord)
            throw; // rolls back
        badRecord = failure;
    }
    store.throwIfCancelled(); // rolls back
    try {
        transaction.commit();
    } catch (const Failure &failure) {
        // A bad record explains more than the commit that followed it, unless the file could not be written.
        if (badRecord && store::writeProblemOf(failure) == store::WriteProblem::None)
            throw *badRecord;
        throw failure.rephrased(QStringLiteral("Cannot write the lines: %1").arg(failure.message()));
    }
    if (badRecord)
        throw *badRecord;
}

} // namespace

void writeLines(store::Store &store, QStringView trimmedBody)
{
    store.ensureOpen();
    RecordReader reader(trimControls(trimmedBody));
    writeFrom(store, reader);
}

void writeBody(store::Store &store, const QByteArray &body, const QByteArray &contentType)
{
    store.ensureOpen();
    // A UTF-8 body is read a record at a time, in its bytes: its whole text in UTF-16 would take twice its size again.
    if (bodyIsUtf8(body, contentType)) {
        Utf8RecordReader reader(body);
        writeFrom(store, reader);
        return;
    }
    const QString text = decodeBody(body, contentType);
    RecordReader reader(trimControls(text));
    writeFrom(store, reader);
}

} // namespace feed
