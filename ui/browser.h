#pragma once

// The bookmaker windows' page: a thin wrapper over the web engine, which is loaded from its own module
// when the first browser's page view is made, so the program starts as fast as a plain Qt program. A browser
// makes its view only once its window is shown and painted, so the window's figures are on screen before the
// engine starts (half a second the first time); until its page has loaded it says so in the page's place. The
// wrapper remembers every address it was sent to, at once, so tests can see it without loading a page.

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QOpenGLContext;

// The object names of the browser's notes: tests and screen-reader names use them.
namespace ui::browser {
inline constexpr QLatin1StringView loadingNote{"pageLoading"};
inline constexpr QLatin1StringView unavailable{"browserUnavailable"};
inline constexpr QLatin1StringView refused{"addressRefused"};
} // namespace ui::browser

namespace ui {

class WebView;

// Call in main() before the QApplication is made: sets what the web engine reads from the environment when it loads
// (its sandbox off when running as root) while no other thread can be reading the environment. The first browser
// does the same for a program that did not call it. The OpenGL context the engine shares is made by that browser
// too, so that no start pays for loading GL.
void prepareWebEngine();

// Makes context Qt's global share context, the one the web engine's views share their drawing with. The public
// way, Qt::AA_ShareOpenGLContexts before the QApplication, makes the context at start, which loads GL into every
// start under X (about 120 ms more to the login window under Xvfb, measured with ./benchmark's start-up rows); so
// the first browser makes it, through Qt's own setter qt_gl_set_global_share_context. QtGui exports that setter
// but declares it only in a private header; tst_browser fails if a Qt stops exporting it or it stops setting the
// context.
void setGlobalShareContext(QOpenGLContext *context);

// An absolute http or https address with a host: the only kind the program opens or navigates to.
bool isWebAddress(const QUrl &url);

// A bookmaker's address as the program reads it wherever it opens one (the panel's links and the bookmaker
// windows alike): trimmed, read as a browser reads a typed address. url is empty when the address is refused,
// and refusal then says why in one line.
struct WebAddress
{
    QUrl url;
    QString refusal;
};
WebAddress readWebAddress(const QString &text);

class Browser final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Browser)

public:
    explicit Browser(QWidget *parent = nullptr);
    ~Browser() override;

    // Goes to an http or https address. Anything else (other schemes, no host, not an address) is refused, and
    // the browser says so in place of the page. Before the page view is made the address waits for it; it is in
    // requestedUrls() at once either way.
    bool navigate(const QString &address);
    QList<QUrl> requestedUrls() const { return m_requested; }
    // Why the last address was refused; empty when it was opened.
    QString refusal() const;
    // "Loading bet.example…" while the address sent last has not finished loading; empty otherwise.
    QString loadingNote() const;

    // True once the page view is made. False before (see viewPending()) and when the engine could not be
    // loaded and a message stands in for the pages.
    bool hasWebEngine() const { return m_view != nullptr; }
    // True until the page view is made or found impossible: the browser waits for its window to be painted.
    bool viewPending() const { return m_pending; }
    // Makes the page view now, loading the engine if no view has yet; does nothing once made or tried.
    void makeView();
    QString pageTitle() const;
    // Loads the page shown again (F5 anywhere in the browser's window); false when no page has been opened.
    bool reload();

    // Why the engine is missing, once a browser has tried to load it; empty while it loads or has loaded.
    static QString engineLoadError();
    // The module file to load instead of the installed one; takes effect only before the first browser is made.
    static void setEnginePluginFile(const QString &file);

signals:
    void loadFinished(bool ok);
    // The page view was made, or found impossible (then hasWebEngine() is false).
    void viewMade();

protected:
    bool event(QEvent *event) override;

private:
    void showLoading(const QUrl &url);
    void onViewLoadFinished(bool ok);
    void showUnavailable();

    WebView *m_view = nullptr; // its widget is our child and takes it along
    bool m_pending = true;
    QUrl m_waiting; // the address the view loads when it is made
    QLabel *m_loading = nullptr;
    QLabel *m_unavailable = nullptr;
    QLabel *m_refused = nullptr; // why the last address was not opened
    QList<QUrl> m_requested;
};

} // namespace ui
