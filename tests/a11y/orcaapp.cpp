// The whole program as a user starts it, logging in to the data service at the address given rather than the
// built-in one: the subject of the screen-reader test (orca_trade.sh).
//
//   velmora_orca_app BASE_URL DATABASE

#include "app/startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_orca_app BASE_URL DATABASE\n");
        return 2;
    }
    app::prepareProcess();
    QApplication application(argc, argv);
    app::AppConfig config = app::builtInConfig();
    config.serverBaseUrl = QString::fromLocal8Bit(argv[1]);
    config.databasePath = QString::fromLocal8Bit(argv[2]);
    return app::runVelmora(application, config);
}
