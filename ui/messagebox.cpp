/*
 * Shows the program's modal message, error and question boxes, or hands them to an installed hook
 * instead. Each public call packs its kind, title and text into a ShownMessage; with no hook,
 * build() turns that into a QMessageBox, which is shown and run until the user closes it. Long
 * text is shortened on the way, with a size-limited copy offered under Show Details. The hook and
 * the preset answer are shared by the whole program and outlast a single call.
 */
#include "ui/messagebox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <utility>

namespace ui {

namespace {

// About a screen's worth of a box at the default font: past either, the text is cut and offered in full below.
constexpr qsizetype MaxShownCharacters = 600;
constexpr qsizetype MaxShownLines = 12;
// Show Details lays its whole text out at once: a page of a huge answer is readable, all of it would freeze the
// program and take hundreds of megabytes.
constexpr qsizetype MaxDetailBytes = 64 * 1024;

MessageBox::Hook &hook()
{
    static MessageBox::Hook instance;
    return instance;
}

// Holds the answer for the next question under a hook; question() puts it back to No as it reads
// it.
bool &nextAnswer()
{
    static bool yes = false;
    return yes;
}

// The choice goes from most to least specific: the caller's top-level window, the active modal
// box, the active window, then a visible top-level one. Popups and tooltips are passed over
// because they are short-lived. Null leaves the box without an owner.
QWidget *ownerFor(QWidget *parent)
{
    if (parent)
        return parent->window();
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip))
            return window;
    }
    return nullptr;
}

// How many bytes the text takes in UTF-8, without making the bytes.
qsizetype utf8Size(QStringView text)
{
    // For example, "a" counts 1, "é" 2, "€" 3 and a surrogate pair 4. A lone surrogate falls to
    // the last branch and counts 3, the size of the replacement character it would be encoded as.
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            bytes += 4, ++i;
        else
            bytes += 3;
    }
    return bytes;
}

} // namespace

QString byteSizeText(qsizetype bytes)
{
    if (bytes == 1)
        return QCoreApplication::translate("ui::MessageBox", "1 byte");
    if (bytes < 1024)
        return QCoreApplication::translate("ui::MessageBox", "%1 bytes").arg(bytes);
    if (bytes < 1024 * 1024)
        return QCoreApplication::translate("ui::MessageBox", "%1 KB")
            .arg(QString::number(double(bytes) / 1024, 'f', 1));
    return QCoreApplication::translate("ui::MessageBox", "%1 MB")
        .arg(QString::number(double(bytes) / (1024 * 1024), 'f', 1));
}

QString detailsText(const QString &text)
{
    // Cut at a character, never inside one: a pair of surrogates stays whole.
    qsizetype cut = 0;
    qsizetype bytes = 0;
    while (cut < text.size()) {
        const qsizetype width = text[cut].isHighSurrogate() && cut + 1 < text.size() ? 2 : 1;
        const qsizetype size = utf8Size(QStringView(text).sliced(cut, width));
        if (bytes + size > MaxDetailBytes)
            break;
        bytes += size;
        cut += width;
    }
    if (cut == text.size())
        return text;
    // For 100,000 ASCII characters the loop stops at 65,536, leaving 34,464 bytes, reported as
    // "33.7 KB".
    const qsizetype rest = utf8Size(QStringView(text).sliced(cut));
    return text.left(cut) + QCoreApplication::translate("ui::MessageBox", "\n… %1 not shown").arg(byteSizeText(rest));
}

ReadableMessage readableMessage(const QString &text)
{
    qsizetype cut = text.size();
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size() && i < cut; ++i) {
        if (text[i] == u'\n' && ++lines > MaxShownLines)
            cut = i;
    }
    cut = qMin(cut, MaxShownCharacters);
    if (cut >= text.size())
        return {text, QString()};
    // Cut at a space where one is near, so that no word is split.
    const qsizetype space = text.lastIndexOf(u' ', cut);
    // With a cut at 600, only a space at 561 to 600 is used; a long unbroken run is split instead
    // of losing much more text.
    if (space > cut - 40 && space > 0)
        cut = space;
    return {text.left(cut).trimmed() +
                QCoreApplication::translate("ui::MessageBox", " …\n\n(The whole message is under Show Details.)"),
            detailsText(text)};
}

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
    show({ShownMessage::Kind::Error, errorTitle(), text}, parent);
}

// Translated on each call, so error() follows the translator installed at that moment, unlike the
// fixed ErrorTitle.
QString errorTitle()
{
    return QCoreApplication::translate("ui::MessageBox", "Error - Velmora");
}

void MessageBox::errorTitled(const QString &title, const QString &text, QWidget *parent)
{
    show({ShownMessage::Kind::Error, title, text}, parent);
}

std::unique_ptr<QMessageBox> MessageBox::build(const ShownMessage &message, QWidget *parent)
{
    const ReadableMessage readable = readableMessage(message.text);
    auto box = std::make_unique<QMessageBox>(message.kind == ShownMessage::Kind::Error ? QMessageBox::Critical
                                                                                       : QMessageBox::NoIcon,
                                             message.title, readable.shown, QMessageBox::Ok, ownerFor(parent));
    // Without this, Qt guesses the format, and message text that resembles HTML would be rendered
    // as markup.
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!readable.full.isEmpty())
        box->setDetailedText(readable.full); // plain text, selectable
    box->setWindowModality(Qt::ApplicationModal);
    // Changing window flags hides a visible widget, so this belongs here, before the callers show
    // the box.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

bool MessageBox::question(const QString &text, QWidget *parent)
{
    const ShownMessage message{ShownMessage::Kind::Question, ApplicationTitle, text};
    if (hook()) {
        hook()(message);
        // The answer is taken after the hook has run, so the hook itself may call setNextAnswer()
        // for this very question.
        return std::exchange(nextAnswer(), false);
    }
    const std::unique_ptr<QMessageBox> box = build(message, parent);
    // build() gives every box that is not an error no icon and a single OK button; these lines
    // replace both for a question.
    box->setIcon(QMessageBox::Question);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::No);
    box->show();
    box->raise();
    box->activateWindow();
    return box->exec() == QMessageBox::Yes;
}

void MessageBox::setNextAnswer(bool yes)
{
    nextAnswer() = yes;
}

void MessageBox::show(const ShownMessage &message, QWidget *parent)
{
    if (hook()) {
        hook()(message);
        return;
    }
    const std::unique_ptr<QMessageBox> box = build(message, parent);
    box->show();
    box->raise();
    box->activateWindow();
    box->exec();
}

} // namespace ui
