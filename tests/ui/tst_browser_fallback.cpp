// Without its web engine the browser still takes addresses and says plainly that it cannot show them.

#include "ui/bookmakerwindow.h"
#include "ui/browser.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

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
    BookmakerWindow &window = windows.create(u"AlphaBet"_s, Side::A);
    window.show();
    Browser *browser = window.browser();

    QVERIFY(browser->navigate(u"http://127.0.0.1:1/alpha"_s));
    QCOMPARE(browser->loadingNote(), u"Loading 127.0.0.1…"_s); // until the engine has been tried

    QTRY_VERIFY(!browser->viewPending());
    QVERIFY(!browser->hasWebEngine());
    QVERIFY2(Browser::engineLoadError().contains(u"nonexistent"_s), qPrintable(Browser::engineLoadError()));
    QCOMPARE(browser->requestedUrls(), QList<QUrl>{QUrl(u"http://127.0.0.1:1/alpha"_s)});
    auto *message = browser->findChild<QLabel *>(browser::unavailable);
    QVERIFY(message && message->isVisible());
    QCOMPARE(message->text(), u"This page cannot be shown: the web browser component could not be loaded."_s);
    // Nothing is loading: the message stands alone, also for the next address.
    QVERIFY(browser->loadingNote().isEmpty());
    QVERIFY(browser->navigate(u"http://127.0.0.1:1/omega"_s));
    QVERIFY(browser->loadingNote().isEmpty());
    QVERIFY(message->isVisible());
}

QTEST_MAIN(TestBrowserFallback)
#include "tst_browser_fallback.moc"
