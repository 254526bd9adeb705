#pragma once

// The accessible face of a table view that a screen reader should read as the user sees it: only the
// columns the view shows. Qt's own face lists every column of the model, hidden ones included. Each cell's
// name carries its column's ("Sport: Soccer"), and the current line's cells all read as showing, so that
// moving to a line says the whole line with its column names.
//
// Children keep the positions Qt's views announce in their focus and selection events (one row of column
// headers, then each row, every row and column of the model counted, one leading place per row for the row
// header), so those events land on the right cell; the places of hidden columns, of the row headers and of
// the corner stay empty.

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPair>

class QTableView;

namespace ui::a11y {

class ShownColumnsTable final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ShownColumnsTable(QTableView *view);
    ~ShownColumnsTable() override;
    Q_DISABLE_COPY_MOVE(ShownColumnsTable)

    QTableView *view() const;
    // The model's columns the view shows, in the order it shows them.
    QList<int> shownColumns() const;
    // The child of the header (row -1) or of a cell, null for a hidden column or outside the model.
    QAccessibleInterface *cellInterface(int row, int modelColumn) const;
    int childIndex(int row, int modelColumn) const;

    // QAccessibleInterface
    QAccessible::Role role() const override { return QAccessible::Table; }
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    void forgetCells();

    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells; // (row or -1 for the header, model column)
};

} // namespace ui::a11y
