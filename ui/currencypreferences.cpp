/*
 * Builds a panel for the base currency and the dated exchange rates, both kept in the journal's
 * accounts object, which the panel holds by reference. Each button press runs inside guarded(),
 * and the two actions that take typed input also pass through tell(), which turns a refusal into a
 * message. After a successful change the panel reads everything back from the accounts and only
 * then emits changed(). The table is thus a copy of the stored rates, and its cell texts serve as
 * the key when a rate is removed.
 */
#include "ui/currencypreferences.h"

#include "journal/accounts.h"
#include "ui/accessiblenames.h"
#include "ui/guard.h"
#include "ui/widgets.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace names = currencypreferences;

CurrencyPreferences::CurrencyPreferences(journal::Accounts &accounts, QWidget *parent)
    : QWidget(parent), m_accounts(accounts)
{
    setObjectName(names::widget);

    m_base = new QLineEdit(this);
    m_base->setObjectName(names::baseCurrency);
    m_base->setAccessibleName(tr("Base currency, a code of three letters"));
    // The limit only stops overlong typing; a text of the wrong length, such as four letters,
    // still reaches setBaseCurrency().
    m_base->setMaxLength(8);
    auto *saveBase = new QPushButton(tr("Set &base"), this);
    saveBase->setObjectName(names::saveBase);
    saveBase->setAccessibleName(tr("Set the base currency"));
    auto *baseRow = new QHBoxLayout;
    auto *baseCaption = new QLabel(tr("Base currency:"), this);
    baseCaption->setBuddy(m_base);
    baseRow->addWidget(baseCaption);
    baseRow->addWidget(m_base);
    baseRow->addWidget(saveBase);
    baseRow->addStretch(1);

    m_rates = new QTableWidget(0, 3, this);
    m_rates->setObjectName(names::rates);
    m_rates->setAccessibleName(tr("Rates: units of each currency per unit of the base currency, by date"));
    m_rates->setHorizontalHeaderLabels({tr("Currency"), tr("Date"), tr("Rate")});
    m_rates->verticalHeader()->hide();
    // Cells must stay read-only: removeSelectedRate() takes the currency and date from their text,
    // so an edited cell would name another rate.
    m_rates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rates->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rates->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then leaves the table for the next field instead of stepping through its cells.
    m_rates->setTabKeyNavigation(false);
    m_rates->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch); // three short columns in a narrow area

    m_rateCurrency = new QLineEdit(this);
    m_rateCurrency->setObjectName(names::rateCurrency);
    m_rateCurrency->setAccessibleName(tr("Currency of the rate"));
    m_rateCurrency->setPlaceholderText(tr("USD"));
    m_rateCurrency->setMaxLength(8);
    // Measured in the field's own font, so the minimum follows the font size; the 16 pixels are
    // room beyond the text.
    m_rateCurrency->setMinimumWidth(m_rateCurrency->fontMetrics().horizontalAdvance(QStringLiteral("USDX")) + 16);
    m_rateDate = new QDateEdit(QDate::currentDate(), this);
    m_rateDate->setObjectName(names::rateDate);
    m_rateDate->setAccessibleName(tr("Date of the rate"));
    m_rateDate->setCalendarPopup(true);
    m_rateDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_rateValue = new QLineEdit(this);
    m_rateValue->setObjectName(names::rateValue);
    m_rateValue->setAccessibleName(tr("Rate: units of the currency per unit of the base currency"));
    m_rateValue->setPlaceholderText(tr("1.08"));
    m_rateValue->setMinimumWidth(m_rateValue->fontMetrics().horizontalAdvance(QStringLiteral("1.234567")) + 16);
    auto *addButton = new QPushButton(tr("Add rat&e"), this);
    addButton->setObjectName(names::addRate);
    addButton->setAccessibleName(tr("Add the rate, or replace the currency's rate of that date"));
    m_removeRate = new QPushButton(tr("&Remove rate"), this);
    m_removeRate->setObjectName(names::removeRate);
    m_removeRate->setAccessibleName(tr("Remove the selected rate"));
    // The fields on one row, the buttons below them: the area is narrow beside the accounts.
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(m_rateCurrency);
    rateRow->addWidget(m_rateDate);
    rateRow->addWidget(m_rateValue, 1);
    auto *rateButtons = new QHBoxLayout;
    rateButtons->addWidget(addButton);
    rateButtons->addWidget(m_removeRate);
    rateButtons->addStretch(1);

    m_message = new QLabel(this);
    m_message->setObjectName(names::message);
    // Plain text keeps characters such as < in a message from being read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(baseRow);
    layout->addWidget(m_rates, 1);
    layout->addLayout(rateRow);
    layout->addLayout(rateButtons);
    layout->addWidget(m_message);

    // tell() catches only InputFailure, so other exceptions from the action travel on to
    // guarded().
    connect(saveBase, &QPushButton::clicked, this, [this] { guarded([this] { saveBaseCurrency(); }); });
    connect(m_base, &QLineEdit::returnPressed, this, [this] { guarded([this] { saveBaseCurrency(); }); });
    connect(addButton, &QPushButton::clicked, this, [this] { guarded([this] { addRate(); }); });
    connect(m_removeRate, &QPushButton::clicked, this, [this] { guarded([this] { removeSelectedRate(); }); });
    nameLetterKeysInToolTips(*this);
    reload();
}

void CurrencyPreferences::reload()
{
    m_base->setText(m_accounts.baseCurrency());
    const std::vector<journal::Rate> rates = m_accounts.rates();
    // The rows must exist before the loop, because setItem() needs a valid row; a smaller count
    // also deletes the surplus rows with their items.
    m_rates->setRowCount(static_cast<int>(rates.size()));
    for (int row = 0; row < m_rates->rowCount(); ++row) {
        const journal::Rate &rate = rates[static_cast<std::size_t>(row)];
        m_rates->setItem(row, 0, new QTableWidgetItem(rate.currency));
        // removeSelectedRate() parses this text again, so both places must keep the same format,
        // for example 2024-03-05.
        m_rates->setItem(row, 1, new QTableWidgetItem(rate.date.toString(Qt::ISODate)));
        auto *value = new QTableWidgetItem(rate.rate);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rates->setItem(row, 2, value);
    }
}

// Runs an action that may refuse bad input: the message shows below the fields, and nothing else happens.
bool CurrencyPreferences::tell(const std::function<void()> &action)
{
    try {
        action();
    } catch (const journal::InputFailure &failure) {
        m_message->setText(failure.message());
        // A failure that names neither the rate nor the date falls to the currency field.
        QWidget *field = failure.field() == journal::Field::Rate ? m_rateValue : m_rateCurrency;
        if (failure.field() == journal::Field::Date)
            field = m_rateDate;
        a11y::tellAtField(m_message, field);
        return false;
    }
    // Removes the refusal left by an earlier attempt once an action succeeds.
    m_message->clear();
    return true;
}

void CurrencyPreferences::saveBaseCurrency()
{
    if (!tell([this] { m_accounts.setBaseCurrency(m_base->text()); })) {
        // tell() chooses only among the three rate fields, so the focus is put on the base field
        // here, after it returns. The refused text stays for correction.
        m_base->setFocus();
        return;
    }
    reload();
    emit changed();
}

void CurrencyPreferences::addRate()
{
    if (!tell([this] { m_accounts.setRate({m_rateCurrency->text(), m_rateDate->date(), m_rateValue->text()}); }))
        return;
    // Only the value is emptied; currency and date stay for the next entry. After a refusal
    // nothing is cleared.
    m_rateValue->clear();
    reload();
    emit changed();
}

void CurrencyPreferences::removeSelectedRate()
{
    const int row = m_rates->currentRow();
    // currentRow() is -1 when no row is current, as in an empty table; the item check keeps the
    // text() calls below off a null pointer.
    if (row < 0 || !m_rates->item(row, 0))
        return;
    // Currency and date together identify the rate. They are read before reload(), which replaces
    // these items.
    m_accounts.removeRate(m_rates->item(row, 0)->text(), QDate::fromString(m_rates->item(row, 1)->text(), Qt::ISODate));
    reload();
    emit changed();
}

} // namespace ui
