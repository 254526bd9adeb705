#include "bench/ourrefresh.h"
#include "feed/linewriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace bench {

namespace {

double secondsSince(QElapsedTimer &timer)
{
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    return seconds;
}

} // namespace

OurRefresh::OurRefresh(const QString &databasePath)
    : m_store(databasePath), m_local(QFileInfo(databasePath).dir().filePath(QStringLiteral("local.sqlite"))),
      m_history(m_local.db())
{
    m_store.open();
}

RefreshStages OurRefresh::refresh(const QByteArray &body, double level)
{
    RefreshStages stages;
    QElapsedTimer timer;
    timer.start();
    m_model.setSnapshot(nullptr); // the grid empties before the rewrite, and lets go of the former lines

    // As the refresh cycle hands it over: the bytes and their type, decoded on the way in.
    feed::writeBody(m_store, body, QByteArrayLiteral("text/plain; charset=utf-8"));
    stages.rewriteSeconds = secondsSince(timer);

    std::shared_ptr<const store::LineSnapshot> lines = m_store.queryLines(level);
    stages.querySeconds = secondsSince(timer);

    m_clock += 60 * 1000;
    const store::LineMarks marks = m_history.record(*lines, m_clock, 1.0);
    stages.historySeconds = secondsSince(timer);
    stages.changedLines = marks.summary.added + marks.summary.changed + marks.summary.gone;

    m_model.setSnapshot(std::move(lines));
    // What the grid asks for to paint its first screen.
    const int rows = std::min(m_model.rowCount(), 40);
    qsizetype seen = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < store::ColumnCount; ++column) {
            if (store::isColumnShown(store::Column(column)))
                seen += m_model.data(m_model.index(row, column)).toString().size();
        }
    }
    stages.modelSeconds = secondsSince(timer);
    stages.listed = m_model.rowCount();
    stages.firstScreenChars = seen;
    return stages;
}

} // namespace bench
