#pragma once

// A bookmaker's window: the bookmaker's site, and under it the trade panel with one row per outcome of the line.
// The window's own outcome is the top row; the rows of the other outcomes follow, each led by a button that
// brings that bookmaker's window forward (on a two-way line, the twin's). A three-way line has three rows, the
// draw's too; where two of its outcomes are at one bookmaker, that bookmaker's one window has both rows on top.
// A cell is named for its row's outcome wherever it sits: "stakeA" is always bookmaker A's stake, "stakeD" the
// draw's. Changing the total recomputes the window and the other windows of its line.

#include "journal/placementstats.h"

#include <QLatin1StringView>
#include <QRect>
#include <QString>
#include <QWidget>

#include <QTime>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QDateTime;
class QSettings;

namespace store {
class LineSnapshot;
} // namespace store

namespace ui {

class Browser;
class LineMovedNotice;
class NumericEdit;
class TradeWindows;

// The outcomes of a line: A, B and, on a three-way line, the draw.
enum class Side
{
    A,
    B,
    D
};
inline constexpr std::array<Side, 3> AllSides = {Side::A, Side::B, Side::D};

// The other outcome of a two-way line (the draw's window counts as A's other).
constexpr Side otherSide(Side side)
{
    return side == Side::A ? Side::B : Side::A;
}

// The value cells each row has, in the order of the columns.
enum class Cell
{
    Player,
    Euro,
    Italian,
    American,
    British,
    Place,
    Profit,
    Return,
    MaxPlace,
    MaxProfit
};
inline constexpr int CellCount = 10;

} // namespace ui

// The object names of a bookmaker window's controls: tests, screen-reader names and saved settings use them.
// A row's controls carry the letter of the row's outcome: "stakeA", "maxA", "bookmakerA"; the draw's "stakeD".
namespace ui::bookmakerwindow {
inline constexpr QLatin1StringView site{"bookmakerSite"};
inline constexpr QLatin1StringView tradePanel{"tradePanel"};
inline constexpr QLatin1StringView browserStatus{"browserStatus"};
inline constexpr QLatin1StringView totalCaption{"totalCaption"};
inline constexpr QLatin1StringView available{"availableAtAccount"};
inline constexpr QLatin1StringView firstToPlace{"firstToPlace"};
inline constexpr QLatin1StringView totalTraded{"totalTraded"};
inline constexpr QLatin1StringView recordTradeAction{"recordTradeAction"};
inline constexpr QLatin1StringView markPlacedAction{"markPlacedAction"};
inline constexpr QLatin1StringView markRejectedAction{"markRejectedAction"};

// A value cell: "stakeA" for Cell::Place of row A, "europeanOddsB" for Cell::Euro of row B.
QString cellName(Cell cell, Side side);
// The row's bookmaker: the window's own as a label on the top row, another's as the button that shows its window.
QString bookmakerName(Side side);
// The MAX box beside the row: choosing it puts all the profit on that row's outcome.
QString maxBoxName(Side side);
} // namespace ui::bookmakerwindow

namespace ui {

class BookmakerWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BookmakerWindow)

public:
    // A hidden window for the bookmaker of this side; its row is the top row. The windows must outlive it.
    BookmakerWindow(Side side, TradeWindows &windows);
    ~BookmakerWindow() override;

    // The side of the line whose bookmaker this window is for; its row is the top row.
    Side side() const { return m_side; }
    TradeWindows &tradeWindows() const { return m_windows; }

    // The rows, top to bottom: the first ownRows of them are outcomes at this window's bookmaker (a label names
    // it), the others at other bookmakers (a button brings that window forward). The first must be the window's
    // side. A new window shows its side and the other of a two-way line. Unchanged rows keep their texts and
    // MAX choice; changed ones start empty.
    void showOutcomes(const std::vector<Side> &order, std::size_t ownRows);
    std::vector<Side> outcomes() const;
    // The outcomes of the rows at this window's bookmaker: its own first, and on a three-way line the other it has.
    std::vector<Side> ownOutcomes() const;
    bool hasRow(Side side) const;
    bool isThreeWay() const { return hasRow(Side::D); }

    QString total() const;
    void setTotal(const QString &text);
    // A cell's text; empty for an outcome the window has no row for.
    QString cellText(Cell cell, Side side) const;
    void setCellText(Cell cell, Side side, const QString &text);
    // The bookmaker of a row, whole: a label on the rows of this window's bookmaker, else the button's caption.
    QString bookmaker(Side side) const;
    void setBookmaker(Side side, const QString &name);
    // The window's own bookmaker, shown on the top row, and the twin's, the caption of the button of the other
    // outcome of a two-way line.
    QString ownBookmaker() const;
    void setOwnBookmaker(const QString &name);
    QString twinBookmaker() const;
    void setTwinBookmaker(const QString &name);
    // The event of the line shown, as the feed gives it: what the journal records with the trade.
    QString sport() const { return m_sport; }
    QString eventDate() const { return m_eventDate; }
    void setEvent(const QString &sport, const QString &eventDate);
    // The outcome whose MAX box is chosen, if one is.
    std::optional<Side> maxChosen() const;
    Browser *browser() const { return m_browser; }
    // Says when a refresh moved the odds of the line shown or dropped it; Place Trades tells it the line.
    LineMovedNotice &lineNotice() const { return *m_lineNotice; }

    // Change handling of the total, suspended by whoever fills the window from outside. Suspensions nest;
    // resuming the last one binds the total to onTotalEdited again.
    void suspendChangeHandling();
    void resumeChangeHandling();
    bool changeHandlingOn() const { return m_suspensions == 0; }

    // Handlers. The total's key filter is the field's own (NumericEdit): digits and backspace only.
    void onTotalEdited();
    // The MAX box beside this side's row was chosen: the MAX split that puts all the profit on that outcome.
    void onMaxChosen(Side profitSide);
    // The button of another row: bring that bookmaker's window forward.
    void bringForward(Side row);
    void bringTwinForward();
    // "Use the new odds" in this window: every window of the line shows the odds listed now, recomputed at its
    // total.
    void onNewOddsTaken();

signals:
    // This window's stakes, returns and profits were recomputed for its total.
    void recalculated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // One outcome's row of the trade panel: who takes the stake, its figures, and its MAX box.
    struct Row
    {
        Side side = Side::A;
        QLabel *ownName = nullptr;     // on a row of this window's bookmaker
        QPushButton *button = nullptr; // on a row of another bookmaker: brings its window forward
        QString bookmaker;             // the whole name; the button may show it cut
        std::array<QLabel *, CellCount> cells{};
        std::array<QString, CellCount> texts{}; // as written: the labels show them marked where they hold controls
        QRadioButton *maxBox = nullptr;
    };

    QWidget *setupPanel();
    QLayout *setupStatusLine(QWidget *panel);
    QGridLayout *setupRows(QWidget *panel);
    void addRow(Side side, bool own);
    void removeRows();
    void addBookmakerCell(Row &row, bool own, int gridRow);
    void setupRecordAction(QWidget *panel);
    void setupMarkActions(QWidget *panel);
    void showMarkActionTexts();
    void setupRowKeys();
    void showButtonToolTip(const Row &row);
    void nameControls();
    void updateAccessibleNames();
    const Row *findRow(Side side) const;
    Row &row(Side side);
    QLabel *cell(Cell cell, Side side) const;
    void attachChangeHandler();
    void showCaption(const Row &row);
    void recalculate();
    void maxSplit(Side profitSide);
    void showShownOdds();

    const Side m_side;
    QString m_sport;
    QString m_eventDate;
    TradeWindows &m_windows;
    Browser *m_browser = nullptr;
    LineMovedNotice *m_lineNotice = nullptr;
    NumericEdit *m_total = nullptr;
    QWidget *m_panel = nullptr;
    QGridLayout *m_rowGrid = nullptr;
    std::vector<Row> m_rows; // top to bottom: the window's own outcome first
    std::size_t m_ownRows = 0;
    QButtonGroup *m_maxBoxes = nullptr;
    int m_suspensions = 0;
    QMetaObject::Connection m_changeHandling;
    QLabel *m_available = nullptr;
    QAction *m_markPlaced = nullptr;
    QAction *m_markRejected = nullptr;

public:
    // The account's available balance beside the stake, in red with a note when the stake exceeds it.
    void showAvailable();
    // Which of the line's bookmakers to place first, under the status line; nothing when there is none.
    void showFirstToPlace(const std::optional<journal::FirstToPlace> &first);

private:
    QLabel *m_firstToPlace = nullptr;
};

// Keeps a window's change handling suspended for its own lifetime, also when the work in between fails.
class SuspendedChangeHandling final
{
public:
    explicit SuspendedChangeHandling(BookmakerWindow &window) : m_window(window) { m_window.suspendChangeHandling(); }
    ~SuspendedChangeHandling() { m_window.resumeChangeHandling(); }
    Q_DISABLE_COPY_MOVE(SuspendedChangeHandling)

private:
    BookmakerWindow &m_window;
};

// Owns every bookmaker window for the life of the program and finds them again. A window is known by its name,
// the BookmakerWindowName of its bookmaker (ASCII letters compared without case), and by its side: a bookmaker
// traded as A in one line and as B in another has one window of each side, each with its own bookmaker on top.
// On a three-way line a bookmaker with two outcomes has one window, of the side of the first of them.
// Destroy it before the application object: the windows hold web views.
class TradeWindows final
{
public:
    TradeWindows();
    ~TradeWindows();
    Q_DISABLE_COPY_MOVE(TradeWindows)

    BookmakerWindow *find(const QString &windowName, Side side) const;
    // A new, hidden window of the side with the given name. The name must not be empty.
    BookmakerWindow &create(const QString &windowName, Side side);
    // The window of the other side named on the window's bottom-row button, if there is one.
    BookmakerWindow *twinOf(const BookmakerWindow &window) const;
    // The window that the row's bookmaker has for the window's line, if it is open: found by the row's bookmaker
    // and side, or on a three-way line by the side of the first outcome at that bookmaker.
    BookmakerWindow *windowOfRow(const BookmakerWindow &window, Side row) const;
    // The other windows of the window's line, each once, in the order of the window's rows.
    std::vector<BookmakerWindow *> othersOfLine(const BookmakerWindow &window) const;
    std::vector<BookmakerWindow *> windows() const;

    // The part of the screen a new window should leave in sight (the main window's selection panel), in global
    // coordinates with the main window's frame, or an empty rectangle.
    using KeepClear = std::function<QRect()>;
    void setKeepClear(KeepClear keepClear) { m_keepClear = std::move(keepClear); }

    // Where the windows' sizes and places are remembered, one of each per side; null: for this run only.
    void setSettings(std::unique_ptr<QSettings> settings);
    // Remembers the window's size and place as those of its side's next new window.
    void rememberGeometry(const BookmakerWindow &window);

    // What a window's "Record trade in journal" calls, with the window asked.
    using TradeRecorder = std::function<void(BookmakerWindow &window)>;
    void setTradeRecorder(TradeRecorder recorder) { m_recordTrade = std::move(recorder); }
    // What a window's "Mark placed at ..." and "Mark rejected at ..." call, with the window asked: the leg at its
    // bookmaker of the trade recorded for its line.
    enum class Marking
    {
        Placed,
        Rejected
    };
    using LegMarker = std::function<void(BookmakerWindow &window, Marking marking)>;
    void setLegMarker(LegMarker marker) { m_markLeg = std::move(marker); }
    // Without a journal, says so.
    void markLeg(BookmakerWindow &window, Marking marking);
    // What a window shows of its bookmaker's account: the money available there, in cents, and its currency;
    // none when the account keeps no ledger (or there are no accounts).
    struct Available
    {
        long long cents = 0;
        QString currency;
    };
    using AvailableReader = std::function<std::optional<Available>(const QString &bookmaker)>;
    void setAvailableReader(AvailableReader reader) { m_readAvailable = std::move(reader); }
    const AvailableReader &availableReader() const { return m_readAvailable; }
    // Which of a line's bookmakers to place first (journal/placementstats.h), asked once per Place Trades.
    using FirstToPlaceReader = std::function<std::optional<journal::FirstToPlace>(const QStringList &bookmakers)>;
    void setFirstToPlaceReader(FirstToPlaceReader reader) { m_readFirstToPlace = std::move(reader); }
    std::optional<journal::FirstToPlace> firstToPlace(const QStringList &bookmakers) const
    {
        return m_readFirstToPlace ? m_readFirstToPlace(bookmakers) : std::nullopt;
    }
    // Asks first where the window's line moved or went.
    void recordTrade(BookmakerWindow &window);
    // A refresh listed these lines at `at`: each window's notice says what they say about its line.
    void linesRefreshed(const store::LineSnapshot &lines, const QDateTime &at);

    // The trades recorded from the windows in this run, so the same trade is not recorded twice unasked. A trade
    // is known by the text of its legs (journalrecorder.h).
    struct Recording
    {
        QString trade;
        std::int64_t id = 0;
        QTime at; // local time
    };
    const Recording *recordedBefore(const QString &trade) const;
    void noteRecorded(Recording recording);

private:
    bool restoreGeometry(BookmakerWindow &window) const;
    void placeNew(BookmakerWindow &window) const;

    std::vector<std::unique_ptr<BookmakerWindow>> m_windows;
    std::unique_ptr<QSettings> m_settings;
    KeepClear m_keepClear;
    TradeRecorder m_recordTrade;
    LegMarker m_markLeg;
    AvailableReader m_readAvailable;
    FirstToPlaceReader m_readFirstToPlace;
    std::vector<Recording> m_recordings;
};

// The size of a new bookmaker window on a screen with this available area, given how much the window's frame
// adds and the least the window can be: the default size, narrowed where that lets two windows stand side by
// side, and lowered to fit a short screen.
QSize bookmakerWindowSize(const QRect &available, const QSize &frameExtra, const QSize &minimum);

// Where a new bookmaker window of this side goes, as the top left of its frame: the two side by side, A on the
// left, where the screen is wide enough; clear of keepClear (the main window's selection panel) where the screen
// is tall enough, and else as low as the screen allows, which leaves the main window's top bar in sight. The
// draw's window of a three-way line goes between them, centred, at the height A's would have. On a screen too
// narrow for two side by side, all stand at its left edge, A at the top, B at the bottom and the draw's between,
// which leaves the right of the screen, with the main window's Options, Exit and Planner, in sight.
QPoint bookmakerWindowPlace(Side side, const QRect &available, const QSize &frame, const QRect &keepClear);

// BookmakerWindowName for Qt texts.
QString bookmakerWindowName(const QString &bookmaker);
// Equal but for the case of ASCII letters: how window names compare.
bool sameWindowName(QStringView a, QStringView b);

} // namespace ui
