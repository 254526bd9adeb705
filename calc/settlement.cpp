/*
 * Turns the decimal texts of a trade's legs into exact profits and converts amounts between text
 * and integer cents. CheckLeg holds the range rules, and LegResult parses the same texts again
 * without repeating them, so legs need to pass CheckLeg first. RealisedProfit adds up LegResult
 * over the recorded states, while WorstCaseProfit feeds it the states StatesForWinner assumes for
 * each outcome in turn. No state is kept between calls.
 */
#include "calc/settlement.h"

#include <algorithm>
#include <limits>

namespace calc::settlement {

using exact::Rational;

namespace {

[[noreturn]] void refuse(const std::string &message)
{
    throw Failure(message);
}

// Replaces the parser's own Failure with one that names the field. Since refuse never returns, the
// catch branch needs no return value.
Rational parseField(std::string_view what, std::string_view text)
{
    try {
        return exact::ParseDecimal(text);
    } catch (const Failure &) {
        refuse("The " + std::string(what) + " '" + std::string(text) + "' is not a number");
    }
}

} // namespace

void CheckLeg(const Leg &leg)
{
    const Rational odds = parseField("odds", leg.odds);
    if (odds <= 1)
        refuse("The odds '" + leg.odds + "' must be above 1");
    const Rational commission = parseField("commission", leg.commission);
    if (commission < 0 || commission > 100)
        refuse("The commission '" + leg.commission + "' must be from 0 to 100 percent");
    const Rational stake = parseField("stake", leg.stake);
    if (stake < 0)
        refuse("The stake '" + leg.stake + "' must not be negative");
    // Rounding leaves a whole-cent stake unchanged, so any difference means a finer fraction:
    // 10.50 passes, 10.505 does not.
    if (exact::RoundHalfEven(stake, 2) != stake)
        refuse("The stake '" + leg.stake + "' must be in whole cents");
    if (leg.outcome.empty())
        refuse("A leg needs the outcome it backs");
}

Rational LegResult(const Leg &leg, LegState state)
{
    switch (state) {
    case LegState::Won: {
        const Rational stake = exact::ParseDecimal(leg.stake);
        const Rational net = exact::NetOdds(exact::ParseDecimal(leg.odds), exact::ParseDecimal(leg.commission));
        // The stake itself is not profit, hence the minus 1: a stake of 10 at net odds of 2.425
        // brings 14.25.
        return exact::RoundHalfEven(stake * (net - 1), 2);
    }
    case LegState::Lost:
        return -exact::ParseDecimal(leg.stake);
    case LegState::Void:
    case LegState::Open:
        break;
    }
    return 0;
}

// The result runs parallel to legs, index for index, which WorstCaseProfit relies on. Recorded Won
// and Lost states are overridden; only Void survives.
std::vector<LegState> StatesForWinner(const std::vector<Leg> &legs, std::string_view winningOutcome)
{
    std::vector<LegState> states;
    states.reserve(legs.size());
    for (const Leg &leg : legs) {
        if (leg.state == LegState::Void)
            states.push_back(LegState::Void);
        else
            states.push_back(leg.outcome == winningOutcome ? LegState::Won : LegState::Lost);
    }
    return states;
}

Rational RealisedProfit(const std::vector<Leg> &legs)
{
    Rational total = 0;
    for (const Leg &leg : legs)
        total += LegResult(leg, leg.state);
    return total;
}

std::vector<std::string> Outcomes(const std::vector<Leg> &legs)
{
    std::vector<std::string> outcomes;
    for (const Leg &leg : legs) {
        // A linear search keeps the order of first appearance, which a sorted set would lose.
        if (std::find(outcomes.begin(), outcomes.end(), leg.outcome) == outcomes.end())
            outcomes.push_back(leg.outcome);
    }
    return outcomes;
}

// Tries each backed outcome as the winner and keeps the lowest sum. With 10 on A at 3 and 10 on B
// at 2, both free of commission, A brings 20 - 10 = 10 and B 10 - 10 = 0, so the answer is 0. An
// outcome no leg backs is not considered.
std::optional<Rational> WorstCaseProfit(const std::vector<Leg> &legs)
{
    std::optional<Rational> worst;
    for (const std::string &outcome : Outcomes(legs)) {
        const std::vector<LegState> states = StatesForWinner(legs, outcome);
        Rational profit = 0;
        for (std::size_t i = 0; i < legs.size(); ++i)
            profit += LegResult(legs[i], states[i]);
        if (!worst || profit < *worst)
            worst = profit;
    }
    return worst;
}

long long ParseCents(std::string_view text)
{
    // The texts the journal writes itself ("-12.5") take the quick way: the journal reads every amount it
    // lists on opening.
    std::string_view body = text;
    const bool negative = !body.empty() && body.front() == '-';
    if (negative)
        body.remove_prefix(1);
    const std::size_t point = body.find('.');
    const std::string_view whole = body.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    const auto allDigits = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Fifteen whole digits plus two for cents stay below 10^17, so the sums below cannot overflow
    // a long long. Longer texts, or ones like "5." and ".5", go to the exact parser instead.
    const bool plain = !whole.empty() && whole.size() <= 15 && fraction.size() <= 2 &&
                       (point == std::string_view::npos || !fraction.empty());
    if (plain && allDigits(whole) && allDigits(fraction)) {
        long long cents = 0;
        for (const char c : whole)
            cents = cents * 10 + (c - '0');
        cents *= 100;
        // A single fraction digit counts tenths: "12.5" gives 1200 + 50 = 1250.
        if (!fraction.empty())
            cents += (fraction[0] - '0') * 10 + (fraction.size() == 2 ? fraction[1] - '0' : 0);
        return negative ? -cents : cents;
    }
    const Rational value = exact::ParseDecimal(text);
    const Rational cents = value * 100;
    // A denominator other than 1 means a fraction of a cent is left over. The range check must
    // precede get_si, which would otherwise drop high bits silently.
    if (cents.get_den() != 1 || !cents.get_num().fits_slong_p())
        refuse("'" + std::string(text) + "' is not an amount in whole cents");
    return cents.get_num().get_si();
}

std::string FormatCents(long long cents)
{
    return exact::FormatRounded(Rational(mpz_class(static_cast<signed long>(cents)), 100), 2);
}

} // namespace calc::settlement
