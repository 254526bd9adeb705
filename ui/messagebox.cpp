#include "ui/messagebox.h"

#include <QMessageBox>

namespace ui {

namespace {
MessageBox::Hook &hook()
{
    static MessageBox::Hook instance;
    return instance;
}
} // namespace

void MessageBox::setHook(Hook newHook)
{
    hook() = std::move(newHook);
}

void MessageBox::plain(const QString &text, QWidget *parent)
{
    show({ShownMessage::Kind::Plain, ApplicationTitle, text}, parent);
}

void MessageBox::error(const QString &text, QWidget *parent)
{
    show({ShownMessage::Kind::Error, ErrorTitle, text}, parent);
}

void MessageBox::errorTitled(const QString &title, const QString &text, QWidget *parent)
{
    show({ShownMessage::Kind::Error, title, text}, parent);
}

void MessageBox::show(const ShownMessage &message, QWidget *parent)
{
    if (hook()) {
        hook()(message);
        return;
    }
    QMessageBox box(message.kind == ShownMessage::Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    message.title, message.text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace ui
