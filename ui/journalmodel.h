#pragma once

// The journal as a tree for the journal window: one top-level row per trade that the filter lets through, its
// legs below it. It holds a snapshot read in one pass; the window reloads it after every action. Texts are shown
// as the journal stores them, as plain text, isolated (store/shown.h); money shows at least two decimals
// ("53.00"), while editing, sorting and the export keep the stored texts.

#include "journal/journal.h"

#include <QAbstractItemModel>

#include <functional>
#include <vector>

namespace ui {

// A stored amount as the journal shows it: "53" as "53.00", "335.3" as "335.30", "-0.001" whole (a figure is never
// cut to fit). A text that is no amount comes back as it is.
QString moneyText(const QString &stored);

// Whether the bookmaker took a placed leg at other odds or another stake than planned (as numbers: "2.5" is
// "2.50"). Legs still to place, rejected ones and those with no plan are not.
bool oddsOtherThanPlanned(const journal::JournalLeg &leg);
bool stakeOtherThanPlanned(const journal::JournalLeg &leg);
// The leg's plan and how it was placed, in words: its tooltip, and what a screen reader says of its state. Empty
// for a leg recorded with no plan.
QString placingText(const journal::JournalLeg &leg);

class JournalModel final : public QAbstractItemModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JournalModel)

public:
    enum Column
    {
        Number,
        Recorded,
        Sport,
        EventDate,
        PlayersOrBookmaker, // the trade's players; a leg's bookmaker
        Outcome,            // the trade's winning outcome; the outcome a leg backs
        Odds,
        Commission,
        Stake, // a trade's total stake
        State,
        Expected, // worst case as the legs stand
        Profit,   // realised: the trade's, or the leg's result
        ColumnCount
    };

    explicit JournalModel(QObject *parent = nullptr);

    void setTrades(std::vector<journal::JournalTrade> trades);
    void setFilter(const journal::JournalFilter &filter);
    // After an action on one trade: its rows change in place, so the selection and the scrolling stay.
    void replaceTrade(journal::JournalTrade trade);
    void removeTrade(std::int64_t tradeId);
    const journal::JournalFilter &filter() const { return m_filter; }

    // The trades the filter lets through, in the order shown.
    std::vector<const journal::JournalTrade *> visibleTrades() const;
    const std::vector<journal::JournalTrade> &allTrades() const { return m_trades; }
    // The trade of a trade row or of a leg row; null for an invalid index.
    const journal::JournalTrade *tradeAt(const QModelIndex &index) const;
    // The leg of a leg row; null for a trade row.
    const journal::JournalLeg *legAt(const QModelIndex &index) const;
    QModelIndex indexOfTrade(std::int64_t tradeId) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Editing a leg's odds, commission or stake goes to the editor set here; false leaves the cell as it was.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    using LegEditor =
        std::function<bool(std::int64_t tradeId, const journal::JournalLeg &leg, int column, const QString &text)>;
    void setLegEditor(LegEditor editor) { m_legEditor = std::move(editor); }

private:
    void refilter();
    QString text(const journal::JournalTrade &trade, int column) const;
    QString text(const journal::JournalLeg &leg, int position, int column) const;
    QString shown(const QModelIndex &index) const; // as the list shows it

    std::vector<journal::JournalTrade> m_trades;
    std::vector<int> m_visible; // indexes into m_trades
    journal::JournalFilter m_filter;
    int m_sortColumn = Number;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder; // the latest trade first
    LegEditor m_legEditor;
};

} // namespace ui
