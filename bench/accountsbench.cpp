#include "bench/accountsbench.h"

#include "bench/journalbench.h"
#include "bench/rows.h"
#include "journal/accounts.h"
#include "store/localdb.h"
#include "ui/accountswindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

constexpr int accountCount = 50;
constexpr int legCount = 100000;

// Every account with a ledger of twenty entries over the two years the journal spans, and one in five in another
// currency with a rate a month, so the totals turn amounts at many rates.
void fillAccounts(journal::Accounts &accounts)
{
    for (int month = 0; month < 24; ++month) {
        const QDate day = QDate(2025, 1, 1).addMonths(month);
        accounts.setRate({QStringLiteral("USD"), day, QStringLiteral("1.%1").arg(month + 10)});
    }
    for (int n = 0; n < accountCount; ++n) {
        journal::Account account = accounts.account(QStringLiteral("Bookmaker %1").arg(n));
        account.currency = n % 5 == 4 ? QStringLiteral("USD") : QStringLiteral("EUR");
        account.state = n % 10 == 3 ? journal::AccountState::Limited : journal::AccountState::Open;
        accounts.saveAccount(account);
        for (int e = 0; e < 20; ++e) {
            const journal::EntryKind kind = e % 4 == 3 ? journal::EntryKind::Withdrawal : journal::EntryKind::Deposit;
            accounts.addEntry({0, account.bookmaker, kind, QDate(2025, 1, 1).addDays(e * 36),
                               QStringLiteral("%1.50").arg(100 + e * 7), QString()});
        }
    }
}

// Processes events until the widget has been painted once more.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    void waitForPaint()
    {
        while (!m_painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QWidget *m_widget;
    bool m_painted = false;
};

} // namespace

int runAccountsBench(int argc, char *argv[], bool quick)
{
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int rounds = quick ? 3 : 9;
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    store::LocalDatabase database(dir.filePath(QStringLiteral("local.sqlite")));
    journal::Accounts accounts(database);
    fillAccounts(accounts); // the currencies first: an account's currency stays once it has legs
    fillJournal(database, legCount, accountCount);

    std::vector<double> reads;
    std::vector<double> opens;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer read;
        read.start();
        const journal::AccountsOverview overview = accounts.overview();
        reads.push_back(double(read.nsecsElapsed()) / 1e6);
        if (overview.accounts.size() != std::size_t(accountCount) || !overview.totals)
            throw std::runtime_error("the accounts did not add up");

        // Opening: the window made, shown, its figures read and its list painted.
        QElapsedTimer open;
        open.start();
        ui::AccountsWindow window(accounts);
        PaintWatch watch(window.list()->viewport());
        window.show();
        watch.waitForPaint();
        opens.push_back(double(open.nsecsElapsed()) / 1e6);
    }
    // What a bookmaker window reads at each recalculation, and the planner at its opening: one account.
    std::vector<double> ones;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer one;
        one.start();
        const journal::AccountsOverview overview = accounts.overviewAt(QStringLiteral("Bookmaker %1").arg(round));
        ones.push_back(double(one.nsecsElapsed()) / 1e6);
        if (overview.accounts.size() != 1)
            throw std::runtime_error("one account was not found");
    }
    const double opened = median(opens);
    printMsRow(QStringLiteral("Accounts window open and paint, 50 accounts, 100,000 legs"), opened,
               QStringLiteral("<= 200 ms"), opened <= 200);
    printMsRow(QStringLiteral("Accounts figures read, 50 accounts, 100,000 legs"), median(reads), QStringLiteral("-"),
               true);
    printMsRow(QStringLiteral("One account's figures read, 100,000 legs"), median(ones), QStringLiteral("-"), true);
    return opened <= 200 ? 0 : 1;
}

} // namespace bench
