/*
 * Shows betting accounts with their figures, an editor for the chosen account and its ledger, and
 * passes changes on to the journal. The reload method takes a fresh overview from m_accounts into
 * m_overview and refills the widgets from it; m_selected names the bookmaker whose account and
 * ledger are shown, and m_entries holds that ledger's rows. Table rows are used as indexes into
 * these two caches, so a table and its cache must be refilled together. A button's action reads
 * the fields, calls the journal, shows refused input beside the field, and on success goes through
 * changed, which reloads and then emits accountsChanged. A further page with placing statistics is
 * built once a reader for them is supplied.
 */
#include "ui/accountswindow.h"

#include "calc/settlement.h"
#include "journal/accounts.h"
#include "journal/csvexport.h"
#include "store/shown.h"
#include "store/text.h"
#include "ui/accessiblenames.h"
#include "ui/currencypreferences.h"
#include "ui/guard.h"
#include "ui/messagebox.h"
#include "ui/placingtexts.h"
#include "ui/style.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

namespace names = accountswindow;
using journal::Field;

namespace {

// Pads the formatted amount to two decimals, so that figures line up in a right-aligned column.
// Text without a point gets ".00" and text with a single decimal gets one more zero.
QString centsShown(long long cents)
{
    const QString text = store::fromUtf8(calc::settlement::FormatCents(cents));
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text + QStringLiteral(".00");
    // One digit after the point puts the point at size - 2. "12.5" has its point at 2 and size 4,
    // so it becomes "12.50"; "12.34" has size 5 and stays as it is.
    return point == text.size() - 2 ? text + u'0' : text;
}

// Rounds the exact value to two decimals first and then takes the result through whole cents, so
// it gets the same padding as amounts kept in cents. The rounding is done here and not before, so
// callers should pass the exact value.
QString rationalShown(const journal::Rational &value)
{
    const std::string text = calc::exact::FormatRounded(value, 2);
    return centsShown(calc::settlement::ParseCents(text));
}

// The words come from tr at each call and are for display. The combo box keeps the enum's number
// beside them, so code should compare that number and not the text.
QString stateShown(journal::AccountState state)
{
    switch (state) {
    case journal::AccountState::Open:
        return AccountsWindow::tr("open");
    case journal::AccountState::Limited:
        return AccountsWindow::tr("limited");
    case journal::AccountState::Closed:
        return AccountsWindow::tr("closed");
    }
    // Reached for a number that matches no enumerator, which a cast from int can produce; the text
    // is then empty. Without a default label, compilers can warn when a new enumerator is not
    // handled above.
    return {};
}

QString kindShown(journal::EntryKind kind)
{
    switch (kind) {
    case journal::EntryKind::Deposit:
        return AccountsWindow::tr("Deposit");
    case journal::EntryKind::Withdrawal:
        return AccountsWindow::tr("Withdrawal");
    case journal::EntryKind::Fee:
        return AccountsWindow::tr("Fee");
    case journal::EntryKind::Adjustment:
        return AccountsWindow::tr("Adjustment");
    }
    return {};
}

// The item is returned without an owner. The caller hands it to a table with setItem, which takes
// ownership and deletes the item that was in that place.
QTableWidgetItem *cell(const QString &text, bool amount)
{
    auto *item = new QTableWidgetItem(text);
    if (amount)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Builds an empty table with the behaviour the list, the ledger and the placing page share.
// Sorting is left off on purpose of the callers' indexing: row n must stay entry n of the vector
// the table was filled from, otherwise a click would pick another account or entry.
QTableWidget *table(const QStringList &headers, QLatin1StringView name, const QString &spoken, QWidget *parent)
{
    auto *t = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    t->setObjectName(name);
    t->setAccessibleName(spoken);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this off, Tab leaves the table for the next widget instead of stepping through every
    // cell; the arrow keys still move inside it.
    t->setTabKeyNavigation(false);
    t->setAlternatingRowColors(true);
    // Row height follows the font, so larger fonts are not clipped: a font height of 16 gives rows
    // of 22 pixels.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    return t;
}

QLineEdit *field(QLatin1StringView name, const QString &spoken, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(spoken);
    return edit;
}

// Plain text matters because a message may repeat what the user typed; with Qt's automatic format,
// something that looks like markup would be rendered instead of shown.
QLabel *messageLabel(QLatin1StringView name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setTextColour(label, Ink::Alert);
    return label;
}

const QString LastFolderKey = QStringLiteral("accountsWindow/lastFolder");

} // namespace

// Qt::Window makes this a window of its own even when it has a parent, which then still owns it.
// The accounts are held by reference and must outlive the window. No figures are read here; the
// first showEvent loads them.
AccountsWindow::AccountsWindow(journal::Accounts &accounts, QWidget *parent)
    : QWidget(parent, Qt::Window), m_accounts(accounts)
{
    setObjectName(names::window);
    setWindowTitle(tr("Accounts - Velmora"));
    placeAtDefaultSize(*this, QSize(1400, 820));

    // The titles stand in the order of the column constants used to fill the cells. A new column
    // needs its title here, its constant, a cell in fillList and an entry in the totals row there.
    m_list = table(
        {tr("Bookmaker"), tr("Currency"), tr("State"), tr("Balance"), tr("Stakes open"), tr("To place"),
         tr("Available"), tr("Turnover"), tr("Profit"), tr("ROI %"), tr("Trades"), tr("Largest stake"), tr("Note")},
        names::list, tr("Accounts and their figures; the last row holds the totals in the base currency"), this);
    m_list->horizontalHeaderItem(OpenColumn)->setToolTip(tr("The stakes of the open legs the bookmaker took"));
    m_list->horizontalHeaderItem(ToPlaceColumn)
        ->setToolTip(tr("The stakes kept for the open legs not placed yet: not available, not yet staked"));
    // Room for a bookmaker's name and the figures; the note takes what is left.
    QHeaderView *columns = m_list->horizontalHeader();
    columns->setMinimumSectionSize(40);
    columns->resizeSection(BookmakerColumn, 150);
    for (const int column : {CurrencyColumn, StateColumn, RoiColumn, TradesColumn})
        columns->resizeSection(column, 64);
    for (const int column : {BalanceColumn, OpenColumn, ToPlaceColumn, AvailableColumn, TurnoverColumn, ProfitColumn})
        columns->resizeSection(column, 84);
    columns->resizeSection(LargestStakeColumn, 92);
    columns->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    m_missingRates = new QLabel(this);
    m_missingRates->setObjectName(names::missingRates);
    m_missingRates->setTextFormat(Qt::PlainText);
    m_missingRates->setWordWrap(true);
    m_missingRates->hide();

    m_currencies = new CurrencyPreferences(m_accounts, this);
    auto *currencyBox = new QGroupBox(tr("Base currency and rates"), this);
    (new QVBoxLayout(currencyBox))->addWidget(m_currencies);

    auto *top = new QSplitter(this);
    // The accounts, and once there is a reader their placing statistics on a tab beside them.
    m_pages = new QTabWidget(top);
    m_pages->setObjectName(names::pages);
    // The tab bar stays hidden while there is a single page, so the list looks like a plain table
    // until setPlacingReader adds the second one.
    m_pages->setTabBarAutoHide(true);
    m_pages->setDocumentMode(true);
    m_pages->setAccessibleName(tr("Accounts or their placing statistics"));
    m_pages->tabBar()->setAccessibleName(m_pages->accessibleName());
    auto *listArea = new QWidget(m_pages);
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_list, 1);
    listLayout->addWidget(m_missingRates);
    // Kept in a variable because the tip is made from the same text: the letter after the
    // ampersand gives the shortcut, here Alt+O, so a translation that moves the ampersand changes
    // both together.
    const QString accountsTab = tr("Acc&ounts");
    m_pages->addTab(listArea, accountsTab);
    m_pages->setTabToolTip(
        0, keyToolTip(tr("Each account with what it holds and made"), QKeySequence::mnemonic(accountsTab)));
    top->addWidget(m_pages);
    top->addWidget(currencyBox);
    // Extra width goes to the account list, while the currency box keeps its size. The starting
    // widths add up to 1400, the default width of the window.
    top->setStretchFactor(0, 1);
    top->setSizes({1110, 290});

    auto *bottom = new QSplitter(this);
    bottom->addWidget(setupAccountEditor());
    bottom->addWidget(setupLedger());
    bottom->setStretchFactor(1, 1);
    bottom->setSizes({420, 960});

    auto *vertical = new QSplitter(Qt::Vertical, this);
    vertical->addWidget(top);
    vertical->addWidget(bottom);
    vertical->setSizes({440, 340});

    m_notice = new QLabel(this);
    m_notice->setObjectName(names::notice);
    m_notice->setTextFormat(Qt::PlainText);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vertical, 1);
    layout->addWidget(m_notice);

    // These calls come after the editor and the ledger have been set up, so that their fields,
    // combo boxes and buttons already exist as children of the window.
    a11y::presentAsWindow(*this);
    a11y::nameEditorParts(*this); // the date fields' and combo boxes' inner parts read as the field
    nameLetterKeysInToolTips(*this);
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) {
        guarded([this, row] {
            // The row below the accounts holds the totals and has no account behind it: with 3
            // accounts, rows 0 to 2 select one and row 3 is ignored. Row -1 means no current cell.
            if (row >= 0 && row < static_cast<int>(m_overview.accounts.size()))
                selectAccount(m_overview.accounts[static_cast<std::size_t>(row)].account.bookmaker);
        });
    });
    // A change of base currency or rates alters the totals, so everything is read again and
    // accountsChanged goes out. The empty text leaves the last notice standing.
    connect(m_currencies, &CurrencyPreferences::changed, this, [this] { guarded([this] { changed(QString()); }); });
}

AccountsWindow::~AccountsWindow() = default;

// Builds the form and connects it, but leaves it empty; fillAccountEditor puts the values in and
// saveAccount reads them back. The bookmaker is a label and not a field, because m_selected
// decides which account is saved.
QWidget *AccountsWindow::setupAccountEditor()
{
    auto *box = new QGroupBox(tr("Account"), this);
    m_bookmaker = new QLabel(box);
    m_bookmaker->setObjectName(names::bookmaker);
    m_bookmaker->setTextFormat(Qt::PlainText);
    m_currency = field(names::currency, tr("Currency of the account, a code of three letters"), box);
    m_currency->setMaxLength(8);
    m_state = new QComboBox(box);
    m_state->setObjectName(names::state);
    m_state->setAccessibleName(tr("State of the account"));
    // Each item carries its enumerator as a number. fillAccountEditor finds the item by that
    // number and saveAccount casts it back, so neither depends on the order or the language of the
    // items.
    for (const auto state :
         {journal::AccountState::Open, journal::AccountState::Limited, journal::AccountState::Closed})
        m_state->addItem(stateShown(state), static_cast<int>(state));
    m_note = field(names::note, tr("Note on the account"), box);
    m_largestStake = field(names::largestStake, tr("Largest stake the bookmaker accepts; empty for any"), box);
    m_step = field(names::step, tr("Stake step at the bookmaker"), box);
    m_commission = field(names::commission, tr("Commission on net winnings, percent"), box);
    auto *save = new QPushButton(tr("&Save account"), box);
    save->setObjectName(names::saveAccount);
    save->setAccessibleName(tr("Save the account's currency, state, note and terms"));
    m_accountMessage = messageLabel(names::accountMessage, box);

    // Any bookmaker, also one without an account yet: shown as a new one, kept once saved.
    m_find = field(names::find, tr("Bookmaker to show, or to open an account at"), box);
    m_find->setPlaceholderText(tr("Another bookmaker"));
    auto *show = new QPushButton(tr("S&how"), box);
    show->setObjectName(names::show);
    show->setAccessibleName(tr("Show the account at the bookmaker typed"));
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(m_find, 1);
    findRow->addWidget(show);
    // Shared by the button and the Enter key. Blank text is ignored, since an empty m_selected
    // stands for no account and would make saving and adding entries do nothing.
    const auto showTyped = [this] {
        guarded([this] {
            if (!m_find->text().trimmed().isEmpty())
                selectAccount(m_find->text());
        });
    };
    connect(show, &QPushButton::clicked, this, showTyped);
    connect(m_find, &QLineEdit::returnPressed, this, showTyped);

    auto *form = new QFormLayout(box);
    form->addRow(findRow);
    form->addRow(tr("Bookmaker:"), m_bookmaker);
    form->addRow(tr("&Currency:"), m_currency);
    form->addRow(tr("S&tate:"), m_state);
    form->addRow(tr("&Note:"), m_note);
    form->addRow(tr("&Largest stake:"), m_largestStake);
    form->addRow(tr("Stake ste&p:"), m_step);
    form->addRow(tr("Co&mmission %:"), m_commission);
    form->addRow(save);
    form->addRow(m_accountMessage);
    connect(save, &QPushButton::clicked, this, [this] { guarded([this] { saveAccount(); }); });
    return box;
}

// Builds the ledger table and the fields below it, which serve both for adding an entry and for
// changing the selected one. The buttons kept as members are those fillLedger or showEntry switch
// on and off; the other two stay enabled.
QWidget *AccountsWindow::setupLedger()
{
    auto *box = new QGroupBox(tr("Ledger"), this);
    // The ledger's columns are plain numbers from 0 to 4: the stretch set below and the cells in
    // fillLedger rely on this order of titles.
    m_ledger = table({tr("Entry"), tr("Date"), tr("Kind"), tr("Amount"), tr("Note")}, names::ledger,
                     tr("Ledger of the selected account"), box);
    m_ledger->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);

    m_entryDate = new QDateEdit(QDate::currentDate(), box);
    m_entryDate->setObjectName(names::entryDate);
    m_entryDate->setAccessibleName(tr("Date of the entry"));
    m_entryDate->setCalendarPopup(true);
    m_entryDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_entryKind = new QComboBox(box);
    m_entryKind->setObjectName(names::entryKind);
    m_entryKind->setAccessibleName(tr("Kind of entry"));
    for (const auto kind : {journal::EntryKind::Deposit, journal::EntryKind::Withdrawal, journal::EntryKind::Fee,
                            journal::EntryKind::Adjustment})
        m_entryKind->addItem(kindShown(kind), static_cast<int>(kind));
    m_entryAmount = field(names::entryAmount, tr("Amount of the entry"), box);
    m_entryAmount->setPlaceholderText(tr("Amount"));
    m_entryNote = field(names::entryNote, tr("Note on the entry"), box);
    m_entryNote->setPlaceholderText(tr("Note"));

    auto *add = new QPushButton(tr("&Add entry"), box);
    add->setObjectName(names::addEntry);
    add->setAccessibleName(tr("Add the entry to the account's ledger"));
    m_saveEntry = new QPushButton(tr("Sa&ve entry"), box);
    m_saveEntry->setObjectName(names::saveEntry);
    m_saveEntry->setAccessibleName(tr("Save the changes to the selected entry"));
    m_deleteEntry = new QPushButton(tr("&Delete entry"), box);
    m_deleteEntry->setObjectName(names::deleteEntry);
    m_deleteEntry->setAccessibleName(tr("Delete the selected entry"));
    m_undoDelete = new QPushButton(tr("&Undo delete"), box);
    m_undoDelete->setObjectName(names::undoDelete);
    m_undoDelete->setAccessibleName(tr("Bring back the entry deleted last"));
    auto *exportButton = new QPushButton(tr("E&xport ledger..."), box);
    exportButton->setObjectName(names::exportCsv);
    exportButton->setAccessibleName(tr("Export every account's ledger to a CSV file"));
    m_entryMessage = messageLabel(names::entryMessage, box);

    auto *fields = new QHBoxLayout;
    fields->addWidget(m_entryDate);
    fields->addWidget(m_entryKind);
    fields->addWidget(m_entryAmount);
    fields->addWidget(m_entryNote, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {add, m_saveEntry, m_deleteEntry, m_undoDelete})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(m_ledger, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(m_entryMessage);

    connect(add, &QPushButton::clicked, this, [this] { guarded([this] { addEntry(); }); });
    connect(m_saveEntry, &QPushButton::clicked, this, [this] { guarded([this] { saveEntry(); }); });
    connect(m_deleteEntry, &QPushButton::clicked, this, [this] { guarded([this] { deleteEntry(); }); });
    connect(m_undoDelete, &QPushButton::clicked, this, [this] { guarded([this] { undoDelete(); }); });
    connect(exportButton, &QPushButton::clicked, this, [this] { guarded([this] { exportCsv(); }); });
    // Picking a row loads it into the fields. fillLedger blocks this signal while it rebuilds the
    // rows, so showEntry never runs on a table that is half filled.
    connect(m_ledger, &QTableWidget::currentCellChanged, this, [this](int row) { showEntry(row); });
    return box;
}

// The first call builds the page; a later one only swaps the reader, and the table takes up the
// new figures when fillPlacing next runs. Adding the tab does not bring it to the front, so
// nothing is read until the user turns to it.
void AccountsWindow::setPlacingReader(PlacingReader reader)
{
    m_readPlacing = std::move(reader);
    if (m_placingPage)
        return;
    m_placingPage = new QWidget(m_pages);
    m_placing =
        table({tr("Bookmaker"), tr("Legs placed"), tr("At worse odds"), tr("Stake cut"), tr("Average slip (odds)"),
               tr("Average slip (money)"), tr("Rejected"), tr("Median time to place")},
              names::placing,
              tr("What each bookmaker did to the plans: legs placed, at worse odds, with the stake cut, the "
                 "average slip in odds and in money, legs rejected and the median time to place"),
              m_placingPage);
    QHeaderView *columns = m_placing->horizontalHeader();
    columns->resizeSection(PlacingBookmakerColumn, 150);
    // Each figure's column as wide as its title, in the language shown.
    for (int column = LegsPlacedColumn; column < PlacingColumnCount; ++column) {
        const QString title = m_placing->horizontalHeaderItem(column)->text();
        // At least 100 pixels, otherwise the title plus 24 for padding: a title 60 wide gets 100,
        // one 90 wide gets 114. The last column is then stretched over whatever room is left.
        columns->resizeSection(column, qMax(100, columns->fontMetrics().horizontalAdvance(title) + 24));
    }
    columns->setStretchLastSection(true);
    QLabel *note = makeLabel(m_placingPage, names::placingNote,
                             tr("From the legs recorded with a plan and then marked placed or rejected. The slip in "
                                "odds is the planned odds less the accepted ones; in money, what the leg wins less "
                                "than planned if it comes in (net of its stake, before commission, in the account's "
                                "currency), which counts a stake cut as well. Better odds than planned slip below 0."));
    note->setWordWrap(true);
    setTextColour(note, Ink::Muted);
    auto *layout = new QVBoxLayout(m_placingPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_placing, 1);
    layout->addWidget(note);
    const QString placingTab = tr("Plac&ing");
    const int index = m_pages->addTab(m_placingPage, placingTab);
    m_pages->setTabToolTip(
        index, keyToolTip(tr("What each bookmaker did to the plans placed there"), QKeySequence::mnemonic(placingTab)));
    // The statistics are read when the page comes to the front, and reload repeats this while it
    // is in front. On other pages the reading is spared.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        if (m_pages->currentWidget() == m_placingPage)
            guarded([this] { fillPlacing(); });
    });
}

// Fills one row for each bookmaker the reader returns. The accounts are read from the journal here
// rather than taken from m_overview, and serve to put the right currency behind the money slip.
void AccountsWindow::fillPlacing()
{
    if (!m_readPlacing || !m_placing)
        return;
    const std::vector<journal::BookmakerPlacing> stats = m_readPlacing();
    // Each slip in money is in its account's currency, as kept now.
    const std::vector<journal::Account> kept = m_accounts.accounts();
    const QString base = m_accounts.baseCurrency();
    const auto currencyOf = [&](const QString &bookmaker) {
        for (const journal::Account &account : kept) {
            if (journal::sameBookmaker(account.bookmaker, bookmaker))
                return account.currency;
        }
        // A bookmaker with recorded legs may have no kept account; its amounts are then labelled
        // with the base currency.
        return base;
    };
    const QString none = QStringLiteral("-");
    m_placing->setRowCount(static_cast<int>(stats.size()));
    for (int row = 0; row < m_placing->rowCount(); ++row) {
        const journal::BookmakerPlacing &b = stats[static_cast<std::size_t>(row)];
        const QString currency = currencyOf(b.name);
        m_placing->setItem(row, PlacingBookmakerColumn, cell(store::shownText(b.name), false));
        m_placing->setItem(row, LegsPlacedColumn, cell(QString::number(b.placed), true));
        m_placing->setItem(row, WorseOddsColumn, cell(countWithShare(b.worseOdds, b.placed), true));
        m_placing->setItem(row, CutStakesColumn, cell(countWithShare(b.cutStakes, b.placed), true));
        // Odds slips keep three decimals where money keeps two: 0.0256 shows as 0.026. An average
        // that has no value shows a dash, so it cannot be mistaken for a slip of zero.
        m_placing->setItem(
            row, OddsSlipColumn,
            cell(b.averageOddsSlip ? store::fromUtf8(calc::exact::FormatRounded(*b.averageOddsSlip, 3)) : none, true));
        m_placing->setItem(
            row, MoneySlipColumn,
            cell(b.averageMoneySlip ? rationalShown(*b.averageMoneySlip) + u' ' + currency : none, true));
        // The share of rejected legs is taken of b.legs(), while the shares above are taken of the
        // placed ones.
        m_placing->setItem(row, RejectedColumn, cell(countWithShare(b.rejected, b.legs()), true));
        m_placing->setItem(row, MedianTimeColumn,
                           cell(b.medianMsecsToPlace ? durationText(*b.medianMsecsToPlace) : none, true));
    }
}

// Ownership of the settings passes to m_placement; the caller's pointer is empty afterwards.
void AccountsWindow::rememberPlacement(std::unique_ptr<QSettings> settings)
{
    m_placement.setSettings(std::move(settings));
}

// The chooser takes the place of the file dialog in exportCsv. It gets the same caption, suggested
// path and filter, and must return an empty path for a cancelled choice. Setting an empty function
// brings the dialog back.
void AccountsWindow::setFileChooser(FileChooser chooser)
{
    m_chooseFile = std::move(chooser);
}

void AccountsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Trades recorded, settled or deleted since move the figures: every showing reads them again.
    guarded([this] { reload(); });
}

// The overview comes first because the fill methods read it. The account editor is refilled too,
// so text typed there and not saved is replaced. The entry fields keep their text, but the ledger
// loses its selected row, and Save entry stays disabled until a row is picked again.
void AccountsWindow::reload()
{
    m_overview = m_accounts.overview();
    m_stale = false;
    fillList();
    m_currencies->reload();
    // With nothing selected yet, the first account is taken, so the editor and the ledger have
    // something to show. With no accounts at all, the selection stays empty.
    if (m_selected.isEmpty() && !m_overview.accounts.empty())
        m_selected = m_overview.accounts.front().account.bookmaker;
    fillAccountEditor();
    fillLedger();
    if (m_placingPage && m_pages->currentWidget() == m_placingPage)
        fillPlacing();
}

// Rebuilds every row from m_overview, with the totals after the last account. New items replace
// the old ones, so colours and bold type do not linger: when 3 accounts become 4, row 3 turns from
// totals into an account and row 4 gets the totals.
void AccountsWindow::fillList()
{
    // Resizing the table and setting the current cell would emit currentCellChanged, whose handler
    // calls selectAccount and refills the editor and ledger in the middle of this method.
    const QSignalBlocker quiet(m_list);
    const int rows = static_cast<int>(m_overview.accounts.size());
    m_list->setRowCount(rows + 1);
    int current = -1;
    for (int row = 0; row < rows; ++row) {
        const journal::AccountFigures &f = m_overview.accounts[static_cast<std::size_t>(row)];
        // There may be no percentage to give; the cell then shows a dash rather than 0.00.
        const std::optional<journal::Rational> roi = f.roiPercent();
        m_list->setItem(row, BookmakerColumn, cell(f.account.bookmaker, false));
        m_list->setItem(row, CurrencyColumn, cell(f.account.currency, false));
        m_list->setItem(row, StateColumn, cell(stateShown(f.account.state), false));
        m_list->setItem(row, BalanceColumn, cell(centsShown(f.balanceCents()), true));
        m_list->setItem(row, OpenColumn, cell(centsShown(f.openCents), true));
        m_list->setItem(row, ToPlaceColumn, cell(centsShown(f.plannedCents), true));
        auto *available = cell(centsShown(f.availableCents()), true);
        // A negative amount is marked in the alert colour, chosen to suit the table's background.
        if (f.availableCents() < 0)
            available->setForeground(inkOn(Ink::Alert, m_list->palette().color(QPalette::Base)));
        m_list->setItem(row, AvailableColumn, available);
        m_list->setItem(row, TurnoverColumn, cell(centsShown(f.turnoverCents), true));
        m_list->setItem(row, ProfitColumn, cell(centsShown(f.profitCents()), true));
        m_list->setItem(row, RoiColumn, cell(roi ? rationalShown(*roi) : QStringLiteral("-"), true));
        m_list->setItem(row, TradesColumn, cell(QString::number(f.trades), true));
        m_list->setItem(row, LargestStakeColumn, cell(f.account.largestStake, true));
        m_list->setItem(row, NoteColumn, cell(f.account.note, false));
        if (journal::sameBookmaker(f.account.bookmaker, m_selected))
            current = row;
    }
    // The totals, in the base currency, each figure turned at its own day's rate.
    const QString unknown = tr("no rate");
    // The argument is a pointer to a member, so one lambda serves all six totals. The totals exist
    // as a whole or not at all: without them, each of the six cells reads "no rate" rather than a
    // partial sum.
    const auto total = [&](const journal::Rational journal::BaseFigures::*figure) {
        return m_overview.totals ? rationalShown((*m_overview.totals).*figure) : unknown;
    };
    QFont bold = m_list->font();
    bold.setBold(true);
    // One text for each column, in column order, since the loop below indexes this list up to
    // AccountColumnCount. ROI, trades, largest stake and note have no total and stay empty.
    const QStringList totals{tr("Total in %1").arg(m_overview.baseCurrency),
                             m_overview.baseCurrency,
                             QString(),
                             total(&journal::BaseFigures::balance),
                             total(&journal::BaseFigures::open),
                             total(&journal::BaseFigures::planned),
                             total(&journal::BaseFigures::available),
                             total(&journal::BaseFigures::turnover),
                             total(&journal::BaseFigures::profit),
                             QString(),
                             QString(),
                             QString(),
                             QString()};
    for (int column = 0; column < AccountColumnCount; ++column) {
        QTableWidgetItem *item = cell(totals[column], column >= BalanceColumn);
        item->setFont(bold);
        m_list->setItem(rows, column, item);
    }
    if (m_overview.missingRates.isEmpty()) {
        m_missingRates->hide();
    } else {
        m_missingRates->setText(tr("The totals need a rate for %1: add it under Base currency and rates.")
                                    .arg(m_overview.missingRates.join(QStringLiteral(", "))));
        m_missingRates->show();
    }
    if (current >= 0)
        m_list->setCurrentCell(current, BookmakerColumn);
}

// Makes a bookmaker the selected one, whether it has an account or was only typed. A typed name
// without a row in the list still goes into m_selected, and the editor and ledger are filled for
// it.
void AccountsWindow::selectAccount(const QString &bookmaker)
{
    if (m_stale)
        reload();
    m_selected = bookmaker.trimmed();
    for (int row = 0; row < static_cast<int>(m_overview.accounts.size()); ++row) {
        // Names are compared with sameBookmaker here and throughout the window, so that the list,
        // the ledger and the placing page agree on which account a name belongs to.
        if (journal::sameBookmaker(m_overview.accounts[static_cast<std::size_t>(row)].account.bookmaker, m_selected)) {
            // Moving the current cell would emit currentCellChanged and call this method again
            // from within itself.
            const QSignalBlocker quiet(m_list);
            m_list->setCurrentCell(row, BookmakerColumn);
        }
    }
    fillAccountEditor();
    fillLedger();
}

// Prefers the account in the overview already read; a name not found there is put to the journal,
// whose answer fills the form for a new account. Clearing the message at the end means that a
// refusal shown for one account does not stay beside another.
void AccountsWindow::fillAccountEditor()
{
    const journal::AccountFigures *figures = m_overview.find(m_selected);
    const journal::Account account = figures ? figures->account : m_accounts.account(m_selected);
    m_bookmaker->setText(account.bookmaker);
    m_currency->setText(account.currency);
    m_state->setCurrentIndex(m_state->findData(static_cast<int>(account.state)));
    m_note->setText(account.note);
    m_largestStake->setText(account.largestStake);
    m_step->setText(account.step);
    m_commission->setText(account.commission);
    m_accountMessage->clear();
}

// Picks the selected bookmaker's entries out of all the entries, keeping their order. Table row n
// is m_entries[n], which showEntry, saveEntry and deleteEntry rely on to find the entry behind a
// row.
void AccountsWindow::fillLedger()
{
    m_entries.clear();
    for (const journal::LedgerEntry &entry : m_accounts.entries()) {
        if (journal::sameBookmaker(entry.bookmaker, m_selected))
            m_entries.push_back(entry);
    }
    const QSignalBlocker quiet(m_ledger);
    m_ledger->setRowCount(static_cast<int>(m_entries.size()));
    for (int row = 0; row < m_ledger->rowCount(); ++row) {
        const journal::LedgerEntry &entry = m_entries[static_cast<std::size_t>(row)];
        m_ledger->setItem(row, 0, cell(QString::number(entry.id), true));
        m_ledger->setItem(row, 1, cell(entry.date.toString(Qt::ISODate), false));
        m_ledger->setItem(row, 2, cell(kindShown(entry.kind), false));
        m_ledger->setItem(row, 3, cell(centsShown(journal::signedCents(entry)), true));
        m_ledger->setItem(row, 4, cell(entry.note, false));
    }
    // The old current row may now hold a different entry, so none is left selected. As signals are
    // blocked, showEntry does not hear of this, and the two buttons that need a row have to be
    // disabled here.
    m_ledger->setCurrentCell(-1, -1);
    m_saveEntry->setEnabled(false);
    m_deleteEntry->setEnabled(false);
    m_undoDelete->setEnabled(m_accounts.canUndoDelete());
}

// Copies the entry behind a row into the fields for editing. Without a valid row the buttons are
// disabled and the fields keep their text, so input meant for a new entry is not lost.
void AccountsWindow::showEntry(int row)
{
    const bool valid = row >= 0 && row < static_cast<int>(m_entries.size());
    m_saveEntry->setEnabled(valid);
    m_deleteEntry->setEnabled(valid);
    if (!valid)
        return;
    const journal::LedgerEntry &entry = m_entries[static_cast<std::size_t>(row)];
    m_entryDate->setDate(entry.date);
    m_entryKind->setCurrentIndex(m_entryKind->findData(static_cast<int>(entry.kind)));
    // The entry's own amount text goes into the field, not the figure from the table, which is
    // made from signedCents and may carry a sign given by the kind.
    m_entryAmount->setText(entry.amount);
    m_entryNote->setText(entry.note);
    m_entryMessage->clear();
}

// Runs an action that may refuse bad input: the message shows beside the fields, the field that was wrong takes
// the focus, and nothing else happens. False when refused.
bool AccountsWindow::tellBadInput(const std::function<void()> &action, QLabel *message,
                                  const std::function<QWidget *(int field)> &fieldWidget)
{
    // InputFailure is the one exception handled here; others pass on to the caller. The failed
    // field travels as an int, which fieldWidget casts back and maps to a widget. A null widget
    // means the message appears without moving the focus.
    try {
        action();
    } catch (const journal::InputFailure &failure) {
        message->setText(failure.message());
        if (QWidget *widget = fieldWidget(static_cast<int>(failure.field())))
            a11y::tellAtField(message, widget);
        return false;
    }
    message->clear();
    return true;
}

// The common end of a successful change. The reload comes before the signal, so a receiver that
// looks at this window finds the new figures. An empty notice leaves the previous text in place.
void AccountsWindow::changed(const QString &notice)
{
    reload();
    if (!notice.isEmpty())
        m_notice->setText(notice);
    emit accountsChanged();
}

void AccountsWindow::saveAccount()
{
    if (m_selected.isEmpty())
        return;
    // Starts from the account as the journal has it and overwrites the fields on the form, so
    // whatever else the account holds is kept. The texts go in as typed; the journal judges them
    // and throws InputFailure for those it refuses.
    journal::Account account = m_accounts.account(m_selected);
    account.currency = m_currency->text();
    account.state = static_cast<journal::AccountState>(m_state->currentData().toInt());
    account.note = m_note->text();
    account.largestStake = m_largestStake->text();
    account.step = m_step->text();
    account.commission = m_commission->text();
    const bool saved = tellBadInput([&] { m_accounts.saveAccount(account); }, m_accountMessage,
                                    [this](int f) {
                                        // Every branch casts to QWidget because a lambda without a
                                        // stated return type must return the same type throughout.
                                        // Fields not listed give null, and the message is then
                                        // shown without a focus change.
                                        switch (static_cast<Field>(f)) {
                                        case Field::Currency:
                                            return static_cast<QWidget *>(m_currency);
                                        case Field::LargestStake:
                                            return static_cast<QWidget *>(m_largestStake);
                                        case Field::Step:
                                            return static_cast<QWidget *>(m_step);
                                        case Field::Commission:
                                            return static_cast<QWidget *>(m_commission);
                                        default:
                                            return static_cast<QWidget *>(nullptr);
                                        }
                                    });
    if (saved)
        changed(tr("Saved the account at %1.").arg(account.bookmaker));
}

// Gathers what is typed, for the selected bookmaker. The id is left for the caller: addEntry
// receives a new one from the journal, while saveEntry sets the id of the entry being changed.
journal::LedgerEntry AccountsWindow::entryFromFields() const
{
    journal::LedgerEntry entry;
    entry.bookmaker = m_selected;
    entry.date = m_entryDate->date();
    entry.kind = static_cast<journal::EntryKind>(m_entryKind->currentData().toInt());
    entry.amount = m_entryAmount->text();
    entry.note = m_entryNote->text();
    return entry;
}

void AccountsWindow::addEntry()
{
    if (m_selected.isEmpty())
        return;
    const journal::LedgerEntry entry = entryFromFields();
    std::int64_t id = 0;
    const auto fieldOf = [this](int f) {
        // A wrong date sends the focus to the date field; any other refusal sends it to the
        // amount.
        return static_cast<Field>(f) == Field::Date ? static_cast<QWidget *>(m_entryDate)
                                                    : static_cast<QWidget *>(m_entryAmount);
    };
    if (!tellBadInput([&] { id = m_accounts.addEntry(entry); }, m_entryMessage, fieldOf))
        return;
    // Reached only after the journal took the entry; a refused one stays in the fields for
    // correction. Date and kind are kept, which helps when several similar entries are typed in a
    // row.
    m_entryAmount->clear();
    m_entryNote->clear();
    changed(tr("Added entry %1 to the ledger of %2.").arg(id).arg(m_selected));
}

void AccountsWindow::saveEntry()
{
    const int row = m_ledger->currentRow();
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    journal::LedgerEntry entry = entryFromFields();
    // The id ties the changed fields to the stored entry. It comes from the selected row, so it
    // must be read before changed refills m_entries.
    entry.id = m_entries[static_cast<std::size_t>(row)].id;
    const auto fieldOf = [this](int f) {
        return static_cast<Field>(f) == Field::Date ? static_cast<QWidget *>(m_entryDate)
                                                    : static_cast<QWidget *>(m_entryAmount);
    };
    if (tellBadInput([&] { m_accounts.editEntry(entry); }, m_entryMessage, fieldOf))
        changed(tr("Saved entry %1.").arg(entry.id));
}

void AccountsWindow::deleteEntry()
{
    const int row = m_ledger->currentRow();
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    // A copy, not a reference: the question box runs an event loop and changed refills m_entries,
    // and either could leave a reference pointing at an element that is gone.
    const journal::LedgerEntry entry = m_entries[static_cast<std::size_t>(row)];
    if (!MessageBox::question(tr("Delete ledger entry %1 (%2 of %3 on %4)? Undo delete brings it back until the "
                                 "next deletion.")
                                  .arg(entry.id)
                                  .arg(kindShown(entry.kind), entry.amount, entry.date.toString(Qt::ISODate)),
                              this))
        return;
    m_accounts.deleteEntry(entry.id);
    changed(tr("Deleted entry %1.").arg(entry.id));
}

// An id of 0 means nothing was brought back, so there is no reload and no notice. The call names
// no bookmaker: the entry may belong to another account than the selected one, whose ledger stays
// on screen.
void AccountsWindow::undoDelete()
{
    const std::int64_t id = m_accounts.undoDelete();
    if (id != 0)
        changed(tr("Brought back entry %1.").arg(id));
}

// Writes the entries of all accounts, not just the ledger shown. The journal itself does not
// change, so the notice is set directly instead of through changed.
void AccountsWindow::exportCsv()
{
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("velmora-ledger-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString caption = tr("Export the ledger");
    const QString filter = tr("CSV files (*.csv)");
    const QString path = m_chooseFile ? m_chooseFile(this, caption, suggested, filter)
                                      : QFileDialog::getSaveFileName(this, caption, suggested, filter);
    // An empty path means the choice was cancelled.
    if (path.isEmpty())
        return;
    const std::vector<journal::LedgerEntry> entries = m_accounts.entries();
    const journal::AccountsOverview &overview = m_overview;
    // The callback supplies the currency for a bookmaker's entries. Entries can exist for a name
    // that the overview does not list; these get the base currency, as in fillPlacing.
    const QByteArray csv = journal::csv::ledgerCsv(entries, [&overview](const QString &bookmaker) {
        const journal::AccountFigures *figures = overview.find(bookmaker);
        return figures ? figures->account.currency : overview.baseCurrency;
    });
    // QSaveFile writes to a temporary file and puts it in place of the target on commit. If any of
    // the three steps fails, the later ones are skipped, an earlier export at that path stays as
    // it was, and the failure is thrown to the guarded call around this method.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) < 0 || !file.commit())
        throw store::Failure(tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    m_notice->setText(tr("Exported %1 entries to %2.").arg(entries.size()).arg(QDir::toNativeSeparators(path)));
}

} // namespace ui
