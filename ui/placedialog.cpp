/*
 * Checks the odds and stake typed for one leg and passes them to a callback that stores them. The
 * constructor fills the fields from the leg; accept() then wipes old messages, tests the odds
 * before the stake, and calls the callback with the trimmed texts and a UTC time. The box closes
 * only when that call returns normally, so a refusal leaves the typed figures in place. Figures
 * travel as text, and exact numbers are made from them just to test them.
 */
#include "ui/placedialog.h"

#include "calc/exact.h"
#include "store/shown.h"
#include "store/text.h"
#include "ui/accessiblenames.h"
#include "ui/guard.h"
#include "ui/journalmodel.h"
#include "ui/numericedit.h"
#include "ui/style.h"
#include "ui/tradeline.h"
#include "ui/widgets.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace ui {

namespace {

// Turns the parser's exception into an empty optional, so the checks below can treat text that is
// not a number as an ordinary case. Exceptions other than calc::Failure pass through.
std::optional<calc::exact::Rational> parsed(const QString &text)
{
    try {
        return calc::exact::ParseDecimal(store::utf8(text));
    } catch (const calc::Failure &) {
        return std::nullopt;
    }
}

QLabel *messageLabel(QLatin1StringView name, QWidget *parent)
{
    QLabel *label = makeLabel(parent, name);
    label->setWordWrap(true);
    setTextColour(label, Ink::Alert);
    return label;
}

// What the box starts with: the plan while the leg is still to place, what was marked when it was placed.
QString startingOdds(const journal::JournalLeg &leg)
{
    // A placed leg is being corrected, so its marked odds win even when a plan is still kept with
    // it. A leg without planned odds also falls back on leg.odds.
    if (leg.placement == journal::LegPlacement::Placed || leg.plannedOdds.isEmpty())
        return leg.odds;
    return leg.plannedOdds;
}

// The same choice as for the odds, but made on plannedStake alone: a leg with planned odds and no
// planned stake starts from its planned odds and its recorded stake.
QString startingStake(const journal::JournalLeg &leg)
{
    if (leg.placement == journal::LegPlacement::Placed || leg.plannedStake.isEmpty())
        return leg.stake;
    return leg.plannedStake;
}

} // namespace

// The leg is only read here and no reference to it is kept, so it may go once the constructor
// returns. The callback is kept, so whatever it captures must last as long as the box.
PlaceDialog::PlaceDialog(std::int64_t tradeId, const QString &players, const journal::JournalLeg &leg, Marker mark,
                         QWidget *parent)
    : QDialog(parent), m_mark(std::move(mark))
{
    setObjectName(placedialog::dialog);
    const QString bookmaker = store::shownText(leg.bookmaker);
    setWindowTitle(tr("Mark placed: the leg at %1 of trade %2").arg(bookmaker).arg(tradeId));
    // Above its window also where that window stays on top of the others (a bookmaker window).
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint);

    QString about = tr("Trade %1, %2: %3 at %4")
                        .arg(tradeId)
                        .arg(store::shownText(players), store::shownText(shownOutcome(leg.outcome)), bookmaker);
    if (!leg.plannedOdds.isEmpty())
        about += u'\n' + tr("Planned: odds %1, stake %2").arg(leg.plannedOdds, moneyText(leg.plannedStake));
    QLabel *aboutLabel = makeLabel(this, placedialog::about, about);

    m_odds = new QLineEdit(startingOdds(leg), this);
    m_odds->setObjectName(placedialog::odds);
    m_odds->setAccessibleName(tr("Accepted odds"));
    m_stake = new NumericEdit(NumericEdit::Kind::Amount, this);
    m_stake->setText(startingStake(leg));
    m_stake->setObjectName(placedialog::stake);
    m_stake->setAccessibleName(tr("Accepted stake"));
    m_when = new QDateTimeEdit(this);
    m_when->setObjectName(placedialog::when);
    m_when->setAccessibleName(tr("Time of placing"));
    m_when->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_when->setCalendarPopup(true);
    // A placed leg can come without a valid time, so both are tested, and the current time stands
    // in. The field works in local time; accept() turns it back into UTC.
    const bool marked = leg.placement == journal::LegPlacement::Placed && leg.placedAt.isValid();
    m_when->setDateTime(marked ? leg.placedAt.toLocalTime() : QDateTime::currentDateTime());
    m_oddsMessage = messageLabel(placedialog::oddsMessage, this);
    m_stakeMessage = messageLabel(placedialog::stakeMessage, this);
    m_message = messageLabel(placedialog::message, this);

    auto *fields = new QGridLayout;
    const auto addRow = [&](int row, const QString &caption, QWidget *field, QLabel *message) {
        QLabel *label = makeLabel(this, {}, caption);
        label->setTextFormat(Qt::AutoText); // for the mnemonic; the caption is ours
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
        if (message)
            fields->addWidget(message, row, 2);
    };
    addRow(0, tr("Accepted &odds:"), m_odds, m_oddsMessage);
    addRow(1, tr("Accepted &stake:"), m_stake, m_stakeMessage);
    addRow(2, tr("Placed &at:"), m_when, nullptr);
    fields->setColumnStretch(2, 1);
    // Room for the longest message beside its field, so the box does not grow when one is shown.
    fields->setColumnMinimumWidth(2, fontMetrics().horizontalAdvance(tr("The stake must be in whole cents")) + 8);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true); // Enter takes the figures as they stand
    connect(buttons, &QDialogButtonBox::accepted, this, &PlaceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PlaceDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(aboutLabel);
    layout->addLayout(fields);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    // With the odds focused and selected, typing replaces them at once.
    m_odds->setFocus();
    m_odds->selectAll();
    resize(qMax(sizeHint().width(), fontMetrics().horizontalAdvance(windowTitle()) + 160), sizeHint().height());
}

// Returns while the box is still open. The box deletes itself when it closes, so the returned
// pointer must not be used after that.
PlaceDialog *PlaceDialog::openFor(std::int64_t tradeId, const QString &players, const journal::JournalLeg &leg,
                                  Marker mark, QWidget *parent)
{
    auto *box = new PlaceDialog(tradeId, players, leg, std::move(mark), parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

QString PlaceDialog::oddsProblem(const QString &odds)
{
    const QString text = odds.trimmed();
    if (text.isEmpty())
        return tr("Type the odds the bookmaker accepted");
    const std::optional<calc::exact::Rational> value = parsed(text);
    if (!value)
        return tr("'%1' is not a number").arg(text);
    // Exactly 1 is refused too: "1" and "1.00" fail, "1.01" passes.
    if (*value <= 1)
        return tr("The odds must be above 1");
    return {};
}

QString PlaceDialog::stakeProblem(const QString &stake)
{
    const QString text = stake.trimmed();
    if (text.isEmpty())
        return tr("Type the stake the bookmaker accepted");
    const std::optional<calc::exact::Rational> value = parsed(text);
    if (!value)
        return tr("'%1' is not a number").arg(text);
    if (*value <= 0)
        return tr("The stake must be above 0");
    // A stake in whole cents is unchanged by rounding to two decimals: 10.50 passes, while 10.505
    // rounds to 10.50, differs and is refused.
    if (calc::exact::RoundHalfEven(*value, 2) != *value)
        return tr("The stake must be in whole cents");
    return {};
}

void PlaceDialog::clearMessages()
{
    for (QLabel *label : {m_oddsMessage, m_stakeMessage, m_message})
        label->clear();
    // The descriptions go with the labels, or a screen reader would still read out a problem that
    // has been put right.
    m_odds->setAccessibleDescription(QString());
    m_stake->setAccessibleDescription(QString());
}

void PlaceDialog::tell(QLabel *message, QLineEdit *field, const QString &problem)
{
    message->setText(problem);
    // What a screen reader says of the field when it takes the focus.
    field->setAccessibleDescription(problem);
    a11y::tellAtField(message, field);
}

void PlaceDialog::accept()
{
    clearMessages();
    const QString odds = m_odds->text().trimmed();
    const QString stake = m_stake->text().trimmed();
    if (const QString problem = oddsProblem(odds); !problem.isEmpty()) {
        tell(m_oddsMessage, m_odds, problem);
        return;
    }
    if (const QString problem = stakeProblem(stake); !problem.isEmpty()) {
        tell(m_stakeMessage, m_stake, problem);
        return;
    }
    // Stays false when the journal refuses the marking and when guarded() catches an exception, so
    // both leave the box open.
    bool marked = false;
    guarded([&] {
        try {
            m_mark(odds, stake, m_when->dateTime().toUTC());
        } catch (const store::Failure &failure) {
            // The file's own failures (a full disk) go to the error box like every other action's; the box stays
            // open either way, so the figures can be tried again or given up.
            if (failure.kind() == store::Failure::Kind::Database)
                throw;
            m_message->setText(failure.message());
            return;
        }
        marked = true;
    });
    if (marked)
        QDialog::accept();
}

} // namespace ui
