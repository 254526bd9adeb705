#pragma once

// The base currency and the rates typed for the other currencies (units of that currency per unit of the base
// currency, each with its date), kept in the program's own database. Shown in the accounts window and in the
// preferences. Bad input is told beside its field and changes nothing.

#include <QLatin1StringView>
#include <QWidget>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace journal {
class Accounts;
}

namespace ui::currencypreferences {
inline constexpr QLatin1StringView widget{"currencyPreferences"};
inline constexpr QLatin1StringView baseCurrency{"baseCurrency"};
inline constexpr QLatin1StringView saveBase{"baseCurrencySave"};
inline constexpr QLatin1StringView rates{"currencyRates"};
inline constexpr QLatin1StringView rateCurrency{"rateCurrency"};
inline constexpr QLatin1StringView rateDate{"rateDate"};
inline constexpr QLatin1StringView rateValue{"rateValue"};
inline constexpr QLatin1StringView addRate{"rateAdd"};
inline constexpr QLatin1StringView removeRate{"rateRemove"};
inline constexpr QLatin1StringView message{"currencyMessage"};
} // namespace ui::currencypreferences

namespace ui {

class CurrencyPreferences final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CurrencyPreferences)

public:
    // The accounts must outlive the widget.
    explicit CurrencyPreferences(journal::Accounts &accounts, QWidget *parent = nullptr);

    void reload();
    QTableWidget *rates() const { return m_rates; }

    // Handlers, with the texts of the fields.
    void saveBaseCurrency();
    void addRate();
    void removeSelectedRate();

signals:
    void changed();

private:
    bool tell(const std::function<void()> &action);

    journal::Accounts &m_accounts;
    QLineEdit *m_base = nullptr;
    QTableWidget *m_rates = nullptr;
    QLineEdit *m_rateCurrency = nullptr;
    QDateEdit *m_rateDate = nullptr;
    QLineEdit *m_rateValue = nullptr;
    QPushButton *m_removeRate = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace ui
