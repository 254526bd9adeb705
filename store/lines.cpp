#include "store/lines.h"

#include "store/shown.h"

#include <QCoreApplication>

namespace store {

namespace {

// The grid's titles as the columns' table (store/columns.h) spells them, listed here for the translations.
[[maybe_unused]] constexpr const char *TranslatedTitles[] = {
    QT_TRANSLATE_NOOP("store::LineModel", "Arbitrage"),   QT_TRANSLATE_NOOP("store::LineModel", "Sport"),
    QT_TRANSLATE_NOOP("store::LineModel", "Date"),        QT_TRANSLATE_NOOP("store::LineModel", "Bookmaker A"),
    QT_TRANSLATE_NOOP("store::LineModel", "Player A"),    QT_TRANSLATE_NOOP("store::LineModel", "Odds A"),
    QT_TRANSLATE_NOOP("store::LineModel", "Bookmaker B"), QT_TRANSLATE_NOOP("store::LineModel", "Player B"),
    QT_TRANSLATE_NOOP("store::LineModel", "Odds B"),      QT_TRANSLATE_NOOP("store::LineModel", "Draw"),
    QT_TRANSLATE_NOOP("store::LineModel", "Odds D"),
};

} // namespace

LineModel::LineModel(QObject *parent) : QAbstractTableModel(parent) {}

void LineModel::setSnapshot(std::shared_ptr<const LineSnapshot> snapshot)
{
    beginResetModel();
    m_snapshot = std::move(snapshot);
    endResetModel();
}

int LineModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_snapshot)
        return 0;
    return int(m_snapshot->size());
}

int LineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LineModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_snapshot)
        return {};
    const auto column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Shown isolated, its direction controls marked: a name cannot pose as another, nor reorder its row.
        return shownText(m_snapshot->text(std::size_t(index.row()), column));
    case Qt::TextAlignmentRole:
        // Figures line up on the right, as numeric columns do.
        if (column == Column::Arbitrage)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant LineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString title = columnTitle(Column(section));
    // Hidden columns have no title; their store name keeps them recognisable to tools.
    if (title.isEmpty())
        return columnName(Column(section));
    return QCoreApplication::translate("store::LineModel", title.toUtf8().constData());
}

Qt::ItemFlags LineModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace store
