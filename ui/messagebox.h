#pragma once

// The one seam for modal boxes, so tests can record what would have been shown instead of blocking.

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace ui {

struct ShownMessage
{
    enum class Kind
    {
        Plain,
        Error,
        Question
    };
    Kind kind;
    QString title;
    QString text;
};

class MessageBox final
{
public:
    // A plain message: titled "Velmora", no icon, one OK button.
    static void plain(const QString &text, QWidget *parent = nullptr);
    // An error box: titled "Error - Velmora", the error icon, one OK button.
    static void error(const QString &text, QWidget *parent = nullptr);
    // A box with a title of its own (the store's open failure before the error handler exists).
    static void errorTitled(const QString &title, const QString &text, QWidget *parent = nullptr);

    // A question titled "Velmora" with Yes and No, No the default: true for Yes. Under a hook, the answer is
    // the one set by setNextAnswer (No when none was set), used once.
    static bool question(const QString &text, QWidget *parent = nullptr);
    static void setNextAnswer(bool yes);

    // Tests: every box goes to the hook instead of the screen. An empty hook restores real boxes.
    using Hook = std::function<void(const ShownMessage &)>;
    static void setHook(Hook hook);

    // The box as it would be shown, not yet shown. Without a parent it belongs to the window the user is in
    // (or else the first window on screen), and it stays above every window of the program, stay-on-top
    // bookmaker windows included, so a modal box is never hidden behind one.
    static std::unique_ptr<QMessageBox> build(const ShownMessage &message, QWidget *parent);

private:
    static void show(const ShownMessage &message, QWidget *parent);
};

// A message longer than a box can show readably: what the box shows, and the whole text to offer beside it
// (empty when nothing had to be cut).
struct ReadableMessage
{
    QString shown;
    QString full;
};
ReadableMessage readableMessage(const QString &text);
// What Show Details offers: the text up to 64 KB of UTF-8, then how much more there was ("… 19.9 MB not shown").
QString detailsText(const QString &text);
// A size as a person reads it: "120 bytes", "300.0 KB", "19.9 MB" (1 KB = 1024 bytes).
QString byteSizeText(qsizetype bytes);

inline const QString ApplicationTitle = QStringLiteral("Velmora");
inline const QString ErrorTitle = QStringLiteral("Error - Velmora");
// ErrorTitle in the language the program speaks.
QString errorTitle();

} // namespace ui
