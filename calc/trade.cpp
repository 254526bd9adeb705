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
    return FormatNumber(Add(ParseNumber(tradeAmount), ParseNumber(profit)));
}

void RecalculateTrade(std::string_view total, std::string_view euroA, std::string_view euroB, const TradeSink &show)
{
    const Number t = ParseNumber(total);
    const Number oddsA = ParseNumber(euroA);
    const Number oddsB = ParseNumber(euroB);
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
    const Number t = ParseNumber(total);
    const std::string placeY = cutToCents(Divide(t, ParseNumber(oddsY)));
    show(MaxField::PlaceY, placeY);
    show(MaxField::ProfitY, "0");
    const std::string placeX = cutToCents(Subtract(t, ParseNumber(placeY)));
    show(MaxField::PlaceX, placeX);
    show(MaxField::ProfitX, cutToCents(Subtract(Multiply(ParseNumber(placeX), ParseNumber(oddsX)), t)));
}

} // namespace calc
