#pragma once

// Where a window was and how big it was, kept in the program's settings, so that it opens again as the user left
// it. Until it is given settings (the tests never give it any) a window opens at its default size.
//
//     WindowPlacement m_placement{*this};              // a member of the window
//     m_placement.setSettings(std::move(settings));    // the window takes its remembered size and place at once

#include <QObject>
#include <QSize>

#include <memory>

class QSettings;
class QWidget;

namespace ui {

class WindowPlacement final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowPlacement)

public:
    // The window keeps its place under its object name, which it must have by the time it is given settings.
    explicit WindowPlacement(QWidget &window);
    ~WindowPlacement() override; // a window that goes while shown keeps its place too

    // Restores the size and place kept there, if any, and keeps them there whenever the window hides.
    void setSettings(std::unique_ptr<QSettings> settings);
    // Keeps the window's size and place now.
    void save();

    // The settings key of a window's size and place.
    static QString key(const QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    std::unique_ptr<QSettings> m_settings;
};

// Gives a window its default size, at most the room its screen has to spare for it, and centres it there.
void placeAtDefaultSize(QWidget &window, QSize defaultSize);

} // namespace ui
