#pragma once

// From Place Trades to every bookmaker window of the line painted with its figures: the first time in a process,
// while the web engine is not loaded, and again with the windows put away; against a bare web view's start
// (a plain program making one web view and showing it) in the same run.

#include <string>

namespace bench {

// Prints the rows for this platform ("offscreen" or "xcb", whose display the caller provides). Each start is a
// process of its own: "placetrades-child" of this program for ours, velmora-bench-bare-webview for the floor.
int runPlaceTrades(const std::string &platform, bool quick);

// The child: shows a stand-in main window, times Place Trades on a two-way line the first time and then again,
// and prints "first_ns=", "again_ns=" (comma-separated), "views_ns=" (from the last paint to the views made),
// "figures=" (1 when every paint showed the line's stakes) and "webengine_at_paint=".
// Needs the QApplication made, with ui::prepareWebEngine() before it.
int runPlaceTradesChild();

} // namespace bench
