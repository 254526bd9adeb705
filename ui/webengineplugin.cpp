// The only code that links Qt WebEngine: built as a module of its own and loaded when the first page view is made.

#include "ui/webview.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEngineView>

namespace {

class EngineView final : public QWebEngineView, public ui::WebView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineView)

public:
    EngineView(QWidget *parent, std::function<void(bool)> loadFinished) : QWebEngineView(parent)
    {
        connect(this, &QWebEngineView::loadFinished, this,
                [onFinished = std::move(loadFinished)](bool ok) { onFinished(ok); });
    }

    QWidget *widget() override { return this; }
    void load(const QUrl &url) override { QWebEngineView::load(url); }
    void reload() override { QWebEngineView::reload(); }
    QString title() const override { return QWebEngineView::title(); }
};

class WebEngineFactory final : public QObject, public ui::WebViewFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraWebViewFactory_iid)
    Q_INTERFACES(ui::WebViewFactory)

public:
    ui::WebView *createView(QWidget *parent, std::function<void(bool)> loadFinished) override
    {
        return new EngineView(parent, std::move(loadFinished));
    }
};

} // namespace

#include "webengineplugin.moc"
