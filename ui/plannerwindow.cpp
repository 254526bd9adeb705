/*
 * Turns a line's odds, terms and limits into planned stakes, and shows, copies or records them. An
 * edit leads to recompute(), which either shows a problem at once or hands the fields' texts,
 * numbered by m_asked, to a worker thread. The answer returns on the window's thread to
 * planArrived(), which drops it unless its number is still the newest. m_filling keeps the
 * window's own changes to its fields from starting calculations; the opening calls clear it and
 * recompute once at the end. A re-plan takes the same path with the placed legs locked.
 */
#include "ui/plannerwindow.h"

#include "calc/settlement.h"
#include "store/bookmakerterms.h"
#include "store/localdb.h"
#include "store/shown.h"
#include "ui/accessiblenames.h"
#include "ui/guard.h"
#include "ui/linemovednotice.h"
#include "ui/messagebox.h"
#include "ui/numericedit.h"
#include "ui/placingtexts.h"
#include "ui/style.h"
#include "ui/tradeline.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace ui {

namespace {

using calc::planner::Mode;
using calc::planner::Plan;
using calc::planner::PlanError;
using calc::planner::PlanInput;
using plannerwindow::ofOutcome;
namespace names = plannerwindow;

// Suggestions only: the combo box that lists them is editable, so a step such as 0.25 can be typed
// as well.
const QStringList stepChoices{QStringLiteral("0.01"), QStringLiteral("0.1"), QStringLiteral("0.5"), QStringLiteral("1"),
                              QStringLiteral("2"),    QStringLiteral("5"),   QStringLiteral("10")};
// The terms of a row whose bookmaker has none remembered, and of a row just built.
const QString defaultCommission = QStringLiteral("0");
const QString defaultStep = QStringLiteral("0.01");
const QString noFigure = QStringLiteral("-");

// The keys of each outcome's row, by its number: copying its stake, locking it.
QKeySequence copyKey(std::size_t leg)
{
    // Relies on Qt's digit keys having consecutive codes: leg 0 gets Ctrl+1 and leg 2 gets Ctrl+3.
    return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(leg)));
}
QKeySequence lockKey(std::size_t leg)
{
    return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + int(leg)));
}
const QKeySequence recordKey(Qt::CTRL | Qt::Key_R);

// Plain text, so a player or bookmaker name that happens to contain markup is shown as it is
// written.
QLabel *plainLabel(QWidget *parent, const QString &name, const QString &text = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string toStd(const QString &text)
{
    return text.toStdString();
}

// A commission or step the planner would take, so only such texts are remembered.
bool isKeepable(const QString &commission, const QString &step)
{
    // Text that does not parse throws and counts as not keepable, as happens halfway through
    // typing. A commission of 0 or 100 is allowed, a step of 0 is not: "2" with "0.5" passes, "2"
    // with "0" fails.
    try {
        const calc::exact::Rational c = calc::exact::ParseDecimal(toStd(commission));
        const calc::exact::Rational s = calc::exact::ParseDecimal(toStd(step));
        return c >= 0 && c <= 100 && s > 0;
    } catch (const std::exception &) {
        return false;
    }
}

// Money with its sign, to the cent, as a re-plan compares two: "+4.79", "−4.12", "0.00". Every stake is in whole
// cents, so an outcome's profit misses whole cents only by its winning return, which the bookmaker pays rounded to
// the cent: rounded so, the figure is what the trader will be paid.
QString signedMoney(const calc::exact::Rational &value)
{
    // Rounded before the sign is chosen, so -0.004 becomes zero and shows as "0.00" with no minus.
    // The size is formatted without its sign, and the sign is put in front afterwards.
    const calc::exact::Rational cents = calc::exact::RoundHalfEven(value, 2);
    const QString text = fromStd(calc::exact::FormatRounded(cents < 0 ? calc::exact::Rational(-cents) : cents, 2));
    const qsizetype point = text.indexOf(u'.');
    // Fills up to two decimals: in "4.8" the point is at index 1, so the text is padded to 4
    // characters, "4.80"; "12" has no point and becomes "12.00".
    const QString twoPlaces = point < 0 ? text + QStringLiteral(".00") : text.leftJustified(point + 3, u'0');
    if (cents > 0)
        return u'+' + twoPlaces;
    return cents < 0 ? u'\u2212' + twoPlaces : twoPlaces;
}

// For figures the journal keeps as text: an empty one becomes a dash, and one that does not parse
// is shown unchanged instead of failing the whole line.
QString signedMoney(const QString &stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return noFigure;
    try {
        return signedMoney(calc::exact::ParseDecimal(toStd(text)));
    } catch (const std::exception &) {
        return text; // shown as the journal keeps it
    }
}

// Spaces around the name and the case of its letters do not count, so "velvet odds " and "Velvet
// Odds" are the same bookmaker.
bool sameBookmaker(const QString &a, const QString &b)
{
    return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive) == 0;
}

// One row of a re-plan: the outcome, the leg that stands for it and the figures it starts from.
struct ReplanRow
{
    PlannerLeg shown; // the outcome, the leg's bookmaker, its odds (accepted, or planned)
    QString commission;
    QString stake;
    // Set just for a leg still to place. It stays 0 for a placed leg and for an outcome whose legs
    // are all gone; recordReplan() passes that 0 on for the latter.
    std::int64_t legId = 0;
    bool placed = false;
    // The stake of a leg still to place, in cents, which releaseHeldStakes() gives back to the
    // account. For a placed leg it stays 0, since that money is really staked.
    long long heldCents = 0;
};

// Either rows or a problem: each refusal returns no rows together with its text, and a successful
// result leaves the text empty.
struct ReplanRows
{
    std::vector<ReplanRow> rows;
    QString problem;
};

// Per outcome the one leg still standing, placed or to place; where each of its legs was rejected (or voided),
// the last of them, to be placed again at its bookmaker.
ReplanRows replanRowsOf(const journal::JournalTrade &trade)
{
    using journal::LegPlacement;
    // The state is tested before the legs are looked at, so a settled or void trade gets the
    // message about its state and not one about its outcomes.
    if (trade.state == journal::TradeState::Settled)
        return {{}, PlannerWindow::tr("Trade %1 is settled: its legs stay as they are").arg(trade.id)};
    if (trade.state == journal::TradeState::Void)
        return {{}, PlannerWindow::tr("Trade %1 is void: no leg of it stands to re-plan").arg(trade.id)};
    const QStringList outcomes = trade.outcomes();
    if (outcomes.size() < 2 || outcomes.size() > 3)
        return {{},
                PlannerWindow::tr("Trade %1 backs %2 outcomes: the planner plans two or three")
                    .arg(trade.id)
                    .arg(outcomes.size())};
    ReplanRows result;
    for (const QString &outcome : outcomes) {
        const journal::JournalLeg *standing = nullptr;
        const journal::JournalLeg *gone = nullptr;
        for (const journal::JournalLeg &leg : trade.legs) {
            if (leg.outcome != outcome)
                continue;
            // Overwritten by each further leg that is no longer open, so it ends at the last one
            // in the trade's order.
            if (leg.state != journal::LegState::Open) {
                gone = &leg;
                continue;
            }
            // One row can stand for one open leg. With two on the same outcome the stakes could
            // not be told apart, so the whole trade is refused.
            if (standing)
                return {{},
                        PlannerWindow::tr("Trade %1 has more than one leg on %2 placed or to place: re-plan it in "
                                          "the journal, leg by leg")
                            .arg(trade.id)
                            .arg(shownOutcome(outcome))};
            standing = &leg;
        }
        // Needs each outcome listed by the trade to have at least one leg in trade.legs: where no
        // open leg was found, the last one gone is read.
        const journal::JournalLeg &leg = standing ? *standing : *gone;
        const QString planned = leg.plannedOdds.isEmpty() ? leg.odds : leg.plannedOdds;
        ReplanRow row;
        row.placed = standing && leg.placement == LegPlacement::Placed;
        // An open leg shows its current odds, which for a placed one are those accepted. A leg
        // that is gone goes back to its planned odds: planned at 2.10 and now holding 2.05, it
        // starts again at 2.10. Without a plan its own odds are used.
        row.shown = {outcome, leg.bookmaker, standing ? leg.odds : planned};
        row.commission = leg.commission;
        row.stake = leg.stake;
        // A placed leg and a replaced one keep the zero defaults, so they neither name a leg to
        // revise nor free any money.
        if (standing && !row.placed) {
            row.legId = leg.id;
            row.heldCents = leg.stakeCents;
        }
        result.rows.push_back(row);
    }
    return result;
}

// With nothing placed yet a re-plan stakes what the trade was to stake, when every leg is staked in the base
// currency; otherwise the trader types it.
QString replanTotal(const std::vector<ReplanRow> &rows, const std::vector<journal::PlanningAccount> &accounts)
{
    calc::exact::Rational total;
    try {
        // Adds up the stakes of all rows: 49.50 and 50.50 give a total of 100. Amounts in
        // different currencies cannot be added, so one foreign account is enough to leave the
        // total empty. Without accounts there is no currency to compare, and the stakes are simply
        // added.
        for (std::size_t leg = 0; leg < rows.size(); ++leg) {
            if (leg < accounts.size() && accounts[leg].account.currency != accounts[leg].baseCurrency)
                return {};
            total += calc::exact::ParseDecimal(toStd(rows[leg].stake.trimmed()));
        }
    } catch (const std::exception &) {
        // One stake that does not parse voids the sum, since a total of the remaining legs would
        // be too small without anyone noticing.
        return {};
    }
    return fromStd(calc::exact::FormatExact(total, 2));
}

// What the notice follows: the line's outcomes with the odds the window was filled with.
ShownLine shownLineOf(const PlannerLine &line)
{
    ShownLine shown;
    shown.identity = line.identity;
    for (const PlannerLeg &leg : line.legs)
        shown.outcomes.push_back({leg.player, leg.bookmaker, leg.odds});
    return shown;
}

} // namespace

// Plans on a thread of its own. The window hands it every input; it works on the newest it holds, skips those a
// newer one replaced while it was busy, and hands each answer back with the number of the input it answers.
class PlanWorker final
{
    Q_DISABLE_COPY_MOVE(PlanWorker)

public:
    using Deliver = std::function<void(quint64 asked, calc::planner::PlanResult result)>;

    // The callback runs on the worker's thread, so it must not touch widgets itself. The window
    // passes one that does no more than queue a call to its own thread.
    explicit PlanWorker(Deliver deliver) : m_deliver(std::move(deliver)), m_thread([this] { run(); }) {}
    // Waits for a calculation under way to finish, so closing down can take as long as one plan.
    // An input still waiting is dropped, because run() tests m_stop before it takes a job.
    ~PlanWorker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    // One slot and not a queue: if inputs 5, 6 and 7 arrive while 4 is being worked on, 7 replaces
    // the others and is planned next.
    void plan(quint64 asked, PlanInput input)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_next = std::make_pair(asked, std::move(input));
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::pair<quint64, PlanInput> job;
            {
                std::unique_lock lock(m_mutex);
                // The condition is tested before sleeping and after each wake-up. That covers both
                // a wake-up without cause and an input that came in while the last plan was being
                // made, when nobody was waiting for the signal.
                m_wake.wait(lock, [this] { return m_stop || m_next; });
                if (m_stop)
                    return;
                job = std::move(*m_next);
                // An optional that was moved from still counts as filled. Without the reset the
                // loop would take the emptied input for a new job.
                m_next.reset();
            }
            // Runs with the lock released, so the window can hand in a newer input meanwhile
            // without waiting for this one.
            m_deliver(job.first, calc::planner::MakePlan(job.second)); // never throws
        }
    }

    Deliver m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::pair<quint64, PlanInput>> m_next;
    bool m_stop = false;
    std::thread m_thread; // last: it starts once the rest is in place
};

// The store of remembered terms may be null: rows then start with the default terms and nothing is
// saved. The window does not own it, so the store must outlive the window. The controls are built
// and named before signals are connected, so building them starts no calculation, and the worker
// is there before the constructor returns, as recompute() needs it.
PlannerWindow::PlannerWindow(store::BookmakerTermsStore *terms, QWidget *parent) : QWidget(parent), m_terms(terms)
{
    setObjectName(names::window);
    setWindowFlag(Qt::Window);
    setWindowTitle(tr("Stake planner - Velmora"));
    new QVBoxLayout(this);
    // At the top, where it is seen at once, and first for Tab (made first, before the controls it is about).
    m_notice = new LineMovedNotice(this);
    layout()->addWidget(m_notice);
    setupLegs();
    m_firstToPlace = plainLabel(this, names::firstToPlace); // under the legs it is about
    setTextColour(m_firstToPlace, Ink::Figure);
    m_firstToPlace->hide();
    layout()->addWidget(m_firstToPlace);
    setupSummary();
    // Named before any line too: a row hidden for a two-way line is still listed to a screen reader.
    for (std::size_t leg = 0; leg < m_legs.size(); ++leg)
        nameControls(leg);
    a11y::presentAsWindow(*this);
    a11y::nameEditorParts(*this);
    setupTabOrder();

    for (std::size_t leg = 0; leg < m_legs.size(); ++leg) {
        const LegControls &c = m_legs[leg];
        for (QLineEdit *edit : {c.odds, c.lockedStake, c.cap})
            connect(edit, &QLineEdit::textChanged, this, [this] { recompute(); });
        // Commission and step belong to the bookmaker and not to this line alone, so they pass
        // through termsEdited(), which may save them and then recomputes. The fields connected
        // above lead straight to a calculation.
        connect(c.commission, &QLineEdit::textChanged, this, [this, leg] { termsEdited(leg); });
        connect(c.step, &QComboBox::currentTextChanged, this, [this, leg] { termsEdited(leg); });
        connect(c.lock, &QCheckBox::toggled, this, [this, leg](bool locked) { lockToggled(leg, locked); });
        connect(c.copy, &QPushButton::clicked, this, [this, leg] { copyStake(leg); });
    }
    connect(m_total, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
    connect(m_record, &QPushButton::clicked, this, &PlannerWindow::recordTrade);
    connect(m_recordReplan, &QPushButton::clicked, this, &PlannerWindow::recordReplan);
    connect(m_notice, &LineMovedNotice::newOddsTaken, this, &PlannerWindow::takeNewOdds);

    // Answers come back on the window's thread, by a queued call; one for a window already gone is dropped.
    m_worker = std::make_unique<PlanWorker>([this](quint64 asked, calc::planner::PlanResult result) {
        QMetaObject::invokeMethod(
            this, [this, asked, result = std::move(result)] { planArrived(asked, result); }, Qt::QueuedConnection);
    });
}

// Has to be defined in this file, the place where PlanWorker is a complete type.
PlannerWindow::~PlannerWindow()
{
    m_worker.reset(); // the thread ends before anything it could call back into
}

void PlannerWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the planner, as it hides a bookmaker window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Row by row through the outcomes, then the total, the mode and the record button.
void PlannerWindow::setupTabOrder()
{
    QList<QWidget *> order;
    for (const LegControls &c : m_legs)
        order << c.odds << c.commission << c.step << c.lock << c.lockedStake << c.copy << c.cap;
    order << m_total << m_mode << m_openAccounts << m_record << m_recordReplan;
    // Each call links two neighbours, so the pairs must be set in list order to form one unbroken
    // chain.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void PlannerWindow::setupLegs()
{
    auto *grid = new QGridLayout;
    // The cast holds because the constructor installs a QVBoxLayout before it calls this;
    // setupSummary() relies on the same.
    static_cast<QVBoxLayout *>(layout())->addLayout(grid);
    const QStringList headers{tr("Outcome"),    tr("Bookmaker"), tr("Odds"),  tr("Commission %"),
                              tr("Stake step"), tr("Lock"),      tr("Stake"), QString(),
                              tr("Return"),     tr("Profit"),    tr("Cap"),   tr("Account")};
    for (int column = 0; column < headers.size(); ++column) {
        QLabel *header = plainLabel(this, QStringLiteral("header%1").arg(column), headers[column]);
        header->setFont(boldFont());
        grid->addWidget(header, 0, column);
    }
    for (std::size_t leg = 0; leg < m_legs.size(); ++leg) {
        LegControls &c = m_legs[leg];
        // Row 0 of the grid holds the headers, so outcome 0 sits in row 1. The object names count
        // from 1 too.
        const int row = int(leg) + 1;
        const std::size_t n = leg + 1;
        c.player = plainLabel(this, ofOutcome(names::player, n));
        c.bookmaker = plainLabel(this, ofOutcome(names::bookmaker, n));
        c.bookmaker->setFont(boldFont());
        c.odds = new QLineEdit(this);
        c.odds->setObjectName(ofOutcome(names::odds, n));
        c.odds->setFixedWidth(64);
        c.commission = new QLineEdit(defaultCommission, this);
        c.commission->setObjectName(ofOutcome(names::commission, n));
        c.commission->setFixedWidth(56);
        c.step = new QComboBox(this);
        c.step->setObjectName(ofOutcome(names::step, n));
        c.step->setEditable(true);
        // Enter in the editable box then takes the typed step without adding it to the list of
        // suggestions.
        c.step->setInsertPolicy(QComboBox::NoInsert);
        c.step->addItems(stepChoices);
        c.step->setCurrentText(defaultStep);
        c.lock = new QCheckBox(this);
        c.lock->setObjectName(ofOutcome(names::lock, n));
        c.lockedStake = new NumericEdit(NumericEdit::Kind::Amount, this);
        c.lockedStake->setObjectName(ofOutcome(names::lockedStake, n));
        c.lockedStake->setFixedWidth(80);
        // Stays off until the row is locked; lockToggled() switches it together with the total.
        c.lockedStake->setEnabled(false);
        c.stake = plainLabel(this, ofOutcome(names::stake, n), noFigure);
        c.stake->setFont(boldFont());
        c.stake->setMinimumWidth(72);
        c.stake->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c.stake->setTextInteractionFlags(Qt::TextSelectableByMouse);
        c.copy = new QPushButton(tr("Copy"), this);
        c.copy->setObjectName(ofOutcome(names::copyStake, n));
        c.copy->setAutoDefault(false);
        c.copy->setShortcut(copyKey(leg)); // a hidden row's keys do nothing
        c.lock->setShortcut(lockKey(leg));
        c.returned = plainLabel(this, ofOutcome(names::returned, n), noFigure);
        c.returned->setMinimumWidth(72);
        c.returned->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c.profit = plainLabel(this, ofOutcome(names::profit, n), noFigure);
        c.profit->setMinimumWidth(64);
        c.profit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setTextColour(c.profit, Ink::Figure);
        c.cap = new NumericEdit(NumericEdit::Kind::Amount, this);
        c.cap->setObjectName(ofOutcome(names::cap, n));
        c.cap->setFixedWidth(80);
        c.account = plainLabel(this, ofOutcome(names::account, n));

        // The box keeps its own width (its focus frame then covers it) when a placed row's "Placed" widens the
        // column; the stakes stay in line at its right.
        c.lock->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto *lockBox = new QHBoxLayout;
        lockBox->addWidget(c.lock);
        lockBox->addStretch(1);
        lockBox->addWidget(c.lockedStake);
        lockBox->addStretch(1);
        grid->addWidget(c.player, row, 0);
        grid->addWidget(c.bookmaker, row, 1);
        grid->addWidget(c.odds, row, 2);
        grid->addWidget(c.commission, row, 3);
        grid->addWidget(c.step, row, 4);
        grid->addLayout(lockBox, row, 5);
        grid->addWidget(c.stake, row, 6, Qt::AlignRight);
        grid->addWidget(c.copy, row, 7);
        grid->addWidget(c.returned, row, 8, Qt::AlignRight);
        grid->addWidget(c.profit, row, 9, Qt::AlignRight);
        grid->addWidget(c.cap, row, 10);
        grid->addWidget(c.account, row, 11);
    }
}

void PlannerWindow::setupSummary()
{
    auto *box = static_cast<QVBoxLayout *>(layout());
    auto *settings = new QHBoxLayout;
    box->addLayout(settings);
    QLabel *totalCaption = plainLabel(this, QStringLiteral("totalCaption"), tr("&Total:"));
    totalCaption->setTextFormat(Qt::AutoText); // for the mnemonic; the caption is ours
    m_total = new NumericEdit(NumericEdit::Kind::Amount, this);
    m_total->setObjectName(names::total);
    m_total->setAccessibleName(tr("Total to stake"));
    m_total->setFixedWidth(100);
    m_total->setToolTip(keyToolTip(tr("The total to stake on the line"), QKeySequence(Qt::ALT | Qt::Key_T)));
    totalCaption->setBuddy(m_total);
    QLabel *modeCaption = plainLabel(this, QStringLiteral("modeCaption"), tr("&Profit:"));
    modeCaption->setTextFormat(Qt::AutoText);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(names::mode);
    m_mode->setAccessibleName(tr("Where the profit goes"));
    m_mode->setToolTip(
        keyToolTip(tr("The same profit on every outcome, or all of it on one"), QKeySequence(Qt::ALT | Qt::Key_P)));
    modeCaption->setBuddy(m_mode);
    settings->addWidget(totalCaption);
    settings->addWidget(m_total);
    settings->addSpacing(16);
    settings->addWidget(modeCaption);
    settings->addWidget(m_mode);
    settings->addStretch(1);

    auto *figures = new QHBoxLayout;
    box->addLayout(figures);
    m_staked = plainLabel(this, names::staked);
    m_staked->setAccessibleName(tr("Total staked"));
    m_worst = plainLabel(this, names::worst);
    m_worst->setAccessibleName(tr("Worst case"));
    figures->addWidget(m_staked);
    figures->addSpacing(16);
    figures->addWidget(m_worst);
    figures->addStretch(1);

    m_verdict = plainLabel(this, names::verdict);
    m_verdict->setFont(boldFont(10));
    m_verdict->setAccessibleName(tr("Verdict"));
    box->addWidget(m_verdict);
    m_message = plainLabel(this, names::message);
    m_message->setAccessibleName(tr("Problem"));
    setTextColour(m_message, Ink::Alert);
    box->addWidget(m_message);
    m_held = plainLabel(this, names::held);
    m_held->setAccessibleName(tr("Cap that holds the plan back"));
    box->addWidget(m_held);
    m_replanLine = plainLabel(this, names::replan);
    m_replanLine->setFont(boldFont(10));
    m_replanLine->setAccessibleName(tr("Re-plan"));
    m_replanLine->hide(); // while re-planning a trade
    box->addWidget(m_replanLine);
    m_replanned = plainLabel(this, names::replanned);
    m_replanned->setAccessibleName(tr("Re-plan recorded"));
    m_replanned->hide();
    box->addWidget(m_replanned);

    auto *buttons = new QHBoxLayout;
    box->addLayout(buttons);
    m_openAccounts = new QPushButton(tr("Accounts..."), this);
    m_openAccounts->setObjectName(names::openAccounts);
    m_openAccounts->setAccessibleName(tr("Open the accounts window"));
    m_openAccounts->setAutoDefault(false);
    m_openAccounts->hide(); // until the session has accounts
    buttons->addWidget(m_openAccounts);
    buttons->addStretch(1);
    m_record = new QPushButton(tr("Record trade"), this);
    m_record->setObjectName(names::recordTrade);
    m_record->setAccessibleName(tr("Record trade"));
    m_record->setAutoDefault(false);
    // Switched on by updateActions() once there is both a recorder and a plan for the current
    // input.
    m_record->setEnabled(false);
    m_record->setShortcut(recordKey);
    m_record->setToolTip(keyToolTip(tr("Record the trade in the journal"), recordKey));
    buttons->addWidget(m_record);
    // In the record button's place while re-planning, with its key: one of the two is shown at a time.
    m_recordReplan = new QPushButton(tr("Record re-plan"), this);
    m_recordReplan->setObjectName(names::recordReplan);
    m_recordReplan->setAccessibleName(tr("Record re-plan"));
    m_recordReplan->setAutoDefault(false);
    m_recordReplan->setEnabled(false);
    m_recordReplan->setShortcut(recordKey);
    m_recordReplan->setToolTip(
        keyToolTip(tr("Record the stakes still to place in the journal, in place of their plan"), recordKey));
    m_recordReplan->hide();
    buttons->addWidget(m_recordReplan);
}

QString PlannerWindow::legName(std::size_t leg) const
{
    // Goes from the bookmaker to the player and then to a number, so a row has a name even before
    // any line is loaded: row 0 is then "outcome 1". readInput() gives the planner the same name.
    if (leg < m_line.legs.size()) {
        const QString bookmaker = m_line.legs[leg].bookmaker.trimmed();
        if (!bookmaker.isEmpty())
            return bookmaker;
        if (!m_line.legs[leg].player.trimmed().isEmpty())
            return m_line.legs[leg].player.trimmed();
    }
    return tr("outcome %1").arg(leg + 1);
}

// Names and tool tips are built from legName(), so m_line must hold the new line before this runs;
// fill() stores it first and then calls this for each row it shows.
void PlannerWindow::nameControls(std::size_t leg)
{
    const LegControls &c = m_legs[leg];
    const QString name = legName(leg);
    c.odds->setAccessibleName(tr("Odds on %1").arg(name));
    c.commission->setAccessibleName(tr("Commission on %1").arg(name));
    c.step->setAccessibleName(tr("Stake step on %1").arg(name));
    c.lock->setAccessibleName(tr("Lock the stake on %1").arg(name));
    c.lockedStake->setAccessibleName(tr("Locked stake on %1").arg(name));
    c.copy->setAccessibleName(tr("Copy the stake on %1").arg(name));
    c.cap->setAccessibleName(tr("Cap on %1").arg(name));
    c.account->setAccessibleName(tr("Account at %1").arg(name));
    nameFigures(leg);
    a11y::nameEditorParts(*this);
    c.copy->setToolTip(keyToolTip(
        tr("Copy the stake on %1 to the clipboard, for the bet slip").arg(store::shownText(name)), copyKey(leg)));
    c.lock->setToolTip(keyToolTip(tr("Fix the stake on %1 (a maximum bet or a stake already placed); "
                                     "the total is then not capped")
                                      .arg(store::shownText(name)),
                                  lockKey(leg)));
}

// The row's figures read with their figure: "Stake on Velvet Odds: 49.5", "Profit if Home wins: 1.2".
void PlannerWindow::nameFigures(std::size_t leg)
{
    const LegControls &c = m_legs[leg];
    // A return or a profit depends on who wins, so it is named after the outcome, while the stake
    // is named after the bookmaker. The figures are read from the labels, so the labels must be
    // set before this is called.
    const QString player = leg < m_line.legs.size() ? shownOutcome(m_line.legs[leg].player.trimmed()) : QString();
    const QString who = player.isEmpty() ? tr("outcome %1").arg(leg + 1) : player;
    a11y::nameFigure(c.stake, tr("Stake on %1").arg(legName(leg)), c.stake->text());
    a11y::nameFigure(c.returned, tr("Return if %1 wins").arg(who), c.returned->text());
    a11y::nameFigure(c.profit, tr("Profit if %1 wins").arg(who), c.profit->text());
}

// The summary's labels show a caption with the figure; their names say what the figure is.
void PlannerWindow::nameSummary(const QString &staked, const QString &worst)
{
    a11y::nameFigure(m_staked, tr("Total staked"), staked);
    a11y::nameFigure(m_worst, tr("Worst case"), worst);
    // This one and the two below are read from their labels, which must already hold the new text.
    a11y::nameFigure(m_verdict, tr("Verdict"), m_verdict->text());
    a11y::nameFigure(m_message, tr("Problem"), m_message->text());
    a11y::nameFigure(m_replanLine, tr("Re-plan"), m_replanLine->text());
}

void PlannerWindow::openFor(const PlannerLine &line)
{
    guarded([&] {
        // Cleared before fill(), which looks at m_replan to choose the title and the record button
        // and to decide whether held stakes are released.
        m_replan.reset();
        fill(line);
    });
    // Cleared once more outside guarded(): if fill() stopped halfway, the flag would stay set and
    // later edits would be ignored.
    m_filling = false;
    recompute();
}

void PlannerWindow::openForReplan(const journal::JournalTrade &trade)
{
    guarded([&] { fillReplan(trade); });
    m_filling = false;
    recompute();
}

// The rows, the total and the mode for the line, nothing locked; the accounts read for its bookmakers.
void PlannerWindow::fill(const PlannerLine &line)
{
    // Setting the fields emits the same signals as typing does. Without this flag each row would
    // start a calculation on a half-filled window, and the terms just loaded would be treated as
    // edited.
    m_filling = true;
    m_line = line;
    // A line shorter than the window hides the rows left over, and legs beyond the last row are
    // not taken in. readInput() uses the same limit.
    const std::size_t legs = std::min(line.legs.size(), m_legs.size());
    for (std::size_t leg = 0; leg < m_legs.size(); ++leg) {
        LegControls &c = m_legs[leg];
        const bool shown = leg < legs;
        for (QWidget *w :
             std::initializer_list<QWidget *>{c.player, c.bookmaker, c.odds, c.commission, c.step, c.lock,
                                              c.lockedStake, c.stake, c.copy, c.returned, c.profit, c.cap, c.account})
            w->setVisible(shown);
        if (!shown)
            continue;
        const PlannerLeg &in = line.legs[leg];
        c.player->setText(store::shownText(shownOutcome(in.player)));
        c.player->setToolTip(Qt::convertFromPlainText(store::shownText(shownOutcome(in.player))));
        c.bookmaker->setText(store::shownText(in.bookmaker));
        c.bookmaker->setToolTip(Qt::convertFromPlainText(store::shownText(in.bookmaker)));
        c.odds->setText(store::shownText(in.odds.trimmed()));
        // Stays empty without a store, without a bookmaker name or when nothing is remembered; the
        // row then starts at 0 % commission and a step of 0.01.
        std::optional<store::BookmakerTerms> kept;
        if (m_terms && !in.bookmaker.trimmed().isEmpty())
            kept = m_terms->find(in.bookmaker);
        c.commission->setText(kept ? kept->commission : defaultCommission);
        c.step->setCurrentText(kept ? kept->step : defaultStep);
        // Unchecking a locked row still runs lockToggled(), but its recompute() returns at once
        // while m_filling is set. The enabled states it touches are set again further down.
        c.lock->setChecked(false);
        // From here on the row is freed from what fillReplan() may have set for a placed leg: the
        // caption, the read-only fields and the controls switched off. The same controls serve for
        // each line opened.
        c.lock->setEnabled(true);
        c.lock->setText({});
        c.cap->clear();
        c.cap->setEnabled(true);
        c.lockedStake->clear();
        c.lockedStake->setEnabled(false);
        for (QLineEdit *edit : {c.odds, c.commission, c.lockedStake})
            edit->setReadOnly(false);
        c.step->setEnabled(true);
        nameControls(leg);
    }
    m_total->setText(line.tradeAmount.trimmed());
    m_total->setEnabled(true);
    // Rebuilt for each line so that the index can be read directly: entry 0 shares the profit, and
    // entry n puts it all on leg n - 1. readInput() relies on this order.
    m_mode->clear();
    m_mode->addItem(tr("Same profit on every outcome"));
    for (std::size_t leg = 0; leg < legs; ++leg) {
        const QString player = shownOutcome(line.legs[leg].player.trimmed());
        m_mode->addItem(tr("All the profit on %1").arg(player.isEmpty() ? tr("outcome %1").arg(leg + 1) : player));
    }
    m_mode->setCurrentIndex(0);
    m_notice->follow(shownLineOf(line));
    // Must follow the assignment to m_line, whose legs name the bookmakers to read. With m_replan
    // set it also frees the stakes the trade itself holds.
    readAccounts();
    // Comes after the rows are filled, because it rewrites the label of the bookmaker that should
    // go first.
    showFirstToPlace();
    // The two record buttons share one shortcut, so the visible one has to be the one that fits
    // what is loaded.
    m_record->setVisible(!m_replan);
    m_recordReplan->setVisible(bool(m_replan));
    m_replanLine->setVisible(bool(m_replan));
    m_replanLine->clear();
    m_replanned->clear();
    m_replanned->setVisible(bool(m_replan));
    setWindowTitle(m_replan ? tr("Re-plan trade %1 - Velmora").arg(m_replan->tradeId) : tr("Stake planner - Velmora"));
    m_filling = false;
}

// The trade's outcomes as rows: a placed leg locked as the bookmaker took it, read-only; the others as planned.
void PlannerWindow::fillReplan(const journal::JournalTrade &trade)
{
    const ReplanRows found = replanRowsOf(trade);
    // A trade that cannot be re-planned is stored here too, with its problem and no legs. The
    // window then shows no rows, and recompute() shows the problem instead of planning.
    Replan replan{trade.id, trade.recordedProfit, {}, found.problem};
    PlannerLine line{{}, {}, trade.sport, trade.eventDate, std::nullopt};
    for (const ReplanRow &row : found.rows) {
        line.legs.push_back(row.shown);
        // Both lists grow together, so one index means the same outcome in m_line.legs, in
        // m_replan->legs and in the window's rows.
        replan.legs.push_back({row.legId, row.placed, row.heldCents});
    }
    // Stored before fill(), which reads it for the title, the buttons and the accounts.
    m_replan = std::move(replan);
    fill(line);
    // fill() cleared the flag at its end, and the changes below would again look like edits.
    m_filling = true;
    bool anyPlaced = false;
    for (std::size_t leg = 0; leg < found.rows.size() && leg < m_legs.size(); ++leg) {
        const ReplanRow &row = found.rows[leg];
        LegControls &c = m_legs[leg];
        const QString commission = row.commission.trimmed().isEmpty() ? defaultCommission : row.commission.trimmed();
        if (!row.placed) {
            // The bookmaker's remembered terms, or else the commission the leg was planned with.
            if (!m_terms || !m_terms->find(row.shown.bookmaker))
                c.commission->setText(commission);
            continue;
        }
        anyPlaced = true;
        c.commission->setText(commission);
        {
            // With its signal let through, the box would run lockToggled(), which can put the
            // stake of an earlier plan into the empty field and moves the focus there. What else
            // it does, enabling the stake and switching off the total, is done by hand below.
            const QSignalBlocker block(c.lock);
            c.lock->setChecked(true);
        }
        c.lock->setEnabled(false);
        c.lock->setText(tr("Placed"));
        c.lockedStake->setText(row.stake.trimmed());
        // Enabled but read-only: the stake can still be focused, read out and selected, just not
        // changed.
        c.lockedStake->setEnabled(true);
        for (QLineEdit *edit : {c.odds, c.commission, c.lockedStake})
            edit->setReadOnly(true);
        c.step->setEnabled(false);
        c.cap->setEnabled(false);
        const QString name = legName(leg);
        // Replaces the name and tool tip that nameControls() gave the box during fill(), since
        // there is no longer anything to lock.
        c.lock->setAccessibleName(tr("Placed at %1: its stake stays as it is").arg(name));
        c.lock->setToolTip(plainToolTip(tr("Placed at %1 at these odds and this stake").arg(store::shownText(name))));
        c.lockedStake->setAccessibleName(tr("Stake placed at %1").arg(name));
    }
    m_total->setEnabled(!anyPlaced); // placed stakes leave the total open
    // Needs the accounts that fill() has just read, to see whether all stakes are in the base
    // currency. With a placed leg the total follows from the plan, so the field is emptied.
    m_total->setText(anyPlaced ? QString() : replanTotal(found.rows, m_accounts));
    m_filling = false;
}

void PlannerWindow::setRecorder(Recorder recorder)
{
    m_recorder = std::move(recorder);
    updateActions();
}

void PlannerWindow::setReviser(Reviser reviser)
{
    m_reviser = std::move(reviser);
    updateActions();
}

void PlannerWindow::updateActions()
{
    // While a newer input is being planned, m_plan still holds the answer to the one before.
    // Testing both keeps an old stake from being copied or recorded beside fields that have
    // changed since.
    const bool current = m_plan && !isPlanning();
    m_record->setEnabled(m_recorder && current && !m_replan);
    m_recordReplan->setEnabled(m_reviser && current && anyToPlace());
    for (const LegControls &c : m_legs)
        c.copy->setEnabled(current);
}

QString PlannerWindow::message() const
{
    return m_message->text();
}

void PlannerWindow::setTermsProblem(const QString &problem)
{
    // Kept for the plans to come, where showPlan() shows it again. It is put on screen at once
    // only over a plan, because without one the label may be explaining why there is none.
    m_termsProblem = problem;
    if (m_plan) {
        m_message->setText(problem);
        a11y::nameFigure(m_message, tr("Problem"), problem);
    }
}

// The texts go out as typed; parsing them is left to the planner, whose refusal names the field
// and quotes the text.
PlanInput PlannerWindow::readInput() const
{
    PlanInput input;
    const std::size_t legs = std::min(m_line.legs.size(), m_legs.size());
    for (std::size_t leg = 0; leg < legs; ++leg) {
        const LegControls &c = m_legs[leg];
        input.legs.push_back(
            {toStd(legName(leg)), toStd(c.odds->text()), toStd(c.commission->text()), toStd(c.step->currentText())});
        // recompute() has already turned away an account without a rate, so the rate is left unset
        // just where no account was read for the leg.
        if (leg < m_accounts.size() && m_accounts[leg].rate)
            input.legs.back().rate = calc::exact::FormatExact(*m_accounts[leg].rate, 10);
        input.legs.back().cap = capOf(leg).text;
        // The locked stake is sent only with the box checked, so text left behind in the disabled
        // field has no effect.
        if (c.lock->isChecked()) {
            input.legs.back().locked = true;
            input.legs.back().lockedStake = toStd(c.lockedStake->text());
        }
    }
    input.total = toStd(m_total->text());
    // Entry 0 is the equal split, so entry 2 means leg 1. An empty combo box reports -1 and also
    // counts as the equal split.
    if (m_mode->currentIndex() > 0) {
        input.mode = Mode::AllOnOne;
        input.profitLeg = m_mode->currentIndex() - 1;
    }
    return input;
}

void PlannerWindow::recompute()
{
    if (m_filling)
        return;
    guarded([&] {
        m_replanned->clear(); // what was recorded is no longer what the window shows
        a11y::nameFigure(m_replanned, tr("Re-plan recorded"), {});
        // A trade that cannot be re-planned, or a leg the accounts rule out, is told at once, and nothing is planned.
        const QString problem = m_replan && !m_replan->problem.isEmpty() ? m_replan->problem : accountProblem();
        if (!problem.isEmpty()) {
            // Raising the number makes an answer still under way out of date, so it cannot
            // overwrite the problem shown here: with 7 being planned this becomes 8, and
            // planArrived() drops 7. m_answered moves along because no answer to 8 will come.
            ++m_asked;
            m_answered = m_asked;
            m_plan.reset();
            showFailure(problem);
            updateActions();
            return;
        }
        // The last plan stays on screen until the answer arrives, with its buttons switched off
        // just below. lockToggled() can still take its first guess from it.
        m_worker->plan(++m_asked, readInput());
        updateActions();
    });
}

void PlannerWindow::planArrived(quint64 asked, const calc::planner::PlanResult &result)
{
    if (asked != m_asked)
        return; // a newer input's answer is on its way
    guarded([&] {
        // Set before updateActions() runs, so that the buttons are judged with this answer counted
        // as arrived.
        m_answered = asked;
        if (const auto *error = std::get_if<PlanError>(&result)) {
            // The old plan goes with the refusal; otherwise it would pass for the answer to the
            // current input and could be recorded.
            m_plan.reset();
            showFailure(refusalText(*error));
        } else {
            // Stored before showPlan(), which reads the figures from m_plan and not from the
            // result.
            m_plan = std::get<Plan>(result);
            showPlan();
        }
        updateActions();
    });
}

void PlannerWindow::showPlan()
{
    const Plan &plan = *m_plan;
    for (std::size_t leg = 0; leg < plan.stakes.size(); ++leg) {
        const LegControls &c = m_legs[leg];
        c.stake->setText(fromStd(plan.stakeText(leg)));
        c.returned->setText(fromStd(plan.returnText(leg)));
        c.profit->setText(fromStd(plan.profitText(leg)));
    }
    const QString staked = fromStd(plan.stakedText());
    // The same figures twice: this text has no caption and goes into the accessible name, which
    // brings its own, while the label below shows caption and figure together.
    const QString worst = QStringLiteral("%1 (%2 %)").arg(fromStd(plan.worstText()), fromStd(plan.worstShareText()));
    m_staked->setText(tr("Staked: %1").arg(staked));
    m_worst->setText(tr("Worst case: %1 (%2 %)").arg(fromStd(plan.worstText()), fromStd(plan.worstShareText())));
    m_verdict->setText(verdictText(plan, profitLabel()));
    // Problems with remembering terms do not stop planning, so they appear beside a good plan.
    // When there are none, the empty text clears an earlier refusal.
    m_message->setText(m_termsProblem);
    if (plan.held) {
        const std::size_t leg = plan.held->leg;
        const QString cap = fromStd(plan.held->capText());
        // capOf() tells whether the limit was typed by the user or comes from the account. An
        // account's limit is then either its largest stake or its available money, and the wording
        // says which, since each is raised in a different way.
        if (!capOf(leg).fromAccount)
            m_held->setText(tr("Held to the %1 cap on %2").arg(cap, legName(leg)));
        else if (heldByLargestStake(leg))
            m_held->setText(tr("Held to the largest stake of %1 at %2").arg(cap, legName(leg)));
        else
            m_held->setText(tr("Held to the %1 available at %2").arg(cap, legName(leg)));
    } else {
        m_held->clear();
    }
    m_replanLine->setText(m_replan ? replanText(plan) : QString());
    // Runs after the labels are set, because the accessible names copy their text. It covers
    // hidden rows as well.
    for (std::size_t leg = 0; leg < m_legs.size(); ++leg)
        nameFigures(leg);
    nameSummary(staked, worst);
}

// The re-plan in one line: what is left to place and where, the worst case now and as the trade was recorded.
QString PlannerWindow::replanText(const Plan &plan) const
{
    // Reads m_replan without testing it; showPlan() calls this only while a trade is being
    // re-planned.
    QStringList places;
    for (std::size_t leg = 0; leg < plan.stakes.size() && leg < m_replan->legs.size(); ++leg) {
        if (!m_replan->legs[leg].placed)
            places << tr("%1 at %2").arg(fromStd(plan.stakeText(leg)), store::shownText(legName(leg)));
    }
    // Both worst cases go through the same rounding to cents, so equal figures look equal. A trade
    // recorded without a profit shows a dash as its planned figure.
    const QString worst = signedMoney(plan.worst);
    const QString planned = signedMoney(m_replan->plannedWorst);
    if (places.isEmpty())
        return tr("Nothing left to place: worst case %1 (planned %2)").arg(worst, planned);
    // At most three places can come up, because replanRowsOf() refuses a trade with more than
    // three outcomes. One place is used as it is, two or three are joined.
    QString listed = places.first();
    if (places.size() == 2)
        listed = tr("%1 and %2").arg(places[0], places[1]);
    else if (places.size() == 3)
        listed = tr("%1, %2 and %3").arg(places[0], places[1], places[2]);
    return tr("Place %1: worst case %2 (planned %3)").arg(listed, worst, planned);
}

bool PlannerWindow::anyToPlace() const
{
    // An outcome whose legs were all rejected counts as still to place, since its row is not
    // marked placed.
    return m_replan &&
           std::any_of(m_replan->legs.begin(), m_replan->legs.end(), [](const ReplanLeg &leg) { return !leg.placed; });
}

QString PlannerWindow::profitLabel() const
{
    // Taken from the plan and not from the combo box, so the name belongs to the figures in the
    // verdict. Where no outcome takes all the profit, or it has no name, a general wording is
    // returned.
    const QString target =
        m_plan && m_plan->mode == Mode::AllOnOne && std::size_t(m_plan->profitLeg) < m_line.legs.size()
            ? shownOutcome(m_line.legs[std::size_t(m_plan->profitLeg)].player.trimmed())
            : QString();
    return target.isEmpty() ? tr("the outcome") : target;
}

// The verdict with the figures calc gives it, in the user's language.
QString PlannerWindow::verdictText(const Plan &plan, const QString &profitLabel)
{
    using Kind = calc::planner::VerdictFigures::Kind;
    // The kind and the figures come together from calc, so the sentence cannot disagree with its
    // numbers. Breaking even leaves the switch and gets the last sentence.
    const calc::planner::VerdictFigures verdict = calc::planner::VerdictOf(plan);
    const QString profit = fromStd(verdict.profit);
    const QString staked = fromStd(verdict.staked);
    const QString share = fromStd(verdict.share);
    switch (verdict.kind) {
    case Kind::SureProfit:
        return tr("Sure profit %1 on %2 staked (%3 %)").arg(profit, staked, share);
    case Kind::ProfitIfWins:
        return tr("Profit %1 on %2 staked if %3 wins (%4 %), no loss otherwise")
            .arg(profit, staked, profitLabel, share);
    case Kind::BreaksEven:
        break;
    case Kind::Loses:
        return tr("No sure profit at these odds: the best plan loses %1").arg(profit);
    }
    return tr("No sure profit at these odds: the best plan breaks even");
}

// The field a refusal is about, named as the window names its controls.
QString PlannerWindow::fieldText(const PlanError &error) const
{
    using Field = PlanError::Field;
    // A negative leg means that the refusal is not about one outcome, as for the total; the name
    // is then empty.
    const QString leg = error.leg >= 0 ? legName(std::size_t(error.leg)) : QString();
    switch (error.field) {
    case Field::Odds:
        return tr("Odds on %1").arg(leg);
    case Field::Commission:
        return tr("Commission on %1").arg(leg);
    case Field::Step:
        return tr("Stake step on %1").arg(leg);
    case Field::Rate:
        return tr("Rate on %1").arg(leg);
    case Field::Cap:
        return tr("Cap on %1").arg(leg);
    case Field::LockedStake:
        return tr("Locked stake on %1").arg(leg);
    case Field::Total:
        return tr("Total");
    case Field::LockedOutcome:
        return tr("The locked outcome");
    case Field::ProfitOutcome:
        return tr("The outcome taking the profit");
    case Field::None:
        break;
    }
    return {};
}

// Why there is no plan, with the figures calc gives, in the user's language.
QString PlannerWindow::refusalText(const PlanError &error) const
{
    using Reason = PlanError::Reason;
    const QString field = fieldText(error);
    const QString leg = error.leg >= 0 ? legName(std::size_t(error.leg)) : QString();
    // What a figure means depends on the reason: the text typed for one that is not a number, but
    // the cap and then the step for a cap below its step. A figure that was not supplied becomes
    // an empty text, not an access past the end.
    const auto figure = [&](std::size_t index) {
        return index < error.figures.size() ? fromStd(error.figures[index]) : QString();
    };
    switch (error.reason) {
    case Reason::NotANumber:
        //: %1 names the field ("Odds on Velvet Odds"), %2 is the text typed in it
        return tr("%1: '%2' is not a valid number").arg(field, figure(0));
    case Reason::TooManyDecimals:
        return tr("%1: at most %2 decimals").arg(field, figure(0));
    case Reason::TooLarge:
        return tr("%1 must be at most %2").arg(field, figure(0));
    case Reason::NotAboveZero:
        return error.field == PlanError::Field::Total ? tr("The total must be above 0")
                                                      : tr("%1 must be above 0").arg(field);
    case Reason::NotAboveOne:
        return tr("%1 must be above 1").arg(field);
    case Reason::NotAPercentage:
        return tr("%1 must be from 0 to 100 %").arg(field);
    case Reason::Missing:
        return error.field == PlanError::Field::Total ? tr("Enter the total to stake")
                                                      : tr("Enter the locked stake on %1").arg(leg);
    case Reason::NoSuchOutcome:
        return tr("%1 must be 1 to %2").arg(field, figure(0));
    case Reason::OutcomeCount:
        return tr("A plan needs two or three outcomes");
    // A general failure has no sentence of its own here and falls through to calc's message at the
    // end, which is shown untranslated.
    case Reason::Failure:
        break;
    case Reason::CapBelowStep:
        return tr("The cap %1 on %2 is below its stake step (%3)").arg(figure(0), leg, figure(1));
    case Reason::OthersCannotBreakEven:
        return tr("No plan lets every other outcome break even at these odds");
    case Reason::TotalBelowStakes:
        return tr("The total %1 is below the smallest stakes (%2)").arg(figure(0), figure(1));
    case Reason::NotWithinCaps:
        return tr("No plan within the caps lets every other outcome break even");
    case Reason::NotWithinTotal:
        return tr("No plan within the total lets every other outcome break even");
    case Reason::NotWithLockedStake:
        return tr("No plan with this locked stake lets every other outcome break even");
    case Reason::NotWithLockedStakes:
        return tr("No plan with these locked stakes lets every other outcome break even");
    case Reason::TooManyStakes:
        return tr("Too many stakes to try: choose a larger stake step or a smaller total");
    }
    return fromStd(error.message);
}

void PlannerWindow::showFailure(const QString &message)
{
    // Clears the figures on screen but not m_plan; both callers drop the plan first. Stakes of an
    // earlier plan left standing beside a refusal could be taken for current ones.
    for (const LegControls &c : m_legs) {
        c.stake->setText(noFigure);
        c.returned->setText(noFigure);
        c.profit->setText(noFigure);
    }
    m_staked->clear();
    m_worst->clear();
    m_verdict->clear();
    m_held->clear();
    m_replanLine->clear();
    m_message->setText(message);
    for (std::size_t leg = 0; leg < m_legs.size(); ++leg)
        nameFigures(leg);
    nameSummary({}, {});
}

void PlannerWindow::lockToggled(std::size_t leg, bool locked)
{
    guarded([&] {
        LegControls &c = m_legs[leg];
        if (locked) {
            // Start from the stake planned so far, the usual first guess.
            if (c.lockedStake->text().isEmpty() && m_plan && leg < m_plan->stakes.size()) {
                // Blocked so that filling in the guess does not start a calculation of its own;
                // one follows at the end. The guess goes into an empty field only, so a stake
                // typed earlier survives unlocking and locking again.
                const QSignalBlocker block(c.lockedStake);
                c.lockedStake->setText(fromStd(m_plan->stakeText(leg)));
            }
        }
        c.lockedStake->setEnabled(locked);
        // All rows are asked, not just the one toggled: with rows 1 and 2 locked, unlocking row 1
        // must leave the total switched off.
        bool anyLocked = false;
        for (const LegControls &l : m_legs)
            anyLocked = anyLocked || l.lock->isChecked();
        m_total->setEnabled(!anyLocked); // a locked stake leaves the total open
        if (locked)
            c.lockedStake->setFocus();
    });
    recompute();
}

void PlannerWindow::termsEdited(std::size_t leg)
{
    // While the window fills itself, the terms come from the store or the trade, and there is
    // nothing to remember.
    if (m_filling)
        return;
    guarded([&] {
        const LegControls &c = m_legs[leg];
        const QString bookmaker = leg < m_line.legs.size() ? m_line.legs[leg].bookmaker.trimmed() : QString();
        const QString commission = c.commission->text().trimmed();
        const QString step = c.step->currentText().trimmed();
        // Half-typed terms are not saved. The return leaves just the lambda, so recompute() still
        // runs below and the planner can name the field that is wrong.
        if (!m_terms || bookmaker.isEmpty() || !isKeepable(commission, step))
            return;
        try {
            const store::BookmakerTerms terms{commission, step};
            // Compared first, so that typing a value back to what is already stored writes
            // nothing.
            if (m_terms->find(bookmaker) != terms)
                m_terms->save(bookmaker, terms);
        } catch (const store::Failure &failure) {
            // Planning goes on; only the remembering failed.
            m_termsProblem = tr("Terms of %1 not kept: %2").arg(bookmaker, failure.message());
        }
    });
    recompute();
}

void PlannerWindow::copyStake(std::size_t leg)
{
    guarded([&] {
        if (!m_plan || isPlanning() || leg >= m_plan->stakes.size())
            return;
        // The same stakeText() fills the stake label, so what is pasted into the bet slip matches
        // what the row shows.
        QGuiApplication::clipboard()->setText(fromStd(m_plan->stakeText(leg)));
    });
}

void PlannerWindow::recordTrade()
{
    guarded([&] {
        // The button is already off in these cases; they are tested again before anything is
        // written to the journal.
        if (!m_recorder || !m_plan || isPlanning() || m_replan)
            return;
        // Odds that moved since, or a line no longer listed: recorded only when the trader says so.
        if (!m_notice->confirmRecording(this))
            return;
        // A plan that may lose (or gains nothing) is recorded only when the trader says so.
        if (!m_plan->promisesProfit()) {
            const QString verdict = verdictText(*m_plan, profitLabel());
            if (!MessageBox::question(tr("%1. Record this trade anyway?").arg(verdict), this))
                return;
        }
        // If the recorder throws, the lines after it are skipped and guarded() takes over. After a
        // success the accounts are read again, which also plans again with what is now left at
        // them.
        m_recorder(*m_plan, m_line);
        // The stakes recorded are held at their accounts now.
        if (m_readAccounts)
            accountsChanged();
    });
}

// The legs still to place get the plan's stakes at the odds and commission shown, in place of their plan; an
// outcome whose legs were rejected gets a new leg. The window then shows the trade as the journal keeps it.
void PlannerWindow::recordReplan()
{
    guarded([&] {
        if (!m_reviser || !m_plan || isPlanning() || !anyToPlace())
            return;
        std::vector<journal::Journal::RevisedLeg> revised;
        for (std::size_t leg = 0; leg < m_replan->legs.size() && leg < m_line.legs.size(); ++leg) {
            // Placed legs are left out of the list, so the journal is not asked to change a bet
            // the bookmaker has already taken.
            if (m_replan->legs[leg].placed)
                continue;
            const LegControls &c = m_legs[leg];
            // Odds and commission come from the fields, because the trader may have changed them
            // since the window was filled; the stake comes from the plan made with them. A leg
            // number of 0 stands for an outcome that has no open leg left.
            revised.push_back({m_replan->legs[leg].legId, m_line.legs[leg].bookmaker, m_line.legs[leg].player,
                               c.odds->text().trimmed(), c.commission->text().trimmed(),
                               fromStd(m_plan->stakeText(leg))});
        }
        // Copied now because openForReplan() below replaces m_replan, and the closing message
        // still needs the number.
        const std::int64_t tradeId = m_replan->tradeId;
        std::optional<journal::JournalTrade> now;
        try {
            now = m_reviser(tradeId, revised);
        } catch (const store::Failure &failure) {
            // Nothing else is touched on a refusal: the plan, the rows and m_replan stay, so
            // recording can be tried again.
            m_message->setText(tr("Trade %1 was not re-planned: %2").arg(tradeId).arg(failure.message()));
            a11y::nameFigure(m_message, tr("Problem"), m_message->text());
            return;
        }
        // A new leg has its number now: the next recording revises it rather than adding another.
        if (now)
            openForReplan(*now);
        // Set last, because filling the window and recomputing both clear this label.
        m_replanned->setText(tr("Trade %1 re-planned").arg(tradeId));
        a11y::nameFigure(m_replanned, tr("Re-plan recorded"), m_replanned->text());
    });
}

void PlannerWindow::linesRefreshed(const store::LineSnapshot &lines, const QDateTime &at)
{
    guarded([&] { m_notice->linesRefreshed(lines, at); });
}

void PlannerWindow::takeNewOdds()
{
    guarded([&] {
        const std::vector<ShownOutcome> &listed = m_notice->shown().outcomes;
        if (listed.size() != m_line.legs.size()) {
            // The line gained or lost its draw: the window is laid out for it again, at the total shown.
            PlannerLine line{{}, m_total->text(), m_line.sport, m_line.eventDate, m_line.identity};
            // The listed outcomes belong to the notice, so they are copied into the new line
            // before openFor() makes the notice follow it.
            for (const ShownOutcome &outcome : listed)
                line.legs.push_back({outcome.name, outcome.bookmaker, outcome.odds});
            openFor(line);
            return;
        }
        m_filling = true;
        for (std::size_t leg = 0; leg < listed.size(); ++leg) {
            // Compared with the odds the window was filled with and not with the field. If the
            // line had 2.10, the trader typed 2.15 and the list still says 2.10, the typed 2.15
            // stays.
            if (m_line.legs[leg].odds == listed[leg].odds)
                continue;
            m_line.legs[leg].odds = listed[leg].odds;
            m_legs[leg].odds->setText(listed[leg].odds.trimmed());
        }
        m_filling = false;
    });
    // Cleared again in case an exception left the lambda early. The rows were changed with the
    // flag set, so this one calculation covers them all.
    m_filling = false;
    recompute();
}

void PlannerWindow::setAccounts(AccountsReader reader, std::function<void()> opener)
{
    // Reads nothing yet: the accounts are fetched when a line is next filled in or
    // accountsChanged() is called.
    m_readAccounts = std::move(reader);
    m_openAccounts->setVisible(bool(opener));
    if (opener)
        connect(m_openAccounts, &QPushButton::clicked, this, [opener] { guarded(opener); });
}

void PlannerWindow::accountsChanged()
{
    // Read before planning again, because both the account check and the caps sent to the planner
    // come from m_accounts.
    guarded([&] { readAccounts(); });
    recompute();
}

void PlannerWindow::readAccounts()
{
    // Emptied first, so without a reader no figures of an earlier line remain. An empty list means
    // that the accounts set no limits.
    m_accounts.clear();
    if (m_readAccounts) {
        QStringList bookmakers;
        for (const PlannerLeg &leg : m_line.legs)
            bookmakers << leg.bookmaker;
        const journal::AccountsOverview overview = m_readAccounts(bookmakers);
        // One entry per leg in the line's order, so the index of a leg also finds its account. Two
        // legs at one bookmaker each get an entry of their own.
        for (const PlannerLeg &leg : m_line.legs)
            m_accounts.push_back(journal::planningAccountOf(overview, leg.bookmaker));
        if (m_replan)
            releaseHeldStakes();
    }
    showAccounts();
}

// A re-plan replaces the trade's own stakes still to place: what their accounts keep for them is free for it.
void PlannerWindow::releaseHeldStakes()
{
    // Takes the sum over all the trade's legs at the same bookmaker, since they draw on one
    // account. With 20.00 available and legs of 50.00 and 30.00 still to place there, 2000 + 5000
    // + 3000 cents make 100.00 available. A largest stake of 60 then brings the cap down to 60.
    for (std::size_t leg = 0; leg < m_accounts.size() && leg < m_line.legs.size(); ++leg) {
        long long released = 0;
        for (std::size_t other = 0; other < m_replan->legs.size() && other < m_line.legs.size(); ++other) {
            if (sameBookmaker(m_line.legs[other].bookmaker, m_line.legs[leg].bookmaker))
                released += m_replan->legs[other].heldCents;
        }
        journal::PlanningAccount &a = m_accounts[leg];
        // With nothing to give back the cap stays as it was read, and an account without a known
        // available amount gets none made up for it.
        if (released == 0 || !a.available)
            continue;
        *a.available += released;
        // The available amount is in cents and the cap in whole units, hence the division. An
        // account still below zero after the release gets a cap of 0, which accountProblem() then
        // reports.
        calc::exact::Rational cap = calc::exact::Rational(static_cast<long>(std::max(*a.available, 0LL))) / 100;
        if (!a.account.largestStake.trimmed().isEmpty()) {
            const calc::exact::Rational largest = calc::exact::ParseDecimal(toStd(a.account.largestStake.trimmed()));
            if (largest < cap)
                cap = largest;
        }
        a.cap = cap;
    }
}

// The bookmaker that slips or rejects most often goes first, so the rest can be re-planned around what it took.
void PlannerWindow::showFirstToPlace()
{
    QStringList bookmakers;
    for (const PlannerLeg &leg : m_line.legs)
        bookmakers << leg.bookmaker;
    // Without a reader, or without advice for these bookmakers, the label is hidden and no row is
    // marked.
    const std::optional<journal::FirstToPlace> first =
        m_readFirstToPlace ? m_readFirstToPlace(bookmakers) : std::nullopt;
    m_firstToPlace->setVisible(first.has_value());
    m_firstToPlace->setText(first ? firstToPlaceText(*first) : QString());
    m_firstToPlace->setAccessibleName(m_firstToPlace->text());
    // Goes on after the first match, so where two legs are at that bookmaker both rows are marked.
    // The marks go away when fill() sets the bookmaker labels again.
    for (std::size_t leg = 0; first && leg < m_line.legs.size() && leg < m_legs.size(); ++leg) {
        if (journal::placingKey(m_line.legs[leg].bookmaker) == journal::placingKey(first->bookmaker))
            m_legs[leg].bookmaker->setText(tr("%1 (first)").arg(store::shownText(m_line.legs[leg].bookmaker)));
    }
}

// Beside each leg: its account's currency, what it has available, its largest stake and its state.
void PlannerWindow::showAccounts()
{
    for (std::size_t leg = 0; leg < m_legs.size(); ++leg) {
        QLabel *label = m_legs[leg].account;
        // Rows without an account are cleared, or they would keep the text of an earlier line.
        if (leg >= m_accounts.size()) {
            label->clear();
            continue;
        }
        const journal::PlanningAccount &a = m_accounts[leg];
        QStringList parts{a.account.currency};
        if (a.available)
            parts << tr("%1 available").arg(fromStd(calc::settlement::FormatCents(*a.available)));
        if (!a.account.largestStake.isEmpty())
            parts << tr("at most %1").arg(a.account.largestStake);
        // The state is spelled out only when the account is not open, and the colour below changes
        // on the same test.
        if (a.account.state != journal::AccountState::Open)
            parts << journal::stateText(a.account.state);
        label->setText(parts.join(QStringLiteral(", ")));
        setTextColour(label, a.account.state == journal::AccountState::Open ? Ink::Figure : Ink::Alert);
    }
}

PlannerWindow::LegCap PlannerWindow::capOf(std::size_t leg) const
{
    // Returns the smaller of the typed cap and the account's, and says which one it is. With an
    // account cap of 100, typing 60 gives 60 as the user's own, while typing 150 or nothing gives
    // 100 as the account's; on a tie the typed cap counts.
    const QString typed = leg < m_legs.size() ? m_legs[leg].cap->text().trimmed() : QString();
    const bool locked = leg < m_legs.size() && m_legs[leg].lock->isChecked();
    // A locked stake is fixed by the user or already placed, so the account's cap is not applied
    // to it. A typed cap still is.
    const std::optional<calc::exact::Rational> account =
        leg < m_accounts.size() && !locked ? m_accounts[leg].cap : std::nullopt;
    if (!account)
        return {toStd(typed), false};
    const std::string accountText = calc::exact::FormatExact(*account, 10);
    if (typed.isEmpty())
        return {accountText, true};
    try {
        if (calc::exact::ParseDecimal(toStd(typed)) <= *account)
            return {toStd(typed), false};
    } catch (const std::exception &) {
        return {toStd(typed), false}; // the planner names the field
    }
    return {accountText, true};
}

// Whether the account's cap on the leg is its largest stake rather than the money it has available.
bool PlannerWindow::heldByLargestStake(std::size_t leg) const
{
    // Without a cap or a largest stake, the largest stake cannot be what holds the plan back.
    if (leg >= m_accounts.size() || !m_accounts[leg].cap || m_accounts[leg].account.largestStake.isEmpty())
        return false;
    const journal::PlanningAccount &a = m_accounts[leg];
    const calc::exact::Rational largest = calc::exact::ParseDecimal(toStd(a.account.largestStake));
    if (largest != *a.cap)
        return false;
    // The available amount is in cents, so the largest stake is multiplied by 100: 50 against
    // 12000 cents compares 5000 with 12000, and the largest stake is the limit. When the two are
    // equal, the available money is named instead.
    return !a.available || largest * 100 < calc::exact::Rational(static_cast<long>(*a.available));
}

QString PlannerWindow::accountProblem() const
{
    // Stops at the first problem in row order, so the user is told about one at a time.
    for (std::size_t leg = 0; leg < m_accounts.size() && leg < m_legs.size(); ++leg) {
        const journal::PlanningAccount &a = m_accounts[leg];
        const QString name = legName(leg);
        // A bet placed stands at an account closed since; only new stakes need an open one.
        const bool placed = m_replan && leg < m_replan->legs.size() && m_replan->legs[leg].placed;
        if (a.account.state == journal::AccountState::Closed && !placed)
            return tr("The account at %1 is closed: a leg there cannot be planned").arg(name);
        if (!a.rate)
            return tr("No rate for %1, the currency of %2: add one under the base currency and rates")
                .arg(a.account.currency, name);
        // Matches capOf(), which does not apply the account's cap to a locked leg. A placed leg is
        // locked too, so it passes even when its stake used up the balance. The account's state
        // and the rate are tested before this and count for locked legs as well.
        if (m_legs[leg].lock->isChecked())
            continue;
        if (a.cap && *a.cap <= 0)
            return tr("Nothing is available at %1: its balance is held by open stakes or spent").arg(name);
    }
    return {};
}

// ---- PlannerLauncher -----------------------------------------------------------------------------------------

PlannerLauncher::PlannerLauncher() = default;

// Defined here, where the types held by the launcher's unique pointers are complete.
PlannerLauncher::~PlannerLauncher() = default;

PlannerWindow &PlannerLauncher::made()
{
    // The window is made on first use and then kept, so the database is not opened before the
    // planner is needed.
    if (!m_window) {
        try {
            // A database shared by the rest of the program is preferred; the launcher opens and
            // owns one only when none was given.
            store::LocalDatabase *database = m_sharedDatabase;
            if (!database) {
                m_database = std::make_unique<store::LocalDatabase>();
                database = m_database.get();
            }
            m_terms = std::make_unique<store::BookmakerTermsStore>(*database);
        } catch (const store::Failure &failure) {
            // Planning does not depend on the database. m_terms stays null here, the window starts
            // each row with default terms, and the problem is passed on to be shown beside the
            // plans.
            m_databaseProblem = failure.message();
        }
        m_window = std::make_unique<PlannerWindow>(m_terms.get());
        if (!m_databaseProblem.isEmpty())
            m_window->setTermsProblem(PlannerWindow::tr("Terms are not remembered: %1").arg(m_databaseProblem));

        // Callbacks may have been set before there was a window, so those kept by the launcher are
        // handed over now.
        if (m_recorder)
            m_window->setRecorder(m_recorder);
        if (m_reviser)
            m_window->setReviser(m_reviser);
        if (m_readAccounts)
            m_window->setAccounts(m_readAccounts, m_openAccounts);
        m_window->setFirstToPlaceReader(m_readFirstToPlace);
    }
    return *m_window;
}

void PlannerLauncher::open(const PlannerLine &line)
{
    // Filled before it is shown, so that present() measures the window with the right number of
    // rows.
    made().openFor(line);
    present();
}

void PlannerLauncher::replan(const journal::JournalTrade &trade)
{
    made().openForReplan(trade);
    present();
}

void PlannerLauncher::present()
{
    // Noted before show() changes it. A window already on screen keeps the size and place the user
    // gave it; one that was hidden is fitted and centred. Both callers have called made() first,
    // so the window exists here.
    const bool hidden = !m_window->isVisible();
    if (hidden)
        m_window->adjustSize(); // two or three rows
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    // Placed once shown: moved while hidden, a window shown again can land wherever the window manager puts it.
    if (hidden)
        centreOnScreen(m_window.get());
    m_window->raise();
    m_window->activateWindow();
}

void PlannerLauncher::linesRefreshed(const store::LineSnapshot &lines, const QDateTime &at)
{
    // Makes no window for this: without one there is no line on show that the new odds could
    // concern.
    if (m_window)
        m_window->linesRefreshed(lines, at);
}

void PlannerLauncher::setAccounts(PlannerWindow::AccountsReader reader, std::function<void()> opener)
{
    // Like the other setters here, keeps its own copy for a window made later and passes it on at
    // once where one exists.
    m_readAccounts = std::move(reader);
    m_openAccounts = std::move(opener);
    if (m_window)
        m_window->setAccounts(m_readAccounts, m_openAccounts);
}

void PlannerLauncher::setFirstToPlaceReader(PlannerWindow::FirstToPlaceReader reader)
{
    m_readFirstToPlace = std::move(reader);
    if (m_window)
        m_window->setFirstToPlaceReader(m_readFirstToPlace);
}

void PlannerLauncher::setRecorder(PlannerWindow::Recorder recorder)
{
    // Copied here and moved only afterwards, so the launcher's own copy stays usable whether or
    // not there is a window yet.
    m_recorder = recorder;
    if (m_window)
        m_window->setRecorder(std::move(recorder));
}

void PlannerLauncher::setReviser(PlannerWindow::Reviser reviser)
{
    m_reviser = reviser;
    if (m_window)
        m_window->setReviser(std::move(reviser));
}

} // namespace ui
