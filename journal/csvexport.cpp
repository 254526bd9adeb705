/*
 * Turns trades and ledger entries into CSV bytes. Each exporter writes its header through row(),
 * then one row per leg or ledger entry; row() passes every value to field(), which does the
 * escaping. The Cell tag beside a value travels with it and decides whether the formula guard
 * applies. No state is kept between calls, but the journal's times depend on the machine's time
 * zone.
 */
#include "journal/csvexport.h"

#include "calc/settlement.h"
#include "journal/accountfigures.h"
#include "journal/journal.h"

#include <QLocale>

namespace journal::csv {

namespace {

// Only the first character decides: "=1+1" counts, "a=1" does not. The empty check comes first
// because front() needs at least one character.
bool looksLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

} // namespace

QByteArray field(const QString &value, Cell kind)
{
    QString text = value;
    // The apostrophe goes in before the quoting test, so it ends up inside the quotes: the text
    // =A1,B1 becomes "'=A1,B1". An amount such as -12.50 skips this and stays a number.
    if (kind == Cell::Text && looksLikeFormula(text))
        text.prepend(u'\'');
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!quote)
        return text.toUtf8();
    // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
    // doubled too: 5" x becomes "5"" x".
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return '"' + text.toUtf8() + '"';
}

QByteArray row(const std::vector<std::pair<QString, Cell>> &fields)
{
    QByteArray line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The comma depends on the position and not on the value, so an empty value still leaves
        // an empty cell and later columns keep their place.
        if (i > 0)
            line += ',';
        line += field(fields[i].first, fields[i].second);
    }
    line += "\r\n";
    return line;
}

// The order must match the cells built in journalCsv(), as nothing ties a name to its value. A new
// column goes at the end of both.
QStringList journalHeader()
{
    return {QStringLiteral("Trade"), QStringLiteral("Recorded"), QStringLiteral("Sport"), QStringLiteral("Event date"),
            QStringLiteral("Players"), QStringLiteral("Trade state"), QStringLiteral("Winning outcome"),
            QStringLiteral("Bookmaker"), QStringLiteral("Outcome"), QStringLiteral("Odds"),
            QStringLiteral("Commission %"), QStringLiteral("Stake"), QStringLiteral("Leg state"),
            QStringLiteral("Profit"),
            // Added later, so that files read by position keep their columns.
            QStringLiteral("Placement"), QStringLiteral("Planned odds"), QStringLiteral("Planned stake"),
            QStringLiteral("Placed at")};
}

QByteArray journalCsv(const std::vector<const JournalTrade *> &trades)
{
    std::vector<std::pair<QString, Cell>> header;
    for (const QString &name : journalHeader())
        header.emplace_back(name, Cell::Text);
    QByteArray out = row(header);
    for (const JournalTrade *trade : trades) {
        const QString when = trade->when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (const JournalLeg &leg : trade->legs) {
            // The trade's own columns repeat on each of its legs, so a trade without legs gives no
            // row. A leg with no valid placing time gets an empty last cell.
            out += row(
                {{QString::number(trade->id), Cell::Amount},
                 {when, Cell::Text},
                 {trade->sport, Cell::Text},
                 {trade->eventDate, Cell::Text},
                 {trade->players, Cell::Text},
                 {stateText(trade->state), Cell::Text},
                 {trade->winningOutcome, Cell::Text},
                 {leg.bookmaker, Cell::Text},
                 {leg.outcome, Cell::Text},
                 {leg.odds, Cell::Amount},
                 {leg.commission, Cell::Amount},
                 {leg.stake, Cell::Amount},
                 {stateText(leg.state), Cell::Text},
                 {leg.result, Cell::Amount},
                 {placementText(leg.placement), Cell::Text},
                 {leg.plannedOdds, Cell::Amount},
                 {leg.plannedStake, Cell::Amount},
                 {leg.placedAt.isValid() ? leg.placedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                         : QString(),
                  Cell::Text}});
        }
    }
    return out;
}

QStringList ledgerHeader()
{
    return {QStringLiteral("Entry"), QStringLiteral("Date"),   QStringLiteral("Bookmaker"), QStringLiteral("Currency"),
            QStringLiteral("Kind"),  QStringLiteral("Amount"), QStringLiteral("Note")};
}

// currencyOf is called once per entry and must hold a function, as calling an empty std::function
// throws. The cells follow the order of ledgerHeader().
QByteArray ledgerCsv(const std::vector<LedgerEntry> &entries,
                     const std::function<QString(const QString &bookmaker)> &currencyOf)
{
    std::vector<std::pair<QString, Cell>> header;
    for (const QString &name : ledgerHeader())
        header.emplace_back(name, Cell::Text);
    QByteArray out = row(header);
    for (const LedgerEntry &entry : entries) {
        out += row({{QString::number(entry.id), Cell::Amount},
                    {entry.date.toString(Qt::ISODate), Cell::Text},
                    {entry.bookmaker, Cell::Text},
                    {currencyOf(entry.bookmaker), Cell::Text},
                    {kindText(entry.kind), Cell::Text},
                    {QString::fromStdString(calc::settlement::FormatCents(signedCents(entry))), Cell::Amount},
                    {entry.note, Cell::Text}});
    }
    return out;
}

} // namespace journal::csv
