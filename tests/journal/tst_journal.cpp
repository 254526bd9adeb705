// The trade journal on a real local database: recording, editing, settling, voiding, deleting with undo, the
// filters and totals, the migration that brings it in, and the backup.

#include "journal/journal.h"
#include "store/localdb.h"
#include "store/sqlite.h"
#include "tests/journal/smallfilesystem.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using journal::Journal;
using journal::JournalFilter;
using journal::JournalTrade;
using journal::LegState;
using journal::Placement;
using journal::RecordedLeg;
using journal::RecordedTrade;
using journal::TradeState;
using store::Failure;
using store::LocalDatabase;

// Drives the journal through its public calls against a SQLite file in a temporary folder, then
// reads the trades back and compares texts and figures. Most tests build a Fixture, record one of
// the two sample trades, act on it and look at the result. The tests of refusals take a snapshot
// of the journal before the action and compare it afterwards. Others start from a file with an
// older schema, from thousands of rows written by SQL, or from a disk that refuses writes.
Q_DECLARE_METATYPE(RecordedTrade)
Q_DECLARE_METATYPE(JournalFilter)

namespace {

// Noon keeps the seconds and minutes that tests add well inside the same day, while addDays(1)
// gives 31 March, still in the same month.
const QDateTime start(QDate(2026, 3, 30), QTime(12, 0), Qt::UTC);

// The order of the members matters. They are built from top to bottom, so the folder exists before
// the database opens in it, and destroyed from bottom to top, so the database closes before the
// folder is removed.
struct Fixture
{
    QTemporaryDir dir;
    QDateTime clock = start;
    LocalDatabase database{dir.filePath(u"local.sqlite"_s)};
    // The function reads the clock member at the time of the call, so a test moves the journal's
    // time by assigning to f.clock. It holds the address of this Fixture, which must therefore
    // stay where it was built.
    Journal journal{database, [this] { return clock; }};

    // Runs over the journal's own connection and gives the first column of the first row, or an
    // empty text when there is no row. Tests use it to look at the tables behind the journal's
    // back.
    QString scalar(std::string_view sql)
    {
        store::sql::Statement query = database.db().prepare(sql);
        return query.step() ? query.text(0) : QString();
    }
};

// The figures many tests rest on: if Nadal wins, 48.78 * 1.10 = 53.66 less 51.22 gives 2.44; if
// Federer wins, 51.22 less 5 % commission is 48.66, less 48.78 gives -0.12. Changing a stake or
// price here changes the expected texts all through the file.
RecordedTrade twoWay(const QString &players = u"Nadal v Federer"_s, const QString &stakeB = u"51.22"_s)
{
    RecordedTrade trade;
    trade.sport = u"Tennis"_s;
    trade.eventDate = u"31/3"_s;
    trade.players = players;
    trade.legs = {{u"Velvet Odds"_s, u"Nadal"_s, u"2.10"_s, u"0"_s, u"48.78"_s},
                  {u"Copperline"_s, u"Federer"_s, u"2.00"_s, u"5"_s, stakeB}};
    return trade;
}

// The stakes add up to 93.15 and the outcomes pay 99.99, 99.995 and 100, so the worst case is
// 6.84. Two details are deliberate test data: the empty commission on the first leg must be read
// as 0, and the lower-case copperline must match Copperline in filters and totals.
RecordedTrade threeWay()
{
    RecordedTrade trade;
    trade.sport = u"Soccer"_s;
    trade.eventDate = u"1/4"_s;
    trade.players = u"Hull v Leeds"_s;
    trade.legs = {{u"Velvet Odds"_s, u"Hull"_s, u"3.00"_s, u""_s, u"33.33"_s},
                  {u"Wildmere"_s, u"Draw"_s, u"3.50"_s, u"0"_s, u"28.57"_s},
                  {u"copperline"_s, u"Leeds"_s, u"3.20"_s, u"0"_s, u"31.25"_s}};
    return trade;
}

// Gives texts such as "won 66.66" or "lost -28.57", with a dash in place of a result that is still
// empty, so one comparison covers the states and results of a whole trade.
QStringList legStates(const JournalTrade &trade)
{
    QStringList states;
    for (const auto &leg : trade.legs)
        states << journal::stateText(leg.state) + u' ' + (leg.result.isEmpty() ? u"-"_s : leg.result);
    return states;
}

// Every figure and text the journal reads for a trade, in one line per trade and leg.
QStringList described(const JournalTrade &trade)
{
    // The texts go in through the form of arg() that takes several at once and replaces them in a
    // single pass. A percent sign followed by a digit in a player's name is therefore not taken
    // for another placeholder.
    QStringList lines{u"%1 %2 %3 %4 %5 %6 %7 %8 %9"_s.arg(trade.id)
                          .arg(trade.when.toMSecsSinceEpoch())
                          .arg(trade.sport, trade.eventDate, trade.players, journal::stateText(trade.state),
                               trade.winningOutcome, trade.expectedProfit, trade.realisedProfit)};
    for (const auto &leg : trade.legs)
        lines << u"  %1 %2 %3 %4 %5 %6 %7 %8 %9"_s.arg(leg.id).arg(leg.bookmaker, leg.outcome, leg.odds, leg.commission,
                                                                   leg.stake, journal::stateText(leg.state), leg.result,
                                                                   journal::placementText(leg.placement)) +
                     u" %1 %2 %3"_s.arg(leg.plannedOdds, leg.plannedStake).arg(leg.placedAt.toMSecsSinceEpoch());
    return lines;
}

// Trades of three legs each, written straight into the journal's tables in one transaction, as recording would.
void writeTrades(LocalDatabase &database, int trades)
{
    store::sql::Database &db = database.db();
    // One transaction around the whole loop: without it SQLite would commit after each insert,
    // which is 16,000 commits for 4,000 trades.
    store::sql::Transaction transaction(db, store::sql::Transaction::Kind::Immediate);
    store::sql::Statement trade =
        db.prepare("INSERT INTO journal_trade (id, recorded_at, sport, event_date, players, state, recorded_profit, "
                   "expected_profit) VALUES (?1, ?2, 'Tennis', '31/3', ?3, 'open', '1.5', '1.5')");
    store::sql::Statement leg =
        db.prepare("INSERT INTO journal_leg (trade_id, position, bookmaker, outcome, odds, commission, stake, state) "
                   "VALUES (?1, ?2, ?3, ?4, '2.10', '0', ?5, 'open')");
    for (int id = 1; id <= trades; ++id) {
        // SQLite refuses new values on a statement that has been stepped and not reset, so the
        // reset comes before the binds.
        trade.reset();
        trade.bind(1, std::int64_t{id});
        // The times rise by a minute per trade, in step with the ids, so ordering by time and
        // ordering by id give the same sequence.
        trade.bind(2, std::int64_t{start.toMSecsSinceEpoch() + qint64{id} * 60000});
        trade.bind(3, u"Player %1 v Player %2"_s.arg(id).arg(id + 1));
        trade.run();
        for (int position = 0; position < 3; ++position) {
            leg.reset();
            leg.bind(1, std::int64_t{id});
            leg.bind(2, position);
            // Three neighbouring numbers modulo 7 are always different, so the legs of a trade are
            // at three bookmakers. Trade 6 gets 6, 0 and 1.
            leg.bind(3, u"Bookmaker %1"_s.arg((id + position) % 7));
            leg.bind(4, u"Outcome %1"_s.arg(position));
            // The stake spells out where the leg belongs: 12.1 is position 1 of trade 12. A leg
            // read into the wrong trade shows up at once in the comparison.
            leg.bind(5, u"%1.%2"_s.arg(id).arg(position));
            leg.run();
        }
    }
    transaction.commit();
}

// What keeps the journal from writing, and the words that tell it.
enum class Obstacle
{
    HeldLock,       // another program in a write transaction
    FullDisk,       // not one byte more fits
    ReadOnlyFolder, // a read-only mount, which root cannot write either
};

// The actions that perform() can run. They are test data, crossed with the obstacles, so a new
// value needs a case in perform() and a row with its wording in the table of actions.
enum class Action
{
    Record,
    Settle,
    VoidLeg,
    EditLeg,
    Delete,
    Undo,
    MarkPlaced,
    MarkRejected,
    Revise,
};

// Runs one action of the journal on trade 1 (open, two legs) or on trade 2 (the one deleted last).
void perform(Journal &journal, Action action)
{
    // Looked up before the switch, also for actions that don't use it, so trade 1 must exist and
    // have two legs whichever action is run.
    const std::int64_t leg = journal.trade(1)->legs[1].id;
    switch (action) {
    case Action::Record:
        // The players' names return in the expected message, "Recording the trade Hull v Leeds",
        // so the two must be changed together.
        journal.record(twoWay(u"Hull v Leeds"_s));
        break;
    case Action::Settle:
        journal.settle(1, u"Nadal"_s);
        break;
    case Action::VoidLeg:
        journal.voidLeg(leg);
        break;
    case Action::EditLeg:
        journal.editLeg(leg, u"2.05"_s, u"5"_s, u"51.22"_s);
        break;
    case Action::Delete:
        journal.deleteTrade(1);
        break;
    case Action::Undo:
        // Needs a deletion to take back: the caller must have deleted trade 2 beforehand.
        journal.undoDelete();
        break;
    case Action::MarkPlaced:
        journal.markPlaced(leg, u"1.95"_s, u"50"_s);
        break;
    case Action::MarkRejected:
        journal.markRejected(leg);
        break;
    case Action::Revise:
        // The id names an existing leg, so bookmaker and outcome are passed empty; the new odds,
        // commission and stake follow.
        journal.reviseLegs(1, {{leg, {}, {}, u"2.05"_s, u"5"_s, u"52"_s}});
        break;
    }
}

// Everything the journal shows, to see that a failed action changed nothing.
QStringList everything(Journal &journal)
{
    QStringList lines;
    for (const JournalTrade &trade : journal.trades())
        lines << described(trade);
    // A deleted trade is not among those listed, so this line is what shows that one is still
    // waiting to be brought back.
    lines << (journal.canUndoDelete() ? u"undo"_s : u"no undo"_s);
    return lines;
}

} // namespace

// These stand outside the unnamed namespace because the macro specialises a Qt template, which has
// to be done at global scope.
Q_DECLARE_METATYPE(Obstacle)
Q_DECLARE_METATYPE(Action)

class TestJournal final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt's standard paths now point to test folders, so nothing here can reach the user's own
        // data.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TZ", "UTC"); // the filters and totals count days and months in local time
    }

    void versionTwoDatabaseGainsTheJournalAndKeepsItsRows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        // Lays down the file with the schema of version 2, so that opening it further down has a
        // real migration to do.
        LocalDatabase::createAtVersion(path, 2);
        {
            // The inner block closes this plain connection before the LocalDatabase opens the same
            // file.
            store::sql::Database db(path, store::sql::Database::OpenMode::ReadWrite);
            db.execute("INSERT INTO bookmaker_terms VALUES ('Velvet Odds', '2.5', '0.01');"
                       "INSERT INTO line_history (identity, first_seen, figure) VALUES (42, 1700000000000, 1.25)");
        }
        LocalDatabase local(path);
        QCOMPARE(local.db().userVersion(), LocalDatabase::latestVersion);
        // The terms live in the bookmaker's account since.
        store::sql::Statement kept = local.db().prepare(
            "SELECT (SELECT group_concat(bookmaker || ' ' || commission || ' ' || step) FROM account) || ' / ' "
            "|| "
            "(SELECT group_concat(identity || ' ' || first_seen || ' ' || figure) FROM line_history)");
        QVERIFY(kept.step());
        // In SQL a group_concat over no rows is NULL, and NULL joined to a text is NULL again. If
        // either table had lost its row, the whole text would be missing, not just half of it.
        QCOMPARE(kept.text(0), u"Velvet Odds 2.5 0.01 / 42 1700000000000 1.25"_s);
        Journal journal(local);
        QVERIFY(journal.record(twoWay()) > 0);
        QCOMPARE(journal.trades().size(), std::size_t{1});
    }

    void recordedTradeKeepsEveryTextAndItsWorstCase()
    {
        Fixture f;
        // Quotes, markup, a formula, a blank in the middle and a thousand two-byte letters: the
        // journal must store the text as it is, since guarding and escaping belong to the places
        // that show or export it.
        RecordedTrade trade = twoWay(u"\"O'Brien\" <b>v</b> =HYPERLINK(\"http://x\") "_s + QString(1000, u'é'));
        trade.legs[0].bookmaker = u"=cmd|' /C calc'!A0"_s;
        const std::int64_t id = f.journal.record(trade);
        const std::optional<JournalTrade> stored = f.journal.trade(id);
        // Stops the test here when no trade came back, before the lines below look inside an empty
        // optional.
        QVERIFY(stored);
        QCOMPARE(stored->players, trade.players);
        QCOMPARE(stored->legs[0].bookmaker, trade.legs[0].bookmaker);
        QCOMPARE(stored->when, start);
        QCOMPARE(stored->sport, u"Tennis"_s);
        QCOMPARE(stored->eventDate, u"31/3"_s);
        QCOMPARE(stored->state, TradeState::Open);
        QCOMPARE(stored->legs.size(), std::size_t{2});
        QCOMPARE(stored->legs[1].odds, u"2.00"_s);
        QCOMPARE(stored->legs[1].commission, u"5"_s);
        QCOMPARE(stored->legs[1].stake, u"51.22"_s);
        QCOMPARE(stored->expectedProfit, u"-0.12"_s); // Federer wins: 51.22 * 0.95 - 48.78
        QCOMPARE(stored->recordedProfit, u"-0.12"_s);
        // Empty, not zero: an open trade has no realised profit yet, while a void one has a profit
        // of 0.
        QCOMPARE(stored->realisedProfit, QString());
        QCOMPARE(legStates(*stored), (QStringList{u"open -"_s, u"open -"_s}));
        // Odds and stakes must be stored as text. In a numeric column SQLite would turn "2.00"
        // into a number, and the digits as typed would be lost.
        QCOMPARE(f.scalar("SELECT typeof(stake) || typeof(odds) FROM journal_leg LIMIT 1"), u"texttext"_s);
    }

    void theRecordingWindowsWorstCaseIsKept()
    {
        Fixture f;
        RecordedTrade trade = threeWay();
        trade.worstCaseProfit = u"6.84"_s;
        const std::optional<JournalTrade> stored = f.journal.trade(f.journal.record(trade));
        QCOMPARE(stored->recordedProfit, u"6.84"_s);
        // The legs themselves also work out to 6.84 (33.33 * 3.00 less 93.15), so the given figure
        // and the calculated one agree.
        QCOMPARE(stored->expectedProfit, u"6.84"_s);
        QCOMPARE(stored->legs[0].commission, u"0"_s); // left empty: no commission
    }

    void badTradesAreRefusedAndLeaveNothing_data()
    {
        QTest::addColumn<RecordedTrade>("trade");
        QTest::addColumn<QString>("message");
        RecordedTrade noLegs = twoWay();
        noLegs.legs.clear();
        QTest::newRow("no legs") << noLegs << u"A trade needs at least one leg"_s;
        RecordedTrade badOdds = twoWay();
        // The messages count legs from 1, so index 1 is told as "Leg 2".
        badOdds.legs[1].odds = u"2,00"_s;
        QTest::newRow("odds with a comma") << badOdds << u"Leg 2: The odds '2,00' is not a number"_s;
        RecordedTrade cent = twoWay(u"x"_s, u"51.225"_s);
        QTest::newRow("part of a cent") << cent << u"Leg 2: The stake '51.225' must be in whole cents"_s;
        RecordedTrade noBookmaker = twoWay();
        // Blanks alone count as no name.
        noBookmaker.legs[0].bookmaker = u"  "_s;
        QTest::newRow("no bookmaker") << noBookmaker << u"Leg 1: the bookmaker is missing"_s;
        RecordedTrade evens = twoWay();
        evens.legs[0].odds = u"1"_s;
        QTest::newRow("odds of 1") << evens << u"Leg 1: The odds '1' must be above 1"_s;
        RecordedTrade shownProfit = twoWay();
        // The profit shown by the recording window has to come as a bare number; with the currency
        // behind it the whole trade is refused, though its legs are good.
        shownProfit.worstCaseProfit = u"2.44 EUR"_s;
        QTest::newRow("shown profit not a number") << shownProfit << u"'2.44 EUR' is not a valid number"_s;
    }
    void badTradesAreRefusedAndLeaveNothing()
    {
        QFETCH(RecordedTrade, trade);
        QFETCH(QString, message);
        Fixture f;
        try {
            f.journal.record(trade);
            QFAIL("recorded a bad trade");
        } catch (const Failure &failure) {
            QCOMPARE(failure.message(), message);
        }
        // Counted in the tables and not through trades(), so that a leg left without its trade, or
        // a trade left without legs, would be found too.
        QCOMPARE(f.scalar("SELECT count(*) FROM journal_trade"), u"0"_s);
        QCOMPARE(f.scalar("SELECT count(*) FROM journal_leg"), u"0"_s);
    }

    void settlingAndVoidingWorkOutTheRealisedProfit_data()
    {
        QTest::addColumn<QString>("winner");
        QTest::addColumn<int>("voidLeg"); // -1: none
        // The state travels as an int, which QTest already knows, so TradeState needs no metatype
        // declaration.
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("legs");
        QTest::addColumn<QString>("realised");
        QTest::addColumn<QString>("expected");
        QTest::newRow("home wins") << u"Hull"_s << -1 << int(TradeState::Settled)
                                   << QStringList{u"won 66.66"_s, u"lost -28.57"_s, u"lost -31.25"_s} << u"6.84"_s
                                   << u"6.84"_s;
        // 28.57 * 2.50 is 71.425, exactly between two cents. Rounding half to even gives 71.42,
        // and 71.42 - 33.33 - 31.25 = 6.84; rounding up would give 6.85.
        QTest::newRow("draw wins, half a cent to even")
            << u"Draw"_s << -1 << int(TradeState::Settled)
            << QStringList{u"lost -33.33"_s, u"won 71.42"_s, u"lost -31.25"_s} << u"6.84"_s << u"6.84"_s;
        // The outcome of a void leg can still win. Leeds pays nothing then, and the other two
        // stakes are lost: -33.33 - 28.57 = -61.90, written without the trailing zero.
        QTest::newRow("void leg, then its outcome wins")
            << u"Leeds"_s << 2 << int(TradeState::Settled)
            << QStringList{u"lost -33.33"_s, u"lost -28.57"_s, u"void 0"_s} << u"-61.9"_s << u"-61.9"_s;
        // With the Hull leg void, a Hull win is still counted as possible and loses both remaining
        // stakes: -28.57 - 31.25 = -59.82. A draw or a Leeds win would bring about 40.
        QTest::newRow("void leg, open trade")
            << QString() << 0 << int(TradeState::Open) << QStringList{u"void 0"_s, u"open -"_s, u"open -"_s}
            << QString() << u"-59.82"_s;
    }
    void settlingAndVoidingWorkOutTheRealisedProfit()
    {
        QFETCH(QString, winner);
        QFETCH(int, voidLeg);
        QFETCH(int, state);
        QFETCH(QStringList, legs);
        QFETCH(QString, realised);
        QFETCH(QString, expected);
        Fixture f;
        const std::int64_t id = f.journal.record(threeWay());
        // A second open trade stands by to show that settling and voiding touch one trade and not
        // its neighbour.
        const std::int64_t other = f.journal.record(twoWay());
        // Voiding comes before settling, so settle() has to leave the void leg as it is and not
        // mark it won or lost.
        if (voidLeg >= 0)
            f.journal.voidLeg(f.journal.trade(id)->legs[std::size_t(voidLeg)].id);
        if (!winner.isEmpty())
            f.journal.settle(id, winner);
        const std::optional<JournalTrade> trade = f.journal.trade(id);
        QCOMPARE(int(trade->state), state);
        QCOMPARE(legStates(*trade), legs);
        QCOMPARE(trade->realisedProfit, realised);
        QCOMPARE(trade->expectedProfit, expected);
        QCOMPARE(trade->winningOutcome, winner);
        QCOMPARE(f.journal.trade(other)->state, TradeState::Open); // the other trade is untouched
    }

    void everyLegVoidMakesTheTradeVoid()
    {
        Fixture f;
        const std::int64_t id = f.journal.record(twoWay());
        f.journal.settle(id, u"Nadal"_s);
        // The leg ids are taken from this copy, which does not change while the legs are voided
        // one after the other.
        const std::optional<JournalTrade> settled = f.journal.trade(id);
        for (const auto &leg : settled->legs)
            f.journal.voidLeg(leg.id);
        const std::optional<JournalTrade> trade = f.journal.trade(id);
        // The trade had been settled, so voiding its last leg has to take it from Settled to Void
        // and its profit from 2.44 to 0.
        QCOMPARE(trade->state, TradeState::Void);
        QCOMPARE(trade->realisedProfit, u"0"_s);
        QCOMPARE(legStates(*trade), (QStringList{u"void 0"_s, u"void 0"_s}));
    }

    void settlingByAnUnknownOutcomeIsRefused()
    {
        Fixture f;
        const std::int64_t id = f.journal.record(twoWay());
        // Outcomes are compared with case: "nadal" is not "Nadal". The second call names a trade
        // that does not exist, as the one recorded is the only one.
        QVERIFY_THROWS_EXCEPTION(Failure, f.journal.settle(id, u"nadal"_s));
        QVERIFY_THROWS_EXCEPTION(Failure, f.journal.settle(id + 1, u"Nadal"_s));
        QCOMPARE(f.journal.trade(id)->state, TradeState::Open);
    }

    void editingALegWorksTheFiguresOutAgain()
    {
        Fixture f;
        const std::int64_t id = f.journal.record(twoWay());
        const std::int64_t leg = f.journal.trade(id)->legs[1].id;
        // The price moved before the second bet: 1.95 was all there was, with no commission.
        f.journal.editLeg(leg, u" 1.95 "_s, u""_s, u"51.22"_s);
        std::optional<JournalTrade> trade = f.journal.trade(id);
        // The blanks around the typed price are gone, and the empty commission in the next check
        // has become 0.
        QCOMPARE(trade->legs[1].odds, u"1.95"_s);
        QCOMPARE(trade->legs[1].commission, u"0"_s);
        // The same -0.12 as before is no sign that the edit was ignored: even odds less 5 %
        // commission and 1.95 without commission both leave 48.66.
        QCOMPARE(trade->expectedProfit, u"-0.12"_s); // 51.22 * 0.95 - 48.78, now without commission
        QCOMPARE(trade->recordedProfit, u"-0.12"_s);
        // A settled trade can still be edited. The winner stays, and the leg results and realised
        // profit are worked out again from the new stake.
        f.journal.settle(id, u"Nadal"_s);
        f.journal.editLeg(trade->legs[0].id, u"2.10"_s, u"0"_s, u"50"_s);
        trade = f.journal.trade(id);
        QCOMPARE(trade->realisedProfit, u"3.78"_s); // 50 * 1.10 - 51.22
        QCOMPARE(legStates(*trade), (QStringList{u"won 55"_s, u"lost -51.22"_s}));
        QCOMPARE(trade->expectedProfit, u"-1.34"_s); // Federer wins: 48.66 - 50

        QVERIFY_THROWS_EXCEPTION(Failure, f.journal.editLeg(leg, u"1.95"_s, u"0"_s, u"-1"_s));
        QCOMPARE(f.journal.trade(id)->legs[1].stake, u"51.22"_s);
    }

    void deletionCanBeUndoneUntilTheNextOne()
    {
        Fixture f;
        const std::int64_t first = f.journal.record(twoWay(u"first"_s));
        const std::int64_t second = f.journal.record(twoWay(u"second"_s));
        f.journal.settle(first, u"Nadal"_s);
        QVERIFY(!f.journal.canUndoDelete());
        // With nothing to bring back the call is no error: it returns 0, which is not the id of a
        // trade.
        QCOMPARE(f.journal.undoDelete(), std::int64_t{0});

        // After this the trade is gone from the list, from the lookup by id and for settling,
        // though its rows are still kept for the undo.
        f.journal.deleteTrade(first);
        QCOMPARE(f.journal.trades().size(), std::size_t{1});
        QVERIFY(!f.journal.trade(first));
        QVERIFY_THROWS_EXCEPTION(Failure, f.journal.settle(first, u"Nadal"_s));
        QVERIFY(f.journal.canUndoDelete());
        // Returns the id of the trade brought back, and uses up the undo: canUndoDelete() is false
        // again below.
        QCOMPARE(f.journal.undoDelete(), first);
        const std::optional<JournalTrade> back = f.journal.trade(first);
        QVERIFY(back);
        QCOMPARE(back->realisedProfit, u"2.44"_s); // settled figures come back as they were
        QVERIFY(!f.journal.canUndoDelete());

        f.journal.deleteTrade(first);
        f.journal.deleteTrade(second); // the first goes for good
        QCOMPARE(f.journal.undoDelete(), second);
        // One deletion is kept, not a stack of them. The second undo finds nothing, although two
        // trades were deleted.
        QCOMPARE(f.journal.undoDelete(), std::int64_t{0});
        QCOMPARE(f.journal.trades().size(), std::size_t{1});
        QCOMPARE(f.scalar("SELECT count(*) FROM journal_leg"), u"2"_s); // its legs went with it
        QVERIFY_THROWS_EXCEPTION(Failure, f.journal.deleteTrade(first));
    }

    // A trade recorded from a plan is placed leg by leg: each leg keeps its plan beside the odds and stake the
    // bookmaker took, a rejected leg is void, and a new plan for the rest replaces the legs still to place.
    void legsArePlacedRejectedAndReplannedLegByLeg()
    {
        Fixture f;
        const std::int64_t id =
            f.journal.record(threeWay()); // Hull 3.00 x 33.33, Draw 3.50 x 28.57, Leeds 3.20 x 31.25
        JournalTrade trade = *f.journal.trade(id);
        QCOMPARE(trade.placement(), journal::Placement::Planned);
        for (const journal::JournalLeg &leg : trade.legs) {
            QCOMPARE(leg.placement, journal::LegPlacement::Planned);
            // At recording the plan and the leg's own figures are the same; they part when the leg
            // is placed at other odds or another stake.
            QCOMPARE(leg.plannedOdds + u' ' + leg.plannedStake, leg.odds + u' ' + leg.stake);
        }
        // Two different times show where placedAt comes from: the placed leg gets the time passed
        // in, 95 seconds after the start, and the rejected one gets the journal's clock, at 140
        // seconds.
        const QDateTime taken = start.addSecs(95);
        f.journal.markPlaced(trade.legs[0].id, u" 2.90 "_s, u"30"_s, taken); // taken at worse odds, a smaller stake
        f.clock = start.addSecs(140);
        f.journal.markRejected(trade.legs[1].id);
        trade = *f.journal.trade(id);
        QCOMPARE(trade.placement(), journal::Placement::PartlyPlaced);
        // mid(1) drops the line of the trade itself and keeps its legs. The two blanks after
        // "open" surround an empty result. The leg still to place has no valid time, and the
        // expected text puts an invalid QDateTime through the same call, so both sides give the
        // same number.
        QCOMPARE(described(trade).mid(1),
                 (QStringList{u"  %1 Velvet Odds Hull 2.90 0 30 open  placed 3.00 33.33 %2"_s.arg(trade.legs[0].id)
                                  .arg(taken.toMSecsSinceEpoch()),
                              u"  %1 Wildmere Draw 3.50 0 28.57 void 0 rejected 3.50 28.57 %2"_s.arg(trade.legs[1].id)
                                  .arg(f.clock.toMSecsSinceEpoch()),
                              u"  %1 copperline Leeds 3.20 0 31.25 open  planned 3.20 31.25 %2"_s.arg(trade.legs[2].id)
                                  .arg(QDateTime().toMSecsSinceEpoch())}));
        // 30 * 2.90 = 87 if Hull wins, 100 with Leeds; a draw loses both stakes: -61.25.
        QCOMPARE(trade.expectedProfit, u"-61.25"_s);
        QCOMPARE(trade.recordedProfit, u"6.84"_s); // the plan's, as recorded

        // The re-plan: a new stake on Leeds, the draw again at another bookmaker.
        f.journal.reviseLegs(id, {{trade.legs[2].id, {}, {}, u"3.25"_s, u"0"_s, u"27"_s},
                                  {0, u"Brisk Bet"_s, u"Draw"_s, u"3.40"_s, u"0"_s, u"25.60"_s}});
        trade = *f.journal.trade(id);
        // Three legs and one added under id 0. The rejected leg is not replaced; it stays in the
        // trade as void.
        QCOMPARE(trade.legs.size(), std::size_t{4});
        // Re-planning a leg changes both its plan and its current figures, unlike placing it,
        // which leaves the plan alone.
        QCOMPARE(trade.legs[2].plannedOdds + u' ' + trade.legs[2].stake, u"3.25 27"_s);
        QCOMPARE(trade.legs[3].bookmaker + u' ' + trade.legs[3].outcome + u' ' +
                     journal::placementText(trade.legs[3].placement),
                 u"Brisk Bet Draw planned"_s);
        QCOMPARE(trade.placement(), journal::Placement::PartlyPlaced);
        // Hull 87 - 82.60 = 4.40; Draw 87.04 - 82.60 = 4.44; Leeds 87.75 - 82.60 = 5.15.
        QCOMPARE(trade.expectedProfit, u"4.4"_s);
        f.journal.markPlaced(trade.legs[2].id, u"3.25"_s, u"27"_s);
        f.journal.markPlaced(trade.legs[3].id, u"3.40"_s, u"25.60"_s);
        // The rejected leg does not hold the trade back: with the other three placed, the whole
        // counts as placed.
        QCOMPARE(f.journal.trade(id)->placement(), journal::Placement::Placed);
        // Two legs carry the outcome Draw. The rejected one stays void at 0, and the new one wins
        // 25.60 * 2.40 = 61.44; less the stakes of 30 and 27 that leaves 4.44.
        f.journal.settle(id, u"Draw"_s);
        trade = *f.journal.trade(id);
        QCOMPARE(trade.realisedProfit, u"4.44"_s);
        QCOMPARE(legStates(trade), (QStringList{u"lost -30"_s, u"void 0"_s, u"lost -27"_s, u"won 61.44"_s}));
    }

    // Legs still planned when their trade settles were placed as planned: the trader settles what was bet.
    void settlingTakesTheLegsStillPlannedAsPlaced()
    {
        Fixture f;
        const std::int64_t id = f.journal.record(twoWay());
        // One leg is placed exactly as planned and the other left alone, so the realised profit
        // must be the plain 2.44 of the sample trade.
        f.journal.markPlaced(f.journal.trade(id)->legs[0].id, u"2.10"_s, u"48.78"_s);
        f.journal.settle(id, u"Nadal"_s);
        const JournalTrade trade = *f.journal.trade(id);
        QCOMPARE(trade.legs[1].placement, journal::LegPlacement::Placed);
        QVERIFY(!trade.legs[1].placedAt.isValid()); // no time of placing was told
        QCOMPARE(trade.realisedProfit, u"2.44"_s);
    }

    void badPlacementsAreRefusedAndChangeNothing_data()
    {
        // This text steers the test: its first word picks the call (place, reject or revise), its
        // last word what is done to the trade beforehand. "place settled" settles the trade and
        // then tries to place a leg.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("odds");
        QTest::addColumn<QString>("stake");
        QTest::addColumn<QString>("told");
        QTest::newRow("odds not a number")
            << u"place"_s << u"2,10"_s << u"10"_s << u"The accepted odds '2,10' are not a number"_s;
        QTest::newRow("no odds") << u"place"_s << u""_s << u"10"_s << u"The accepted odds '' are not a number"_s;
        QTest::newRow("odds of 1") << u"place"_s << u"1"_s << u"10"_s << u"The accepted odds must be above 1"_s;
        QTest::newRow("stake not a number")
            << u"place"_s << u"2.10"_s << u"ten"_s << u"The accepted stake 'ten' is not a number"_s;
        QTest::newRow("stake of 0") << u"place"_s << u"2.10"_s << u"0"_s << u"The accepted stake must be above 0"_s;
        QTest::newRow("negative stake") << u"place"_s << u"2.10"_s << u"-5"_s
                                        << u"The accepted stake must be above 0"_s;
        QTest::newRow("part of a cent") << u"place"_s << u"2.10"_s << u"10.005"_s
                                        << u"The accepted stake must be in whole cents"_s;
        // The number is 1 because the trade is the first one recorded in a fresh database.
        QTest::newRow("a settled trade") << u"place settled"_s << u"2.10"_s << u"10"_s
                                         << u"Trade 1 is settled: its legs stay as they are"_s;
        // Rejecting takes neither odds nor stake, so both are left empty.
        QTest::newRow("rejecting in a settled trade")
            << u"reject settled"_s << QString() << QString() << u"Trade 1 is settled: its legs stay as they are"_s;
        QTest::newRow("a voided leg") << u"place void"_s << u"2.10"_s << u"10"_s << u"That leg is void"_s;
        QTest::newRow("re-planning a placed leg")
            << u"revise placed"_s << u"2.10"_s << u"10"_s
            << u"The leg at Velvet Odds is no longer to place: only planned legs can be re-planned"_s;
        // Leg 1 counts within the list handed to reviseLegs().
        QTest::newRow("re-planning at bad odds")
            << u"revise"_s << u"0.5"_s << u"10"_s << u"Leg 1: The odds '0.5' must be above 1"_s;
        QTest::newRow("a leg no longer there")
            << u"place gone"_s << u"2.10"_s << u"10"_s << u"That leg is no longer in the journal"_s;
    }

    void badPlacementsAreRefusedAndChangeNothing()
    {
        QFETCH(QString, what);
        QFETCH(QString, odds);
        QFETCH(QString, stake);
        QFETCH(QString, told);
        Fixture f;
        const std::int64_t id = f.journal.record(twoWay());
        f.journal.record(twoWay(u"Hull v Leeds"_s));
        // Fetched before the preparations, because after the deletion in the "gone" case the trade
        // can't be looked up any more.
        std::int64_t leg = f.journal.trade(id)->legs[0].id;
        if (what.endsWith(u"settled"_s))
            f.journal.settle(id, u"Nadal"_s);
        if (what.endsWith(u"void"_s))
            f.journal.voidLeg(leg);
        // Plain "place" does not end in "placed", so this step runs for the re-planning of a
        // placed leg alone.
        if (what.endsWith(u"placed"_s))
            f.journal.markPlaced(leg, u"2.10"_s, u"48.78"_s);
        if (what.endsWith(u"gone"_s))
            f.journal.deleteTrade(id);
        // Taken after the preparations, so the comparison at the end covers just the refused call.
        const QStringList before = everything(f.journal);
        try {
            if (what.startsWith(u"place"_s))
                f.journal.markPlaced(leg, odds, stake);
            else if (what.startsWith(u"reject"_s))
                f.journal.markRejected(leg);
            else
                f.journal.reviseLegs(id, {{leg, {}, {}, odds, u"0"_s, stake}});
            QFAIL("the journal took it");
        } catch (const Failure &failure) {
            // Looks for the reason anywhere in the message, which leaves room for other words
            // around it.
            QVERIFY2(failure.message().contains(told), qPrintable(failure.message()));
        }
        QCOMPARE(everything(f.journal), before);
    }

    // Legs recorded before plans were kept were placed when recorded: they stay placed, with no plan to compare.
    void legsRecordedBeforePlansWereKeptStayPlaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"local.sqlite"_s);
        // At version 4 the journal's tables exist already, and the rows below are written without
        // any plan.
        LocalDatabase::createAtVersion(path, 4);
        {
            store::sql::Database db(path, store::sql::Database::OpenMode::ReadWrite);
            db.execute("INSERT INTO journal_trade (id, recorded_at, sport, event_date, players, state, "
                       "recorded_profit, expected_profit) VALUES (1, 1700000000000, 'Tennis', '31/3', 'A v B', "
                       "'open', '1', '1');"
                       "INSERT INTO journal_leg (trade_id, position, bookmaker, outcome, odds, commission, stake, "
                       "state) VALUES (1, 0, 'Velvet Odds', 'A', '2.10', '0', '40', 'open')");
        }
        LocalDatabase local(path);
        Journal journal(local);
        const JournalTrade trade = *journal.trade(1);
        QCOMPARE(trade.placement(), journal::Placement::Placed);
        QCOMPARE(trade.legs[0].placement, journal::LegPlacement::Placed);
        QVERIFY(trade.legs[0].plannedOdds.isEmpty());
        std::vector<const JournalTrade *> all{&trade};
        // The 40 counts as money at stake. Had the migration made the leg planned, it would stand
        // under plannedStakeCents.
        QCOMPARE(journal::totalsOf(all).openStakeCents, 4000LL);
    }

    void filtersPickTradesByDayBookmakerAndState_data()
    {
        QTest::addColumn<JournalFilter>("filter");
        QTest::addColumn<QString>("players");
        // Recorded on 30 March, 31 March and 1 May (local time); the second is settled, one leg of the third placed.
        QTest::newRow("everything") << JournalFilter{} << u"a b c"_s;
        QTest::newRow("from a day on") << JournalFilter{QDate(2026, 3, 31), {}, {}, {}, {}} << u"b c"_s;
        // The last day counts in full: trade b, recorded at noon on 31 March, is within a range
        // that ends on that day. An empty field in a filter sets no limit.
        QTest::newRow("up to a day") << JournalFilter{{}, QDate(2026, 3, 31), {}, {}, {}} << u"a b"_s;
        QTest::newRow("one day") << JournalFilter{QDate(2026, 3, 31), QDate(2026, 3, 31), {}, {}, {}} << u"b"_s;
        QTest::newRow("empty range") << JournalFilter{QDate(2026, 4, 1), QDate(2026, 4, 30), {}, {}, {}} << u""_s;
        QTest::newRow("bookmaker without case") << JournalFilter{{}, {}, u"WILDMERE"_s, {}, {}} << u"c"_s;
        // Found on the second leg of a and b and on the third leg of c, where it is written in
        // lower case.
        QTest::newRow("bookmaker on any leg") << JournalFilter{{}, {}, u"copperline"_s, {}, {}} << u"a b c"_s;
        QTest::newRow("settled") << JournalFilter{{}, {}, {}, TradeState::Settled, {}} << u"b"_s;
        // Conditions are joined by "and": b is late enough but settled, a is open but too early.
        QTest::newRow("open, from a day on")
            << JournalFilter{QDate(2026, 3, 31), {}, {}, TradeState::Open, {}} << u"c"_s;
        QTest::newRow("void") << JournalFilter{{}, {}, {}, TradeState::Void, {}} << u""_s;
        QTest::newRow("planned") << JournalFilter{{}, {}, {}, {}, Placement::Planned} << u"a"_s;
        QTest::newRow("partly placed") << JournalFilter{{}, {}, {}, {}, Placement::PartlyPlaced} << u"c"_s;
        // Settling b made its legs placed, yet it is not shown, because a settled trade is past
        // the question of placing.
        QTest::newRow("placed: open only") << JournalFilter{{}, {}, {}, {}, Placement::Placed} << u""_s;
    }
    void filtersPickTradesByDayBookmakerAndState()
    {
        QFETCH(JournalFilter, filter);
        QFETCH(QString, players);
        Fixture f;
        f.journal.record(twoWay(u"a"_s));
        f.clock = start.addDays(1);
        f.journal.settle(f.journal.record(twoWay(u"b"_s)), u"Nadal"_s);
        RecordedTrade c = threeWay();
        c.players = u"c"_s;
        // A time given with the trade wins over the journal's clock, which stands at 31 March
        // here. One minute before midnight it would slip into the next day if the local zone were
        // ahead of UTC.
        c.when = QDateTime(QDate(2026, 5, 1), QTime(23, 59), Qt::UTC);
        const std::int64_t third = f.journal.record(c);
        const journal::JournalLeg first = f.journal.trade(third)->legs[0];
        f.journal.markPlaced(first.id, first.odds, first.stake);
        QStringList shown;
        for (const JournalTrade &trade : f.journal.trades()) {
            if (filter.matches(trade))
                shown << trade.players;
        }
        // The comparison also fixes the order: the trades come in the order of their recording
        // times.
        QCOMPARE(shown.join(u' '), players);
    }

    void totalsAddUpByBookmakerAndMonth()
    {
        Fixture f;
        const std::int64_t a = f.journal.record(twoWay(u"a"_s)); // settled: Nadal wins
        const std::int64_t b = f.journal.record(threeWay());     // one leg void, still open
        f.clock = QDateTime(QDate(2026, 4, 2), QTime(9, 0), Qt::UTC);
        const std::int64_t c = f.journal.record(twoWay(u"c"_s, u"50"_s)); // settled in April: Federer wins
        // Trade a is settled while the clock stands in April, yet its profit belongs to March
        // below: the month is that of the recording.
        f.journal.settle(a, u"Nadal"_s);
        f.journal.voidLeg(f.journal.trade(b)->legs[1].id);
        // Placed before the totals are taken, so that b shows three kinds of leg at once: placed,
        // void and still to place.
        f.journal.markPlaced(f.journal.trade(b)->legs[0].id, u"3.00"_s, u"33.33"_s); // Leeds is still to place
        f.journal.settle(c, u"Federer"_s);

        // The totals work on pointers into this vector, so it has to outlive them and must not
        // grow afterwards.
        const std::vector<JournalTrade> trades = f.journal.trades();
        std::vector<const JournalTrade *> all;
        for (const JournalTrade &trade : trades)
            all.push_back(&trade);
        const journal::JournalTotals totals = journal::totalsOf(all);
        // a: 53.66 - 51.22 = 2.44; c: 50 * 0.95 - 48.78 = -1.28.
        QCOMPARE(totals.realisedCents, 244LL - 128LL);
        QCOMPARE(totals.openStakeCents, 3333LL);    // b's placed leg
        QCOMPARE(totals.plannedStakeCents, 3125LL); // b's leg still to place: not staked, so no turnover either
        QCOMPARE(totals.trades, 3);
        // 2 + 3 + 2: the void leg and the one still to place are counted as legs, though neither
        // adds to the turnover.
        QCOMPARE(totals.legs, 7);
        QStringList bookmakers;
        for (const auto &row : totals.bookmakers)
            bookmakers << u"%1 %2 %3"_s.arg(row.name).arg(row.turnoverCents).arg(row.netCents);
        QCOMPARE(bookmakers, (QStringList{u"Copperline 10122 -372"_s, // 51.22 + 50; -51.22 + 47.5
                                          u"Velvet Odds 13089 488"_s, // 48.78 + 33.33 + 48.78; 53.66 - 48.78
                                          u"Wildmere 0 0"_s}));       // its only leg is void
        QCOMPARE(totals.months.size(), std::size_t{2});
        // A month is named by its first day.
        QCOMPARE(totals.months[0].month, QDate(2026, 3, 1));
        QCOMPARE(totals.months[0].realisedCents, 244LL);
        // Trades a and b. The open one counts as a trade of March but brings no realised profit.
        QCOMPARE(totals.months[0].trades, 2);
        QCOMPARE(totals.months[1].month, QDate(2026, 4, 1));
        QCOMPARE(totals.months[1].realisedCents, -128LL);
        QCOMPARE(totals.months[1].turnoverCents, 4878LL + 5000LL);
        long long net = 0;
        for (const auto &row : totals.bookmakers)
            net += row.netCents;
        // 488 - 372 + 0 = 116, the same as 244 - 128: splitting by bookmaker must neither lose a
        // cent nor count one twice.
        QCOMPARE(net, totals.realisedCents);
    }

    // A large journal is read in parts at once; it must read as the same trades, legs and order as reading each
    // trade alone does.
    void aLargeJournalReadsAsItsTradesOneByOne_data()
    {
        QTest::addColumn<bool>("legOutOfOrder");
        QTest::addColumn<bool>("deletedTrades");
        QTest::newRow("legs in their trades' order") << false << false;
        QTest::newRow("a leg added to an early trade last") << true << false;
        QTest::newRow("deleted trades and their legs among them") << false << true;
        QTest::newRow("both") << true << true;
    }

    void aLargeJournalReadsAsItsTradesOneByOne()
    {
        QFETCH(bool, legOutOfOrder);
        QFETCH(bool, deletedTrades);
        Fixture f;
        const int count = 4000; // 12,000 legs
        writeTrades(f.database, count);
        store::sql::Database &db = f.database.db();
        if (legOutOfOrder) {
            // Its number is the highest, so it comes last in the table, though it is the first trade's.
            db.execute("INSERT INTO journal_leg (trade_id, position, bookmaker, outcome, odds, commission, stake, "
                       "state) VALUES (2, 3, 'Late', 'Draw', '3.3', '0', '9.99', 'open')");
            // The same again in the middle of the journal. Position 3 puts the leg last within its
            // trade, wherever its row lies in the table.
            db.execute("INSERT INTO journal_leg (trade_id, position, bookmaker, outcome, odds, commission, stake, "
                       "state) VALUES (2000, 3, 'Late', 'Draw', '3.3', '0', '9.99', 'open')");
        }
        // The first and the last trade are among the five, so a read in parts also meets deleted
        // rows at both ends. Their legs stay in the table and must not end up with a neighbouring
        // trade.
        if (deletedTrades)
            db.execute("UPDATE journal_trade SET deleted_at = 1 WHERE id IN (1, 1000, 2001, 3000, 4000)");

        // Read in one go here, then trade by trade below; the two lists of texts must agree in
        // content and in order.
        const std::vector<JournalTrade> whole = f.journal.trades();
        QStringList read;
        for (const JournalTrade &trade : whole)
            read << described(trade);
        QStringList oneByOne;
        int found = 0;
        for (int id = 1; id <= count; ++id) {
            if (const std::optional<JournalTrade> trade = f.journal.trade(id)) {
                oneByOne << described(*trade);
                ++found;
            }
        }
        QCOMPARE(int(whole.size()), found);
        // Guards against both readings missing the same trades, which the comparison of the two
        // alone would not notice.
        QCOMPARE(found, deletedTrades ? count - 5 : count);
        QCOMPARE(read, oneByOne);
        if (legOutOfOrder)
            QCOMPARE(f.journal.trade(2)->legs.back().bookmaker, u"Late"_s);
    }

    // Every action that writes, against every way the file refuses: the box names the action, the file, the cause
    // in words and what to do, and the journal stays as it was.
    void actionsTheFileRefusesAreToldAndChangeNothing_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("cause");
        const std::pair<Obstacle, QString> obstacles[] = {
            {Obstacle::HeldLock, u"another program holds the file"_s},
            {Obstacle::FullDisk, u"the disk is full"_s},
            {Obstacle::ReadOnlyFolder, u"its folder is read-only"_s},
        };
        // These are the opening words expected in the message for each action, and they must fit
        // what perform() does, down to the trade numbers.
        const std::pair<Action, QString> actions[] = {
            {Action::Record, u"Recording the trade Hull v Leeds"_s},
            {Action::Settle, u"Settling trade 1"_s},
            {Action::VoidLeg, u"Voiding a leg"_s},
            {Action::EditLeg, u"Changing a leg"_s},
            {Action::Delete, u"Deleting trade 1"_s},
            {Action::Undo, u"Bringing back the trade deleted last"_s},
            {Action::MarkPlaced, u"Marking a leg placed"_s},
            {Action::MarkRejected, u"Marking a leg rejected"_s},
            {Action::Revise, u"Re-planning trade 1"_s},
        };
        // Three obstacles by nine actions make 27 rows, each named after its cause and action.
        for (const auto &[obstacle, cause] : obstacles) {
            for (const auto &[action, told] : actions)
                QTest::addRow("%s, %s", qPrintable(cause), qPrintable(told)) << obstacle << action << told << cause;
        }
    }

    void actionsTheFileRefusesAreToldAndChangeNothing()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(Action, action);
        QFETCH(QString, told);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        // Filled for the full disk and the read-only folder, which need a file system of their
        // own. It is declared before the databases, so they close before it goes away.
        std::optional<testsupport::SmallFileSystem> disk;
        if (obstacle != Obstacle::HeldLock) {
            disk.emplace();
            // Where such a file system can't be mounted, the row is skipped with the reason and
            // does not fail.
            if (!disk->isMounted())
                QSKIP(qPrintable(disk->whyNotMounted()));
        }
        const QString path = QDir(disk ? disk->path() : dir.path()).filePath(u"local.sqlite"_s);
        {
            // Prepares what perform() counts on: trade 1 open with two legs, and trade 2 deleted
            // last. The block closes the database again before the file system is made read-only.
            LocalDatabase database(path);
            Journal journal(database);
            journal.record(twoWay());
            journal.record(twoWay(u"Ajax v PSV"_s));
            journal.deleteTrade(2);
        }
        if (obstacle == Obstacle::ReadOnlyFolder)
            QVERIFY(disk->makeReadOnly());
        // Opened after the change to read-only, so opening and reading must work on such a folder;
        // what has to fail is the action.
        LocalDatabase database(path);
        Journal journal(database);
        const QStringList before = everything(journal);
        // Declared out here so that its transaction stays open while the action runs.
        store::sql::Database other;
        if (obstacle == Obstacle::HeldLock) {
            other = store::sql::Database(path, store::sql::Database::OpenMode::ReadWrite);
            // BEGIN IMMEDIATE takes the write lock at once, without writing anything, and holds it
            // until the ROLLBACK.
            other.execute("BEGIN IMMEDIATE");
            // The journal gives up waiting for the lock after 50 milliseconds, which keeps these
            // nine rows quick.
            database.db().setBusyTimeout(std::chrono::milliseconds(50));
        } else if (obstacle == Obstacle::FullDisk) {
            // Filled only now, as preparing the journal above needed the room.
            disk->fill();
        }
        try {
            perform(journal, action);
            QFAIL("the action went through");
        } catch (const Failure &failure) {
            const QString message = failure.message();
            // For example "Settling trade 1 failed on", then the path in the platform's own
            // spelling, a colon and "the disk is full".
            QVERIFY2(message.startsWith(told + u" failed on "_s + QDir::toNativeSeparators(path) + u": "_s + cause),
                     qPrintable(message));
            QVERIFY2(message.contains(u"Nothing is changed."_s), qPrintable(message));
            QCOMPARE(failure.kind(), Failure::Kind::Database);
        }
        // The obstacle is removed before the journal is read again, so the comparison sees the
        // file under ordinary conditions.
        if (obstacle == Obstacle::HeldLock)
            other.execute("ROLLBACK");
        else if (obstacle == Obstacle::FullDisk)
            disk->makeRoom();
        QCOMPARE(everything(journal), before);
    }

    void backupIsAConsistentCopyOfTheJournal()
    {
        Fixture f;
        f.journal.settle(f.journal.record(twoWay()), u"Federer"_s);
        const QString copy = f.dir.filePath(u"backup.sqlite"_s);
        f.journal.backupTo(copy);
        f.journal.record(threeWay()); // after the copy: not in it
        // The copy is opened like any local database, without a step to restore it first.
        LocalDatabase restored(copy);
        QCOMPARE(restored.db().userVersion(), LocalDatabase::latestVersion);
        // SQLite answers with the single row "ok" when it finds the file sound, and with
        // descriptions of the damage otherwise.
        store::sql::Statement check = restored.db().prepare("PRAGMA integrity_check");
        QVERIFY(check.step());
        QCOMPARE(check.text(0), u"ok"_s);
        Journal journal(restored);
        const std::vector<JournalTrade> trades = journal.trades();
        QCOMPARE(trades.size(), std::size_t{1});
        // The copy holds the settled figures too: Federer won, so the profit is -0.12.
        QCOMPARE(trades[0].realisedProfit, u"-0.12"_s);
    }
};

// The journal needs no windows, so the program runs on a QCoreApplication and works without a
// display.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
