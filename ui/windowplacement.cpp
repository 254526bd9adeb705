#include "ui/windowplacement.h"

#include "ui/style.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace ui {

WindowPlacement::WindowPlacement(QWidget &window) : m_window(window)
{
    m_window.installEventFilter(this);
}

WindowPlacement::~WindowPlacement()
{
    // A member goes before the window's QWidget part, which still knows its geometry here.
    if (m_window.isVisible())
        save();
}

QString WindowPlacement::key(const QWidget &window)
{
    return window.objectName() + QStringLiteral("/geometry");
}

void WindowPlacement::setSettings(std::unique_ptr<QSettings> settings)
{
    m_settings = std::move(settings);
    if (!m_settings)
        return;
    // Qt moves a remembered place back onto a screen that still exists and shrinks it to fit there.
    const QByteArray remembered = m_settings->value(key(m_window)).toByteArray();
    if (!remembered.isEmpty())
        m_window.restoreGeometry(remembered);
}

void WindowPlacement::save()
{
    if (m_settings)
        m_settings->setValue(key(m_window), m_window.saveGeometry());
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Hide)
        save();
    return QObject::eventFilter(watched, event);
}

void placeAtDefaultSize(QWidget &window, QSize defaultSize)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The title bar and the frame take their share of the room too.
        const QSize frame = window.frameGeometry().size() - window.geometry().size();
        const QSize frameAllowance = frame.isEmpty() ? QSize(8, 32) : frame;
        defaultSize = defaultSize.boundedTo(screen->availableGeometry().size() - frameAllowance);
    }
    window.resize(defaultSize);
    centreOnScreen(&window);
}

} // namespace ui
