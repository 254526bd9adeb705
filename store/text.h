#pragma once

// The one bridge between Qt's texts and calc's: calc reads and writes UTF-8 through std::string and
// std::string_view, the windows and the store hold QString.

#include <QString>

#include <string>
#include <string_view>

namespace store {

// A Qt text as the UTF-8 calc reads. The result lives until the end of the full expression, long enough for a
// call such as calc::ParseNumber(utf8(text)).
inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A text calc wrote, for a control or the store.
inline QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace store
