#include "feed/records.h"

#include "calc/numbers.h"

#include <QList>
#include <QStringDecoder>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace feed {

using store::Failure;

namespace {

// What counts as blank is calc::Trim's rule, read off it once for every ASCII character: the feed trims as every
// other text is trimmed. Nothing beyond ASCII is blank (in UTF-8 its bytes are all above 127, which Trim keeps).
// Made when the program loads, so that the parser's look-ups are a plain table read.
std::array<bool, 128> makeBlankTable()
{
    std::array<bool, 128> blank{};
    for (std::size_t c = 0; c < blank.size(); ++c) {
        const char character = static_cast<char>(c);
        blank[c] = calc::Trim(std::string_view(&character, 1)).empty();
    }
    return blank;
}

const std::array<bool, 128> blankTable = makeBlankTable();

bool isBlankByte(unsigned char c)
{
    return c < 128 && blankTable[c];
}

bool isBlank(QChar c)
{
    return c.unicode() < 128 && blankTable[c.unicode()];
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isWordChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isDigit(c) || c == u'_' || c == u'.' || c == u'+' ||
           c == u'-';
}

// Steps over one record's text, collecting its values.
class RecordParser final
{
public:
    // Texts with a doubled quote are undone into scratch; every other value stays where it lies in the record.
    RecordParser(QStringView record, int number, std::array<QString, RecordValueCount> &scratch)
        : m_text(record), m_number(number), m_scratch(scratch)
    {
    }

    RecordValueViews parse()
    {
        RecordValueViews values;
        skipBlanks();
        if (atEnd() || peek() != u'(')
            fail(QStringLiteral("expected \"(\" at the start of the record"));
        ++m_pos;

        int count = 0;
        skipBlanks();
        if (!atEnd() && peek() == u')') {
            ++m_pos; // "()": no values at all
        } else {
            for (;;) {
                skipBlanks();
                const RecordValueView value = parseValue(count + 1);
                if (count < RecordValueCount)
                    values[std::size_t(count)] = value;
                ++count;
                skipBlanks();
                if (atEnd())
                    fail(QStringLiteral("expected \",\" or \")\" after value %1").arg(count));
                const QChar c = peek();
                ++m_pos;
                if (c == u')')
                    break;
                if (c != u',')
                    fail(QStringLiteral("expected \",\" or \")\" after value %1").arg(count));
            }
        }
        if (count != RecordValueCount)
            fail(QStringLiteral("expected %1 values, found %2").arg(RecordValueCount).arg(count));

        skipBlanks();
        if (atEnd())
            throw Failure(QStringLiteral("Record %1 has no closing \";\"").arg(m_number), Failure::Kind::BadRecord);
        if (peek() != u';')
            fail(QStringLiteral("unexpected text after the closing \")\""));
        ++m_pos;
        skipBlanks();
        if (!atEnd())
            fail(QStringLiteral("unexpected text after the closing \";\""));
        return values;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw Failure(QStringLiteral("Record %1: %2").arg(m_number).arg(what), Failure::Kind::BadRecord);
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return m_text[m_pos]; }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(peek()))
            ++m_pos;
    }

    RecordValueView parseValue(int valueNumber)
    {
        if (atEnd())
            fail(QStringLiteral("value %1 is missing").arg(valueNumber));
        const QChar c = peek();
        if (c == u'\'' || c == u'"')
            return parseQuoted(c, valueNumber <= RecordValueCount ? m_scratch[std::size_t(valueNumber - 1)] : m_extra);
        if (c == u',' || c == u')')
            fail(QStringLiteral("value %1 is missing").arg(valueNumber));

        // A bare word: a number as written, or NULL.
        const qsizetype start = m_pos;
        while (!atEnd() && isWordChar(peek()))
            ++m_pos;
        const QStringView word = m_text.sliced(start, m_pos - start);
        if (word.compare(u"NULL", Qt::CaseInsensitive) == 0)
            return std::nullopt;
        if (!word.isEmpty() && isNumericLiteral(word))
            return word;
        // Show what stood there, up to the next separator, so the user can find it in the feed.
        qsizetype end = m_pos;
        while (end < m_text.size() && m_text[end] != u',' && m_text[end] != u')' && !isBlank(m_text[end]))
            ++end;
        fail(QStringLiteral("value %1 is not a text, a number or NULL: %2")
                 .arg(valueNumber)
                 .arg(m_text.sliced(start, qMax<qsizetype>(end - start, 1)).toString()));
    }

    QStringView parseQuoted(QChar quote, QString &scratch)
    {
        ++m_pos;
        const qsizetype start = m_pos;
        bool undone = false; // scratch holds the text so far
        for (;;) {
            const qsizetype close = m_text.indexOf(quote, m_pos);
            if (close < 0)
                fail(QStringLiteral("unterminated text"));
            const bool doubled = close + 1 < m_text.size() && m_text[close + 1] == quote;
            if (!doubled && !undone) {
                m_pos = close + 1;
                return m_text.sliced(start, close - start);
            }
            if (!undone) {
                scratch.clear();
                undone = true;
            }
            scratch += m_text.sliced(m_pos, close - m_pos);
            m_pos = close + 1;
            if (doubled) {
                scratch += quote; // a doubled quote stands for one
                ++m_pos;
                continue;
            }
            return scratch;
        }
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_number;
    std::array<QString, RecordValueCount> &m_scratch;
    QString m_extra; // for texts past the 15th, which only count
};

// RecordParser's reading over a record's bytes, for the bulk path. Every character the grammar names is ASCII, and
// in valid UTF-8 no byte of another character is, so over valid UTF-8 the two read alike. It gives up, instead of
// explaining, wherever RecordParser would fail: the caller then lets RecordParser tell what is wrong.
class RecordByteParser final
{
public:
    RecordByteParser(QByteArrayView record, std::array<std::string, RecordValueCount> &scratch)
        : m_p(record.data()), m_end(record.data() + record.size()), m_scratch(scratch)
    {
    }

    std::optional<RecordBytesViews> parse()
    {
        RecordBytesViews values;
        skipBlanks();
        if (!take('('))
            return std::nullopt;
        for (std::size_t count = 0;;) {
            skipBlanks();
            if (count == values.size() || !parseValue(values[count], m_scratch[count]))
                return std::nullopt;
            ++count;
            skipBlanks();
            if (take(')')) {
                if (count != values.size())
                    return std::nullopt;
                break;
            }
            if (!take(','))
                return std::nullopt;
        }
        skipBlanks();
        if (!take(';'))
            return std::nullopt;
        skipBlanks();
        if (m_p != m_end)
            return std::nullopt;
        return values;
    }

private:
    void skipBlanks()
    {
        while (m_p < m_end && isBlankByte(static_cast<unsigned char>(*m_p)))
            ++m_p;
    }

    bool take(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    static bool isWordByte(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '+' || c == '-';
    }

    bool parseValue(RecordBytesView &value, std::string &scratch)
    {
        if (m_p == m_end)
            return false;
        const char c = *m_p;
        if (c == '\'' || c == '"')
            return parseQuoted(c, value, scratch);
        const char *const start = m_p;
        while (m_p < m_end && isWordByte(*m_p))
            ++m_p;
        const std::string_view word(start, std::size_t(m_p - start));
        if (word.size() == 4 && (word[0] | 0x20) == 'n' && (word[1] | 0x20) == 'u' && (word[2] | 0x20) == 'l' &&
            (word[3] | 0x20) == 'l') {
            value = std::nullopt;
            return true;
        }
        if (word.empty() || !isNumericLiteral(word))
            return false;
        value = word;
        return true;
    }

    bool parseQuoted(char quote, RecordBytesView &value, std::string &scratch)
    {
        ++m_p;
        const char *const start = m_p;
        bool undone = false; // scratch holds the text so far
        for (;;) {
            const auto *close = static_cast<const char *>(std::memchr(m_p, quote, std::size_t(m_end - m_p)));
            if (!close)
                return false;
            const bool doubled = close + 1 < m_end && close[1] == quote;
            if (!doubled && !undone) {
                m_p = close + 1;
                value = std::string_view(start, std::size_t(close - start));
                return true;
            }
            if (!undone) {
                scratch.clear();
                undone = true;
            }
            scratch.append(m_p, std::size_t(close - m_p));
            m_p = close + 1;
            if (doubled) {
                scratch += quote; // a doubled quote stands for one
                ++m_p;
                continue;
            }
            value = scratch;
            return true;
        }
    }

    const char *m_p;
    const char *m_end;
    std::array<std::string, RecordValueCount> &m_scratch;
};

// Whether any byte is beyond ASCII, a word at a time.
bool hasNonAscii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    std::uint64_t any = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        any |= word;
    }
    for (; p < end; ++p)
        any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080ULL) != 0;
}

} // namespace

namespace {

// One reading of a number literal for both kinds of text; Char is char16_t or char.
template <typename Char> bool isNumericLiteralOf(const Char *text, qsizetype n)
{
    const auto digit = [text](qsizetype at) { return text[at] >= Char('0') && text[at] <= Char('9'); };
    qsizetype i = 0;
    if (i < n && (text[i] == Char('+') || text[i] == Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && digit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == Char('.')) {
        ++i;
        while (i < n && digit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == Char('e') || text[i] == Char('E'))) {
        ++i;
        if (i < n && (text[i] == Char('+') || text[i] == Char('-')))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && digit(i)) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    return i == n;
}

} // namespace

bool isNumericLiteral(QStringView text)
{
    return isNumericLiteralOf(text.utf16(), text.size());
}

bool isNumericLiteral(std::string_view text)
{
    return isNumericLiteralOf(text.data(), qsizetype(text.size()));
}

std::string_view trimControls(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlankByte(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isBlankByte(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

QStringView trimControls(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QStringView RecordReader::next()
{
    ++m_number;
    const qsizetype semicolon = m_rest.indexOf(u';');
    if (semicolon < 0) {
        m_rest = {};
        throw Failure(QStringLiteral("Record %1 has no closing \";\"").arg(m_number), Failure::Kind::BadRecord);
    }
    const QStringView record = m_rest.first(semicolon + 1);
    m_rest = m_rest.sliced(semicolon + 1);
    return record;
}

Utf8RecordReader::Utf8RecordReader(QByteArrayView body)
{
    // As decodeBody and trimControls would: the mark first, then the blanks at both ends (in UTF-8 a blank
    // character is one byte).
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    qsizetype begin = 0;
    qsizetype end = body.size();
    while (begin < end && isBlankByte(static_cast<unsigned char>(body[begin])))
        ++begin;
    while (end > begin && isBlankByte(static_cast<unsigned char>(body[end - 1])))
        --end;
    m_rest = body.sliced(begin, end - begin);
}

QByteArrayView Utf8RecordReader::nextBytes()
{
    ++m_number;
    const qsizetype semicolon = m_rest.indexOf(';');
    if (semicolon < 0) {
        m_rest = {};
        throw Failure(QStringLiteral("Record %1 has no closing \";\"").arg(m_number), Failure::Kind::BadRecord);
    }
    const QByteArrayView record = m_rest.first(semicolon + 1);
    m_rest = m_rest.sliced(semicolon + 1);
    return record;
}

QStringView Utf8RecordReader::decode(QByteArrayView record)
{
    const qsizetype needed = m_decoder.requiredSpace(record.size());
    if (m_record.size() < needed)
        m_record.resize(needed);
    QChar *const begin = m_record.data();
    const QChar *const end = m_decoder.appendToBuffer(begin, record);
    return QStringView(begin, end - begin);
}

RecordValueViews parseRecordInPlace(QStringView record, int recordNumber,
                                    std::array<QString, RecordValueCount> &scratch)
{
    return RecordParser(record, recordNumber, scratch).parse();
}

std::optional<RecordBytesViews> parseRecordBytes(QByteArrayView record,
                                                 std::array<std::string, RecordValueCount> &scratch)
{
    // Valid UTF-8 decodes to characters that encode to the same bytes again; anything else decodes to U+FFFD.
    if (hasNonAscii(record) && !record.isValidUtf8())
        return std::nullopt;
    return RecordByteParser(record, scratch).parse();
}

RecordValues parseRecord(QStringView record, int recordNumber)
{
    std::array<QString, RecordValueCount> scratch;
    const RecordValueViews views = parseRecordInPlace(record, recordNumber, scratch);
    RecordValues values;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i])
            values[i] = views[i]->toString();
    }
    return values;
}

namespace {

// The charset parameter of a Content-Type value, unquoted; empty when there is none.
QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        const qsizetype equals = part.indexOf('=');
        if (equals < 0 || part.first(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.sliced(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.sliced(1, value.size() - 2);
        return value.trimmed();
    }
    return {};
}

} // namespace

bool bodyIsUtf8(const QByteArray &body, const QByteArray &contentType)
{
    // The choices of decodeBody, in its order.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(body))
        return *marked == QStringConverter::Utf8;
    const QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty() || !QStringDecoder(charset.constData()).isValid())
        return true;
    const std::optional<QStringConverter::Encoding> named = QStringConverter::encodingForName(charset.constData());
    return named && *named == QStringConverter::Utf8;
}

QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    // A byte-order mark says more about the bytes than the header does, as browsers hold it.
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(body);
    if (!encoding) {
        const QByteArray charset = charsetOf(contentType);
        if (!charset.isEmpty()) {
            QStringDecoder named(charset.constData(), QStringConverter::Flag::Stateless);
            if (named.isValid()) {
                QString text = named.decode(body);
                if (text.startsWith(QChar(0xFEFF)))
                    text.remove(0, 1);
                return text;
            }
        }
        encoding = QStringConverter::Utf8;
    }
    // The decoder drops a leading mark and turns invalid sequences into U+FFFD; stateless, so that a sequence
    // cut off at the end becomes one too instead of vanishing.
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(body);
}

} // namespace feed
