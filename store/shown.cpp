#include "store/shown.h"

#include <QStringView>

namespace store {

namespace {

// The controls that open or close a run of their own direction, and the mark each is shown as. A mark names the
// control, so the trader sees that something was hidden in the name, and which kind; U+FFFD would look like a
// broken encoding instead.
QStringView markOf(char16_t c)
{
    switch (c) {
    case u'\u202A':
        return u"\u27E8LRE\u27E9";
    case u'\u202B':
        return u"\u27E8RLE\u27E9";
    case u'\u202C':
        return u"\u27E8PDF\u27E9";
    case u'\u202D':
        return u"\u27E8LRO\u27E9";
    case u'\u202E':
        return u"\u27E8RLO\u27E9";
    case u'\u2066':
        return u"\u27E8LRI\u27E9";
    case u'\u2067':
        return u"\u27E8RLI\u27E9";
    case u'\u2068':
        return u"\u27E8FSI\u27E9";
    case u'\u2069':
        return u"\u27E8PDI\u27E9";
    default:
        return {};
    }
}

// Whether a character can turn the direction of the text around it: right-to-left letters, Arabic digits and the
// marks RLM and ALM. (The controls themselves are replaced before this is asked.)
bool turnsDirection(char32_t code)
{
    switch (QChar::direction(code)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
        return true;
    default:
        return false;
    }
}

// The code point at i, a surrogate pair read whole (right-to-left scripts live beyond the first plane too); i moves
// to its last unit.
char32_t codePointAt(const QString &text, qsizetype &i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        ++i;
        return QChar::surrogateToUcs4(c, text[i]);
    }
    return c.unicode();
}

} // namespace

QString shownText(const QString &outside)
{
    bool marked = false;
    bool rightToLeft = false;
    for (qsizetype i = 0; i < outside.size(); ++i) {
        marked = marked || !markOf(outside[i].unicode()).isEmpty();
        rightToLeft = rightToLeft || turnsDirection(codePointAt(outside, i));
    }
    if (!marked && !rightToLeft)
        return outside; // most texts: shared, not copied
    QString shown;
    shown.reserve(outside.size() + 2);
    if (rightToLeft)
        shown += QChar(u'\u2068');
    for (const QChar c : outside) {
        const QStringView mark = markOf(c.unicode());
        if (mark.isEmpty())
            shown += c;
        else
            shown += mark;
    }
    if (rightToLeft)
        shown += QChar(u'\u2069');
    return shown;
}

} // namespace store
