#pragma once

// The seam between the browser wrapper and the web engine plugin. Only this header is shared: the plugin is a
// separate module loaded when the first page view is made, so the program itself never links the web engine.

#include <QtPlugin>

#include <functional>

class QString;
class QUrl;
class QWidget;

namespace ui {

// One page view made by the plugin. Its widget is a child of the parent it was made for and dies with it.
class WebView
{
public:
    virtual ~WebView() = default;
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void reload() = 0; // the page shown now, wherever the user has gone on it
    virtual QString title() const = 0;
};

class WebViewFactory
{
public:
    virtual ~WebViewFactory() = default;
    // loadFinished is called at the end of every load with whether it succeeded.
    virtual WebView *createView(QWidget *parent, std::function<void(bool ok)> loadFinished) = 0;
};

} // namespace ui

#define VelmoraWebViewFactory_iid "org.velmora.WebViewFactory/2"
Q_DECLARE_INTERFACE(ui::WebViewFactory, VelmoraWebViewFactory_iid)
