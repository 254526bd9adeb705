#pragma once

// The placing statistics over 100,000 legs, every one planned and then placed or rejected: reading them for the
// accounts window's Placing tab, for a window of a line's bookmakers, and the whole journal for comparison.
//   velmora-bench placing [--quick]

namespace store {
class LocalDatabase;
}

namespace bench {

// Every leg of the journal given a plan and marked placed a few minutes after its trade, one in seven at lower
// odds, one in eleven at a smaller stake, one in twenty-five rejected.
void placeEveryLeg(store::LocalDatabase &database);

int runPlacingBench(int argc, char *argv[], bool quick);

} // namespace bench
