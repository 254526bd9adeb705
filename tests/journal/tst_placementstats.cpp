// What each bookmaker did to the plans, worked out from a real journal file: legs placed at other odds and
// stakes at the journal's clock, rejected, taken as planned at settling, recorded without a plan, deleted; and
// which of a line's bookmakers to place first.

#include "journal/journal.h"
#include "journal/placementstats.h"
#include "store/localdb.h"
#include "store/sqlite.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>

using namespace Qt::StringLiterals;
using journal::BookmakerPlacing;
using journal::Journal;
using journal::JournalLeg;
using journal::JournalTrade;
using journal::RecordedLeg;
using journal::RecordedTrade;
using store::LocalDatabase;

Q_DECLARE_METATYPE(std::vector<BookmakerPlacing>)

namespace {

const QDateTime start(QDate(2026, 3, 30), QTime(12, 0), Qt::UTC);

QString exact(const std::optional<journal::Rational> &value)
{
    return value ? QString::fromStdString(value->get_str()) : u"-"_s;
}

// Every statistic of a bookmaker in one line, the fractions as exact ratios.
QString described(const BookmakerPlacing &b)
{
    return u"%1: placed %2, worse %3, cut %4, rejected %5, slipped %6; share %7, odds %8, money %9, median %10"_s
        .arg(b.name)
        .arg(b.placed)
        .arg(b.worseOdds)
        .arg(b.cutStakes)
        .arg(b.rejected)
        .arg(b.slipped)
        .arg(exact(b.worseOddsShare), exact(b.averageOddsSlip), exact(b.averageMoneySlip),
             b.medianMsecsToPlace ? QString::number(*b.medianMsecsToPlace) : u"-"_s);
}

QStringList described(const std::vector<BookmakerPlacing> &stats)
{
    QStringList lines;
    for (const BookmakerPlacing &b : stats)
        lines << described(b);
    return lines;
}

struct Fixture
{
    QTemporaryDir dir;
    QDateTime clock = start;
    LocalDatabase database{dir.filePath(u"local.sqlite"_s)};
    Journal journal{database, [this] { return clock; }};

    // A trade planned at `at`, one leg per (bookmaker, odds, stake); the ids of its legs.
    std::vector<std::int64_t> record(const QDateTime &at, const std::vector<std::array<QString, 3>> &legs)
    {
        RecordedTrade trade;
        trade.when = at;
        trade.players = u"Home v Away"_s;
        const QStringList outcomes{u"Home"_s, u"Away"_s, u"Draw"_s};
        for (std::size_t i = 0; i < legs.size(); ++i)
            trade.legs.push_back({legs[i][0], outcomes[qsizetype(i)], legs[i][1], u"0"_s, legs[i][2]});
        const JournalTrade recorded = *journal.trade(journal.record(trade));
        std::vector<std::int64_t> ids;
        for (const JournalLeg &leg : recorded.legs)
            ids.push_back(leg.id);
        return ids;
    }
    // Marked placed `seconds` after `at`, by the journal's clock.
    void place(std::int64_t leg, const QDateTime &at, int seconds, const QString &odds, const QString &stake)
    {
        clock = at.addSecs(seconds);
        journal.markPlaced(leg, odds, stake);
    }
    void reject(std::int64_t leg, const QDateTime &at, int seconds)
    {
        clock = at.addSecs(seconds);
        journal.markRejected(leg);
    }
    // As a leg recorded before plans were kept reads.
    void forgetPlan(std::int64_t leg)
    {
        store::sql::Statement update =
            database.db().prepare("UPDATE journal_leg SET planned_odds = NULL, planned_stake = NULL WHERE id = ?1");
        update.bind(1, leg);
        update.run();
    }

    // Three bookmakers, one of them spelt in two cases, their legs slipping, cut, rejected and taken as planned,
    // and legs that do not count: taken as planned at settling, without a plan, in a deleted trade.
    void fill()
    {
        const QDateTime t1 = start;
        const auto one =
            record(t1, {{{u"Velvet Odds"_s, u"2.10"_s, u"50"_s}}, {{u"Copperline"_s, u"2.00"_s, u"52.50"_s}}});
        place(one[0], t1, 60, u"2.05"_s, u"50"_s);     // worse odds: slip 0.05, 50 x 0.05 = 2.50
        place(one[1], t1, 120, u"2.00"_s, u"52.50"_s); // as planned

        const QDateTime t2 = start.addDays(1);
        const auto two = record(t2, {{{u"VELVET ODDS"_s, u"3.00"_s, u"40"_s}},
                                     {{u"Wildmere"_s, u"3.50"_s, u"30"_s}},
                                     {{u"copperline"_s, u"3.20"_s, u"35"_s}}});
        place(two[0], t2, 30, u"3.10"_s, u"30"_s); // better odds, stake cut: slip -0.10, 40 x 2 - 30 x 2.1 = 17
        reject(two[1], t2, 10);
        place(two[2], t2, 300, u"3.15"_s, u"35"_s); // worse odds: slip 0.05, 35 x 0.05 = 1.75

        const QDateTime t3 = start.addDays(2);
        const auto three =
            record(t3, {{{u"Velvet Odds"_s, u"1.90"_s, u"100"_s}}, {{u"Copperline"_s, u"2.10"_s, u"90"_s}}});
        place(three[0], t3, 90, u"1.90"_s, u"100"_s);
        journal.settle(journal.trades().back().id, u"Home"_s); // Copperline's leg taken as planned: not looked at

        const QDateTime t4 = start.addDays(3);
        const auto four = record(t4, {{{u"Velvet Odds"_s, u"2.50"_s, u"10"_s}}, {{u"Wildmere"_s, u"1.70"_s, u"10"_s}}});
        place(four[0], t4, 5, u"1.50"_s, u"1"_s);
        forgetPlan(four[0]);
        const auto five = record(t4, {{{u"Velvet Odds"_s, u"2.50"_s, u"10"_s}}, {{u"Wildmere"_s, u"1.70"_s, u"10"_s}}});
        place(five[0], t4, 5, u"1.50"_s, u"1"_s);
        reject(five[1], t4, 5);
        journal.deleteTrade(journal.trades().back().id);
    }
};

const QStringList filledStats{
    u"Copperline: placed 2, worse 1, cut 0, rejected 0, slipped 1; share 1/2, odds 1/40, money 7/8, median 210000"_s,
    u"Velvet Odds: placed 3, worse 1, cut 1, rejected 0, slipped 2; share 1/3, odds -1/60, money 13/2, median 60000"_s,
    u"Wildmere: placed 0, worse 0, cut 0, rejected 1, slipped 1; share -, odds -, money -, median -"_s};

// A bookmaker with `legs` legs, `slipped` of them slipped or rejected.
BookmakerPlacing slipping(const QString &name, int legs, int slipped)
{
    BookmakerPlacing b;
    b.name = name;
    b.placed = legs;
    b.slipped = slipped;
    return b;
}

// Trades in memory, one leg each at one bookmaker, placed after the given seconds.
std::vector<JournalTrade> placedAfter(const std::vector<qint64> &msecs)
{
    std::vector<JournalTrade> trades;
    for (const qint64 after : msecs) {
        JournalTrade &trade = trades.emplace_back();
        trade.when = start;
        JournalLeg &leg = trade.legs.emplace_back();
        leg.bookmaker = u"Velvet Odds"_s;
        leg.odds = leg.plannedOdds = u"2"_s;
        leg.stake = leg.plannedStake = u"10"_s;
        leg.placedAt = start.addMSecs(after);
    }
    return trades;
}

// 3,000 trades of three legs at seven bookmakers, written straight into the tables as the journal would: most legs
// planned and placed later, every seventh rejected, every eleventh without a plan, every thirteenth still planned;
// then a fourth leg added to the first two trades and the fiftieth trade deleted.
void writeLargeJournal(LocalDatabase &database)
{
    store::sql::Database &db = database.db();
    store::sql::Transaction transaction(db, store::sql::Transaction::Kind::Immediate);
    store::sql::Statement trade =
        db.prepare("INSERT INTO journal_trade (id, recorded_at, sport, event_date, players, state, recorded_profit, "
                   "expected_profit) VALUES (?1, ?2, 'Tennis', '31/3', 'A v B', 'open', '1', '1')");
    store::sql::Statement leg =
        db.prepare("INSERT INTO journal_leg (trade_id, position, bookmaker, outcome, odds, commission, stake, state, "
                   "placement, planned_odds, planned_stake, placed_at) VALUES (?1, ?2, ?3, ?4, ?5, '0', ?6, ?7, ?8, "
                   "?9, ?10, ?11)");
    const auto addLeg = [&](std::int64_t tradeId, int position, std::int64_t n, qint64 recordedAt) {
        leg.reset();
        leg.bind(1, tradeId);
        leg.bind(2, position);
        leg.bind(3, (n % 3 ? u"Bookmaker %1"_s : u"BOOKMAKER %1"_s).arg(n % 7));
        leg.bind(4, u"Outcome %1"_s.arg(position));
        leg.bind(5, u"2.%1"_s.arg(10 + n % 80));
        leg.bind(6, u"%1.%2"_s.arg(10 + n % 90).arg(n % 100, 2, 10, QLatin1Char('0')));
        const bool rejected = n % 7 == 0;
        const bool planned = n % 13 == 0;
        leg.bind(7, rejected ? u"void"_s : u"open"_s);
        leg.bind(8, rejected ? u"rejected"_s : planned ? u"planned"_s : u"placed"_s);
        if (n % 11 == 0) {
            leg.bindNull(9);
            leg.bindNull(10);
        } else {
            leg.bind(9, u"2.%1"_s.arg(10 + (n + 1) % 80));
            leg.bind(10, u"%1.00"_s.arg(10 + n % 90));
        }
        if (planned)
            leg.bindNull(11);
        else
            leg.bind(11, std::int64_t{recordedAt + n % 600 * 1000});
        leg.run();
    };
    for (std::int64_t id = 1; id <= 3000; ++id) {
        const qint64 recordedAt = start.toMSecsSinceEpoch() + id * 60000;
        trade.reset();
        trade.bind(1, id);
        trade.bind(2, std::int64_t{recordedAt});
        trade.run();
        for (int position = 0; position < 3; ++position)
            addLeg(id, position, id * 3 + position, recordedAt);
    }
    addLeg(1, 3, 1, start.toMSecsSinceEpoch() + 60000);
    addLeg(2, 3, 2, start.toMSecsSinceEpoch() + 120000); // 9,002 legs: the parts' bounds fall inside trades
    db.execute("UPDATE journal_trade SET deleted_at = 1 WHERE id = 50");
    transaction.commit();
}

// Every trade with its legs that count, each leg in one line with every field the statistics read; only the
// legs at the bookmakers given, when some are.
QStringList placingsOf(const std::vector<JournalTrade> &trades, const QStringList &bookmakers = {})
{
    QStringList keys;
    for (const QString &name : bookmakers)
        keys << journal::placingKey(name);
    QStringList lines;
    for (const JournalTrade &trade : trades) {
        QStringList legs;
        for (const JournalLeg &leg : trade.legs) {
            if (!journal::countsForPlacing(leg) ||
                (!keys.isEmpty() && !keys.contains(journal::placingKey(leg.bookmaker))))
                continue;
            legs << u"  %1 %2 %3 %4 %5 %6 %7 %8 %9"_s.arg(leg.id)
                        .arg(leg.bookmaker, leg.outcome, leg.odds, leg.stake, journal::placementText(leg.placement),
                             leg.plannedOdds, leg.plannedStake)
                        .arg(leg.placedAt.toMSecsSinceEpoch());
        }
        if (!legs.isEmpty())
            lines << u"%1 %2"_s.arg(trade.id).arg(trade.when.toMSecsSinceEpoch()) << legs;
    }
    return lines;
}

} // namespace

class TestPlacementStats final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyStatisticOfEachBookmaker()
    {
        Fixture f;
        f.fill();
        QCOMPARE(described(journal::placementStatsOf(f.journal.trades())), filledStats);
    }

    // The reader of the placed and rejected legs gives what the whole journal gives, also for some bookmakers.
    void readingOnlyThePlacingsGivesTheSame()
    {
        Fixture f;
        f.fill();
        QCOMPARE(described(journal::placementStatsOf(f.journal.placingHistory())), filledStats);
        QCOMPARE(described(journal::placementStatsOf(f.journal.placingHistory({u"velvet odds"_s, u"WILDMERE"_s}))),
                 (QStringList{filledStats[1], filledStats[2]}));
        const std::vector<JournalTrade> read = f.journal.placingHistory();
        QCOMPARE(read.size(), std::size_t{3});         // neither the trade without a plan nor the deleted one
        QCOMPARE(read[2].legs.size(), std::size_t{1}); // the leg taken as planned at settling left out
    }

    // A large journal is read in parts side by side: trades whose legs fall in two parts, a leg added to an old
    // trade after newer ones, a deleted trade's legs and legs that do not count all come out as the whole read has
    // them, for every bookmaker and for some.
    void aLargeJournalReadInPartsGivesTheSame()
    {
        Fixture f;
        writeLargeJournal(f.database);
        const std::vector<JournalTrade> whole = f.journal.trades();
        QCOMPARE(placingsOf(f.journal.placingHistory()), placingsOf(whole));
        const QStringList some{u"Bookmaker 3"_s, u"bookmaker 2"_s, u"BOOKMAKER 3"_s}; // a trade has legs at both
        QCOMPARE(placingsOf(f.journal.placingHistory(some)), placingsOf(whole, some));
        QCOMPARE(described(journal::placementStatsOf(f.journal.placingHistory(some))).size(), 2);
    }

    // The index compares ASCII letters only: other names are read by comparing them here.
    void namesBeyondAsciiWithoutCase()
    {
        Fixture f;
        const auto one = f.record(start, {{{u"Ödds Bet"_s, u"2.00"_s, u"10"_s}}, {{u"Zeta"_s, u"2.00"_s, u"10"_s}}});
        const auto two = f.record(start, {{{u"öDDS BET"_s, u"2.00"_s, u"10"_s}}, {{u"Zeta"_s, u"2.00"_s, u"10"_s}}});
        f.place(one[0], start, 1, u"1.90"_s, u"10"_s);
        f.reject(two[0], start, 1);
        f.place(one[1], start, 1, u"2.00"_s, u"10"_s);
        const std::vector<BookmakerPlacing> stats =
            journal::placementStatsOf(f.journal.placingHistory({u"ÖDDS BET"_s}));
        QCOMPARE(
            described(stats),
            QStringList{
                u"Ödds Bet: placed 1, worse 1, cut 0, rejected 1, slipped 2; share 1, odds 1/10, money 1, median 1000"_s});
    }

    void medianTimeToPlace_data()
    {
        QTest::addColumn<std::vector<qint64>>("msecs");
        QTest::addColumn<qint64>("median");
        QTest::newRow("one") << std::vector<qint64>{4000} << qint64{4000};
        QTest::newRow("odd count, unordered") << std::vector<qint64>{9000, 1000, 5000, 7000, 2000} << qint64{5000};
        QTest::newRow("even count: the mean of the middle two")
            << std::vector<qint64>{60000, 1000, 30000, 90000} << qint64{45000};
        QTest::newRow("even count, half a millisecond down") << std::vector<qint64>{2, 1} << qint64{1};
        QTest::newRow("placed before the recording, down as well") << std::vector<qint64>{-2, -1} << qint64{-2};
    }
    void medianTimeToPlace()
    {
        QFETCH(std::vector<qint64>, msecs);
        QFETCH(qint64, median);
        const std::vector<BookmakerPlacing> stats = journal::placementStatsOf(placedAfter(msecs));
        QCOMPARE(stats.size(), std::size_t{1});
        QCOMPARE(stats[0].medianMsecsToPlace, std::optional<std::int64_t>(median));
    }

    // Odds finer than a millionth and stakes of a billion or more are worked out exactly as well, beside the others.
    void slipsBeyondMillionthsStayExact()
    {
        std::vector<JournalTrade> trades = placedAfter({1000, 2000, 3000});
        JournalLeg &fine = trades[0].legs[0];
        fine.plannedOdds = u"2.0000001"_s; // slips a ten-millionth on 10: a millionth
        JournalLeg &large = trades[1].legs[0];
        large.plannedStake = u"2000000000"_s; // cut to 1,000,000,000 at the same odds: 10^9 x (2 - 1) lost
        large.stake = u"1000000000"_s;
        JournalLeg &plain = trades[2].legs[0];
        plain.plannedOdds = u"2.05"_s; // 0.05 on 10: 0.50
        const BookmakerPlacing stats = journal::placementStatsOf(trades).at(0);
        QCOMPARE(exact(stats.averageOddsSlip), u"166667/10000000"_s);           // (0.0000001 + 0.05) / 3
        QCOMPARE(exact(stats.averageMoneySlip), u"1000000000500001/3000000"_s); // (0.000001 + 10^9 + 0.5) / 3
        QCOMPARE(stats.worseOdds, 2);
        QCOMPARE(stats.cutStakes, 1);
    }

    // What a leg's texts no longer say is told with the leg, not taken as a figure.
    void aFigureThatDoesNotReadIsTold()
    {
        std::vector<JournalTrade> trades = placedAfter({1000});
        trades[0].legs[0].id = 7;
        trades[0].legs[0].plannedOdds = u"2,10"_s;
        try {
            journal::placementStatsOf(trades);
            QFAIL("no failure");
        } catch (const store::Failure &failure) {
            QCOMPARE(failure.message(), u"Leg 7 at Velvet Odds: '2,10' is not a valid number"_s);
        }
    }

    void firstToPlace_data()
    {
        QTest::addColumn<std::vector<BookmakerPlacing>>("stats");
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QString>("first"); // empty: no advice
        QTest::addColumn<int>("percent");
        const QString a = u"Velvet Odds"_s;
        const QString b = u"Copperline"_s;
        const QString c = u"Wildmere"_s;
        QTest::newRow("the one that slips more")
            << std::vector{slipping(a, 10, 1), slipping(b, 11, 2)} << QStringList{a, b} << b << 18;
        QTest::newRow("five legs are enough")
            << std::vector{slipping(a, 5, 1), slipping(b, 10, 1)} << QStringList{a, b} << a << 20;
        QTest::newRow("four legs are too few")
            << std::vector{slipping(a, 4, 4), slipping(b, 10, 0)} << QStringList{a, b} << QString() << 0;
        QTest::newRow("another with too few legs does not count")
            << std::vector{slipping(a, 5, 1), slipping(b, 2, 2)} << QStringList{a, b} << a << 20;
        QTest::newRow("another without legs does not count")
            << std::vector{slipping(a, 10, 3)} << QStringList{a, b} << a << 30;
        QTest::newRow("a tie") << std::vector{slipping(a, 10, 2), slipping(b, 5, 1)} << QStringList{a, b} << QString()
                               << 0;
        QTest::newRow("a tie at the top of three")
            << std::vector{slipping(a, 10, 2), slipping(b, 5, 1), slipping(c, 10, 1)} << QStringList{a, b, c}
            << QString() << 0;
        QTest::newRow("the draw's bookmaker") << std::vector{slipping(a, 10, 1), slipping(b, 20, 3), slipping(c, 9, 2)}
                                              << QStringList{a, b, c} << c << 22;
        QTest::newRow("none slipped") << std::vector{slipping(a, 10, 0), slipping(b, 10, 0)} << QStringList{a, b}
                                      << QString() << 0;
        QTest::newRow("half a percent is said as 1")
            << std::vector{slipping(a, 200, 1), slipping(b, 200, 0)} << QStringList{a, b} << a << 1;
        QTest::newRow("halves to even") << std::vector{slipping(a, 8, 1), slipping(b, 8, 0)} << QStringList{a, b} << a
                                        << 12;
        QTest::newRow("names without case, as the line names them")
            << std::vector{slipping(a, 10, 4), slipping(b, 10, 1)} << QStringList{u"VELVET ODDS"_s, b}
            << u"VELVET ODDS"_s << 40;
        QTest::newRow("two outcomes at one bookmaker are one") << std::vector{slipping(a, 10, 4), slipping(b, 10, 1)}
                                                               << QStringList{a, u"velvet odds"_s} << QString() << 0;
        QTest::newRow("a bookmaker without a name is none")
            << std::vector{slipping(a, 10, 4)} << QStringList{a, u" "_s} << QString() << 0;
    }
    void firstToPlace()
    {
        QFETCH(std::vector<BookmakerPlacing>, stats);
        QFETCH(QStringList, line);
        QFETCH(QString, first);
        QFETCH(int, percent);
        const std::optional<journal::FirstToPlace> advice = journal::firstToPlace(stats, line);
        QCOMPARE(advice ? advice->bookmaker : QString(), first);
        QCOMPARE(advice ? advice->percent : 0, percent);
    }

    // Slips and rejections count alike, read from the journal for the line's bookmakers only.
    void firstToPlaceFromTheJournal()
    {
        Fixture f;
        for (int i = 0; i < 5; ++i) {
            const QDateTime at = start.addSecs(i * 3600);
            const auto legs =
                f.record(at, {{{u"Velvet Odds"_s, u"2.10"_s, u"50"_s}}, {{u"Copperline"_s, u"2.00"_s, u"52"_s}}});
            if (i == 0)
                f.reject(legs[0], at, 10);
            else
                f.place(legs[0], at, 10, u"2.10"_s, i == 1 ? u"40"_s : u"50"_s); // the second's stake cut
            f.place(legs[1], at, 20, i == 2 ? u"1.95"_s : u"2.00"_s, u"52"_s);
        }
        const std::optional<journal::FirstToPlace> advice =
            journal::firstToPlaceAt(f.journal, {u"copperline"_s, u"velvet odds"_s});
        QVERIFY(advice);
        QCOMPARE(advice->bookmaker, u"velvet odds"_s);
        QCOMPARE(QString::fromStdString(advice->share.get_str()), u"2/5"_s);
        QCOMPARE(advice->percent, 40);
    }
};

QTEST_GUILESS_MAIN(TestPlacementStats)
#include "tst_placementstats.moc"
