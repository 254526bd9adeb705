#pragma once

// The longest stall of the window thread during a refresh: the real refresh cycle, store and client against a
// loopback server on a thread of its own, with a 5 ms timer on the window thread whose largest gap is the stall.

namespace bench {

// Prints one row per size: "Longest window stall during a refresh, N lines". Returns 1 when a goal is missed.
int runStall(bool quick);

} // namespace bench
