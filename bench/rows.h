#pragma once

// What several benchmarks share: the median of their rounds and one row of the table ./benchmark prints
// (benchmark, figure, floor, ratio, goal, verdict; tab-separated).

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A row in milliseconds with no floor; a goal of "-" makes it information only.
inline void printMsRow(const QString &benchmark, double ms, const QString &goal, bool pass)
{
    const QStringList fields{benchmark,
                             QStringLiteral("%1 ms").arg(ms, 0, 'f', 1),
                             QStringLiteral("-"),
                             QStringLiteral("-"),
                             goal,
                             goal == QStringLiteral("-") ? QStringLiteral("info")
                             : pass                      ? QStringLiteral("pass")
                                                         : QStringLiteral("FAIL")};
    std::printf("%s\n", qPrintable(fields.join(u'\t')));
    std::fflush(stdout);
}

} // namespace bench
