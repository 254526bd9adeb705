#pragma once

// The demo lines: invented events priced so that two (or three) of the shipped bookmakers together leave a
// profit. Events appear and run out over time; within one time slice every request sees the same lines.

#include "server/bookmakers.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace dataserver {

// Each refresh of the client is at least a minute apart, so each sees a slightly different list.
inline constexpr int SliceSeconds = 60;

// One line with its 15 feed values as text, in feed order, and the event's start for the bookmaker pages.
struct FeedLine
{
    std::string arbitrage; // the profit in percent for a split stake: (1 / sum of 1/odds - 1) * 100, two decimals
    std::string sport;
    std::string date; // "dd/MM HH:mm", local time
    std::string bookmakerA;
    std::string playerA;
    std::string oddsA;
    std::string percA; // 100 / odds, one decimal
    std::string bookmakerB;
    std::string playerB;
    std::string oddsB;
    std::string percB;
    std::string draw;  // the bookmaker of the draw on a three-way line, "NA" on a two-way one
    std::string oddsD; // "NA" on a two-way line
    std::string percD; // "0" on a two-way line
    std::string id;
    std::time_t start = 0;

    bool threeWay() const { return oddsD != "NA"; }
};

// The slice a moment falls in; the demo service may run at a faster pace for trials.
std::int64_t sliceAt(std::time_t now, int sliceSeconds = SliceSeconds);

// The lines on offer during one slice, in no particular order. The same bookmakers, seed and slice always give
// the same lines; neighbouring slices share most of them.
std::vector<FeedLine> linesAt(const std::vector<Bookmaker> &bookmakers, std::uint64_t seed, std::int64_t slice);

// "(1.85,'Soccer',...,'1234');"
std::string formatRecord(const FeedLine &line);

// One record per line of text; empty when there are no lines.
std::string feedBody(const std::vector<FeedLine> &lines);

} // namespace dataserver
