#include "ui/bookmakerwindow.h"

#include "ui/accessiblenames.h"
#include "ui/browser.h"
#include "ui/elidedlabel.h"
#include "ui/guard.h"
#include "ui/linemovednotice.h"
#include "ui/messagebox.h"
#include "ui/numericedit.h"
#include "ui/placingtexts.h"
#include "ui/style.h"
#include "ui/widgets.h"

#include "store/shown.h"
#include "store/text.h"

#include "calc/numbers.h"
#include "calc/odds.h"
#include "calc/settlement.h"
#include "calc/trade.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {

using store::fromUtf8;
using store::utf8;

// The window's size where the screen has room for two side by side, and the trade panel's least height.
constexpr QSize DefaultSize(792, 536);
constexpr int PanelHeight = 125;
constexpr int WindowGap = 8;
constexpr int LeastPageHeight = 200; // what a page needs to be read, where the windows are lowered to fit
constexpr int TotalFieldWidth = 57;

constexpr std::array<const char *, CellCount> CellStems = {"player",      "europeanOdds", "italianOdds", "americanOdds",
                                                           "britishOdds", "stake",        "profit",      "return",
                                                           "maxStake",    "maxProfit"};

QString sideLetter(Side side)
{
    switch (side) {
    case Side::A:
        return QStringLiteral("A");
    case Side::B:
        return QStringLiteral("B");
    case Side::D:
        break;
    }
    return QStringLiteral("D");
}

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
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "Bookmaker"), Tone::Olive, 86, nullptr},
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "Player"), Tone::Olive, 56, nullptr},
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "Europe"), Tone::Blue, 44, "100.25"},
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "Italy"), Tone::Blue, 44, "9925"},
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "America"), Tone::Blue, 54, "-6666.67"},
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "British"), Tone::Blue, 54, "9999/100"},
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "Place"), Tone::Green, 50, "99999.99"},
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "Profit"), Tone::Green, 50, "9999.99"},
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "Return"), Tone::Green, 50, "99999.99"},
    {"", Tone::Plain, 48, nullptr},
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "Max Place"), Tone::Plain, 50, "99999.99"},
    {QT_TRANSLATE_NOOP("ui::BookmakerWindow", "Max Profit"), Tone::Plain, 50, "9999.99"},
}};
constexpr int MaxBoxColumn = 9;

// The grid column of a cell: the bookmaker comes first, and the MAX box sits before the two MAX cells.
int columnOf(Cell cell)
{
    const bool maxCell = cell == Cell::MaxPlace || cell == Cell::MaxProfit;
    return static_cast<int>(cell) + 1 + (maxCell ? 1 : 0);
}

// The column colours users know the panel by. Blue is the program's figure colour; olive and green are the
// panel's own.
void applyTone(QLabel *label, Tone tone)
{
    switch (tone) {
    case Tone::Olive:
        setTextColour(label, Ink::Name);
        break;
    case Tone::Blue:
        setTextColour(label, Ink::Figure);
        break;
    case Tone::Green:
        setTextColour(label, Ink::Stake);
        break;
    case Tone::Plain:
        return;
    }
    label->setFont(boldFont());
}

// The panel's ground and the boxes the figures sit in, in the palette's colours: the panel stands on the window's
// colour, as its coloured captions expect, and the figures on the base colour, as in an edit field. Style sheets
// read the palette once, so the panel takes its style again when the palette changes.
const QString PanelStyle = QStringLiteral(R"(
#tradePanel { background: palette(window); border-top: 1px solid palette(mid); }
QLabel[role="value"] { background: palette(base); border: 1px solid palette(mid); border-radius: 3px;
                       padding: 1px 3px; }
)");

constexpr int CellPadding = 3;
constexpr int ValueFrame =
    10; // a value cell's border and padding, both sides, as PanelStyle draws them, and a pixel of air

// A cell that may be narrower than its text: it draws it cut with an ellipsis and holds it whole in its tooltip.
ElidedLabel *newCell(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *label = new ElidedLabel(text, parent, Qt::ElideRight, CellPadding);
    label->setTextFormat(Qt::PlainText); // names and players come from the feed: never markup
    label->setObjectName(objectName);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// Names and players may be long: they take the column's width and show in full in the tooltip. Texts from the
// feed show isolated, their bidirectional controls marked.
void showText(QLabel *label, const QString &text, bool elastic)
{
    const QString shown = store::shownText(text);
    label->setText(shown);
    if (elastic)
        label->setToolTip(plainToolTip(shown));
}

QString buttonCaption(const QString &name)
{
    return QString(name).replace(u'&', QStringLiteral("&&")); // no mnemonics in bookmaker names
}

// Qt announces every name set, changed or not, and a window is refilled figure by figure.
void nameIfChanged(QWidget *control, const QString &accessibleName)
{
    if (control->accessibleName() != accessibleName)
        control->setAccessibleName(accessibleName);
}

QString orDefault(const QString &text, const QString &fallback)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

std::pair<Cell, Side> tradeCell(calc::TradeField field)
{
    switch (field) {
    case calc::TradeField::PlaceA:
        return {Cell::Place, Side::A};
    case calc::TradeField::PlaceB:
        return {Cell::Place, Side::B};
    case calc::TradeField::PlaceD:
        return {Cell::Place, Side::D};
    case calc::TradeField::ReturnA:
        return {Cell::Return, Side::A};
    case calc::TradeField::ReturnB:
        return {Cell::Return, Side::B};
    case calc::TradeField::ReturnD:
        return {Cell::Return, Side::D};
    case calc::TradeField::ProfitA:
        return {Cell::Profit, Side::A};
    case calc::TradeField::ProfitB:
        return {Cell::Profit, Side::B};
    case calc::TradeField::ProfitD:
        break;
    }
    return {Cell::Profit, Side::D};
}

// Who a row's figures are named for when the line has not named them yet.
QString defaultPlayer(Side side)
{
    return side == Side::D ? BookmakerWindow::tr("Draw") : BookmakerWindow::tr("Team %1").arg(sideLetter(side));
}

// The keys of the rows, by their place from the top: choosing a row's MAX box, bringing its bookmaker's window
// forward.
QKeySequence maxKey(std::size_t place)
{
    return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + int(place)));
}
QKeySequence showWindowKey(std::size_t place)
{
    return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(place)));
}
const QKeySequence totalKey(Qt::ALT | Qt::Key_T);
const QKeySequence recordKey(Qt::CTRL | Qt::Key_R);
const QKeySequence markPlacedKey(Qt::CTRL | Qt::Key_P);
const QKeySequence markRejectedKey(Qt::CTRL | Qt::SHIFT | Qt::Key_P);

QString geometryKey(Side side)
{
    return QStringLiteral("bookmakerWindows/") + sideLetter(side) + QStringLiteral("/geometry");
}

} // namespace

namespace bookmakerwindow {

QString cellName(Cell cell, Side side)
{
    return QLatin1StringView(CellStems[static_cast<std::size_t>(cell)]) + sideLetter(side);
}

QString bookmakerName(Side side)
{
    return QStringLiteral("bookmaker") + sideLetter(side);
}

QString maxBoxName(Side side)
{
    return QStringLiteral("max") + sideLetter(side);
}

} // namespace bookmakerwindow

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
    resize(DefaultSize);
    // Escape puts the window away as its close button does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    setupRowKeys();

    // The page takes whatever room the window has beyond the panel.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_browser = new Browser(this);
    m_browser->setObjectName(bookmakerwindow::site);
    layout->addWidget(m_browser, 1);
    layout->addWidget(setupPanel());
    nameControls();

    attachChangeHandler();
}

BookmakerWindow::~BookmakerWindow() = default;

QWidget *BookmakerWindow::setupPanel()
{
    auto *panel = new QFrame(this);
    m_panel = panel;
    panel->setObjectName(bookmakerwindow::tradePanel);
    panel->setStyleSheet(PanelStyle);
    // The default height, or more where a larger font needs it; the browser takes the rest.
    panel->setMinimumHeight(PanelHeight);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(8);
    // Hidden while the line is listed as shown: the panel keeps its height until a refresh has news.
    m_lineNotice = new LineMovedNotice(panel);
    connect(m_lineNotice, &LineMovedNotice::newOddsTaken, this, &BookmakerWindow::onNewOddsTaken);
    rows->addWidget(m_lineNotice);
    rows->addLayout(setupStatusLine(panel));
    // Hidden until a line's statistics name a bookmaker to place first.
    m_firstToPlace = makeLabel(panel, bookmakerwindow::firstToPlace);
    setTextColour(m_firstToPlace, Ink::Figure);
    m_firstToPlace->hide();
    rows->addWidget(m_firstToPlace);
    rows->addLayout(setupRows(panel));
    rows->addStretch(1);
    setupRecordAction(panel);
    setupMarkActions(panel);
    return panel;
}

QLayout *BookmakerWindow::setupStatusLine(QWidget *panel)
{
    auto *statusLine = new QHBoxLayout;
    QLabel *status = makeLabel(panel, bookmakerwindow::browserStatus,
                               tr("Browser Status: If page does not open, please right click and refresh"));
    setTextColour(status, Ink::Muted);
    statusLine->addWidget(status);
    statusLine->addStretch(1);
    m_available = makeLabel(panel, bookmakerwindow::available, QString());
    m_available->hide(); // until the account keeps a ledger
    statusLine->addWidget(m_available);
    QLabel *totalCaption = makeLabel(panel, bookmakerwindow::totalCaption, tr("Total Traded:"));
    setTextColour(totalCaption, Ink::Figure);
    statusLine->addWidget(totalCaption);
    m_total = new NumericEdit(NumericEdit::Kind::Amount, panel);
    m_total->setObjectName(bookmakerwindow::totalTraded);
    m_total->setToolTip(keyToolTip(tr("The total traded on the line"), totalKey));
    // The caption is the panel's own text and keeps no mnemonic: the key goes to the field all the same.
    auto *toTotal = new QShortcut(totalKey, this);
    connect(toTotal, &QShortcut::activated, this, [this] {
        m_total->setFocus(Qt::ShortcutFocusReason);
        m_total->selectAll();
    });
    // The default width, or what the largest total takes in a larger font.
    const int widest = m_total->fontMetrics().horizontalAdvance(QStringLiteral("999999")) + 8;
    m_total->setFixedWidth(qMax(TotalFieldWidth, widest));
    statusLine->addWidget(m_total);
    return statusLine;
}

// The column headers, then one row per outcome: the window's own on top, the twin's below it until a line with
// a draw asks for three.
QGridLayout *BookmakerWindow::setupRows(QWidget *panel)
{
    m_rowGrid = new QGridLayout;
    m_rowGrid->setHorizontalSpacing(3);
    m_rowGrid->setVerticalSpacing(5);
    for (int column = 0; column < static_cast<int>(Headers.size()); ++column) {
        const Header &header = Headers[static_cast<std::size_t>(column)];
        QLabel *label = makeLabel(panel, {}, *header.text ? tr(header.text) : QString());
        applyTone(label, header.tone);
        label->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        m_rowGrid->addWidget(label, 0, column);
        int width = qMax(header.minimumWidth, label->sizeHint().width());
        if (header.widest) // a value cell's frame and padding around the figure
            width = qMax(width, panel->fontMetrics().horizontalAdvance(QLatin1StringView(header.widest)) + ValueFrame);
        m_rowGrid->setColumnMinimumWidth(column, width);
    }
    m_rowGrid->setColumnStretch(1, 1);

    m_maxBoxes = new QButtonGroup(this);
    m_maxBoxes->setExclusive(true);
    addRow(m_side, true);
    addRow(otherSide(m_side), false);
    m_ownRows = 1;
    return m_rowGrid;
}

void BookmakerWindow::showOutcomes(const std::vector<Side> &order, std::size_t ownRows)
{
    Q_ASSERT(!order.empty() && order.front() == m_side && ownRows >= 1 && ownRows <= order.size());
    if (order == outcomes() && ownRows == m_ownRows)
        return;
    removeRows();
    for (std::size_t i = 0; i < order.size(); ++i)
        addRow(order[i], i < ownRows);
    m_ownRows = ownRows;
    nameControls();
}

std::vector<Side> BookmakerWindow::outcomes() const
{
    std::vector<Side> order;
    for (const Row &each : m_rows)
        order.push_back(each.side);
    return order;
}

std::vector<Side> BookmakerWindow::ownOutcomes() const
{
    std::vector<Side> own;
    for (std::size_t i = 0; i < m_rows.size() && i < m_ownRows; ++i)
        own.push_back(m_rows[i].side);
    return own;
}

bool BookmakerWindow::hasRow(Side side) const
{
    return findRow(side) != nullptr;
}

void BookmakerWindow::removeRows()
{
    for (Row &each : m_rows) {
        m_maxBoxes->removeButton(each.maxBox);
        QList<QWidget *> widgets{each.ownName, each.button, each.maxBox};
        for (QLabel *label : each.cells)
            widgets << label;
        for (QWidget *widget : widgets) {
            if (!widget)
                continue;
            m_rowGrid->removeWidget(widget);
            delete widget;
        }
    }
    m_rows.clear();
}

void BookmakerWindow::addRow(Side side, bool own)
{
    QWidget *panel = m_panel;
    Row row;
    row.side = side;
    const int gridRow = static_cast<int>(m_rows.size()) + 1;
    addBookmakerCell(row, own, gridRow);
    for (int c = 0; c < CellCount; ++c) {
        const auto cell = static_cast<Cell>(c);
        const bool maxCell = cell == Cell::MaxPlace || cell == Cell::MaxProfit;
        ElidedLabel *label =
            newCell(panel, bookmakerwindow::cellName(cell, side), maxCell ? QString() : QStringLiteral("-"));
        label->setProperty("role", QStringLiteral("value"));
        label->setAlignment(cell == Cell::Player ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        row.cells[static_cast<std::size_t>(c)] = label;
        row.texts[static_cast<std::size_t>(c)] = label->text();
        m_rowGrid->addWidget(label, gridRow, columnOf(cell));
    }
    row.maxBox = new QRadioButton(tr("MAX"), panel);
    row.maxBox->setObjectName(bookmakerwindow::maxBoxName(side));
    row.maxBox->setToolTip(keyToolTip(tr("All the profit on this outcome"), maxKey(m_rows.size())));
    m_maxBoxes->addButton(row.maxBox);
    m_rowGrid->addWidget(row.maxBox, gridRow, MaxBoxColumn, Qt::AlignCenter);
    connect(row.maxBox, &QAbstractButton::toggled, this, [this, side](bool chosen) {
        if (chosen)
            onMaxChosen(side);
    });
    if (row.button)
        connect(row.button, &QPushButton::clicked, this, [this, side] { bringForward(side); });
    m_rows.push_back(row);
}

// The own bookmaker is a label; another row's is the button that brings that bookmaker's window forward.
void BookmakerWindow::addBookmakerCell(Row &row, bool own, int gridRow)
{
    if (own) {
        row.ownName = newCell(m_panel, bookmakerwindow::bookmakerName(row.side), QString());
        row.ownName->setFont(boldFont());
        setTextColour(row.ownName, Ink::Figure);
        m_rowGrid->addWidget(row.ownName, gridRow, 0);
        return;
    }
    row.button = new QPushButton(m_panel);
    row.button->setObjectName(bookmakerwindow::bookmakerName(row.side));
    row.button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row.button->setCursor(Qt::PointingHandCursor);
    row.button->installEventFilter(this);
    m_rowGrid->addWidget(row.button, gridRow, 0);
}

// Recording the trade shown into the journal: a key and the panel's context menu.
void BookmakerWindow::setupRecordAction(QWidget *panel)
{
    auto *record = new QAction(tr("Record trade in journal"), this);
    record->setObjectName(bookmakerwindow::recordTradeAction);
    record->setShortcut(recordKey);
    record->setToolTip(keyToolTip(record->text(), recordKey));
    record->setShortcutContext(Qt::WindowShortcut);
    addAction(record);
    panel->setContextMenuPolicy(Qt::ActionsContextMenu);
    panel->addAction(record);
    connect(record, &QAction::triggered, this, [this] { guarded([this] { m_windows.recordTrade(*this); }); });
}

// Marking the window's leg of the trade recorded for its line: keys and the panel's context menu.
void BookmakerWindow::setupMarkActions(QWidget *panel)
{
    const auto add = [&](QLatin1StringView name, const QKeySequence &key, TradeWindows::Marking marking) {
        auto *action = new QAction(this);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        panel->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, marking] { guarded([this, marking] { m_windows.markLeg(*this, marking); }); });
        return action;
    };
    m_markPlaced = add(bookmakerwindow::markPlacedAction, markPlacedKey, TradeWindows::Marking::Placed);
    m_markRejected = add(bookmakerwindow::markRejectedAction, markRejectedKey, TradeWindows::Marking::Rejected);
    showMarkActionTexts();
}

// The entries name the window's bookmaker, as a menu shows it: a name's ampersands are its own, not mnemonics.
void BookmakerWindow::showMarkActionTexts()
{
    if (!m_markPlaced)
        return;
    const QString name = ownBookmaker().isEmpty() ? QString() : store::shownText(ownBookmaker());
    const QString inMenu = QString(name).replace(u'&', QStringLiteral("&&"));
    m_markPlaced->setText(name.isEmpty() ? tr("Mark placed…") : tr("Mark placed at %1…").arg(inMenu));
    m_markRejected->setText(name.isEmpty() ? tr("Mark rejected") : tr("Mark rejected at %1").arg(inMenu));
    m_markPlaced->setToolTip(keyToolTip(
        name.isEmpty() ? tr("Mark the leg placed") : tr("Mark the leg at %1 placed").arg(name), markPlacedKey));
    m_markRejected->setToolTip(keyToolTip(
        name.isEmpty() ? tr("Mark the leg rejected") : tr("Mark the leg at %1 rejected").arg(name), markRejectedKey));
}

// The fixed names and the tab order: the page, the total above the rows, then the rows top to bottom, each left
// to right. Then the names that follow the line, for none yet.
void BookmakerWindow::nameControls()
{
    a11y::presentAsWindow(*this);
    m_total->setAccessibleName(tr("Total traded"));
    m_browser->setAccessibleName(tr("Bookmaker's site"));
    QWidget *previous = m_browser;
    const auto next = [&previous](QWidget *control) {
        QWidget::setTabOrder(previous, control);
        previous = control;
    };
    // The notice first, while it shows: what it says bears on every figure below it.
    for (const QLatin1StringView name : {linemovednotice::noticeText, linemovednotice::useNewOdds}) {
        if (auto *control = m_lineNotice->findChild<QWidget *>(name))
            next(control);
    }
    next(m_total);
    for (const Row &row : m_rows) {
        if (row.button)
            next(row.button);
        next(row.maxBox);
    }
    updateAccessibleNames();
}

// The names of the figures, the MAX boxes and the twin button, read from the window's own texts: after writing a
// bookmaker name, a player or a figure.
void BookmakerWindow::updateAccessibleNames()
{
    static constexpr std::array<const char *, CellCount> Purposes = {
        QT_TR_NOOP("Player backed"), QT_TR_NOOP("European odds"), QT_TR_NOOP("Italian odds"),
        QT_TR_NOOP("American odds"), QT_TR_NOOP("British odds"),  QT_TR_NOOP("Stake"),
        QT_TR_NOOP("Profit"),        QT_TR_NOOP("Return"),        QT_TR_NOOP("Max place"),
        QT_TR_NOOP("Max profit")};
    for (const Row &row : m_rows) {
        const QString rowBookmaker =
            orDefault(row.bookmaker, row.button ? tr("the other bookmaker") : tr("this bookmaker"));
        if (row.button)
            nameIfChanged(row.button, tr("Show the window of %1").arg(rowBookmaker));
        const QString player = orDefault(cellText(Cell::Player, row.side), defaultPlayer(row.side));
        for (int c = 0; c < CellCount; ++c) {
            const auto cell = static_cast<Cell>(c);
            const bool ofTheOutcome = cell == Cell::Profit || cell == Cell::Return || cell == Cell::MaxProfit;
            QLabel *label = row.cells[static_cast<std::size_t>(c)];
            const QString what = tr(Purposes[static_cast<std::size_t>(c)]);
            const QString purpose =
                ofTheOutcome ? tr("%1 if %2 wins").arg(what, player) : tr("%1 on %2").arg(what, rowBookmaker);
            nameIfChanged(label, a11y::withFigure(purpose, label->text()));
        }
        nameIfChanged(row.maxBox, tr("MAX: all profit if %1 wins").arg(player));
    }
}

const BookmakerWindow::Row *BookmakerWindow::findRow(Side side) const
{
    for (const Row &each : m_rows) {
        if (each.side == side)
            return &each;
    }
    return nullptr;
}

// A row the window must have: writing to an outcome it does not show is a fault of the caller.
BookmakerWindow::Row &BookmakerWindow::row(Side side)
{
    for (Row &each : m_rows) {
        if (each.side == side)
            return each;
    }
    throw std::logic_error("The bookmaker window has no row for outcome " + sideLetter(side).toStdString());
}

QLabel *BookmakerWindow::cell(Cell cell, Side side) const
{
    const Row *found = findRow(side);
    return found ? found->cells[static_cast<std::size_t>(cell)] : nullptr;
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
    const Row *found = findRow(side);
    return found ? found->texts[static_cast<std::size_t>(cell)] : QString();
}

void BookmakerWindow::setCellText(Cell cell, Side side, const QString &text)
{
    Row &written = row(side);
    written.texts[static_cast<std::size_t>(cell)] = text;
    showText(written.cells[static_cast<std::size_t>(cell)], text, cell == Cell::Player);
    updateAccessibleNames();
    if (cell == Cell::Place && side == m_side)
        showAvailable(); // the stake to compare with the account's money
}

QString BookmakerWindow::bookmaker(Side side) const
{
    const Row *found = findRow(side);
    return found ? found->bookmaker : QString();
}

void BookmakerWindow::setBookmaker(Side side, const QString &name)
{
    Row &named = row(side);
    named.bookmaker = name;
    if (side == m_side)
        showMarkActionTexts();
    if (named.ownName) {
        showText(named.ownName, name, true);
    } else {
        showButtonToolTip(named);
        showCaption(named);
    }
    updateAccessibleNames();
}

// The whole name, which the caption may show cut, and the key that does what the button does.
void BookmakerWindow::showButtonToolTip(const Row &row)
{
    const auto place = std::size_t(&row - m_rows.data());
    row.button->setToolTip(
        keyToolTip(tr("%1\nShow its window").arg(store::shownText(row.bookmaker)), showWindowKey(place)));
}

// Window-wide keys for the rows by their place, whichever outcomes the rows show now.
void BookmakerWindow::setupRowKeys()
{
    for (std::size_t place = 0; place < AllSides.size(); ++place) {
        auto *max = new QShortcut(maxKey(place), this);
        connect(max, &QShortcut::activated, this, [this, place] {
            if (place < m_rows.size())
                m_rows[place].maxBox->click();
        });
        auto *show = new QShortcut(showWindowKey(place), this);
        connect(show, &QShortcut::activated, this, [this, place] {
            if (place < m_rows.size() && m_rows[place].button)
                m_rows[place].button->click();
        });
    }
}

QString BookmakerWindow::ownBookmaker() const
{
    return bookmaker(m_side);
}

void BookmakerWindow::setOwnBookmaker(const QString &name)
{
    setBookmaker(m_side, name);
}

QString BookmakerWindow::twinBookmaker() const
{
    return bookmaker(otherSide(m_side));
}

void BookmakerWindow::setTwinBookmaker(const QString &name)
{
    setBookmaker(otherSide(m_side), name);
}

void BookmakerWindow::setEvent(const QString &sport, const QString &eventDate)
{
    m_sport = sport;
    m_eventDate = eventDate;
}

std::optional<Side> BookmakerWindow::maxChosen() const
{
    for (const Row &each : m_rows) {
        if (each.maxBox->isChecked())
            return each.side;
    }
    return std::nullopt;
}

void BookmakerWindow::showCaption(const Row &row)
{
    // A long name is cut with an ellipsis rather than clipped at the button's edges; the whole name stays in the
    // tooltip and is what the row's window is found by.
    QPushButton *button = row.button;
    const int room = button->width() - 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin) - 4;
    const QString shown =
        button->fontMetrics().elidedText(store::shownText(row.bookmaker), Qt::ElideRight, qMax(room, 0));
    button->setText(buttonCaption(shown));
}

bool BookmakerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        for (const Row &each : m_rows) {
            if (each.button && each.button == watched)
                showCaption(each);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BookmakerWindow::hideEvent(QHideEvent *event)
{
    m_windows.rememberGeometry(*this);
    QWidget::hideEvent(event);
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
    m_changeHandling = connect(m_total, &QLineEdit::textChanged, this, &BookmakerWindow::onTotalEdited);
}

void BookmakerWindow::onTotalEdited()
{
    guarded([this] {
        // Blank, pasted text that is not a number, a negative total or one beyond the range: all are told and
        // replaced alike, as in the main window's trade amount.
        if (!calc::IsAmountInRange(utf8(total()))) {
            setTotal(QStringLiteral("0")); // recomputes both windows for a total of 0 before the message shows
            MessageBox::plain(tr("Please enter a valid amount for the default trade amount"), this);

            return;
        }
        recalculate();

        for (BookmakerWindow *other : m_windows.othersOfLine(*this)) {
            // With the other window's own handling on, writing its total would bounce the change back here.
            const SuspendedChangeHandling suspended(*other);
            other->setTotal(total());
            other->recalculate();
        }
    });
}

void BookmakerWindow::recalculate()
{
    const auto show = [this](calc::TradeField field, const std::string &value) {
        const auto [cell, side] = tradeCell(field);
        setCellText(cell, side, fromUtf8(value));
    };
    if (isThreeWay()) {
        calc::RecalculateThreeWayTrade(utf8(total()), utf8(cellText(Cell::Euro, Side::A)),
                                       utf8(cellText(Cell::Euro, Side::B)), utf8(cellText(Cell::Euro, Side::D)), show);
    } else {
        calc::RecalculateTrade(utf8(total()), utf8(cellText(Cell::Euro, Side::A)), utf8(cellText(Cell::Euro, Side::B)),
                               show);
    }
    emit recalculated();
}

void BookmakerWindow::showAvailable()
{
    if (!m_available)
        return; // the panel is still being built
    const TradeWindows::AvailableReader &read = m_windows.availableReader();
    const std::optional<TradeWindows::Available> available =
        read && !ownBookmaker().trimmed().isEmpty() ? read(ownBookmaker()) : std::nullopt;
    if (!available) {
        m_available->hide();
        return;
    }
    const QString amount = fromUtf8(calc::settlement::FormatCents(available->cents));
    QString text = tr("Available at %1: %2 %3").arg(store::shownText(ownBookmaker()), amount, available->currency);
    bool exceeds = false;
    try {
        const QString stake = cellText(Cell::Place, m_side).trimmed();
        exceeds = !stake.isEmpty() && calc::settlement::ParseCents(utf8(stake)) > available->cents;
        if (exceeds)
            text += tr(" - the stake %1 exceeds it").arg(stake);
    } catch (const std::exception &) {
        // A stake that is not an amount yet (being typed) is compared with nothing.
    }
    m_available->setText(text);
    m_available->setAccessibleName(text);
    setTextColour(m_available, exceeds ? Ink::Alert : Ink::Figure);
    m_available->show();
}

void BookmakerWindow::showFirstToPlace(const std::optional<journal::FirstToPlace> &first)
{
    m_firstToPlace->setText(first ? firstToPlaceText(*first) : QString());
    m_firstToPlace->setAccessibleName(m_firstToPlace->text());
    m_firstToPlace->setVisible(first.has_value());
}

void BookmakerWindow::onMaxChosen(Side profitSide)
{
    guarded([this, profitSide] { maxSplit(profitSide); });
}

void BookmakerWindow::maxSplit(Side profitSide)
{
    // The outcomes that only break even, in the line's order: Y, then on a three-way line Z.
    std::vector<Side> even;
    for (const Side side : AllSides) {
        if (side != profitSide && hasRow(side))
            even.push_back(side);
    }
    const auto show = [&](calc::MaxField field, const std::string &value) {
        const QString shown = fromUtf8(value);
        switch (field) {
        case calc::MaxField::PlaceY:
            return setCellText(Cell::MaxPlace, even.at(0), shown);
        case calc::MaxField::ProfitY:
            return setCellText(Cell::MaxProfit, even.at(0), shown);
        case calc::MaxField::PlaceZ:
            return setCellText(Cell::MaxPlace, even.at(1), shown);
        case calc::MaxField::ProfitZ:
            return setCellText(Cell::MaxProfit, even.at(1), shown);
        case calc::MaxField::PlaceX:
            return setCellText(Cell::MaxPlace, profitSide, shown);
        case calc::MaxField::ProfitX:
            return setCellText(Cell::MaxProfit, profitSide, shown);
        }
    };
    if (even.size() == 2) {
        calc::MaxSplitThreeWay(utf8(total()), utf8(cellText(Cell::Euro, profitSide)),
                               utf8(cellText(Cell::Euro, even[0])), utf8(cellText(Cell::Euro, even[1])), show);
    } else {
        calc::MaxSplit(utf8(total()), utf8(cellText(Cell::Euro, profitSide)), utf8(cellText(Cell::Euro, even.at(0))),
                       show);
    }
}

void BookmakerWindow::onNewOddsTaken()
{
    guarded([this] {
        showShownOdds();
        // The other windows of the line show the same line: they take the same odds, and their notices go.
        for (BookmakerWindow *other : m_windows.othersOfLine(*this)) {
            other->lineNotice().follow(m_lineNotice->shown());
            other->showShownOdds();
        }
    });
}

// The odds of the line as the notice follows it, in every notation, and the figures recomputed at the total:
// the stakes, and the MAX split where one is chosen.
void BookmakerWindow::showShownOdds()
{
    const std::vector<ShownOutcome> &outcomes = m_lineNotice->shown().outcomes;
    {
        const SuspendedChangeHandling suspended(*this);
        for (std::size_t i = 0; i < outcomes.size() && i < AllSides.size(); ++i) {
            const Side side = AllSides[i];
            if (!hasRow(side))
                continue;
            const QString odds = outcomes[i].odds.trimmed();
            const std::string decimal = utf8(odds);
            setCellText(Cell::Euro, side, odds);
            setCellText(Cell::Italian, side, fromUtf8(calc::ItalianOdds(decimal)));
            setCellText(Cell::American, side, fromUtf8(calc::AmericanOdds(decimal)));
            setCellText(Cell::British, side, fromUtf8(calc::BritishOdds(decimal)));
        }
    }
    recalculate();
    if (const std::optional<Side> max = maxChosen())
        maxSplit(*max);
}

void BookmakerWindow::bringForward(Side row)
{
    guarded([this, row] {
        BookmakerWindow *window = m_windows.windowOfRow(*this, row);
        if (!window || window == this)
            return;
        window->showNormal(); // also restores a minimised or maximised window
        window->raise();
        window->activateWindow();
    });
}

void BookmakerWindow::bringTwinForward()
{
    bringForward(otherSide(m_side));
}

// ---------------------------------------------------------------------------------------------------------------

TradeWindows::TradeWindows() = default;

TradeWindows::~TradeWindows()
{
    // A window's own hide comes too late once it is being destroyed: those still open are remembered here.
    for (const auto &window : m_windows) {
        if (window->isVisible())
            rememberGeometry(*window);
    }
    m_windows.clear();
}

void TradeWindows::setSettings(std::unique_ptr<QSettings> settings)
{
    m_settings = std::move(settings);
}

void TradeWindows::rememberGeometry(const BookmakerWindow &window)
{
    if (m_settings)
        m_settings->setValue(geometryKey(window.side()), window.saveGeometry());
}

bool TradeWindows::restoreGeometry(BookmakerWindow &window) const
{
    if (!m_settings)
        return false;
    const QByteArray geometry = m_settings->value(geometryKey(window.side())).toByteArray();
    return !geometry.isEmpty() && window.restoreGeometry(geometry);
}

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
    auto window = std::make_unique<BookmakerWindow>(side, *this);
    window->setObjectName(windowName);
    // A side's window opens where the user last left one; the first where it hides neither its twin nor the
    // main window's panel.
    if (!restoreGeometry(*window))
        placeNew(*window);
    m_windows.push_back(std::move(window));
    return *m_windows.back();
}

void TradeWindows::placeNew(BookmakerWindow &window) const
{
    const QRect keepClear = m_keepClear ? m_keepClear() : QRect();
    QScreen *screen = keepClear.isEmpty() ? nullptr : QGuiApplication::screenAt(keepClear.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Until it is shown the window has no frame of its own; the main window's frame is the same kind.
    QSize frameExtra(0, 0);
    if (const QWidget *main = QApplication::activeWindow())
        frameExtra = main->frameGeometry().size() - main->geometry().size();
    const QRect available = screen->availableGeometry();
    // Beside the main window the two make room for it and for each other; alone they keep the default size.
    if (!keepClear.isEmpty())
        window.resize(bookmakerWindowSize(available, frameExtra, window.minimumSizeHint()));
    window.move(bookmakerWindowPlace(window.side(), available, window.size() + frameExtra, keepClear));
}

QSize bookmakerWindowSize(const QRect &available, const QSize &frameExtra, const QSize &minimum)
{
    QSize size = DefaultSize.expandedTo(minimum);
    const QSize room = (available.size() - frameExtra).expandedTo(minimum);
    const bool sideBySide = 2 * (size.width() + frameExtra.width()) + WindowGap <= available.width();
    // Where the two cannot stand side by side, they stand one above the other, lowered to half the screen, as
    // long as that leaves the page room to be read; else they keep their height and overlap.
    const int stackedHeight = available.height() / 2 - frameExtra.height();
    if (!sideBySide && stackedHeight < size.height() &&
        stackedHeight >= qMax(minimum.height(), PanelHeight + LeastPageHeight))
        size.setHeight(stackedHeight);
    return size.boundedTo(room);
}

QPoint bookmakerWindowPlace(Side side, const QRect &available, const QSize &frame, const QRect &keepClear)
{
    const int pairWidth = 2 * frame.width() + WindowGap;
    const int lowest = qMax(available.top(), available.bottom() + 1 - frame.height());
    if (pairWidth > available.width()) {
        // One above the other on the left: A at the top, B at the bottom, clear of each other where the screen
        // is tall enough. The right of the screen stays free, and with it the main window's Options and Exit (on
        // the right of its top bar) and its Planner (on the right under the grid). The draw's window of a
        // three-way line goes between them: it covers A's panel and B's page, but each window shows all three
        // rows, and every window keeps a part in sight.
        int y = available.top();
        if (side == Side::B)
            y = lowest;
        else if (side == Side::D)
            y = available.top() + qMax(0, (available.height() - frame.height()) / 2);
        return {available.left(), y};
    }
    const int left = available.left() + (available.width() - pairWidth) / 2;
    int x = side == Side::A ? left : left + frame.width() + WindowGap;
    if (side == Side::D) // between A's and B's, over both: the screen has no room for three
        x = available.left() + qMax(0, (available.width() - frame.width()) / 2);

    int y = available.top();
    if (!keepClear.isEmpty() && QRect(QPoint(x, y), frame).intersects(keepClear)) {
        // Below the panel, where there is room there; else as low as the screen allows, under the main window's
        // top bar with its buttons, which sits above the panel.
        const bool roomBelow = keepClear.bottom() + 1 + frame.height() <= available.bottom() + 1;
        y = roomBelow ? keepClear.bottom() + 1 : lowest;
    }
    return {x, y};
}

BookmakerWindow *TradeWindows::twinOf(const BookmakerWindow &window) const
{
    return windowOfRow(window, otherSide(window.side()));
}

BookmakerWindow *TradeWindows::windowOfRow(const BookmakerWindow &window, Side row) const
{
    if (!window.hasRow(row))
        return nullptr;
    const QString name = bookmakerWindowName(window.bookmaker(row));
    Side owner = row;
    if (window.isThreeWay()) {
        // A bookmaker's outcomes of a three-way line share its one window, of the side of the first of them.
        for (const Side side : AllSides) {
            if (window.hasRow(side) && sameWindowName(bookmakerWindowName(window.bookmaker(side)), name)) {
                owner = side;
                break;
            }
        }
    }
    return find(name, owner);
}

std::vector<BookmakerWindow *> TradeWindows::othersOfLine(const BookmakerWindow &window) const
{
    std::vector<BookmakerWindow *> others;
    for (const Side row : window.outcomes()) {
        BookmakerWindow *other = windowOfRow(window, row);
        if (other && other != &window && std::find(others.begin(), others.end(), other) == others.end())
            others.push_back(other);
    }
    return others;
}

void TradeWindows::recordTrade(BookmakerWindow &window)
{
    if (!window.lineNotice().confirmRecording(&window))
        return;
    if (m_recordTrade)
        m_recordTrade(window);
}

void TradeWindows::markLeg(BookmakerWindow &window, Marking marking)
{
    if (m_markLeg)
        m_markLeg(window, marking);
    else
        MessageBox::plain(BookmakerWindow::tr("The journal is off this run, so there is no leg to mark"), &window);
}

void TradeWindows::linesRefreshed(const store::LineSnapshot &lines, const QDateTime &at)
{
    for (const auto &window : m_windows)
        window->lineNotice().linesRefreshed(lines, at);
}

const TradeWindows::Recording *TradeWindows::recordedBefore(const QString &trade) const
{
    // The latest recording of it: that is the one the user remembers.
    for (auto each = m_recordings.rbegin(); each != m_recordings.rend(); ++each) {
        if (each->trade == trade)
            return &*each;
    }
    return nullptr;
}

void TradeWindows::noteRecorded(Recording recording)
{
    m_recordings.push_back(std::move(recording));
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
