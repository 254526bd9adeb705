/*
 * Loads, edits and stores the settings for new-line alerts, hidden lines and the kept trade
 * amount. Loading and saving go through one set of QSettings keys, while the dialog copies a
 * MarkSettings into its controls on construction and builds a fresh one from them on request. The
 * dialog writes nothing to QSettings itself, so a caller has to check that it was accepted, then
 * take its settings and save them.
 */
#include "ui/markssettings.h"

#include "ui/guard.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace ui {

namespace {

// load and save must agree on these strings; after renaming one, a value already stored under the
// old key is no longer found and its default applies.
const QString AlertOnKey = QStringLiteral("lines/alertOnNew");
const QString AlertAtKey = QStringLiteral("lines/alertAtOrAbove");
const QString HideBelowKey = QStringLiteral("lines/hideBelow");
const QString KeepTradeAmountKey = QStringLiteral("tradeAmount/keepAcrossRefreshes");
const QString HideLimitedKey = QStringLiteral("lines/hideLimitedAccounts");

// A missing or non-numeric entry leaves ok false and gives the fallback. An out-of-range value is
// replaced, not clamped: 100 is kept, but 120 gives the fallback, and so does NaN, which fails
// both comparisons.
double percentOr(const QSettings &settings, const QString &key, double fallback)
{
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    return ok && value >= 0 && value <= 100 ? value : fallback;
}

// The range has to be set before the value, because a spin box's default maximum of 99.99 would
// cut 100 down. Two decimals also round what is shown and read back: 1.237 becomes 1.24.
QDoubleSpinBox *percentBox(QWidget *parent, QLatin1StringView name, double value)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 100);
    box->setDecimals(2);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" %"));
    box->setLocale(QLocale::c()); // figures keep their "." whatever the language

    box->setValue(value);
    return box;
}

} // namespace

// Percentages fall back to what a fresh MarkSettings holds, switches to off, so an empty store
// gives a usable result.
MarkSettings MarkSettings::load(QSettings &settings)
{
    MarkSettings result;
    result.alertOn = settings.value(AlertOnKey, false).toBool();
    result.alertAtOrAbove = percentOr(settings, AlertAtKey, result.alertAtOrAbove);
    result.hideBelow = percentOr(settings, HideBelowKey, result.hideBelow);
    result.keepTradeAmount = settings.value(KeepTradeAmountKey, false).toBool();
    result.hideLimited = settings.value(HideLimitedKey, false).toBool();
    return result;
}

void MarkSettings::save(QSettings &settings) const
{
    settings.setValue(AlertOnKey, alertOn);
    settings.setValue(AlertAtKey, alertAtOrAbove);
    settings.setValue(HideBelowKey, hideBelow);
    settings.setValue(KeepTradeAmountKey, keepTradeAmount);
    settings.setValue(HideLimitedKey, hideLimited);
    // Writes the values out now instead of leaving it to the event loop or the destructor.
    settings.sync();
}

MarkSettingsDialog::MarkSettingsDialog(const MarkSettings &settings, QWidget *parent,
                                       std::function<void()> openCurrencies)
    : QDialog(parent)
{
    setObjectName(markssettings::dialog);
    setWindowTitle(tr("Alerts and hidden lines"));
    m_alertOn = new QCheckBox(tr("&Alert on new lines at or above"), this);
    m_alertOn->setObjectName(markssettings::alertOn);
    m_alertOn->setToolTip(
        keyToolTip(tr("Call me back when a new line reaches the percentage"), QKeySequence(Qt::ALT | Qt::Key_A)));
    m_alertOn->setChecked(settings.alertOn);
    m_alertAtOrAbove = percentBox(this, markssettings::alertAtOrAbove, settings.alertAtOrAbove);
    m_alertAtOrAbove->setAccessibleName(tr("Alert on new lines at or above, percent"));
    // The initial state is set by hand, since the toggled connection below is made after
    // setChecked and reports later changes only.
    m_alertAtOrAbove->setEnabled(settings.alertOn);
    m_hideBelow = percentBox(this, markssettings::hideBelow, settings.hideBelow);
    m_hideBelow->setAccessibleName(tr("Hide lines below, percent"));
    m_hideBelow->setToolTip(keyToolTip(tr("0 hides no line"), QKeySequence(Qt::ALT | Qt::Key_H)));
    auto *hideLabel = new QLabel(tr("&Hide lines below"), this);
    // Without a buddy the label's Alt+H would have no field to move the focus to.
    hideLabel->setBuddy(m_hideBelow);
    connect(m_alertOn, &QCheckBox::toggled, m_alertAtOrAbove, &QWidget::setEnabled);
    m_keepTradeAmount = new QCheckBox(tr("&Keep my trade amount across refreshes"), this);
    m_keepTradeAmount->setObjectName(markssettings::keepTradeAmount);
    m_keepTradeAmount->setToolTip(
        keyToolTip(tr("Off: each refresh puts the default amount back"), QKeySequence(Qt::ALT | Qt::Key_K)));
    m_keepTradeAmount->setChecked(settings.keepTradeAmount);
    m_hideLimited = new QCheckBox(tr("Hide lines at limited accounts"), this);
    m_hideLimited->setObjectName(markssettings::hideLimited);
    m_hideLimited->setToolTip(tr("Off: such lines are listed, their bookmaker marked \"limited\""));
    m_hideLimited->setChecked(settings.hideLimited);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)
        ->setToolTip(keyToolTip(tr("Keep these settings"), QKeySequence(Qt::Key_Return)));
    buttons->button(QDialogButtonBox::Cancel)
        ->setToolTip(keyToolTip(tr("Close without changing them"), QKeySequence(Qt::Key_Escape)));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(m_alertOn, m_alertAtOrAbove);
    form->addRow(hideLabel, m_hideBelow);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("An alert names the best of the new lines; each line alerts once."), this));

    layout->addWidget(m_keepTradeAmount);
    layout->addWidget(m_hideLimited);
    // An empty function leaves the button out.
    if (openCurrencies) {
        auto *currencies = new QPushButton(tr("Base currency and rates..."), this);
        currencies->setObjectName(markssettings::currencies);
        // Push buttons in a dialog are auto-default, so Return could press this one; with that
        // off, Return stays with OK.
        currencies->setAutoDefault(false);
        currencies->setAccessibleName(tr("Base currency and rates, in the accounts window"));
        // The lambda keeps its own copy, as the constructor's parameter is gone by the time of a
        // click.
        connect(currencies, &QPushButton::clicked, this, [openCurrencies] { guarded(openCurrencies); });
        layout->addWidget(currencies, 0, Qt::AlignLeft);
    }
    layout->addWidget(buttons);
}

// The alert percentage is read even while its box is disabled, so 2.5 survives switching alerts
// off and on again. The boxes' range keeps both percentages within what load accepts.
MarkSettings MarkSettingsDialog::settings() const
{
    MarkSettings result;
    result.alertOn = m_alertOn->isChecked();
    result.alertAtOrAbove = m_alertAtOrAbove->value();
    result.hideBelow = m_hideBelow->value();
    result.keepTradeAmount = m_keepTradeAmount->isChecked();
    result.hideLimited = m_hideLimited->isChecked();
    return result;
}

} // namespace ui
