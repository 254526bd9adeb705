// The demo data service as the client and ./run meet it: the real executable on a free loopback port, the shipped
// scripts loaded by the sqlite3 shell into the real schema, and the invented lines over a whole day of slices.

#include "calc/split.h"
#include "server/bookmakers.h"
#include "server/demolines.h"

#include <httplib.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <csignal>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Checks the demo data service from outside and from within. One server process, started before
// the first test and ended after the last, answers the HTTP tests on a port the system picks;
// tests of options, signals and a taken port start processes of their own. Feed bodies are cut
// into records, parsed and judged by the same helpers whether they come over HTTP or straight from
// the generator. The shipped schema and seed also go through the sqlite3 shell, so that the
// service's reading of the seed can be held against the database's.
struct Reply
{
    // 0 means that no answer came at all, which differs from any HTTP status.
    int status = 0;
    QString contentType;
    QString body;
};

// Fetches one target with a fresh client, so no connection carries over from one request to the
// next. A missing Content-Type comes back as an empty string.
Reply get(int port, const std::string &target)
{
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false); // the targets below are sent exactly as written
    const auto result = client.Get(target);
    if (!result)
        return {};
    return {result->status, QString::fromStdString(result->get_header_value("Content-Type")),
            QString::fromUtf8(result->body)};
}

// Splits a body as the client does: trimmed of characters up to code 32, then every ";" ends a record.
QStringList splitRecords(const QString &body)
{
    // The cut is made at every semicolon, even inside quoted text: ('A;B'); would become two
    // pieces, neither of which parses. A value in the feed must therefore hold no semicolon.
    QStringList records;
    QString rest = body;
    const auto isBlank = [](QChar c) { return c.unicode() <= 32; };
    while (!rest.isEmpty() && isBlank(rest.front()))
        rest.remove(0, 1);
    while (!rest.isEmpty() && isBlank(rest.back()))
        rest.chop(1);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf(u';');
        if (end < 0) {
            records << rest; // no ";": left as is, so that the parse below reports it
            break;
        }
        // The semicolon stays with its record, since parseRecord requires it and the INSERT built
        // later needs it as its end. Blanks after it go to the front of the next piece, where
        // parseRecord trims them.
        records << rest.left(end + 1);
        rest = rest.mid(end + 1);
    }
    return records;
}

// "(v1, ..., vN);" with quoted texts ('' for a quote) or plain numbers only, nothing else.
std::optional<QStringList> parseRecord(const QString &record)
{
    // Anchored at the start only. Whatever follows the number is judged further down, where
    // anything but a comma or the end refuses the record, as in 1.5x.
    static const QRegularExpression number(QStringLiteral("\\A-?[0-9]+(\\.[0-9]+)?"));
    QStringList values;
    QStringView rest = QStringView(record).trimmed();
    if (!rest.startsWith(u'(') || !rest.endsWith(u';'))
        return std::nullopt;
    // The check above found two different characters at the ends, so the size is at least 2 and
    // this slice is valid even for "(;".
    rest = rest.sliced(1, rest.size() - 2).trimmed();
    if (!rest.endsWith(u')'))
        return std::nullopt;
    rest.chop(1);
    // Reads one value per round, then expects the end or a comma. "()" and a trailing comma both
    // fail, because an empty rest is neither a quote nor a number.
    for (;;) {
        rest = rest.trimmed();
        QString value;
        if (rest.startsWith(u'\'')) {
            qsizetype pos = 1;
            for (;;) {
                if (pos >= rest.size())
                    return std::nullopt;
                if (rest[pos] == u'\'') {
                    // A doubled quote is one quote within the text, so 'B''s' gives B's. A single
                    // one ends the text.
                    if (pos + 1 < rest.size() && rest[pos + 1] == u'\'') {
                        value += u'\'';
                        pos += 2;
                        continue;
                    }
                    break;
                }
                value += rest[pos++];
            }
            // pos stands on the closing quote, so this steps past it; at the very end it leaves an
            // empty view.
            rest = rest.sliced(pos + 1);
        } else {
            const auto match = number.match(rest.toString());
            if (!match.hasMatch())
                return std::nullopt;
            value = match.captured();
            rest = rest.sliced(match.capturedLength());
        }
        values << value;
        rest = rest.trimmed();
        if (rest.isEmpty())
            return values;
        if (!rest.startsWith(u','))
            return std::nullopt;
        rest = rest.sliced(1);
    }
}

// Odds as the feed writes them, with two or three decimals. "2" and "2.1" fail on form, and
// "1.005" on being below 1.01.
bool isOdds(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("\\A[0-9]+\\.[0-9]{2,3}\\z"));
    return form.match(text).hasMatch() && text.toDouble() >= 1.01;
}

// What makes one record a believable line; the first thing wrong, or an empty text.
QString lineFault(const QStringList &v)
{
    // Must come first: the names below are used as indexes without another check.
    if (v.size() != 15)
        return QStringLiteral("%1 values").arg(v.size());
    // The order of the values in a record, the same as the column list of the INSERT in
    // feedForTheMember. Id is therefore 14, the number that linesOverADay uses directly.
    enum
    {
        Arbitrage,
        Sport,
        Date,
        BookA,
        PlayerA,
        OddsA,
        PercA,
        BookB,
        PlayerB,
        OddsB,
        PercB,
        Draw,
        OddsD,
        PercD,
        Id
    };
    for (const QString &value : v) {
        if (value.isEmpty() || value.size() > 50)
            return QStringLiteral("a value is empty or longer than the 50 characters the client holds");
    }
    if (v[BookA] == v[BookB] || v[PlayerA] == v[PlayerB])
        return QStringLiteral("both sides alike");
    if (!QRegularExpression(QStringLiteral("\\A[0-3][0-9]/[01][0-9] [0-2][0-9]:[0-5][0-9]\\z"))
             .match(v[Date])
             .hasMatch())
        return QStringLiteral("date ") + v[Date];
    if (!QRegularExpression(QStringLiteral("\\A[0-9]+\\z")).match(v[Id]).hasMatch())
        return QStringLiteral("id ") + v[Id];
    if (!isOdds(v[OddsA]) || !isOdds(v[OddsB]))
        return QStringLiteral("odds");
    // The outcomes that carry a price. A draw joins them below, so the sums that follow serve
    // two-way and three-way lines alike.
    QList<std::pair<QString, QString>> priced{{v[OddsA], v[PercA]}, {v[OddsB], v[PercB]}};
    // "NA" as draw odds marks a two-way line, and the other two draw values must agree with it:
    // "NA" as bookmaker and "0" as percentage.
    if (v[OddsD] == u"NA") {
        if (v[Draw] != u"NA" || v[PercD] != u"0")
            return QStringLiteral("a two-way line with a draw");
    } else {
        if (!isOdds(v[OddsD]))
            return QStringLiteral("draw odds ") + v[OddsD];
        if (v[Draw] == v[BookA] || v[Draw] == v[BookB] || v[Draw] == u"NA")
            return QStringLiteral("the draw's bookmaker ") + v[Draw];
        priced.append({v[OddsD], v[PercD]});
    }
    double implied = 0;
    for (const auto &[odds, perc] : priced) {
        implied += 1 / odds.toDouble();
        // The percentage is 100 / odds to one decimal, so it may be off by half a tenth. Odds of
        // 2.10 give 47.619: 47.6 passes and 47.7 does not. The tiny extra absorbs floating-point
        // error at an exact half.
        if (std::abs(perc.toDouble() - 100 / odds.toDouble()) > 0.05 + 1e-9)
            return QStringLiteral("perc %1 for odds %2").arg(perc, odds);
    }
    // The figure is the profit in percent of a split stake: the return T / implied on the stake T.
    const double arbitrage = v[Arbitrage].toDouble();
    // Odds of 2.10 and 2.05 give 0.47619 + 0.48780 = 0.96400 implied and a profit of 3.7349 %. The
    // figure 3.73 is within half a hundredth of that; 3.74 is not.
    const double profit = (1 / implied - 1) * 100;
    if (std::abs(arbitrage - profit) > 0.005 + 1e-9)
        return QStringLiteral("arbitrage %1 does not follow from the odds (%2)").arg(v[Arbitrage]).arg(profit);
    // And it is what the client's own split of 10000 earns, give or take the cents its stakes are rounded to.
    QStringList profits;
    // The callback receives the results field by field, and just the profit on side A is kept. If
    // that field is never reported, the list stays empty and the line counts as faulty.
    calc::SplitStakes(v[OddsA].toStdString(), v[OddsB].toStdString(), v[OddsD].toStdString(), "10000",
                      [&](calc::SplitField field, const std::string &text) {
                          if (field == calc::SplitField::ProfitA)
                              profits = {QString::fromStdString(text)};
                      });
    // On a stake of 10000 one percent is 100, so a figure rounded to 0.01 may be off by 0.5. The
    // stake on A may be off by half a cent, which its odds multiply, and a cent is added for the
    // rest. For odds of 2.10 that makes 0.5205.
    const double slack = 0.5 + 0.005 * v[OddsA].toDouble() + 0.01;
    // value(0) yields an empty string for an empty list, where first() would not be allowed.
    if (profits.isEmpty() || std::abs(profits.first().toDouble() - arbitrage * 100) > slack)
        return QStringLiteral("arbitrage %1 is not the profit %2 of a split 10000").arg(v[Arbitrage], profits.value(0));
    if (arbitrage < 0.1 || arbitrage > 6.5)
        return QStringLiteral("arbitrage %1 out of range").arg(v[Arbitrage]);
    return {};
}

// The default exit code of -1 tells a shell that never started from one that ended with 0.
struct Shell
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The sqlite3 command-line shell, as ./run uses it to make main.mdb.
Shell sqlite(const QString &database, const QByteArray &script)
{
    QProcess process;
    // With -bail the shell stops at the first error and exits with a non-zero code, so a failed
    // statement shows in exitCode.
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database});
    if (!process.waitForStarted())
        return {};
    process.write(script);
    // Ends the shell's input. Without it the shell would wait for more statements until the time
    // limit below.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray readFile(const char *path)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ampersand has to be replaced first, or the & of the entities added by the later steps would
// be escaped again. B's becomes B&#39;s.
QString escapeHtml(QString text)
{
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'"', QStringLiteral("&quot;"))
        .replace(u'\'', QStringLiteral("&#39;"));
}

constexpr char Password[] = "velmora demo+1";   // a space and a plus sign, to see how values are decoded
constexpr std::int64_t FirstSlice = 29'500'000; // a day in 2026

// Reads the same seed script that makeDatabase feeds to sqlite3, so names in the feed can be
// matched with rows in the database.
std::vector<dataserver::Bookmaker> shippedBookmakers()
{
    return dataserver::loadBookmakers(SEED_FILE);
}

} // namespace

// The shared server and its port are set by initTestCase, which Qt Test calls before the other
// tests, and released by cleanupTestCase after them.
class TestDataServer final : public QObject
{
    Q_OBJECT

private:
    // Starts the executable and returns the port of its start line, or 0.
    int start(QProcess &process, const QStringList &arguments, QString *startLine = nullptr)
    {
        process.start(QStringLiteral(DATASERVER_PATH), arguments);
        // The port is known only from the first line on stdout, so the start fails when none comes
        // within ten seconds. What went to stderr is left there for the caller to report.
        if (!process.waitForStarted() || !process.waitForReadyRead(10000))
            return 0;
        // The first data may be part of a line. Waiting goes on until the line is whole or two
        // seconds pass with nothing new.
        while (!process.canReadLine() && process.waitForReadyRead(2000)) {
        }
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        if (startLine)
            *startLine = line;
        static const QRegularExpression url(QStringLiteral("http://127\\.0\\.0\\.1:([0-9]+)/"));
        // Without a match the captured text is empty, and toInt turns it into the 0 that callers
        // take as failure.
        return url.match(line).captured(1).toInt();
    }

    // Builds the database in the caller's temporary directory, which must outlive its use, and
    // returns its path or an empty string on failure.
    QString makeDatabase(const QTemporaryDir &dir)
    {
        const QString path = dir.filePath(QStringLiteral("main.mdb"));
        // The schema goes first because the seed fills its tables. The newline keeps the seed's
        // first line from joining an unfinished last line of the schema.
        const Shell made = sqlite(path, readFile(SCHEMA_FILE) + '\n' + readFile(SEED_FILE));
        return made.exitCode == 0 ? path : QString();
    }

    QProcess m_server;
    // 0 until the server has reported the port it was given.
    int m_port = 0;

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, including the tests that need no database.
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("the sqlite3 shell is not installed");
        QString line;
        // Port 0 lets the system choose a free one, so a service already running on the machine is
        // not in the way.
        m_port = start(
            m_server,
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--password"), QString::fromUtf8(Password)},
            &line);
        QVERIFY2(m_port > 0, qPrintable(line + QString::fromUtf8(m_server.readAllStandardError())));
        // The start line names the member but never prints the password.
        QVERIFY2(line.contains(QStringLiteral("\"demo\"")) && !line.contains(QString::fromUtf8(Password)),
                 qPrintable(line));
    }

    void cleanupTestCase()
    {
        // The process ID is valid only while the process runs, and a signal sent to 0 would reach
        // the test's own process group.
        if (m_server.state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(m_server.processId()), SIGTERM);
            m_server.waitForFinished(5000);
        }
    }

    // The password holds a space and a plus sign, so these rows settle how a query is decoded:
    // percent escapes are resolved and a plus stays a plus. Names and passwords must match
    // exactly, with case and trailing spaces counted.
    void login_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("answer");
        QTest::newRow("the member, space escaped, plus as typed")
            << QByteArray("/login.php?username=demo&password=velmora%20demo+1") << "Success!";
        // %2B is the plus sign and %64 the letter d. The parameters also come in the other order.
        QTest::newRow("the member, everything escaped")
            << QByteArray("/login.php?password=velmora%20demo%2B1&username=%64emo") << "Success!";
        QTest::newRow("a plus does not stand for a space")
            << QByteArray("/login.php?username=demo&password=velmora+demo+1") << "Fail!";
        QTest::newRow("wrong password") << QByteArray("/login.php?username=demo&password=velmora") << "Fail!";
        QTest::newRow("user name in another case")
            << QByteArray("/login.php?username=Demo&password=velmora%20demo+1") << "Fail!";
        QTest::newRow("password with a trailing space")
            << QByteArray("/login.php?username=demo&password=velmora%20demo+1%20") << "Fail!";
        QTest::newRow("no password") << QByteArray("/login.php?username=demo") << "Fail!";
        QTest::newRow("no query") << QByteArray("/login.php") << "Fail!";
    }

    void login()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, answer);
        const Reply reply = get(m_port, target.toStdString());
        // A failed login has status 200 as well; the body alone tells the outcome.
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QStringLiteral("text/plain; charset=utf-8"));
        QCOMPARE(reply.body, answer);
    }

    // Takes the feed the way the client does: split, parse, then insert each record unchanged into
    // the real table.
    void feedForTheMember()
    {
        const Reply reply = get(m_port, "/getdata.php?username=demo");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QStringLiteral("text/plain; charset=utf-8"));
        const QStringList records = splitRecords(reply.body);
        QVERIFY2(records.size() >= 5, qPrintable(reply.body));
        QByteArray inserts;
        for (const QString &record : records) {
            const auto values = parseRecord(record);
            QVERIFY2(values, qPrintable(record));
            const QString fault = lineFault(*values);
            QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral(": ") + record));
            // The record already has its parentheses, quotes and closing semicolon, so it
            // completes the statement as it is.
            inserts += "INSERT INTO arbit (Arbitrage, Sport, aDate, BookmakerA, PlayerA, OddsA, PercA, BookmakerB, "
                       "PlayerB, OddsB, PercB, Draw, OddsD, PercD, Id) VALUES " +
                       record.toUtf8() + '\n';
        }

        // The real schema takes every record as it stands, and every line names two shipped bookmakers.
        QTemporaryDir dir;
        const QString database = makeDatabase(dir);
        QVERIFY(!database.isEmpty());
        // The inner joins drop a line when either bookmaker is missing from provider, so the count
        // equals the number of records only if both names are found on every line.
        const Shell loaded = sqlite(database, inserts + "SELECT count(*) FROM arbit a JOIN provider pa ON "
                                                        "pa.Bookmaker = a.BookmakerA JOIN provider pb ON "
                                                        "pb.Bookmaker = a.BookmakerB;\n");
        QVERIFY2(loaded.exitCode == 0, qPrintable(loaded.err));
        QCOMPARE(loaded.out.trimmed().toLongLong(), records.size());
    }

    void feedRefusesOthers_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("another member") << QByteArray("/getdata.php?username=guest");
        QTest::newRow("member name in another case") << QByteArray("/getdata.php?username=DEMO");
        QTest::newRow("member name with a trailing space") << QByteArray("/getdata.php?username=demo%20");
        QTest::newRow("no member name") << QByteArray("/getdata.php");
    }

    void feedRefusesOthers()
    {
        QFETCH(QByteArray, target);
        const Reply reply = get(m_port, target.toStdString());
        QCOMPARE(reply.status, 403);
        // A record starts with a parenthesis, so a refusal may say what it likes as long as it
        // holds none.
        QVERIFY(splitRecords(reply.body).join(QString()).indexOf(u'(') < 0);
    }

    // Takes names and addresses from the database and fetches each page from the test's own
    // server, checking status, type and heading.
    void everyShippedBookmakerHasAPage()
    {
        QTemporaryDir dir;
        const QString database = makeDatabase(dir);
        QVERIFY(!database.isEmpty());
        // A tab goes between the two columns because names contain spaces and quotes.
        const Shell rows = sqlite(database, "SELECT Bookmaker || char(9) || url FROM provider;\n");
        QCOMPARE(rows.exitCode, 0);
        const QStringList lines = rows.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 15);
        for (const QString &line : lines) {
            const QString name = line.section(u'\t', 0, 0);
            const QUrl url(line.section(u'\t', 1));
            QCOMPARE(url.authority(), QStringLiteral("127.0.0.1:8765")); // where ./run starts the service
            // The stored address carries the fixed port, while the server under test has another,
            // so only the path is used. It stays percent-encoded because get sends it as written.
            const Reply reply = get(m_port, url.path(QUrl::FullyEncoded).toStdString());
            QVERIFY2(reply.status == 200, qPrintable(line));
            QCOMPARE(reply.contentType, QStringLiteral("text/html; charset=utf-8"));
            // A name with a quote has to appear escaped in the page, so it is escaped here in the
            // same way.
            QVERIFY2(reply.body.contains(QStringLiteral("<h1>") + escapeHtml(name) + QStringLiteral("</h1>")),
                     qPrintable(line));
            QVERIFY(reply.body.contains(QStringLiteral("Demo site")));
        }
    }

    void unknownPagesAreNotFound_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("unknown bookmaker") << QByteArray("/book/no-such-house");
        // The page goes by its slug; the displayed name is not a second address for it.
        QTest::newRow("bookmaker by name instead of slug") << QByteArray("/book/Velvet%20Odds");
        QTest::newRow("unknown script") << QByteArray("/nothing.php");
    }

    void unknownPagesAreNotFound()
    {
        QFETCH(QByteArray, target);
        QCOMPARE(get(m_port, target.toStdString()).status, 404);
    }

    // The bookmakers the service quotes are exactly the provider rows sqlite3 stores from the same script.
    void serviceReadsTheSeedAsTheStoreDoes()
    {
        QTemporaryDir dir;
        const QString database = makeDatabase(dir);
        QVERIFY(!database.isEmpty());
        // rowid follows the order of insertion here, so the comparison below covers the order of
        // the bookmakers too. The second query adds one last line, with the shell's default "|"
        // between its columns.
        const Shell rows = sqlite(database, "SELECT Bookmaker || char(9) || url FROM provider ORDER BY rowid;\n"
                                            "SELECT refrate, defamount, arblevel, oddnatation FROM options;\n");
        QCOMPARE(rows.exitCode, 0);
        QStringList expected = rows.out.split(u'\n', Qt::SkipEmptyParts);
        // Removes the options row from the list, which must hold providers alone when it is
        // compared.
        QCOMPARE(expected.takeLast(), QStringLiteral("1|500.0|100.0|European"));
        QStringList served;
        for (const dataserver::Bookmaker &bookmaker : shippedBookmakers())
            served << QString::fromStdString(bookmaker.name + '\t' + bookmaker.url);
        QCOMPARE(served, expected);
        // Makes sure that the seed has at least one row with a quote; otherwise the reading of ''
        // would go untested here.
        QVERIFY(served.filter(QStringLiteral("'")).size() >= 1);
    }

    // Small scripts for the parser. An empty list of names means that it must throw, and the slug
    // is the last part of the address.
    void providerRows_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QStringList>("names"); // empty: refused
        QTest::addColumn<QStringList>("slugs");
        // The second address ends in a slash, which must not leave its slug empty.
        QTest::newRow("several rows in one insert")
            << QByteArray("INSERT INTO provider (Bookmaker, url) VALUES ('A', 'http://h/book/a'),\n"
                          "  ('B''s', 'http://h/book/bs/');")
            << QStringList{u"A"_s, u"B's"_s} << QStringList{u"a"_s, u"bs"_s};
        QTest::newRow("columns in the other order, lower case keywords")
            << QByteArray("insert into Provider (url, bookmaker) values ('http://h/book/a', 'A');")
            << QStringList{u"A"_s} << QStringList{u"a"_s};
        // Neither the quote in a comment nor the semicolon inside 'Euro;pean' may upset the
        // reading. The address 'u' has no page path, so its slug is empty.
        QTest::newRow("other statements and a comment with a quote around it")
            << QByteArray("-- the house's list\nCREATE TABLE x (a TEXT);\nINSERT INTO options VALUES (1, 500, "
                          "100, 'Euro;pean');\nINSERT INTO provider (Bookmaker, url) VALUES ('A', 'u'); -- it's\n")
            << QStringList{u"A"_s} << QStringList{u""_s};
        // The client cuts the feed at semicolons, so such a name would break a record in two.
        QTest::newRow("a name with a semicolon is refused")
            << QByteArray("INSERT INTO provider (Bookmaker, url) VALUES ('A;B', 'http://h/book/a');") << QStringList{}
            << QStringList{};
        // The quote after O closes the text, and the rest of the line no longer reads as a row.
        QTest::newRow("an unclosed text is refused")
            << QByteArray("INSERT INTO provider (Bookmaker, url) VALUES ('O'Malley', 'http://h/book/o');")
            << QStringList{} << QStringList{};
    }

    void providerRows()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QStringList, names);
        QFETCH(QStringList, slugs);
        QStringList parsedNames;
        QStringList parsedSlugs;
        try {
            for (const dataserver::Bookmaker &bookmaker : dataserver::parseProviderRows(sql.toStdString())) {
                parsedNames << QString::fromStdString(bookmaker.name);
                parsedSlugs << QString::fromStdString(bookmaker.slug);
            }
        } catch (const std::runtime_error &) {
            // An exception is right only for the rows that expect no names. The return then skips
            // the comparisons meant for scripts that were accepted.
            QVERIFY2(names.isEmpty(), "refused a good script");
            return;
        }
        QVERIFY2(!names.isEmpty(), "took a bad script");
        QCOMPARE(parsedNames, names);
        QCOMPARE(parsedSlugs, slugs);
    }

    // A day of refreshes, one a minute: every line believable, the list changing a little each time.
    void linesOverADay()
    {
        // Counters and flags gathered over 1440 slices and checked at the end, so that a rare kind
        // of line need not occur in each slice.
        const auto bookmakers = shippedBookmakers();
        int thin = 0;
        int slicesWithTies = 0;
        int changed = 0;
        int threeWay = 0;
        bool quote = false;
        QSet<QString> previous;
        for (std::int64_t slice = FirstSlice; slice < FirstSlice + 24 * 60; ++slice) {
            const auto lines = dataserver::linesAt(bookmakers, 0, slice);
            // Bounds for the length of the list in any slice.
            QVERIFY2(lines.size() >= 5 && lines.size() <= 60, qPrintable(QString::number(lines.size())));
            QSet<QString> ids;
            QSet<QString> figures;
            bool tie = false;
            for (const dataserver::FeedLine &line : lines) {
                const QString record = QString::fromStdString(dataserver::formatRecord(line));
                // Shows that no value brings a semicolon of its own, which would cut the record in
                // two.
                QCOMPARE(splitRecords(record).size(), 1);
                const auto values = parseRecord(record);
                QVERIFY2(values, qPrintable(record));
                const QString fault = lineFault(*values);
                QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral(": ") + record));
                ids << values->at(14);
                // Looks before the figure is added, as otherwise each line would tie with itself.
                // Figures are compared as text, just as they are sent.
                tie = tie || figures.contains(values->at(0));
                figures << values->at(0);
                thin += values->at(0).toDouble() < 0.5 ? 1 : 0;
                threeWay += line.threeWay() ? 1 : 0;
                // A doubled quote in the record is an escaped one: lineFault has already refused
                // empty values, which would look the same.
                quote = quote || record.contains(QStringLiteral("''"));
            }
            // A repeated ID would make the set smaller than the list.
            QCOMPARE(ids.size(), qsizetype(lines.size()));
            slicesWithTies += tie ? 1 : 0;
            if (!previous.isEmpty()) {
                // intersect changes the set it is called on, so it works on a copy and ids stays
                // whole for the next round.
                const QSet<QString> kept = QSet<QString>(ids).intersect(previous);
                // If the last list had 20 lines, at least 10 of them must still be there.
                QVERIFY2(kept.size() * 2 >= previous.size(), "more than half the list changed in a minute");
                // The list is unchanged only if the lines kept are as many as both the old and the
                // new ones. A swap of one line for another counts as a change even though the
                // sizes agree.
                changed += (kept.size() != ids.size() || kept.size() != previous.size()) ? 1 : 0;
            }
            previous = ids;
        }
        QVERIFY2(changed > 24 * 60 / 2, "most refreshes bring or drop a line");
        // More than 144 of the 1440 slices must hold two lines with the same figure.
        QVERIFY2(slicesWithTies > 24 * 60 / 10, "equal figures show the order among equals");
        QVERIFY(thin > 0);
        QVERIFY(threeWay > 0);
        QVERIFY(quote);
    }

    // The same seed and slice must give the same body, while another seed or a later slice gives
    // another one. The clock plays no part, so a list can be reproduced.
    void linesFollowTheSeedAndTheSlice()
    {
        const auto bookmakers = shippedBookmakers();
        const auto body = [&](std::uint64_t seed, std::int64_t slice) {
            return dataserver::feedBody(dataserver::linesAt(bookmakers, seed, slice));
        };
        QCOMPARE(body(0, FirstSlice), body(0, FirstSlice));
        QVERIFY(body(0, FirstSlice) != body(1, FirstSlice));
        QVERIFY(body(0, FirstSlice) != body(0, FirstSlice + 30));
        // The last second of a slice still belongs to it.
        QCOMPARE(dataserver::sliceAt(FirstSlice * dataserver::SliceSeconds + dataserver::SliceSeconds - 1), FirstSlice);
    }

    void aFasterPaceChangesTheLinesSooner()
    {
        // --pace 5: a new slice every five seconds, so a trial sees the lines move without waiting minutes.
        QCOMPARE(dataserver::sliceAt(1004, 5), 200);
        QCOMPARE(dataserver::sliceAt(1005, 5), 201);
        // Rounds down and not towards zero: plain integer division of -1 by 5 would give 0.
        QCOMPARE(dataserver::sliceAt(-1, 5), -1);
        QProcess process;
        process.start(QStringLiteral(DATASERVER_PATH), {QStringLiteral("--pace"), QStringLiteral("0")});
        // A pace of 0 must be refused at the start, so the process ends by itself with status 2
        // and no server is left running.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("bad option --pace 0"));
    }

    void stopsCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void stopsCleanly()
    {
        QFETCH(int, signal);
        QProcess process;
        // Also covers the --port=0 spelling; the other tests pass the value as a separate
        // argument.
        const int port = start(process, {QStringLiteral("--port=0")});
        QVERIFY(port > 0);
        // An answered request shows that the service is up before the signal is sent. No
        // --password was given, so the login goes by the service's default.
        QCOMPARE(get(port, "/login.php?username=demo&password=velmora-demo").body, QStringLiteral("Success!"));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        QVERIFY(process.waitForFinished(5000));
        // A signal left to its default action would end the process as a crash. A normal exit with
        // 0 shows that the service catches it and shuts down.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    void saysWhenThePortIsTaken()
    {
        // The shared server is what occupies the port. Had it ended, the second process could take
        // the port and run on, and the failure would point to the wrong cause.
        QVERIFY2(m_server.state() == QProcess::Running, "the server holding the port has ended");
        QProcess process;
        process.start(QStringLiteral(DATASERVER_PATH), {QStringLiteral("--port"), QString::number(m_port)});
        QVERIFY(process.waitForFinished(5000));
        // A taken port gives 1, while a bad option gives 2.
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("port")));
    }
};

// Needs no display, as the tests use only processes, files and the loopback network.
QTEST_GUILESS_MAIN(TestDataServer)
#include "tst_dataserver.moc"
