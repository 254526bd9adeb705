#pragma once

// The controls every window builds the same way.

#include <QAnyStringView>
#include <QString>

class QKeySequence;
class QLabel;
class QPushButton;
class QWidget;

namespace ui {

// A label that shows its text as plain text, so that no outside text is ever read as markup. An empty object name
// leaves the label unnamed (a caption nobody looks up).
QLabel *makeLabel(QWidget *parent, QAnyStringView objectName, const QString &text = {});

// A push button in the program's button font that Enter in a field never presses by accident.
QPushButton *makeButton(QWidget *parent, QAnyStringView objectName, const QString &text);

// A control's tooltip that names its key, as the keys table in the README lists it: "Record trade (Ctrl+R)".
// The text is shown as plain text.
QString keyToolTip(const QString &text, const QKeySequence &key);

// Gives every button of the window that has a letter key (an "&" in its text) and no tooltip yet the tooltip that
// names it: its accessible name and the key, "Add the entry to the account's ledger (Alt+A)". Read from the text as
// shown, so that the tooltip names the letter of the language the window speaks.
void nameLetterKeysInToolTips(QWidget &window);

} // namespace ui
