/*
 * Fills a temporary database with made-up trades and times a real journal window over it. Each
 * round reads the journal once on its own, then opens a new window, applies three filters one on
 * top of the other and pages down the list. PaintWatch ends each of the window's timings, so a
 * figure covers the work up to the painted rows and not just the call that asked for it. The
 * medians of opening and filtering are judged against goals and decide the exit code.
 */
#include "bench/journalbench.h"

#include "bench/rows.h"
#include "journal/journal.h"
#include "store/localdb.h"
#include "store/sqlite.h"
#include "ui/journalmodel.h"
#include "ui/journalwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace bench {

void fillJournal(store::LocalDatabase &database, int legs, int bookmakers)
{
    store::sql::Database &db = database.db();
    store::sql::Transaction transaction(db, store::sql::Transaction::Kind::Immediate);
    // ?8 stands in two columns, so one bound value fills both the recorded and the expected
    // profit.
    store::sql::Statement trade =
        db.prepare("INSERT INTO journal_trade (id, recorded_at, sport, event_date, players, state, winning_outcome, "
                   "recorded_profit, expected_profit, realised_profit, settled_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                   "?8, ?8, ?9, ?10)");
    store::sql::Statement leg = db.prepare(
        "INSERT INTO journal_leg (trade_id, position, bookmaker, outcome, odds, commission, stake, state, result) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    const qint64 start = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 span = qint64{2} * 365 * 24 * 3600 * 1000;
    int written = 0;
    // Three trades in a row hold 2 + 2 + 3 = 7 legs, and the leg count ends the loop, not the
    // trade count. For 100,000 legs that makes 42,858 trades, the last one cut from three legs to
    // one.
    for (std::int64_t id = 1; written < legs; ++id) {
        const int count = id % 3 == 0 ? 3 : 2;
        const bool settled = id % 3 == 1;
        // Spreads the trades evenly by id. Dividing by 2.3, a little under the true mean of 7/3
        // legs a trade, keeps the last one inside the span: trade 42,858 of 100,000 legs falls
        // near day 720 of 730.
        const qint64 when = start + span / (legs / 2.3) * id;
        // A prepared statement is used again for each row, and SQLite refuses new bindings on one
        // that has run until it is reset. Bindings survive a reset, which is why the open trades
        // below bind null explicitly instead of leaving out the settled values.
        trade.reset();
        trade.bind(1, std::int64_t{id});
        trade.bind(2, std::int64_t{when});
        trade.bind(3, id % 2 ? QStringLiteral("Tennis") : QStringLiteral("Soccer"));
        trade.bind(4, QStringLiteral("%1/%2").arg(1 + id % 28).arg(1 + id % 12));
        trade.bind(5, QStringLiteral("Player %1 home v Player %1 away").arg(id));
        trade.bind(6, settled ? QStringLiteral("settled") : QStringLiteral("open"));
        if (settled)
            trade.bind(7, QStringLiteral("Home"));
        else
            trade.bindNull(7);
        trade.bind(8, QStringLiteral("2.44"));
        if (settled) {
            trade.bind(9, QStringLiteral("2.44"));
            trade.bind(10, std::int64_t{when + 3600000});
        } else {
            trade.bindNull(9);
            trade.bindNull(10);
        }
        trade.run();
        for (int position = 0; position < count && written < legs; ++position, ++written) {
            const bool isVoid = written % 50 == 49;
            leg.reset();
            leg.bind(1, std::int64_t{id});
            leg.bind(2, position);
            // With twenty bookmakers the steps of 3 put the legs of one trade at different ones:
            // trade 1 has its legs at 7 and 10.
            leg.bind(3, QStringLiteral("Bookmaker %1").arg((id * 7 + position * 3) % bookmakers));
            leg.bind(4, position == 0   ? QStringLiteral("Home")
                        : position == 1 ? QStringLiteral("Away")
                                        : QStringLiteral("Draw"));
            leg.bind(5, QStringLiteral("2.%1").arg(10 + (id + position) % 80));
            leg.bind(6, QStringLiteral("%1").arg(position == 1 ? 5 : 0));
            leg.bind(7, QStringLiteral("%1.%2").arg(20 + id % 80).arg(id % 100, 2, 10, QLatin1Char('0')));
            // Void is tested first, so it falls on open and settled trades alike. Settled trades
            // are those with id % 3 == 1, which have two legs, so one is won and the other lost
            // unless void. Open legs get a null result, void ones "0".
            const QString state = isVoid          ? QStringLiteral("void")
                                  : !settled      ? QStringLiteral("open")
                                  : position == 0 ? QStringLiteral("won")
                                                  : QStringLiteral("lost");
            leg.bind(8, state);
            if (state == QLatin1String("open"))
                leg.bindNull(9);
            else
                leg.bind(9, state == QLatin1String("void") ? QStringLiteral("0")
                            : position == 0                ? QStringLiteral("12.34")
                                                           : QStringLiteral("-9.9"));
            leg.run();
        }
    }
    transaction.commit();
}

namespace {

// Prints the six fields that the table command expects. Nothing is compared with a floor here, so
// the floor and ratio fields hold a dash.
void row(const QString &benchmark, const QString &ours, const QString &goal, bool pass)
{
    const QStringList fields{benchmark,           ours, QStringLiteral("-"),
                             QStringLiteral("-"), goal, pass ? QStringLiteral("pass") : QStringLiteral("FAIL")};
    std::printf("%s\n", qPrintable(fields.join(u'\t')));
    std::fflush(stdout);
}

void infoRow(const QString &benchmark, const QString &ours)
{
    const QStringList fields{
        benchmark, ours, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("info")};
    std::printf("%s\n", qPrintable(fields.join(u'\t')));
    std::fflush(stdout);
}

void note(const QString &text)
{
    std::printf("#note\t%s\n", qPrintable(text));
    std::fflush(stdout);
}

QString ms(double value)
{
    return QStringLiteral("%1 ms").arg(value, 0, 'f', 1);
}

// Processes events until the view's rows have been painted once more.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget *viewport) : m_viewport(viewport) { viewport->installEventFilter(this); }
    // Call this before the change to be timed; a paint seen earlier would otherwise end the next
    // wait at once.
    void reset() { m_painted = false; }
    // Returns only once a paint has been seen, so the change made before it has to cause one. The
    // flag is set just before the viewport handles the event, but it is tested after
    // processEvents() returns, when the painting has been done.
    void waitForPaint()
    {
        while (!m_painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    // Returning false passes the event on; true would swallow the paint and leave the rows
    // undrawn.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QWidget *m_viewport;
    bool m_painted = false;
};

} // namespace

int runJournalBench(int argc, char *argv[], bool quick)
{
    QApplication application(argc, argv);
    // Points Qt's standard paths at test locations, so that settings or data looked up through
    // them are not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    const int legs = 100000;
    const int rounds = quick ? 3 : 9;
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    store::LocalDatabase database(dir.filePath(QStringLiteral("local.sqlite")));
    fillJournal(database, legs);
    journal::Journal journal(database);

    std::vector<double> loads;
    std::vector<double> opens;
    std::vector<double> filters;
    std::vector<double> pages;
    std::size_t trades = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer load;
        load.start();
        const std::vector<journal::JournalTrade> read = journal.trades();
        loads.push_back(double(load.nsecsElapsed()) / 1e6);
        trades = read.size();

        // Opening: the window made, shown, its journal read and its first screen of rows painted.
        QElapsedTimer open;
        open.start();
        ui::JournalWindow form(journal);
        // Installed before show(), so the first paint cannot be missed.
        PaintWatch watch(form.view()->viewport());
        form.show();
        watch.waitForPaint();
        opens.push_back(double(open.nsecsElapsed()) / 1e6);

        // Filters as a user sets them: a bookmaker, then a state, then dates; each until the rows are painted.
        auto *bookmaker = form.findChild<QComboBox *>(QStringLiteral("journalBookmaker"));
        auto *state = form.findChild<QComboBox *>(QStringLiteral("journalState"));
        auto *dates = form.findChild<QCheckBox *>(QStringLiteral("journalDateRange"));
        // The dates are set before any clock starts; the timed change is the tick that turns the
        // range on.
        form.findChild<QDateEdit *>(QStringLiteral("journalFrom"))->setDate(QDate(2025, 6, 1));
        form.findChild<QDateEdit *>(QStringLiteral("journalTo"))->setDate(QDate(2025, 8, 31));
        // The first three changes are timed and add up: the state filter works on top of the
        // bookmaker, and the dates on top of both. The last one undoes them.
        const std::vector<std::function<void()>> changes{
            [&] { bookmaker->setCurrentIndex(1 + round % 20); },
            [&] { state->setCurrentIndex(1); },
            [&] { dates->setChecked(true); },
            [&] {
                bookmaker->setCurrentIndex(0);
                state->setCurrentIndex(0);
                dates->setChecked(false);
            },
        };
        // Stops short of the last entry, which gives three timings a round: 27 in a full run, 9 in
        // a quick one.
        for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
            watch.reset();
            QElapsedTimer filter;
            filter.start();
            changes[i]();
            watch.waitForPaint();
            filters.push_back(double(filter.nsecsElapsed()) / 1e6);
        }
        // Clears the filters without timing it, so the scrolling goes through the whole list.
        changes.back()();

        // Scrolling: a page down at a time through the top of the list, each page painted.
        QScrollBar *bar = form.view()->verticalScrollBar();
        for (int page = 0; page < 20; ++page) {
            watch.reset();
            QElapsedTimer scroll;
            scroll.start();
            // The bar has to move each time, as setting an unchanged value paints nothing. The
            // list must therefore be longer than the twenty pages.
            bar->setValue(bar->value() + bar->pageStep());
            watch.waitForPaint();
            pages.push_back(double(scroll.nsecsElapsed()) / 1e6);
        }
        // A jump to the middle of the list, waited for but not timed.
        bar->setValue(bar->maximum() / 2);
        watch.reset();
        watch.waitForPaint();
    }

    const double open = median(opens);
    const double filter = median(filters);
    const double page = median(pages);
    row(QStringLiteral("Journal open and first paint, 100,000 legs"), ms(open), QStringLiteral("<= 200 ms"),
        open <= 200);
    row(QStringLiteral("Journal filter, 100,000 legs"), ms(filter), QStringLiteral("<= 50 ms"), filter <= 50);
    infoRow(QStringLiteral("Journal page scroll, 100,000 legs"), ms(page));
    note(QStringLiteral("Journal: %1 trades with 100,000 legs over two years at twenty bookmakers, a third settled, "
                        "rows expanded. Opening (median of %2) includes reading the journal, %3 of it; a filter is "
                        "a bookmaker, a state or a date range, until the rows are painted (median of %4); a page "
                        "scroll is a page down until painted (median of %5); the longest filter took %6.")
             .arg(trades)
             .arg(rounds)
             .arg(ms(median(loads)))
             .arg(filters.size())
             .arg(pages.size())
             .arg(ms(*std::max_element(filters.begin(), filters.end()))));
    // Both goals must be met for exit code 0: an opening of 180 ms with a filter of 60 ms gives 1.
    // Scrolling is reported but has no say.
    return open <= 200 && filter <= 50 ? 0 : 1;
}

} // namespace bench
