#include "ui/mainwindow.h"
#include "ui/widgets.h"

#include "ui/accessiblenames.h"
#include "ui/bookmakerwindow.h"
#include "ui/browser.h"
#include "ui/elidedlabel.h"
#include "ui/guard.h"
#include "ui/linewatch.h"
#include "store/lines.h"
#include "ui/messagebox.h"
#include "calc/numbers.h"
#include "ui/numericedit.h"
#include "ui/optionswindow.h"
#include "ui/placetrades.h"
#include "ui/plannerwindow.h"
#include "feed/refreshcycle.h"
#include "store/text.h"
#include "calc/split.h"
#include "ui/style.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace ui {

namespace {

using store::Column;
using store::fromUtf8;
using store::utf8;

const QString PlaceholderOddsA = QStringLiteral("Odds: TeamA");
const QString PlaceholderOddsB = QStringLiteral("Odds: TeamB");
const QString DrawOddsCaption = QStringLiteral("Draw Odds:");
const QString DrawBookmakerCaption = QStringLiteral("Bookmaker");


QLineEdit *makeStakeField(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedSize(65, 21);
    return edit;
}

QFrame *makePanel(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// One outcome's box of the selection panel, as the design draws it: odds, bookmaker, "Place:" and
// "Profit:" captions, the stake field under "Place:" and the profit under "Profit:".
struct OutcomeBox
{
    QLabel *odds = nullptr;
    QLabel *bookmaker = nullptr;
    QLineEdit *stake = nullptr;
    QLabel *profit = nullptr;
};

struct OutcomeNames
{
    const char *box, *odds, *bookmaker, *place, *profitCaption, *stake, *profit;
    QString oddsText, bookmakerText;
};

OutcomeBox makeOutcomeBox(QFrame *panel, const OutcomeNames &names, int left)
{
    QFrame *box = makePanel(panel, names.box);
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Raised);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Base);
    box->setGeometry(left, 8, 201, 105);

    OutcomeBox out;
    // A long team name is cut in the middle, so the odds at the end stay in sight.
    out.odds = new ElidedLabel(names.oddsText, box, Qt::ElideMiddle);
    out.odds->setObjectName(QString::fromLatin1(names.odds));
    out.bookmaker = makeLabel(box, names.bookmaker, names.bookmakerText);
    out.bookmaker->setFont(boldFont());
    setTextColour(out.bookmaker, captionColour());
    out.bookmaker->setMouseTracking(true);
    // The name is only as wide as its text, so the pointer turns blue over the name, not beside it.
    out.bookmaker->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    QLabel *placeCaption = makeLabel(box, names.place, QStringLiteral("Place:"));
    QLabel *profitCaption = makeLabel(box, names.profitCaption, QStringLiteral("Profit:"));
    out.stake = makeStakeField(box, names.stake);
    out.profit = makeLabel(box, names.profit, QStringLiteral("0"));
    out.profit->setFont(boldFont());
    setTextColour(out.profit, figureColour());

    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, 88); // "Profit:" starts 96 pixels in
    grid->addWidget(out.odds, 0, 0, 1, 2);
    grid->addWidget(out.bookmaker, 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(placeCaption, 2, 0);
    grid->addWidget(profitCaption, 2, 1);
    grid->addWidget(out.stake, 3, 0, Qt::AlignLeft);
    grid->addWidget(out.profit, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    out.odds->setMinimumWidth(1); // long team names are cut at the box's edge rather than widening it
    return out;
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
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_ownCycle(std::move(ownCycle)), m_cycle(cycle ? cycle : m_ownCycle.get()),
      m_openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("mainform"));
    setWindowTitle(QStringLiteral("Velmora V1.6 - ") + serviceName);

    m_lines = new store::LineModel(this);

    QFrame *topBar = makePanel(this, "bsSkinPanel1");
    QFrame *gridHolder = makePanel(this, "Panel1");
    QFrame *selection = makePanel(this, "bsSkinPanel2");
    topBar->setFixedHeight(42);
    selection->setFixedHeight(126);
    for (QFrame *bar : {topBar, selection}) {
        bar->setFrameShape(QFrame::StyledPanel);
        bar->setFrameShadow(QFrame::Raised);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addWidget(gridHolder, 1);
    layout->addWidget(selection);

    setupTopBar(topBar);
    setupGrid(gridHolder);
    setupSelectionPanel(selection);
    m_watch = new LineWatch({this, m_bsSkinDBGrid1, m_lines, m_cycle, m_bsSkinSpeedButton1, m_label19,
                             [this] { bsSkinSpeedButton1Click(); }},
                            this);
    gridHolder->layout()->addWidget(m_watch->bar());
    applyColumns();
    setupPlanner(topBar);
    a11y::nameMainWindow(*this);

    setFixedSize(801, 551);
    centreOnScreen(this);

    connectCycle();

    connect(m_edit1, &QLineEdit::textChanged, this, &MainWindow::Edit1Change);
    connect(m_bsSkinDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::ADOQryArbitAfterScroll);
    connect(m_sbtnOptions, &QPushButton::clicked, this, &MainWindow::sbtnOptionsClick);
    connect(m_bsSkinButton1, &QPushButton::clicked, this, &MainWindow::bsSkinButton1Click);
    connect(m_bsSkinSpeedButton1, &QPushButton::clicked, this, &MainWindow::bsSkinSpeedButton1Click);
    connect(m_lines, &QAbstractItemModel::modelReset, this, &MainWindow::applyColumns);
}

MainWindow::~MainWindow() = default; // the cycle shuts itself down as it goes

void MainWindow::setupTopBar(QFrame *bar)
{
    m_label3 = makeLabel(bar, "Label3", QStringLiteral("Arbitrage Lines"));
    m_label3->setFont(boldFont(10));
    m_label20 = makeLabel(bar, "Label20", QStringLiteral("Fail to connect to data server "));
    m_label20->setFont(sizedFont(10));
    setTextColour(m_label20, alertColour());
    m_label4 = makeLabel(bar, "Label4", QStringLiteral("Refresh Countdown:"));
    m_label4->setFont(boldFont(10));
    m_label19 = makeLabel(bar, "Label19", QStringLiteral("Refreshing..."));
    m_label19->setFont(sizedFont(10));
    setTextColour(m_label19, figureColour());
    m_sbtnOptions = makeButton(bar, "sbtnOptions", QStringLiteral("Options"));
    m_bsSkinButton1 = makeButton(bar, "bsSkinButton1", QStringLiteral("Exit"));

    // The design's positions; the countdown follows its caption when the font is wider than the design's.
    for (QLabel *label : {m_label3, m_label20, m_label4})
        label->adjustSize();
    m_label3->move(6, 20);
    m_label20->move(200, 3);
    m_label4->move(200, 20);
    m_label19->setGeometry(qMax(340, m_label4->geometry().right() + 7), 20, 160, m_label4->height());
    m_label20->hide();
    // A one-line note on the selection panel below (why it shows no split, why a link did not open); the
    // design leaves this corner free.
    m_panelNote = new ElidedLabel(QString(), bar); // the whole note on hover when it is cut
    m_panelNote->setObjectName(QStringLiteral("panelNote"));
    setTextColour(m_panelNote, alertColour());
    m_panelNote->setGeometry(6, 3, 190, m_label3->height());
    m_panelNote->hide();
    m_sbtnOptions->setGeometry(604, 8, 83, 26);
    m_bsSkinButton1->setGeometry(700, 8, 83, 26);
}

void MainWindow::setupGrid(QFrame *holder)
{
    auto *grid = new QTableView(holder);
    m_bsSkinDBGrid1 = grid;
    grid->setObjectName(QStringLiteral("bsSkinDBGrid1"));
    grid->setModel(m_lines);
    applyGridLook(grid);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    applyColumns();

    // The wheel does not scroll the list: neither over the rows nor over its scroll bars.
    for (QWidget *target : {grid->viewport(), static_cast<QWidget *>(grid->verticalScrollBar()),
                            static_cast<QWidget *>(grid->horizontalScrollBar())})
        target->installEventFilter(this);

    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
}

void MainWindow::applyColumns()
{
    QHeaderView *header = m_bsSkinDBGrid1->horizontalHeader();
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
        header->resizeSection(i, gridColumnWidth(m_bsSkinDBGrid1, store::columnWidthInChars(column)));
    }
}

void MainWindow::fitFigureColumns()
{
    // Dates, figures and odds show whole: a column too narrow for the texts now listed grows to fit them. Names
    // and sports keep their widths and are cut with an ellipsis.
    QHeaderView *header = m_bsSkinDBGrid1->horizontalHeader();
    if (header->count() != store::ColumnCount)
        return;
    for (Column column : {Column::Arbitrage, Column::aDate, Column::OddsA, Column::OddsB, Column::OddsD}) {
        const int needed = static_cast<const QAbstractItemView *>(m_bsSkinDBGrid1)->sizeHintForColumn(int(column));
        if (header->sectionSize(int(column)) < needed)
            header->resizeSection(int(column), needed);
    }
}

void MainWindow::setupSelectionPanel(QFrame *panel)
{
    OutcomeBox a = makeOutcomeBox(panel,
                                  {"bsSkinPanel3", "Label1", "Label6", "Label10", "Label11", "Edit2", "Label16",
                                   PlaceholderOddsA, PlaceholderBookmakerA},
                                  8);
    OutcomeBox b = makeOutcomeBox(panel,
                                  {"bsSkinPanel4", "Label2", "Label7", "Label12", "Label13", "Edit3", "Label17",
                                   PlaceholderOddsB, PlaceholderBookmakerB},
                                  216);
    OutcomeBox draw = makeOutcomeBox(panel,
                                     {"bsSkinPanel5", "Label5", "Label8", "Label14", "Label15", "Edit4", "Label18",
                                      DrawOddsCaption, DrawBookmakerCaption},
                                     424);
    m_label1 = a.odds;
    m_label6 = a.bookmaker;
    m_edit2 = a.stake;
    m_label16 = a.profit;
    m_label2 = b.odds;
    m_label7 = b.bookmaker;
    m_edit3 = b.stake;
    m_label17 = b.profit;
    m_label5 = draw.odds;
    m_label8 = draw.bookmaker;
    m_edit4 = draw.stake;
    m_label18 = draw.profit;
    // The two names are links; the draw's "Bookmaker" only lights up.
    m_label6->setCursor(Qt::PointingHandCursor);
    m_label7->setCursor(Qt::PointingHandCursor);
    for (QLabel *label : {m_label6, m_label7, m_label8})
        label->installEventFilter(this);

    m_label9 = makeLabel(panel, "Label9", QStringLiteral("Trade Amount:"));
    m_label9->adjustSize();
    m_label9->move(632, 14);
    m_edit1 = new NumericEdit(panel);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setText(QStringLiteral("500"));
    m_edit1->setGeometry(qMax(706, m_label9->geometry().right() + 5), 8, 47, 21);
    m_label9->move(632, m_edit1->y() + (m_edit1->height() - m_label9->height()) / 2);

    m_bsSkinSpeedButton1 =
        makeButton(panel, "bsSkinSpeedButton1", QStringLiteral("Place") + QChar(10) + QStringLiteral("Trades"));
    m_bsSkinSpeedButton1->setGeometry(652, 36, 93, 75);
}

// The planner sits in room the top bar has to spare, between the countdown and Options.
void MainWindow::setupPlanner(QFrame *bar)
{
    m_planner = std::make_unique<PlannerLauncher>();
    QPushButton *button = makeButton(bar, "btnPlanner", QStringLiteral("Planner"));
    button->setGeometry(512, 8, 83, 26);
    button->setToolTip(QStringLiteral("Plan stakes you can place for the selected line (Ctrl+P)"));
    button->setAccessibleName(QStringLiteral("Stake planner"));
    connect(button, &QPushButton::clicked, this, &MainWindow::openPlanner);
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(shortcut, &QShortcut::activated, this, &MainWindow::openPlanner);

    m_bsSkinDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_bsSkinDBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        guarded([&] {
            const QModelIndex index = m_bsSkinDBGrid1->indexAt(at);
            if (index.isValid())
                m_bsSkinDBGrid1->setCurrentIndex(index);
            QMenu menu(this);
            menu.setObjectName(QStringLiteral("gridMenu"));
            QAction *plan = menu.addAction(QStringLiteral("Plan stakes..."), this, &MainWindow::openPlanner);
            plan->setObjectName(QStringLiteral("actionPlanStakes"));
            plan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
            menu.exec(m_bsSkinDBGrid1->viewport()->mapToGlobal(at));
        });
    });
}

PlannerLine MainWindow::plannerLine() const
{
    PlannerLine line;
    line.tradeAmount = m_edit1->text();
    line.legs.push_back({currentText(Column::PlayerA), currentText(Column::BookmakerA), currentText(Column::OddsA)});
    line.legs.push_back({currentText(Column::PlayerB), currentText(Column::BookmakerB), currentText(Column::OddsB)});
    const QString oddsD = currentText(Column::OddsD);
    if (currentRow() >= 0 && oddsD != QStringLiteral("NA"))
        line.legs.push_back({QStringLiteral("Draw"), currentText(Column::Draw), oddsD});
    return line;
}

void MainWindow::openPlanner()
{
    guarded([&] { m_planner->open(plannerLine()); });
}

void MainWindow::connectCycle()
{
    feed::RefreshCycle *cycle = m_cycle;
    connect(cycle, &feed::RefreshCycle::countdownTextChanged, m_label19, &QLabel::setText);
    connect(cycle, &feed::RefreshCycle::failureNoticeChanged, m_label20, &QWidget::setVisible);
    connect(cycle, &feed::RefreshCycle::linesClosed, this, &MainWindow::closeLines);
    connect(cycle, &feed::RefreshCycle::linesOpened, this, &MainWindow::openLines);
    connect(cycle, &feed::RefreshCycle::tradeAmountReset, m_edit1, &QLineEdit::setText);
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
        const QWidget *panel = self->findChild<QWidget *>(QStringLiteral("bsSkinPanel2"));
        const QRect inside(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        return inside;
    });
}

void MainWindow::setJournalOpener(std::function<void()> opener)
{
    auto *action = new QAction(tr("Trade journal…"), this);
    action->setObjectName(QStringLiteral("journalAction"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    addAction(action);
    m_bsSkinDBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_bsSkinDBGrid1->addAction(action);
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
    return m_watch->sourceRow(m_bsSkinDBGrid1->selectionModel()->currentIndex());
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
        if (m_bsSkinDBGrid1->model()->rowCount() == 0)
            ADOQryArbitAfterScroll(); // no line is current: the panel goes back to its placeholders
    });
}

void MainWindow::closeLines()
{
    guarded([&] {
        m_lines->setSnapshot(nullptr);
        ADOQryArbitAfterScroll(); // no line is current: the panel goes back to its placeholders
    });
}

void MainWindow::Edit1Change()
{
    guarded([&] {
        // Blank, pasted text that is not a number, a negative amount or one beyond the range: all are told and
        // replaced alike.
        if (!calc::IsAmountInRange(utf8(m_edit1->text()))) {
            MessageBox::plain(QStringLiteral("Please enter a valid amount for the default trade amount"), this);
            m_edit1->setText(QStringLiteral("0")); // runs this handler again, which computes the split for 0
            return; // the split for 0 ran there: running it again would only repeat its failure
        }
        ADOQryArbitAfterScroll();
    });
}

void MainWindow::ADOQryArbitAfterScroll()
{
    guarded([&] {
        const int row = currentRow();
        const auto lines = m_lines->snapshot();
        if (row < 0 || !lines || std::size_t(row) >= lines->size()) {
            clearPanel(QString());
            return;
        }
        // The highlight follows the current row before anything can open a box, so that both mark one line.
        // (The grid shows the lines in the user's order: its rows are not the snapshot's.)
        QItemSelectionModel *selection = m_bsSkinDBGrid1->selectionModel();
        const QModelIndex shown = selection->currentIndex();
        if (!selection->isRowSelected(shown.row(), QModelIndex()))
            selection->select(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The panel always belongs to the current line: Place Trades takes its names and stakes from the panel
        // and the players, odds and addresses from the line.
        if (!calc::SplitGuardPasses(lines->arbitrage(std::size_t(row)))) {
            clearPanel(QStringLiteral("Below half a percent: no split"));
            return;
        }
        const store::ArbitrageLine line = lines->line(std::size_t(row));

        const std::string oddsA = utf8(line.text(Column::OddsA));
        const std::string oddsB = utf8(line.text(Column::OddsB));
        const std::string oddsD = utf8(line.text(Column::OddsD));
        const std::string amount = utf8(m_edit1->text());
        // The figures arrive as computed, then rounded; only the last of each is shown, once all have come.
        std::array<QString, 6> figures;
        try {
            calc::SplitStakes(oddsA, oddsB, oddsD, amount, [&figures](calc::SplitField field, const std::string &text) {
                figures[std::size_t(field)] = fromUtf8(text);
            });
        } catch (const calc::Failure &failure) {
            clearPanel(QStringLiteral("No split: ") + fromUtf8(failure.what()));
            throw;
        }
        const bool threeWay = !calc::IsTwoWay(oddsD);
        m_edit2->setText(figures[std::size_t(calc::SplitField::StakeA)]);
        m_label16->setText(figures[std::size_t(calc::SplitField::ProfitA)]);
        m_edit3->setText(figures[std::size_t(calc::SplitField::StakeB)]);
        m_label17->setText(figures[std::size_t(calc::SplitField::ProfitB)]);
        m_edit4->setText(threeWay ? figures[std::size_t(calc::SplitField::StakeD)] : QString());
        m_label18->setText(threeWay ? figures[std::size_t(calc::SplitField::ProfitD)] : QStringLiteral("0"));
        m_label1->setText(QStringLiteral("Odds: %1 (%2)").arg(line.text(Column::PlayerA), line.text(Column::OddsA)));
        m_label2->setText(QStringLiteral("Odds: %1 (%2)").arg(line.text(Column::PlayerB), line.text(Column::OddsB)));
        m_label5->setText(threeWay ? DrawOddsCaption + u' ' + line.text(Column::OddsD) : DrawOddsCaption);
        const QString drawBookmaker = line.text(Column::Draw).trimmed();
        m_label8->setText(threeWay && !drawBookmaker.isEmpty() ? line.text(Column::Draw) : DrawBookmakerCaption);
        m_label6->setText(line.text(Column::BookmakerA));
        m_label7->setText(line.text(Column::BookmakerB));
        a11y::updateMainWindowNames(*this, line.text(Column::PlayerA), line.text(Column::PlayerB));
        showPanelNote(QString());
    });
}

void MainWindow::clearPanel(const QString &why)
{
    m_label1->setText(PlaceholderOddsA);
    m_label2->setText(PlaceholderOddsB);
    m_label5->setText(DrawOddsCaption);
    m_label6->setText(PlaceholderBookmakerA);
    m_label7->setText(PlaceholderBookmakerB);
    m_label8->setText(DrawBookmakerCaption);
    for (QLineEdit *stake : {m_edit2, m_edit3, m_edit4})
        stake->clear();
    for (QLabel *profit : {m_label16, m_label17, m_label18})
        profit->setText(QStringLiteral("0"));
    a11y::updateMainWindowNames(*this, QString(), QString()); // the names of no line yet
    showPanelNote(why);
}

void MainWindow::showPanelNote(const QString &note)
{
    m_panelNote->setText(note);
    m_panelNote->setVisible(!note.isEmpty());
}

void MainWindow::openCurrentLink(Column column)
{
    const WebAddress address = readWebAddress(currentText(column));
    if (address.url.isEmpty()) {
        showPanelNote(address.refusal);
        return;
    }
    if (m_openUrl)
        m_openUrl(address.url);
}

void MainWindow::Label6Click()
{
    guarded([&] {
        if (m_label6->text() == PlaceholderBookmakerA)
            return;
        openCurrentLink(Column::bmaurl);
    });
}

void MainWindow::Label7Click()
{
    guarded([&] {
        if (m_label7->text() == PlaceholderBookmakerB)
            return;
        openCurrentLink(Column::bmburl);
    });
}

void MainWindow::setHovered(QLabel *label, bool hovered)
{
    setTextColour(label, hovered ? hoverColour() : captionColour());
}

void MainWindow::sbtnOptionsClick()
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

void MainWindow::bsSkinButton1Click()
{
    guarded([&] { close(); });
}

void MainWindow::bsSkinSpeedButton1Click()
{
    guarded([&] {
        if (!m_tradeWindows)
            return;
        PlaceTradesInput input;
        input.bookmakerA = m_label6->text();
        input.bookmakerB = m_label7->text();
        input.tradeAmount = m_edit1->text();
        input.stakeA = m_edit2->text();
        input.stakeB = m_edit3->text();
        input.profitA = m_label16->text();
        input.profitB = m_label17->text();
        input.playerA = currentText(Column::PlayerA);
        input.playerB = currentText(Column::PlayerB);
        input.oddsA = currentText(Column::OddsA);
        input.oddsB = currentText(Column::OddsB);
        input.urlA = currentText(Column::bmaurl);
        input.urlB = currentText(Column::bmburl);
        placeTrades(input, *m_tradeWindows, this);
    });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel &&
        (watched == m_bsSkinDBGrid1->viewport() || watched == m_bsSkinDBGrid1->verticalScrollBar() ||
         watched == m_bsSkinDBGrid1->horizontalScrollBar()))
        return true;

    auto *label = qobject_cast<QLabel *>(watched);
    if (label != m_label6 && label != m_label7 && label != m_label8)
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
        if (label == m_label6)
            Label6Click();
        else if (label == m_label7)
            Label7Click();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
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
