// The embedded browser: the web engine loads only with the first page view, and then really shows pages. Built once
// for each way a program can start: as ours does, with prepareWebEngine() before the application; UNPREPARED, with
// nothing done before it; and SHARED_AT_START, with Qt's own shared OpenGL context made with the application.

#include "tests/support/testserver.h"
#include "ui/browser.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>

#include <dlfcn.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace ui;

namespace {

bool webEngineInProcess()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

class TestBrowser final : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
#ifndef UNPREPARED
        prepareWebEngine();
#endif
#ifdef SHARED_AT_START
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    }

private slots:
    // Runs first: nothing before it has made a browser.
    void webEngineLoadsWithTheFirstPageView();
    void onlyWebAddressesAreNavigatedTo_data();
    void onlyWebAddressesAreNavigatedTo();
    void showsAPageFromTheNetwork();
    void qtStillExportsTheShareContextSetter();
};

void TestBrowser::webEngineLoadsWithTheFirstPageView()
{
    QVERIFY(!webEngineInProcess());
    QOpenGLContext *const contextAtStart = QOpenGLContext::globalShareContext();
#ifdef SHARED_AT_START
    QVERIFY(contextAtStart);
#else
    // No GL context before the first browser: under X making one loads GL, which a start need not pay for.
    QVERIFY(!contextAtStart);
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
#endif

    Browser browser;
    // Made, not yet shown: the view and the engine wait for the browser to be on screen.
    QVERIFY(browser.viewPending());
    QVERIFY(!webEngineInProcess());
    QVERIFY(!QOpenGLContext::globalShareContext() || QOpenGLContext::globalShareContext() == contextAtStart);

    browser.show();

    QTRY_VERIFY_WITH_TIMEOUT(!browser.viewPending(), 30000);
    if (!browser.hasWebEngine())
        QSKIP(qPrintable(u"the web engine cannot start here: "_s + Browser::engineLoadError()));
    QVERIFY(webEngineInProcess());
    QVERIFY(QOpenGLContext::globalShareContext());
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
#ifdef SHARED_AT_START
    QCOMPARE(QOpenGLContext::globalShareContext(), contextAtStart); // Qt's is kept, not replaced
#endif
    if (geteuid() == 0)
        QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
}

void TestBrowser::onlyWebAddressesAreNavigatedTo_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("requested"); // empty: ignored

    QTest::newRow("http") << "http://127.0.0.1:1/alpha"
                          << "http://127.0.0.1:1/alpha";
    QTest::newRow("https in capitals, spaces around") << "  HTTPS://Bet.example/a b "
                                                      << "https://bet.example/a%20b";
    QTest::newRow("no scheme") << "www.bet.example"
                               << "";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("ftp") << "ftp://bet.example/"
                         << "";
    QTest::newRow("http without host") << "http:///path"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestBrowser::onlyWebAddressesAreNavigatedTo()
{
    QFETCH(QString, address);
    QFETCH(QString, requested);
    Browser browser;

    QCOMPARE(browser.navigate(address), !requested.isEmpty());

    const QList<QUrl> expected = requested.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(requested)};
    QCOMPARE(browser.requestedUrls(), expected);
    // A refused address says so in place of the page, in one line naming it; an opened one leaves no note.
    QCOMPARE(browser.refusal().isEmpty(), !requested.isEmpty());
    if (!requested.isEmpty())
        return;
    const auto *note = browser.findChild<QLabel *>(browser::refused);
    QVERIFY(note && note->isVisibleTo(&browser));
    QCOMPARE(note->textFormat(), Qt::PlainText);
    QVERIFY(!note->text().contains(u'\n'));
    if (!address.trimmed().isEmpty())
        QVERIFY(note->text().endsWith(address.trimmed()));
}

void TestBrowser::showsAPageFromTheNetwork()
{
    testsupport::TestServer server;
    testsupport::TestResponse page;
    page.body = "<html><head><title>Omega Sports</title></head><body>Odds</body></html>";
    server.respond("/omega.html", page);
    Browser browser;
    browser.resize(640, 400);
    browser.show();
    QTRY_VERIFY_WITH_TIMEOUT(!browser.viewPending(), 30000);
    if (!browser.hasWebEngine())
        QSKIP(qPrintable(u"the web engine cannot start here: "_s + Browser::engineLoadError()));
    QSignalSpy finished(&browser, &Browser::loadFinished);

    QVERIFY(browser.navigate(server.baseUrl().toString() + u"omega.html"_s));

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(browser.pageTitle(), u"Omega Sports"_s);
    QCOMPARE(server.requestCount("/omega.html"), 1);

    // F5 loads the page again, from the network.
    browser.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&browser));
    QTest::keyClick(&browser, Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 60000);
    QCOMPARE(server.requestCount("/omega.html"), 2);
}

void TestBrowser::qtStillExportsTheShareContextSetter()
{
    // The symbol by its exported name, as the dynamic linker resolves it for setGlobalShareContext().
    QVERIFY(dlsym(RTLD_DEFAULT, "_Z30qt_gl_set_global_share_contextP14QOpenGLContext") != nullptr);

    // And it still does what it is used for.
    QOpenGLContext *const before = QOpenGLContext::globalShareContext();
    QOpenGLContext probe;
    setGlobalShareContext(&probe);
    QCOMPARE(QOpenGLContext::globalShareContext(), &probe);
    setGlobalShareContext(before);
    QCOMPARE(QOpenGLContext::globalShareContext(), before);
}

QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
