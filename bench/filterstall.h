#pragma once

// The longest stall of the window thread while a filter word is typed over a long list, and while it is erased
// again by Backspace: the real line watch (filter field, grid, summary) over a list the store has built, keys
// sent to the field at a fast typist's pace, a 5 ms timer on the window thread whose largest gap is the stall.

namespace bench {

// Prints two rows: the longest stall while the word is typed and while it is erased. Returns 1 when a goal is
// missed. Makes its own QApplication (offscreen is enough). 380,000 lines, 10,000 when quick, or onlyLines.
int runFilterStall(int argc, char *argv[], bool quick, int onlyLines = 0);

} // namespace bench
