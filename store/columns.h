#pragma once

// The columns of a listed line, their names and how the grid shows them, and one line materialised.

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace store {

// The columns of one listed line, in the order of the line query, declared once: adding a column is one row of this
// table, anywhere after Arbitrage (the figure, which comes first). The Column enum, the schema check of arbit
// (store/store.cpp), the feed's insert (feed/linewriter.cpp), the line query and the grid's titles and widths are
// all made from it.
//   name    the store's name of the column, and the Column's
//   from    Arbit: arbit's own column; UrlOfA, UrlOfB, UrlOfD: the address of bookmaker A's, B's or the draw's
//           provider row (the draw's on a three-way line only, where Draw names its bookmaker)
//   kind    what arbit's column must hold, Text or Number, as the schema check requires it
//   record  the value's position in a feed record (feed/records.h), or NotInRecord when the feed has no such value
//   title   the grid's title; empty for a hidden column
//   width   the grid's width in characters; 0 for a hidden column
// clang-format off
#define VELMORA_LINE_COLUMNS(X)                                            \
    /* name        from    kind    record       title           width */  \
    X(Arbitrage,   Arbit,  Number, 0,           u"Arbitrage",   10)       \
    X(Sport,       Arbit,  Text,   1,           u"Sport",       23)       \
    X(aDate,       Arbit,  Text,   2,           u"Date",        9)        \
    X(BookmakerA,  Arbit,  Text,   3,           u"Bookmaker A", 19)       \
    X(PlayerA,     Arbit,  Text,   4,           u"Player A",    19)       \
    X(OddsA,       Arbit,  Text,   5,           u"Odds A",      7)        \
    X(PercA,       Arbit,  Text,   6,           u"",            0)        \
    X(BookmakerB,  Arbit,  Text,   7,           u"Bookmaker B", 18)       \
    X(PlayerB,     Arbit,  Text,   8,           u"Player B",    19)       \
    X(OddsB,       Arbit,  Text,   9,           u"Odds B",      7)        \
    X(PercB,       Arbit,  Text,   10,          u"",            0)        \
    X(Draw,        Arbit,  Text,   11,          u"Draw",        16)       \
    X(OddsD,       Arbit,  Text,   12,          u"Odds D",      13)       \
    X(PercD,       Arbit,  Text,   13,          u"",            0)        \
    X(MatchUrlA,   Arbit,  Text,   NotInRecord, u"",            0)        \
    X(UrlA,        Arbit,  Text,   NotInRecord, u"",            0)        \
    X(MatchUrlB,   Arbit,  Text,   NotInRecord, u"",            0)        \
    X(UrlB,        Arbit,  Text,   NotInRecord, u"",            0)        \
    X(MatchUrlD,   Arbit,  Text,   NotInRecord, u"",            0)        \
    X(UrlD,        Arbit,  Text,   NotInRecord, u"",            0)        \
    X(nWay,        Arbit,  Text,   NotInRecord, u"",            0)        \
    X(CountryA,    Arbit,  Text,   NotInRecord, u"",            0)        \
    X(CountryB,    Arbit,  Text,   NotInRecord, u"",            0)        \
    X(Id,          Arbit,  Text,   14,          u"",            0)        \
    X(bmaurl,      UrlOfA, Text,   NotInRecord, u"",            0)        \
    X(bmburl,      UrlOfB, Text,   NotInRecord, u"",            0)        \
    X(bmdurl,      UrlOfD, Text,   NotInRecord, u"",            0)
// clang-format on

enum class Column : int
{
#define VELMORA_COLUMN_ENUMERATOR(name, from, kind, record, title, width) name,
    VELMORA_LINE_COLUMNS(VELMORA_COLUMN_ENUMERATOR)
#undef VELMORA_COLUMN_ENUMERATOR
};

// Where a column's value comes from.
enum class ColumnSource
{
    Arbit,  // arbit's own column of that name
    UrlOfA, // provider.url of bookmaker A
    UrlOfB, // provider.url of bookmaker B
    UrlOfD, // provider.url of the draw's bookmaker on a three-way line; NULL on a two-way line or when unknown
};

// What a column of the store holds, as the schema check reads its declared type.
enum class ColumnKind
{
    Text,
    Number
};

inline constexpr int NotInRecord = -1;

struct ColumnDefinition
{
    Column column;
    std::u16string_view name;
    ColumnSource source;
    ColumnKind kind;
    int recordPosition; // NotInRecord when the feed's record does not carry the value
    std::u16string_view title;
    int widthInChars;
};

inline constexpr std::array columnDefinitions{
#define VELMORA_COLUMN_DEFINITION(name, from, kind, record, title, width)                                              \
    ColumnDefinition{Column::name, u## #name, ColumnSource::from, ColumnKind::kind, record, title, width},
    VELMORA_LINE_COLUMNS(VELMORA_COLUMN_DEFINITION)
#undef VELMORA_COLUMN_DEFINITION
};
inline constexpr int ColumnCount = int(columnDefinitions.size());
inline constexpr Column LastColumn = Column(ColumnCount - 1);
// The line query reads the figure from its first column, and a snapshot keeps it apart from the texts.
static_assert(columnDefinitions[0].column == Column::Arbitrage && columnDefinitions[0].kind == ColumnKind::Number);

constexpr const ColumnDefinition &definitionOf(Column column)
{
    return columnDefinitions[std::size_t(column)];
}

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
