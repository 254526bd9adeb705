#include "ui/elidedlabel.h"

#include "ui/style.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace ui {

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
    painter.drawText(room, int(alignment()), fontMetrics().elidedText(text(), m_mode, room.width()));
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
