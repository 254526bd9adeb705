// The page view waits for its window: Place Trades puts every window of the line on screen with its figures
// before the web engine starts, and each page says it is loading until it has loaded.

#include "tests/support/testserver.h"
#include "tests/support/windowrig.h"

#include "ui/bookmakerwindow.h"
#include "ui/browser.h"
#include "ui/placetrades.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

using namespace ui;

namespace {

// Drives Browser, alone and inside a placed pair of bookmaker windows, against a local TestServer
// whose request counts tell which addresses were really fetched. Addresses are handed over first,
// while viewPending() still holds, and showing the widget is what lets the view be made. The first
// test needs a process that has not yet mapped the engine's library, which is looked up by name in
// /proc/self/maps; PaintLog takes the same reading in the middle of a paint. A map that cannot be
// opened reads as "not loaded".
bool webEngineInProcess()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// What each bookmaker window showed at its trade panel's first paint, and whether any window had a page view then.
class PaintLog final : public QObject
{
public:
    // The filter sits on the application, so it also sees windows that are created after the log.
    // The TradeWindows must outlive it, as only a reference is kept.
    explicit PaintLog(const TradeWindows &windows) : m_windows(windows) { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PaintLog)

    struct FirstPaint
    {
        QString ownStake;
        // Both flags start as true so that a window with no recorded paint, for which
        // QHash::value() hands back a default FirstPaint, fails the checks.
        bool anyView = true;
        bool engineInProcess = true;
        QString loadingNote;
    };
    QHash<const BookmakerWindow *, FirstPaint> firstPaints;

protected:
    // Runs before the panel handles its paint, and returns false on every path so that the paint
    // still goes ahead. Objects of every class pass through here, so the name is tested before the
    // cast to QWidget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || watched->objectName() != bookmakerwindow::tradePanel)
            return false;
        const auto *window = qobject_cast<const BookmakerWindow *>(static_cast<QWidget *>(watched)->window());
        if (!window || firstPaints.contains(window))
            return false;
        // Looks at every window of the line, not just the one being painted: a view in the other
        // window counts too.
        bool anyView = false;
        for (const BookmakerWindow *each : m_windows.windows())
            anyView = anyView || each->browser()->hasWebEngine();
        // The values follow the order of FirstPaint's fields; the two neighbouring bools would
        // swap without a compile error.
        firstPaints.insert(window, {window->cellText(Cell::Place, window->side()), anyView, webEngineInProcess(),
                                    window->browser()->loadingNote()});
        return false;
    }

private:
    const TradeWindows &m_windows;
};

testsupport::TestResponse page(const QByteArray &title)
{
    testsupport::TestResponse response;
    response.body = "<html><head><title>" + title + "</title></head><body>Odds</body></html>";
    return response;
}

QLabel *loadingNoteOf(const Browser &browser)
{
    return browser.findChild<QLabel *>(browser::loadingNote);
}

// Call it once viewPending() is false: a browser still waiting for its view also reports no
// engine, as the never-shown test checks.
void skipWithoutEngine(const Browser &browser)
{
    if (!browser.hasWebEngine())
        QSKIP(qPrintable(u"the web engine cannot start here: "_s + Browser::engineLoadError()));
}

} // namespace

class TestBrowserDeferred final : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain() before it constructs the application object, so this comes ahead
    // of anything Qt fixes at that point.
    static void initMain() { prepareWebEngine(); }

private slots:
    // Runs first: nothing before it has loaded the engine.
    void everyWindowIsPaintedWithItsFiguresBeforeAnyPageView();
    void theAddressSentLastIsLoadedOnceTheViewIsMade();
    void aBrowserNeverShownLoadsNothing();
    void loadingNoteShowsUntilThePageHasLoaded_data();
    void loadingNoteShowsUntilThePageHasLoaded();
};

void TestBrowserDeferred::everyWindowIsPaintedWithItsFiguresBeforeAnyPageView()
{
    QVERIFY(!webEngineInProcess());
    testsupport::TestServer server;
    server.respond("/alpha", page("Alpha"));
    server.respond("/omega", page("Omega"));
    TradeLine line = rig::tradeInput(u"AlphaBet"_s, u"Omega"_s);
    // The server knows this page as "/alpha"; the slash is left out here because baseUrl() already
    // ends with one.
    line.a.url = server.baseUrl().toString() + u"alpha"_s;
    line.b.url = server.baseUrl().toString() + u"omega"_s;
    TradeWindows windows;
    // Has to be installed before placeTrades(), or the first paints would go by unrecorded.
    PaintLog log(windows);

    placeTrades(line, windows);

    BookmakerWindow *a = windows.find(bookmakerWindowName(u"AlphaBet"_s), Side::A);
    BookmakerWindow *b = windows.find(bookmakerWindowName(u"Omega"_s), Side::B);
    QVERIFY(a && b);
    // A view stops pending when the engine fails to load as well, hence the engine check right
    // after.
    QTRY_VERIFY_WITH_TIMEOUT(!a->browser()->viewPending() && !b->browser()->viewPending(), 30000);
    skipWithoutEngine(*a->browser());

    // Each window was painted with its figures while no window of the line had a view, nor the engine loaded:
    // the engine's start waits for the last window's paint.
    QCOMPARE(log.firstPaints.size(), 2);
    for (const BookmakerWindow *window : {a, b}) {
        const PaintLog::FirstPaint painted = log.firstPaints.value(window);
        QCOMPARE(painted.ownStake, window == a ? line.a.stake : line.b.stake);
        QVERIFY(!painted.anyView);
        QVERIFY(!painted.engineInProcess);
        QCOMPARE(painted.loadingNote, u"Loading 127.0.0.1…"_s);
    }
    QVERIFY(webEngineInProcess());
    // The titles and counts below are read only after both notes have cleared. A count of exactly
    // 1 also rules out a page being fetched twice.
    for (BookmakerWindow *window : {a, b})
        QTRY_VERIFY_WITH_TIMEOUT(window->browser()->loadingNote().isEmpty(), 60000);
    QCOMPARE(server.requestCount("/alpha"), 1);
    QCOMPARE(server.requestCount("/omega"), 1);
    QCOMPARE(a->browser()->pageTitle(), u"Alpha"_s);
    QCOMPARE(b->browser()->pageTitle(), u"Omega"_s);
}

void TestBrowserDeferred::theAddressSentLastIsLoadedOnceTheViewIsMade()
{
    testsupport::TestServer server;
    server.respond("/first", page("First"));
    server.respond("/second", page("Second"));
    Browser browser;
    const QString first = server.baseUrl().toString() + u"first"_s;
    const QString second = server.baseUrl().toString() + u"second"_s;

    QVERIFY(browser.navigate(first));
    QVERIFY(browser.navigate(second));

    // Recorded at once, before any view exists.
    QVERIFY(browser.viewPending());
    QCOMPARE(browser.requestedUrls(), (QList<QUrl>{QUrl(first), QUrl(second)}));
    // Set up before show(), so that no finished load can be missed.
    QSignalSpy finished(&browser, &Browser::loadFinished);
    browser.resize(640, 400);
    browser.show();
    QTRY_VERIFY_WITH_TIMEOUT(!browser.viewPending(), 30000);
    skipWithoutEngine(browser);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(browser.pageTitle(), u"Second"_s);
    // Both addresses were recorded, yet the server sees one request for the second and none for
    // the first.
    QCOMPARE(server.requestCount("/second"), 1);
    QCOMPARE(server.requestCount("/first"), 0);
}

void TestBrowserDeferred::aBrowserNeverShownLoadsNothing()
{
    testsupport::TestServer server;
    server.respond("/hidden", page("Hidden"));
    Browser browser;

    QVERIFY(browser.navigate(server.baseUrl().toString() + u"hidden"_s));
    // Keeps the event loop running, so a deferred start would have its chance; without the wait
    // the checks below would prove little.
    QTest::qWait(300);

    QVERIFY(browser.viewPending());
    QVERIFY(!browser.hasWebEngine());
    QCOMPARE(server.requestCount("/hidden"), 0);
    QCOMPARE(browser.requestedUrls().size(), 1);
}

void TestBrowserDeferred::loadingNoteShowsUntilThePageHasLoaded_data()
{
    QTest::addColumn<QByteArray>("path"); // empty: the address is refused
    QTest::addColumn<int>("status");
    // Says whether loadFinished is expected, not whether the load succeeds: the 404 row has true,
    // because an error page ends the loading too.
    QTest::addColumn<bool>("loaded");

    QTest::newRow("a page") << QByteArray("/page") << 200 << true;
    QTest::newRow("a missing page") << QByteArray("/missing") << 404 << true;
    QTest::newRow("a page that is never answered") << QByteArray("/silent") << 0 << false;
    QTest::newRow("a refused address") << QByteArray() << 0 << false;
}

void TestBrowserDeferred::loadingNoteShowsUntilThePageHasLoaded()
{
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(bool, loaded);
    testsupport::TestServer server;
    testsupport::TestResponse response = page("Page");
    // Status 0 is the table's mark for "no answer", not something to send. The "/silent" row
    // becomes 200 with neverAnswer set, while "/missing" keeps 404 and is answered.
    response.status = status == 0 ? 200 : status;
    response.neverAnswer = status == 0;
    server.respond(path.isEmpty() ? QByteArray("/page") : path, response);
    Browser browser;
    browser.resize(640, 400);
    QSignalSpy finished(&browser, &Browser::loadFinished);
    // mid(1) drops the leading slash, so "/missing" is appended to the base address as "missing".
    const QString address =
        path.isEmpty() ? u"ftp://127.0.0.1/page"_s : server.baseUrl().toString() + QString::fromLatin1(path.mid(1));

    browser.navigate(address);
    browser.show();

    QLabel *note = loadingNoteOf(browser);
    QVERIFY(note);
    // The label exists even for a refused address, but stays hidden and empty; the reason is found
    // in refusal() instead.
    if (path.isEmpty()) {
        QVERIFY(browser.loadingNote().isEmpty());
        QVERIFY(!note->isVisible());
        QVERIFY(!browser.refusal().isEmpty());
        return;
    }
    // In the page's place, in plain text, and what a screen reader reads there.
    const QString loading = u"Loading 127.0.0.1…"_s;
    QCOMPARE(browser.loadingNote(), loading);
    QVERIFY(note->isVisible());
    QCOMPARE(note->textFormat(), Qt::PlainText);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(note);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), loading);

    QTRY_VERIFY_WITH_TIMEOUT(!browser.viewPending(), 30000);
    skipWithoutEngine(browser);
    // For the silent page the view is made, yet the note must outlast it: the end of loading
    // clears it, not the view's arrival.
    if (!loaded) {
        // The page is still on its way: the note stays, above the page's place.
        QTest::qWait(1000);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(browser.loadingNote(), loading);
        QVERIFY(note->isVisible());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(browser.loadingNote().isEmpty());
    QVERIFY(!note->isVisible());
}

QTEST_MAIN(TestBrowserDeferred)
#include "tst_browser_deferred.moc"
