#include "ui/numericedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QToolTip>

namespace ui {

NumericEdit::NumericEdit(QWidget *parent) : NumericEdit(Kind::WholeNumber, parent) {}

NumericEdit::NumericEdit(Kind kind, QWidget *parent) : QLineEdit(parent), m_kind(kind) {}

void NumericEdit::setKind(Kind kind)
{
    m_kind = kind;
}

QString NumericEdit::hint() const
{
    return m_kind == Kind::Amount ? tr("An amount: digits and one decimal point, at most two decimals (750.50)")
                                  : tr("Digits only");
}

bool NumericEdit::acceptsTyped(QChar character)
{
    return (character >= u'0' && character <= u'9') || character == u'\b';
}

namespace {

// What an amount field may hold while it is typed in: digits, then one point and at most two decimals.
bool isAmountInProgress(const QString &text)
{
    static const QRegularExpression amount(QStringLiteral("\\A[0-9]*(\\.[0-9]{0,2})?\\z"));
    return amount.match(text).hasMatch();
}

// Shortcuts that edit or select rather than type, on any platform (some send the letter as the text).
bool isEditingShortcut(const QKeyEvent *event)
{
    for (const QKeySequence::StandardKey key :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::SelectAll, QKeySequence::Delete, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
          QKeySequence::DeleteEndOfLine, QKeySequence::Backspace}) {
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
    if (!isEditingShortcut(event) && !takesTyped(event->text())) {
        event->accept();
        refuse();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool NumericEdit::takesTyped(const QString &typed) const
{
    bool printable = false;
    for (QChar c : typed) {
        if (!c.isPrint())
            continue;
        printable = true;
        if (!acceptsTyped(c) && !(m_kind == Kind::Amount && c == u'.'))
            return false;
    }
    if (!printable || m_kind != Kind::Amount)
        return true;
    // The text as the key would leave it: a second point or a third decimal is refused.
    QString next = text();
    qsizetype at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        next.remove(at, selectedText().size());
    }
    next.insert(at, typed);
    return isAmountInProgress(next);
}

void NumericEdit::refuse()
{
    QApplication::beep();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), hint(), this);
    emit inputRefused(hint());
}

} // namespace ui
