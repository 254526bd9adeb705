/*
 * Reads and writes the commission and stake step held in a bookmaker's account row. save runs its
 * checks before it writes, and both methods trim the name, so a name with blanks around it reaches
 * the same row. The numbers are parsed only to be checked; what is stored is the trimmed text.
 */
#include "store/bookmakerterms.h"

#include "calc/exact.h"
#include "store/localdb.h"

#include <QCoreApplication>

namespace store {

namespace {

QString trimmedName(const QString &bookmaker)
{
    return bookmaker.trimmed();
}

// Turns the parser's exceptions into a Failure that names the field, `what` being its translated
// label.
calc::exact::Rational decimal(const QString &what, const QString &text)
{
    try {
        return calc::exact::ParseDecimal(text.toStdString());
    } catch (const std::exception &) {
        throw Failure(QCoreApplication::translate("store::Store", "%1: '%2' is not a valid number").arg(what, text));
    }
}

} // namespace

std::optional<BookmakerTerms> BookmakerTermsStore::find(const QString &bookmaker)
{
    // An account with either term NULL counts as having none, so the caller never gets half a
    // pair.
    sql::Statement query = m_database.db().prepare(
        "SELECT commission, step FROM account WHERE bookmaker = ?1 AND commission IS NOT NULL AND step IS NOT NULL");
    query.bind(1, trimmedName(bookmaker));
    if (!query.step())
        return std::nullopt;
    return BookmakerTerms{query.text(0), query.text(1)};
}

void BookmakerTermsStore::save(const QString &bookmaker, const BookmakerTerms &terms)
{
    const QString name = trimmedName(bookmaker);
    if (name.isEmpty())
        throw Failure(QCoreApplication::translate("store::Store", "A bookmaker's terms need its name"));
    const calc::exact::Rational commission =
        decimal(QCoreApplication::translate("store::Store", "Commission"), terms.commission);
    // Both ends are allowed: 0 and 100 pass, 100.01 is refused.
    if (commission < 0 || commission > 100)
        throw Failure(QCoreApplication::translate("store::Store", "Commission must be from 0 to 100 %"));
    if (decimal(QCoreApplication::translate("store::Store", "Stake step"), terms.step) <= 0)
        throw Failure(QCoreApplication::translate("store::Store", "Stake step must be above 0"));
    // Read-only, the file says why it cannot be written; SQLite's own failures are told in words.
    if (m_database.cannotWrite())
        throw *m_database.cannotWrite();
    // Only a Failure of the write itself is reworded with the action and the file; the refusals
    // above keep their own message. On an existing account just the two terms change and its
    // currency stays.
    try {
        // A bookmaker without an account yet gets one in the base currency.
        sql::Statement upsert = m_database.db().prepare(
            "INSERT INTO account (bookmaker, currency, commission, step) "
            "VALUES (?1, (SELECT currency FROM base_currency), ?2, ?3) "
            "ON CONFLICT (bookmaker) DO UPDATE SET commission = excluded.commission, step = excluded.step");
        upsert.bind(1, name);
        upsert.bind(2, terms.commission.trimmed());
        upsert.bind(3, terms.step.trimmed());
        upsert.run();
    } catch (const Failure &failure) {
        throw toldFailure(failure, QCoreApplication::translate("store::Store", "Remembering the terms of %1").arg(name),
                          m_database.filePath());
    }
}

} // namespace store
