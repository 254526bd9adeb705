#pragma once

// The journal window with 100,000 legs: opening it to its first paint, filtering, and scrolling.
//   velmora-bench journal [--quick]     (needs a platform: offscreen is enough)

namespace store {
class LocalDatabase;
}

namespace bench {

// Trades of two and three legs (one in three) until `legs` legs, over two years, at `bookmakers` bookmakers
// ("Bookmaker 0", ...); a third settled, one leg in fifty void. Written in one transaction straight into the
// journal's tables, as recording them one by one would, only faster.
void fillJournal(store::LocalDatabase &database, int legs, int bookmakers = 20);

int runJournalBench(int argc, char *argv[], bool quick);

} // namespace bench
