#include "ui/browser.h"

#include "ui/style.h"
#include "ui/webview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include <atomic>

#include <unistd.h>

// QtGui exports the setter of its global share context but declares it only in a private header, which is not
// installed; this is that declaration, used by setGlobalShareContext() alone.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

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
         {appDir.filePath(name), appDir.filePath(QStringLiteral(VELMORA_WEBVIEW_PLUGIN_INSTALL_DIR "/") + name)}) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QStringLiteral(VELMORA_WEBVIEW_PLUGIN_BUILD_FILE);
}

QOpenGLContext *ownShareContext = nullptr;
std::atomic<QtMessageHandler> handlerBeforeAttribute = nullptr; // other threads may log while it is swapped

void dropLateAttributeWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(u"AA_ShareOpenGLContexts"))
        return;
    if (const QtMessageHandler previous = handlerBeforeAttribute)
        previous(type, context, message);
}

void deleteOwnShareContext()
{
    if (QOpenGLContext::globalShareContext() == ownShareContext)
        setGlobalShareContext(nullptr);
    delete ownShareContext;
    ownShareContext = nullptr;
}

// The engine's views draw through contexts shared with the global one and crash on the first view without it.
void ensureShareContext()
{
    // An application started with Qt::AA_ShareOpenGLContexts has Qt's own context, which the engine then uses.
    if (QOpenGLContext::globalShareContext())
        return;
    ownShareContext = new QOpenGLContext;
    ownShareContext->setFormat(QSurfaceFormat::defaultFormat());
    // As Qt does at start, the context is shared even if it cannot be made (no GL here): the engine then draws
    // in software.
    ownShareContext->create();
    setGlobalShareContext(ownShareContext);
    // Before the application's platform goes; the engine, loaded later, cleans up before this runs.
    qAddPostRoutine(deleteOwnShareContext);
    // The attribute also keeps a Qt Quick widget's scene, the engine's view among them, when it moves to another
    // window. Qt warns that it belongs before the application, where its only other effect is making the context
    // that now exists, so that one warning is dropped.
    handlerBeforeAttribute = qInstallMessageHandler(dropLateAttributeWarning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(handlerBeforeAttribute);
}

WebViewFactory *webViewFactory()
{
    Engine &state = engine();
    if (state.tried)
        return state.factory;
    state.tried = true;

    prepareWebEngine();
    ensureShareContext();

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

void setGlobalShareContext(QOpenGLContext *context)
{
    qt_gl_set_global_share_context(context);
}

void prepareWebEngine()
{
    // Chromium refuses to run as root with its sandbox on; it reads this when the first view is made.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

Browser::Browser(QWidget *parent) : QWidget(parent)
{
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
    m_unavailable->setToolTip(plainToolTip(engine().error));
    layout->addWidget(m_unavailable);
}

Browser::~Browser() = default;

bool isWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    return scheme == u"http" || scheme == u"https";
}

WebAddress readWebAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {QUrl(), QStringLiteral("This bookmaker has no web address.")};
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!isWebAddress(url))
        return {QUrl(), QStringLiteral("Not a web address, so not opened: ") + trimmed};
    return {url, QString()};
}

bool Browser::navigate(const QString &address)
{
    const WebAddress read = readWebAddress(address);
    if (read.url.isEmpty()) {
        if (!m_refused) {
            m_refused = new QLabel(this);
            m_refused->setObjectName(QStringLiteral("addressRefused"));
            m_refused->setTextFormat(Qt::PlainText); // the address comes from the database
            m_refused->setAlignment(Qt::AlignCenter);
            m_refused->setWordWrap(true);
            layout()->addWidget(m_refused);
        }
        m_refused->setText(read.refusal);
        m_refused->show();
        if (m_view)
            m_view->widget()->hide();
        return false;
    }
    if (m_refused)
        m_refused->hide();
    if (m_view)
        m_view->widget()->show();
    m_requested.append(read.url);
    if (m_view)
        m_view->load(read.url);
    return true;
}

QString Browser::refusal() const
{
    return m_refused && !m_refused->isHidden() ? m_refused->text() : QString();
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
