#pragma once

#include <QLineEdit>

namespace ui {

// A one-line field for amounts and settings. Editing keys and shortcuts (Delete, arrows, Home/End,
// Ctrl+A/C/V/X/Z) work as in any field, whatever control character the platform sends with them.
//
// A whole-number field lets the digits 0-9 and backspace through. An amount field also takes one decimal point
// with at most two decimals: a typed "." is never lost, so "750.5" stays 750.5. Pasted text still arrives in
// either kind, and the handlers that read the field answer it with the field's message if it is not a number.
//
// A refused key gives a cue: a beep and the field's hint beside it, and inputRefused(). The text stays as it
// was, so a refusal never changes the number unseen.
class NumericEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumericEdit)

public:
    enum class Kind
    {
        WholeNumber,
        Amount // digits, one ".", at most two decimals
    };

    explicit NumericEdit(QWidget *parent = nullptr);
    explicit NumericEdit(Kind kind, QWidget *parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    // What the field takes, in words: shown with every refusal.
    QString hint() const;

    // Whether a typed character gets through a whole-number field.
    static bool acceptsTyped(QChar character);

signals:
    void inputRefused(const QString &hint);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool takesTyped(const QString &typed) const;
    void refuse();

    Kind m_kind = Kind::WholeNumber;
};

} // namespace ui
