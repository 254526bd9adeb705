#include "ui/optionswindow.h"
#include "ui/widgets.h"

#include "ui/accessiblenames.h"
#include "ui/guard.h"
#include "ui/messagebox.h"
#include "calc/numbers.h"
#include "store/text.h"
#include "ui/numericedit.h"
#include "ui/style.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace ui {

namespace {

using store::utf8;

const QString BookmakerTitle = QStringLiteral("Bookmaker");

bool isBlank(const QString &text)
{
    return calc::Trim(utf8(text)).empty();
}

calc::Number parsed(const QString &text)
{
    return calc::ParseNumber(utf8(text));
}

QPushButton *makeListButton(QWidget *parent, const char *name, const QString &text)
{
    QPushButton *button = makeButton(parent, QLatin1StringView(name), text);
    button->setFixedSize(83, 26);
    return button;
}

NumericEdit *makeField(QWidget *parent, const char *name, int width)
{
    auto *edit = new NumericEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(width);
    return edit;
}

QTableView *makeList(QWidget *parent, const char *name, QStandardItemModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    applyGridLook(grid);
    grid->horizontalHeader()->setStretchLastSection(true); // no empty strip beside the one column
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
}

void fill(QStandardItemModel *model, const QStringList &names)
{
    model->clear();
    model->setColumnCount(1);
    model->setHorizontalHeaderLabels({BookmakerTitle});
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
    setObjectName(QStringLiteral("OptForm"));
    setWindowTitle(QStringLiteral("Options"));
    setupControls();
    a11y::nameOptionsWindow(*this);
    setFixedSize(587, 244);
    centreOnScreen(this);

    for (NumericEdit *field : {m_dbEdit1, m_dbEdit2, m_dbEdit3})
        connect(field, &QLineEdit::textEdited, this, [this] { m_editing = true; });
    connect(m_dbEdit1, &QLineEdit::textChanged, this, &OptionsWindow::DBEdit1Change);
    connect(m_dbEdit2, &QLineEdit::textChanged, this, &OptionsWindow::DBEdit2Change);
    connect(m_dbEdit3, &QLineEdit::textChanged, this, &OptionsWindow::DBEdit3Change);
    m_dbEdit1->installEventFilter(this);
    m_dbEdit3->installEventFilter(this);
    connect(m_bsSkinButton1, &QPushButton::clicked, this, &OptionsWindow::bsSkinButton1Click);
    connect(m_bsSkinButton2, &QPushButton::clicked, this, &OptionsWindow::bsSkinButton2Click);
    connect(m_bsSkinButton3, &QPushButton::clicked, this, &OptionsWindow::bsSkinButton3Click);
    connect(m_bsSkinButton4, &QPushButton::clicked, this, &OptionsWindow::bsSkinButton4Click);

    FormCreate();
}

void OptionsWindow::setupControls()
{
    m_dbEdit1 = makeField(this, "DBEdit1", 34);
    m_dbEdit2 = makeField(this, "DBEdit2", 56);
    m_dbEdit3 = makeField(this, "DBEdit3", 42);

    // One line, as wide as the window allows: a caption sits close to its field, the groups apart.
    auto *settings = new QHBoxLayout;
    settings->setSpacing(3);
    settings->addWidget(makeLabel(this, {}, QStringLiteral("Refresh Rate:")));
    settings->addWidget(m_dbEdit1);
    settings->addWidget(makeLabel(this, {}, QStringLiteral("(minutes)")));
    settings->addSpacing(8);
    settings->addWidget(makeLabel(this, {}, QStringLiteral("Default Amount to Trade:")));
    settings->addWidget(m_dbEdit2);
    settings->addSpacing(8);
    settings->addWidget(makeLabel(this, {}, QStringLiteral("Arbitrage Level:")));
    settings->addWidget(m_dbEdit3);
    settings->addStretch();

    QLabel *select = makeLabel(this, {}, QStringLiteral("Select Bookmakers:"));
    select->setFont(boldFont());

    m_inclusion = new QStandardItemModel(0, 1, this);
    m_exclusion = new QStandardItemModel(0, 1, this);
    m_dbGrid1 = makeList(this, "DBGrid1", m_inclusion);
    m_dbGrid2 = makeList(this, "DBGrid2", m_exclusion);
    m_bsSkinButton1 = makeListButton(this, "bsSkinButton1", QStringLiteral("Exclude"));
    m_bsSkinButton2 = makeListButton(this, "bsSkinButton2", QStringLiteral("Include"));
    m_bsSkinButton3 = makeListButton(this, "bsSkinButton3", QStringLiteral("Save"));
    m_bsSkinButton4 = makeListButton(this, "bsSkinButton4", QStringLiteral("Cancel"));

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(m_bsSkinButton1);
    moves->addWidget(m_bsSkinButton2);
    moves->addStretch();

    auto *lists = new QGridLayout;
    lists->setHorizontalSpacing(10);
    lists->setVerticalSpacing(2);
    lists->addWidget(makeLabel(this, {}, QStringLiteral("Inclusion list")), 0, 0);
    lists->addWidget(makeLabel(this, {}, QStringLiteral("Exclusion list")), 0, 2);
    lists->addWidget(m_dbGrid1, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_dbGrid2, 1, 2);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);

    auto *closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(m_bsSkinButton3);
    closing->addWidget(m_bsSkinButton4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(settings);
    layout->addSpacing(2);
    layout->addWidget(select);
    layout->addLayout(lists, 1);
    layout->addLayout(closing);
}

void OptionsWindow::FormCreate()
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
    const auto show = [](QLineEdit *field, const QString &text, void (OptionsWindow::*check)(), OptionsWindow *form) {
        if (field->text() == text)
            (form->*check)();
        else
            field->setText(text);
    };
    show(m_dbEdit1, QString::number(m_stored.refrate), &OptionsWindow::DBEdit1Change, this);
    show(m_dbEdit2, formatAmount(m_stored.defamount), &OptionsWindow::DBEdit2Change, this);
    show(m_dbEdit3, formatAmount(m_stored.arblevel), &OptionsWindow::DBEdit3Change, this);
}

void OptionsWindow::loadLists()
{
    fill(m_inclusion, m_store.includedBookmakers());
    fill(m_exclusion, m_store.excludedBookmakers());
    for (QTableView *grid : {m_dbGrid1, m_dbGrid2}) {
        grid->horizontalHeader()->resizeSection(0, gridColumnWidth(grid, 30));
        if (grid->model()->rowCount() > 0)
            grid->selectionModel()->setCurrentIndex(grid->model()->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

QString OptionsWindow::currentBookmaker(const QTableView *grid) const
{
    const QModelIndex current = grid->selectionModel()->currentIndex();
    return current.isValid() ? current.siblingAtColumn(0).data().toString() : QString();
}

int OptionsWindow::refreshRate()
{
    return m_stored.refrate;
}

QString OptionsWindow::defaultAmountText()
{
    return m_dbEdit2->text();
}

QString OptionsWindow::levelText()
{
    return m_dbEdit3->text();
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

void OptionsWindow::DBEdit1Change()
{
    checkField(m_dbEdit1, QStringLiteral("Please enter a valid number for the [Refresh Rate]"), QStringLiteral("1"),
               [](const QString &text) { return !isBlank(text); });
}

void OptionsWindow::DBEdit2Change()
{
    // A default amount is what every refresh puts into the trade amount: it must be one the split can take.
    checkField(m_dbEdit2, QStringLiteral("Please enter a valid number for the [Default Amount to Trade]"),
               QStringLiteral("500"), [](const QString &text) {
                   const std::string bytes = utf8(text);
                   return calc::IsAmountInRange(bytes) && calc::ParseNumber(bytes) > 0;
               });
}

void OptionsWindow::DBEdit3Change()
{
    // Above 100 is left to the exit check, which keeps the focus in the field instead.
    checkField(m_dbEdit3, QStringLiteral("Please enter a valid number for the [Arbitrage Level]"),
               QStringLiteral("100"), [](const QString &text) {
                   try {
                       return parsed(text) > 0;
                   } catch (const calc::Failure &) {
                       return false;
                   }
               });
}

void OptionsWindow::DBEdit1Exit()
{
    guarded([&] {
        if (!(parsed(m_dbEdit1->text()) > 0))
            m_dbEdit1->setText(QStringLiteral("1"));
    });
}

void OptionsWindow::DBEdit3Exit()
{
    guarded([&] {
        if (parsed(m_dbEdit3->text()) > 100) {
            MessageBox::plain(QStringLiteral("Max of Arbitrage Level is 100"), this);
            m_dbEdit3->setFocus(Qt::OtherFocusReason);
        }
    });
}

void OptionsWindow::bsSkinButton1Click()
{
    guarded([&] {
        const QString name = currentBookmaker(m_dbGrid1);
        if (isBlank(name))
            return;
        m_store.excludeBookmaker(name); // as listed, not trimmed
        loadLists();
    });
}

void OptionsWindow::bsSkinButton2Click()
{
    guarded([&] {
        if (m_dbGrid2->selectionModel()->currentIndex().isValid())
            m_store.includeBookmaker(currentBookmaker(m_dbGrid2));
        loadLists();
    });
}

void OptionsWindow::bsSkinButton3Click()
{
    guarded([&] {
        if (m_editing) {
            // Every field is read before anything is written, so a pasted non-number stores nothing.
            store::Settings row = m_stored;
            row.refrate = calc::ParseInteger(utf8(m_dbEdit1->text()));
            const auto amount = [](const QString &text) -> std::optional<double> {
                if (isBlank(text))
                    return std::nullopt;
                return double(parsed(text));
            };
            row.defamount = amount(m_dbEdit2->text());
            row.arblevel = amount(m_dbEdit3->text());
            m_store.writeSettings(row);
            m_editing = false;
            m_stored = m_store.readSettings();
            showSettings(); // the saved values in their display formats
        }
        m_cycle.restart();
        hide();
    });
}

void OptionsWindow::bsSkinButton4Click()
{
    guarded([&] {
        hide();
        m_editing = false;
        showSettings();
    });
}

bool OptionsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut || (watched != m_dbEdit1 && watched != m_dbEdit3))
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
    if (QApplication::focusWidget() == m_bsSkinButton4)
        return QWidget::eventFilter(watched, event);
    // The field takes its focus-out first, so a check that hands the focus back leaves it focused.
    watched->event(event);
    if (watched == m_dbEdit1)
        DBEdit1Exit();
    else
        DBEdit3Exit();
    return true;
}

} // namespace ui
