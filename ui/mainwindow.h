#pragma once

// The main window: the listed lines, the countdown, the stake split of the selected line and the way to
// Place Trades. It shows what the refresh cycle signals; app::Session (app/session.h) owns the cycle and wires
// the windows together:
//
//     ui::MainWindow mainform(cycle, serviceName);
//     ui::OptionsWindow optForm(store, cycle);
//     mainform.setOptionsWindow(&optForm);     // the Options button's window and the cycle's settings
//     mainform.setTradeWindows(&tradeWindows); // Place Trades
//     mainform.show();
//     mainform.startFeed();                    // the first tick requests at once
//
// Closing it shuts the cycle down first (a running request is aborted cleanly), then closes every other
// window of the application, so that the program ends.

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <any>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace store {
class LineModel;
class LineSnapshot;
class Store;
enum class Column : int;
} // namespace store

namespace feed {
class FeedSettings;
class HttpClient;
class RefreshCycle;
} // namespace feed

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

    // Opens a bookmaker's site in the user's browser. Tests replace it to see the address.
    using UrlOpener = std::function<void(const QUrl &url)>;
    void setUrlOpener(UrlOpener opener);

    // The stake planner for the current line and trade amount: the Planner button, Ctrl+P and the grid's menu.
    PlannerLauncher &planner() { return *m_planner; }
    PlannerLine plannerLine() const;
    void openPlanner();
    // Opens the trade journal: Ctrl+J and an entry in the grid's context menu. Set once.
    void setJournalOpener(std::function<void()> opener);

    // Starts the countdown with its count at 1, so that the first tick requests the lines.
    void startFeed();

    feed::RefreshCycle &cycle() { return *m_cycle; }
    store::LineModel &lines() { return *m_lines; }
    // Marks, summary, sort and filter, alerts and the keys of the grid.
    LineWatch &lineWatch() { return *m_watch; }
    // The row of the current line, or -1 when no line is current.
    int currentRow() const;

    // Handlers, named after their control and event.
    void Edit1Change();
    void ADOQryArbitAfterScroll();
    void Label6Click();
    void Label7Click();
    void sbtnOptionsClick();
    void bsSkinButton1Click();
    void bsSkinSpeedButton1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupTopBar(QFrame *bar);
    void setupGrid(QFrame *holder);
    void setupSelectionPanel(QFrame *panel);
    void setupPlanner(QFrame *bar);
    void applyColumns();
    void fitFigureColumns();
    void connectCycle();

    // Back to the design texts, saying why in one line (nothing when why is empty).
    void clearPanel(const QString &why);
    void showPanelNote(const QString &note);
    void openLines(const std::shared_ptr<const store::LineSnapshot> &lines, const std::any &historyOutcome);
    void closeLines();
    QString currentText(store::Column column) const;
    void openCurrentLink(store::Column column);
    void setHovered(QLabel *label, bool hovered);

    MainWindow(feed::RefreshCycle *cycle, std::unique_ptr<feed::RefreshCycle> ownCycle, const QString &serviceName,
              QWidget *parent);

    std::unique_ptr<feed::RefreshCycle> m_ownCycle; // when made with a store and a client
    feed::RefreshCycle *m_cycle = nullptr;
    store::LineModel *m_lines = nullptr;
    LineWatch *m_watch = nullptr;
    QPointer<QWidget> m_optionsWindow;
    TradeWindows *m_tradeWindows = nullptr;
    UrlOpener m_openUrl;
    std::unique_ptr<PlannerLauncher> m_planner;

    // Top bar
    QLabel *m_label3 = nullptr;
    QLabel *m_label20 = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_label19 = nullptr;
    QLabel *m_panelNote = nullptr; // a note on the panel: why it shows no split, why a link did not open
    QPushButton *m_sbtnOptions = nullptr;
    QPushButton *m_bsSkinButton1 = nullptr;
    // Grid
    QTableView *m_bsSkinDBGrid1 = nullptr;
    // Selection panel
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label5 = nullptr;
    QLabel *m_label6 = nullptr;
    QLabel *m_label7 = nullptr;
    QLabel *m_label8 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QLineEdit *m_edit3 = nullptr;
    QLineEdit *m_edit4 = nullptr;
    QLabel *m_label16 = nullptr;
    QLabel *m_label17 = nullptr;
    QLabel *m_label18 = nullptr;
    QLabel *m_label9 = nullptr;
    NumericEdit *m_edit1 = nullptr;
    QPushButton *m_bsSkinSpeedButton1 = nullptr;
};

} // namespace ui
