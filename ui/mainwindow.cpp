#include "ui/mainwindow.h"

#include "calc/numbers.h"
#include "calc/split.h"
#include "feed/refreshcycle.h"
#include "store/lines.h"
#include "store/shown.h"
#include "store/text.h"
#include "ui/accessiblenames.h"
#include "ui/bookmakerwindow.h"
#include "ui/browser.h"
#include "ui/elidedlabel.h"
#include "ui/guard.h"
#include "ui/linewatch.h"
#include "ui/messagebox.h"
#include "ui/numericedit.h"
#include "ui/optionswindow.h"
#include "ui/placetrades.h"
#include "ui/plannerwindow.h"
#include "ui/style.h"
#include "ui/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ui {

namespace {

using store::Column;
using store::fromUtf8;
using store::shownText;
using store::utf8;

// The panel's captions while it shows no line.
const char *const CaptionOddsA = QT_TRANSLATE_NOOP("ui::MainWindow", "Odds: TeamA");
const char *const CaptionOddsB = QT_TRANSLATE_NOOP("ui::MainWindow", "Odds: TeamB");
const char *const CaptionBookmakerA = QT_TRANSLATE_NOOP("ui::MainWindow", "Bookmaker A");
const char *const CaptionBookmakerB = QT_TRANSLATE_NOOP("ui::MainWindow", "Bookmaker B");
const char *const DrawOddsCaption = QT_TRANSLATE_NOOP("ui::MainWindow", "Draw Odds:");
const char *const DrawBookmakerCaption = QT_TRANSLATE_NOOP("ui::MainWindow", "Bookmaker");

// The default size, at which the window looks as it always has; it grows from there.
constexpr QSize DefaultSize(801, 551);

// Where the window keeps its size, place and column widths in the settings.
const QString SettingsGroup = mainwindow::window;
const QString GeometryKey = QStringLiteral("geometry");
const QString ColumnWidthsKey = QStringLiteral("columnWidths");

QFrame *makePanel(QWidget *parent, QLatin1StringView name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    return panel;
}

// A label that keeps its room while hidden, so that the rows beside it stay where they are.
void keepRoomWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QString orDefault(const QString &text, const QString &fallback)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// Qt announces every name set, changed or not.
void rename(QWidget *control, const QString &accessibleName)
{
    if (control->accessibleName() != accessibleName)
        control->setAccessibleName(accessibleName);
}

struct OutcomeNames
{
    QLatin1StringView box, odds, bookmaker, stake, profit;
    QString oddsCaption, bookmakerCaption;
};

// Qt's table tells a screen reader of every new current cell as a focus change, also while the focus is
// elsewhere: a refresh making the chosen line current again would move the reader to the list while the user
// types a stake. Only the list that has the focus tells.
class LineGrid final : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        if (hasFocus())
            QTableView::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous); // QTableView adds only the announcement
    }
};

// The figure the split yields for one field.
using Figures = std::array<QString, 6>;
QString figure(const Figures &figures, calc::SplitField field)
{
    return figures[std::size_t(field)];
}

} // namespace

MainWindow::MainWindow(feed::RefreshCycle &cycle, const QString &serviceName, QWidget *parent)
    : MainWindow(&cycle, nullptr, serviceName, parent)
{
}

MainWindow::MainWindow(store::Store &store, feed::HttpClient &http, const QUrl &feedUrl, const QString &serviceName,
                       QWidget *parent)
    : MainWindow(nullptr, std::make_unique<feed::RefreshCycle>(store, http), serviceName, parent)
{
    m_cycle->setRequestUrl(feedUrl);
    m_cycle->setErrorHandler([](const QString &message) { ErrorHandler::report(message); });
}

MainWindow::MainWindow(feed::RefreshCycle *cycle, std::unique_ptr<feed::RefreshCycle> ownCycle,
                       const QString &serviceName, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_ownCycle(std::move(ownCycle)), m_cycle(cycle ? cycle : m_ownCycle.get()),
      m_openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(mainwindow::window);
    setWindowTitle(tr("Velmora V1.6 - %1").arg(serviceName));

    m_lines = new store::LineModel(this);

    QFrame *topBar = makePanel(this, mainwindow::topBar);
    QFrame *gridArea = makePanel(this, mainwindow::gridArea);
    m_selectionPanel = makePanel(this, mainwindow::selectionPanel);
    // The bars keep their height; the grid takes the room the window has to spare.
    for (QFrame *bar : {topBar, m_selectionPanel}) {
        bar->setFrameShape(QFrame::StyledPanel);
        bar->setFrameShadow(QFrame::Raised);
        bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addWidget(gridArea, 1);
    layout->addWidget(m_selectionPanel);

    setupTopBar(topBar);
    setupGrid(gridArea);
    setupSelectionPanel(m_selectionPanel);
    m_watch = new LineWatch(
        {this, m_grid, m_lines, m_cycle, m_placeTrades, m_countdown, [this] { onPlaceTradesClicked(); }}, this);
    setupPlanner(gridArea);
    applyColumns();
    nameControls();

    resize(DefaultSize);
    centreOnScreen(this);

    connectCycle();
    connectControls();
}

MainWindow::~MainWindow() = default; // the cycle shuts itself down as it goes

void MainWindow::setupTopBar(QFrame *bar)
{
    m_linesCaption = makeLabel(bar, mainwindow::linesCaption, tr("Arbitrage Lines"));
    m_linesCaption->setFont(boldFont(10));
    m_failureNotice = makeLabel(bar, mainwindow::failureNotice, tr("Fail to connect to data server "));
    m_failureNotice->setFont(sizedFont(10));
    setTextColour(m_failureNotice, Ink::Alert);
    m_countdownCaption = makeLabel(bar, mainwindow::countdownCaption, tr("Refresh Countdown:"));
    m_countdownCaption->setFont(boldFont(10));
    m_countdown = makeLabel(bar, mainwindow::countdown, tr("Refreshing..."));
    m_countdown->setFont(sizedFont(10));
    setTextColour(m_countdown, Ink::Figure);
    // A one-line note on the selection panel below (why it shows no split, why a link did not open), in the
    // corner above the caption; the whole note shows on hover when it is cut.
    m_panelNote = new ElidedLabel(QString(), bar);
    m_panelNote->setObjectName(mainwindow::panelNote);
    m_panelNote->setMinimumWidth(1);
    setTextColour(m_panelNote, Ink::Alert);
    m_optionsButton = makeButton(bar, mainwindow::optionsButton, tr("Options"));
    m_exitButton = makeButton(bar, mainwindow::exitButton, tr("Exit"));
    for (QPushButton *button : {m_optionsButton, m_exitButton})
        button->setFixedSize(83, 26);
    for (QLabel *label : {m_failureNotice, m_panelNote}) {
        keepRoomWhenHidden(label);
        label->hide();
    }

    // Two rows of texts on the left (the notes above, the caption and the countdown below), the buttons right.
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(5, 2, 17, 5); // inside the frame's pixel
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(1);
    grid->setColumnMinimumWidth(0, 194); // the countdown's caption starts 200 pixels in
    grid->addWidget(m_panelNote, 0, 0);
    grid->addWidget(m_linesCaption, 1, 0);
    grid->addWidget(m_failureNotice, 0, 1);
    auto *countdownRow = new QHBoxLayout;
    countdownRow->setSpacing(6);
    countdownRow->addWidget(m_countdownCaption);
    countdownRow->addWidget(m_countdown, 1); // the countdown, and "Failed at ..., next try in N", show whole
    grid->addLayout(countdownRow, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 5, 0, 2);
    buttons->setSpacing(13);
    buttons->addWidget(m_optionsButton);
    buttons->addWidget(m_exitButton);
    grid->addLayout(buttons, 0, 2, 2, 1);
}

void MainWindow::setupGrid(QFrame *area)
{
    m_grid = new LineGrid(area);
    m_grid->setObjectName(mainwindow::grid);
    m_grid->setModel(m_lines);
    applyGridLook(m_grid);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The arrow keys move inside the list; Tab goes on to the trade amount, the stakes and Place Trades.
    m_grid->setTabKeyNavigation(false);

    // The wheel does not scroll the list: neither over the rows nor over its scroll bars.
    for (QWidget *target : {m_grid->viewport(), static_cast<QWidget *>(m_grid->verticalScrollBar()),
                            static_cast<QWidget *>(m_grid->horizontalScrollBar())})
        target->installEventFilter(this);

    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid, 1);
}

void MainWindow::applyColumns()
{
    QHeaderView *header = m_grid->horizontalHeader();
    if (header->count() != store::ColumnCount)
        return;
    // Once applied, the sections survive every new snapshot; the user's widths stay.
    if (header->isSectionHidden(int(Column::PercA)))
        return;
    for (int i = 0; i < store::ColumnCount; ++i) {
        const auto column = Column(i);
        if (!store::isColumnShown(column)) {
            header->hideSection(i);
            continue;
        }
        // A title longer in the user's language than the column's characters widens it to fit.
        header->resizeSection(
            i, qMax(gridColumnWidth(m_grid, store::columnWidthInChars(column)), header->sectionSizeHint(i)));
    }
}

void MainWindow::fitFigureColumns()
{
    // Dates, figures and odds show whole: a column too narrow for the texts now listed grows to fit them. Names
    // and sports keep their widths and are cut with an ellipsis.
    QHeaderView *header = m_grid->horizontalHeader();
    if (header->count() != store::ColumnCount)
        return;
    for (Column column : {Column::Arbitrage, Column::aDate, Column::OddsA, Column::OddsB, Column::OddsD}) {
        const int needed = static_cast<const QAbstractItemView *>(m_grid)->sizeHintForColumn(int(column));
        if (header->sectionSize(int(column)) < needed)
            header->resizeSection(int(column), needed);
    }
}

void MainWindow::setupSelectionPanel(QFrame *panel)
{
    // One outcome's box: odds, bookmaker, "Place:" and "Profit:" captions, the stake under "Place:" and the
    // profit under "Profit:".
    const auto makeOutcomeBox = [panel](const OutcomeNames &names) {
        OutcomeBox out;
        out.box = makePanel(panel, names.box);
        out.box->setFrameShape(QFrame::StyledPanel);
        out.box->setFrameShadow(QFrame::Raised);
        out.box->setAutoFillBackground(true);
        out.box->setBackgroundRole(QPalette::Base);
        out.box->setFixedSize(201, 105);
        // A long team name is cut in the middle, so the odds at the end stay in sight; a long bookmaker name
        // is cut at its end. Either shows whole on hover.
        out.odds = new ElidedLabel(names.oddsCaption, out.box, Qt::ElideMiddle);
        out.odds->setObjectName(names.odds);
        out.bookmaker = new ElidedLabel(names.bookmakerCaption, out.box);
        out.bookmaker->setObjectName(names.bookmaker);
        out.bookmaker->setFont(boldFont());
        setTextColour(out.bookmaker, Ink::Caption);
        out.bookmaker->setMouseTracking(true);
        // The name is only as wide as its text, so the pointer turns blue over the name, not beside it.
        out.bookmaker->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        out.stake = new QLineEdit(out.box);
        out.stake->setObjectName(names.stake);
        out.stake->setFixedSize(65, 21);
        out.profit = makeLabel(out.box, names.profit, QStringLiteral("0"));
        out.profit->setFont(boldFont());
        setTextColour(out.profit, Ink::Figure);
        for (QLabel *cut : {out.odds, out.bookmaker})
            cut->setMinimumWidth(1); // cut at the box's edge rather than widening it

        auto *grid = new QGridLayout(out.box);
        grid->setContentsMargins(8, 6, 8, 6);
        grid->setHorizontalSpacing(0);
        grid->setVerticalSpacing(4);
        grid->setColumnMinimumWidth(0, 88); // "Profit:" starts 96 pixels in
        grid->addWidget(out.odds, 0, 0, 1, 2);
        grid->addWidget(out.bookmaker, 1, 0, 1, 2, Qt::AlignLeft);
        grid->addWidget(makeLabel(out.box, {}, tr("Place:")), 2, 0);
        grid->addWidget(makeLabel(out.box, {}, tr("Profit:")), 2, 1);
        grid->addWidget(out.stake, 3, 0, Qt::AlignLeft);
        grid->addWidget(out.profit, 3, 1);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(4, 1);
        return out;
    };
    m_outcomeA = makeOutcomeBox({mainwindow::outcomeBoxA, mainwindow::oddsA, mainwindow::bookmakerA, mainwindow::stakeA,
                                 mainwindow::profitA, tr(CaptionOddsA), tr(CaptionBookmakerA)});
    m_outcomeB = makeOutcomeBox({mainwindow::outcomeBoxB, mainwindow::oddsB, mainwindow::bookmakerB, mainwindow::stakeB,
                                 mainwindow::profitB, tr(CaptionOddsB), tr(CaptionBookmakerB)});
    m_outcomeDraw =
        makeOutcomeBox({mainwindow::outcomeBoxDraw, mainwindow::drawOdds, mainwindow::drawBookmaker,
                        mainwindow::stakeDraw, mainwindow::profitDraw, tr(DrawOddsCaption), tr(DrawBookmakerCaption)});
    // The two names are links; the draw's "Bookmaker" only lights up.
    m_outcomeA.bookmaker->setCursor(Qt::PointingHandCursor);
    m_outcomeB.bookmaker->setCursor(Qt::PointingHandCursor);
    for (const OutcomeBox *outcome : {&m_outcomeA, &m_outcomeB, &m_outcomeDraw})
        outcome->bookmaker->installEventFilter(this);

    // The boxes side by side, then the trade amount above Place Trades; the panel keeps its shape when the
    // window grows.
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(7, 7, 0, 12); // inside the frame's pixel
    row->setSpacing(7);
    for (const OutcomeBox *outcome : {&m_outcomeA, &m_outcomeB, &m_outcomeDraw})
        row->addWidget(outcome->box);
    row->addLayout(setupTradeColumn(panel));
    row->addStretch(1);
}

QLayout *MainWindow::setupTradeColumn(QFrame *panel)
{
    QLabel *caption = makeLabel(panel, mainwindow::tradeAmountCaption, tr("Trade Amount:"));
    caption->setMinimumWidth(70); // the field starts at least 74 pixels after the caption
    m_tradeAmount = new NumericEdit(NumericEdit::Kind::Amount, panel);
    m_tradeAmount->setObjectName(mainwindow::tradeAmount);
    m_tradeAmount->setText(QStringLiteral("500"));
    m_tradeAmount->setFixedSize(47, 21);
    m_placeTrades = makeButton(panel, mainwindow::placeTrades, tr("Place\nTrades"));
    m_placeTrades->setFixedSize(93, 75);

    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(4);
    amountRow->addWidget(caption);
    amountRow->addWidget(m_tradeAmount);
    amountRow->addStretch(1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addSpacing(20);
    buttonRow->addWidget(m_placeTrades);
    buttonRow->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(7);
    column->addLayout(amountRow);
    column->addLayout(buttonRow);
    column->addStretch(1);
    return column;
}

// The planner sits at the end of the strip under the grid, clear of every control the window places.
void MainWindow::setupPlanner(QWidget *area)
{
    m_planner = std::make_unique<PlannerLauncher>();
    m_plannerButton = makeButton(area, mainwindow::plannerButton, tr("Planner"));
    m_plannerButton->setFixedWidth(83);
    m_plannerButton->setToolTip(tr("Plan stakes you can place for the selected line (Ctrl+P)"));
    m_plannerButton->setAccessibleName(tr("Stake planner"));
    connect(m_plannerButton, &QPushButton::clicked, this, &MainWindow::openPlanner);
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(shortcut, &QShortcut::activated, this, &MainWindow::openPlanner);

    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 4, 0);
    strip->setSpacing(0);
    strip->addWidget(m_watch->bar(), 1);
    strip->addWidget(m_plannerButton);
    static_cast<QBoxLayout *>(area->layout())->addLayout(strip);

    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &MainWindow::showGridMenu);
    // The menu by keyboard: the Menu key (taken in the event filter) and Shift+F10 open it at the current line.
    m_grid->installEventFilter(this);
    auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), m_grid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, &MainWindow::showGridMenuAtCurrentLine);
}

// The grid's menu: the planner for the line under the pointer, then the journal once the session has one.
void MainWindow::showGridMenu(const QPoint &at)
{
    guarded([&] {
        const QModelIndex index = m_grid->indexAt(at);
        if (index.isValid())
            m_grid->setCurrentIndex(index);
        openGridMenu(m_grid->viewport()->mapToGlobal(at));
    });
}

// By keyboard the menu is the current line's, under that line's first cell (the list's corner without one).
void MainWindow::showGridMenuAtCurrentLine()
{
    guarded([&] {
        const QModelIndex current = m_grid->currentIndex();
        QPoint at;
        if (current.isValid()) {
            const QRect cell = m_grid->visualRect(current.siblingAtColumn(m_grid->horizontalHeader()->logicalIndex(0)));
            at = QPoint(std::max(0, cell.left()), cell.bottom());
        }
        openGridMenu(m_grid->viewport()->mapToGlobal(at));
    });
}

void MainWindow::openGridMenu(const QPoint &globalPosition)
{
    // A child of the window, so that it opens over it. Qt leaves popups out of the accessibility tree, but a
    // screen reader follows the focus into the menu and says each entry.
    QMenu menu(this);
    menu.setObjectName(mainwindow::gridMenu);
    menu.setAccessibleName(tr("Line"));
    QAction *plan = menu.addAction(tr("Plan stakes..."), this, &MainWindow::openPlanner);
    plan->setObjectName(mainwindow::planStakesAction);
    plan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    if (m_journalAction)
        menu.addAction(m_journalAction);
    if (m_accountsAction)
        menu.addAction(m_accountsAction);
    menu.exec(globalPosition);
}

// What a screen reader says for each control, and the order Tab visits them: as laid out.
void MainWindow::nameControls()
{
    a11y::presentAsWindow(*this);
    m_optionsButton->setAccessibleName(tr("Options"));
    m_exitButton->setAccessibleName(tr("Exit"));
    m_grid->setAccessibleName(tr("Arbitrage lines"));
    m_tradeAmount->setAccessibleName(tr("Trade amount"));
    m_placeTrades->setAccessibleName(tr("Place trades"));
    a11y::exposeShownColumnsOnly(*m_grid);
    // The two bookmaker names open the bookmaker's site when clicked.
    for (QLabel *link : {m_outcomeA.bookmaker, m_outcomeB.bookmaker})
        link->setAccessibleDescription(tr("Opens the bookmaker's site in the browser"));

    // The top bar left to right, the list, then what a trade takes: the amount first, since the stakes follow
    // from it, each stake, and Place Trades; last the strip under the list (filter, settings, planner).
    QList<QWidget *> order{m_optionsButton,  m_exitButton,        m_grid,       m_tradeAmount, m_outcomeA.stake,
                           m_outcomeB.stake, m_outcomeDraw.stake, m_placeTrades};
    const QList<QWidget *> strip = m_watch->bar()->findChildren<QWidget *>();
    for (QWidget *control : strip) {
        if (control->focusPolicy() & Qt::TabFocus)
            order << control;
    }
    order << m_plannerButton;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    updateLineNames();
}

// The names that follow the line shown: the stakes and the boxes by their bookmakers, the profits with their
// figures (a label's accessible name stands in for its text).
void MainWindow::updateLineNames()
{
    const QString teamA = orDefault(m_line ? m_line->a.player : QString(), tr("Team A"));
    const QString teamB = orDefault(m_line ? m_line->b.player : QString(), tr("Team B"));
    const QString bookmakerA = orDefault(m_line ? m_line->a.bookmaker : tr(CaptionBookmakerA), teamA);
    const QString bookmakerB = orDefault(m_line ? m_line->b.bookmaker : tr(CaptionBookmakerB), teamB);
    rename(m_outcomeA.stake, tr("Stake on %1").arg(bookmakerA));
    rename(m_outcomeB.stake, tr("Stake on %1").arg(bookmakerB));
    rename(m_outcomeDraw.stake, tr("Stake on the draw"));
    rename(m_outcomeA.profit, a11y::withFigure(tr("Profit if %1 wins").arg(teamA), m_outcomeA.profit->text()));
    rename(m_outcomeB.profit, a11y::withFigure(tr("Profit if %1 wins").arg(teamB), m_outcomeB.profit->text()));
    rename(m_outcomeDraw.profit, a11y::withFigure(tr("Profit on a draw"), m_outcomeDraw.profit->text()));
    // A stake field says its own figure; what the trade makes if that outcome wins comes after it. Not in the
    // name: the name would change, and be read again, with every figure typed. Without a split, the note on
    // the panel says why, which the user would otherwise not hear.
    const QString why = !m_line && m_panelNote->isVisibleTo(this) ? m_panelNote->text() : QString();
    for (const OutcomeBox *outcome : {&m_outcomeA, &m_outcomeB, &m_outcomeDraw}) {
        const QString description = why.isEmpty() ? outcome->profit->accessibleName() : why;
        if (outcome->stake->accessibleDescription() != description)
            outcome->stake->setAccessibleDescription(description);
    }
    // The boxes group each outcome's figures: a screen reader says the group's name on entering it.
    rename(m_outcomeA.box, tr("%1 at %2").arg(teamA, bookmakerA));
    rename(m_outcomeB.box, tr("%1 at %2").arg(teamB, bookmakerB));
    rename(m_outcomeDraw.box, tr("Draw"));
}

PlannerLine MainWindow::plannerLine() const
{
    PlannerLine line;
    line.tradeAmount = m_tradeAmount->text();
    line.sport = currentText(Column::Sport);
    line.eventDate = currentText(Column::aDate);
    line.legs.push_back({currentText(Column::PlayerA), currentText(Column::BookmakerA), currentText(Column::OddsA)});
    line.legs.push_back({currentText(Column::PlayerB), currentText(Column::BookmakerB), currentText(Column::OddsB)});
    const QString oddsD = currentText(Column::OddsD);
    if (currentRow() >= 0 && !calc::IsTwoWay(utf8(oddsD)))
        line.legs.push_back({DrawOutcome, currentText(Column::Draw), oddsD});
    // Which listed line it is, so the planner can tell when a refresh moves its odds or drops it.
    const int row = currentRow();
    if (const auto lines = m_lines->snapshot(); lines && row >= 0 && std::size_t(row) < lines->size())
        line.identity = lines->identity(std::size_t(row));
    return line;
}

void MainWindow::openPlanner()
{
    guarded([&] { m_planner->open(plannerLine()); });
}

void MainWindow::connectControls()
{
    connect(m_tradeAmount, &QLineEdit::textChanged, this, &MainWindow::onTradeAmountEdited);
    connect(m_tradeAmount, &QLineEdit::textEdited, this, [this] { m_amountTyped = true; });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::showSplitOfCurrentLine);
    connect(m_optionsButton, &QPushButton::clicked, this, &MainWindow::onOptionsClicked);
    connect(m_exitButton, &QPushButton::clicked, this, &MainWindow::onExitClicked);
    connect(m_placeTrades, &QPushButton::clicked, this, &MainWindow::onPlaceTradesClicked);
    connect(m_lines, &QAbstractItemModel::modelReset, this, &MainWindow::applyColumns);
    // A stake the user types over the split's is the one Place Trades takes.
    connect(m_outcomeA.stake, &QLineEdit::textChanged, this, [this](const QString &stake) {
        if (m_line)
            m_line->a.stake = stake;
    });
    connect(m_outcomeB.stake, &QLineEdit::textChanged, this, [this](const QString &stake) {
        if (m_line)
            m_line->b.stake = stake;
    });
    connect(m_outcomeDraw.stake, &QLineEdit::textChanged, this, [this](const QString &stake) {
        if (m_line && m_line->draw)
            m_line->draw->stake = stake;
    });
}

void MainWindow::connectCycle()
{
    feed::RefreshCycle *cycle = m_cycle;
    connect(cycle, &feed::RefreshCycle::countdownTextChanged, m_countdown, &QLabel::setText);
    connect(cycle, &feed::RefreshCycle::failureNoticeChanged, m_failureNotice, &QWidget::setVisible);
    connect(cycle, &feed::RefreshCycle::linesClosed, this, &MainWindow::closeLines);
    connect(cycle, &feed::RefreshCycle::linesOpened, this, &MainWindow::openLines);
    connect(cycle, &feed::RefreshCycle::tradeAmountReset, this, &MainWindow::onTradeAmountReset);
}

void MainWindow::setOptionsWindow(OptionsWindow *options)
{
    setOptionsWindow(static_cast<QWidget *>(options));
    setFeedSettings(options);
}

void MainWindow::setOptionsWindow(QWidget *window)
{
    m_optionsWindow = window;
}

void MainWindow::setFeedSettings(feed::FeedSettings *settings)
{
    m_cycle->setSettings(settings);
}

void MainWindow::setTradeWindows(TradeWindows *windows)
{
    m_tradeWindows = windows;
    if (!windows)
        return;
    // New bookmaker windows leave the selection panel in sight: it is what the user trades from.
    windows->setKeepClear([self = QPointer<MainWindow>(this)] {
        if (!self || !self->isVisible())
            return QRect();
        const QWidget *panel = self->m_selectionPanel;
        return QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    });
}

void MainWindow::setSettings(std::unique_ptr<QSettings> settings)
{
    m_settings = std::move(settings);
    restoreLayout();
}

void MainWindow::restoreLayout()
{
    if (!m_settings)
        return;
    m_settings->beginGroup(SettingsGroup);
    const QByteArray geometry = m_settings->value(GeometryKey).toByteArray();
    const QStringList widths = m_settings->value(ColumnWidthsKey).toStringList();
    m_settings->endGroup();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // One width per column, hidden ones included; a list of another length is from another set of columns.
    QHeaderView *header = m_grid->horizontalHeader();
    if (widths.size() != store::ColumnCount || header->count() != store::ColumnCount)
        return;
    for (int i = 0; i < store::ColumnCount; ++i) {
        bool ok = false;
        const int width = widths[i].toInt(&ok);
        if (ok && width > 0 && !header->isSectionHidden(i))
            header->resizeSection(i, width);
    }
}

void MainWindow::saveLayout()
{
    if (!m_settings)
        return;
    QStringList widths;
    const QHeaderView *header = m_grid->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        widths << QString::number(header->isSectionHidden(i) ? 0 : header->sectionSize(i));
    m_settings->beginGroup(SettingsGroup);
    m_settings->setValue(GeometryKey, saveGeometry());
    if (header->count() == store::ColumnCount)
        m_settings->setValue(ColumnWidthsKey, widths);
    m_settings->endGroup();
    m_settings->sync();
}

void MainWindow::setJournalOpener(std::function<void()> opener)
{
    auto *action = new QAction(tr("Trade journal…"), this);
    action->setObjectName(mainwindow::journalAction);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    addAction(action);
    m_journalAction = action; // the grid's menu offers it after "Plan stakes..."
    connect(action, &QAction::triggered, this, [opener = std::move(opener)] { guarded(opener); });
}

void MainWindow::setAccountsOpener(std::function<void()> opener)
{
    auto *action = new QAction(tr("Accounts…"), this);
    action->setObjectName(mainwindow::accountsAction);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    addAction(action);
    m_accountsAction = action;
    connect(action, &QAction::triggered, this, [opener = std::move(opener)] { guarded(opener); });
}

void MainWindow::setUrlOpener(UrlOpener opener)
{
    m_openUrl = std::move(opener);
}

void MainWindow::startFeed()
{
    m_cycle->start();
}

int MainWindow::currentRow() const
{
    if (!m_lines->isOpen())
        return -1;
    return m_watch->sourceRow(m_grid->selectionModel()->currentIndex());
}

QString MainWindow::currentText(Column column) const
{
    const int row = currentRow();
    if (row < 0)
        return {};
    const auto lines = m_lines->snapshot();
    if (!lines || std::size_t(row) >= lines->size())
        return {};
    return lines->text(std::size_t(row), column);
}

void MainWindow::openLines(const std::shared_ptr<const store::LineSnapshot> &lines, const std::any &historyOutcome)
{
    guarded([&] {
        // The reset leaves no current row, so making a line current announces it, and the split runs: the
        // line the user had chosen when it is still listed, else the first line in the user's order.
        m_watch->openLines(lines, historyOutcome);
        fitFigureColumns();
        if (m_grid->model()->rowCount() == 0)
            showSplitOfCurrentLine(); // no line is current: the panel goes back to its captions
    });
}

void MainWindow::closeLines()
{
    guarded([&] {
        m_lines->setSnapshot(nullptr);
        showSplitOfCurrentLine(); // no line is current: the panel goes back to its captions
    });
}

void MainWindow::onTradeAmountEdited()
{
    guarded([&] {
        // Blank, pasted text that is not a number, a negative amount or one beyond the range: all are told and
        // replaced alike.
        if (!calc::IsAmountInRange(utf8(m_tradeAmount->text()))) {
            MessageBox::plain(tr("Please enter a valid amount for the default trade amount"), this);
            m_tradeAmount->setText(QStringLiteral("0")); // runs this handler again, which computes the split for 0
            return; // the split for 0 ran there: running it again would only repeat its failure
        }
        showSplitOfCurrentLine();
    });
}

void MainWindow::onTradeAmountReset(const QString &defaultAmount)
{
    guarded([&] {
        if (m_amountTyped && m_watch->settings().keepTradeAmount)
            return;
        const bool replacesTyped = m_amountTyped && m_tradeAmount->text() != defaultAmount;
        m_amountTyped = false;
        m_tradeAmount->setText(defaultAmount); // runs the split again, which writes the panel's note
        if (!replacesTyped)
            return;
        // After the split's own note, if it wrote one (that one is shown already: it is not marked again).
        const QString told = tr("Trade amount back to the default %1").arg(shownText(defaultAmount));
        const QString note = m_panelNote->isVisible() ? m_panelNote->text() : QString();
        m_panelNote->setText(note.isEmpty() ? told : note + QStringLiteral(" \u00B7 ") + told);
        m_panelNote->show();
    });
}

void MainWindow::showSplitOfCurrentLine()
{
    guarded([&] {
        const int row = currentRow();
        const auto lines = m_lines->snapshot();
        if (row < 0 || !lines || std::size_t(row) >= lines->size()) {
            showLine(std::nullopt, QString());
            return;
        }
        // The highlight follows the current row before anything can open a box, so that both mark one line.
        // (The grid shows the lines in the user's order: its rows are not the snapshot's.)
        QItemSelectionModel *selection = m_grid->selectionModel();
        const QModelIndex shown = selection->currentIndex();
        if (!selection->isRowSelected(shown.row(), QModelIndex()))
            selection->select(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The panel always belongs to the current line, or shows none.
        if (!calc::SplitGuardPasses(lines->arbitrage(std::size_t(row)))) {
            showLine(std::nullopt, tr("Below half a percent: no split"));
            return;
        }
        std::optional<TradeLine> line;
        try {
            line = splitOf(lines->line(std::size_t(row)));
            line->identity = lines->identity(std::size_t(row));
        } catch (const calc::Failure &failure) {
            showLine(std::nullopt, tr("No split: %1").arg(failureText(failure)));
            throw;
        }
        showLine(std::move(line), QString());
    });
}

TradeLine MainWindow::splitOf(const store::ArbitrageLine &row) const
{
    const QString oddsD = row.text(Column::OddsD);
    const std::string oddsAText = utf8(row.text(Column::OddsA));
    const std::string oddsBText = utf8(row.text(Column::OddsB));
    const std::string oddsDText = utf8(oddsD);
    const std::string amount = utf8(m_tradeAmount->text());
    // The figures arrive as computed, then rounded; only the last of each counts.
    Figures figures;
    calc::SplitStakes(
        oddsAText, oddsBText, oddsDText, amount,
        [&figures](calc::SplitField field, const std::string &text) { figures[std::size_t(field)] = fromUtf8(text); });
    using calc::SplitField;
    TradeLine line;
    line.tradeAmount = m_tradeAmount->text();
    line.sport = row.text(Column::Sport);
    line.eventDate = row.text(Column::aDate);
    line.a = {row.text(Column::BookmakerA), row.text(Column::PlayerA),           row.text(Column::OddsA),
              row.text(Column::bmaurl),     figure(figures, SplitField::StakeA), figure(figures, SplitField::ProfitA)};
    line.b = {row.text(Column::BookmakerB), row.text(Column::PlayerB),           row.text(Column::OddsB),
              row.text(Column::bmburl),     figure(figures, SplitField::StakeB), figure(figures, SplitField::ProfitB)};
    if (!calc::IsTwoWay(oddsDText))
        line.draw = TradeOutcome{row.text(Column::Draw),
                                 DrawOutcome,

                                 oddsD,
                                 row.text(Column::bmdurl),
                                 figure(figures, SplitField::StakeD),
                                 figure(figures, SplitField::ProfitD)};
    return line;
}

void MainWindow::showLine(std::optional<TradeLine> line, const QString &why)
{
    m_line = std::move(line); // first: the stake fields' changes below land in it unchanged
    if (m_line) {
        showOutcome(m_outcomeA, m_line->a);
        showOutcome(m_outcomeB, m_line->b);
    } else {
        showOutcome(m_outcomeA, {tr(CaptionBookmakerA), {}, {}, {}, {}, QStringLiteral("0")});
        showOutcome(m_outcomeB, {tr(CaptionBookmakerB), {}, {}, {}, {}, QStringLiteral("0")});
        m_outcomeA.odds->setText(tr(CaptionOddsA));
        m_outcomeB.odds->setText(tr(CaptionOddsB));
    }
    showDraw(m_line ? m_line->draw : std::nullopt);
    showPanelNote(why); // before the names: without a split, the stakes say why
    updateLineNames();
}

void MainWindow::showOutcome(const OutcomeBox &box, const TradeOutcome &outcome)
{
    // The feed's texts isolated, their direction controls marked: a name cannot pose as another, nor move the odds.
    box.odds->setText(tr("Odds: %1 (%2)").arg(shownText(outcome.player), shownText(outcome.odds)));
    box.bookmaker->setText(shownText(outcome.bookmaker));
    box.stake->setText(outcome.stake);
    box.profit->setText(outcome.profit);
}

void MainWindow::showDraw(const std::optional<TradeOutcome> &draw)
{
    // A two-way line has no draw: its box shows the captions, not another line's draw.
    const bool named = draw && !draw->bookmaker.trimmed().isEmpty();
    m_outcomeDraw.odds->setText(draw ? tr(DrawOddsCaption) + u' ' + shownText(draw->odds) : tr(DrawOddsCaption));
    m_outcomeDraw.bookmaker->setText(named ? shownText(draw->bookmaker) : tr(DrawBookmakerCaption));

    m_outcomeDraw.stake->setText(draw ? draw->stake : QString());
    m_outcomeDraw.profit->setText(draw ? draw->profit : QStringLiteral("0"));
    // Without a draw its stake field has nothing to say: Tab passes it by, and so does a screen reader going
    // from control to control. One that held the focus hands it back to the stake before it.
    QLineEdit *stake = m_outcomeDraw.stake;
    stake->setFocusPolicy(draw ? Qt::StrongFocus : Qt::NoFocus);
    if (!draw && stake->hasFocus())
        m_outcomeB.stake->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showPanelNote(const QString &note)
{
    // A note may quote the feed (a refused address, a figure that is no number): shown isolated and marked.
    m_panelNote->setText(shownText(note));
    m_panelNote->setVisible(!note.isEmpty());
}

void MainWindow::openLink(const QString &address)
{
    const WebAddress web = readWebAddress(address);
    if (web.url.isEmpty()) {
        showPanelNote(web.refusal);
        return;
    }
    if (m_openUrl)
        m_openUrl(web.url);
}

void MainWindow::openBookmakerALink()
{
    guarded([&] {
        if (m_line)
            openLink(m_line->a.url);
    });
}

void MainWindow::openBookmakerBLink()
{
    guarded([&] {
        if (m_line)
            openLink(m_line->b.url);
    });
}

void MainWindow::setHovered(QLabel *label, bool hovered)
{
    setTextColour(label, hovered ? Ink::Hover : Ink::Caption);
}

void MainWindow::onOptionsClicked()
{
    guarded([&] {
        if (!m_optionsWindow)
            return;
        if (m_optionsWindow->isMinimized())
            m_optionsWindow->showNormal();
        m_optionsWindow->show();
        m_optionsWindow->raise();
        m_optionsWindow->activateWindow();
    });
}

void MainWindow::onExitClicked()
{
    guarded([&] { close(); });
}

void MainWindow::onPlaceTradesClicked()
{
    guarded([&] {
        if (m_tradeWindows)
            placeTrades(m_line, *m_tradeWindows, this);
    });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A click asks through the list's viewport; the Menu key asks the list itself, at the middle of its current
    // cell as Qt reckons it, which is not always that line's row.
    if (watched == m_grid && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        showGridMenuAtCurrentLine();
        return true;
    }
    if (event->type() == QEvent::Wheel && (watched == m_grid->viewport() || watched == m_grid->verticalScrollBar() ||
                                           watched == m_grid->horizontalScrollBar()))
        return true;

    auto *label = qobject_cast<QLabel *>(watched);
    if (!label || (label != m_outcomeA.bookmaker && label != m_outcomeB.bookmaker && label != m_outcomeDraw.bookmaker))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        setHovered(label, true);
        break;
    case QEvent::Leave:
        setHovered(label, false);
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !label->rect().contains(mouse->position().toPoint()))
            break;
        if (label == m_outcomeA.bookmaker)
            openBookmakerALink();
        else if (label == m_outcomeB.bookmaker)
            openBookmakerBLink();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    saveLayout();
    m_cycle->shutdown(); // aborts a running request before anything goes away
    // The program ends with its main window: the options and bookmaker windows close with it.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != this && window->isVisible())
            window->close();
    }
    event->accept();
}

} // namespace ui
