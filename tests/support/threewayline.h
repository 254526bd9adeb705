#pragma once

// A three-way line as the main window's panel hands it to Place Trades: the panel's own three-way split.

#include "calc/split.h"
#include "ui/bookmakerwindow.h"
#include "ui/tradeline.h"

#include <array>
#include <string>

namespace rig {

// Home, Away and the draw at 3.2, 3.6 and 3.4 for 500 by default. The stakes and profits come from the panel's
// split (calc::SplitStakes), as the main window computes them; the draw has no link, as the line gives none.
inline ui::TradeLine threeWayInput(const QString &bookmakerA, const QString &bookmakerB, const QString &bookmakerD,
                                   const QString &oddsA = QStringLiteral("3.2"),
                                   const QString &oddsB = QStringLiteral("3.6"),
                                   const QString &oddsD = QStringLiteral("3.4"),
                                   const QString &amount = QStringLiteral("500"))
{
    std::array<QString, 6> figures; // each field's last text: the rounded one
    calc::SplitStakes(oddsA.toStdString(), oddsB.toStdString(), oddsD.toStdString(), amount.toStdString(),
                      [&figures](calc::SplitField field, const std::string &text) {
                          figures[std::size_t(field)] = QString::fromStdString(text);
                      });
    const auto site = [](const QString &bookmaker) -> QString {
        return QStringLiteral("http://127.0.0.1:1/") + ui::bookmakerWindowName(bookmaker);
    };
    using calc::SplitField;
    ui::TradeLine line;
    line.tradeAmount = amount;
    line.a = {bookmakerA,
              QStringLiteral("Home"),
              oddsA,
              site(bookmakerA),
              figures[std::size_t(SplitField::StakeA)],
              figures[std::size_t(SplitField::ProfitA)]};
    line.b = {bookmakerB,
              QStringLiteral("Away"),
              oddsB,
              site(bookmakerB),
              figures[std::size_t(SplitField::StakeB)],
              figures[std::size_t(SplitField::ProfitB)]};
    ui::TradeOutcome draw;
    draw.bookmaker = bookmakerD;
    draw.player = QStringLiteral("Draw");
    draw.odds = oddsD;
    draw.stake = figures[std::size_t(SplitField::StakeD)];
    draw.profit = figures[std::size_t(SplitField::ProfitD)];
    line.draw = draw;
    return line;
}

} // namespace rig
