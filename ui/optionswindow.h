#pragma once

// The options window: refresh rate, default amount, arbitrage level and the excluded bookmakers.
// It lives hidden for the whole run and is the feed cycle's source of settings: the refresh rate of the
// settings row as last read or saved, and the default amount and level exactly as its fields show them.
//
//     ui::OptionsWindow options(store, mainWindow.cycle()); // reads the lists and the settings row at once
//     mainWindow.setOptionsWindow(&options);

#include "feed/refreshcycle.h"
#include "store/store.h"
#include "ui/windowplacement.h"

#include <QLatin1StringView>
#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QSettings;
class QStandardItemModel;
class QTableView;

// The object names of the options window's controls: tests, screen-reader names and saved settings use them.
namespace ui::optionswindow {
inline constexpr QLatin1StringView window{"optionsWindow"};
inline constexpr QLatin1StringView refreshRate{"refreshRate"};
inline constexpr QLatin1StringView defaultAmount{"defaultAmount"};
inline constexpr QLatin1StringView arbitrageLevel{"arbitrageLevel"};
inline constexpr QLatin1StringView inclusionList{"inclusionList"};
inline constexpr QLatin1StringView exclusionList{"exclusionList"};
inline constexpr QLatin1StringView exclude{"exclude"};
inline constexpr QLatin1StringView include{"include"};
inline constexpr QLatin1StringView save{"save"};
inline constexpr QLatin1StringView cancel{"cancel"};
} // namespace ui::optionswindow

namespace ui {

class NumericEdit;

class OptionsWindow final : public QWidget, public feed::FeedSettings
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsWindow)

public:
    // Save restarts the given cycle. The store and the cycle must outlive the window.
    OptionsWindow(store::Store &store, feed::RefreshCycle &cycle, QWidget *parent = nullptr);

    // The window opens where it was left last, and is remembered there from now on.
    void rememberPlacement(std::unique_ptr<QSettings> settings);

    // feed::FeedSettings
    int refreshRate() override;
    QString defaultAmountText() override;
    QString levelText() override;

    // Whether the user has changed a field since the row was last read, saved or cancelled.
    bool isEditing() const { return m_editing; }

    // Reads the two lists and the settings row again.
    void loadFromStore();

    // Each field's text is checked as it changes (an empty field takes its default), two also as the focus leaves.
    void onRefreshRateChanged();
    void onDefaultAmountChanged();
    void onArbitrageLevelChanged();
    void onRefreshRateLeft();
    void onArbitrageLevelLeft();
    void onExcludeClicked();
    void onIncludeClicked();
    void onSaveClicked();
    void onCancelClicked();

    // The amount and level fields' display format ("#####.##", "###.##"): at most two decimals, rounded;
    // no trailing zeros, no point for whole numbers, no zero before the point; 0 and NULL show as "".
    static QString formatAmount(std::optional<double> value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLayout *setupSettingsLine();
    QLayout *setupLists();
    QLayout *setupClosingButtons();
    void setupTabOrder();
    void setupKeys();
    void connectControls();
    void showSettings();
    void loadLists();
    // Shows the message, then sets the default, unless the field's text is one it accepts.
    void checkField(QLineEdit *field, const QString &message, const QString &defaultText,
                    bool (*accepts)(const QString &text));
    QString currentBookmaker(const QTableView *list) const;

    store::Store &m_store;
    feed::RefreshCycle &m_cycle;
    store::Settings m_stored;
    bool m_editing = false;
    WindowPlacement m_placement{*this};

    NumericEdit *m_refreshRate = nullptr;
    NumericEdit *m_defaultAmount = nullptr;
    NumericEdit *m_arbitrageLevel = nullptr;
    QTableView *m_inclusionList = nullptr;
    QTableView *m_exclusionList = nullptr;
    QStandardItemModel *m_included = nullptr;
    QStandardItemModel *m_excluded = nullptr;
    QPushButton *m_exclude = nullptr;
    QPushButton *m_include = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ui
