#include "ui/elidedlabel.h"

#include "ui/style.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace ui {

namespace {

// A cut can take an isolate's closing mark (store/shown.h) with it: what stays after the open isolate would be
// drawn inside it. Closes every isolate the cut left open.
QString closeIsolates(QString text)
{
    int open = 0;
    for (const QChar c : std::as_const(text)) {
        if (c == u'\u2066' || c == u'\u2067' || c == u'\u2068')
            ++open;
        else if (c == u'\u2069' && open > 0)
            --open;
    }
    return text + QString(open, u'\u2069');
}

} // namespace

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent, Qt::TextElideMode mode, int horizontalPadding)
    : QLabel(text, parent), m_mode(mode), m_padding(horizontalPadding)
{
    setTextFormat(Qt::PlainText); // the texts come from the feed: never markup
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect room = contentsRect().adjusted(m_padding, 0, -m_padding, 0);
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(room, int(alignment()), closeIsolates(fontMetrics().elidedText(text(), m_mode, room.width())));
}

bool ElidedLabel::event(QEvent *event)
{
    // The whole text shows on hover only when the label had to cut it.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), plainToolTip(text()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

} // namespace ui
