#pragma once

// What the main window adds to its grid so the trader sees what matters at a glance: the marks of each refresh
// (ui/linemarks.h), the summary ("80 lines · 5 new · 3 changed · 2 gone · updated 10:42:07"), the user's sort and
// filter (ui/linefilter.h), the line the user chose kept current across refreshes, alerts on new lines
// (ui/alerts.h) and the keys: Enter on a line runs Place Trades, F5 requests the lines now, Ctrl+F goes to the
// filter.
//
// The history is kept in memory until openHistory() names the program's own database; the preferences likewise
// until setSettings() hands in the program's QSettings.

#include "store/linehistory.h"
#include "ui/linefilter.h"
#include "ui/markssettings.h"

#include <QLatin1StringView>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <any>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QSettings;
class QTableView;
class QToolButton;

namespace store {
class LineModel;
class LocalDatabase;
} // namespace store

namespace feed {
class RefreshCycle;
} // namespace feed

// The object names of the line watch's controls: tests, screen-reader names and saved settings use them.
namespace ui::linewatch {
inline constexpr QLatin1StringView lineBar{"lineBar"};
inline constexpr QLatin1StringView lineFilter{"lineFilter"};
inline constexpr QLatin1StringView lineSettings{"lineSettings"};
inline constexpr QLatin1StringView lineSummary{"lineSummary"};
inline constexpr QLatin1StringView lineMarks{"lineMarks"};
} // namespace ui::linewatch

namespace ui {

class DesktopNotifier;

class LineWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineWatch)

public:
    struct Controls
    {
        QWidget *window = nullptr;           // asks for attention on an alert
        QTableView *grid = nullptr;          // gets the filter as its model and the marks as its row indicator
        store::LineModel *lines = nullptr;   // the snapshot's model
        feed::RefreshCycle *cycle = nullptr; // F5
        QWidget *placeTrades = nullptr;      // its tooltip names Enter
        QWidget *countdown = nullptr;        // its tooltip names F5
        std::function<void()> runPlaceTrades;
    };
    explicit LineWatch(const Controls &controls, QObject *parent = nullptr);
    ~LineWatch() override;

    // The strip under the grid: the filter field, the settings button and the summary.
    QWidget *bar() const { return m_bar; }
    LineFilter &filter() { return *m_filter; }

    // Keeps the history in the program's own database from now on; throws store::Failure when it cannot be opened.
    void openHistory(const QString &localDatabasePath);
    void setSettings(std::unique_ptr<QSettings> settings);
    void setNotifier(std::unique_ptr<DesktopNotifier> notifier);
    void setClock(LineFilter::Clock clock);

    MarkSettings settings() const { return m_settings; }
    void applySettings(const MarkSettings &settings); // and keeps them

    // What the refresh's history step hands the window thread: the marks, or why the history could not be kept.
    struct HistoryOutcome
    {
        store::LineMarks marks;
        QString failure;                          // empty when the history was written
        QString marksUnavailable;                 // why there are no marks ("disk full"); empty when there are
        std::shared_ptr<const FilterTexts> texts; // what the filter searches, folded off the window thread
    };
    // Shows a new snapshot with the outcome of its history step (a HistoryOutcome, or nothing when the refresh
    // ran without one): the summary, an alert for new good lines, and the line that was current stays current
    // (and in view) when it is still shown, else the first shown line becomes current. A
    // feed::RefreshCycle::StoredLines in place of the outcome: the refresh failed, and these are the lines the file
    // still holds; they keep the marks of the refresh before when they are its lines.
    void openLines(std::shared_ptr<const store::LineSnapshot> lines, const std::any &historyOutcome);

    // The snapshot's row of a grid index; -1 for none.
    int sourceRow(const QModelIndex &gridIndex) const;
    // "80 lines · 5 new · 3 changed · 2 gone · updated 10:42:07"; "12 of 80 lines shown · ..." while the filter or
    // the floor hides lines, "No line matches 'xyz' · ..." when the filter leaves none; "80 lines · marks
    // unavailable: disk full · updated 10:42:07" when the history could not be kept. After a failed refresh, until
    // one succeeds: "Refresh failed at 10:22:27 · showing the 50 lines of 10:21:07", or "... · no lines shown".
    QString summaryText() const;

    void showSettings(); // the small settings dialog, modal over the window
    // What the settings dialog's "Base currency and rates..." opens; without it the dialog has no such button.
    void setCurrenciesOpener(std::function<void()> opener) { m_openCurrencies = std::move(opener); }
    void refreshNow(); // F5: a request now, as a tick at count 1 makes, never while one runs

signals:
    void alerted(const QString &text);

private:
    void setupBar();
    void setupKeys(const Controls &controls);
    void keepACurrentLine();
    void showSummary();
    QString shownLinesText(std::size_t lines) const;
    QString failedRefreshText() const;
    void openStoredLines(const store::LineSnapshot &lines);
    void selectRow(int row, bool scrollToIt);
    void alert(const store::LineSnapshot &lines, const std::vector<std::size_t> &rows);
    void installHistoryStep();

    QPointer<QWidget> m_window;
    QTableView *m_grid = nullptr;
    store::LineModel &m_lines;
    QPointer<feed::RefreshCycle> m_cycle; // may go before the window that owns both
    std::function<void()> m_runPlaceTrades;
    LineFilter *m_filter = nullptr;
    std::function<void()> m_openCurrencies;

    // The history and its connection, shared with the refresh's step, which runs on the refresh's worker thread
    // while the window thread waits, so the two never use it at once.
    struct HistoryDatabase;
    std::shared_ptr<HistoryDatabase> m_history;
    std::unique_ptr<QSettings> m_store; // null: preferences for this run only
    MarkSettings m_settings;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::shared_ptr<const store::LineMarks> m_marks;
    std::optional<std::uint64_t> m_kept; // the line the user made current
    bool m_selecting = false;            // the program is making a line current
    bool m_historyFailing = false;       // told once, so a failing disk does not box every minute
    QString m_marksUnavailable;          // why the shown lines have no marks; empty when they have
    QString m_refreshFailedAt;           // since a refresh failed, until one succeeds: "10:22:27"
    std::optional<qint64> m_linesOf;     // when the shown lines came; empty when not known

    QWidget *m_bar = nullptr;
    QLineEdit *m_filterEdit = nullptr;
    QToolButton *m_settingsButton = nullptr;
    QLabel *m_summary = nullptr;
    QTimer m_ageTimer; // ages and the fresh colour follow the clock between refreshes
};

} // namespace ui
