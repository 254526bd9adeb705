#include "calc/trade.h"

#include "calc/shown.h"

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

} // namespace calc
