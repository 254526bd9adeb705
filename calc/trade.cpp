#include "calc/trade.h"

#include "calc/shown.h"
#include "calc/split.h"

namespace calc {

namespace {

// The MAX split cuts the value itself to cents, without reading a shown text back first.
std::string cutToCents(Number value)
{
    return FormatNumber(Divide(static_cast<Number>(RoundToInt64(Multiply(value, 100))), 100));
}

} // namespace

std::string TradeReturn(std::string_view tradeAmount, std::string_view profit)
{
    // Named locals fix the reading order, which a call's arguments leave to the compiler.
    const Number amount = ParseNumber(tradeAmount);
    const Number gain = ParseNumber(profit);
    return FormatNumber(Add(amount, gain));
}

void RecalculateTrade(std::string_view total, std::string_view euroA, std::string_view euroB, const TradeSink &show)
{
    // Read as placea = T x eurob / (euroa + eurob) is written: T, then eurob, then euroa.
    const Number t = ParseNumber(total);
    const Number oddsB = ParseNumber(euroB);
    const Number oddsA = ParseNumber(euroA);
    const Number oddsSum = Add(oddsA, oddsB);

    const Number placeA = ShowRounded(show, TradeField::PlaceA, Divide(Multiply(t, oddsB), oddsSum));
    const Number placeB = ShowRounded(show, TradeField::PlaceB, Divide(Multiply(t, oddsA), oddsSum));
    // Returns and profits build on the stakes and returns as shown, rounded.
    const Number returnA = ShowRounded(show, TradeField::ReturnA, Multiply(placeA, oddsA));
    const Number returnB = ShowRounded(show, TradeField::ReturnB, Multiply(placeB, oddsB));
    ShowRounded(show, TradeField::ProfitA, Subtract(returnA, t));
    ShowRounded(show, TradeField::ProfitB, Subtract(returnB, t));
}

void RecalculateThreeWayTrade(std::string_view total, std::string_view euroA, std::string_view euroB,
                              std::string_view euroD, const TradeSink &show)
{
    // The returns build on the profits as shown, rounded: the split hands each rounded text last.
    std::string profitA;
    std::string profitB;
    std::string profitD;
    SplitThreeWay(euroA, euroB, euroD, total, [&](SplitField field, const std::string &text) {
        switch (field) {
        case SplitField::StakeA:
            return show(TradeField::PlaceA, text);
        case SplitField::ProfitA:
            profitA = text;
            return show(TradeField::ProfitA, text);
        case SplitField::StakeB:
            return show(TradeField::PlaceB, text);
        case SplitField::ProfitB:
            profitB = text;
            return show(TradeField::ProfitB, text);
        case SplitField::StakeD:
            return show(TradeField::PlaceD, text);
        case SplitField::ProfitD:
            profitD = text;
            return show(TradeField::ProfitD, text);
        }
    });
    show(TradeField::ReturnA, TradeReturn(total, profitA));
    show(TradeField::ReturnB, TradeReturn(total, profitB));
    show(TradeField::ReturnD, TradeReturn(total, profitD));
}

void MaxSplit(std::string_view total, std::string_view oddsX, std::string_view oddsY, const MaxSink &show)
{
    // Each step reads its operands left to right: T / oddsY, T - mplaceY, mplaceX x oddsX - T.
    const Number t = ParseNumber(total);
    const Number y = ParseNumber(oddsY);
    const std::string placeY = cutToCents(Divide(t, y));
    show(MaxField::PlaceY, placeY);
    show(MaxField::ProfitY, "0");
    const Number shownY = ParseNumber(placeY);
    const std::string placeX = cutToCents(Subtract(t, shownY));
    show(MaxField::PlaceX, placeX);
    const Number shownX = ParseNumber(placeX);
    const Number x = ParseNumber(oddsX);
    show(MaxField::ProfitX, cutToCents(Subtract(Multiply(shownX, x), t)));
}

void MaxSplitThreeWay(std::string_view total, std::string_view oddsX, std::string_view oddsY, std::string_view oddsZ,
                      const MaxSink &show)
{
    // As the two-way split, left to right: T / oddsY, T / oddsZ, T - mplaceY - mplaceZ, mplaceX x oddsX - T.
    const Number t = ParseNumber(total);
    const Number y = ParseNumber(oddsY);
    const std::string placeY = cutToCents(Divide(t, y));
    show(MaxField::PlaceY, placeY);
    show(MaxField::ProfitY, "0");
    const Number z = ParseNumber(oddsZ);
    const std::string placeZ = cutToCents(Divide(t, z));
    show(MaxField::PlaceZ, placeZ);
    show(MaxField::ProfitZ, "0");
    const Number shownY = ParseNumber(placeY);
    const Number shownZ = ParseNumber(placeZ);
    const std::string placeX = cutToCents(Subtract(Subtract(t, shownY), shownZ));
    show(MaxField::PlaceX, placeX);
    const Number shownX = ParseNumber(placeX);
    const Number x = ParseNumber(oddsX);
    show(MaxField::ProfitX, cutToCents(Subtract(Multiply(shownX, x), t)));
}

} // namespace calc
