#pragma once

// The order and the choice of lines the grid shows, over the snapshot's model: the user's sort (the figure
// ascending unless a column header says otherwise; ties keep the figure order), the filter text, the floor below
// which lines are hidden, and the marks of the last refresh as colours and row indicator texts.
//
// A long list stays quick to filter: the texts the filter searches are case-folded once per snapshot (FilterTexts,
// made on the refresh's worker thread), the rows are sorted once per snapshot or sort, and a key in the filter
// field only picks rows out of that order, testing only the rows shown before when the word grows.

#include "store/linehistory.h"

#include <QAbstractProxyModel>
#include <QByteArray>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace store {
class LineModel;
class LineSnapshot;
} // namespace store

namespace ui {

// The texts of one snapshot that the filter searches (sport, players, bookmakers), case-folded as UTF-8, each
// distinct text kept once. Never changes once made, so any thread may make or read it.
class FilterTexts final
{
public:
    explicit FilterTexts(const store::LineSnapshot &lines);

    bool isFor(const store::LineSnapshot &lines) const;
    std::size_t size() const { return m_rows.size(); }
    // Of each distinct text, whether it contains the folded word.
    std::vector<char> containing(const QByteArray &foldedWord) const;
    bool rowContains(std::size_t row, const std::vector<char> &containing) const;

    // The text with every letter case-folded (as a case-insensitive comparison folds it), as UTF-8.
    static QByteArray fold(QStringView text);

private:
    static constexpr std::size_t Searched = 5;
    const store::LineSnapshot *m_lines;  // which snapshot, never read through
    QByteArray m_bytes;                  // the distinct folded texts, one after the other
    std::vector<std::uint32_t> m_starts; // where each distinct text starts in m_bytes; one more at the end
    std::vector<std::array<std::uint32_t, Searched>> m_rows; // each row's texts, as indexes into m_starts
};

// The bookmakers whose accounts rule lines out (closed) or mark them (limited), by name with ASCII letters in
// lower case, as the store compares names.
struct AccountMarks
{
    std::vector<QString> closed;
    std::vector<QString> limited;

    static QString key(const QString &bookmaker);
    bool isClosed(const QString &bookmaker) const;
    bool isLimited(const QString &bookmaker) const;
};

class LineFilter final : public QAbstractProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineFilter)

public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    explicit LineFilter(store::LineModel &lines, QObject *parent = nullptr);

    // The marks of the snapshot the model is about to show (row for row); set before the model's reset.
    void setMarks(std::shared_ptr<const store::LineMarks> marks);
    const store::LineMark *markOfSourceRow(int sourceRow) const;
    // The folded texts of the snapshot the model is about to show; set before the model's reset. Without them
    // the filter folds the texts itself the first time it needs them.
    void setTexts(std::shared_ptr<const FilterTexts> texts) { m_texts = std::move(texts); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    qint64 now() const { return m_clock(); }
    Clock clock() const { return m_clock; }

    // Lines whose sport, players or bookmakers contain the text, whatever the letter case; empty keeps all.
    void setFilterText(const QString &text);
    QString filterText() const { return m_text; }
    // Lines below the figure are hidden (the split skips them anyway); 0 or less hides none.
    void setHideBelow(double figure);
    double hideBelow() const { return m_hideBelow; }

    // Lines that need a stake at a closed account are not shown; those at a limited account are marked in their
    // bookmaker's cell with the word "limited" and a colour, and hidden when `hideLimited`.
    void setAccountMarks(std::shared_ptr<const AccountMarks> marks);
    void setHideLimited(bool hide);
    bool hideLimited() const { return m_hideLimited; }

    // The lines of the snapshot, shown or not.
    int listedCount() const;
    // The shown row of a line, by its identity across refreshes; -1 when it is not shown.
    int rowOfIdentity(std::uint64_t identity) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

private:
    void openSnapshot();
    void sortRows();
    // Picks the shown rows out of `from` (rows in the sort's order) in one layout change that keeps the current
    // line and the selection where they are still shown.
    void pickRows(const std::vector<int> &from);
    std::vector<int> matchingRows(const std::vector<int> &from);
    bool ruledOutByAccounts(const store::LineSnapshot &lines, std::size_t row) const;
    void setShown(std::vector<int> shown);

    store::LineModel &m_lines;
    std::shared_ptr<const store::LineMarks> m_marks;
    std::shared_ptr<const FilterTexts> m_texts;
    Clock m_clock;
    QString m_text;
    QByteArray m_folded; // m_text, folded
    double m_hideBelow = 0;
    std::shared_ptr<const AccountMarks> m_accountMarks;
    bool m_hideLimited = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_order;   // every row of the snapshot, in the sort's order
    std::vector<int> m_shown;   // the shown rows, in that order
    std::vector<int> m_shownAt; // for each row of the snapshot, its shown row or -1
};

} // namespace ui
