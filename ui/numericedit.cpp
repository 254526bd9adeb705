#include "ui/numericedit.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace ui {

NumericEdit::NumericEdit(QWidget *parent) : QLineEdit(parent) {}

bool NumericEdit::acceptsTyped(QChar character)
{
    return (character >= u'0' && character <= u'9') || character == u'\b';
}

void NumericEdit::keyPressEvent(QKeyEvent *event)
{
    // Keys that type nothing (arrows, Home, Delete, Tab) move or edit as usual; copying changes nothing.
    const QString typed = event->text();
    if (typed.isEmpty() || event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    for (QChar c : typed) {
        if (!acceptsTyped(c)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace ui
