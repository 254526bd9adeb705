#pragma once

// The two bookmaker windows of a line. TBookmakera is bookmaker A's window and shows row A on top; TBookmakerb is
// bookmaker B's and shows row B on top. A cell keeps its row's name wherever it sits: placea is always bookmaker
// A's stake. Changing the total recomputes the window and its twin, the window named on its bottom-row button.

#include <QString>
#include <QWidget>

#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QLayout;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {

class Browser;
class NumericEdit;
class TradeWindows;

enum class Side
{
    A,
    B
};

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

// The object name of a cell: "placea" for Cell::Place of row A.
QString cellName(Cell cell, Side side);

class BookmakerWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BookmakerWindow)

public:
    ~BookmakerWindow() override;

    // The side of the line whose bookmaker this window is for; its row is the top row.
    Side side() const { return m_side; }

    QString total() const;
    void setTotal(const QString &text);
    QString cellText(Cell cell, Side side) const;
    void setCellText(Cell cell, Side side, const QString &text);
    // The window's own bookmaker, shown on the top row, and the twin's, the caption of the bottom-row button.
    QString ownBookmaker() const;
    void setOwnBookmaker(const QString &name);
    QString twinBookmaker() const;
    void setTwinBookmaker(const QString &name);
    Browser *browser() const { return m_browser; }

    // Change handling of Edit1, suspended by whoever fills the window from outside. Suspensions nest;
    // resuming the last one binds Edit1 to this window's own Edit1Change again.
    void suspendChangeHandling();
    void resumeChangeHandling();
    bool changeHandlingOn() const { return m_suspensions == 0; }

    // Handlers. Edit1's key filter is the field's own (NumericEdit): digits and backspace only.
    void Edit1Change();
    void bsSkinCheckRadioBox1Click();
    void bsSkinCheckRadioBox2Click();

signals:
    // This window's stakes, returns and profits were recomputed for its total.
    void recalculated();

protected:
    BookmakerWindow(Side side, TradeWindows &windows);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // btnBookbClick / btnBookaClick: bring the twin window forward.
    void twinButtonClick();
    QPushButton *twinButton() const { return m_twinButton; }

private:
    void setupPanel(QWidget *panel);
    QLayout *setupStatusLine(QWidget *panel);
    QLayout *setupGrid(QWidget *panel);
    void attachChangeHandler();
    void showTwinCaption();
    void recalculate();
    void maxSplit(Side profitSide);

    const Side m_side;
    TradeWindows &m_windows;
    Browser *m_browser = nullptr;
    NumericEdit *m_total = nullptr;
    QLabel *m_ownName = nullptr;
    QPushButton *m_twinButton = nullptr;
    QString m_twinName; // the whole name; the button may show it cut
    std::array<std::array<QLabel *, CellCount>, 2> m_cells{};
    QButtonGroup *m_maxGroup = nullptr;
    QRadioButton *m_maxTop = nullptr;
    QRadioButton *m_maxBottom = nullptr;
    int m_suspensions = 0;
    QMetaObject::Connection m_changeHandling;
};

class TBookmakera final : public BookmakerWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TBookmakera)

public:
    explicit TBookmakera(TradeWindows &windows);
    void btnBookbClick();
};

class TBookmakerb final : public BookmakerWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TBookmakerb)

public:
    explicit TBookmakerb(TradeWindows &windows);
    void btnBookaClick();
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
// traded as A in one line and as B in another has one window of each class, each with its own bookmaker on top.
// Destroy it before the application object: the windows hold web views.
class TradeWindows final
{
public:
    TradeWindows();
    ~TradeWindows();
    Q_DISABLE_COPY_MOVE(TradeWindows)

    BookmakerWindow *find(const QString &windowName, Side side) const;
    // A new, hidden window of the side's class with the given name. The name must not be empty.
    BookmakerWindow &create(const QString &windowName, Side side);
    // The window of the other side named on the window's bottom-row button, if there is one.
    BookmakerWindow *twinOf(const BookmakerWindow &window) const;
    std::vector<BookmakerWindow *> windows() const;

    // The part of the screen a new window should leave in sight (the main window's selection panel), in global
    // coordinates with the main window's frame, or an empty rectangle.
    using KeepClear = std::function<QRect()>;
    void setKeepClear(KeepClear keepClear) { m_keepClear = std::move(keepClear); }

    // What a window's "Record trade in journal" calls, with the window and its twin (null when not open).
    using TradeRecorder = std::function<void(BookmakerWindow &window, BookmakerWindow *twin)>;
    void setTradeRecorder(TradeRecorder recorder) { m_recordTrade = std::move(recorder); }
    void recordTrade(BookmakerWindow &window);

private:
    std::vector<std::unique_ptr<BookmakerWindow>> m_windows;
    KeepClear m_keepClear;
    TradeRecorder m_recordTrade;
};

// Where a new bookmaker window of this side goes, as the top left of its frame: the two side by side, A on the
// left, where the screen is wide enough, and clear of keepClear where the screen is tall enough.
QPoint bookmakerWindowPlace(Side side, const QRect &available, const QSize &frame, const QRect &keepClear);

// BookmakerWindowName for Qt texts.
QString bookmakerWindowName(const QString &bookmaker);
// Equal but for the case of ASCII letters: how window names compare.
bool sameWindowName(QStringView a, QStringView b);

} // namespace ui
