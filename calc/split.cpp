#include "calc/split.h"

#include "calc/shown.h"

#include <cmath>

namespace calc {

void SplitThreeWay(std::string_view oddsA, std::string_view oddsB, std::string_view oddsD, std::string_view tradeAmount,
                   const SplitSink &show)
{
    // Operands are read in the order the steps write them (a / b, a / d, T / w), so of two bad texts the one
    // met first is reported.
    const Number a = ParseNumber(oddsA);
    const Number b = ParseNumber(oddsB);
    const Number q = Add(Divide(a, b), 1);
    const Number d = ParseNumber(oddsD);
    const Number w = Add(Divide(a, d), q);
    const Number total = ParseNumber(tradeAmount);

    // Stakes B and D follow from the rounded stake A, so every outcome returns about sA x a.
    const Number stakeA = ShowRounded(show, SplitField::StakeA, Divide(total, w));
    ShowRounded(show, SplitField::ProfitA, Subtract(Multiply(stakeA, a), total));
    const Number stakeB = ShowRounded(show, SplitField::StakeB, Divide(Multiply(stakeA, a), b));
    ShowRounded(show, SplitField::ProfitB, Subtract(Multiply(stakeB, b), total));
    const Number stakeD = ShowRounded(show, SplitField::StakeD, Divide(Multiply(stakeA, a), d));
    ShowRounded(show, SplitField::ProfitD, Subtract(Multiply(stakeD, d), total));
}

namespace {

void splitTwoWay(std::string_view oddsA, std::string_view oddsB, std::string_view tradeAmount, const SplitSink &show)
{
    // Read as (T x b) / (b + a) is written: T, then b, then a.
    const Number total = ParseNumber(tradeAmount);
    const Number b = ParseNumber(oddsB);
    const Number a = ParseNumber(oddsA);

    // Both stakes come from the trade amount, not one from the other.
    const Number stakeA = ShowRounded(show, SplitField::StakeA, Divide(Multiply(total, b), Add(b, a)));
    ShowRounded(show, SplitField::ProfitA, Subtract(Multiply(stakeA, a), total));
    const Number stakeB = ShowRounded(show, SplitField::StakeB, Divide(Multiply(total, a), Add(b, a)));
    ShowRounded(show, SplitField::ProfitB, Subtract(Multiply(stakeB, b), total));
}

} // namespace

bool IsTwoWay(std::string_view oddsD)
{
    return oddsD == TwoWayDrawOdds;
}

bool SplitGuardPasses(std::optional<double> arbitrage)
{
    return arbitrage.has_value() && std::nearbyint(*arbitrage) > 0;
}

void SplitStakes(std::string_view oddsA, std::string_view oddsB, std::string_view oddsD, std::string_view tradeAmount,
                 const SplitSink &show)
{
    if (IsTwoWay(oddsD)) {
        splitTwoWay(oddsA, oddsB, tradeAmount, show);
    } else {
        SplitThreeWay(oddsA, oddsB, oddsD, tradeAmount, show);
    }
}

} // namespace calc
