#pragma once

// The one look of every window: the Fusion style, the desktop's palette (or the program's own light or dark one)
// and one readable font. Call applyStyle() once, right after the QApplication exists and before the first window
// is made; windows take their special fonts and colours from the helpers below, never from literals of their own.
// Every coloured text is picked for the ground it stands on and stays at least 4.5 : 1 against it, and is picked
// again whenever the palette changes.

#include <QColor>
#include <QFont>
#include <QPalette>

#include <optional>

class QApplication;
class QTableView;
class QWidget;

namespace ui {

// Which palette the windows use. Desktop takes the palette the platform theme gives (a dark desktop gives a dark
// one); where the desktop gives none, as under a bare X server, it is the program's light palette.
enum class Scheme
{
    Desktop,
    Light,
    Dark
};

void applyStyle(QApplication &app, Scheme scheme = Scheme::Desktop);

QFont applicationFont();
// The program's own palettes: calm, with every role readable on its ground.
QPalette applicationPalette(Scheme scheme = Scheme::Light);

// The coloured texts of the program. Each has a design colour for a light ground and one for a dark ground.
enum class Ink
{
    Caption, // bookmaker names in the selection boxes, like an active window caption
    Hover,   // any bookmaker name under the mouse
    Figure,  // figures the user watches: profits, the countdown, the odds
    Alert,   // failure notices
    Gain,    // new lines and figures that rose
    Loss,    // figures that fell
    Name,    // the bookmaker panel's names and players (olive)
    Stake,   // the bookmaker panel's stakes, profits and returns (green)
    Muted    // secondary notes, such as the browser's status line
};

// WCAG 2 relative luminance (0 black to 1 white) and the contrast ratio of two colours (1 to 21).
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &one, const QColor &other);
// The least contrast any coloured text keeps against its ground (WCAG AA for body text).
inline constexpr double MinimumContrast = 4.5;
// Whether light text reads better on this ground than dark text.
bool isDarkGround(const QColor &ground);
// The colour itself when it reads on the ground, otherwise the nearest darker (on a light ground) or lighter (on a
// dark ground) colour that does.
QColor readableOn(const QColor &colour, const QColor &ground);
// An ink on the given ground.
QColor inkOn(Ink ink, const QColor &ground);
// The ground of a line listed moments ago, for a list on the given base colour: a pale green, or a deep one.
QColor freshGround(const QColor &base);
// An ink on the application palette's window colour.
QColor inkColour(Ink ink);
// The colour a widget's text actually stands on: the nearest filled ground among it and its parents, the base
// colour inside an edit field, else its window's colour.
QColor groundOf(const QWidget *widget);

// The application font in bold, at the given point size (0 keeps the application's size).
QFont boldFont(int pointSize = 0);
// The application font at the given point size, regular weight.
QFont sizedFont(int pointSize);
// Command buttons: bold, 13 pixels high.
QFont buttonFont();

// The inks on the application palette's window colour, by name.
QColor captionColour();
QColor hoverColour();
QColor figureColour();
QColor alertColour();

// Sets the colour a label or line edit draws its text in (palette-based, so the style keeps working): the ink as it
// reads on the widget's ground, picked again whenever the palette changes.
void setTextColour(QWidget *widget, Ink ink);
// The ink setTextColour gave the widget, if any.
std::optional<Ink> textInk(const QWidget *widget);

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
