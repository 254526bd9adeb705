// The victim and the judge of tools/crashtest.
//
//   crashdriver rewrite DB LINES FIRST [COUNT]
//       Opens a Store on DB and rewrites its lines with the generated feeds FIRST, then the other one, and so on,
//       COUNT times (for ever without COUNT). Prints "ready" once the store is open, "start X" before and
//       "done X" after each rewrite, each line flushed, so that whoever kills it knows what was under way.
//   crashdriver check DB LINES BEFORE NEW
//       Reads arbit through a connection of its own and prints what it holds: "A" or "B" (a whole feed),
//       "A:K" (the first K lines of feed A), "empty", or "mixed". Exits 0 when that is exactly BEFORE or the
//       whole feed NEW, 1 otherwise: the rewrite is one transaction, so a kill never leaves a part of a feed.
//
// The two feeds have LINES records each and differ in every value, so any mixture shows.

#include "feed/linewriter.h"
#include "store/sqlite.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

namespace {

struct GeneratedLine
{
    double arbitrage = 0;
    QStringList texts; // the 14 text columns after Arbitrage, in the feed's order
};

// Record i of feed A or B. The names include a quote, so the literal's doubled quote is exercised too.
GeneratedLine generatedLine(QChar feed, int i)
{
    const bool a = feed == u'A';
    GeneratedLine line;
    line.arbitrage = (i % 997) / 10.0 + (a ? 0.25 : 0.5);
    const QString tag = QStringLiteral("%1-%2").arg(feed).arg(i, 5, 10, QLatin1Char('0'));
    const bool threeWay = i % 3 == 0;
    line.texts = {a ? QStringLiteral("Tennis") : QStringLiteral("Soccer"),
                  QStringLiteral("%1/%2").arg(1 + i % 28).arg(a ? 5 : 6),
                  a ? QStringLiteral("Velvet Odds") : QStringLiteral("O'Malley Odds"),
                  QStringLiteral("Player %1 home").arg(tag),
                  QString::number(1.5 + (i % 50) / 100.0, 'f', 2),
                  QStringLiteral("%1%").arg(40 + i % 10),
                  a ? QStringLiteral("Copperline") : QStringLiteral("Wildmere"),
                  QStringLiteral("Player %1 away").arg(tag),
                  QString::number(2.5 + (i % 40) / 100.0, 'f', 2),
                  QStringLiteral("%1%").arg(30 + i % 10),
                  threeWay ? QStringLiteral("Draw") : QStringLiteral("NA"),
                  threeWay ? QString::number(3.1 + (i % 20) / 100.0, 'f', 2) : QStringLiteral("NA"),
                  threeWay ? QStringLiteral("%1%").arg(20 + i % 10) : QStringLiteral("NA"),
                  tag};
    return line;
}

QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
}

QString generatedBody(QChar feed, int lines)
{
    QString body;
    for (int i = 0; i < lines; ++i) {
        const GeneratedLine line = generatedLine(feed, i);
        QStringList values{QString::number(line.arbitrage, 'g', 17)};
        for (const QString &text : line.texts)
            values << quoted(text);
        body += QLatin1Char('(') + values.join(QStringLiteral(", ")) + QStringLiteral(");\r\n");
    }
    return body;
}

void say(const char *what, QChar feed = {})
{
    if (feed.isNull())
        std::printf("%s\n", what);
    else
        std::printf("%s %c\n", what, char(feed.unicode()));
    std::fflush(stdout);
}

int rewrite(const QString &path, int lines, QChar first, std::optional<int> count)
{
    const QString bodies[2] = {generatedBody(QLatin1Char('A'), lines), generatedBody(QLatin1Char('B'), lines)};
    store::Store store(path);
    store.open();
    say("ready");
    int current = first == u'A' ? 0 : 1;
    for (int done = 0; !count || done < *count; ++done, current = 1 - current) {
        const QChar feed = current == 0 ? QLatin1Char('A') : QLatin1Char('B');
        say("start", feed);
        feed::writeLines(store, bodies[current]);
        say("done", feed);
    }
    return 0;
}

// What arbit holds, compared with both feeds: "A", "B", "A:K", "B:K" (K lines, fewer than all) or "mixed".
QString describeLines(const QString &path, int lines)
{
    store::sql::Database db(path, store::sql::Database::OpenMode::ReadWrite);
    store::sql::Statement query = db.prepare("SELECT Arbitrage, Sport, aDate, BookmakerA, PlayerA, OddsA, PercA, "
                                             "BookmakerB, PlayerB, OddsB, PercB, Draw, OddsD, PercD, Id FROM arbit "
                                             "ORDER BY rowid");
    std::vector<GeneratedLine> stored;
    while (query.step()) {
        GeneratedLine line;
        line.arbitrage = query.real(0);
        for (int c = 1; c < 15; ++c)
            line.texts << query.text(c);
        stored.push_back(line);
    }
    for (const QChar feed : {QLatin1Char('A'), QLatin1Char('B')}) {
        bool matches = int(stored.size()) <= lines;
        for (std::size_t i = 0; matches && i < stored.size(); ++i) {
            const GeneratedLine expected = generatedLine(feed, int(i));
            matches = stored[i].arbitrage == expected.arbitrage && stored[i].texts == expected.texts;
        }
        if (!matches || stored.empty())
            continue;
        return int(stored.size()) == lines ? QString(feed) : QStringLiteral("%1:%2").arg(feed).arg(stored.size());
    }
    return stored.empty() ? QStringLiteral("empty") : QStringLiteral("mixed");
}

int check(const QString &path, int lines, const QString &before, const QString &newFeed)
{
    const QString found = describeLines(path, lines);
    std::printf("%s\n", qPrintable(found));
    return found == before || found == newFeed ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr, "usage: crashdriver rewrite DB LINES A|B [COUNT]\n"
                         "       crashdriver check DB LINES BEFORE A|B\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 5)
        return usage();
    bool linesOk = false;
    const int lines = args[3].toInt(&linesOk);
    const QString feedArg = args[4];
    if (!linesOk || lines < 1)
        return usage();
    try {
        if (args[1] == u"rewrite" && (feedArg == u"A" || feedArg == u"B") && args.size() <= 6) {
            std::optional<int> count;
            if (args.size() == 6)
                count = args[5].toInt();
            return rewrite(args[2], lines, feedArg[0], count);
        }
        if (args[1] == u"check" && args.size() == 6 && (args[5] == u"A" || args[5] == u"B"))
            return check(args[2], lines, feedArg, args[5]);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "crashdriver: %s\n", failure.what());
        return 3;
    }
    return usage();
}
