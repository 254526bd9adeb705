#pragma once

// Which line a row is, across refreshes: two rows are the same line when their sport, date, both players and
// both bookmakers match. Texts compare exactly, except bookmaker names, which compare without regard to the case
// of ASCII letters, as the store matches them (COLLATE NOCASE). Odds and the figure may change; the line stays
// the same.
//
// A line is known by a 64-bit hash of those six texts. The line history keeps the hashes in its file, so the hash
// is the same in every run and every build: changing it makes every remembered line new again.

#include <QByteArrayView>

#include <cstdint>

namespace store {

struct LineIdentityTexts
{
    QByteArrayView sport;
    QByteArrayView date;
    QByteArrayView playerA;
    QByteArrayView playerB;
    QByteArrayView bookmakerA;
    QByteArrayView bookmakerB;
};

// The texts as UTF-8.
std::uint64_t lineIdentity(const LineIdentityTexts &texts);

} // namespace store
