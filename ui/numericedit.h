#pragma once

#include <QLineEdit>

namespace ui {

// A one-line field for amounts and settings: typing lets through the digits 0-9 and backspace only.
// Every other typed character is dropped silently. Text pasted from the context menu still arrives,
// and the handlers that read the field refuse it then if it is not a number.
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
