/*
 * Looks up a column's row in the definition table and hands back its name, title or width, a width
 * of 0 meaning the grid hides it.
 */
#include "store/columns.h"

namespace store {

namespace {

QString textOf(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

QString columnName(Column column)
{
    return textOf(definitionOf(column).name);
}

QString columnTitle(Column column)
{
    return textOf(definitionOf(column).title);
}

bool isColumnShown(Column column)
{
    return definitionOf(column).widthInChars > 0;
}

int columnWidthInChars(Column column)
{
    return definitionOf(column).widthInChars;
}

} // namespace store
