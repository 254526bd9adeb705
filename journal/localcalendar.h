#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>
#include <unordered_map>

namespace journal {

// Local day and month of a UTC instant. Converting to local time is slow next to everything else opening the
// journal does, so one UTC day is converted twice, at its start and its end: where both have the same offset
// from UTC (every day but those of a change of clocks), that offset serves every instant of the day.
class LocalCalendar
{
public:
    QDate dateOf(qint64 msecsSinceEpoch)
    {
        constexpr qint64 day = 24 * 3600 * 1000;
        const qint64 dayNumber = msecsSinceEpoch / day - (msecsSinceEpoch % day < 0 ? 1 : 0);
        auto found = m_offsets.find(dayNumber);
        if (found == m_offsets.end()) {
            const int first = offsetAt(dayNumber * day);
            const int last = offsetAt(dayNumber * day + day - 1);
            found = m_offsets.emplace(dayNumber, first == last ? std::optional<int>(first) : std::nullopt).first;
        }
        const int offset = found->second ? *found->second : offsetAt(msecsSinceEpoch);
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch + qint64{offset} * 1000, Qt::UTC).date();
    }

private:
    static int offsetAt(qint64 msecsSinceEpoch)
    {
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC).toLocalTime().offsetFromUtc();
    }

    std::unordered_map<qint64, std::optional<int>> m_offsets;
};

} // namespace journal
