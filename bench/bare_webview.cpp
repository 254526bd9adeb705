// The floor of Place Trades: a plain Qt program, already showing a window, makes one web view and shows it.
// Prints "floor_ns=" from the moment before the view is made to its first paint.

#include "bench/firstpaint.h"

#include <QApplication>
#include <QWebEngineView>

#include <cstdio>
#include <memory>

#include <unistd.h>

int main(int argc, char *argv[])
{
    // As a plain web engine program starts: the documented shared context, the sandbox off as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    try {
        QWidget mainWindow;
        bench::showMainWindowStandIn(mainWindow);

        std::unique_ptr<QWebEngineView> view;
        bench::FirstPaints paints([&view](QObject *painted) -> const QObject * {
            auto *widget = qobject_cast<QWidget *>(painted);
            return view && widget && widget->window() == view.get() ? view.get() : nullptr;
        });
        const qint64 start = bench::nowNs();
        view = std::make_unique<QWebEngineView>();
        view->resize(1000, 700);
        view->show();
        bench::waitUntil([&paints] { return paints.count() == 1; }, 30000, "the web view's paint");
        std::printf("floor_ns=%lld\n", static_cast<long long>(paints.last() - start));
        std::fflush(stdout);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "bare web view: %s\n", failure.what());
        return 1;
    }
    return 0;
}
