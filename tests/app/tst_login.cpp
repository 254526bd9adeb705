// The member login against a real loopback server: each answer and what the window does with it.

#include "app/logindialog.h"
#include "feed/httpclient.h"
#include "tests/support/testserver.h"
#include "ui/messagebox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

using testsupport::TestResponse;
using testsupport::TestServer;
using ui::ShownMessage;

// Drives the real login dialog with simulated clicks and keys against a loopback HTTP server, then
// checks its result, its widgets and the messages it raised. A hook collects those messages in
// m_shown. A login click returns only once the wait for the answer is over, so checks can follow
// it directly, while whatever has to be seen during the wait is read by a timer started before the
// click. A slot ending in _data supplies the rows for the slot of the same name without that
// ending, so the two must be renamed together.
class TestLogin final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these two around every test function, and around each row of a data-driven one.
    void init();
    void cleanup();

    void shapeAndTexts();
    void opensWhereItWasLeft();
    void answers_data();
    void answers();
    void connectionFailureEndsTheLogin();
    void credentialsArriveUnchanged();
    void enterPressesLoginAndEscapeCancels();
    void waitingForTheAnswer_data();
    void waitingForTheAnswer();
    void theWaitCanBeLeft_data();
    void theWaitCanBeLeft();
    void pastTheDeadlineIsAConnectionFailure_data();
    void pastTheDeadlineIsAConnectionFailure();
    void aRefusedRedirectSaysWhy();

private:
    // Messages in the order they were raised. The tests compare the size before they call first(),
    // which needs an element.
    QList<ShownMessage> m_shown;
};

// One TestLogin object serves every test and row, so without the clear() the size checks would
// also count messages of earlier rows.
void TestLogin::init()
{
    m_shown.clear();
    ui::MessageBox::setHook([this](const ShownMessage &m) { m_shown.append(m); });
}

// The hook holds this; setting an empty function takes it out again after each row.
void TestLogin::cleanup()
{
    ui::MessageBox::setHook({});
}

// No request is made here, so the address only has to be well formed. The widths are read after
// the window is exposed, when the layout has placed the widgets.
void TestLogin::shapeAndTexts()
{
    feed::HttpClient http;
    app::LoginDialog form(http, u"http://127.0.0.1:1/"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), u"Member Login"_s);
    QCOMPARE(form.size(), QSize(269, 138));
    // boundedTo() takes the smaller width and the smaller height, so equality means the minimum
    // fits into 269x138. A minimum of 200x150 would be cut to 200x138 and fail.
    QCOMPARE(form.minimumSize().boundedTo(QSize(269, 138)), form.minimumSize());
    // A widget narrower than its size hint would cut its text. The text is passed as the failure
    // message, so the log names the widget.
    for (const QLabel *label : form.findChildren<QLabel *>())
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    for (const QPushButton *button : form.findChildren<QPushButton *>())
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));

    // Wider, the fields take the room; the buttons keep their size and their corner.
    auto *name = form.findChild<QLineEdit *>(app::logindialog::userName);
    auto *password = form.findChild<QLineEdit *>(app::logindialog::password);
    auto *cancel = form.findChild<QPushButton *>(app::logindialog::cancel);
    const int fieldWidth = name->width();
    const QSize button = cancel->size();
    // QRect::right() is left + width - 1, so this distance is one more than the visible gap. It is
    // only compared with the same expression after the resize, where the extra one cancels out.
    const int cancelFromRight = form.width() - cancel->geometry().right();
    // 469 is the default width of 269 plus 200, and the name field has to gain exactly those 200.
    // The new layout may arrive with a later event, hence the retrying comparison that follows.
    form.resize(469, 138);
    QTRY_COMPARE(name->width(), fieldWidth + 200);
    QCOMPARE(password->width(), name->width());
    QCOMPARE(cancel->size(), button);
    QCOMPARE(form.width() - cancel->geometry().right(), cancelFromRight);
}

// Two dialogs in turn use the same settings file. The inner block destroys the first before the
// second is built, so the placement can only come back through the file's settings. The temporary
// directory keeps the user's own settings out of it.
void TestLogin::opensWhereItWasLeft()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"velmora.conf"_s);
    const QRect left(50, 60, 400, 160);
    feed::HttpClient http;
    {
        app::LoginDialog form(http, u"http://127.0.0.1:1/"_s);
        // Each dialog gets a QSettings of its own, handed over by unique_ptr, and gets it before
        // show(), so that the stored placement applies when the window opens.
        form.rememberPlacement(std::make_unique<QSettings>(path, QSettings::IniFormat));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setGeometry(left);
        QTRY_COMPARE(form.geometry(), left);
        QTest::mouseClick(form.findChild<QPushButton *>(app::logindialog::cancel), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }
    app::LoginDialog again(http, u"http://127.0.0.1:1/"_s);
    QCOMPARE(again.size(), QSize(269, 138)); // without the settings: its default
    again.rememberPlacement(std::make_unique<QSettings>(path, QSettings::IniFormat));
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), left);
}

void TestLogin::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("message"); // the plain message shown; empty with no message expected
    // A column of its own, because an empty message text doesn't mean that no message comes: the
    // empty body row expects a box whose text is empty.
    QTest::addColumn<bool>("messageExpected");

    QTest::newRow("success with a line break") << 200 << QByteArray("Success!\r\n") << true << QString() << false;
    QTest::newRow("success after spaces") << 200 << QByteArray("   Success!") << true << QString() << false;
    // The comparison is exact in case and punctuation. Text that is neither of the two known
    // answers is shown to the user as it came, without its outer white space.
    QTest::newRow("lower case is another text") << 200 << QByteArray("success") << false << u"success"_s << true;
    QTest::newRow("no exclamation mark") << 200 << QByteArray("Success") << false << u"Success"_s << true;
    QTest::newRow("wrong credentials") << 200 << QByteArray("Fail!\n") << false
                                       << u"Your username or password was incorrect!"_s << true;
    QTest::newRow("the server's own text") << 200 << QByteArray("  Your subscription has expired  ") << false
                                           << u"Your subscription has expired"_s << true;
    QTest::newRow("empty body") << 200 << QByteArray() << false << QString() << true;
    // The status is judged before the body: a 500 that carries "Success!" is still a failed login,
    // and the body isn't shown.
    QTest::newRow("error status") << 500 << QByteArray("Success!") << false << u"Login Failed!"_s << true;
    QTest::newRow("not found") << 404 << QByteArray() << false << u"Login Failed!"_s << true;
}

// Each row plays one answer through a fresh server and dialog. Success must close the dialog as
// accepted without a message; any other answer must give one plain message and leave the dialog
// ready for another try.
void TestLogin::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, loggedIn);
    QFETCH(QString, message);
    QFETCH(bool, messageExpected);

    TestServer server;
    TestResponse response;
    response.status = status;
    response.body = body;
    server.respond("/login.php", response);

    feed::HttpClient http;
    app::LoginDialog form(http, server.baseUrl().toString());
    form.show();
    auto *name = form.findChild<QLineEdit *>(app::logindialog::userName);
    auto *password = form.findChild<QLineEdit *>(app::logindialog::password);
    auto *login = form.findChild<QPushButton *>(app::logindialog::login);
    auto *cancel = form.findChild<QPushButton *>(app::logindialog::cancel);
    QVERIFY(name && password && login && cancel);
    // The spaces around the name are deliberate input: they show that the dialog trims the
    // server's answer but not what the user typed.
    QTest::keyClicks(name, u" Demo "_s);
    QTest::keyClicks(password, u"secret"_s);

    QTest::mouseClick(login, Qt::LeftButton);

    QCOMPARE(form.loggedIn(), loggedIn);
    QCOMPARE(server.requestCount("/login.php"), 1);
    if (loggedIn) {
        QCOMPARE(form.memberName(), u" Demo "_s); // exactly as typed
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!login->isEnabled());
        QVERIFY(m_shown.isEmpty());
        return;
    }
    // Rows that don't log in must set messageExpected, because the lines below read first().
    QCOMPARE(m_shown.size(), messageExpected ? 1 : 0);
    QCOMPARE(m_shown.first().kind, ShownMessage::Kind::Plain);
    QCOMPARE(m_shown.first().title, u"Velmora"_s);
    QCOMPARE(m_shown.first().text, message);
    // After a refusal the window stays open with both fields as typed, so the user can correct one
    // and press Login again.
    QVERIFY(form.isVisible());
    QVERIFY(login->isEnabled());
    QVERIFY(cancel->isEnabled());
    QCOMPARE(name->text(), u" Demo "_s);
    QCOMPARE(password->text(), u"secret"_s);
}

// With no server behind the port there is no answer to judge. Unlike a refused login, this closes
// the dialog as rejected, and the message is of the Error kind with its own title.
void TestLogin::connectionFailureEndsTheLogin()
{
    feed::HttpClient http;
    app::LoginDialog form(http, u"http://127.0.0.1:%1/"_s.arg(testsupport::closedPort()));
    form.show();
    QTest::mouseClick(form.findChild<QPushButton *>(app::logindialog::login), Qt::LeftButton);

    QVERIFY(!form.loggedIn());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().kind, ShownMessage::Kind::Error);
    QCOMPARE(m_shown.first().title, u"Error - Velmora"_s);
    QCOMPARE(m_shown.first().text, u"Connection error: Can not connect to data server!"_s);
}

// The texts are full of characters with a meaning in a URL. Left unescaped, the & in "a&b=c" would
// start a second parameter named b, and the # would cut off the rest of the query.
void TestLogin::credentialsArriveUnchanged()
{
    TestServer server;
    TestResponse fail;
    fail.body = "Fail!";
    server.respond("/login.php", fail);

    feed::HttpClient http;
    app::LoginDialog form(http, server.baseUrl().toString());
    form.show();
    const QString name = u"a&b=c#d%e f+g"_s;
    const QString password = u"p&password=x#%20 é"_s;
    form.findChild<QLineEdit *>(app::logindialog::userName)->setText(name);
    form.findChild<QLineEdit *>(app::logindialog::password)->setText(password);
    // Called directly, the slot still returns only after the answer, so the server's record can be
    // read at once.
    form.onLoginClicked();

    QCOMPARE(server.requests().size(), 1);
    const QUrlQuery query = server.requests().first().queryItems();
    // Exactly two items: a third would mean that a character of the name or password had split the
    // query.
    QCOMPARE(query.queryItems().size(), 2);
    QCOMPARE(query.queryItemValue(u"username"_s, QUrl::FullyDecoded), name);
    QCOMPARE(query.queryItemValue(u"password"_s, QUrl::FullyDecoded), password);
}

// Both dialogs share one server, so its request count carries over from the first block to the
// second. The windows must be exposed before keys are sent to them.
void TestLogin::enterPressesLoginAndEscapeCancels()
{
    TestServer server;
    TestResponse success;
    success.body = "Success!";
    server.respond("/login.php", success);

    feed::HttpClient http;
    {
        app::LoginDialog form(http, server.baseUrl().toString());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Both fields are still empty here, and the request goes out all the same: the dialog
        // leaves judging the credentials to the server.
        QTest::keyClick(form.findChild<QLineEdit *>(app::logindialog::password), Qt::Key_Return);
        QVERIFY(form.loggedIn());
    }
    {
        app::LoginDialog form(http, server.baseUrl().toString());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::keyClick(form.findChild<QLineEdit *>(app::logindialog::userName), Qt::Key_Escape);
        QVERIFY(!form.loggedIn());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(server.requestCount("/login.php"), 1); // only the Enter above
    }
}

void TestLogin::waitingForTheAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("then Success!") << QByteArray("Success!") << true;
    QTest::newRow("then Fail!") << QByteArray("Fail!") << false;
}

void TestLogin::waitingForTheAnswer()
{
    // While the answer is awaited: Login disabled, Cancel enabled, the fields still editable; Enter and a second
    // Login do nothing, and no second request goes out.
    QFETCH(QByteArray, answer);
    QFETCH(bool, loggedIn);
    TestServer server;
    TestResponse slow;
    slow.body = answer;
    // Long against the 10 ms probe below, which gets many ticks to look at the window before the
    // answer comes.
    slow.delayMs = 400;
    server.respond("/login.php", slow);

    feed::HttpClient http;
    app::LoginDialog form(http, server.baseUrl().toString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *name = form.findChild<QLineEdit *>(app::logindialog::userName);
    auto *login = form.findChild<QPushButton *>(app::logindialog::login);
    auto *cancel = form.findChild<QPushButton *>(app::logindialog::cancel);
    QTest::keyClicks(name, u"demo"_s);

    QStringList whileWaiting;
    // Declared after everything its lambda refers to, so it is destroyed first and can't fire on
    // objects that are gone.
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        // Waits until the request has reached the server, then acts on one tick only: once the
        // list has entries, later ticks return here.
        if (server.requestCount("/login.php") == 0 || !whileWaiting.isEmpty())
            return;
        whileWaiting << (login->isEnabled() ? u"Login enabled"_s : u"Login disabled"_s)
                     << (cancel->isEnabled() ? u"Cancel enabled"_s : u"Cancel disabled"_s);
        // Three ways to send again: Enter in a field, the slot itself and a click on the button.
        // The request count of 1 after the wait shows that none of them did.
        QTest::keyClick(name, Qt::Key_Return);
        form.onLoginClicked();
        QTest::mouseClick(login, Qt::LeftButton);
        // Puts the cursor at the end with nothing selected, so the "2" is appended and gives
        // "demo2" instead of replacing text.
        name->end(false);
        QTest::keyClicks(name, u"2"_s);
        whileWaiting << (form.isVisible() ? u"open"_s : u"closed"_s) << name->text();
    });
    probe.start(10);
    QTest::mouseClick(login, Qt::LeftButton);
    probe.stop();

    // This also fails if the probe never got its turn, since the list would then be empty.
    QCOMPARE(whileWaiting, (QStringList{u"Login disabled"_s, u"Cancel enabled"_s, u"open"_s, u"demo2"_s}));
    QCOMPARE(server.requestCount("/login.php"), 1);
    QCOMPARE(server.requests().first().queryItems().queryItemValue(u"username"_s), u"demo"_s);
    QCOMPARE(form.loggedIn(), loggedIn);
    // Success closes the window and leaves both buttons disabled; a refusal keeps it open and
    // enables both again.
    QCOMPARE(form.isVisible(), !loggedIn);
    QCOMPARE(login->isEnabled(), !loggedIn);
    QCOMPARE(cancel->isEnabled(), !loggedIn);
    if (loggedIn)
        QCOMPARE(form.memberName(), u"demo"_s); // the name as sent, not as typed since
}

void TestLogin::theWaitCanBeLeft_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << u"cancel"_s;
    QTest::newRow("Escape") << u"escape"_s;
    QTest::newRow("closing the window") << u"close"_s;
}

void TestLogin::theWaitCanBeLeft()
{
    // A server that takes the request and never answers: the window says it waits, and the user can leave.
    QFETCH(QString, how);
    TestServer server;
    TestResponse silent;
    silent.neverAnswer = true;
    server.respond("/login.php", silent);

    feed::HttpClient http;
    app::LoginDialog form(http, server.baseUrl().toString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *name = form.findChild<QLineEdit *>(app::logindialog::userName);
    auto *login = form.findChild<QPushButton *>(app::logindialog::login);
    auto *cancel = form.findChild<QPushButton *>(app::logindialog::cancel);
    auto *waiting = form.findChild<QLabel *>(app::logindialog::waiting);
    QVERIFY(waiting);
    QVERIFY(waiting->text().isEmpty());

    QStringList whileWaiting;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        if (server.requestCount("/login.php") == 0 || !whileWaiting.isEmpty())
            return;
        whileWaiting << waiting->text() << (login->isEnabled() ? u"Login enabled"_s : u"Login disabled"_s)
                     << (cancel->isEnabled() ? u"Cancel enabled"_s : u"Cancel disabled"_s);
        // A wrapped text that needs more height than the label has would be cut. This check and
        // the next add an entry only when they fail, so the exact comparison after the wait breaks
        // and names the cause.
        if (!waiting->isVisible() || waiting->heightForWidth(waiting->width()) > waiting->height())
            whileWaiting << u"the waiting text is cut"_s;
        if (form.size() != QSize(269, 138))
            whileWaiting << u"the window changed its size"_s;
        // Leaving comes last in the probe, after everything about the waiting window has been
        // recorded, because it ends the wait.
        if (how == u"cancel")
            QTest::mouseClick(cancel, Qt::LeftButton);
        else if (how == u"escape")
            QTest::keyClick(name, Qt::Key_Escape);
        else
            form.close();
    });
    probe.start(10);
    // The server never answers, so this call returns only because the probe leaves the dialog.
    QTest::mouseClick(login, Qt::LeftButton);
    probe.stop();

    QCOMPARE(whileWaiting,
             (QStringList{u"Connecting to the data service\u2026"_s, u"Login disabled"_s, u"Cancel enabled"_s}));
    QVERIFY(!form.loggedIn());
    QCOMPARE(form.result(), int(QDialog::Rejected)); // the program ends, as Cancel always ends it
    QVERIFY(!form.isVisible());
    QVERIFY(m_shown.isEmpty()); // leaving is no failure to tell
    // Leaving must also end the request, or the client would stay busy with an answer nobody
    // awaits.
    QVERIFY(!http.isBusy());
    QCOMPARE(server.requestCount("/login.php"), 1);
}

void TestLogin::pastTheDeadlineIsAConnectionFailure_data()
{
    QTest::addColumn<bool>("neverAnswer");
    QTest::newRow("a server that never answers") << true;
    QTest::newRow("an answer that drips a byte at a time") << false;
}

// The deadline covers the whole exchange, not the silence between bytes. In the dripping row, 408
// bytes at 20 ms each need about 8.2 s, so the 400 ms limit passes although data keeps arriving.
// Leading spaces are trimmed, so the full body would count as a success; a rejected login shows
// that the wait was cut short.
void TestLogin::pastTheDeadlineIsAConnectionFailure()
{
    QFETCH(bool, neverAnswer);
    TestServer server;
    TestResponse slow;
    slow.neverAnswer = neverAnswer;
    slow.body = QByteArray(400, ' ') + "Success!"; // 408 bytes, each 20 ms after the one before
    // As many chunks as bytes, which makes each chunk one byte long.
    slow.dripChunks = int(slow.body.size());
    slow.dripIntervalMs = 20;
    server.respond("/login.php", slow);

    feed::HttpClient http;
    http.setDeadlineLimit(400); // the login's own deadline is 30 s
    app::LoginDialog form(http, server.baseUrl().toString());
    form.show();
    QTest::mouseClick(form.findChild<QPushButton *>(app::logindialog::login), Qt::LeftButton);

    QVERIFY(!form.loggedIn());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().kind, ShownMessage::Kind::Error);
    QCOMPARE(m_shown.first().text, u"Connection error: Can not connect to data server!"_s);
    // The waiting text must be cleared on this way out too.
    QVERIFY(form.findChild<QLabel *>(app::logindialog::waiting)->text().isEmpty());
}

// A refused redirect ends the login like a connection failure, with the reason added after a blank
// line. It differs from the 404 and 500 rows of answers(), which give a plain message and keep the
// window open.
void TestLogin::aRefusedRedirectSaysWhy()
{
    TestServer server;
    TestResponse moved;
    moved.status = 302;
    moved.headers = {{"Location", "file:///etc/passwd"}};
    server.respond("/login.php", moved);

    feed::HttpClient http;
    app::LoginDialog form(http, server.baseUrl().toString());
    form.show();
    QTest::mouseClick(form.findChild<QPushButton *>(app::logindialog::login), Qt::LeftButton);

    QVERIFY(!form.loggedIn());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().kind, ShownMessage::Kind::Error);
    QCOMPARE(m_shown.first().text, u"Connection error: Can not connect to data server!\n\nThe data server's redirect "
                                   "was not followed: the new address is a file: address, and only http: and "
                                   "https: are followed."_s);
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
