#pragma once

// The HTML pages of the demo bookmakers, so that every link and embedded browser of the client shows something
// offline.

#include "server/bookmakers.h"
#include "server/demolines.h"

#include <string>
#include <string_view>
#include <vector>

namespace dataserver {

std::string escapeHtml(std::string_view text);

// The bookmaker's own page: its name, a board of the events it prices (its share of the current lines first,
// then other current events at its own, less generous prices) and a notice that it is a demo.
std::string bookPage(const Bookmaker &bookmaker, const std::vector<FeedLine> &lines);

// The service's front page: what it answers and a link to each bookmaker.
std::string indexPage(const std::vector<Bookmaker> &bookmakers);

std::string notFoundPage(std::string_view path);

} // namespace dataserver
