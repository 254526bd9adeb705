#include "ui/bookmakerwindow.h"

#include "ui/elidedlabel.h"

#include "ui/accessiblenames.h"
#include "ui/browser.h"
#include "ui/guard.h"
#include "ui/messagebox.h"
#include "ui/numericedit.h"
#include "ui/style.h"

#include "store/text.h"

#include "calc/numbers.h"
#include "calc/trade.h"

#include <QApplication>
#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

namespace {

using store::fromUtf8;
using store::utf8;

constexpr QSize WindowSize(792, 536);
constexpr int PanelHeight = 125;

constexpr std::array<const char *, CellCount> CellStems = {"player", "euro",   "ita",    "amc",    "bts",
                                                           "place",  "profit", "return", "mplace", "mprofit"};

// Column headers and the colour of each group of columns.
enum class Tone
{
    Plain,
    Olive,
    Blue,
    Green
};

struct Header
{
    const char *text;
    Tone tone;
    int minimumWidth;
    const char *widest; // the widest figure the column must show whole, or nullptr for names that may be cut
};

// The first column is the bookmaker; then one per Cell up to Return, the MAX box, and the two MAX cells. Names
// and players may be cut (their tooltips hold them whole); figures and odds are shown whole.
constexpr std::array<Header, 12> Headers = {{
    {"Bookmaker", Tone::Olive, 86, nullptr},
    {"Player", Tone::Olive, 56, nullptr},
    {"Europe", Tone::Blue, 44, "100.25"},
    {"Italy", Tone::Blue, 44, "9925"},
    {"America", Tone::Blue, 54, "-6666.67"},
    {"British", Tone::Blue, 54, "9999/100"},
    {"Place", Tone::Green, 50, "99999.99"},
    {"Profit", Tone::Green, 50, "9999.99"},
    {"Return", Tone::Green, 50, "99999.99"},
    {"", Tone::Plain, 48, nullptr},
    {"Max Place", Tone::Plain, 50, "99999.99"},
    {"Max Profit", Tone::Plain, 50, "9999.99"},
}};
constexpr int MaxBoxColumn = 9;

// The column colours users know the panel by. Blue is the program's figure colour; olive and green are the
// panel's own.
const QColor Olive{0x80, 0x80, 0x00};
const QColor Green{0x1c, 0x7a, 0x2c};

void applyTone(QLabel *label, Tone tone)
{
    switch (tone) {
    case Tone::Olive:
        setTextColour(label, Olive);
        break;
    case Tone::Blue:
        setTextColour(label, figureColour());
        break;
    case Tone::Green:
        setTextColour(label, Green);
        break;
    case Tone::Plain:
        return;
    }
    label->setFont(boldFont());
}

// The panel's ground and the boxes the figures sit in; text colours come from the palette.
const QString PanelStyle = QStringLiteral(R"(
#bsSkinPanel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f9fc, stop:1 #e4e9f0);
                border-top: 1px solid #aab4c3; }
QLabel[role="value"] { background: white; border: 1px solid #cdd5e0; border-radius: 3px; padding: 1px 3px; }
)");

constexpr int CellPadding = 3;
constexpr int ValueFrame = 10; // a value cell's border and padding, both sides, as PanelStyle draws them, and a pixel of air

QLabel *newLabel(const QString &text, QWidget *parent, bool cell = false)
{
    if (cell)
        return new ElidedLabel(text, parent, Qt::ElideRight, CellPadding);
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // names and players come from the feed: never markup
    return label;
}

// Names and players may be long: they take the column's width and show in full in the tooltip.
void showText(QLabel *label, const QString &text, bool elastic)
{
    label->setText(text);
    if (elastic)
        label->setToolTip(plainToolTip(text));
}

QString buttonCaption(const QString &name)
{
    return QString(name).replace(u'&', QStringLiteral("&&")); // no mnemonics in bookmaker names
}

std::pair<Cell, Side> tradeCell(calc::TradeField field)
{
    switch (field) {
    case calc::TradeField::PlaceA:
        return {Cell::Place, Side::A};
    case calc::TradeField::PlaceB:
        return {Cell::Place, Side::B};
    case calc::TradeField::ReturnA:
        return {Cell::Return, Side::A};
    case calc::TradeField::ReturnB:
        return {Cell::Return, Side::B};
    case calc::TradeField::ProfitA:
        return {Cell::Profit, Side::A};
    case calc::TradeField::ProfitB:
        break;
    }
    return {Cell::Profit, Side::B};
}

constexpr int index(Side side)
{
    return side == Side::A ? 0 : 1;
}

constexpr int WindowGap = 8;

} // namespace

QString cellName(Cell cell, Side side)
{
    return QLatin1String(CellStems[static_cast<std::size_t>(cell)]) + (side == Side::A ? u'a' : u'b');
}

QString bookmakerWindowName(const QString &bookmaker)
{
    return fromUtf8(calc::BookmakerWindowName(utf8(bookmaker)));
}

bool sameWindowName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    auto lowerAscii = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

BookmakerWindow::BookmakerWindow(Side side, TradeWindows &windows)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), m_side(side), m_windows(windows)
{
    // Closing only hides: the window keeps its contents and page until the program ends. Nor does an open
    // bookmaker window keep the program running once the main window has closed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(WindowSize);
    // Escape puts the window away as its close button does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_browser = new Browser(this);
    layout->addWidget(m_browser, 1);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("bsSkinPanel1"));
    panel->setFixedHeight(PanelHeight);
    panel->setStyleSheet(PanelStyle);
    layout->addWidget(panel);
    setupPanel(panel);
    a11y::nameBookmakerWindow(*this);

    // Recording the trade shown into the journal: a key and the panel's context menu.
    auto *record = new QAction(tr("Record trade in journal"), this);
    record->setObjectName(QStringLiteral("recordTradeAction"));
    record->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    record->setShortcutContext(Qt::WindowShortcut);
    addAction(record);
    panel->setContextMenuPolicy(Qt::ActionsContextMenu);
    panel->addAction(record);
    connect(record, &QAction::triggered, this, [this] { guarded([this] { m_windows.recordTrade(*this); }); });

    attachChangeHandler();
    connect(m_maxTop, &QAbstractButton::toggled, this, [this](bool chosen) {
        if (chosen)
            bsSkinCheckRadioBox1Click();
    });
    connect(m_maxBottom, &QAbstractButton::toggled, this, [this](bool chosen) {
        if (chosen)
            bsSkinCheckRadioBox2Click();
    });
}

BookmakerWindow::~BookmakerWindow() = default;

void BookmakerWindow::setupPanel(QWidget *panel)
{
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(8);
    rows->addLayout(setupStatusLine(panel));
    rows->addLayout(setupGrid(panel));
    rows->addStretch(1);
}

QLayout *BookmakerWindow::setupStatusLine(QWidget *panel)
{
    auto *statusLine = new QHBoxLayout;
    auto *status =
        newLabel(QStringLiteral("Browser Status: If page does not open, please right click and refresh"), panel);
    status->setObjectName(QStringLiteral("browserStatus"));
    status->setForegroundRole(QPalette::PlaceholderText);
    statusLine->addWidget(status);
    statusLine->addStretch(1);
    auto *totalCaption = newLabel(QStringLiteral("Total Traded:"), panel);
    totalCaption->setObjectName(QStringLiteral("totalCaption"));
    setTextColour(totalCaption, figureColour());
    statusLine->addWidget(totalCaption);
    m_total = new NumericEdit(panel);
    m_total->setObjectName(QStringLiteral("Edit1"));
    m_total->setFixedWidth(57);
    statusLine->addWidget(m_total);
    return statusLine;
}

// The column headers, then the window's own row on top and the twin's row below it.
QLayout *BookmakerWindow::setupGrid(QWidget *panel)
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(5);
    for (int column = 0; column < static_cast<int>(Headers.size()); ++column) {
        const Header &header = Headers[static_cast<std::size_t>(column)];
        auto *label = newLabel(QLatin1String(header.text), panel);
        applyTone(label, header.tone);
        label->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        grid->addWidget(label, 0, column);
        int width = qMax(header.minimumWidth, label->sizeHint().width());
        if (header.widest) // a value cell's frame and padding around the figure
            width = qMax(width, panel->fontMetrics().horizontalAdvance(QLatin1String(header.widest)) + ValueFrame);
        grid->setColumnMinimumWidth(column, width);
    }
    grid->setColumnStretch(1, 1);

    const Side top = m_side;
    const Side bottom = otherSide(m_side);
    m_ownName = newLabel(QString(), panel, true);
    m_ownName->setObjectName(QStringLiteral("labmaker") + (top == Side::A ? u'a' : u'b'));
    m_ownName->setFont(boldFont());
    setTextColour(m_ownName, figureColour());
    m_ownName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(m_ownName, 1, 0);
    m_twinButton = new QPushButton(panel);
    m_twinButton->setObjectName(QStringLiteral("btnBook") + (bottom == Side::A ? u'a' : u'b'));
    m_twinButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_twinButton->setCursor(Qt::PointingHandCursor);
    m_twinButton->installEventFilter(this);
    grid->addWidget(m_twinButton, 2, 0);

    for (Side side : {Side::A, Side::B}) {
        const int row = side == top ? 1 : 2;
        for (int c = 0; c < CellCount; ++c) {
            const auto cell = static_cast<Cell>(c);
            const bool maxCell = cell == Cell::MaxPlace || cell == Cell::MaxProfit;
            auto *label = newLabel(maxCell ? QString() : QStringLiteral("-"), panel, true);
            label->setObjectName(cellName(cell, side));
            label->setProperty("role", QStringLiteral("value"));
            label->setAlignment(cell == Cell::Player ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            m_cells[index(side)][static_cast<std::size_t>(c)] = label;
            const int column = c + 1 + (maxCell ? 1 : 0); // the MAX box sits before the two MAX cells
            grid->addWidget(label, row, column);
        }
    }

    m_maxTop = new QRadioButton(QStringLiteral("MAX"), panel);
    m_maxTop->setObjectName(QStringLiteral("bsSkinCheckRadioBox1"));
    m_maxBottom = new QRadioButton(QStringLiteral("MAX"), panel);
    m_maxBottom->setObjectName(QStringLiteral("bsSkinCheckRadioBox2"));
    m_maxGroup = new QButtonGroup(this);
    m_maxGroup->setExclusive(true);
    m_maxGroup->addButton(m_maxTop);
    m_maxGroup->addButton(m_maxBottom);
    grid->addWidget(m_maxTop, 1, MaxBoxColumn, Qt::AlignCenter);
    grid->addWidget(m_maxBottom, 2, MaxBoxColumn, Qt::AlignCenter);
    return grid;
}

QString BookmakerWindow::total() const
{
    return m_total->text();
}

void BookmakerWindow::setTotal(const QString &text)
{
    m_total->setText(text);
}

QString BookmakerWindow::cellText(Cell cell, Side side) const
{
    return m_cells[index(side)][static_cast<std::size_t>(cell)]->text();
}

void BookmakerWindow::setCellText(Cell cell, Side side, const QString &text)
{
    showText(m_cells[index(side)][static_cast<std::size_t>(cell)], text, cell == Cell::Player);
    a11y::updateBookmakerWindowNames(*this);
}

QString BookmakerWindow::ownBookmaker() const
{
    return m_ownName->text();
}

void BookmakerWindow::setOwnBookmaker(const QString &name)
{
    showText(m_ownName, name, true);
    a11y::updateBookmakerWindowNames(*this);
}

QString BookmakerWindow::twinBookmaker() const
{
    return m_twinName;
}

void BookmakerWindow::setTwinBookmaker(const QString &name)
{
    m_twinName = name;
    m_twinButton->setToolTip(plainToolTip(name));
    showTwinCaption();
    a11y::updateBookmakerWindowNames(*this);
}

void BookmakerWindow::showTwinCaption()
{
    // A long name is cut with an ellipsis rather than clipped at the button's edges; the whole name stays in the
    // tooltip and is what the twin is found by.
    const int room = m_twinButton->width() - 2 * m_twinButton->style()->pixelMetric(QStyle::PM_ButtonMargin) - 4;
    const QString shown = m_twinButton->fontMetrics().elidedText(m_twinName, Qt::ElideRight, qMax(room, 0));
    m_twinButton->setText(buttonCaption(shown));
}

bool BookmakerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_twinButton && event->type() == QEvent::Resize)
        showTwinCaption();
    return QWidget::eventFilter(watched, event);
}

void BookmakerWindow::suspendChangeHandling()
{
    if (m_suspensions++ == 0)
        disconnect(m_changeHandling);
}

void BookmakerWindow::resumeChangeHandling()
{
    if (m_suspensions > 0 && --m_suspensions == 0)
        attachChangeHandler();
}

void BookmakerWindow::attachChangeHandler()
{
    m_changeHandling = connect(m_total, &QLineEdit::textChanged, this, &BookmakerWindow::Edit1Change);
}

void BookmakerWindow::Edit1Change()
{
    guarded([this] {
        // Blank, pasted text that is not a number, a negative total or one beyond the range: all are told and
        // replaced alike, as in the main window's trade amount.
        if (!calc::IsAmountInRange(utf8(total()))) {
            setTotal(QStringLiteral("0")); // recomputes both windows for a total of 0 before the message shows
            MessageBox::plain(QStringLiteral("Please enter a valid amount for the default trade amount"), this);
            return;
        }
        recalculate();

        BookmakerWindow *twin = m_windows.twinOf(*this);
        if (!twin)
            return;
        // With the twin's own handling on, writing its total would bounce the change back here.
        const SuspendedChangeHandling suspended(*twin);
        twin->setTotal(total());
        twin->recalculate();
    });
}

void BookmakerWindow::recalculate()
{
    calc::RecalculateTrade(utf8(total()), utf8(cellText(Cell::Euro, Side::A)), utf8(cellText(Cell::Euro, Side::B)),
                           [this](calc::TradeField field, const std::string &value) {
                               const auto [cell, side] = tradeCell(field);
                               setCellText(cell, side, fromUtf8(value));
                           });
    emit recalculated();
}

void BookmakerWindow::bsSkinCheckRadioBox1Click()
{
    guarded([this] { maxSplit(m_side); });
}

void BookmakerWindow::bsSkinCheckRadioBox2Click()
{
    guarded([this] { maxSplit(otherSide(m_side)); });
}

void BookmakerWindow::maxSplit(Side profitSide)
{
    const Side evenSide = otherSide(profitSide);
    calc::MaxSplit(utf8(total()), utf8(cellText(Cell::Euro, profitSide)), utf8(cellText(Cell::Euro, evenSide)),
                   [&](calc::MaxField field, const std::string &value) {
                       const QString shown = fromUtf8(value);
                       switch (field) {
                       case calc::MaxField::PlaceY:
                           return setCellText(Cell::MaxPlace, evenSide, shown);
                       case calc::MaxField::ProfitY:
                           return setCellText(Cell::MaxProfit, evenSide, shown);
                       case calc::MaxField::PlaceX:
                           return setCellText(Cell::MaxPlace, profitSide, shown);
                       case calc::MaxField::ProfitX:
                           return setCellText(Cell::MaxProfit, profitSide, shown);
                       }
                   });
}

void BookmakerWindow::twinButtonClick()
{
    guarded([this] {
        BookmakerWindow *twin = m_windows.twinOf(*this);
        if (!twin)
            return;
        twin->showNormal(); // also restores a minimised or maximised twin
        twin->raise();
        twin->activateWindow();
    });
}

// ---------------------------------------------------------------------------------------------------------------

TBookmakera::TBookmakera(TradeWindows &windows) : BookmakerWindow(Side::A, windows)
{
    connect(twinButton(), &QPushButton::clicked, this, &TBookmakera::btnBookbClick);
}

void TBookmakera::btnBookbClick()
{
    twinButtonClick();
}

TBookmakerb::TBookmakerb(TradeWindows &windows) : BookmakerWindow(Side::B, windows)
{
    connect(twinButton(), &QPushButton::clicked, this, &TBookmakerb::btnBookaClick);
}

void TBookmakerb::btnBookaClick()
{
    twinButtonClick();
}

// ---------------------------------------------------------------------------------------------------------------

TradeWindows::TradeWindows() = default;
TradeWindows::~TradeWindows() = default;

BookmakerWindow *TradeWindows::find(const QString &windowName, Side side) const
{
    if (windowName.isEmpty())
        return nullptr;
    for (const auto &window : m_windows) {
        if (window->side() == side && sameWindowName(window->objectName(), windowName))
            return window.get();
    }
    return nullptr;
}

BookmakerWindow &TradeWindows::create(const QString &windowName, Side side)
{
    Q_ASSERT(!windowName.isEmpty());
    std::unique_ptr<BookmakerWindow> window;
    if (side == Side::A)
        window = std::make_unique<TBookmakera>(*this);
    else
        window = std::make_unique<TBookmakerb>(*this);
    window->setObjectName(windowName);

    // Each window opens where it does not hide its twin nor the main window's panel; afterwards it stays where
    // the user puts it.
    const QRect keepClear = m_keepClear ? m_keepClear() : QRect();
    QScreen *screen = keepClear.isEmpty() ? nullptr : QGuiApplication::screenAt(keepClear.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Until it is shown the window has no frame of its own; the main window's frame is the same kind.
        QSize frame = window->size();
        if (const QWidget *main = QApplication::activeWindow())
            frame += main->frameGeometry().size() - main->geometry().size();
        window->move(bookmakerWindowPlace(side, screen->availableGeometry(), frame, keepClear));
    }
    m_windows.push_back(std::move(window));
    return *m_windows.back();
}

QPoint bookmakerWindowPlace(Side side, const QRect &available, const QSize &frame, const QRect &keepClear)
{
    int x = 0;
    const int pairWidth = 2 * frame.width() + WindowGap;
    if (pairWidth <= available.width()) {
        const int left = available.left() + (available.width() - pairWidth) / 2;
        x = side == Side::A ? left : left + frame.width() + WindowGap;
    } else {
        // Too narrow for both: each keeps to its own edge, so the two overlap as little as they can.
        x = side == Side::A ? available.left() : qMax(available.left(), available.right() + 1 - frame.width());
    }

    int y = available.top();
    const QRect at(QPoint(x, y), frame);
    if (!keepClear.isEmpty() && at.intersects(keepClear)) {
        // Above the panel it does not fit: below it, if there is room there.
        if (keepClear.bottom() + 1 + frame.height() <= available.bottom() + 1)
            y = keepClear.bottom() + 1;
    }
    return {x, y};
}

BookmakerWindow *TradeWindows::twinOf(const BookmakerWindow &window) const
{
    return find(bookmakerWindowName(window.twinBookmaker()), otherSide(window.side()));
}

void TradeWindows::recordTrade(BookmakerWindow &window)
{
    if (m_recordTrade)
        m_recordTrade(window, twinOf(window));
}

std::vector<BookmakerWindow *> TradeWindows::windows() const
{
    std::vector<BookmakerWindow *> all;
    all.reserve(m_windows.size());
    for (const auto &window : m_windows)
        all.push_back(window.get());
    return all;
}

} // namespace ui
