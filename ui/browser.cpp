#include "browser.h"

#include "webview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QVBoxLayout>

#include <unistd.h>

namespace ui {

namespace {

struct Engine
{
    QString pluginFile;
    bool tried = false;
    WebViewFactory *factory = nullptr;
    QString error;
};

Engine &engine()
{
    static Engine instance;
    return instance;
}

QString installedPluginFile()
{
    const QString name = QStringLiteral(VELMORA_WEBVIEW_PLUGIN_NAME);
    const QDir appDir(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {appDir.filePath(name), appDir.filePath(QStringLiteral("../lib/velmora/") + name)}) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QStringLiteral(VELMORA_WEBVIEW_PLUGIN_BUILD_FILE);
}

WebViewFactory *webViewFactory()
{
    Engine &state = engine();
    if (state.tried)
        return state.factory;
    state.tried = true;

    if (!QOpenGLContext::globalShareContext()) {
        state.error = QStringLiteral("the application was started without shared OpenGL contexts "
                                     "(prepareWebEngine() must run before the QApplication is made)");
        return nullptr;
    }
    // Chromium refuses to run as root with its sandbox on; it reads this when the first view is made.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // The loader stays alive and loaded for the rest of the process: views and the engine's threads use its code.
    const QString file = state.pluginFile.isEmpty() ? installedPluginFile() : state.pluginFile;
    auto *loader = new QPluginLoader(file);
    loader->setLoadHints(QLibrary::PreventUnloadHint);
    state.factory = qobject_cast<WebViewFactory *>(loader->instance());
    if (!state.factory)
        state.error = file + QStringLiteral(": ") + loader->errorString();
    return state.factory;
}

} // namespace

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

Browser::Browser(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WebBrowser1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    if (WebViewFactory *factory = webViewFactory()) {
        m_view = factory->createView(this, [this](bool ok) { emit loadFinished(ok); });
        layout->addWidget(m_view->widget());
        return;
    }
    m_unavailable = new QLabel(tr("This page cannot be shown: the web browser component could not be loaded."), this);
    m_unavailable->setObjectName(QStringLiteral("browserUnavailable"));
    m_unavailable->setAlignment(Qt::AlignCenter);
    m_unavailable->setWordWrap(true);
    m_unavailable->setToolTip(engine().error);
    layout->addWidget(m_unavailable);
}

Browser::~Browser() = default;

bool Browser::navigate(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const bool web = url.scheme() == u"http" || url.scheme() == u"https";
    if (!url.isValid() || !web || url.host().isEmpty())
        return false;
    m_requested.append(url);
    if (m_view)
        m_view->load(url);
    return true;
}

QString Browser::pageTitle() const
{
    return m_view ? m_view->title() : QString();
}

QString Browser::engineLoadError()
{
    return engine().error;
}

void Browser::setEnginePluginFile(const QString &file)
{
    engine().pluginFile = file;
}

} // namespace ui
