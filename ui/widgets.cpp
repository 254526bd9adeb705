/*
 * Builds labels and buttons with shared settings and writes tooltips that name a control's key.
 * The tooltip pass works on finished windows: it derives each key from button text, then has
 * keyToolTip format it.
 */
#include "ui/widgets.h"

#include "ui/style.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace ui {

QLabel *makeLabel(QWidget *parent, QAnyStringView objectName, const QString &text)
{
    auto *label = new QLabel(text, parent);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    // Qt's default, AutoText, would guess from the content whether to render it as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *makeButton(QWidget *parent, QAnyStringView objectName, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setFont(buttonFont());
    // Inside a QDialog, push buttons are auto-default unless told otherwise.
    button->setAutoDefault(false);
    return button;
}

QString keyToolTip(const QString &text, const QKeySequence &key)
{
    const QString tip = text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
    // A screen reader reads the tooltip as the control's description, markup and all: a text Qt shows as plain
    // text stays as it is.
    return Qt::mightBeRichText(tip) ? plainToolTip(tip) : tip;
}

void nameLetterKeysInToolTips(QWidget &window)
{
    const QList<QAbstractButton *> buttons = window.findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        // Skipping filled tooltips keeps specific ones and makes a second call change nothing on
        // buttons already named.
        if (key.isEmpty() || !button->toolTip().isEmpty())
            continue;
        QString what = button->accessibleName();
        // With no accessible name, "&Save" gives "Save", hence "Save (Alt+S)".
        if (what.isEmpty())
            what = QString(button->text()).remove(u'&');
        button->setToolTip(keyToolTip(what, key));
    }
}

} // namespace ui
