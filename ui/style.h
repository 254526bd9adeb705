#pragma once

// The one look of every window: the Fusion style, a calm light palette and one readable font.
// Call applyStyle() once, right after the QApplication exists and before the first window is made;
// windows take their special fonts and colours from the helpers below, never from literals of their own.

#include <QColor>
#include <QFont>
#include <QPalette>

class QApplication;
class QTableView;
class QWidget;

namespace ui {

void applyStyle(QApplication &app);

QFont applicationFont();
QPalette applicationPalette();

// The application font in bold, at the given point size (0 keeps the application's size).
QFont boldFont(int pointSize = 0);
// The application font at the given point size, regular weight.
QFont sizedFont(int pointSize);
// Command buttons: bold, 13 pixels high.
QFont buttonFont();

// Bookmaker names in the selection panels: their resting colour, like an active window caption.
QColor captionColour();
// Any bookmaker name under the mouse.
QColor hoverColour();
// Figures the user watches: profits, the countdown.
QColor figureColour();
// Failure notices.
QColor alertColour();

// Sets the colour a label or line edit draws its text in (palette-based, so the style keeps working).
void setTextColour(QWidget *widget, const QColor &colour);

// The look and manner of every read-only list: whole rows, one at a time, grid lines, a row indicator
// with an arrow at the current row, and the chosen row marked also while the list lacks the focus.
// Call it after the grid has its model.
void applyGridLook(QTableView *grid);
// A column width given in characters of the grid's font.
int gridColumnWidth(const QTableView *grid, int characters);

// A tooltip that shows the text exactly as it is: Qt reads a tooltip as markup when it looks like markup, and
// markup loads files (an image tag naming a pipe freezes the program on hover).
QString plainToolTip(const QString &text);

// Moves a top-level window to the centre of the screen it is on (or the primary screen).
void centreOnScreen(QWidget *window);

} // namespace ui
