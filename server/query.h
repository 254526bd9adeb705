#pragma once

// Query values of a request target, decoded the plain way: %XX escapes only. A "+" stays a plus sign, because
// the client puts what the member typed into the address unchanged.

#include <optional>
#include <string>
#include <string_view>

namespace dataserver {

std::string percentDecode(std::string_view text);

// The decoded value of the first `name=` item of the target's query, or nothing when there is none.
std::optional<std::string> queryValue(std::string_view target, std::string_view name);

} // namespace dataserver
