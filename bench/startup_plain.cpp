// The floor of a start-up: a plain Qt Widgets program that shows one dialog.

#include "bench/startupprobe.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    bench::StartupProbe probe([](QWidget *widget) { return qobject_cast<QDialog *>(widget) != nullptr; });
    application.installEventFilter(&probe);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Plain"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("One dialog"), &dialog));
    dialog.exec();
    return 0;
}
