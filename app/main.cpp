/*
 * Answers the command line first, where zero or more is the exit code; otherwise prepares the
 * process before QApplication exists, then starts the program.
 */
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const int answered = app::answerCommandLine(argc, argv); answered >= 0)
        return answered;
    app::prepareProcess();
    QApplication application(argc, argv);
    return app::startVelmora(application, app::builtInConfig());
}
