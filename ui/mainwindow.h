#pragma once

// The main window: the listed lines, the countdown, the stake split of the selected line and the way to
// Place Trades. It shows what the refresh cycle signals; app::Session (app/session.h) owns the cycle and wires
// the windows together:
//
//     ui::MainWindow mainWindow(cycle, serviceName);
//     ui::OptionsWindow options(store, cycle);
//     mainWindow.setOptionsWindow(&options);     // the Options button's window and the cycle's settings
//     mainWindow.setTradeWindows(&tradeWindows); // Place Trades
//     mainWindow.setSettings(std::move(settings)); // remembers its size, place and column widths
//     mainWindow.show();
//     mainWindow.startFeed();                    // the first tick requests at once
//
// Closing it shuts the cycle down first (a running request is aborted cleanly), then closes every other
// window of the application, so that the program ends.

#include "store/columns.h"
#include "ui/tradeline.h"

#include <QLatin1StringView>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QTableView;

namespace store {
struct ArbitrageLine;
class LineModel;
class LineSnapshot;
class Store;
} // namespace store

namespace feed {
class FeedSettings;
class HttpClient;
class RefreshCycle;
} // namespace feed

// The object names of the main window's controls: tests, screen-reader names and saved settings use them.
namespace ui::mainwindow {
inline constexpr QLatin1StringView window{"mainWindow"};
// Top bar
inline constexpr QLatin1StringView topBar{"topBar"};
inline constexpr QLatin1StringView linesCaption{"linesCaption"};
inline constexpr QLatin1StringView failureNotice{"failureNotice"};
inline constexpr QLatin1StringView countdownCaption{"countdownCaption"};
inline constexpr QLatin1StringView countdown{"countdown"};
inline constexpr QLatin1StringView panelNote{"panelNote"};
inline constexpr QLatin1StringView optionsButton{"optionsButton"};
inline constexpr QLatin1StringView exitButton{"exitButton"};
// The grid and the strip under it
inline constexpr QLatin1StringView gridArea{"gridArea"};
inline constexpr QLatin1StringView grid{"grid"};
inline constexpr QLatin1StringView gridMenu{"gridMenu"};
inline constexpr QLatin1StringView planStakesAction{"actionPlanStakes"};
inline constexpr QLatin1StringView journalAction{"journalAction"};
inline constexpr QLatin1StringView accountsAction{"accountsAction"};
inline constexpr QLatin1StringView plannerButton{"plannerButton"};
// Selection panel: one box per outcome, then the trade amount and Place Trades
inline constexpr QLatin1StringView selectionPanel{"selectionPanel"};
inline constexpr QLatin1StringView outcomeBoxA{"outcomeBoxA"};
inline constexpr QLatin1StringView outcomeBoxB{"outcomeBoxB"};
inline constexpr QLatin1StringView outcomeBoxDraw{"outcomeBoxDraw"};
inline constexpr QLatin1StringView oddsA{"oddsA"};
inline constexpr QLatin1StringView oddsB{"oddsB"};
inline constexpr QLatin1StringView drawOdds{"drawOdds"};
inline constexpr QLatin1StringView bookmakerA{"bookmakerA"};
inline constexpr QLatin1StringView bookmakerB{"bookmakerB"};
inline constexpr QLatin1StringView drawBookmaker{"drawBookmaker"};
inline constexpr QLatin1StringView stakeA{"stakeA"};
inline constexpr QLatin1StringView stakeB{"stakeB"};
inline constexpr QLatin1StringView stakeDraw{"stakeDraw"};
inline constexpr QLatin1StringView profitA{"profitA"};
inline constexpr QLatin1StringView profitB{"profitB"};
inline constexpr QLatin1StringView profitDraw{"profitDraw"};
inline constexpr QLatin1StringView tradeAmountCaption{"tradeAmountCaption"};
inline constexpr QLatin1StringView tradeAmount{"tradeAmount"};
inline constexpr QLatin1StringView placeTrades{"placeTrades"};
} // namespace ui::mainwindow

namespace ui {

class LineWatch;
class NumericEdit;
class PlannerLauncher;
struct PlannerLine;
class OptionsWindow;
class TradeWindows;

class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // Over a cycle made elsewhere (the session's), which must outlive the window; serviceName goes into the caption.
    MainWindow(feed::RefreshCycle &cycle, const QString &serviceName, QWidget *parent = nullptr);
    // With a cycle of its own over the store and the client, which must outlive the window; feedUrl is the
    // complete feed request (base URL, "getdata.php", the member name). Failures go to the error handler.
    MainWindow(store::Store &store, feed::HttpClient &http, const QUrl &feedUrl, const QString &serviceName,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // The options window: shown by the Options button, and the cycle's source of settings.
    void setOptionsWindow(OptionsWindow *options);
    // Or the two roles separately (a window without settings, settings without a window).
    void setOptionsWindow(QWidget *window);
    void setFeedSettings(feed::FeedSettings *settings);
    // Where Place Trades fills its bookmaker windows; without them Place Trades does nothing.
    void setTradeWindows(TradeWindows *windows);
    // Where the window's size, place and column widths are kept (under "mainWindow/"): restored now, saved on
    // closing. Without settings nothing is kept, so the window opens at its default size.
    void setSettings(std::unique_ptr<QSettings> settings);

    // Opens a bookmaker's site in the user's browser. Tests replace it to see the address.
    using UrlOpener = std::function<void(const QUrl &url)>;
    void setUrlOpener(UrlOpener opener);

    // The stake planner for the current line and trade amount: the Planner button, Ctrl+P and the grid's menu.
    PlannerLauncher &planner() { return *m_planner; }
    PlannerLine plannerLine() const;
    void openPlanner();
    // Opens the trade journal: Ctrl+J and an entry in the grid's context menu. Set once.
    void setJournalOpener(std::function<void()> opener);
    // Opens the accounts window: Ctrl+B and an entry in the grid's context menu. Set once.
    void setAccountsOpener(std::function<void()> opener);

    // Starts the countdown with its count at 1, so that the first tick requests the lines.
    void startFeed();

    feed::RefreshCycle &cycle() { return *m_cycle; }
    store::LineModel &lines() { return *m_lines; }
    // Marks, summary, sort and filter, alerts and the keys of the grid.
    LineWatch &lineWatch() { return *m_watch; }
    // The row of the current line, or -1 when no line is current.
    int currentRow() const;
    // The line the panel shows with its split, or none (no line current, or no split for it).
    const std::optional<TradeLine> &tradeLine() const { return m_line; }

    // Handlers
    void onTradeAmountEdited();
    // A refresh's answer puts the default amount back, unless the user keeps a typed one (the "Alerts..." dialog);
    // the panel's note tells when a figure the user typed was replaced.
    void onTradeAmountReset(const QString &defaultAmount);
    void showSplitOfCurrentLine();
    void openBookmakerALink();
    void openBookmakerBLink();
    void onOptionsClicked();
    void onExitClicked();
    void onPlaceTradesClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // One outcome's box of the selection panel.
    struct OutcomeBox
    {
        QFrame *box = nullptr;
        QLabel *odds = nullptr;
        QLabel *bookmaker = nullptr;
        QLineEdit *stake = nullptr;
        QLabel *profit = nullptr;
    };

    MainWindow(feed::RefreshCycle *cycle, std::unique_ptr<feed::RefreshCycle> ownCycle, const QString &serviceName,
               QWidget *parent);

    void setupTopBar(QFrame *bar);
    void setupGrid(QFrame *area);
    void setupSelectionPanel(QFrame *panel);
    QLayout *setupTradeColumn(QFrame *panel);
    void setupPlanner(QWidget *strip);
    void nameControls();
    void connectControls();
    void connectCycle();
    void applyColumns();
    void fitFigureColumns();
    void restoreLayout();
    void saveLayout();

    // Computes the split of the snapshot's row at the trade amount; throws when a figure cannot be read.
    TradeLine splitOf(const store::ArbitrageLine &line) const;
    // The panel shows the line, or its captions for no line, saying why in one line (nothing when why is empty).
    void showLine(std::optional<TradeLine> line, const QString &why);
    void showOutcome(const OutcomeBox &box, const TradeOutcome &outcome);
    void showDraw(const std::optional<TradeOutcome> &draw);
    void updateLineNames();
    void showPanelNote(const QString &note);
    void showGridMenu(const QPoint &at);
    void showGridMenuAtCurrentLine();
    void openGridMenu(const QPoint &globalPosition);
    void openLines(const std::shared_ptr<const store::LineSnapshot> &lines, const std::any &historyOutcome);
    void closeLines();
    QString currentText(store::Column column) const;
    void openLink(const QString &address);
    void setHovered(QLabel *label, bool hovered);

    std::unique_ptr<feed::RefreshCycle> m_ownCycle; // when made with a store and a client
    feed::RefreshCycle *m_cycle = nullptr;
    store::LineModel *m_lines = nullptr;
    LineWatch *m_watch = nullptr;
    QPointer<QWidget> m_optionsWindow;
    TradeWindows *m_tradeWindows = nullptr;
    UrlOpener m_openUrl;
    std::unique_ptr<PlannerLauncher> m_planner;
    std::unique_ptr<QSettings> m_settings;
    std::optional<TradeLine> m_line; // what the panel shows
    bool m_amountTyped = false;      // the trade amount is one the user typed, not the default put back
    QAction *m_journalAction = nullptr;
    QAction *m_accountsAction = nullptr;

    // Top bar
    QLabel *m_linesCaption = nullptr;
    QLabel *m_failureNotice = nullptr;
    QLabel *m_countdownCaption = nullptr;
    QLabel *m_countdown = nullptr;
    QLabel *m_panelNote = nullptr; // a note on the panel: why it shows no split, why a link did not open
    QPushButton *m_optionsButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    // Grid
    QTableView *m_grid = nullptr;
    QPushButton *m_plannerButton = nullptr;
    // Selection panel
    QFrame *m_selectionPanel = nullptr;
    OutcomeBox m_outcomeA;
    OutcomeBox m_outcomeB;
    OutcomeBox m_outcomeDraw;
    NumericEdit *m_tradeAmount = nullptr;
    QPushButton *m_placeTrades = nullptr;
};

} // namespace ui
