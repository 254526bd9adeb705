#include "ui/linefilter.h"

#include "ui/linemarks.h"

#include <QDateTime>

namespace ui {

namespace {

using store::Column;

bool isOdds(Column column)
{
    return column == Column::OddsA || column == Column::OddsB || column == Column::OddsD;
}

// Negative, zero or positive, as a three-way comparison; a missing figure or odds text that is no number goes
// after every number.
int compareNumbers(std::optional<double> a, std::optional<double> b)
{
    if (a && b)
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    if (a || b)
        return a ? -1 : 1;
    return 0;
}

std::optional<double> oddsValue(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok); // the feed writes odds with a point, whatever the user's locale
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

LineFilter::LineFilter(store::LineModel &lines, QObject *parent)
    : QSortFilterProxyModel(parent), m_lines(lines), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setSourceModel(&lines);
    setDynamicSortFilter(true);
    sort(int(Column::Arbitrage), Qt::AscendingOrder);
}

void LineFilter::setMarks(std::shared_ptr<const store::LineMarks> marks)
{
    m_marks = std::move(marks);
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

const store::LineMark *LineFilter::markOfSourceRow(int sourceRow) const
{
    if (!m_marks || sourceRow < 0)
        return nullptr;
    return m_marks->mark(std::size_t(sourceRow));
}

void LineFilter::setFilterText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidateRowsFilter();
}

void LineFilter::setHideBelow(double figure)
{
    if (figure == m_hideBelow)
        return;
    m_hideBelow = figure;
    invalidateRowsFilter();
}

int LineFilter::rowOfIdentity(std::uint64_t identity) const
{
    if (!m_marks)
        return -1;
    for (std::size_t row = 0; row < m_marks->marks.size(); ++row) {
        if (m_marks->marks[row].identity != identity || int(row) >= m_lines.rowCount())
            continue;
        const QModelIndex shown = mapFromSource(m_lines.index(int(row), 0));
        if (shown.isValid())
            return shown.row();
    }
    return -1;
}

QVariant LineFilter::data(const QModelIndex &index, int role) const
{
    if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole) && index.column() == int(Column::Arbitrage)) {
        const store::LineMark *mark = markOfSourceRow(mapToSource(index).row());
        if (!mark)
            return {};
        if (role == Qt::BackgroundRole)
            return mark->change == store::LineChange::New && now() - mark->firstSeen < FreshFor ? QVariant(freshColour())
                                                                                               : QVariant();
        if (mark->change == store::LineChange::New || mark->change == store::LineChange::Up)
            return risenColour();
        if (mark->change == store::LineChange::Down)
            return fallenColour();
        return {};
    }
    return QSortFilterProxyModel::data(index, role);
}

QVariant LineFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Vertical)
        return QSortFilterProxyModel::headerData(section, orientation, role);
    if (section < 0 || section >= rowCount())
        return {};
    const store::LineMark *mark = markOfSourceRow(mapToSource(index(section, 0)).row());
    if (!mark)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return markText(*mark, now());
    case Qt::ForegroundRole:
        if (mark->change == store::LineChange::New || mark->change == store::LineChange::Up)
            return risenColour();
        if (mark->change == store::LineChange::Down)
            return fallenColour();
        return {};
    case Qt::BackgroundRole:
        return mark->change == store::LineChange::New && now() - mark->firstSeen < FreshFor ? QVariant(freshColour())
                                                                                           : QVariant();
    default:
        return {};
    }
}

bool LineFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const auto lines = m_lines.snapshot();
    if (sourceParent.isValid() || !lines || std::size_t(sourceRow) >= lines->size())
        return false;
    const auto row = std::size_t(sourceRow);
    if (m_hideBelow > 0) {
        const std::optional<double> figure = lines->arbitrage(row);
        if (!figure || *figure < m_hideBelow)
            return false;
    }
    if (m_text.isEmpty())
        return true;
    const auto texts = lines->utf8Texts(row);
    for (const Column column :
         {Column::Sport, Column::PlayerA, Column::PlayerB, Column::BookmakerA, Column::BookmakerB}) {
        if (QString::fromUtf8(texts[std::size_t(column)]).contains(m_text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool LineFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const auto lines = m_lines.snapshot();
    if (!lines)
        return false;
    const auto a = std::size_t(left.row());
    const auto b = std::size_t(right.row());
    const auto column = Column(left.column());
    int order = 0;
    if (column == Column::Arbitrage) {
        order = compareNumbers(lines->arbitrage(a), lines->arbitrage(b));
    } else {
        const QString textA = lines->text(a, column);
        const QString textB = lines->text(b, column);
        if (isOdds(column))
            order = compareNumbers(oddsValue(textA), oddsValue(textB));
        if (order == 0)
            order = textA.compare(textB, Qt::CaseInsensitive);
    }
    if (order != 0)
        return order < 0;
    // Ties keep the list's own order (by figure) in both directions: the descending sort reverses this
    // comparison, so reverse it here first.
    return sortOrder() == Qt::AscendingOrder ? a < b : a > b;
}

} // namespace ui
