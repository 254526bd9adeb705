#pragma once

namespace bench {

// The stake planner on a three-way line with total / step = 1,000,000: prints its rows; 0 when it ran.
int runPlanner(bool quick);

} // namespace bench
