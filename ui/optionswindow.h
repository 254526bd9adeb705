#pragma once

// The options window: refresh rate, default amount, arbitrage level and the excluded bookmakers.
// It lives hidden for the whole run and is the feed cycle's source of settings: the refresh rate of the
// settings row as last read or saved, and the default amount and level exactly as its fields show them.
//
//     ui::OptionsWindow optForm(store, mainform.cycle()); // reads the lists and the settings row at once
//     mainform.setOptionsWindow(&optForm);

#include "feed/refreshcycle.h"
#include "store/store.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace ui {

class NumericEdit;

class OptionsWindow final : public QWidget, public feed::FeedSettings
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsWindow)

public:
    // Save restarts the given cycle. The store and the cycle must outlive the window.
    OptionsWindow(store::Store &store, feed::RefreshCycle &cycle, QWidget *parent = nullptr);

    // feed::FeedSettings
    int refreshRate() override;
    QString defaultAmountText() override;
    QString levelText() override;

    // Whether the user has changed a field since the row was last read, saved or cancelled.
    bool isEditing() const { return m_editing; }

    // Handlers, named after their control and event.
    void FormCreate();
    void DBEdit1Change();
    void DBEdit2Change();
    void DBEdit3Change();
    void DBEdit1Exit();
    void DBEdit3Exit();
    void bsSkinButton1Click(); // Exclude
    void bsSkinButton2Click(); // Include
    void bsSkinButton3Click(); // Save
    void bsSkinButton4Click(); // Cancel

    // The amount and level fields' display format ("#####.##", "###.##"): at most two decimals, rounded;
    // no trailing zeros, no point for whole numbers, no zero before the point; 0 and NULL show as "".
    static QString formatAmount(std::optional<double> value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupControls();
    void showSettings();
    void loadLists();
    // Shows the message, then sets the default, unless the field's text is one it accepts.
    void checkField(QLineEdit *field, const QString &message, const QString &defaultText,
                    bool (*accepts)(const QString &text));
    QString currentBookmaker(const QTableView *grid) const;

    store::Store &m_store;
    feed::RefreshCycle &m_cycle;
    store::Settings m_stored;
    bool m_editing = false;

    NumericEdit *m_dbEdit1 = nullptr;
    NumericEdit *m_dbEdit2 = nullptr;
    NumericEdit *m_dbEdit3 = nullptr;
    QTableView *m_dbGrid1 = nullptr;
    QTableView *m_dbGrid2 = nullptr;
    QStandardItemModel *m_inclusion = nullptr;
    QStandardItemModel *m_exclusion = nullptr;
    QPushButton *m_bsSkinButton1 = nullptr;
    QPushButton *m_bsSkinButton2 = nullptr;
    QPushButton *m_bsSkinButton3 = nullptr;
    QPushButton *m_bsSkinButton4 = nullptr;
};

} // namespace ui
