#pragma once

// The accounts window over 50 accounts and 100,000 journal legs: opening it to its first paint.
//   velmora-bench accounts [--quick]     (needs a platform: offscreen is enough)

namespace bench {

int runAccountsBench(int argc, char *argv[], bool quick);

} // namespace bench
