/*
 * Watches one shown line across refreshes and says when it is no longer listed or its odds have
 * moved. Each new snapshot goes from the refresh cycle through ShownLines to its followers; the
 * notice compares it with the line it was told to follow and keeps the result as its standing. The
 * free functions work out standings and sentences from their arguments alone, while the widget
 * holds the shown line and the standing and redraws when either changes. Taking the new odds makes
 * the listed outcomes the shown ones, so later refreshes are compared with those.
 */
#include "ui/linemovednotice.h"

#include "store/shown.h"
#include "store/text.h"

#include "calc/exact.h"
#include "calc/split.h"
#include "feed/refreshcycle.h"
#include "store/linesnapshot.h"
#include "ui/guard.h"
#include "ui/messagebox.h"
#include "ui/plannerwindow.h"
#include "ui/style.h"
#include "ui/tradeline.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace ui {

namespace {

namespace names = linemovednotice;
using store::Column;

const QString noFigure = QStringLiteral("-");
// Only marked for translation here and translated at each use by tr(); the context has to stay the
// class's full name, or the lookup finds nothing.
const char *const UseNewOddsText = QT_TRANSLATE_NOOP("ui::LineMovedNotice", "Use the new odds");

QString timeText(const QDateTime &at)
{
    return at.toString(QStringLiteral("HH:mm:ss"));
}

// Odds compare by value where both read as numbers ("1.79" and "1.790" are the same odds), else as texts.
bool sameOdds(const QString &a, const QString &b)
{
    const QString left = a.trimmed();
    const QString right = b.trimmed();
    try {
        // A throw while reading either side leads to the text comparison, so one unreadable figure
        // is enough to compare both as texts.
        return calc::exact::ParseDecimal(left.toStdString()) == calc::exact::ParseDecimal(right.toStdString());
    } catch (const std::exception &) {
        return left == right;
    }
}

// Outcomes are compared by position and by odds only: another name or bookmaker at the same odds
// does not count as a move. The sizes are tested first because std::equal reads as many elements
// of b as a has.
bool sameOdds(const std::vector<ShownOutcome> &a, const std::vector<ShownOutcome> &b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const ShownOutcome &x, const ShownOutcome &y) { return sameOdds(x.odds, y.odds); });
}

// A line may stand in another row after a refresh, so it is searched for by its identity.
std::optional<std::size_t> rowOf(const store::LineSnapshot &lines, std::uint64_t identity)
{
    for (std::size_t row = 0; row < lines.size(); ++row) {
        if (lines.identity(row) == identity)
            return row;
    }
    return std::nullopt;
}

// The row's outcomes as the main window names them: the players, and "Draw" on a three-way line.
std::vector<ShownOutcome> outcomesOf(const store::LineSnapshot &lines, std::size_t row)
{
    std::vector<ShownOutcome> outcomes{
        {lines.text(row, Column::PlayerA), lines.text(row, Column::BookmakerA), lines.text(row, Column::OddsA)},
        {lines.text(row, Column::PlayerB), lines.text(row, Column::BookmakerB), lines.text(row, Column::OddsB)}};
    const QString oddsD = lines.text(row, Column::OddsD);
    // The draw goes last, as in shownLineOf: the comparisons pair outcomes by index, so both must
    // keep the order A, B, draw.
    if (!calc::IsTwoWay(store::utf8(oddsD)))
        outcomes.push_back({DrawOutcome, lines.text(row, Column::Draw), oddsD});
    return outcomes;
}

struct OddsChange
{
    QString name;
    QString before;
    QString after;
};

// The outcomes whose odds differ, a line that gained or lost its draw included (its missing figure shown "-").
std::vector<OddsChange> changesOf(const ShownLine &shown, const std::vector<ShownOutcome> &listed)
{
    std::vector<OddsChange> changes;
    // Runs to the longer list: with two outcomes shown and three listed, the third has no figure
    // before and reads "-" → its listed odds.
    const std::size_t count = std::max(shown.outcomes.size(), listed.size());
    for (std::size_t i = 0; i < count; ++i) {
        const ShownOutcome *before = i < shown.outcomes.size() ? &shown.outcomes[i] : nullptr;
        const ShownOutcome *after = i < listed.size() ? &listed[i] : nullptr;
        if (before && after && sameOdds(before->odds, after->odds))
            continue;
        // The index is below the longer list's size, so at least one of the two pointers is set,
        // and after is set whenever before is null.
        QString name = shownOutcome((before ? before->name : after->name).trimmed());

        if (name.isEmpty())
            name = LineMovedNotice::tr("outcome %1").arg(i + 1);
        // Names and odds come from the feed: shown marked and isolated, so they cannot reorder the sentence.
        changes.push_back({store::shownText(name), before ? store::shownText(before->odds.trimmed()) : noFigure,
                           after ? store::shownText(after->odds.trimmed()) : noFigure});
    }
    return changes;
}

// A single change goes without its outcome's name unless another outcome shows the same figure.
bool changesNeedNames(const ShownLine &shown, const std::vector<ShownOutcome> &listed,
                      const std::vector<OddsChange> &changes)
{
    // With 1.80 and 2.10 shown, "1.80 → 1.75" is clear by itself; with 1.90 shown twice, it needs
    // the name. One match is the changed outcome itself, hence the test for more than one.
    if (changes.size() != 1 || shown.outcomes.size() != listed.size())
        return true;
    const auto sameFigure = [&](const ShownOutcome &outcome) { return sameOdds(outcome.odds, changes[0].before); };
    return std::count_if(shown.outcomes.begin(), shown.outcomes.end(), sameFigure) > 1;
}

} // namespace

// Without an identity the line cannot be found in a snapshot, and standingAfter then reports
// nothing about it.
ShownLine shownLineOf(const TradeLine &line, std::optional<std::uint64_t> identity)
{
    ShownLine shown;
    shown.identity = identity;
    shown.outcomes.push_back({line.a.player, line.a.bookmaker, line.a.odds});
    shown.outcomes.push_back({line.b.player, line.b.bookmaker, line.b.odds});
    if (line.draw)
        shown.outcomes.push_back({line.draw->player, line.draw->bookmaker, line.draw->odds});
    return shown;
}

// Works out the standing from the previous one, so that a time names when the present state was
// first noticed, not the latest refresh.
LineStanding standingAfter(const ShownLine &shown, const LineStanding &before, const store::LineSnapshot &lines,
                           const QDateTime &at)
{
    using Kind = LineStanding::Kind;
    if (!shown.identity)
        return {};
    const std::optional<std::size_t> row = rowOf(lines, *shown.identity);
    // A line missing at 12:00:00 and still missing at 12:00:30 keeps 12:00:00. If it comes back,
    // it is compared afresh below.
    if (!row)
        return before.kind == Kind::Gone ? before : LineStanding{Kind::Gone, {}, at};
    std::vector<ShownOutcome> listed = outcomesOf(lines, *row);
    if (sameOdds(shown.outcomes, listed))
        return {};
    // With 1.80 shown, 1.75 listed at 10:00 and again at 10:01 keeps 10:00; 1.70 at 10:02 is
    // another move and takes 10:02. The listed outcomes come from the new snapshot either way, so
    // their names and bookmakers stay current.
    if (before.kind == Kind::Moved && sameOdds(before.listed, listed))
        return {Kind::Moved, std::move(listed), before.since};
    return {Kind::Moved, std::move(listed), at};
}

QString standingText(const ShownLine &shown, const LineStanding &standing)
{
    switch (standing.kind) {
    case LineStanding::Kind::Listed:
        return {};
    case LineStanding::Kind::Gone:
        return LineMovedNotice::tr("No longer listed since %1").arg(timeText(standing.since));
    case LineStanding::Kind::Moved:
        break;
    }
    const std::vector<OddsChange> changes = changesOf(shown, standing.listed);
    const bool named = changesNeedNames(shown, standing.listed, changes);
    QStringList parts;
    for (const OddsChange &change : changes)
        parts << (named ? change.name + u' ' : QString()) + change.before + QStringLiteral(" → ") + change.after;
    // Both arguments go into one arg() call, so a "%1" inside a name from the feed is not taken
    // for a place to fill.
    return LineMovedNotice::tr("Odds moved at %1: %2").arg(timeText(standing.since), parts.join(QStringLiteral(", ")));
}

QString recordQuestion(const ShownLine &shown, const LineStanding &standing)
{
    // An empty question means there is nothing to ask; confirmRecording then agrees without a box.
    switch (standing.kind) {
    case LineStanding::Kind::Listed:
        return {};
    case LineStanding::Kind::Moved:
        return LineMovedNotice::tr("%1. Record this trade at the odds shown anyway?")
            .arg(standingText(shown, standing));
    case LineStanding::Kind::Gone:
        return LineMovedNotice::tr("%1. Record this trade anyway?").arg(standingText(shown, standing));
    }
    return {};
}

// ---- LineMovedNotice ------------------------------------------------------------------------------------------

LineMovedNotice::LineMovedNotice(QWidget *parent) : QWidget(parent)
{
    setObjectName(names::notice);
    setAccessibleName(tr("Line notice"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_text = makeLabel(this, names::noticeText);
    m_text->setFont(boldFont());
    setTextColour(m_text, Ink::Alert);
    // Focus on the text lets a keyboard user reach it, and a screen reader read it.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFocusPolicy(Qt::TabFocus);
    // A label draws no focus of its own: a frame shows where Tab has gone.
    m_text->setStyleSheet(QStringLiteral("QLabel { border: 1px solid transparent; padding: 1px; }"
                                         "QLabel:focus { border-color: palette(highlight); }"));
    m_separator = makeLabel(this, QString(), QStringLiteral("·"));
    m_useNewOdds = makeButton(this, names::useNewOdds, tr(UseNewOddsText));
    m_useNewOdds->setAccessibleName(tr(UseNewOddsText));
    // A hidden button's key does nothing: the key acts only while the odds have moved.
    m_useNewOdds->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    m_useNewOdds->setToolTip(keyToolTip(tr("Show the odds listed now and plan with them"), m_useNewOdds->shortcut()));
    row->addWidget(m_text);
    row->addWidget(m_separator);
    row->addWidget(m_useNewOdds);
    row->addStretch(1);
    connect(m_useNewOdds, &QPushButton::clicked, this, &LineMovedNotice::takeNewOdds);
    showStanding();
}

// To be called whenever another line is shown: the old standing is dropped, so its time and listed
// odds cannot be reported for the new line. The next refresh judges it.
void LineMovedNotice::follow(const ShownLine &line)
{
    m_shown = line;
    m_standing = {};
    showStanding();
}

void LineMovedNotice::linesRefreshed(const store::LineSnapshot &lines, const QDateTime &at)
{
    const LineStanding next = standingAfter(m_shown, m_standing, lines, at);
    // An equal standing leaves the widgets alone, so a refresh without news of this line changes
    // nothing on screen.
    if (next == m_standing)
        return;
    m_standing = next;
    showStanding();
}

// Joins the sentence and the button's label with the same dot that separates them on screen.
QString LineMovedNotice::text() const
{
    const QString said = standingText(m_shown, m_standing);
    if (m_standing.kind == LineStanding::Kind::Moved)
        return said + QStringLiteral(" · ") + tr(UseNewOddsText);
    return said;
}

bool LineMovedNotice::confirmRecording(QWidget *parent) const
{
    const QString question = recordQuestion(m_shown, m_standing);
    return question.isEmpty() || MessageBox::question(question, parent);
}

void LineMovedNotice::takeNewOdds()
{
    guarded([&] {
        if (m_standing.kind != LineStanding::Kind::Moved)
            return;
        // The listed outcomes are copied before the standing that holds them is cleared. The
        // identity stays, so the line is still followed, now against these odds.
        m_shown.outcomes = m_standing.listed;
        m_standing = {};
        showStanding(); // a button hidden with the focus hands it on to the next control
        // Emitted last, so a receiver that reads the notice or calls follow() finds the new odds
        // already in place.
        emit newOddsTaken();
    });
}

void LineMovedNotice::showStanding()
{
    const QString said = standingText(m_shown, m_standing);
    const bool moved = m_standing.kind == LineStanding::Kind::Moved;
    m_text->setText(said);
    m_text->setAccessibleName(said.isEmpty() ? tr("Line notice") : said);

    m_useNewOdds->setAccessibleDescription(said);
    // A line that is gone has no new odds to take, so it shows the sentence alone.
    m_separator->setVisible(moved);
    m_useNewOdds->setVisible(moved);
    setVisible(!said.isEmpty());
}

// ---- ShownLines -----------------------------------------------------------------------------------------------

ShownLines::ShownLines(feed::RefreshCycle &cycle, QObject *parent) : QObject(parent)
{
    connect(&cycle, &feed::RefreshCycle::linesOpened, this,
            [this](const std::shared_ptr<const store::LineSnapshot> &lines, const std::any &) {
                if (!lines)
                    return;
                // Read once for the whole round, so every follower gets the same time for the same
                // refresh.
                const QDateTime at = m_clock();
                for (const Follower &follower : m_followers)
                    guarded([&] { follower(*lines, at); });
            });
}

ShownLines::~ShownLines() = default;

// Followers are called in the order they were added and are kept as long as this object, so
// whatever one refers to has to live as long as it can be called.
void ShownLines::follow(Follower follower)
{
    m_followers.push_back(std::move(follower));
}

void ShownLines::follow(PlannerLauncher &planner)
{
    // The planner is captured by reference and must outlive the refreshes passed on here.
    follow([&planner](const store::LineSnapshot &lines, const QDateTime &at) { planner.linesRefreshed(lines, at); });
}

} // namespace ui
