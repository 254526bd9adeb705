// How outside texts are put on screen: bidirectional controls marked, right-to-left texts isolated, everything
// else as it came.

#include "store/shown.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QChar Isolate = u'\u2068'; // FIRST STRONG ISOLATE
const QChar Pop = u'\u2069';     // POP DIRECTIONAL ISOLATE

// Expected form of a text holding right-to-left characters. First-strong isolation lets the text
// set its own direction while its neighbours on screen keep theirs.
QString isolated(const QString &text)
{
    return Isolate + text + Pop;
}

// Goes by the character's bidirectional class, not by a list of code points. The marks U+200E and
// U+200F have the classes of ordinary strong letters, so they are not counted, and the rows that
// keep them pass.
bool isDirectionControl(QChar c)
{
    switch (c.direction()) {
    case QChar::DirLRE:
    case QChar::DirRLE:
    case QChar::DirLRO:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

class TestShown final : public QObject
{
    Q_OBJECT

private slots:
    void outsideTextsAreMarkedAndIsolated_data()
    {
        QTest::addColumn<QString>("outside");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a plain name") << u"Velvet Odds"_s << u"Velvet Odds"_s;
        QTest::newRow("nothing") << QString() << QString();
        QTest::newRow("accents, markup and figures") << u"Ålesund <b>FK</b> & 1.95"_s << u"Ålesund <b>FK</b> & 1.95"_s;
        QTest::newRow("a left-to-right mark changes nothing") << u"Bet\u200E365"_s << u"Bet\u200E365"_s;
        QTest::newRow("a name posing as another")
            << u"\u202Eevil.exe\u202C"_s << u"\u27E8RLO\u27E9evil.exe\u27E8PDF\u27E9"_s;
        QTest::newRow("embeddings") << u"a\u202Ab\u202Bc\u202C"_s
                                    << u"a\u27E8LRE\u27E9b\u27E8RLE\u27E9c\u27E8PDF\u27E9"_s;
        QTest::newRow("left-to-right override") << u"\u202Dx"_s << u"\u27E8LRO\u27E9x"_s;
        QTest::newRow("isolates") << u"\u2066a\u2067b\u2068c\u2069"_s
                                  << u"\u27E8LRI\u27E9a\u27E8RLI\u27E9b\u27E8FSI\u27E9c\u27E8PDI\u27E9"_s;
        QTest::newRow("an unclosed isolate cannot swallow what follows")
            << u"Omega\u2067"_s << u"Omega\u27E8RLI\u27E9"_s;
        QTest::newRow("Hebrew") << u"\u05D4\u05E4\u05D5\u05E2\u05DC"_s << isolated(u"\u05D4\u05E4\u05D5\u05E2\u05DC"_s);
        QTest::newRow("Arabic with figures")
            << u"\u0627\u0644\u0623\u0647\u0644\u064A 2"_s << isolated(u"\u0627\u0644\u0623\u0647\u0644\u064A 2"_s);
        // These digits have a bidirectional class of their own, neither that of Hebrew nor that of
        // Arabic letters, and must still cause isolation.
        QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662"_s << isolated(u"\u0661\u0662"_s);
        QTest::newRow("a right-to-left mark") << u"1.5\u200F"_s << isolated(u"1.5\u200F"_s);
        // U+10900 takes two QChars in UTF-16, so looking at single QChars would find two
        // surrogates and no right-to-left letter.
        QTest::newRow("right-to-left beyond the first plane") << u"x\U00010900"_s << isolated(u"x\U00010900"_s);
        QTest::newRow("controls and Hebrew") << u"\u202E\u05D0bc"_s << isolated(u"\u27E8RLO\u27E9\u05D0bc"_s);
        // An isolate pair that is already in the text is spelled out like any other control, and a
        // new pair goes round the result.
        QTest::newRow("a wrapped text comes in from outside")
            << isolated(u"\u05D0"_s) << isolated(u"\u27E8FSI\u27E9\u05D0\u27E8PDI\u27E9"_s);
    }
    void outsideTextsAreMarkedAndIsolated()
    {
        QFETCH(QString, outside);
        QFETCH(QString, shown);
        const QString result = store::shownText(outside);
        QCOMPARE(result, shown);
        // Whatever came in, the only direction controls left are the isolate's own pair around the whole text.
        const bool wrapped = result.startsWith(Isolate) && result.endsWith(Pop);
        // Both marks are one QChar long, so dropping one at each end leaves the text. Without a
        // complete pair the whole result is searched, and a lone isolate mark fails the check.
        const QString inside = wrapped ? result.mid(1, result.size() - 2) : result;
        for (const QChar c : inside)
            QVERIFY2(!isDirectionControl(c), qPrintable(u"U+%1 left in"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'))));
    }
};

QTEST_APPLESS_MAIN(TestShown)
#include "tst_shown.moc"
