#pragma once

// The box that marks a leg placed: the odds and stake the bookmaker accepted and when, prefilled with the plan (or
// with what was marked before, to correct it), so taking a leg as planned is one Enter. A figure that will not do
// is told beside its field, which takes the focus; nothing is written and the box stays open. The journal window
// and the bookmaker windows open the same box.

#include "journal/journal.h"

#include <QDialog>
#include <QLatin1StringView>

#include <cstdint>
#include <functional>

class QDateTimeEdit;
class QLabel;
class QLineEdit;

// The object names of the box's controls: tests and screen-reader names use them.
namespace ui::placedialog {
inline constexpr QLatin1StringView dialog{"placeDialog"};
inline constexpr QLatin1StringView about{"placeAbout"};
inline constexpr QLatin1StringView odds{"placeOdds"};
inline constexpr QLatin1StringView stake{"placeStake"};
inline constexpr QLatin1StringView when{"placeWhen"};
inline constexpr QLatin1StringView oddsMessage{"placeOddsMessage"};
inline constexpr QLatin1StringView stakeMessage{"placeStakeMessage"};
inline constexpr QLatin1StringView message{"placeMessage"};
} // namespace ui::placedialog

namespace ui {

class PlaceDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceDialog)

public:
    // Writes the marking; throws store::Failure when the journal refuses it.
    using Marker = std::function<void(const QString &odds, const QString &stake, const QDateTime &when)>;

    PlaceDialog(std::int64_t tradeId, const QString &players, const journal::JournalLeg &leg, Marker mark,
                QWidget *parent);

    // A box of its own that goes when closed, shown without blocking the caller.
    static PlaceDialog *openFor(std::int64_t tradeId, const QString &players, const journal::JournalLeg &leg,
                                Marker mark, QWidget *parent);

    // What is wrong with a typed figure, in words; empty when it will do. Odds must be above 1; a stake above 0,
    // in whole cents.
    static QString oddsProblem(const QString &odds);
    static QString stakeProblem(const QString &stake);

    // Checks the fields and marks the leg; closes only once the journal has it.
    void accept() override;

private:
    void tell(QLabel *message, QLineEdit *field, const QString &problem);
    void clearMessages();

    Marker m_mark;
    QLineEdit *m_odds = nullptr;
    QLineEdit *m_stake = nullptr;
    QDateTimeEdit *m_when = nullptr;
    QLabel *m_oddsMessage = nullptr;
    QLabel *m_stakeMessage = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace ui
