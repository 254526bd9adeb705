#pragma once

// Each bookmaker's terms as the stake planner last used them: the commission on net winnings (percent) and the
// stake step. Kept in the bookmaker's account in the program's own database; bookmaker names compare without
// regard to case, as the store compares them.

#include <QString>

#include <optional>

namespace store {

class LocalDatabase;

struct BookmakerTerms
{
    QString commission; // "0", "5", "6.5"
    QString step;       // "0.01", "1", "5"

    friend bool operator==(const BookmakerTerms &, const BookmakerTerms &) = default;
};

class BookmakerTermsStore final
{
    Q_DISABLE_COPY_MOVE(BookmakerTermsStore)

public:
    // The database must outlive the store.
    explicit BookmakerTermsStore(LocalDatabase &database) : m_database(database) {}

    // The terms kept for `bookmaker` (trimmed), or none.
    std::optional<BookmakerTerms> find(const QString &bookmaker);
    // Keeps the terms for `bookmaker`, replacing earlier ones. A commission outside 0 to 100, a step that is
    // not above 0, a text that is not a plain decimal or an empty name is refused with a Failure naming it,
    // and nothing is written. A database that cannot be written refuses with the file and the cause.
    void save(const QString &bookmaker, const BookmakerTerms &terms);

private:
    LocalDatabase &m_database;
};

} // namespace store
