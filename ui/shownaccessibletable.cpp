/*
 * Presents a QTableView to assistive technology as a table of its shown columns, in their order on
 * screen, with the column headers as row -1. Two column numberings meet here: the table
 * interface's methods take positions among the shown columns, while the cells, their cache and the
 * child indices use the model's column numbers. Cells are made on first request by
 * cellInterface(), registered with QAccessible and kept by id, so a later request for the same
 * place gets the same object. A cell goes back through the view's accessible interface for its
 * column position and its header. A model change or the end of the table interface deletes the
 * cells, so pointers to them must not be kept across either.
 */
#include "ui/shownaccessibletable.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

namespace ui::a11y {

namespace {

// Accessible text wins whenever the model supplies it, even as an empty string; only an invalid
// variant falls back to the display text.
QString itemText(const QVariant &accessible, const QVariant &display)
{
    return accessible.isValid() ? accessible.toString() : display.toString();
}

// A column header (row -1) or a cell of a ShownColumnsTable.
class TableCell final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    TableCell(QTableView *view, int row, int column) : m_view(view), m_row(row), m_column(column) {}

    bool isHeader() const { return m_row < 0; }
    int row() const { return m_row; }
    int modelColumn() const { return m_column; }

    // Callers test this before they touch m_view or its model. Row -1 passes the row test even in
    // an empty model, so headers stay valid without data; hiding the column makes its cells and
    // header invalid.
    bool isValid() const override
    {
        const QAbstractItemModel *model = m_view ? m_view->model() : nullptr;
        return model && m_row < model->rowCount() && m_column < model->columnCount() &&
               !m_view->isColumnHidden(m_column);
    }
    // A cell has no QObject behind it, so Qt cannot drop it along with one:
    // ShownColumnsTable::forgetCells() has to delete it by id.
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        const QAbstractItemModel *model = m_view->model();
        if (isHeader())
            return itemText(model->headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole),
                            model->headerData(m_column, Qt::Horizontal, Qt::DisplayRole));
        // A screen reader reads a whole line when the user moves to it, cell by cell, saying no column names
        // then: each cell carries its own, as "Odds A: 2.1".
        const QModelIndex index = model->index(m_row, m_column);
        const QString value = itemText(index.data(Qt::AccessibleTextRole), index.data(Qt::DisplayRole));
        const QString column = itemText(model->headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole),
                                        model->headerData(m_column, Qt::Horizontal, Qt::DisplayRole));
        // A column without a header name gives the bare value, not one that starts with a colon.
        return column.isEmpty() ? value : column + QStringLiteral(": ") + value;
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Both branches return screen coordinates, but from different origins: a header section is
        // measured in the header's own viewport, a body cell in the table's. Each is mapped
        // through the widget it was measured in.
        if (isHeader()) {
            const QHeaderView *header = m_view->horizontalHeader();
            const QRect section(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column),
                                header->height());
            return section.translated(header->viewport()->mapToGlobal(QPoint(0, 0)));
        }
        const QRect cell = m_view->visualRect(m_view->model()->index(m_row, m_column));
        return cell.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        // The line the user is on reads whole, also the columns scrolled out of sight beside it: a screen reader
        // reads only the cells it is told are showing.
        const QRect shown = m_view->viewport()->rect().translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
        const QRect cell = rect();
        // Only the vertical overlap counts here. With a viewport at x 0 to 599 and y 100 to 399, a
        // cell at x 700 to 779 and y 200 to 229 does not intersect it, yet 200 < 399 and 229 >
        // 100, so it still counts as showing if its row is the current one. On another row it is
        // marked invisible.
        const bool lineInSight = cell.top() < shown.bottom() && cell.bottom() > shown.top();
        if (!cell.intersects(shown) && !(isCurrentLine() && lineInSight))
            st.invisible = true;
        if (isHeader())
            return st;
        st.selectable = true;
        st.focusable = true;
        st.selected = isSelected();
        const QModelIndex index = m_view->model()->index(m_row, m_column);
        // The current index outlives the loss of keyboard focus, so the widget's focus is tested
        // as well.
        st.focused = m_view->hasFocus() && m_view->currentIndex() == index;
        return st;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast comes before the conversion to void: with two base classes, the table cell part
        // need not start at the address of the object, and the caller can no longer adjust the
        // pointer.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        if (!isValid() || isHeader() || !m_view->selectionModel())
            return false;
        return m_view->selectionModel()->isSelected(m_view->model()->index(m_row, m_column));
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        // Asking the owner, not making a header here, hands out the one cached header object for
        // the column.
        if (const ShownColumnsTable *owner = face())
            if (QAccessibleInterface *header = owner->cellInterface(-1, m_column))
                return {header};
        return {};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override
    {
        const ShownColumnsTable *owner = face();
        // The position among the shown columns, the same numbering that
        // ShownColumnsTable::cellAt() takes; -1 when the column is hidden or the table interface
        // cannot be reached.
        return owner ? int(owner->shownColumns().indexOf(m_column)) : -1;
    }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }

private:
    bool isCurrentLine() const
    {
        // Without a current index row() is -1, which would match a header's row, hence the
        // isHeader() test first.
        return !isHeader() && m_view->selectionModel() && m_view->selectionModel()->currentIndex().row() == m_row;
    }
    // Null when the view is gone or its accessible interface is of another type, so callers must
    // check.
    ShownColumnsTable *face() const
    {
        return dynamic_cast<ShownColumnsTable *>(QAccessible::queryAccessibleInterface(m_view.data()));
    }
    // Clears itself when the view is destroyed, which turns a cell still held elsewhere invalid
    // instead of leaving it a dangling pointer.
    QPointer<QTableView> m_view;
    const int m_row;
    const int m_column;
};

} // namespace

ShownColumnsTable::ShownColumnsTable(QTableView *view) : QAccessibleWidget(view, QAccessible::Table) {}

ShownColumnsTable::~ShownColumnsTable()
{
    forgetCells();
}

// Null once the widget is gone, which is why the methods below test it before use.
QTableView *ShownColumnsTable::view() const
{
    return qobject_cast<QTableView *>(object());
}

// Model column numbers in visual order. With columns 0 to 3, column 1 hidden and 3 dragged to the
// front, the result is 3, 0, 2. A position in this list changes with hiding and dragging, so it
// must not be stored as a column's identity.
QList<int> ShownColumnsTable::shownColumns() const
{
    QList<int> columns;
    const QTableView *table = view();
    if (!table || !table->model())
        return columns;
    const QHeaderView *header = table->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !header->isSectionHidden(logical))
            columns.append(logical);
    }
    return columns;
}

// Counts a full grid: one extra row for the headers, one extra slot at the start of each row, and
// hidden columns too. Three rows of four columns give 4 * 5 = 20. Some indices in this range
// therefore have no cell, and child() returns null for them.
int ShownColumnsTable::childCount() const
{
    const QTableView *table = view();
    if (!table || !table->model())
        return 0;
    return (table->model()->rowCount() + 1) * (table->model()->columnCount() + 1);
}

// Numbers the grid row by row, so hiding or dragging a column renumbers no child. With four model
// columns, row 0 and column 2 give 1 * 5 + 3 = 8.
int ShownColumnsTable::childIndex(int row, int modelColumn) const
{
    const QTableView *table = view();
    if (!table || !table->model())
        return -1;
    return (row + 1) * (table->model()->columnCount() + 1) + modelColumn + 1;
}

QAccessibleInterface *ShownColumnsTable::child(int index) const
{
    const QTableView *table = view();
    if (!table || !table->model() || index < 0 || index >= childCount())
        return nullptr;
    const int width = table->model()->columnCount() + 1;
    // Reverses childIndex(): with a width of 5, index 8 gives row 8 / 5 - 1 = 0 and column 8 % 5 -
    // 1 = 2. Indices divisible by the width give column -1, which cellInterface() answers with
    // null.
    return cellInterface(index / width - 1, index % width - 1);
}

// The one place where cells are made. It takes a model column, with row -1 for the header, and
// returns null for a hidden column or a place outside the model.
QAccessibleInterface *ShownColumnsTable::cellInterface(int row, int modelColumn) const
{
    QTableView *table = view();
    if (!table || !table->model() || row < -1 || row >= table->model()->rowCount() || modelColumn < 0 ||
        modelColumn >= table->model()->columnCount() || table->isColumnHidden(modelColumn))
        return nullptr;
    const QPair<int, int> key(row, modelColumn);
    if (const auto found = m_cells.constFind(key); found != m_cells.cend())
        return QAccessible::accessibleInterface(found.value());
    auto *cell = new TableCell(table, row, modelColumn);
    // Registering hands the cell to QAccessible, which owns it from here on; the cache keeps just
    // the id needed to find or delete it.
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int ShownColumnsTable::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *cell = dynamic_cast<const TableCell *>(child);
    // The parent test turns away a valid cell that belongs to another table, whose row and column
    // would otherwise pass for a child of this one.
    if (!cell || !cell->isValid() || cell->parent() != this)
        return -1;
    return childIndex(cell->row(), cell->modelColumn());
}

QAccessibleInterface *ShownColumnsTable::childAt(int x, int y) const
{
    const QTableView *table = view();
    if (!table || !table->model())
        return nullptr;
    const QPoint inViewport = table->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = table->indexAt(inViewport);
    if (index.isValid())
        return cellInterface(index.row(), index.column());
    const QHeaderView *header = table->horizontalHeader();
    const QPoint inHeader = header->viewport()->mapFromGlobal(QPoint(x, y));
    // Beyond the last section logicalIndexAt() gives -1, and cellInterface() turns that into null.
    if (header->viewport()->rect().contains(inHeader))
        return cellInterface(-1, header->logicalIndexAt(inHeader));
    return nullptr;
}

void *ShownColumnsTable::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Takes a position among the shown columns. With column 1 of four hidden, position 1 is model
// column 2. Row -1 is refused, so headers are not reached this way.
QAccessibleInterface *ShownColumnsTable::cellAt(int row, int column) const
{
    const QList<int> columns = shownColumns();
    if (column < 0 || column >= columns.size() || row < 0)
        return nullptr;
    return cellInterface(row, columns.at(column));
}

int ShownColumnsTable::columnCount() const
{
    return int(shownColumns().size());
}

int ShownColumnsTable::rowCount() const
{
    const QTableView *table = view();
    return table && table->model() ? table->model()->rowCount() : 0;
}

int ShownColumnsTable::selectedCellCount() const
{
    return int(selectedCells().size());
}

int ShownColumnsTable::selectedRowCount() const
{
    return int(selectedRows().size());
}

QString ShownColumnsTable::columnDescription(int column) const
{
    const QList<int> columns = shownColumns();
    const QTableView *table = view();
    // Without a model shownColumns() is empty, so the range test also protects the use of model()
    // below.
    if (!table || column < 0 || column >= columns.size())
        return {};
    return table->model()->headerData(columns.at(column), Qt::Horizontal).toString();
}

QString ShownColumnsTable::rowDescription(int) const
{
    return {};
}

QList<QAccessibleInterface *> ShownColumnsTable::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    const QTableView *table = view();
    if (!table || !table->selectionModel())
        return cells;
    const QModelIndexList selected = table->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        // The selection can include hidden columns, which have no cell: a selected row of four
        // columns with one hidden adds three cells, and selectedCellCount() follows that.
        if (QAccessibleInterface *cell = cellInterface(index.row(), index.column()))
            cells.append(cell);
    }
    return cells;
}

QList<int> ShownColumnsTable::selectedRows() const
{
    QList<int> rows;
    const QTableView *table = view();
    if (!table || !table->selectionModel())
        return rows;
    // Lists only rows selected across all their columns; a row with a single selected cell among
    // several is left out.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    return rows;
}

bool ShownColumnsTable::isRowSelected(int row) const
{
    const QTableView *table = view();
    return table && table->selectionModel() && table->selectionModel()->isRowSelected(row, QModelIndex());
}

bool ShownColumnsTable::selectRow(int row)
{
    QTableView *table = view();
    if (!table || !table->model() || row < 0 || row >= table->model()->rowCount())
        return false;
    // Goes through the view, so its selection mode and behaviour apply; the true below tells that
    // the row exists.
    table->selectRow(row);
    return true;
}

bool ShownColumnsTable::unselectRow(int row)
{
    QTableView *table = view();
    if (!table || !table->selectionModel())
        return false;
    // Column 0 merely stands for the row: the Rows flag widens the change to all its columns.
    table->selectionModel()->select(table->model()->index(row, 0),
                                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

void ShownColumnsTable::modelChange(QAccessibleTableModelChangeEvent *)
{
    forgetCells(); // rows and columns moved: the cells are made again when asked for
}

// Deletes through QAccessible, since the ids are all that is held here. The ids are copied and the
// cache emptied first, so that no lookup during the deletions can find the id of a cell already
// gone.
void ShownColumnsTable::forgetCells()
{
    const auto ids = m_cells.values();
    m_cells.clear();
    for (const QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

} // namespace ui::a11y
