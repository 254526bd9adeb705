// Which palette the program takes at start, with a real platform theme: built twice, once on a bare display that
// gives no palette of its own, once under the qt6ct theme set to its dark colour scheme, as a desktop without
// KDE gets a dark Qt. The theme must be chosen before the QApplication exists, hence the two builds.

#include "ui/style.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

#ifdef DARK_DESKTOP
// qt6ct's own dark scheme, as the package ships it.
const QString DarkScheme = u"/usr/share/qt6ct/colors/darker.conf"_s;

bool themeInstalled()
{
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platformthemes/libqt6ct.so"_s) &&
           QFile::exists(DarkScheme);
}

// The window colour a qt6ct scheme file gives: the eleventh of its active colours.
QColor schemeWindow(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("active_colors=")) {
            const QList<QByteArray> colours = line.mid(int(qstrlen("active_colors="))).split(',');
            return colours.size() > 10 ? QColor(QString::fromLatin1(colours.at(10).trimmed())) : QColor();
        }
    return {};
}
#endif

} // namespace

class TestDesktopPalette final : public QObject
{
    Q_OBJECT

private slots:
    void followsTheDesktopUnlessTold();
};

void TestDesktopPalette::followsTheDesktopUnlessTold()
{
    const QPalette light = ui::applicationPalette(ui::Scheme::Light);
    const QPalette dark = ui::applicationPalette(ui::Scheme::Dark);
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());

#ifdef DARK_DESKTOP
    if (!themeInstalled())
        QSKIP("the qt6ct platform theme is not installed");
    const QColor desktopWindow = schemeWindow(DarkScheme);
    QVERIFY(desktopWindow.isValid());
    QVERIFY(ui::isDarkGround(desktopWindow));
    QCOMPARE(QApplication::palette().color(QPalette::Window), desktopWindow); // the theme is in force
    ui::applyStyle(*app);
    // The desktop's own colours, not the program's.
    QCOMPARE(QApplication::palette().color(QPalette::Window), desktopWindow);
    QVERIFY(QApplication::palette().color(QPalette::Window) != dark.color(QPalette::Window));
#else
    ui::applyStyle(*app);
    // A bare display gives Qt's standard palette: the program's light one is calmer and checked.
    QCOMPARE(QApplication::palette().color(QPalette::Window), light.color(QPalette::Window));
    QCOMPARE(QApplication::palette().color(QPalette::Base), light.color(QPalette::Base));
#endif
    // Fusion, under the style that marks the keyboard's focus.
    const auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(proxy && proxy->baseStyle());
    QCOMPARE(proxy->baseStyle()->name().toLower(), u"fusion"_s);

    // The window's coloured texts read on the desktop's ground.
    {
        QLabel label(u"18.68"_s);
        ui::setTextColour(&label, ui::Ink::Figure);
        const QColor ground = QApplication::palette().color(QPalette::Window);
        QVERIFY(ui::contrastRatio(label.palette().color(label.foregroundRole()), ground) >= ui::MinimumContrast);
    }

    // The user's choice wins over the desktop's, either way.
    ui::applyStyle(*app, ui::Scheme::Dark);
    QCOMPARE(QApplication::palette().color(QPalette::Window), dark.color(QPalette::Window));
    QCOMPARE(QApplication::palette().color(QPalette::Text), dark.color(QPalette::Text));
    ui::applyStyle(*app, ui::Scheme::Light);
    QCOMPARE(QApplication::palette().color(QPalette::Window), light.color(QPalette::Window));
}

int main(int argc, char *argv[])
{
#ifdef DARK_DESKTOP
    // A user's qt6ct settings in a folder of the test's own: the dark scheme, in a custom palette.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    QDir().mkpath(home.filePath(u"qt6ct"_s));
    QFile settings(home.filePath(u"qt6ct/qt6ct.conf"_s));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write("[Appearance]\ncolor_scheme_path=" + DarkScheme.toUtf8() + "\ncustom_palette=true\nstyle=Fusion\n");
    settings.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORMTHEME", "qt6ct");
#endif
    QApplication app(argc, argv);
    TestDesktopPalette test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktoppalette.moc"
