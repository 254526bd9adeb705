#include "ui/numericedit.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace ui {

NumericEdit::NumericEdit(QWidget *parent) : QLineEdit(parent) {}

bool NumericEdit::acceptsTyped(QChar character)
{
    return (character >= u'0' && character <= u'9') || character == u'\b';
}

namespace {

// Shortcuts that edit or select rather than type, on any platform (some send the letter as the text).
bool isEditingShortcut(const QKeyEvent *event)
{
    for (const QKeySequence::StandardKey key :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::SelectAll, QKeySequence::Delete, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::Backspace}) {
        if (event->matches(key))
            return true;
    }
    return false;
}

} // namespace

void NumericEdit::keyPressEvent(QKeyEvent *event)
{
    // Only printable characters count as typed. Keys that edit carry control characters on X11 (Delete 0x7F,
    // Ctrl+V 0x16, Ctrl+Z 0x1A) or none at all; QLineEdit acts on those and never inserts them.
    if (!isEditingShortcut(event)) {
        for (QChar c : event->text()) {
            if (c.isPrint() && !acceptsTyped(c)) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace ui
