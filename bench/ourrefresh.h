#pragma once

// The program's own refresh, the body already received: the rewrite of arbit (decoding the body on the way), the
// line query and the grid's model, through the same calls the refresh cycle makes.

#include "feed/lines.h"
#include "feed/store.h"

#include <QByteArray>
#include <QString>

namespace bench {

struct RefreshStages
{
    double rewriteSeconds = 0; // decoding, parsing, the delete and the inserts
    double querySeconds = 0;
    double modelSeconds = 0;
    int listed = 0;
    qsizetype firstScreenChars = 0; // what the first screen shows, so the reads cannot be skipped

    double total() const { return rewriteSeconds + querySeconds + modelSeconds; }
};

class OurRefresh final
{
public:
    explicit OurRefresh(const QString &databasePath);
    OurRefresh(const OurRefresh &) = delete;
    OurRefresh &operator=(const OurRefresh &) = delete;

    RefreshStages refresh(const QByteArray &body, double level);
    feed::LineModel &model() { return m_model; }
    feed::Store &store() { return m_store; }

private:
    feed::Store m_store;
    feed::LineModel m_model;
};

} // namespace bench
