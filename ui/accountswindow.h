#pragma once

// The accounts window: each bookmaker account with what it holds (balance, stakes open, available) and made
// (turnover, profit, ROI, trades), the totals in the base currency; the selected account's terms and its ledger,
// with entries added, changed and deleted (the latest deletion can be undone); the ledger's CSV export; and the
// base currency with the rates typed for the other currencies. Bad input is told beside its field and changes
// nothing. Beside the accounts, a Placing tab tells what each bookmaker did to the plans placed there.

#include "journal/accountfigures.h"
#include "journal/placementstats.h"
#include "ui/windowplacement.h"

#include <QLatin1StringView>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QTabWidget;
class QTableWidget;

// The object names of the accounts window's controls: tests, screen-reader names and saved settings use them.
namespace ui::accountswindow {
inline constexpr QLatin1StringView window{"accountsWindow"};
inline constexpr QLatin1StringView list{"accountsList"};
inline constexpr QLatin1StringView missingRates{"accountsMissingRates"};
inline constexpr QLatin1StringView bookmaker{"accountBookmaker"};
inline constexpr QLatin1StringView find{"accountFind"};
inline constexpr QLatin1StringView show{"accountShow"};
inline constexpr QLatin1StringView currency{"accountCurrency"};
inline constexpr QLatin1StringView state{"accountState"};
inline constexpr QLatin1StringView note{"accountNote"};
inline constexpr QLatin1StringView largestStake{"accountLargestStake"};
inline constexpr QLatin1StringView step{"accountStep"};
inline constexpr QLatin1StringView commission{"accountCommission"};
inline constexpr QLatin1StringView saveAccount{"accountSave"};
inline constexpr QLatin1StringView accountMessage{"accountMessage"};
inline constexpr QLatin1StringView ledger{"ledgerList"};
inline constexpr QLatin1StringView entryDate{"entryDate"};
inline constexpr QLatin1StringView entryKind{"entryKind"};
inline constexpr QLatin1StringView entryAmount{"entryAmount"};
inline constexpr QLatin1StringView entryNote{"entryNote"};
inline constexpr QLatin1StringView addEntry{"entryAdd"};
inline constexpr QLatin1StringView saveEntry{"entrySave"};
inline constexpr QLatin1StringView deleteEntry{"entryDelete"};
inline constexpr QLatin1StringView undoDelete{"entryUndo"};
inline constexpr QLatin1StringView exportCsv{"ledgerExport"};
inline constexpr QLatin1StringView entryMessage{"entryMessage"};
inline constexpr QLatin1StringView notice{"accountsNotice"};
inline constexpr QLatin1StringView pages{"accountsPages"};
inline constexpr QLatin1StringView placing{"accountsPlacing"};
inline constexpr QLatin1StringView placingNote{"accountsPlacingNote"};
} // namespace ui::accountswindow

namespace ui {

class CurrencyPreferences;

class AccountsWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountsWindow)

public:
    // The accounts must outlive the window.
    explicit AccountsWindow(journal::Accounts &accounts, QWidget *parent = nullptr);
    ~AccountsWindow() override;

    void rememberPlacement(std::unique_ptr<QSettings> settings);

    // Asks for a file to write: (parent, caption, suggested path, name filter) -> path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    void setFileChooser(FileChooser chooser);

    // Reads the accounts, the ledger and the journal's legs again (the window does so itself when shown).
    void reload();
    const journal::AccountsOverview &overview() const { return m_overview; }
    QTableWidget *list() const { return m_list; }
    QTableWidget *ledger() const { return m_ledger; }
    QTabWidget *pages() const { return m_pages; }
    QTableWidget *placing() const { return m_placing; } // null until there is a reader

    // Each bookmaker's placing statistics, read whenever the Placing tab is shown; the tab comes with the reader.
    using PlacingReader = std::function<std::vector<journal::BookmakerPlacing>()>;
    void setPlacingReader(PlacingReader reader);
    CurrencyPreferences *currencies() const { return m_currencies; }

    // Shows the account of the bookmaker (a new one when it has none), its terms and ledger.
    void selectAccount(const QString &bookmaker);
    QString selectedBookmaker() const { return m_selected; }

    // Handlers: each acts on the selected account or entry with the texts of the fields.
    void saveAccount();
    void addEntry();
    void saveEntry();
    void deleteEntry();
    void undoDelete();
    void exportCsv();

signals:
    // An account, the ledger or a rate changed: what the planner and the list show of the accounts is stale.
    void accountsChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *setupAccountEditor();
    QWidget *setupLedger();
    void fillList();
    void fillLedger();
    void fillAccountEditor();
    void fillPlacing();
    void showEntry(int row);
    bool tellBadInput(const std::function<void()> &action, QLabel *message,
                      const std::function<QWidget *(int field)> &fieldWidget);
    journal::LedgerEntry entryFromFields() const;
    void changed(const QString &notice);

    journal::Accounts &m_accounts;
    journal::AccountsOverview m_overview;
    std::vector<journal::LedgerEntry> m_entries; // the selected account's, as the ledger list shows them
    QString m_selected;
    bool m_stale = true;
    FileChooser m_chooseFile;
    WindowPlacement m_placement{*this};
    QTableWidget *m_list = nullptr;
    QLabel *m_missingRates = nullptr;
    QLabel *m_bookmaker = nullptr;
    QLineEdit *m_find = nullptr;
    QLineEdit *m_currency = nullptr;
    QComboBox *m_state = nullptr;
    QLineEdit *m_note = nullptr;
    QLineEdit *m_largestStake = nullptr;
    QLineEdit *m_step = nullptr;
    QLineEdit *m_commission = nullptr;
    QLabel *m_accountMessage = nullptr;
    QTableWidget *m_ledger = nullptr;
    QDateEdit *m_entryDate = nullptr;
    QComboBox *m_entryKind = nullptr;
    QLineEdit *m_entryAmount = nullptr;
    QLineEdit *m_entryNote = nullptr;
    QPushButton *m_saveEntry = nullptr;
    QPushButton *m_deleteEntry = nullptr;
    QPushButton *m_undoDelete = nullptr;
    QLabel *m_entryMessage = nullptr;
    QLabel *m_notice = nullptr;
    CurrencyPreferences *m_currencies = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_placingPage = nullptr;
    QTableWidget *m_placing = nullptr;
    PlacingReader m_readPlacing;
};

// The columns of the accounts list.
enum AccountColumn
{
    BookmakerColumn,
    CurrencyColumn,
    StateColumn,
    BalanceColumn,
    OpenColumn,    // stakes of the open legs placed
    ToPlaceColumn, // stakes kept for the legs still to place
    AvailableColumn,
    TurnoverColumn,
    ProfitColumn,
    RoiColumn,
    TradesColumn,
    LargestStakeColumn,
    NoteColumn,
    AccountColumnCount
};

// The columns of the Placing tab.
enum PlacingColumn
{
    PlacingBookmakerColumn,
    LegsPlacedColumn,
    WorseOddsColumn,
    CutStakesColumn,
    OddsSlipColumn,
    MoneySlipColumn,
    RejectedColumn,
    MedianTimeColumn,
    PlacingColumnCount
};

} // namespace ui
