#pragma once

// The listed arbitrage lines as the grid shows them: a table model over a snapshot read in one pass.

#include "store/columns.h"
#include "store/linesnapshot.h"

#include <QAbstractTableModel>

#include <memory>

namespace store {

// The grid's model over a snapshot; every column of the line query, hidden ones included.
class LineModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineModel)

public:
    explicit LineModel(QObject *parent = nullptr);

    void setSnapshot(std::shared_ptr<const LineSnapshot> snapshot); // null closes the list
    bool isOpen() const { return m_snapshot != nullptr; }
    std::shared_ptr<const LineSnapshot> snapshot() const { return m_snapshot; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::shared_ptr<const LineSnapshot> m_snapshot;
};

} // namespace store
