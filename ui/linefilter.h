#pragma once

// The order and the choice of lines the grid shows, over the snapshot's model: the user's sort (the figure
// ascending unless a column header says otherwise; ties keep the figure order), the filter text, the floor below
// which lines are hidden, and the marks of the last refresh as colours and row indicator texts.

#include "store/linehistory.h"

#include <QSortFilterProxyModel>

#include <functional>
#include <memory>

namespace store {
class LineModel;
} // namespace store

namespace ui {

class LineFilter final : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineFilter)

public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    explicit LineFilter(store::LineModel &lines, QObject *parent = nullptr);

    // The marks of the snapshot the model is about to show (row for row); set before the model's reset.
    void setMarks(std::shared_ptr<const store::LineMarks> marks);
    const store::LineMark *markOfSourceRow(int sourceRow) const;
    void setClock(Clock clock) { m_clock = std::move(clock); }
    qint64 now() const { return m_clock(); }
    Clock clock() const { return m_clock; }

    // Lines whose sport, players or bookmakers contain the text, whatever the letter case; empty keeps all.
    void setFilterText(const QString &text);
    QString filterText() const { return m_text; }
    // Lines below the figure are hidden (the split skips them anyway); 0 or less hides none.
    void setHideBelow(double figure);
    double hideBelow() const { return m_hideBelow; }

    // The shown row of a line, by its identity across refreshes; -1 when it is not shown.
    int rowOfIdentity(std::uint64_t identity) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    store::LineModel &m_lines;
    std::shared_ptr<const store::LineMarks> m_marks;
    Clock m_clock;
    QString m_text;
    double m_hideBelow = 0;
};

} // namespace ui
