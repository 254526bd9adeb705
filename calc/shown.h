#pragma once

// Internal to calc: how a computed figure reaches its control.

#include "calc/numbers.h"

namespace calc {

// Shows the value, then its cents, and hands back what is now on show, which is what later steps compute with.
template <typename Sink, typename Field> Number ShowRounded(const Sink &show, Field field, Number value)
{
    const std::string computed = FormatNumber(value);
    show(field, computed);
    const std::string rounded = RoundToCents(computed);
    show(field, rounded);
    return ParseNumber(rounded);
}

} // namespace calc
