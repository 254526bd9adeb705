/*
 * Shows the recorded trades with their legs in a tree, filtered and totalled, and turns the user's
 * choices into journal calls. The constructor builds the widgets and connects them. An action then
 * finds the current trade or leg in the model, writes to the journal, and has refreshTrade or
 * reload bring the model, totals and actions back in line with what was stored. The filter decides
 * which trades the totals and the CSV export cover. Changes that arrive while the window is hidden
 * only set m_stale, and the next showing reads everything again.
 */
#include "ui/journalwindow.h"
#include "ui/numericedit.h"

#include "journal/csvexport.h"
#include "store/shown.h"
#include "store/text.h"
#include "ui/accessiblenames.h"
#include "ui/guard.h"
#include "ui/journalmodel.h"
#include "ui/messagebox.h"
#include "ui/placedialog.h"
#include "ui/style.h"
#include "ui/tradeline.h"
#include "ui/widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// Edits a stake in the list with the amount field the other windows use.
class AmountDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The view owns the editor through the parent passed in. This delegate is set for the Stake
    // column only, so cells of the other columns are edited with the view's own default editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new NumericEdit(NumericEdit::Kind::Amount, parent);
        edit->setObjectName(journalwindow::stakeEditor);
        return edit;
    }
};

// Menu and button texts take '&' as a mnemonic marker: a name from the journal keeps its ampersands.
QString menuText(QString text)
{
    // Doubling makes Qt draw one ampersand and take no key from it: "Smith & Co" goes in as "Smith
    // && Co" and shows as written. Apply it once, and only to the part that comes from the
    // journal, or a mnemonic meant for the button is lost too.
    return text.replace(u'&', QStringLiteral("&&"));
}

// A label that takes its text literally. QLabel otherwise guesses the format, so a player or
// bookmaker name with angle brackets in it could be drawn as markup. Captions that need a mnemonic
// change the format back themselves.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Starts with no rows, since updateTotals sets the row count on each refill. The first column
// stretches to take the spare width, while the figure columns keep the default section size, so
// every table made here needs its name column first.
QTableWidget *totalsTable(const QStringList &headers, const QString &name, const QString &accessibleName,
                          QWidget *parent)
{
    auto *table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(name);
    table->setAccessibleName(accessibleName);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setTabKeyNavigation(false); // Tab goes on to the next control; the arrows move inside
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setDefaultSectionSize(72);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    return table;
}

const QString LastFolderKey = QStringLiteral("journalWindow/lastFolder");
// An action's tooltip while it can act; while it cannot, the tooltip says why.
const char *const ReadyToolTip = "velmoraReadyToolTip";
// The state filter's choices: a trade state, or for open trades how far they are placed.
constexpr int PlacementRole = Qt::UserRole + 1;

const QKeySequence markPlacedKey(Qt::CTRL | Qt::Key_P);
const QKeySequence markRejectedKey(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
const QKeySequence replanKey(Qt::CTRL | Qt::SHIFT | Qt::Key_R);

// An empty reason means the action can act: it is enabled and gets back the tooltip
// addButtonAction stored in the ReadyToolTip property. With a reason, the action is disabled and
// the reason is its tooltip. Since the ready text is kept apart, going back and forth between the
// two never loses it.
void setReadiness(QAction *action, const QString &whyNot)
{
    action->setEnabled(whyNot.isEmpty());
    action->setToolTip(whyNot.isEmpty() ? action->property(ReadyToolTip).toString()
                                        : plainToolTip(JournalWindow::tr("Off: %1").arg(whyNot)));
}

// Whether another leg of the trade, not void, backs the outcome.
bool coveredElsewhere(const journal::JournalTrade &trade, const journal::JournalLeg &leg)
{
    // The leg itself is left out by id, not by address, so the answer also holds for a copy of the
    // leg. A void leg does not count as cover, because it no longer backs the outcome.
    return std::any_of(trade.legs.begin(), trade.legs.end(), [&](const journal::JournalLeg &other) {
        return other.id != leg.id && other.outcome == leg.outcome && other.state != journal::LegState::Void;
    });
}

void setCell(QTableWidget *table, int row, int column, const QString &text, bool amount)
{
    auto *item = new QTableWidgetItem(text);
    if (amount)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

} // namespace

// Two things must both hold for an open trade: some outcome still needs a stake, and something
// went otherwise than planned. Say A is placed as planned and B is rejected with no other leg on
// it: B counts as left to place and as a change, so the answer is true. If every leg is merely
// waiting at its planned figures, nothing has changed and the answer is false.
bool restCanBeReplanned(const journal::JournalTrade &trade)
{
    if (trade.state != journal::TradeState::Open)
        return false;
    bool leftToPlace = false;
    bool planChanged = false;
    for (const journal::JournalLeg &leg : trade.legs) {
        const bool rejected = leg.placement == journal::LegPlacement::Rejected;
        // A rejected leg leaves its outcome open unless another leg backs it. Once a replacement
        // leg exists, the rejected one stops counting here, and the replacement counts by its own
        // toPlace instead.
        leftToPlace = leftToPlace || leg.toPlace() || (rejected && !coveredElsewhere(trade, leg));
        // A rejection counts as a change even when a replacement covers the outcome, so the trade
        // can be planned anew for as long as that replacement is still to place.
        planChanged = planChanged || rejected || oddsOtherThanPlanned(leg) || stakeOtherThanPlanned(leg);
    }
    return leftToPlace && planChanged;
}

// Amounts reach this window as whole cents and become text only here, so the totals and both
// tables write money alike and no sum is made from rounded text.
QString centsText(long long cents)
{
    return moneyText(store::fromUtf8(calc::settlement::FormatCents(cents)));
}

// The order matters in places: the model must exist before the view's selection model is
// connected, and the filter bar, totals and actions must be built before showReadOnly and
// updateActions, which use their widgets without checking for null. No trades are read here;
// reload does that.
JournalWindow::JournalWindow(journal::Journal &journal, QWidget *parent)
    : QWidget(parent, Qt::Window), m_journal(journal), m_model(new JournalModel(this))
{
    setObjectName(journalwindow::window);
    setWindowTitle(tr("Trade journal - Velmora"));
    placeAtDefaultSize(*this, QSize(1480, 760));

    m_view = new QTreeView(this);
    m_view->setObjectName(journalwindow::trades);
    m_view->setAccessibleName(tr("Recorded trades and their legs"));
    m_view->setModel(m_model);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(JournalModel::Number, Qt::DescendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->resizeSection(JournalModel::Number, 80);
    m_view->header()->resizeSection(JournalModel::Recorded, 120);
    m_view->header()->resizeSection(JournalModel::Sport, 100);
    m_view->header()->resizeSection(JournalModel::EventDate, 75);
    m_view->header()->resizeSection(JournalModel::PlayersOrBookmaker, 180);
    m_view->header()->resizeSection(JournalModel::Outcome, 110);
    // A common narrow width to begin with; Odds, Stake and State are widened further down, where
    // the longest text they have to show is measured.
    for (int column : {JournalModel::Odds, JournalModel::Commission, JournalModel::Stake, JournalModel::State,
                       JournalModel::Expected, JournalModel::Profit})
        m_view->header()->resizeSection(column, 66);
    // A leg taken otherwise than planned shows both figures, and an open trade where it stands: wide enough for
    // them in the user's language, so neither is cut.
    const QFontMetrics metrics = m_view->fontMetrics();
    // Gives the widest sample plus 16 pixels, but never less than 66. A sample 40 pixels wide asks
    // for 56 and so gets 66; one of 120 pixels gets 136. The samples go through the translations,
    // so a longer wording widens the column by itself.
    const auto fitting = [&](const QStringList &samples) {
        int widest = 66;
        for (const QString &sample : samples)
            widest = std::max(widest, metrics.horizontalAdvance(sample) + 16);
        return widest;
    };
    const QString bothFigures = JournalModel::tr("%1 (planned %2)");
    m_view->header()->resizeSection(JournalModel::Odds,
                                    fitting({bothFigures.arg(QStringLiteral("3.20"), QStringLiteral("3.36"))}));
    m_view->header()->resizeSection(JournalModel::Stake,
                                    fitting({bothFigures.arg(QStringLiteral("151.36"), QStringLiteral("160.00"))}));
    m_view->header()->resizeSection(
        JournalModel::State,
        fitting({JournalModel::tr("partly placed"), JournalModel::tr("rejected"), JournalModel::tr("settled")}));
    // A stake is typed as every amount is: one decimal point, at most two decimals.
    m_view->setItemDelegateForColumn(JournalModel::Stake, new AmountDelegate(m_view));
    // The model hands a finished cell edit to editLeg instead of changing the leg on its own. The
    // journal therefore decides whether the new text is accepted, and the row is then refreshed
    // from what it stored.
    m_model->setLegEditor([this](std::int64_t tradeId, const journal::JournalLeg &leg, int column,
                                 const QString &text) { return editLeg(tradeId, leg, column, text); });

    // The list has stretch factor 1 and the totals 0, so a wider window gives its extra width to
    // the list while the totals keep theirs.
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_view);
    splitter->addWidget(setupTotals());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({1120, 320});

    m_notice = plainLabel(QString(), this);
    m_notice->setObjectName(journalwindow::notice);
    m_readOnlyNote = plainLabel(QString(), this);
    m_readOnlyNote->setObjectName(journalwindow::readOnlyNote);
    m_readOnlyNote->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_readOnlyNote);
    layout->addWidget(setupFilterBar());
    layout->addWidget(splitter, 1);
    layout->addWidget(setupActions());
    layout->addWidget(m_notice);
    a11y::nameJournalWindow(*this);

    // The actions depend on which row is current, so each move of the current row works out their
    // state again, together with the reasons shown in the tooltips.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateActions(); });
    // Every trade shows its legs.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A reset makes a tree view forget which rows were expanded and which was current, so the
        // rows are opened again and the actions are updated for a view without a current row.
        m_view->expandAll();
        updateActions();
    });
    // Rows inserted one at a time cause no reset, so they are expanded here. Only rows without a
    // parent are trades; rows inserted under a trade are its legs and have nothing to expand.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &under, int first, int last) {
        if (!under.isValid()) {
            for (int row = first; row <= last; ++row)
                m_view->expand(m_model->index(row, 0));
        }
    });
    showReadOnly();
    updateActions();
}

// Called once, at the end of the constructor, and does nothing when the journal can be written. It
// sets texts and tooltips and stops editing in the cells; the buttons themselves are disabled by
// updateActions, which asks for the same reason on each update.
void JournalWindow::showReadOnly()
{
    const QString reason = m_journal.cannotWriteReason();
    if (reason.isEmpty())
        return;
    m_readOnlyNote->setText(tr("Read only: %1. The trades are shown as they stand; marking, settling, voiding, "
                               "editing, deleting and recording are off until the file can be written.")
                                .arg(reason));
    m_readOnlyNote->show();
    // The reason names the file, whose path may hold anything: shown as plain text.
    const QString tip = plainToolTip(tr("Off: %1").arg(reason));
    m_settleButton->setToolTip(tip);
    // The placing and re-planning actions are not in this list because setReadiness writes their
    // tooltips every time the actions are updated, and would overwrite one set here.
    for (QAction *action : {m_voidLeg, m_editLeg, m_delete, m_undo})
        action->setToolTip(tip);
    // Without this a double click or the edit key would still open an editor in a cell, since
    // those triggers do not go through the Edit leg action.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Defined here, where QSettings is a complete type, because destroying the unique_ptr in m_folders
// needs the full class.
JournalWindow::~JournalWindow() = default;

void JournalWindow::rememberPlacement(std::unique_ptr<QSettings> settings)
{
    // The placement owns its settings: the folder is kept through a second handle on the same file.
    m_folders = settings ? std::make_unique<QSettings>(settings->fileName(), settings->format()) : nullptr;
    // The move comes last: the file name and format for the second handle are read from the
    // settings object above, and after the move the pointer is null. A null pointer passed in
    // leaves m_folders null as well, and folders are then remembered for this run only.
    m_placement.setSettings(std::move(settings));
}

// Looks first at the folder used in this run, then at the one saved in the settings, then at the
// documents folder. The check that the folder exists covers the first two alike, so a drive
// unplugged since the last export does not leave the file dialog pointing nowhere.
QString JournalWindow::startFolder() const
{
    QString folder = m_lastFolder;
    if (folder.isEmpty() && m_folders)
        folder = m_folders->value(LastFolderKey).toString();
    // A folder since moved or removed: the documents folder again.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

// Call this only after the file has been written, as exportCsv and backUp do, so that a cancelled
// or failed attempt does not change where the next dialog opens. The folder is kept in memory even
// without settings.
void JournalWindow::rememberFolder(const QString &writtenPath)
{
    m_lastFolder = QFileInfo(writtenPath).absolutePath();
    if (!m_folders)
        return;
    m_folders->setValue(LastFolderKey, m_lastFolder);
    // Writes the value out at once. The placement uses a separate QSettings object on the same
    // file, so this does not wait for either of them to be destroyed.
    m_folders->sync();
}

// Builds the filter widgets and connects them last, so that filling the boxes and setting the
// first dates does not run applyFilter on a half-built window. The first entry of both combo boxes
// means no restriction, and applyFilter relies on that position.
QWidget *JournalWindow::setupFilterBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    m_dateRange = new QCheckBox(tr("&Recorded from"), bar);
    m_dateRange->setObjectName(journalwindow::dateRange);
    m_dateRange->setAccessibleName(tr("Only trades recorded within the dates"));
    m_dateRange->setToolTip(
        keyToolTip(tr("Only the trades recorded within the dates"), QKeySequence::mnemonic(m_dateRange->text())));
    // Read once, so both ends of the range come from the same day even if midnight passes in
    // between. On the 17th the range opens as the 1st to the 17th, but it restricts nothing until
    // the box is ticked.
    const QDate today = QDate::currentDate();
    m_from = new QDateEdit(QDate(today.year(), today.month(), 1), bar);
    m_from->setObjectName(journalwindow::from);
    m_from->setAccessibleName(tr("Recorded from date"));
    m_from->setCalendarPopup(true);
    m_from->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *toCaption = plainLabel(tr("to"), bar);
    m_to = new QDateEdit(today, bar);
    m_to->setObjectName(journalwindow::to);
    m_to->setAccessibleName(tr("Recorded up to date"));
    m_to->setCalendarPopup(true);
    m_to->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    toCaption->setBuddy(m_to);

    auto *bookmakerCaption = plainLabel(tr("&Bookmaker"), bar);
    bookmakerCaption->setTextFormat(Qt::AutoText); // for the mnemonic; the caption is ours
    m_bookmaker = new QComboBox(bar);
    m_bookmaker->setObjectName(journalwindow::bookmaker);
    m_bookmaker->setAccessibleName(tr("Bookmaker filter"));
    m_bookmaker->setMinimumContentsLength(16);
    m_bookmaker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bookmakerCaption->setBuddy(m_bookmaker);
    m_bookmaker->setToolTip(keyToolTip(tr("Only the trades with a leg at the bookmaker"),
                                       QKeySequence::mnemonic(bookmakerCaption->text())));

    auto *stateCaption = plainLabel(tr("&State"), bar);
    stateCaption->setTextFormat(Qt::AutoText);
    m_state = new QComboBox(bar);
    m_state->setObjectName(journalwindow::state);
    m_state->setAccessibleName(tr("State filter"));
    m_state->addItem(tr("All states"));
    m_state->addItem(tr("Open"), int(journal::TradeState::Open));
    // Open trades by what the bookmakers have taken of them so far.
    for (const auto &[text, placement] : {std::pair{tr("Open: planned"), journal::Placement::Planned},
                                          std::pair{tr("Open: partly placed"), journal::Placement::PartlyPlaced},
                                          std::pair{tr("Open: placed"), journal::Placement::Placed}}) {
        // These three entries carry the same state value as plain "Open", so the state alone
        // cannot tell them apart. The second role holds the placement; for the other entries it is
        // unset, and applyFilter reads that as any placement.
        m_state->addItem(text, int(journal::TradeState::Open));
        m_state->setItemData(m_state->count() - 1, int(placement), PlacementRole);
    }
    m_state->addItem(tr("Settled"), int(journal::TradeState::Settled));
    m_state->addItem(tr("Void"), int(journal::TradeState::Void));
    stateCaption->setBuddy(m_state);
    m_state->setToolTip(keyToolTip(tr("Only the trades in the state"), QKeySequence::mnemonic(stateCaption->text())));

    m_count = plainLabel(QString(), bar);
    m_count->setObjectName(journalwindow::count);

    row->addWidget(m_dateRange);
    row->addWidget(m_from);
    row->addWidget(toCaption);
    row->addWidget(m_to);
    row->addSpacing(16);
    row->addWidget(bookmakerCaption);
    row->addWidget(m_bookmaker);
    row->addSpacing(16);
    row->addWidget(stateCaption);
    row->addWidget(m_state);
    row->addStretch(1);
    row->addWidget(m_count);

    // The one path from any filter widget to the model. It runs inside guarded because a slot must
    // not let an exception escape into Qt's event loop.
    const auto filterChanged = [this] { guarded([this] { applyFilter(); }); };
    connect(m_dateRange, &QCheckBox::toggled, this, filterChanged);
    // While the box is unticked the dates have no effect, so changing them need not filter again.
    // Ticking the box applies whatever dates are set by then.
    connect(m_from, &QDateEdit::dateChanged, this, [this, filterChanged] {
        if (m_dateRange->isChecked())
            filterChanged();
    });
    connect(m_to, &QDateEdit::dateChanged, this, [this, filterChanged] {
        if (m_dateRange->isChecked())
            filterChanged();
    });
    connect(m_bookmaker, &QComboBox::currentIndexChanged, this, filterChanged);
    connect(m_state, &QComboBox::currentIndexChanged, this, filterChanged);
    return bar;
}

QWidget *JournalWindow::setupActions()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    m_settleMenu = new QMenu(this);
    m_settleMenu->setObjectName(journalwindow::settleMenu);
    // Filled each time it opens, because the outcomes and the check mark belong to whichever trade
    // is current at that moment.
    connect(m_settleMenu, &QMenu::aboutToShow, this, [this] { guarded([this] { fillSettleMenu(); }); });
    m_settleButton = new QToolButton(bar);
    m_settleButton->setObjectName(journalwindow::settle);
    m_settleButton->setText(tr("Se&ttle: who won?"));
    m_settleButton->setAccessibleName(tr("Settle the trade by the outcome that won"));
    m_settleButton->setMenu(m_settleMenu);
    m_settleButton->setPopupMode(QToolButton::InstantPopup);
    m_settleButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(m_settleButton);
    // Puts the same menu into the list's context menu, which is made from the view's actions. Both
    // ways in share one QMenu, so they are filled by the same handler.
    auto *settleAction = new QAction(tr("Settle: who won?"), this);
    settleAction->setMenu(m_settleMenu);
    m_view->addAction(settleAction);
    // The menu is for the mouse: a popup menu stays out of the windows a screen reader walks, so the key asks
    // in a box of its own.
    const QKeySequence askKey(Qt::CTRL | Qt::Key_T);
    m_settleButton->setToolTip(keyToolTip(tr("Settle the selected trade by the outcome that won"), askKey));
    auto *ask = new QShortcut(askKey, this);
    ask->setObjectName(journalwindow::settleKey);
    connect(ask, &QShortcut::activated, this, [this] { guarded([this] { askWhoWon(); }); });

    // Makes one action and its button, and writes the action into the member passed by reference.
    // The action is added to the window, so its shortcut works wherever the focus is in it, and to
    // the view, which lists its actions in the context menu. The order of the calls is therefore
    // the order of both the buttons and the menu.
    const auto addButtonAction = [&](QAction *&action, const QString &text, const QString &name, const QString &spoken,
                                     const QKeySequence &key, void (JournalWindow::*handler)()) {
        action = new QAction(text, this);
        action->setObjectName(name + QStringLiteral("Action"));
        // A tool button shows an action's icon text, which drops the mnemonic unless it is given.
        action->setIconText(text);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setToolTip(keyToolTip(spoken, key.isEmpty() ? QKeySequence::mnemonic(text) : key));
        // Stored straight after the tooltip is set, so that setReadiness can put the same text
        // back once the action becomes possible again. Changing the tooltip later without changing
        // this property would be undone at the next update.
        action->setProperty(ReadyToolTip, action->toolTip());
        // The handler is captured by value, as the lambda outlives this call; the references the
        // outer lambda uses are only needed while the bar is being built. Going through guarded
        // here means the handlers themselves may throw.
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        addAction(action);
        m_view->addAction(action);
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        button->setDefaultAction(action);
        button->setAccessibleName(spoken);
        row->addWidget(button);
    };
    addButtonAction(m_markPlaced, tr("Mark &placed…"), journalwindow::markPlaced,
                    tr("Mark the selected leg placed at the odds and stake the bookmaker accepted"), markPlacedKey,
                    &JournalWindow::markCurrentPlaced);
    addButtonAction(m_markRejected, tr("Mar&k rejected"), journalwindow::markRejected,
                    tr("Mark the selected leg rejected by the bookmaker: its stake stays in the account"),
                    markRejectedKey, &JournalWindow::markCurrentRejected);
    addButtonAction(m_replan, tr("Re-p&lan the rest"), journalwindow::replan,
                    tr("Plan the stakes still to place anew, around the legs placed"), replanKey,
                    &JournalWindow::replanCurrent);
    addButtonAction(m_voidLeg, tr("&Void leg"), journalwindow::voidLeg,
                    tr("Void the selected leg: its stake comes back"), {}, &JournalWindow::voidCurrentLeg);
    addButtonAction(m_editLeg, tr("&Edit leg"), journalwindow::editLeg,
                    tr("Edit the odds, commission or stake of the selected leg"), QKeySequence(Qt::Key_F2),
                    &JournalWindow::editCurrentLeg);
    addButtonAction(m_delete, tr("&Delete trade"), journalwindow::deleteTrade, tr("Delete the selected trade"),
                    QKeySequence::Delete, &JournalWindow::deleteCurrentTrade);
    addButtonAction(m_undo, tr("&Undo delete"), journalwindow::undoDelete, tr("Bring back the trade deleted last"),
                    QKeySequence::Undo, &JournalWindow::undoDelete);
    row->addStretch(1);
    addButtonAction(m_export, tr("E&xport CSV…"), journalwindow::exportCsv, tr("Export the trades shown to a CSV file"),
                    QKeySequence(Qt::CTRL | Qt::Key_E), &JournalWindow::exportCsv);
    addButtonAction(m_backup, tr("Back up &journal…"), journalwindow::backUp, tr("Back up the journal to a file"), {},
                    &JournalWindow::backUp);
    return bar;
}

// Creates the labels and tables empty; updateTotals fills them in. The two tables share the height
// left over in a ratio of 3 to 2, the bookmakers getting the larger part.
QWidget *JournalWindow::setupTotals()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(journalwindow::totals);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto *figures = new QGridLayout;
    m_realised = plainLabel(QString(), panel);
    m_realised->setObjectName(journalwindow::realised);
    m_realised->setAccessibleName(tr("Realised profit"));
    m_realised->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_openStakes = plainLabel(QString(), panel);
    m_openStakes->setObjectName(journalwindow::openStakes);
    m_openStakes->setAccessibleName(tr("Stakes still open"));
    m_openStakes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_openStakes->setToolTip(tr("The stakes of the open legs the bookmakers took"));
    m_plannedStakes = plainLabel(QString(), panel);
    m_plannedStakes->setObjectName(journalwindow::plannedStakes);
    m_plannedStakes->setAccessibleName(tr("Still to place"));
    m_plannedStakes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_plannedStakes->setToolTip(tr("The stakes of the open legs not placed yet: no money has moved for them"));
    figures->addWidget(plainLabel(tr("Realised profit:"), panel), 0, 0);
    figures->addWidget(m_realised, 0, 1, Qt::AlignRight);
    figures->addWidget(plainLabel(tr("Stakes still open:"), panel), 1, 0);
    figures->addWidget(m_openStakes, 1, 1, Qt::AlignRight);
    figures->addWidget(plainLabel(tr("Still to place:"), panel), 2, 0);
    figures->addWidget(m_plannedStakes, 2, 1, Qt::AlignRight);
    column->addLayout(figures);

    column->addWidget(plainLabel(tr("Per bookmaker"), panel));
    m_bookmakerTotals = totalsTable({tr("Bookmaker"), tr("Turnover"), tr("Net")}, journalwindow::bookmakerTotals,
                                    tr("Turnover and net result per bookmaker"), panel);
    column->addWidget(m_bookmakerTotals, 3);
    column->addWidget(plainLabel(tr("Per month"), panel));
    m_monthTotals = totalsTable({tr("Month"), tr("Trades"), tr("Turnover"), tr("Realised")}, journalwindow::monthTotals,
                                tr("Trades, turnover and realised profit per month"), panel);
    column->addWidget(m_monthTotals, 2);
    return panel;
}

// Replaces the save dialog for both export and backup, so the window can be driven without a
// native dialog. An empty function brings the ordinary dialog back.
void JournalWindow::setFileChooser(FileChooser chooser)
{
    m_chooseFile = std::move(chooser);
}

// For changes made to the journal from other windows. A visible window rereads just the one trade;
// a hidden one only notes that it is out of date, so several changes in a row cost a single reload
// when it is next shown.
void JournalWindow::tradeChanged(std::int64_t tradeId)
{
    if (isVisible())
        refreshTrade(tradeId);
    else
        m_stale = true;
}

// Gives other windows a way to record without handing them the journal. The function captures this
// window, so it must not be called after the window is destroyed. A failure from record passes on
// to the caller before anything here is touched, so a refused trade changes neither the list nor
// m_stale.
journal::TradeRecorder JournalWindow::recorder()
{
    return [this](const journal::RecordedTrade &trade) {
        const std::int64_t id = m_journal.record(trade);
        if (isVisible())
            reload();
        else
            m_stale = true;
        return id;
    };
}

void JournalWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        guarded([this] { reload(); });
}

// Reads all trades again, then rebuilds what is derived from them. The model has to be set first:
// the bookmaker list is collected from its trades and the totals from those it shows.
void JournalWindow::reload()
{
    m_stale = false;
    m_model->setTrades(m_journal.trades());
    updateBookmakers();
    updateTotals();
}

// Rebuilds the bookmaker filter from the legs and keeps the user's choice where it can. Names that
// differ only in case become one entry, spelled as first met: with "Alpha" and later "ALPHA" the
// list has just "Alpha".
void JournalWindow::updateBookmakers()
{
    const QString chosen = m_bookmaker->currentIndex() > 0 ? m_bookmaker->currentData().toString() : QString();
    QStringList names;
    QSet<QString> spellings; // as written: most legs repeat one
    QSet<QString> seen;      // folded to one case
    // The journal shares each name between the legs that spell it alike: a text met before is known by its place.
    QSet<std::pair<const QChar *, qsizetype>> sharedSeen;
    for (const journal::JournalTrade &trade : m_model->allTrades()) {
        for (const journal::JournalLeg &leg : trade.legs) {
            // Address and length identify a shared string without comparing or hashing its
            // characters. This holds only while the model's trades stay alive and unchanged, as
            // they do during this loop; kept any longer, an address could belong to a different
            // text.
            const std::pair place{leg.bookmaker.constData(), leg.bookmaker.size()};
            if (sharedSeen.contains(place))
                continue;
            sharedSeen.insert(place);
            if (spellings.contains(leg.bookmaker))
                continue;
            spellings.insert(leg.bookmaker);
            // Folding to one case is the costliest step, so it is done once per distinct spelling,
            // after both cheaper checks have let the name through.
            const QString folded = leg.bookmaker.toCaseFolded();
            if (!seen.contains(folded)) {
                seen.insert(folded);
                names << leg.bookmaker;
            }
        }
    }
    names.sort(Qt::CaseInsensitive);
    // Clearing and refilling changes the current index several times. Unblocked, each change would
    // run applyFilter with a choice the user never made.
    const QSignalBlocker blocker(m_bookmaker);
    m_bookmaker->clear();
    m_bookmaker->addItem(tr("All bookmakers"));
    // Each name shown isolated and marked; the filter takes the name as stored.
    for (const QString &name : names)
        m_bookmaker->addItem(store::shownText(name), name);
    if (!chosen.isEmpty()) {
        // The match ignores case, so the choice is still found if the name is now listed in
        // another spelling. Index 0 is the entry for all bookmakers, which is also where a name no
        // longer in the list ends up.
        const int found = m_bookmaker->findData(chosen, Qt::UserRole, Qt::MatchFixedString);
        m_bookmaker->setCurrentIndex(found > 0 ? found : 0);
    }
}

// Starts from an empty filter and sets only the fields whose widget restricts something, so the
// conditions add up and everything left alone lets all trades through. The totals follow because
// they count the visible trades only.
void JournalWindow::applyFilter()
{
    journal::JournalFilter filter;
    if (m_dateRange->isChecked()) {
        filter.from = m_from->date();
        filter.to = m_to->date();
    }
    if (m_bookmaker->currentIndex() > 0)
        filter.bookmaker = m_bookmaker->currentData().toString();
    if (m_state->currentIndex() > 0) {
        filter.state = static_cast<journal::TradeState>(m_state->currentData().toInt());
        const QVariant placement = m_state->currentData(PlacementRole);
        if (placement.isValid())
            filter.placement = static_cast<journal::Placement>(placement.toInt());
    }
    m_model->setFilter(filter);
    updateTotals();
}

// Sums the trades the filter lets through. The count sets them against the whole journal, so with
// 12 trades of which 5 are shown it reads "5 of 12 trades", followed by the number of legs in
// those 5.
void JournalWindow::updateTotals()
{
    const std::vector<const journal::JournalTrade *> trades = m_model->visibleTrades();
    const journal::JournalTotals totals = journal::totalsOf(trades);
    m_realised->setText(centsText(totals.realisedCents));
    m_openStakes->setText(centsText(totals.openStakeCents));
    m_plannedStakes->setText(centsText(totals.plannedStakeCents));
    // The accessible name is set again with each new figure, so that a screen reader speaks the
    // current amount along with its caption.
    a11y::nameFigure(m_realised, tr("Realised profit"), m_realised->text());
    a11y::nameFigure(m_openStakes, tr("Stakes still open"), m_openStakes->text());
    a11y::nameFigure(m_plannedStakes, tr("Still to place"), m_plannedStakes->text());
    m_count->setText(
        tr("%1 of %2 trades, %3 legs").arg(totals.trades).arg(m_model->allTrades().size()).arg(totals.legs));

    // Filled with updates off, so the tables are laid out once.
    m_bookmakerTotals->setUpdatesEnabled(false);
    m_monthTotals->setUpdatesEnabled(false);
    m_bookmakerTotals->setRowCount(static_cast<int>(totals.bookmakers.size()));
    for (int row = 0; row < static_cast<int>(totals.bookmakers.size()); ++row) {
        const auto &bookmaker = totals.bookmakers[std::size_t(row)];
        setCell(m_bookmakerTotals, row, 0, store::shownText(bookmaker.name), false);
        setCell(m_bookmakerTotals, row, 1, centsText(bookmaker.turnoverCents), true);
        setCell(m_bookmakerTotals, row, 2, centsText(bookmaker.netCents), true);
    }
    m_monthTotals->setRowCount(static_cast<int>(totals.months.size()));
    for (int row = 0; row < static_cast<int>(totals.months.size()); ++row) {
        // Reads the months from the back: with 3 months, row 0 takes index 2 and row 2 takes index
        // 0. The subtraction is done in unsigned numbers and stays in range because row is always
        // below the size.
        const auto &month = totals.months[totals.months.size() - 1 - std::size_t(row)]; // the latest first
        setCell(m_monthTotals, row, 0, month.month.toString(QStringLiteral("yyyy-MM")), false);
        setCell(m_monthTotals, row, 1, QString::number(month.trades), true);
        setCell(m_monthTotals, row, 2, centsText(month.turnoverCents), true);
        setCell(m_monthTotals, row, 3, centsText(month.realisedCents), true);
    }
    for (QTableWidget *table : {m_bookmakerTotals, m_monthTotals})
        table->setUpdatesEnabled(true);
}

// Works out every action's state from the current row and the journal; call it after anything that
// changes either. On a trade's own row there is no leg, so the leg actions go off while settling
// and deleting can stay on.
void JournalWindow::updateActions()
{
    const QModelIndex current = m_view->currentIndex();
    const journal::JournalTrade *trade = m_model->tradeAt(current);
    const journal::JournalLeg *leg = m_model->legAt(current);
    const bool writable = m_journal.cannotWriteReason().isEmpty();
    // A settled trade can be settled again, which is how a wrongly chosen winner is corrected;
    // only a void trade cannot.
    m_settleButton->setEnabled(writable && trade != nullptr && trade->state != journal::TradeState::Void);
    m_voidLeg->setEnabled(writable && leg != nullptr && leg->state != journal::LegState::Void);
    m_editLeg->setEnabled(writable && leg != nullptr);
    m_delete->setEnabled(writable && trade != nullptr);
    m_undo->setEnabled(writable && m_journal.canUndoDelete());
    updatePlacingActions(trade, leg);
}

// Finds the first reason that applies for each of the three actions and passes it to setReadiness.
// The order runs from the journal as a whole down to the single leg, so the tooltip names the
// obstacle to clear first. A leg must come together with its trade, because the trade is read
// after only the leg has been checked.
void JournalWindow::updatePlacingActions(const journal::JournalTrade *trade, const journal::JournalLeg *leg)
{
    const QString cannotWrite = m_journal.cannotWriteReason();
    // Why the current leg cannot be marked; empty when it can.
    const auto whyNotMark = [&](bool rejecting) -> QString {
        if (!cannotWrite.isEmpty())
            return cannotWrite;
        if (!leg)
            return tr("select a leg of a trade first");
        if (trade->state == journal::TradeState::Settled)
            return tr("trade %1 is settled: its legs stay as they are").arg(trade->id);
        // Tested before the void state, so a rejected leg can still be marked placed even if its
        // state is void. Swapping the two checks would close that way back.
        if (leg->placement == journal::LegPlacement::Rejected)
            return rejecting ? tr("the leg is rejected already") : QString();
        if (leg->state == journal::LegState::Void)
            return tr("the leg is void");
        return {};
    };
    setReadiness(m_markPlaced, whyNotMark(false));
    setReadiness(m_markRejected, whyNotMark(true));
    QString whyNotReplan;
    if (!cannotWrite.isEmpty())
        whyNotReplan = cannotWrite;
    else if (!trade)
        whyNotReplan = tr("select a trade first");
    else if (trade->state != journal::TradeState::Open)
        whyNotReplan = tr("trade %1 is no longer open").arg(trade->id);
    else if (!restCanBeReplanned(*trade))
        whyNotReplan = tr("trade %1 has nothing left to place, or every leg was placed as planned").arg(trade->id);
    setReadiness(m_replan, whyNotReplan);
}

// Leaves the menu empty when no trade is current. For a settled trade the check mark shows the
// present winner; for an open one nothing is checked.
void JournalWindow::fillSettleMenu()
{
    m_settleMenu->clear();
    const journal::JournalTrade *trade = m_model->tradeAt(m_view->currentIndex());
    if (!trade)
        return;
    for (const QString &outcome : trade->outcomes()) {
        QAction *action = m_settleMenu->addAction(menuText(tr("%1 won").arg(store::shownText(shownOutcome(outcome)))));
        action->setCheckable(true);
        action->setChecked(trade->state == journal::TradeState::Settled && trade->winningOutcome == outcome);
        // The outcome is copied into the handler, as the loop variable refers to text that need
        // not outlive the menu. The trade is not captured: settleCurrent looks it up again when
        // the entry is chosen.
        connect(action, &QAction::triggered, this, [this, outcome] { guarded([&] { settleCurrent(outcome); }); });
    }
}

// Takes one trade anew from the journal after a change, so the list shows the figures as stored
// and not as typed. If the journal no longer has the trade, the model is left alone, but totals
// and actions are still updated. Pointers got from the model earlier should not be used after
// this.
void JournalWindow::refreshTrade(std::int64_t tradeId)
{
    std::optional<journal::JournalTrade> trade = m_journal.trade(tradeId);
    if (trade)
        m_model->replaceTrade(std::move(*trade));
    updateTotals();
    updateActions();
}

// The keyboard's way to settle. The shortcut works independently of the button, so the button's
// enabled state is checked here, which also keeps the box from opening for a void trade or a
// read-only journal.
void JournalWindow::askWhoWon()
{
    const journal::JournalTrade *trade = m_model->tradeAt(m_view->currentIndex());
    if (!trade || !m_settleButton->isEnabled())
        return;
    // The box stays open after this function returns, so its handlers keep the id and not the
    // trade pointer, which a refresh in the meantime could leave dangling.
    const std::int64_t id = trade->id;
    auto *box = new QDialog(this);
    box->setObjectName(journalwindow::settleDialog);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr("Settle trade %1: who won?").arg(id));
    auto *layout = new QVBoxLayout(box);
    QString about = store::shownText(trade->players);
    if (trade->state == journal::TradeState::Settled)
        about += u'\n' + tr("Settled now: %1 won.").arg(store::shownText(shownOutcome(trade->winningOutcome)));
    layout->addWidget(plainLabel(about, box));
    // One button per outcome, the draw's too, in the trade's order; each with its number as its key.
    int number = 0;
    for (const QString &outcome : trade->outcomes()) {
        const QString won = tr("%1 won").arg(store::shownText(outcome));
        // The number is given its own ampersand and only the name goes through menuText, so the
        // second outcome is chosen with Alt+2 even if its name contains an ampersand.
        auto *choice = new QPushButton(QStringLiteral("&%1 ").arg(++number) + menuText(won), box);
        choice->setObjectName(journalwindow::settleChoice + QString::number(number));
        choice->setAccessibleName(won);
        choice->setAutoDefault(true); // Enter takes the choice that has the focus
        layout->addWidget(choice);
        connect(choice, &QPushButton::clicked, this, [this, box, id, outcome] {
            guarded([&] { settle(id, outcome); });
            box->accept(); // last: the box goes with the button
        });
    }
    auto *cancel = new QDialogButtonBox(QDialogButtonBox::Cancel, box);
    connect(cancel, &QDialogButtonBox::rejected, box, &QDialog::reject);
    layout->addWidget(cancel);
    // Wide enough for its title beside a window's buttons.
    box->resize(qMax(box->sizeHint().width(), box->fontMetrics().horizontalAdvance(box->windowTitle()) + 160),
                box->sizeHint().height());
    // Returns at once, with the box modal to this window; the choice arrives later through the
    // button handlers. The box deletes itself when closed.
    box->open();
}

void JournalWindow::settleCurrent(const QString &winningOutcome)
{
    const journal::JournalTrade *trade = m_model->tradeAt(m_view->currentIndex());
    if (trade)
        settle(trade->id, winningOutcome);
}

// Both ways of settling end here, the menu by way of settleCurrent and the box directly by id. The
// notice is set last, so if the journal refuses, it does not claim a success.
void JournalWindow::settle(std::int64_t id, const QString &winningOutcome)
{
    m_journal.settle(id, winningOutcome);
    refreshTrade(id);
    m_notice->setText(tr("Trade %1 settled: %2 won.").arg(id).arg(store::shownText(shownOutcome(winningOutcome))));
}

// Opens the dialog for the accepted odds and stake; the journal is written only in the callback.
// That callback holds ids and a copy of the bookmaker's name, so it does not depend on the model's
// rows staying as they are until it runs.
void JournalWindow::markCurrentPlaced()
{
    const journal::JournalTrade *trade = m_model->tradeAt(m_view->currentIndex());
    const journal::JournalLeg *leg = m_model->legAt(m_view->currentIndex());
    if (!trade || !leg || !m_markPlaced->isEnabled())
        return;
    const std::int64_t tradeId = trade->id;
    const std::int64_t legId = leg->id;
    const QString bookmaker = leg->bookmaker;
    PlaceDialog::openFor(
        tradeId, trade->players, *leg,
        [this, tradeId, legId, bookmaker](const QString &odds, const QString &stake, const QDateTime &when) {
            m_journal.markPlaced(legId, odds, stake, when);
            refreshTrade(tradeId);
            // The trade number goes in first, then the other three in a single call. That call
            // replaces its markers in one pass, so a percent sign in the bookmaker's name is not
            // taken for another marker.
            m_notice->setText(tr("Trade %1: the leg at %2 is placed at odds %3, stake %4.")
                                  .arg(tradeId)
                                  .arg(store::shownText(bookmaker), odds, moneyText(stake)));
        },
        this);
}

void JournalWindow::markCurrentRejected()
{
    const journal::JournalTrade *trade = m_model->tradeAt(m_view->currentIndex());
    const journal::JournalLeg *leg = m_model->legAt(m_view->currentIndex());
    if (!trade || !leg || !m_markRejected->isEnabled())
        return;
    // The id and name are copied before the write because refreshTrade puts a new trade into the
    // model, after which trade and leg may no longer be valid.
    const std::int64_t tradeId = trade->id;
    const QString bookmaker = leg->bookmaker;
    m_journal.markRejected(leg->id);
    refreshTrade(tradeId);
    m_notice->setText(tr("Trade %1: the leg at %2 is rejected; its stake stays in the account.")
                          .arg(tradeId)
                          .arg(store::shownText(bookmaker)));
}

// Plans nothing itself: it only signals which trade is meant, and whatever is connected to
// replanRequested does the rest.
void JournalWindow::replanCurrent()
{
    const journal::JournalTrade *trade = m_model->tradeAt(m_view->currentIndex());
    if (trade && m_replan->isEnabled())
        emit replanRequested(trade->id);
}

void JournalWindow::voidCurrentLeg()
{
    const journal::JournalTrade *trade = m_model->tradeAt(m_view->currentIndex());
    const journal::JournalLeg *leg = m_model->legAt(m_view->currentIndex());
    if (!trade || !leg)
        return;
    const std::int64_t id = trade->id;
    const QString bookmaker = leg->bookmaker;
    m_journal.voidLeg(leg->id);
    refreshTrade(id);
    m_notice->setText(
        tr("The leg at %1 of trade %2 is void: its stake comes back.").arg(store::shownText(bookmaker)).arg(id));
}

void JournalWindow::editCurrentLeg()
{
    const QModelIndex current = m_view->currentIndex();
    if (!m_model->legAt(current))
        return;
    // On a cell that cannot be edited, such as the outcome, the edit goes to the stake; on an
    // editable one, such as the odds, it stays there. The cell is made current before the editor
    // opens, so the focus is where the typing goes.
    const int column = current.flags() & Qt::ItemIsEditable ? current.column() : int(JournalModel::Stake);
    const QModelIndex cell = current.siblingAtColumn(column);
    m_view->setCurrentIndex(cell);
    m_view->edit(cell);
}

// Starts from the leg's three present texts and replaces the one for the edited column, as the
// journal takes all three together. Returns true only when the journal accepted the change, which
// tells the model how the edit ended. Any other column is turned down without touching the
// journal.
bool JournalWindow::editLeg(std::int64_t tradeId, const journal::JournalLeg &leg, int column, const QString &text)
{
    QString odds = leg.odds;
    QString commission = leg.commission;
    QString stake = leg.stake;
    if (column == JournalModel::Odds)
        odds = text;
    else if (column == JournalModel::Commission)
        commission = text;
    else if (column == JournalModel::Stake)
        stake = text;
    else
        return false;
    const std::int64_t legId = leg.id;
    bool done = false;
    guarded([&] {
        try {
            m_journal.editLeg(legId, odds, commission, stake);
        } catch (const store::Failure &failure) {
            // A typing slip: say what is wrong and keep the leg as it was. The file's own failures (a full disk)
            // go to the error box like every other action's.
            if (failure.kind() == store::Failure::Kind::Database)
                throw;
            MessageBox::plain(failure.message(), this);
            return;
        }
        // Set as soon as the journal has taken the edit and before the refresh, so trouble while
        // refreshing does not report a stored change as refused.
        done = true;
        refreshTrade(tradeId);
        m_notice->setText(tr("Trade %1: the leg is changed and its figures worked out again.").arg(tradeId));
    });
    return done;
}

void JournalWindow::deleteCurrentTrade()
{
    const journal::JournalTrade *trade = m_model->tradeAt(m_view->currentIndex());
    if (!trade)
        return;
    // Copied because the pointer must not be used once removeTrade has run, and the id is still
    // needed for the notice.
    const std::int64_t id = trade->id;
    const QString question = tr("Delete trade %1 (%2) with its %3 legs from the journal?\n\n"
                                "Undo delete brings it back until the next deletion.")
                                 .arg(id)
                                 .arg(store::shownText(trade->players))
                                 .arg(trade->legs.size());
    if (!MessageBox::question(question, this))
        return;
    m_journal.deleteTrade(id);
    m_model->removeTrade(id);
    updateTotals();
    updateActions();
    m_notice->setText(tr("Trade %1 deleted. Undo delete (Ctrl+Z) brings it back.").arg(id));
}

// An id of 0 means there was nothing to bring back. Otherwise everything is reloaded, since the
// trade and perhaps its bookmaker are missing from the lists; the row is selected only if the
// model has one for it.
void JournalWindow::undoDelete()
{
    const std::int64_t id = m_journal.undoDelete();
    if (id == 0)
        return;
    reload();
    const QModelIndex row = m_model->indexOfTrade(id);
    if (row.isValid()) {
        m_view->setCurrentIndex(row);
        m_view->scrollTo(row);
    }
    updateActions();
    m_notice->setText(tr("Trade %1 is back.").arg(id));
}

// Returns an empty path when the user cancels, and both callers then stop without a message. A
// chooser that was set gets the same caption, suggestion and filter as the dialog would.
QString JournalWindow::chooseFile(const QString &caption, const QString &suggested, const QString &filter)
{
    if (m_chooseFile)
        return m_chooseFile(this, caption, suggested, filter);
    return QFileDialog::getSaveFileName(this, caption, suggested, filter);
}

void JournalWindow::exportCsv()
{
    const QString suggested =
        QDir(startFolder())
            .filePath(QStringLiteral("velmora-journal-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString path = chooseFile(tr("Export the journal"), suggested, tr("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // Taken after the dialog, so the export holds the trades the filter shows at the moment of
    // writing, which need not be the whole journal.
    const std::vector<const journal::JournalTrade *> trades = m_model->visibleTrades();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure at any of
    // these three steps leaves an existing file of that name as it was. The steps run left to
    // right and stop at the first that fails.
    if (!file.open(QIODevice::WriteOnly) || file.write(journal::csv::journalCsv(trades)) < 0 || !file.commit()) {
        throw store::Failure(tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    rememberFolder(path);
    m_notice->setText(tr("Exported %1 trades to %2.").arg(trades.size()).arg(QDir::toNativeSeparators(path)));
}

void JournalWindow::backUp()
{
    const QString suggested =
        QDir(startFolder())
            .filePath(QStringLiteral("velmora-journal-%1.sqlite").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString path = chooseFile(tr("Back up the journal"), suggested, tr("SQLite databases (*.sqlite)"));
    if (path.isEmpty())
        return;
    // Into a file of its own first, so a failed copy never spoils an earlier backup of the same name.
    const QString partial = path + QStringLiteral(".part");
    // Clears away a partial file left by an earlier attempt, so the copy starts fresh.
    QFile::remove(partial);
    try {
        m_journal.backupTo(partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename does not overwrite, so an earlier backup has to go first, and only once the
    // new copy is complete. If it cannot be removed, the new copy is dropped and the earlier
    // backup stays.
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(partial);
        throw store::Failure(tr("Cannot replace %1").arg(QDir::toNativeSeparators(path)));
    }
    if (!QFile::rename(partial, path))
        throw store::Failure(tr("Cannot write %1").arg(QDir::toNativeSeparators(path)));
    rememberFolder(path);
    m_notice->setText(tr("The journal is backed up to %1.").arg(QDir::toNativeSeparators(path)));
}

} // namespace ui
