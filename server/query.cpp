/*
 * Finds one named item in a request target's query and undoes its percent escapes. queryValue cuts
 * the raw text at "&" and "=" first and decodes the pieces afterwards, so an escaped %26 or %3D
 * stays part of a name or value.
 */
#include "server/query.h"

namespace dataserver {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string percentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%2F" gives 2 * 16 + 15 = 47, a "/", while "%2" at
        // the end stays as typed.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i]; // a stray "%" is kept as typed
        }
    }
    return decoded;
}

std::optional<std::string> queryValue(std::string_view target, std::string_view name)
{
    const auto question = target.find('?');
    if (question == std::string_view::npos)
        return std::nullopt;
    std::string_view query = target.substr(question + 1);
    const auto fragment = query.find('#');
    if (fragment != std::string_view::npos)
        query = query.substr(0, fragment);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        const auto equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        // An item without "=" yields an empty text, which differs from the nullopt of an absent
        // name.
        if (percentDecode(key) == name)
            return equals == std::string_view::npos ? std::string() : percentDecode(item.substr(equals + 1));
        query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
    }
    return std::nullopt;
}

} // namespace dataserver
