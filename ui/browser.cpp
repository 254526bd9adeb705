#include "ui/browser.h"

#include "ui/style.h"
#include "ui/webview.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QPointer>
#include <QShortcut>
#include <QSurfaceFormat>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <utility>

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

// The browsers shown but not yet painted, and those whose view waits. No view is made while a shown browser
// waits for its first paint: Place Trades shows every window of a line in one go, and the engine's start (half a
// second the first time) must come after all of them are on screen, not between them.
struct Deferred
{
    QList<QPointer<Browser>> unpainted;
    QList<QPointer<Browser>> waiting;
    bool scheduled = false;
};

Deferred &deferred()
{
    static Deferred instance;
    return instance;
}

// A window that is shown but never painted (on a workspace out of sight) holds the others' views no longer.
constexpr int paintWaitMs = 1000;

void makeWaitingViews()
{
    Deferred &state = deferred();
    state.scheduled = false;
    state.unpainted.removeAll(nullptr);
    if (!state.unpainted.isEmpty())
        return; // a browser shown since: its paint schedules this again
    const QList<QPointer<Browser>> waiting = std::exchange(state.waiting, {});
    for (const QPointer<Browser> &browser : waiting) {
        if (browser)
            browser->makeView();
    }
}

void notePainted(Browser *browser)
{
    Deferred &state = deferred();
    state.unpainted.removeAll(browser);
    state.unpainted.removeAll(nullptr);
    if (!state.unpainted.isEmpty() || state.waiting.isEmpty() || state.scheduled)
        return;
    state.scheduled = true;
    // After the paint has been flushed to the screen, which ends the event being handled now.
    QTimer::singleShot(0, qApp, &makeWaitingViews);
}

void noteShown(Browser *browser)
{
    Deferred &state = deferred();
    if (state.waiting.contains(browser))
        return;
    state.waiting.append(browser);
    state.unpainted.append(browser);
    QTimer::singleShot(paintWaitMs, browser, [browser] { notePainted(browser); });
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
    // In the page's place until the view is made; then a line above the page until it has loaded.
    m_loading = new QLabel(this);
    m_loading->setObjectName(browser::loadingNote);
    m_loading->setTextFormat(Qt::PlainText); // the host comes from the database
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setWordWrap(true);
    setTextColour(m_loading, Ink::Muted);
    m_loading->hide();
    layout->addWidget(m_loading, 1);
    // A bookmaker's page goes stale while the odds move: the key every browser reloads with.
    auto *reloadKey =
        new QShortcut(QKeySequence(Qt::Key_F5), this); // not Refresh: some desktops add Ctrl+R, the record key
    reloadKey->setContext(Qt::WindowShortcut);
    connect(reloadKey, &QShortcut::activated, this, [this] { reload(); });
}

Browser::~Browser() = default;

bool Browser::event(QEvent *event)
{
    if (m_pending && event->type() == QEvent::Show)
        noteShown(this);
    else if (m_pending && event->type() == QEvent::Paint)
        notePainted(this);
    return QWidget::event(event);
}

void Browser::makeView()
{
    if (!m_pending)
        return;
    m_pending = false;
    WebViewFactory *factory = webViewFactory();
    if (!factory) {
        showUnavailable();
        emit viewMade();
        return;
    }
    m_view = factory->createView(this, [this](bool ok) { onViewLoadFinished(ok); });
    auto *box = static_cast<QVBoxLayout *>(layout());
    box->setStretchFactor(m_loading, 0);
    m_loading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->insertWidget(box->indexOf(m_loading) + 1, m_view->widget(), 1);
    m_view->widget()->setVisible(refusal().isEmpty());
    if (!m_waiting.isEmpty())
        m_view->load(std::exchange(m_waiting, QUrl()));
    emit viewMade();
}

void Browser::showUnavailable()
{
    m_loading->hide();
    m_unavailable = new QLabel(tr("This page cannot be shown: the web browser component could not be loaded."), this);
    m_unavailable->setObjectName(browser::unavailable);
    m_unavailable->setAlignment(Qt::AlignCenter);
    m_unavailable->setWordWrap(true);
    m_unavailable->setToolTip(plainToolTip(engine().error));
    auto *box = static_cast<QVBoxLayout *>(layout());
    box->insertWidget(box->indexOf(m_loading) + 1, m_unavailable, 1);
    m_unavailable->setVisible(refusal().isEmpty());
}

void Browser::showLoading(const QUrl &url)
{
    if (!m_pending && !m_view)
        return; // the message that no page can be shown stands
    m_loading->setText(tr("Loading %1…").arg(url.host()));
    m_loading->show();
}

void Browser::onViewLoadFinished(bool ok)
{
    m_loading->hide();
    emit loadFinished(ok);
}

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
        return {QUrl(), Browser::tr("This bookmaker has no web address.")};
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!isWebAddress(url))
        return {QUrl(), Browser::tr("Not a web address, so not opened: %1").arg(trimmed)};

    return {url, QString()};
}

bool Browser::navigate(const QString &address)
{
    const WebAddress read = readWebAddress(address);
    if (read.url.isEmpty()) {
        if (!m_refused) {
            m_refused = new QLabel(this);
            m_refused->setObjectName(browser::refused);
            m_refused->setTextFormat(Qt::PlainText); // the address comes from the database
            m_refused->setAlignment(Qt::AlignCenter);
            m_refused->setWordWrap(true);
            layout()->addWidget(m_refused);
        }
        m_refused->setText(read.refusal);
        m_refused->show();
        m_loading->hide();
        m_waiting.clear();
        if (m_view)
            m_view->widget()->hide();
        if (m_unavailable)
            m_unavailable->hide();
        return false;
    }
    if (m_refused)
        m_refused->hide();
    m_requested.append(read.url);
    showLoading(read.url);
    if (m_unavailable)
        m_unavailable->show();
    if (!m_view) {
        m_waiting = read.url;
        return true;
    }
    m_view->widget()->show();
    m_view->load(read.url);
    return true;
}

bool Browser::reload()
{
    if (m_requested.isEmpty() || !refusal().isEmpty())
        return false;
    if (!m_view) {
        m_waiting = m_requested.last(); // not made yet: it loads the address when it is
        return true;
    }
    showLoading(m_requested.last());
    m_view->reload();
    return true;
}

QString Browser::refusal() const
{
    return m_refused && !m_refused->isHidden() ? m_refused->text() : QString();
}

QString Browser::loadingNote() const
{
    return m_loading->isHidden() ? QString() : m_loading->text();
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
