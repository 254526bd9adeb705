#pragma once

// The trade journal window: every trade with its legs, filtered by dates, bookmaker and state, with the totals of
// what the filter shows. Editing a leg's odds, commission or stake happens in its cell; marking a leg placed (in a
// box with the accepted odds and stake) or rejected, asking for a new plan of what is left to place, settling,
// voiding, deleting (after a question, with undo of the latest deletion), the CSV export and the backup are
// actions on the toolbar and in the list's context menu. A journal that cannot be written is shown as it stands: every
// action that would write is off, with the reason in its tooltip and in a note above the list.

#include "journal/journal.h"
#include "ui/windowplacement.h"

#include <QLatin1StringView>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QSettings;
class QTableWidget;
class QToolButton;
class QTreeView;

// The object names of the journal window's controls: tests, screen-reader names and saved settings use them.
namespace ui::journalwindow {
inline constexpr QLatin1StringView window{"journalWindow"};
inline constexpr QLatin1StringView dateRange{"journalDateRange"};
inline constexpr QLatin1StringView from{"journalFrom"};
inline constexpr QLatin1StringView to{"journalTo"};
inline constexpr QLatin1StringView bookmaker{"journalBookmaker"};
inline constexpr QLatin1StringView state{"journalState"};
inline constexpr QLatin1StringView count{"journalCount"};
inline constexpr QLatin1StringView trades{"journalTrades"};
inline constexpr QLatin1StringView stakeEditor{"journalStakeEditor"};
inline constexpr QLatin1StringView totals{"journalTotals"};
inline constexpr QLatin1StringView realised{"journalRealised"};
inline constexpr QLatin1StringView openStakes{"journalOpenStakes"};
inline constexpr QLatin1StringView plannedStakes{"journalPlannedStakes"};
inline constexpr QLatin1StringView bookmakerTotals{"journalBookmakerTotals"};
inline constexpr QLatin1StringView monthTotals{"journalMonthTotals"};
inline constexpr QLatin1StringView settle{"journalSettle"};
inline constexpr QLatin1StringView settleMenu{"journalSettleMenu"};
inline constexpr QLatin1StringView settleKey{"journalSettleKey"};
inline constexpr QLatin1StringView settleDialog{"journalSettleDialog"};
// The box's choices, numbered from 1 in the trade's order of outcomes: "journalSettleChoice1".
inline constexpr QLatin1StringView settleChoice{"journalSettleChoice"};
inline constexpr QLatin1StringView markPlaced{"journalMarkPlaced"};
inline constexpr QLatin1StringView markRejected{"journalMarkRejected"};
inline constexpr QLatin1StringView replan{"journalReplan"};
inline constexpr QLatin1StringView voidLeg{"journalVoidLeg"};
inline constexpr QLatin1StringView editLeg{"journalEditLeg"};
inline constexpr QLatin1StringView deleteTrade{"journalDelete"};
inline constexpr QLatin1StringView undoDelete{"journalUndo"};
inline constexpr QLatin1StringView exportCsv{"journalExport"};
inline constexpr QLatin1StringView backUp{"journalBackup"};
inline constexpr QLatin1StringView notice{"journalNotice"};
inline constexpr QLatin1StringView readOnlyNote{"journalReadOnly"};
} // namespace ui::journalwindow

namespace ui {

class JournalModel;

// Whether a new plan would serve an open trade: something is left to place (a leg still planned, or a rejected
// leg whose outcome no other leg covers) and the plan no longer stands (a leg was placed at other odds or stake,
// or rejected).
bool restCanBeReplanned(const journal::JournalTrade &trade);

class JournalWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JournalWindow)

public:
    // The journal must outlive the window.
    explicit JournalWindow(journal::Journal &journal, QWidget *parent = nullptr);
    ~JournalWindow() override;

    // The window opens where it was left last, and is remembered there from now on; until then it opens at its
    // default size, within the screen it opens on. The folder the export and the backup were last written to is
    // kept in the same settings; until then the dialogs start in the user's documents folder.
    void rememberPlacement(std::unique_ptr<QSettings> settings);

    // Asks for a file to write: (parent, caption, suggested path, name filter) -> path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    void setFileChooser(FileChooser chooser);

    // Records through the journal and brings the window up to date: what the recording windows are given.
    journal::TradeRecorder recorder();
    // The journal the window shows, for the other windows that write to it; they call tradeChanged() after.
    journal::Journal &journal() const { return m_journal; }
    // Another window changed the trade: it is shown anew now, or when the window is next shown.
    void tradeChanged(std::int64_t tradeId);

    JournalModel *model() const { return m_model; }
    QTreeView *view() const { return m_view; }

    // Reads the whole journal again (the window does so itself when shown after a recording).
    void reload();

    // Handlers; each acts on the current trade or leg of the list.
    void applyFilter();
    void settleCurrent(const QString &winningOutcome);
    // Asks who won the current trade in a box with one button per outcome (Ctrl+T).
    void askWhoWon();
    // Marks the current leg placed in a box with the odds and stake the bookmaker accepted (Ctrl+P).
    void markCurrentPlaced();
    void markCurrentRejected();
    // Asks for a new plan of what the current trade has left to place (replanRequested).
    void replanCurrent();
    void voidCurrentLeg();
    void editCurrentLeg();
    void deleteCurrentTrade();
    void undoDelete();
    void exportCsv();
    void backUp();

signals:
    // The user asked for a new plan of the open trade's legs still to place, or of the outcome a rejected leg
    // left uncovered.
    void replanRequested(std::int64_t tradeId);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *setupFilterBar();
    QWidget *setupActions();
    QWidget *setupTotals();
    void updateActions();
    void updatePlacingActions(const journal::JournalTrade *trade, const journal::JournalLeg *leg);
    void showReadOnly();
    void updateTotals();
    void updateBookmakers();
    void fillSettleMenu();
    void refreshTrade(std::int64_t tradeId);
    void settle(std::int64_t tradeId, const QString &winningOutcome);
    bool editLeg(std::int64_t tradeId, const journal::JournalLeg &leg, int column, const QString &text);
    QString chooseFile(const QString &caption, const QString &suggested, const QString &filter);
    QString startFolder() const;
    void rememberFolder(const QString &writtenPath);

    journal::Journal &m_journal;
    FileChooser m_chooseFile;
    bool m_stale = true;
    WindowPlacement m_placement{*this};
    std::unique_ptr<QSettings> m_folders; // the same file as the placement's
    QString m_lastFolder;                 // this run's, with settings or without
    JournalModel *m_model = nullptr;
    QTreeView *m_view = nullptr;
    QCheckBox *m_dateRange = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_bookmaker = nullptr;
    QComboBox *m_state = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_realised = nullptr;
    QLabel *m_openStakes = nullptr;
    QLabel *m_plannedStakes = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_readOnlyNote = nullptr;
    QTableWidget *m_bookmakerTotals = nullptr;
    QTableWidget *m_monthTotals = nullptr;
    QMenu *m_settleMenu = nullptr;
    QToolButton *m_settleButton = nullptr;
    QAction *m_markPlaced = nullptr;
    QAction *m_markRejected = nullptr;
    QAction *m_replan = nullptr;
    QAction *m_voidLeg = nullptr;
    QAction *m_editLeg = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_export = nullptr;
    QAction *m_backup = nullptr;
};

// An amount in cents as the journal window shows it: "1234.50", "0.00", "-3.07".
QString centsText(long long cents);

} // namespace ui
