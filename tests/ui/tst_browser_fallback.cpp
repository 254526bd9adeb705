// Without its web engine the browser still takes addresses and says plainly that it cannot show them.

#include "ui/bookmakerform.h"
#include "ui/browser.h"

#include <QLabel>
#include <QTest>

using namespace ui;

class TestBrowserFallback final : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareWebEngine(); }

private slots:
    void initTestCase();
    void missingEngineLeavesAMessageInPlaceOfPages();
};

void TestBrowserFallback::initTestCase()
{
    Browser::setEnginePluginFile(QStringLiteral("/nonexistent/velmora_webview.so"));
}

void TestBrowserFallback::missingEngineLeavesAMessageInPlaceOfPages()
{
    TradeWindows windows;
    BookmakerForm &window = windows.create("AlphaBet", Side::A);
    window.show();
    Browser *browser = window.browser();

    QVERIFY(browser->navigate("http://127.0.0.1:1/alpha"));

    QVERIFY(!browser->hasWebEngine());
    QVERIFY2(Browser::engineLoadError().contains("nonexistent"), qPrintable(Browser::engineLoadError()));
    QCOMPARE(browser->requestedUrls(), QList<QUrl>{QUrl("http://127.0.0.1:1/alpha")});
    auto *message = browser->findChild<QLabel *>("browserUnavailable");
    QVERIFY(message && message->isVisible());
    QCOMPARE(message->text(), "This page cannot be shown: the web browser component could not be loaded.");
}

QTEST_MAIN(TestBrowserFallback)
#include "tst_browser_fallback.moc"
