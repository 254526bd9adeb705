#pragma once

// Watches a start-up from inside the program: at the first expose of the window it waits for, it prints how long
// the process has run and whether the web engine is mapped, then closes that window so the program ends.
// The driver passes the moment it spawned the process (CLOCK_MONOTONIC, in ns) in VELMORA_BENCH_T0_NS.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

#include <link.h>

namespace bench {

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// True when a library whose name contains the text is mapped into this process.
inline bool libraryMapped(const char *nameContains)
{
    struct Search
    {
        const char *needle;
        bool found;
    } search{nameContains, false};
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->needle))
                s->found = true;
            return s->found ? 1 : 0;
        },
        &search);
    return search.found;
}

class StartupProbe final : public QObject
{
public:
    using Target = std::function<bool(QWidget *)>;

    explicit StartupProbe(Target isTarget) : m_isTarget(std::move(isTarget))
    {
        if (const char *t0 = std::getenv("VELMORA_BENCH_T0_NS"))
            m_t0 = std::atoll(t0);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || event->type() != QEvent::Expose)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isExposed())
            return false;
        QWidget *widget = nullptr;
        for (QWidget *candidate : QApplication::topLevelWidgets()) {
            if (candidate->windowHandle() == window)
                widget = candidate;
        }
        if (!widget || !m_isTarget(widget))
            return false;
        m_done = true;
        const long long elapsed = m_t0 > 0 ? monotonicNs() - m_t0 : -1;
        std::printf("startup_ns=%lld webengine=%d\n", elapsed, libraryMapped("libQt6WebEngine") ? 1 : 0);
        std::fflush(stdout);
        // Done: cancel the window, as a user would, so the program takes its ordinary way out.
        QTimer::singleShot(0, widget, [widget] {
            if (auto *dialog = qobject_cast<QDialog *>(widget))
                dialog->reject();
            else
                widget->close();
        });
        return false;
    }

private:
    Target m_isTarget;
    long long m_t0 = 0;
    bool m_done = false;
};

} // namespace bench
