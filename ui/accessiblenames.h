#pragma once

// What a screen reader says for each control of the program's windows, and the order Tab visits them.
// Each window calls its name function once its controls exist; the names that depend on the line shown are
// written again by the window's updater wherever the window writes that line.
//
// Controls are found by their objectName, so the windows keep their members private. The bookmaker windows
// name their own controls where they build them.

#include <QString>

class QAccessibleInterface;
class QTableView;
class QWidget;

namespace ui::a11y {

// Names the parts of the window's combo boxes and date fields after the controls they belong to: call again
// after renaming those controls.
void nameEditorParts(QWidget &window);

// The trade journal: read as a window, Tab through the filters, the trades, the totals, then the actions.
void nameJournalWindow(QWidget &window);

// Reads the window as a window (its title announced) and its plain panels as groups, not as windows.
void presentAsWindow(QWidget &window);
// Gives the widget another accessible face, also when a screen reader has already asked for the old one.
void replaceFace(QWidget &widget, QAccessibleInterface *face);

// A screen reader reads a table through its model; this keeps it to the columns the view shows, so the
// hidden columns (addresses, ids) never reach the accessibility tree. Call once per view.
void exposeShownColumnsOnly(QTableView &view);

// A label's name with the figure it shows: "Stake on X: 12.5", or the purpose alone while it shows none.
QString withFigure(const QString &purpose, const QString &figure);
// Names the label that shows the figure after it, as withFigure() writes it: call wherever the figure is written.
// A name set is announced (Qt sends NameChanged); one that stays the same is left alone, so it is not said again.
void nameFigure(QWidget *label, const QString &purpose, const QString &figure);

// Tells what is wrong with a field: the message is shown beside it (or below) and the field takes the focus. A
// screen reader reads only what takes the focus (Qt 6.4 sends a changed name or description without its text, so a
// changed message is never said): while one listens, the focus rests on the message for a moment and then comes
// to the field, each read as it comes.
void tellAtField(QWidget *message, QWidget *field);

} // namespace ui::a11y
