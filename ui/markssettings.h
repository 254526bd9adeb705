#pragma once

// The preferences of the marks and alerts, kept with the program's other preferences (QSettings), never in
// main.mdb: alert on new lines at or above N % (off until turned on), hide lines below N % (0 hides none), and
// whether a trade amount the user typed survives a refresh (off: each answer puts the default back).

#include <QDialog>
#include <QLatin1StringView>

#include <functional>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QSettings;

// The object names of the dialog's controls: tests and screen-reader names use them.
namespace ui::markssettings {
inline constexpr QLatin1StringView dialog{"markSettings"};
inline constexpr QLatin1StringView alertOn{"alertOn"};
inline constexpr QLatin1StringView alertAtOrAbove{"alertAtOrAbove"};
inline constexpr QLatin1StringView hideBelow{"hideBelow"};
inline constexpr QLatin1StringView keepTradeAmount{"keepTradeAmount"};
inline constexpr QLatin1StringView hideLimited{"hideLimited"};
inline constexpr QLatin1StringView currencies{"currencies"};
} // namespace ui::markssettings

namespace ui {

struct MarkSettings
{
    bool alertOn = false;
    double alertAtOrAbove = 1.0;  // percent
    double hideBelow = 0;         // percent; 0 hides none
    bool keepTradeAmount = false; // a typed trade amount survives refreshes
    bool hideLimited = false;     // lines needing a stake at a limited account are hidden

    std::optional<double> alertThreshold() const
    {
        return alertOn ? std::optional<double>(alertAtOrAbove) : std::nullopt;
    }
    // Values that are missing or out of range read as the defaults.
    static MarkSettings load(QSettings &settings);
    void save(QSettings &settings) const;
    bool operator==(const MarkSettings &) const = default;
};

class MarkSettingsDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkSettingsDialog)

public:
    // With `openCurrencies`, a button opens the base currency and rates (they live with the accounts).
    explicit MarkSettingsDialog(const MarkSettings &settings, QWidget *parent = nullptr,
                                std::function<void()> openCurrencies = {});
    MarkSettings settings() const;

private:
    QCheckBox *m_alertOn = nullptr;
    QDoubleSpinBox *m_alertAtOrAbove = nullptr;
    QDoubleSpinBox *m_hideBelow = nullptr;
    QCheckBox *m_keepTradeAmount = nullptr;
    QCheckBox *m_hideLimited = nullptr;
};

} // namespace ui
