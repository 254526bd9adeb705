/*
 * Presents a snapshot of trades as a two-level tree: m_trades holds the trades, m_visible the
 * positions of those that pass the filter, in shown order. A top-level row is a place in
 * m_visible, and a leg's index carries its trade's row, so legs need no nodes of their own. A new
 * snapshot, filter or sort order goes through refilter(), while replacing or removing one trade
 * adjusts the rows directly where it can. Cells start from text(); shown() adds padding, isolation
 * and planned figures, and edits go to an outside editor.
 */
#include "ui/journalmodel.h"

#include "calc/exact.h"
#include "store/shown.h"
#include "store/text.h"
#include "ui/tradeline.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace ui {

namespace {

constexpr quintptr TradeRow = 0; // internal id of a trade row; a leg row's is its trade's row + 1

// The states as the journal stores and exports them ("open", "won"), shown in the user's language.
[[maybe_unused]] constexpr const char *StateWords[] = {
    QT_TRANSLATE_NOOP("ui::JournalModel", "open"), QT_TRANSLATE_NOOP("ui::JournalModel", "settled"),
    QT_TRANSLATE_NOOP("ui::JournalModel", "void"), QT_TRANSLATE_NOOP("ui::JournalModel", "won"),
    QT_TRANSLATE_NOOP("ui::JournalModel", "lost")};

// Where an open trade or leg stands with the bookmakers, likewise.
[[maybe_unused]] constexpr const char *PlacementWords[] = {
    QT_TRANSLATE_NOOP("ui::JournalModel", "planned"), QT_TRANSLATE_NOOP("ui::JournalModel", "partly placed"),
    QT_TRANSLATE_NOOP("ui::JournalModel", "placed"), QT_TRANSLATE_NOOP("ui::JournalModel", "rejected")};

// Looks the word up at run time, so the translation tools cannot see it here; they find the words
// marked in the tables above. A word with no translation comes back as it is.
QString shownKey(const QString &key)
{
    return JournalModel::tr(key.toLatin1().constData());
}

template <typename State> QString shownState(State state)
{
    return shownKey(journal::stateText(state));
}

// An open trade by what the bookmakers took of it; a closed one by how it ended.
QString shownState(const journal::JournalTrade &trade)
{
    if (trade.state == journal::TradeState::Open)
        return shownKey(journal::placementText(trade.placement()));
    return shownState(trade.state);
}

// An open leg by whether it was placed; a rejected one as rejected (it is void: its stake never left the account).
QString shownState(const journal::JournalLeg &leg)
{
    if (leg.state == journal::LegState::Open || leg.placement == journal::LegPlacement::Rejected)
        return shownKey(journal::placementText(leg.placement));
    return shownState(leg.state);
}

// Two stored figures that are the same number; texts that are no number compare as texts.
bool sameFigure(const QString &a, const QString &b)
{
    // Compares exact decimals, so trailing zeros make no difference. If either text fails to
    // parse, the failure ends here and the cell can still be drawn.
    try {
        return calc::exact::ParseDecimal(store::utf8(a)) == calc::exact::ParseDecimal(store::utf8(b));
    } catch (const calc::Failure &) {
        return a == b;
    }
}

bool placedWithPlan(const journal::JournalLeg &leg)
{
    return leg.placement == journal::LegPlacement::Placed && !leg.plannedOdds.isEmpty();
}

QString placedAtText(const QDateTime &when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

bool isMoneyColumn(int column)
{
    return column == JournalModel::Stake || column == JournalModel::Expected || column == JournalModel::Profit;
}

bool isAmountColumn(int column)
{
    switch (column) {
    case JournalModel::Number:
    case JournalModel::Odds:
    case JournalModel::Commission:
    case JournalModel::Stake:
    case JournalModel::Expected:
    case JournalModel::Profit:
        return true;
    default:
        return false;
    }
}

QString totalStake(const journal::JournalTrade &trade)
{
    // Whole cents add up without rounding. A trade with no legs, or with rejected ones alone,
    // totals zero.
    long long cents = 0;
    for (const journal::JournalLeg &leg : trade.legs) {
        if (leg.placement != journal::LegPlacement::Rejected) // its stake never left the account
            cents += leg.stakeCents;
    }
    return store::fromUtf8(calc::settlement::FormatCents(cents));
}

long long centsOf(const QString &text)
{
    // An empty amount takes the lowest possible number, so in ascending order it comes before even
    // the largest loss.
    return text.isEmpty() ? std::numeric_limits<long long>::min() : calc::settlement::ParseCents(store::utf8(text));
}

} // namespace

QString moneyText(const QString &stored)
{
    static const QRegularExpression amount(QStringLiteral("^-?[0-9]+(\\.([0-9]*))?$"));
    const QRegularExpressionMatch match = amount.match(stored);
    if (!match.hasMatch())
        return stored;
    // Group 1 is the point with what follows it, group 2 the digits after it. "53" has neither and
    // gets the point and two zeros, "53." gets two zeros, and "335.3" has one decimal and gets one
    // zero.
    const qsizetype decimals = match.capturedLength(2);
    if (decimals >= 2)
        return stored;
    QString shown = stored;
    if (!match.hasCaptured(1))
        shown += u'.';
    return shown + QString(2 - decimals, u'0');
}

bool oddsOtherThanPlanned(const journal::JournalLeg &leg)
{
    return placedWithPlan(leg) && !sameFigure(leg.odds, leg.plannedOdds);
}

bool stakeOtherThanPlanned(const journal::JournalLeg &leg)
{
    return placedWithPlan(leg) && !sameFigure(leg.stake, leg.plannedStake);
}

QString placingText(const journal::JournalLeg &leg)
{
    if (leg.plannedOdds.isEmpty())
        return {};
    const QString plannedStake = moneyText(leg.plannedStake);
    const bool timed = leg.placedAt.isValid();
    const QString at = placedAtText(leg.placedAt);
    switch (leg.placement) {
    case journal::LegPlacement::Planned:
        // Both values go into one arg() call, which fills the places in a single pass; chained
        // calls could take a "%2" inside a stored text for a place to fill.
        return JournalModel::tr("To place: odds %1, stake %2").arg(leg.plannedOdds, plannedStake);
    case journal::LegPlacement::Rejected:
        return timed ? JournalModel::tr("Rejected on %1; planned odds %2, stake %3")
                           .arg(at, leg.plannedOdds, plannedStake)
                     : JournalModel::tr("Rejected; planned odds %1, stake %2").arg(leg.plannedOdds, plannedStake);
    case journal::LegPlacement::Placed:
        break;
    }
    const QString stake = moneyText(leg.stake);
    // From here on the leg is placed. The plan is spelled out beside the actual figures only if
    // the odds or the stake differ as numbers.
    if (!oddsOtherThanPlanned(leg) && !stakeOtherThanPlanned(leg))
        return timed ? JournalModel::tr("Placed on %1 as planned: odds %2, stake %3").arg(at, leg.odds, stake)
                     : JournalModel::tr("Placed as planned: odds %1, stake %2").arg(leg.odds, stake);
    return timed ? JournalModel::tr("Placed on %1 at odds %2, stake %3; planned odds %4, stake %5")
                       .arg(at, leg.odds, stake, leg.plannedOdds, plannedStake)
                 : JournalModel::tr("Placed at odds %1, stake %2; planned odds %3, stake %4")
                       .arg(leg.odds, stake, leg.plannedOdds, plannedStake);
}

JournalModel::JournalModel(QObject *parent) : QAbstractItemModel(parent) {}

// Pass the trades in ascending order of id: for the number column refilter() merely keeps or
// reverses the given order. The reset makes views drop their selection, and pointers got earlier
// from tradeAt(), legAt() or visibleTrades() must not be used again.
void JournalModel::setTrades(std::vector<journal::JournalTrade> trades)
{
    beginResetModel();
    m_trades = std::move(trades);
    refilter();
    endResetModel();
}

void JournalModel::setFilter(const journal::JournalFilter &filter)
{
    beginResetModel();
    m_filter = filter;
    refilter();
    endResetModel();
}

void JournalModel::replaceTrade(journal::JournalTrade trade)
{
    const auto found = std::find_if(m_trades.begin(), m_trades.end(),
                                    [&](const journal::JournalTrade &t) { return t.id == trade.id; });
    // A new trade or another number of legs alters the row structure, which dataChanged() cannot
    // announce, so the model is reset. A new trade is sorted in by id to keep the order refilter()
    // counts on.
    if (found == m_trades.end() || found->legs.size() != trade.legs.size()) {
        std::vector<journal::JournalTrade> trades = m_trades;
        if (found == m_trades.end()) {
            trades.push_back(std::move(trade));
            std::sort(trades.begin(), trades.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
        } else
            trades[std::size_t(found - m_trades.begin())] = std::move(trade);
        setTrades(std::move(trades));
        return;
    }
    *found = std::move(trade);
    // The trade is neither filtered nor sorted again here: its row stays where it is until the
    // next refilter(). If the filter hides it, there is no row to announce and the stored data
    // alone changes.
    const QModelIndex row = indexOfTrade(found->id);
    if (!row.isValid())
        return;
    emit dataChanged(row, row.siblingAtColumn(ColumnCount - 1));
    const int legs = static_cast<int>(found->legs.size());
    // The legs have a different parent, so the signal for the trade's own row does not cover them.
    emit dataChanged(index(0, 0, row), index(legs - 1, ColumnCount - 1, row));
}

void JournalModel::removeTrade(std::int64_t tradeId)
{
    // Looked up while the trade is still in both lists. A hidden trade has no row; it is erased
    // from m_trades without row signals.
    const QModelIndex row = indexOfTrade(tradeId);
    const auto found =
        std::find_if(m_trades.begin(), m_trades.end(), [&](const journal::JournalTrade &t) { return t.id == tradeId; });
    if (found == m_trades.end())
        return;
    const int position = static_cast<int>(found - m_trades.begin());
    if (row.isValid())
        beginRemoveRows({}, row.row(), row.row());
    m_trades.erase(found);
    if (row.isValid())
        m_visible.erase(m_visible.begin() + row.row());
    // Erasing moves the later trades down by one, and the positions in m_visible must follow. With
    // 4, 3, 1 visible and position 3 removed, 4, 1 remains and becomes 3, 1.
    for (int &i : m_visible) {
        if (i > position)
            --i;
    }
    if (row.isValid())
        endRemoveRows();
}

// Rebuilds and sorts m_visible, leaving m_trades untouched. It emits no signals, so call it only
// between the two halves of a model reset or a layout change.
void JournalModel::refilter()
{
    m_visible.clear();
    m_visible.reserve(m_trades.size());
    for (int i = 0; i < static_cast<int>(m_trades.size()); ++i) {
        if (m_filter.matches(m_trades[std::size_t(i)]))
            m_visible.push_back(i);
    }
    const auto key = [this](int i) -> const journal::JournalTrade & { return m_trades[std::size_t(i)]; };
    const auto less = [&](int a, int b) {
        const journal::JournalTrade &x = key(a);
        const journal::JournalTrade &y = key(b);
        switch (m_sortColumn) {
        case Recorded:
            if (x.when != y.when)
                return x.when < y.when;
            break;
        case Sport:
        case EventDate:
        case PlayersOrBookmaker:
        case Outcome:
        case State: {
            const int order = QString::compare(text(x, m_sortColumn), text(y, m_sortColumn), Qt::CaseInsensitive);
            if (order != 0)
                return order < 0;
            break;
        }
        case Stake:
        case Expected:
        case Profit: {
            const long long cx = centsOf(text(x, m_sortColumn));
            const long long cy = centsOf(text(y, m_sortColumn));
            if (cx != cy)
                return cx < cy;
            break;
        }
        // Odds and commission have no value for a trade as a whole, so sorting by them falls back
        // to the id, which also settles ties in the other columns.
        default:
            break;
        }
        return x.id < y.id;
    };
    // The journal comes in the order of the trades' numbers.
    if (m_sortColumn == Number) {
        if (m_sortOrder == Qt::DescendingOrder)
            std::reverse(m_visible.begin(), m_visible.end());
        return;
    }
    // Descending order swaps the arguments instead of negating the result: a negated comparison
    // would call a trade less than itself, which the sort does not allow.
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_visible.begin(), m_visible.end(), less);
    else
        std::stable_sort(m_visible.begin(), m_visible.end(), [&](int a, int b) { return less(b, a); });
}

void JournalModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after the signal, because views and selection models may create persistent indexes in
    // answer to it, and those must be moved too.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<std::int64_t, int>> remembered; // trade id, leg row (-1 for the trade row)
    // Rows are about to change, and a leg's internal id holds a row, so the indexes are turned
    // into trade ids before refilter() runs. Legs are not reordered, so a leg's own row still fits
    // afterwards.
    for (const QModelIndex &index : before) {
        const journal::JournalTrade *trade = tradeAt(index);
        remembered.emplace_back(trade ? trade->id : 0, index.internalId() == TradeRow ? -1 : index.row());
    }
    m_sortColumn = column;
    m_sortOrder = order;
    refilter();
    QModelIndexList after;
    // Both lists must match entry by entry, so a row that is gone still gets an invalid index. If
    // a trade moves from row 0 to row 5, its second leg keeps row 1 while its internal id goes
    // from 1 to 6.
    for (std::size_t i = 0; i < remembered.size(); ++i) {
        const QModelIndex tradeIndex = indexOfTrade(remembered[i].first);
        const int column0 = before[qsizetype(i)].column();
        if (!tradeIndex.isValid())
            after << QModelIndex();
        else if (remembered[i].second < 0)
            after << index(tradeIndex.row(), column0);
        else
            after << index(remembered[i].second, column0, tradeIndex);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The pointers lead into m_trades: use them before the next call that sets, replaces or removes
// trades.
std::vector<const journal::JournalTrade *> JournalModel::visibleTrades() const
{
    std::vector<const journal::JournalTrade *> trades;
    trades.reserve(m_visible.size());
    for (const int i : m_visible)
        trades.push_back(&m_trades[std::size_t(i)]);
    return trades;
}

const journal::JournalTrade *JournalModel::tradeAt(const QModelIndex &index) const
{
    // An index of another model is refused, since its row and internal id mean nothing here. A
    // proxy's index must be mapped to this model first.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const int row = index.internalId() == TradeRow ? index.row() : int(index.internalId() - 1);
    if (row < 0 || row >= static_cast<int>(m_visible.size()))
        return nullptr;
    return &m_trades[std::size_t(m_visible[std::size_t(row)])];
}

const journal::JournalLeg *JournalModel::legAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == TradeRow)
        return nullptr;
    const journal::JournalTrade *trade = tradeAt(index);
    if (!trade || index.row() >= static_cast<int>(trade->legs.size()))
        return nullptr;
    return &trade->legs[std::size_t(index.row())];
}

// Searches the visible rows one by one; a trade the filter hides gives an invalid index although
// it is in m_trades.
QModelIndex JournalModel::indexOfTrade(std::int64_t tradeId) const
{
    for (std::size_t row = 0; row < m_visible.size(); ++row) {
        if (m_trades[std::size_t(m_visible[row])].id == tradeId)
            return index(int(row), 0);
    }
    return {};
}

QModelIndex JournalModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid()) {
        if (row >= static_cast<int>(m_visible.size()))
            return {};
        return createIndex(row, column, TradeRow);
    }
    if (parent.internalId() != TradeRow || parent.row() >= static_cast<int>(m_visible.size()))
        return {};
    const journal::JournalTrade &trade = m_trades[std::size_t(m_visible[std::size_t(parent.row())])];
    if (row >= static_cast<int>(trade.legs.size()))
        return {};
    // One is added because zero marks a trade row. The second leg under trade row 4 gets row 1 and
    // internal id 5, and parent() turns 5 back into row 4.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex JournalModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == TradeRow)
        return {};
    // Column 0 whatever the child's column: by Qt's convention children hang from the first
    // column, and rowCount() reports none under the others.
    return createIndex(int(child.internalId() - 1), 0, TradeRow);
}

int JournalModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_visible.size());
    if (parent.column() != 0 || parent.internalId() != TradeRow)
        return 0;
    const journal::JournalTrade *trade = tradeAt(parent);
    return trade ? static_cast<int>(trade->legs.size()) : 0;
}

int JournalModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

// Gives the text before display formatting, as sorting and the edit role need it. Odds and
// commission belong to single legs and stay empty here.
QString JournalModel::text(const journal::JournalTrade &trade, int column) const
{
    switch (column) {
    case Number:
        return QString::number(trade.id);
    case Recorded:
        return trade.when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case Sport:
        return trade.sport;
    case EventDate:
        return trade.eventDate;
    case PlayersOrBookmaker:
        return trade.players;
    case Outcome:
        return shownOutcome(trade.winningOutcome);
    case Stake:
        return totalStake(trade);
    case State:
        return shownState(trade);
    case Expected:
        return trade.expectedProfit;
    case Profit:
        return trade.realisedProfit;
    default:
        return {};
    }
}

// The position counts from 0 and the label from 1, so position 0 reads "leg 1". Columns that
// describe the trade as a whole, such as the sport or the expected profit, stay empty.
QString JournalModel::text(const journal::JournalLeg &leg, int position, int column) const
{
    switch (column) {
    case Number:
        return tr("leg %1").arg(position + 1);
    case PlayersOrBookmaker:
        return leg.bookmaker;
    case Outcome:
        return shownOutcome(leg.outcome);

    case Odds:
        return leg.odds;
    case Commission:
        return leg.commission;
    case Stake:
        return leg.stake;
    case State:
        return shownState(leg);

    case Profit:
        return leg.result;
    default:
        return {};
    }
}

QVariant JournalModel::data(const QModelIndex &index, int role) const
{
    const journal::JournalTrade *trade = tradeAt(index);
    if (!trade)
        return {};
    const journal::JournalLeg *leg = legAt(index);
    // The index may name a valid trade but a leg row out of range; without this check the trade's
    // own texts would appear in a leg's row.
    if (index.internalId() != TradeRow && !leg)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shown(index);
    case Qt::AccessibleTextRole: {
        // A leg's state says how it was placed against its plan, which the list shows only in part.
        const QString cell = shown(index);
        const QString placing = leg && index.column() == State ? placingText(*leg) : QString();
        return placing.isEmpty() ? cell : cell + QStringLiteral(": ") + placing;
    }
    case Qt::EditRole:
        // The editor gets the text without padding or planned figure, the same form setData()
        // compares the new text with.
        return leg ? text(*leg, index.row(), index.column()) : text(*trade, index.column());
    case Qt::ToolTipRole: {
        // Tooltips take rich text when it looks like markup: the journal's texts are escaped first.
        QString tip = shown(index);
        // The figures and the state of a leg tell its plan and its placing beside them.
        const int column = index.column();
        if (leg && (column == Odds || column == Stake || column == State)) {
            const QString placing = placingText(*leg);
            if (!placing.isEmpty())
                tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + placing;
        }
        return tip.isEmpty() ? QVariant() : QVariant(Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal));
    }
    case Qt::TextAlignmentRole:
        return isAmountColumn(index.column()) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QString JournalModel::shown(const QModelIndex &index) const
{
    const journal::JournalLeg *leg = legAt(index);
    // Relies on data() having checked the index: the trade is dereferenced here without a test.
    const QString stored = leg ? text(*leg, index.row(), index.column()) : text(*tradeAt(index), index.column());
    const QString cell = isMoneyColumn(index.column()) ? moneyText(stored) : store::shownText(stored);
    // A leg the bookmaker took otherwise than planned shows both figures in its cell.
    if (leg && index.column() == Odds && oddsOtherThanPlanned(*leg))
        return tr("%1 (planned %2)").arg(cell, store::shownText(leg->plannedOdds));
    // Both stakes are padded alike: 50 taken where 53.5 was planned reads "50.00 (planned 53.50)".
    if (leg && index.column() == Stake && stakeOtherThanPlanned(*leg))
        return tr("%1 (planned %2)").arg(cell, moneyText(leg->plannedStake));
    return cell;
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    switch (section) {
    case Number:
        return tr("No.");
    case Recorded:
        return tr("Recorded");
    case Sport:
        return tr("Sport");
    case EventDate:
        return tr("Event date");
    case PlayersOrBookmaker:
        return tr("Players / bookmaker");
    case Outcome:
        return tr("Outcome");
    case Odds:
        return tr("Odds");
    case Commission:
        return tr("Comm. %");
    case Stake:
        return tr("Stake");
    case State:
        return tr("State");
    case Expected:
        return tr("Expected");
    case Profit:
        return tr("Profit");
    default:
        return {};
    }
}

Qt::ItemFlags JournalModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The no-children flag spares views from looking below a leg; it is taken off for trade rows
    // so that they can be expanded.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.internalId() == TradeRow)
        flags &= ~Qt::ItemNeverHasChildren;
    else if (index.column() == Odds || index.column() == Commission || index.column() == Stake)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool JournalModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const journal::JournalLeg *leg = legAt(index);
    // The index must name a leg in a column that flags() calls editable, and an editor must be
    // set. To open another column for editing, start in flags().
    if (role != Qt::EditRole || !leg || !(flags(index) & Qt::ItemIsEditable) || !m_legEditor)
        return false;
    const QString text = value.toString();
    // Unchanged text is turned away before the editor runs, so closing a cell without a change
    // writes nothing.
    if (text == data(index, Qt::EditRole).toString())
        return false;
    // The editor writes through the journal and reloads the model: `leg` is gone once it returns.
    return m_legEditor(tradeAt(index)->id, *leg, index.column(), text);
}

} // namespace ui
