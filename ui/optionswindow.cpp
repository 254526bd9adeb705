#include "ui/optionswindow.h"

#include "calc/numbers.h"
#include "store/text.h"
#include "ui/accessiblenames.h"
#include "ui/guard.h"
#include "ui/messagebox.h"
#include "ui/numericedit.h"
#include "ui/style.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace ui {

namespace {

using store::utf8;

const char *const BookmakerTitle = QT_TRANSLATE_NOOP("ui::OptionsWindow", "Bookmaker");

bool isBlank(const QString &text)
{
    return calc::Trim(utf8(text)).empty();
}

calc::Number parsed(const QString &text)
{
    return calc::ParseNumber(utf8(text));
}

// At least as large as the list buttons always were; larger where their text needs it.
QPushButton *makeListButton(QWidget *parent, QLatin1StringView name, const QString &text, const QString &spoken)
{
    QPushButton *button = makeButton(parent, name, text);
    button->setAccessibleName(spoken);
    button->setMinimumSize(83, 26);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

NumericEdit *makeField(QWidget *parent, QLatin1StringView name, int width, const QString &spoken)
{
    auto *edit = new NumericEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(spoken);
    edit->setFixedWidth(width);
    return edit;
}

QTableView *makeList(QWidget *parent, QLatin1StringView name, QStandardItemModel *model, const QString &spoken)
{
    auto *list = new QTableView(parent);
    list->setObjectName(name);
    list->setAccessibleName(spoken);
    list->setModel(model);
    applyGridLook(list);
    list->horizontalHeader()->setStretchLastSection(true); // no empty strip beside the one column
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

void fill(QStandardItemModel *model, const QStringList &names)
{
    model->clear();
    model->setColumnCount(1);
    model->setHorizontalHeaderLabels({OptionsWindow::tr(BookmakerTitle)});
    for (const QString &name : names) {
        auto *item = new QStandardItem(name);
        item->setEditable(false);
        model->appendRow(item);
    }
}

} // namespace

OptionsWindow::OptionsWindow(store::Store &store, feed::RefreshCycle &cycle, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_store(store), m_cycle(cycle)
{
    setObjectName(optionswindow::window);
    setWindowTitle(tr("Options"));

    QLabel *select = makeLabel(this, {}, tr("Select Bookmakers:"));
    select->setFont(boldFont());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(setupSettingsLine());
    layout->addSpacing(2);
    layout->addWidget(select);
    layout->addLayout(setupLists(), 1);
    layout->addLayout(setupClosingButtons());
    setupTabOrder();
    setupKeys();
    a11y::presentAsWindow(*this);
    placeAtDefaultSize(*this, QSize(587, 244));

    connectControls();
    loadFromStore();
}

void OptionsWindow::rememberPlacement(std::unique_ptr<QSettings> settings)
{
    m_placement.setSettings(std::move(settings));
}

QLayout *OptionsWindow::setupSettingsLine()
{
    m_refreshRate = makeField(this, optionswindow::refreshRate, 34, tr("Refresh rate in minutes"));
    m_defaultAmount = makeField(this, optionswindow::defaultAmount, 56, tr("Default amount to trade"));
    m_defaultAmount->setKind(NumericEdit::Kind::Amount);
    m_arbitrageLevel = makeField(this, optionswindow::arbitrageLevel, 42, tr("Arbitrage level"));

    // One line, as wide as the window allows: a caption sits close to its field, the groups apart.
    auto *line = new QHBoxLayout;
    line->setSpacing(3);
    line->addWidget(makeLabel(this, {}, tr("Refresh Rate:")));
    line->addWidget(m_refreshRate);
    line->addWidget(makeLabel(this, {}, tr("(minutes)")));
    line->addSpacing(8);
    line->addWidget(makeLabel(this, {}, tr("Default Amount to Trade:")));
    line->addWidget(m_defaultAmount);
    line->addSpacing(8);
    line->addWidget(makeLabel(this, {}, tr("Arbitrage Level:")));
    line->addWidget(m_arbitrageLevel);
    line->addStretch();
    return line;
}

QLayout *OptionsWindow::setupLists()
{
    m_included = new QStandardItemModel(0, 1, this);
    m_excluded = new QStandardItemModel(0, 1, this);
    m_inclusionList = makeList(this, optionswindow::inclusionList, m_included, tr("Inclusion list"));
    m_exclusionList = makeList(this, optionswindow::exclusionList, m_excluded, tr("Exclusion list"));
    m_exclude = makeListButton(this, optionswindow::exclude, tr("Exclude"), tr("Exclude the selected bookmaker"));
    m_include = makeListButton(this, optionswindow::include, tr("Include"), tr("Include the selected bookmaker"));

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(m_exclude);
    moves->addWidget(m_include);
    moves->addStretch();

    // The lists share the room the window grows by; the moves between them keep their size.
    auto *lists = new QGridLayout;
    lists->setHorizontalSpacing(10);
    lists->setVerticalSpacing(2);
    lists->addWidget(makeLabel(this, {}, tr("Inclusion list")), 0, 0);
    lists->addWidget(makeLabel(this, {}, tr("Exclusion list")), 0, 2);
    lists->addWidget(m_inclusionList, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_exclusionList, 1, 2);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);
    return lists;
}

QLayout *OptionsWindow::setupClosingButtons()
{
    m_save = makeListButton(this, optionswindow::save, tr("Save"), tr("Save"));
    m_cancel = makeListButton(this, optionswindow::cancel, tr("Cancel"), tr("Cancel"));
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(m_save);
    closing->addWidget(m_cancel);
    return closing;
}

// Each button's key, in its tooltip; the captions are the window's own texts and keep no mnemonics.
void OptionsWindow::setupKeys()
{
    const auto key = [](QPushButton *button, const QKeySequence &sequence, const QString &says) {
        button->setShortcut(sequence);
        button->setToolTip(keyToolTip(says, sequence));
    };
    key(m_exclude, QKeySequence(Qt::ALT | Qt::Key_E), tr("Exclude the selected bookmaker"));
    key(m_include, QKeySequence(Qt::ALT | Qt::Key_I), tr("Include the selected bookmaker"));
    key(m_save, QKeySequence(Qt::CTRL | Qt::Key_S), tr("Save the options"));
    key(m_cancel, QKeySequence(Qt::Key_Escape), tr("Close without saving"));
    // The arrows move inside a list; Tab goes on to the next control.
    m_inclusionList->setTabKeyNavigation(false);
    m_exclusionList->setTabKeyNavigation(false);
}

void OptionsWindow::setupTabOrder()
{
    // The settings line, then the lists with the two moves between them, then Save and Cancel.
    const QList<QWidget *> order{m_refreshRate, m_defaultAmount, m_arbitrageLevel, m_inclusionList, m_exclude,
                                 m_include,     m_exclusionList, m_save,           m_cancel};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void OptionsWindow::connectControls()
{
    for (NumericEdit *field : {m_refreshRate, m_defaultAmount, m_arbitrageLevel})
        connect(field, &QLineEdit::textEdited, this, [this] { m_editing = true; });
    connect(m_refreshRate, &QLineEdit::textChanged, this, &OptionsWindow::onRefreshRateChanged);
    connect(m_defaultAmount, &QLineEdit::textChanged, this, &OptionsWindow::onDefaultAmountChanged);
    connect(m_arbitrageLevel, &QLineEdit::textChanged, this, &OptionsWindow::onArbitrageLevelChanged);
    m_refreshRate->installEventFilter(this);
    m_arbitrageLevel->installEventFilter(this);
    connect(m_exclude, &QPushButton::clicked, this, &OptionsWindow::onExcludeClicked);
    connect(m_include, &QPushButton::clicked, this, &OptionsWindow::onIncludeClicked);
    connect(m_save, &QPushButton::clicked, this, &OptionsWindow::onSaveClicked);
    connect(m_cancel, &QPushButton::clicked, this, &OptionsWindow::onCancelClicked);
}

void OptionsWindow::loadFromStore()
{
    guarded([&] {
        loadLists();
        m_stored = m_store.readSettings();
        showSettings();
    });
}

QString OptionsWindow::formatAmount(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return {};
    QString text = QString::number(*value, 'f', 2);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    if (text.startsWith(QStringLiteral("0")))
        text.remove(0, 1); // "0.5" shows as ".5", "0" as nothing
    if (text.isEmpty())
        return {};
    return negative ? QStringLiteral("-") + text : text;
}

void OptionsWindow::showSettings()
{
    // Showing the row runs each field's change check once, even when the text stays the same: a stored 0
    // shows as an empty field, which the check answers with its message and its default.
    const auto show = [](QLineEdit *field, const QString &text, void (OptionsWindow::*check)(), OptionsWindow *window) {
        if (field->text() == text)
            (window->*check)();
        else
            field->setText(text);
    };
    show(m_refreshRate, QString::number(m_stored.refrate), &OptionsWindow::onRefreshRateChanged, this);
    show(m_defaultAmount, formatAmount(m_stored.defamount), &OptionsWindow::onDefaultAmountChanged, this);
    show(m_arbitrageLevel, formatAmount(m_stored.arblevel), &OptionsWindow::onArbitrageLevelChanged, this);
}

void OptionsWindow::loadLists()
{
    fill(m_included, m_store.includedBookmakers());
    fill(m_excluded, m_store.excludedBookmakers());
    for (QTableView *list : {m_inclusionList, m_exclusionList}) {
        list->horizontalHeader()->resizeSection(0, gridColumnWidth(list, 30));
        if (list->model()->rowCount() > 0)
            list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

QString OptionsWindow::currentBookmaker(const QTableView *list) const
{
    const QModelIndex current = list->selectionModel()->currentIndex();
    return current.isValid() ? current.siblingAtColumn(0).data().toString() : QString();
}

int OptionsWindow::refreshRate()
{
    return m_stored.refrate;
}

QString OptionsWindow::defaultAmountText()
{
    return m_defaultAmount->text();
}

QString OptionsWindow::levelText()
{
    return m_arbitrageLevel->text();
}

void OptionsWindow::checkField(QLineEdit *field, const QString &message, const QString &defaultText,
                               bool (*accepts)(const QString &text))
{
    guarded([&] {
        if (accepts(field->text()))
            return;
        MessageBox::plain(message, this);
        field->setText(defaultText); // runs the check again, which then finds text
    });
}

void OptionsWindow::onRefreshRateChanged()
{
    checkField(m_refreshRate, tr("Please enter a valid number for the [Refresh Rate]"), QStringLiteral("1"),
               [](const QString &text) { return !isBlank(text); });
}

void OptionsWindow::onDefaultAmountChanged()
{
    // A default amount is what every refresh puts into the trade amount: it must be one the split can take.
    checkField(m_defaultAmount, tr("Please enter a valid number for the [Default Amount to Trade]"),
               QStringLiteral("500"), [](const QString &text) {
                   const std::string bytes = utf8(text);
                   return calc::IsAmountInRange(bytes) && calc::ParseNumber(bytes) > 0;
               });
}

void OptionsWindow::onArbitrageLevelChanged()
{
    // Above 100 is left to the exit check, which keeps the focus in the field instead.
    checkField(m_arbitrageLevel, tr("Please enter a valid number for the [Arbitrage Level]"), QStringLiteral("100"),
               [](const QString &text) {
                   try {
                       return parsed(text) > 0;
                   } catch (const calc::Failure &) {
                       return false;
                   }
               });
}

void OptionsWindow::onRefreshRateLeft()
{
    guarded([&] {
        if (!(parsed(m_refreshRate->text()) > 0))
            m_refreshRate->setText(QStringLiteral("1"));
    });
}

void OptionsWindow::onArbitrageLevelLeft()
{
    guarded([&] {
        if (parsed(m_arbitrageLevel->text()) > 100) {
            MessageBox::plain(tr("Max of Arbitrage Level is 100"), this);
            m_arbitrageLevel->setFocus(Qt::OtherFocusReason);
        }
    });
}

void OptionsWindow::onExcludeClicked()
{
    guarded([&] {
        const QString name = currentBookmaker(m_inclusionList);
        if (isBlank(name))
            return;
        m_store.excludeBookmaker(name); // as listed, not trimmed
        loadLists();
    });
}

void OptionsWindow::onIncludeClicked()
{
    guarded([&] {
        if (m_exclusionList->selectionModel()->currentIndex().isValid())
            m_store.includeBookmaker(currentBookmaker(m_exclusionList));
        loadLists();
    });
}

void OptionsWindow::onSaveClicked()
{
    guarded([&] {
        if (m_editing) {
            // Every field is read before anything is written, so a pasted non-number stores nothing.
            store::Settings row = m_stored;
            row.refrate = calc::ParseInteger(utf8(m_refreshRate->text()));
            const auto amount = [](const QString &text) -> std::optional<double> {
                if (isBlank(text))
                    return std::nullopt;
                return double(parsed(text));
            };
            row.defamount = amount(m_defaultAmount->text());
            row.arblevel = amount(m_arbitrageLevel->text());
            m_store.writeSettings(row);
            m_editing = false;
            m_stored = m_store.readSettings();
            showSettings(); // the saved values in their display formats
        }
        m_cycle.restart();
        hide();
    });
}

void OptionsWindow::onCancelClicked()
{
    guarded([&] {
        hide();
        m_editing = false;
        showSettings();
    });
}

bool OptionsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut || (watched != m_refreshRate && watched != m_arbitrageLevel))
        return QWidget::eventFilter(watched, event);
    // Only leaving the field for another control counts, not the window losing activation (a message
    // box, hiding).
    switch (static_cast<QFocusEvent *>(event)->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return QWidget::eventFilter(watched, event);
    default:
        break;
    }
    // Cancel discards whatever the field holds: a check on the way there would only stand in its way (its
    // box would take the click that was meant for Cancel). Qt names the new focus before the old one hears.
    if (QApplication::focusWidget() == m_cancel)
        return QWidget::eventFilter(watched, event);
    // The field takes its focus-out first, so a check that hands the focus back leaves it focused.
    watched->event(event);
    if (watched == m_refreshRate)
        onRefreshRateLeft();
    else
        onArbitrageLevelLeft();
    return true;
}

} // namespace ui
