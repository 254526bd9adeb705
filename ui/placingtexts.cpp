/*
 * Words figures about placed legs for display: which bookmaker to place at first, how long
 * something took, and a count with its share. The functions keep no state and take their wording
 * from the application's translations.
 */
#include "ui/placingtexts.h"

#include "store/shown.h"

#include <QCoreApplication>

namespace ui {

QString firstToPlaceText(const journal::FirstToPlace &advice)
{
    return QCoreApplication::translate("ui::PlacingTexts", "Place at %1 first: %2 % of its legs slipped")
        .arg(store::shownText(advice.bookmaker))
        .arg(advice.percent);
}

QString durationText(std::int64_t msecs)
{
    const QString sign = msecs < 0 ? QStringLiteral("-") : QString();
    // The sign is taken off first, and parts of a second are dropped: -61500 becomes 61 seconds,
    // shown as "-1 min 01 s".
    const std::int64_t seconds = (msecs < 0 ? -msecs : msecs) / 1000;
    const auto two = [](std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (seconds < 60)
        return sign + QCoreApplication::translate("ui::PlacingTexts", "%1 s").arg(seconds);
    if (seconds < 3600)
        return sign +
               QCoreApplication::translate("ui::PlacingTexts", "%1 min %2 s").arg(seconds / 60).arg(two(seconds % 60));
    // 7500 seconds give 2 hours and a rest of 300 seconds, shown as "2 h 05 min".
    if (seconds < 86400)
        return sign + QCoreApplication::translate("ui::PlacingTexts", "%1 h %2 min")
                          .arg(seconds / 3600)
                          .arg(two(seconds % 3600 / 60));
    return sign + QCoreApplication::translate("ui::PlacingTexts", "%1 d %2 h")
                      .arg(seconds / 86400)
                      .arg(seconds % 86400 / 3600);
}

QString countWithShare(int count, int of)
{
    // Without a positive whole there is no share to divide out, so the count stands alone.
    if (of <= 0)
        return QString::number(count);
    // The fraction is reduced before use: 2 of 4 becomes 1/2.
    journal::Rational share(count, of);
    share.canonicalize();
    return QCoreApplication::translate("ui::PlacingTexts", "%1 (%2 %)").arg(count).arg(journal::wholePercent(share));
}

} // namespace ui
