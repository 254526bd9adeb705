#pragma once

// The journal window with 100,000 legs: opening it to its first paint, filtering, and scrolling.
//   velmora-bench journal [--quick]     (needs a platform: offscreen is enough)

namespace bench {

int runJournalBench(int argc, char *argv[], bool quick);

} // namespace bench
