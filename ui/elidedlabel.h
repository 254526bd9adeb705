#pragma once

#include <QLabel>

namespace ui {

// A label that keeps its whole text but, when it is too narrow, draws it cut with an ellipsis and shows the
// whole text as its tooltip. text() is always the full text, so handlers read what they wrote.
class ElidedLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLabel)

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight,
                         int horizontalPadding = 0);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool isElided() const { return sizeHint().width() > width(); }

    Qt::TextElideMode m_mode;
    int m_padding;
};

} // namespace ui
