#pragma once

// The soak: a long session in one process. The session's own windows and wiring (the main window with its line
// marks, the journal window open) refresh from the demo service's lines over loopback, one refresh after another
// with no countdown between them, and the resident size is read after 100 refreshes and at the end.

namespace bench {

// Prints one row: the growth of the resident size from refresh 100 to the last. Returns 1 when the goal is missed.
int runSoak(int argc, char *argv[], bool quick);

} // namespace bench
