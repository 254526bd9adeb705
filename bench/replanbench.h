#pragma once

namespace bench {

// The stake planner window re-planning a recorded trade with two legs placed: prints its row; 0 when it ran.
int runReplanBench(int argc, char *argv[], bool quick);

} // namespace bench
