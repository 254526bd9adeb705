#pragma once

// The program's own refresh, the body already received: the rewrite of arbit (decoding the body on the way), the
// line query, the line history (marks and its write to the program's own database) and the grid's model, through
// the same calls the refresh cycle and the main window make.

#include "store/linehistory.h"
#include "store/lines.h"
#include "store/localdb.h"
#include "store/store.h"

#include <QByteArray>
#include <QString>

namespace bench {

struct RefreshStages
{
    double rewriteSeconds = 0; // decoding, parsing, the delete and the inserts
    double querySeconds = 0;
    double historySeconds = 0; // marking the lines and writing what changed
    double modelSeconds = 0;
    int listed = 0;
    std::size_t changedLines = 0;   // new, moved and gone, as the history counted them
    qsizetype firstScreenChars = 0; // what the first screen shows, so the reads cannot be skipped

    double total() const { return rewriteSeconds + querySeconds + historySeconds + modelSeconds; }
};

class OurRefresh final
{
public:
    explicit OurRefresh(const QString &databasePath);
    OurRefresh(const OurRefresh &) = delete;
    OurRefresh &operator=(const OurRefresh &) = delete;

    RefreshStages refresh(const QByteArray &body, double level);
    store::LineModel &model() { return m_model; }
    store::Store &store() { return m_store; }

private:
    store::Store m_store;
    store::LocalDatabase m_local; // beside the main database
    store::LineHistory m_history;
    store::LineModel m_model;
    qint64 m_clock = 1'800'000'000'000; // a minute passes per refresh
};

} // namespace bench
