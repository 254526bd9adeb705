#pragma once

#include <QLineEdit>

namespace ui {

// A one-line field for amounts and settings: of the characters typed, the digits 0-9 and backspace go through;
// every other printable character is dropped silently. Editing keys and shortcuts (Delete, arrows, Home/End,
// Ctrl+A/C/V/X/Z) work as in any field, whatever control character the platform sends with them. Pasted text
// still arrives, and the handlers that read the field refuse it then if it is not a number.
class NumericEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumericEdit)

public:
    explicit NumericEdit(QWidget *parent = nullptr);

    // Whether a typed character gets through.
    static bool acceptsTyped(QChar character);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace ui
