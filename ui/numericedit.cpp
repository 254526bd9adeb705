#include "ui/numericedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolTip>

namespace ui {

NumericEdit::NumericEdit(QWidget *parent) : NumericEdit(Kind::WholeNumber, parent) {}

NumericEdit::NumericEdit(Kind kind, QWidget *parent) : QLineEdit(parent)
{
    // The validator refuses a key or a paste that would leave something other than an amount.
    connect(this, &QLineEdit::inputRejected, this, &NumericEdit::refuse);
    setKind(kind);
}

void NumericEdit::setKind(Kind kind)
{
    m_kind = kind;
    if (kind == Kind::Amount) {
        static const QRegularExpression amount(QStringLiteral("[0-9]*(\\.[0-9]{0,2})?"));
        setValidator(new QRegularExpressionValidator(amount, this));
    } else {
        setValidator(nullptr);
    }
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
    // Ctrl+V 0x16, Ctrl+Z 0x1A) or none at all; QLineEdit acts on those and never inserts them. In an amount
    // field a point goes on to the validator, which takes the first and refuses a second.
    if (!isEditingShortcut(event)) {
        for (QChar c : event->text()) {
            const bool point = m_kind == Kind::Amount && c == u'.';
            if (c.isPrint() && !acceptsTyped(c) && !point) {
                event->accept();
                refuse();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NumericEdit::refuse()
{
    QApplication::beep();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), hint(), this);
    emit inputRefused(hint());
}

} // namespace ui
