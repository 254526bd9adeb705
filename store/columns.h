#pragma once

// The columns of a listed line, their names and how the grid shows them, and one line materialised.

#include <QString>

#include <array>
#include <optional>

namespace store {

// The columns of one listed line, in the order of the line query.
enum class Column : int
{
    Arbitrage,
    Sport,
    aDate,
    BookmakerA,
    PlayerA,
    OddsA,
    PercA,
    BookmakerB,
    PlayerB,
    OddsB,
    PercB,
    Draw,
    OddsD,
    PercD,
    MatchUrlA,
    UrlA,
    MatchUrlB,
    UrlB,
    MatchUrlD,
    UrlD,
    nWay,
    CountryA,
    CountryB,
    Id,
    bmaurl,
    bmburl,
};
inline constexpr int ColumnCount = int(Column::bmburl) + 1;

QString columnName(Column column);     // the store's name, "OddsD"
QString columnTitle(Column column);    // the grid's title, "Odds D"; empty for hidden columns
bool isColumnShown(Column column);     // shown in the grid
int columnWidthInChars(Column column); // the grid's width in characters; 0 for hidden columns

// One line, materialised.
struct ArbitrageLine
{
    std::optional<double> arbitrage;
    std::array<QString, ColumnCount> texts; // texts[0]: the figure as the grid shows it, empty when NULL

    QString text(Column column) const { return texts[std::size_t(column)]; }
};

} // namespace store
