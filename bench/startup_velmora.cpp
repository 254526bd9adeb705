// The program's start as main() runs it, up to the login window shown.

#include "app/logindialog.h"
#include "app/startup.h"
#include "bench/startupprobe.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    app::prepareProcess();
    QApplication application(argc, argv);
    bench::StartupProbe probe([](QWidget *widget) { return qobject_cast<app::LoginDialog *>(widget) != nullptr; });
    application.installEventFilter(&probe);
    return app::runVelmora(application, app::builtInConfig());
}
