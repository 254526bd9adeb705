#pragma once

// How the grid shows what each line did since the refresh before: a word or a shape with a colour in the row
// indicator ("NEW", "▲ 4 min", "▼ 2 h", "12 min"), so the mark reads without colour too, and the figure in
// green or red beside it. The grid's columns keep their order, titles and widths.

#include "store/linehistory.h"

#include <QColor>
#include <QHeaderView>
#include <QString>

namespace ui {

// Time since a line was first seen: "just now" under a minute, then "4 min", "2 h", "3 d" (whole units, down).
QString ageText(qint64 milliseconds);
// The row indicator's text for a line: "NEW" (with its age once it has one), "▲ 4 min", "▼ just now", "4 min".
QString markText(const store::LineMark &mark, qint64 now);

// A new line stands out for this long after it was first listed.
inline constexpr qint64 FreshFor = 30 * 1000;

// The marks' colours in the application's palette: on the grid's base colour, and on a fresh line's ground.
QColor risenColour();  // new lines and figures that rose
QColor fallenColour(); // figures that fell
QColor freshColour();  // the background of a line listed for less than FreshFor
// The colour of a mark on the given ground; none for a line that stayed the same.
QColor markColour(store::LineChange change, const QColor &ground);

// The grid's row indicator with the marks: the arrow at the current row, then the model's vertical header text
// in its ForegroundRole colour on its BackgroundRole.
class LineMarkHeader final : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineMarkHeader)

public:
    explicit LineMarkHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

} // namespace ui
