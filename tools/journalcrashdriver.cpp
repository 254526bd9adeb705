// The victim and the judge of tools/journal-crashtest.
//
//   journalcrashdriver run DB FIRST [COUNT]
//       Opens the journal in DB and carries out the actions FIRST, FIRST+1, ... (COUNT of them, for ever without
//       COUNT): recording trades, marking their legs placed (as planned, at other odds or stake, corrected) or
//       rejected, re-planning the legs left to place, settling, voiding, editing, deleting and undoing trades, and
//       adding, changing, deleting and bringing back ledger entries, saving accounts and rates, in a fixed sequence.
//       Prints "ready" once open, "start N" before and "done N" after action N, each line flushed.
//   journalcrashdriver check DB REFERENCE DONE
//       Checks DB after a kill: PRAGMA integrity_check "ok", no broken foreign key, and every row exactly as the
//       first DONE actions leave it, or the first DONE+1 (the action under way finished before the kill). The
//       expected rows come from REFERENCE, a journal of its own brought forward through the same sequence (it
//       only ever moves forward, so it is reused from kill to kill). Prints the number of actions DB holds and
//       exits 0, or prints what is wrong and exits 1.

#include "journal/accounts.h"
#include "journal/journal.h"
#include "store/localdb.h"
#include "store/sqlite.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

namespace {

const qint64 base = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();

// Nine actions per round k = n / 9: seven on trade k, two on the accounts' ledger. Trade k's number is k + 1: a deleted
// trade keeps its row until the next deletion, and no trade is ever the newest when it goes for good, so numbers never
// shift.
std::int64_t tradeNumber(std::int64_t k)
{
    return k + 1;
}

journal::RecordedTrade tradeFor(std::int64_t k)
{
    static const QStringList hostile{QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"), QStringLiteral("<b>O'Brien</b>"),
                                     QStringLiteral("\"Quoted\", comma"), QString(1000, u'x')};
    journal::RecordedTrade trade;
    trade.sport = k % 2 ? QStringLiteral("Tennis") : QStringLiteral("Soccer");
    trade.eventDate = QStringLiteral("%1/%2").arg(1 + k % 28).arg(1 + k % 12);
    trade.players = QStringLiteral("Trade %1 ").arg(k) + hostile[std::size_t(k % 4)];
    const QString stake = QStringLiteral("%1.%2").arg(10 + k % 90).arg(k % 100, 2, 10, QLatin1Char('0'));
    trade.legs = {
        {QStringLiteral("Velvet Odds"), QStringLiteral("Home"), QStringLiteral("2.10"), QStringLiteral("0"), stake},
        {QStringLiteral("Copperline"), QStringLiteral("Away"), QStringLiteral("2.05"), QStringLiteral("5"), stake}};
    if (k % 3 == 0)
        trade.legs.push_back({QStringLiteral("Wildmere"), QStringLiteral("Draw"), QStringLiteral("3.4"),
                              QStringLiteral("2.5"), QStringLiteral("7.5")});
    return trade;
}

journal::LedgerEntry entryFor(std::int64_t k)
{
    static const QStringList bookmakers{QStringLiteral("Velvet Odds"), QStringLiteral("copperline"),
                                        QStringLiteral("Wildmere")};
    static const std::array kinds{journal::EntryKind::Deposit, journal::EntryKind::Withdrawal, journal::EntryKind::Fee,
                                  journal::EntryKind::Adjustment};
    journal::LedgerEntry entry;
    entry.bookmaker = bookmakers[k % 3];
    entry.kind = kinds[std::size_t(k % 4)];
    entry.date = QDate(2026, 1, 1).addDays(k % 365);
    entry.amount =
        QStringLiteral("%1%2.%3")
            .arg(entry.kind == journal::EntryKind::Adjustment && k % 8 == 3 ? QStringLiteral("-") : QString())
            .arg(1 + k % 500)
            .arg(k % 100, 2, 10, QLatin1Char('0'));
    entry.note = k % 5 == 0 ? QStringLiteral("=SUM(A1) \"note\", ") + QString::number(k) : QString();
    return entry;
}

// The ledger's side of round k: an entry added, then changed, deleted, brought back, or the account saved.
void actOnLedger(journal::Accounts &accounts, std::int64_t k, bool adding)
{
    if (adding) {
        accounts.addEntry(entryFor(k));
        return;
    }
    const std::vector<journal::LedgerEntry> entries = accounts.entries();
    const auto newest =
        std::max_element(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    switch (k % 4) {
    case 0:
        if (newest != entries.end()) {
            journal::LedgerEntry changed = *newest;
            changed.amount = QStringLiteral("%1.25").arg(10 + k % 70);
            changed.note = QStringLiteral("changed in round %1").arg(k);
            accounts.editEntry(changed);
        }
        break;
    case 1:
        if (newest != entries.end())
            accounts.deleteEntry(newest->id);
        break;
    case 2:
        accounts.undoDelete();
        break;
    case 3: { // one action, one transaction: the account or a rate
        if (k % 8 == 3) {
            accounts.setRate(
                {QStringLiteral("USD"), QDate(2026, 1, 1).addDays(k % 30), QStringLiteral("1.%1").arg(k % 90 + 10)});
            break;
        }
        journal::Account account = accounts.account(entryFor(k).bookmaker);
        account.state = k % 3 == 0 ? journal::AccountState::Limited : journal::AccountState::Open;
        account.note = QStringLiteral("round %1").arg(k);
        account.largestStake = QStringLiteral("%1").arg(50 + k % 200);
        accounts.saveAccount(account);
        break;
    }
    }
}

// What the bookmakers made of trade k's plan: the first leg taken as planned or at other odds and a cut stake,
// the second taken or rejected, then a new plan for what is left (a leg for the rejected outcome, the draw's stake
// again) or a correction of the first leg's odds.
void place(journal::Journal &journal, std::int64_t k, int step)
{
    const std::int64_t id = tradeNumber(k);
    const journal::JournalTrade trade = *journal.trade(id);
    switch (step) {
    case 0: {
        const journal::JournalLeg &leg = trade.legs[0];
        if (k % 2 == 0)
            journal.markPlaced(leg.id, leg.odds, leg.stake);
        else
            journal.markPlaced(leg.id, QStringLiteral("2.0%1").arg(k % 9), QStringLiteral("%1.50").arg(5 + k % 5));
        break;
    }
    case 1: {
        const journal::JournalLeg &leg = trade.legs[1];
        if (k % 4 == 1)
            journal.markRejected(leg.id);
        else if (k % 4 == 3) // a time of placing given, not the clock's
            journal.markPlaced(leg.id, leg.odds, leg.stake,
                               QDateTime::fromMSecsSinceEpoch(base + k * 60000 + 123, Qt::UTC));
        else
            journal.markPlaced(leg.id, leg.odds, leg.stake);
        break;
    }
    default:
        if (k % 4 == 1)
            journal.reviseLegs(id, {{0, QStringLiteral("Brisk Bet"), QStringLiteral("Away"), QStringLiteral("2.02"),
                                     QStringLiteral("0"), QStringLiteral("%1.25").arg(20 + k % 40)}});
        else if (trade.legs.size() > 2)
            journal.reviseLegs(id, {{trade.legs[2].id,
                                     {},
                                     {},
                                     QStringLiteral("3.3"),
                                     QStringLiteral("2.5"),
                                     QStringLiteral("8.%1").arg(k % 90 + 10)}});
        else
            journal.markPlaced(trade.legs[0].id, QStringLiteral("2.11"), trade.legs[0].stake);
        break;
    }
}

void act(journal::Journal &journal, journal::Accounts &accounts, std::int64_t n)
{
    const std::int64_t k = n / 9;
    const std::int64_t id = tradeNumber(k);
    if (n % 9 >= 7) {
        actOnLedger(accounts, k, n % 9 == 7);
        return;
    }
    switch (n % 9) {
    case 0:
        if (journal.record(tradeFor(k)) != id)
            throw store::Failure(QStringLiteral("trade %1 was not given number %2").arg(k).arg(id));
        break;
    case 1:
    case 2:
    case 3:
        place(journal, k, int(n % 9) - 1);
        break;
    case 4:
        if (k % 2 == 0)
            journal.settle(id, k % 3 == 0 ? QStringLiteral("Draw") : QStringLiteral("Home"));
        else
            journal.voidLeg(journal.trade(id)->legs[0].id);
        break;
    case 5: {
        const journal::JournalLeg leg = journal.trade(id)->legs[1];
        journal.editLeg(leg.id, QStringLiteral("2.%1").arg(k % 90 + 10), leg.commission,
                        QStringLiteral("%1").arg(20 + k % 50));
        break;
    }
    case 6:
        if (k % 3 == 1)
            journal.deleteTrade(id);
        else if (k % 6 == 2)
            journal.undoDelete(); // brings back trade k - 1
        else
            journal.settle(id, QStringLiteral("Away"));
        break;
    }
}

// The journal and the accounts over one database, on the driver's clock.
struct Books
{
    Books(store::LocalDatabase &database, std::int64_t *step)
        : journal(database, [step] { return QDateTime::fromMSecsSinceEpoch(base + *step * 1000, Qt::UTC); }),
          accounts(database, [step] { return QDateTime::fromMSecsSinceEpoch(base + *step * 1000, Qt::UTC); })
    {
    }
    journal::Journal journal;
    journal::Accounts accounts;
};

std::unique_ptr<Books> openJournal(store::LocalDatabase &database, std::int64_t *step)
{
    return std::make_unique<Books>(database, step);
}

void say(const char *what, std::int64_t n)
{
    std::printf("%s %lld\n", what, static_cast<long long>(n));
    std::fflush(stdout);
}

QString dump(store::sql::Database &db)
{
    QString out;
    for (const char *sql : {"SELECT * FROM journal_trade ORDER BY id", "SELECT * FROM journal_leg ORDER BY id",
                            "SELECT * FROM account ORDER BY bookmaker", "SELECT * FROM account_entry ORDER BY id",
                            "SELECT * FROM currency_rate ORDER BY currency, rated_on"}) {
        store::sql::Statement query = db.prepare(sql);
        while (query.step()) {
            for (int c = 0; c < query.columnCount(); ++c)
                out += (query.isNull(c) ? QStringLiteral("NULL") : u'\'' + query.text(c) + u'\'') + u'|';
            out += u'\n';
        }
        out += QStringLiteral("--\n");
    }
    return out;
}

QString single(store::sql::Database &db, std::string_view sql)
{
    store::sql::Statement query = db.prepare(sql);
    QStringList rows;
    while (query.step())
        rows << query.text(0);
    return rows.join(u' ');
}

int run(const QString &path, std::int64_t first, std::int64_t count)
{
    store::LocalDatabase database(path);
    std::int64_t step = first;
    const auto journal = openJournal(database, &step);
    std::printf("ready\n");
    std::fflush(stdout);
    for (; count < 0 || step < first + count; ++step) {
        say("start", step);
        act(journal->journal, journal->accounts, step);
        say("done", step);
    }
    return 0;
}

// The reference journal's progress lives in a table of its own beside the journal.
std::int64_t referenceSteps(store::LocalDatabase &reference)
{
    reference.db().execute("CREATE TABLE IF NOT EXISTS crashtest_progress (steps INTEGER NOT NULL)");
    store::sql::Statement query = reference.db().prepare("SELECT steps FROM crashtest_progress");
    return query.step() ? query.int64(0) : 0;
}

void advanceReference(store::LocalDatabase &reference, std::int64_t &steps, std::int64_t to)
{
    std::int64_t step = steps;
    const auto journal = openJournal(reference, &step);
    for (; step < to; ++step)
        act(journal->journal, journal->accounts, step);
    steps = to;
    reference.db().execute("DELETE FROM crashtest_progress");
    store::sql::Statement save = reference.db().prepare("INSERT INTO crashtest_progress VALUES (?1)");
    save.bind(1, std::int64_t{steps});
    save.run();
}

int check(const QString &path, const QString &referencePath, std::int64_t done)
{
    QString expectedAfter;
    {
        // A connection of its own before anything else: what a crash left, as SQLite recovers it.
        store::sql::Database db(path, store::sql::Database::OpenMode::ReadWrite);
        const QString integrity = single(db, "PRAGMA integrity_check");
        if (integrity != QLatin1String("ok")) {
            std::printf("integrity_check: %s\n", qPrintable(integrity));
            return 1;
        }
        const QString keys = single(db, "PRAGMA foreign_key_check");
        if (!keys.isEmpty()) {
            std::printf("foreign_key_check: %s\n", qPrintable(keys));
            return 1;
        }
        expectedAfter = dump(db);
    }
    store::LocalDatabase reference(referencePath);
    std::int64_t steps = referenceSteps(reference);
    if (steps > done) {
        std::printf("the reference is ahead of the journal (%lld > %lld)\n", static_cast<long long>(steps),
                    static_cast<long long>(done));
        return 1;
    }
    for (const std::int64_t candidate : {done, done + 1}) {
        advanceReference(reference, steps, candidate);
        if (dump(reference.db()) == expectedAfter) {
            std::printf("%lld\n", static_cast<long long>(candidate));
            return 0;
        }
    }
    std::printf("the journal holds neither the first %lld actions nor the first %lld\n", static_cast<long long>(done),
                static_cast<long long>(done + 1));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    try {
        if (args.size() >= 4 && args[1] == QLatin1String("run"))
            return run(args[2], args[3].toLongLong(), args.size() > 4 ? args[4].toLongLong() : -1);
        if (args.size() == 5 && args[1] == QLatin1String("check"))
            return check(args[2], args[3], args[4].toLongLong());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "journalcrashdriver: %s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: journalcrashdriver run DB FIRST [COUNT] | check DB REFERENCE DONE\n");
    return 2;
}
