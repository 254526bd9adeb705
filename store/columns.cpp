#include "store/columns.h"

namespace store {

namespace {

struct ColumnInfo
{
    const char16_t *name;
    const char16_t *title; // empty: hidden in the grid
    int widthInChars;
};

constexpr std::array<ColumnInfo, ColumnCount> columnInfos{{
    {u"Arbitrage", u"Arbitrage", 10},
    {u"Sport", u"Sport", 23},
    {u"aDate", u"Date", 9},
    {u"BookmakerA", u"Bookmaker A", 19},
    {u"PlayerA", u"Player A", 19},
    {u"OddsA", u"Odds A", 7},
    {u"PercA", u"", 0},
    {u"BookmakerB", u"Bookmaker B", 18},
    {u"PlayerB", u"Player B", 19},
    {u"OddsB", u"Odds B", 7},
    {u"PercB", u"", 0},
    {u"Draw", u"Draw", 16},
    {u"OddsD", u"Odds D", 13},
    {u"PercD", u"", 0},
    {u"MatchUrlA", u"", 0},
    {u"UrlA", u"", 0},
    {u"MatchUrlB", u"", 0},
    {u"UrlB", u"", 0},
    {u"MatchUrlD", u"", 0},
    {u"UrlD", u"", 0},
    {u"nWay", u"", 0},
    {u"CountryA", u"", 0},
    {u"CountryB", u"", 0},
    {u"Id", u"", 0},
    {u"bmaurl", u"", 0},
    {u"bmburl", u"", 0},
}};

const ColumnInfo &infoOf(Column column)
{
    return columnInfos.at(std::size_t(column));
}

} // namespace

QString columnName(Column column)
{
    return QString::fromUtf16(infoOf(column).name);
}

QString columnTitle(Column column)
{
    return QString::fromUtf16(infoOf(column).title);
}

bool isColumnShown(Column column)
{
    return infoOf(column).widthInChars > 0;
}

int columnWidthInChars(Column column)
{
    return infoOf(column).widthInChars;
}

} // namespace store
