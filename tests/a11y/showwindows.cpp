// Shows every window of the program, filled as tests/a11y/windows.h describes, until it is ended: the subject of
// the accessibility bus check. Prints "ready" once everything is on screen.

#include "tests/a11y/windows.h"

#include "app/language.h"
#include "ui/browser.h"
#include "ui/style.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    ui::prepareWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora-a11y-windows"));
    QStandardPaths::setTestModeEnabled(true);
    // In the desktop's language, as the program speaks it: the German screenshots are taken of these windows.
    app::useLanguage(app::desktopLanguage(QLocale::system().uiLanguages()));
    ui::applyStyle(application); // as the program looks

    a11ytest::AllWindows all;
    if (all.windows.listed() != 2) {
        std::fprintf(stderr, "the loopback feed listed %d lines instead of 2\n", all.windows.listed());
        return 1;
    }
    all.windows.select(0);
    all.placeTrades();
    if (!all.bookmakerWindow(ui::Side::A) || !all.bookmakerWindow(ui::Side::B)) {
        std::fprintf(stderr, "Place Trades opened no bookmaker windows\n");
        return 1;
    }
    all.openPlannerAndJournal();
    if (!all.plannerWindow() || !all.plannerWindow()->isVisible()) {
        std::fprintf(stderr, "the planner did not open for the selected line\n");
        return 1;
    }
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return application.exec();
}
