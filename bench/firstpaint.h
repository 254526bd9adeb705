#pragma once

// The moments windows are first painted, for the Place Trades benchmark and its floor, a bare web view.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Runs the event loop until done() holds; throws after timeoutMs.
inline void waitUntil(const std::function<bool()> &done, int timeoutMs, const char *what)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            throw std::runtime_error(std::string("timed out waiting for ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

inline void settle(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One clock for every measurement of a process, so moments noted by different watchers compare.
inline qint64 nowNs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed();
}

// Notes, on the process's clock, the first paint of the widgets it is asked about since the last reset.
class FirstPaints final : public QObject
{
public:
    // key: which widget's paint counts and under which key (null: none); each key's first paint is noted.
    using Key = std::function<const QObject *(QObject *painted)>;

    explicit FirstPaints(Key key) : m_key(std::move(key)) { QCoreApplication::instance()->installEventFilter(this); }
    ~FirstPaints() override { QCoreApplication::instance()->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(FirstPaints)

    void reset() { m_painted.clear(); }
    int count() const { return int(m_painted.size()); }
    // The latest of the first paints noted since the reset.
    qint64 last() const
    {
        qint64 latest = 0;
        for (const auto &[key, at] : m_painted)
            latest = std::max(latest, at);
        return latest;
    }
    // Called at each key's first paint, while it paints.
    std::function<void(const QObject *key)> onFirstPaint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const QObject *key = m_key(watched);
        if (!key)
            return false;
        for (const auto &[known, at] : m_painted) {
            if (known == key)
                return false;
        }
        m_painted.emplace_back(key, nowNs());
        if (onFirstPaint)
            onFirstPaint(key);
        return false;
    }

private:
    Key m_key;
    std::vector<std::pair<const QObject *, qint64>> m_painted;
};

// The main window's stand-in: the user presses Enter in a program already on screen.
inline void showMainWindowStandIn(QWidget &window)
{
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("The main window"), &window));
    window.resize(1000, 700);
    FirstPaints paints([&window](QObject *painted) { return painted == &window ? &window : nullptr; });
    window.show();
    waitUntil([&paints] { return paints.count() == 1; }, 30000, "the main window's paint");
    settle(300);
}

} // namespace bench
