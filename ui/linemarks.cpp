/*
 * Turns what a line did at the last refresh and the time since it was first seen into a short text
 * and a colour, and paints the grid's row indicator. The text and colour functions keep no state:
 * the caller passes the time in, and the palette is read again on each call. The header does not
 * call them; it takes text, colours and font from the model's vertical header data by role.
 */
#include "ui/linemarks.h"

#include "ui/style.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>

#include <QStyleOptionHeader>

namespace ui {

QString ageText(qint64 milliseconds)
{
    // Integer division drops the remainder and each limit is tested in minutes, so units round
    // down: 2879 minutes, one short of two days, gives "1 d".
    const qint64 minutes = milliseconds / (60 * 1000);
    if (minutes < 1)
        return QCoreApplication::translate("ui::LineMarks", "just now");
    if (minutes < 60)
        return QCoreApplication::translate("ui::LineMarks", "%1 min").arg(minutes);
    if (minutes < 24 * 60)
        return QCoreApplication::translate("ui::LineMarks", "%1 h").arg(minutes / 60);
    return QCoreApplication::translate("ui::LineMarks", "%1 d").arg(minutes / (24 * 60));
}

QString markText(const store::LineMark &mark, qint64 now)
{
    // A clock set back after the first sighting would give a negative age; zero makes the line
    // read as just seen.
    const qint64 age = qMax<qint64>(0, now - mark.firstSeen);
    switch (mark.change) {
    case store::LineChange::New:
        // A line back after a while keeps its first sighting: its age tells it is not brand new.
        return age < 60 * 1000 ? QCoreApplication::translate("ui::LineMarks", "NEW")
                               : QCoreApplication::translate("ui::LineMarks", "NEW %1").arg(ageText(age));
    case store::LineChange::Up:
        return QStringLiteral("\u25B2 ") + ageText(age);
    case store::LineChange::Down:
        return QStringLiteral("\u25BC ") + ageText(age);
    case store::LineChange::Same:
        break;
    }
    return ageText(age);
}

namespace {

// The Active group is named so that the colours stay the same when the window loses the focus.
QColor gridBase()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
}

} // namespace

QColor risenColour()
{
    return markColour(store::LineChange::Up, gridBase());
}

QColor fallenColour()
{
    return markColour(store::LineChange::Down, gridBase());
}

QColor freshColour()
{
    return freshGround(gridBase());
}

QColor markColour(store::LineChange change, const QColor &ground)
{
    switch (change) {
    case store::LineChange::New:
    case store::LineChange::Up:
        return inkOn(Ink::Gain, ground);
    case store::LineChange::Down:
        return inkOn(Ink::Loss, ground);
    case store::LineChange::Same:
        break;
    }
    return {};
}

LineMarkHeader::LineMarkHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

void LineMarkHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    // The style draws only the section's ground and frame; the text follows below, in the mark's
    // own font and colour.
    option.text.clear();
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
    if (!model())
        return;

    // A marked line's cell is flat in the button colour (or its own): the style's shading varies with the palette
    // and the style, and the mark's colour is picked for a ground it knows.
    const QVariant background = model()->headerData(logicalIndex, Qt::Vertical, Qt::BackgroundRole);
    const QString text = model()->headerData(logicalIndex, Qt::Vertical, Qt::DisplayRole).toString();
    const QColor ground =
        background.canConvert<QColor>() ? background.value<QColor>() : palette().color(QPalette::Button);
    // One pixel on each side stays unfilled, which keeps the style's border in view; a row with
    // neither text nor ground keeps the style's look.
    if (background.canConvert<QColor>() || !text.isEmpty())
        painter->fillRect(rect.adjusted(1, 1, -1, -1), ground);

    const int arrowWidth = 14;
    if (selectionModel() && selectionModel()->currentIndex().row() == logicalIndex) {
        const QRectF cell(rect.left(), rect.top(), arrowWidth, rect.height());
        // In a row 20 high the strip is 14 wide, so size is 7: the triangle is 7 high and reaches
        // from about 2.3 left of the centre to 3.5 right of it.
        const qreal size = qMin(cell.height(), cell.width()) * 0.5;
        const QPointF centre = cell.center();
        const QPointF arrow[] = {{centre.x() - size / 3, centre.y() - size / 2},
                                 {centre.x() - size / 3, centre.y() + size / 2},
                                 {centre.x() + size / 2, centre.y()}};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::WindowText));
        painter->drawPolygon(arrow, 3);
        painter->restore();
    }

    if (text.isEmpty())
        return;
    const QVariant foreground = model()->headerData(logicalIndex, Qt::Vertical, Qt::ForegroundRole);
    QFont font = this->font();
    const QVariant fontData = model()->headerData(logicalIndex, Qt::Vertical, Qt::FontRole);
    if (fontData.canConvert<QFont>())
        font = fontData.value<QFont>();
    painter->save();
    painter->setFont(font);
    // The mark reads on the ground the style gave this header, whatever palette the grid has.
    painter->setPen(readableOn(
        foreground.canConvert<QColor>() ? foreground.value<QColor>() : palette().color(QPalette::ButtonText), ground));
    // The arrow's strip is left free in every row, so the texts line up whether or not a row is
    // current.
    const QRect textRect = rect.adjusted(arrowWidth, 0, -3, 0);
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter),
                      fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

} // namespace ui
