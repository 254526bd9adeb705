// The password never reaches a file, a log line or a message of the program's own.
//
// The whole program runs as start-up runs it (the real login window typed into, the main and options windows,
// a feed refresh into main.mdb), inside a private folder that stands in for the home, configuration, cache,
// runtime and temporary folders. Afterwards every file under that folder, every Qt message the run produced
// and every box it showed is searched for the password in each form it might take.

#include "app/logindialog.h"
#include "app/startup.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::TestDatabase;
using testsupport::TestRequest;
using testsupport::TestResponse;
using testsupport::TestServer;

namespace {

// Characters that need escaping in a URL and in SQL, so that every encoding step is exercised.
const QString Password = u"Qx7!pa55 w0rd&'Zeta%"_s;
const QString Member = u"leaktester"_s;

std::unique_ptr<QTemporaryDir> g_home;
QStringList g_messages;
QtMessageHandler g_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Every form the password could be written in: as typed, percent-encoded (as it travels), in UTF-16.
QList<QByteArray> passwordForms()
{
    const QByteArray utf8 = Password.toUtf8();
    QByteArray utf16(reinterpret_cast<const char *>(Password.utf16()), Password.size() * 2);
    return {utf8, QUrl::toPercentEncoding(Password), QUrl::toPercentEncoding(Password, "!'&"), utf16, utf8.toBase64()};
}

QStringList filesHoldingThePassword(const QString &folder)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        for (const QByteArray &form : passwordForms()) {
            if (bytes.contains(form))
                found << file.fileName();
        }
    }
    return found;
}

QStringList textsHoldingThePassword(const QStringList &texts)
{
    QStringList found;
    for (const QString &text : texts) {
        for (const QByteArray &form : passwordForms()) {
            if (text.contains(QString::fromUtf8(form)))
                found << text;
        }
    }
    return found;
}

template <typename T> T *visibleWindow()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *found = qobject_cast<T *>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Plays the user: types into the login window when it shows, then closes the main window once the first
// refresh has listed the lines. Gives up after half a minute so that the test cannot hang.
class User final
{
public:
    User()
    {
        m_poll.setInterval(50);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { step(); });
        m_poll.start();
        QTimer::singleShot(30'000, &m_poll, [this] {
            gaveUp = true;
            const QList<QWidget *> windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows)
                window->close();
        });
    }

    bool typed = false;
    bool closedMainWindow = false;
    bool gaveUp = false;

private:
    void step()
    {
        if (!typed) {
            auto *login = visibleWindow<app::LoginDialog>();
            if (!login)
                return;
            typed = true;
            QTest::keyClicks(login->findChild<QLineEdit *>(app::logindialog::userName), Member);
            QTest::keyClicks(login->findChild<QLineEdit *>(app::logindialog::password), Password);
            m_poll.stop(); // the click runs the request, with its own event loop: no polling inside it
            QTest::mouseClick(login->findChild<QPushButton *>(app::logindialog::login), Qt::LeftButton);
            m_poll.start();
            return;
        }
        auto *mainWindow = visibleWindow<ui::MainWindow>();
        if (mainWindow && mainWindow->findChild<QLabel *>(ui::mainwindow::countdown)->text() == u"60") {
            m_poll.stop();
            closedMainWindow = true;
            mainWindow->close();
        }
    }

    QTimer m_poll;
};

} // namespace

class TestPasswordLeak final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loginAndRefreshWriteNoPassword();
    void failedConnectionShowsNoPassword();
};

void TestPasswordLeak::initTestCase()
{
    QVERIFY(g_home && g_home->isValid());
    g_previousHandler = qInstallMessageHandler(recordMessage);
    QVERIFY(QString::fromUtf8(passwordForms().constFirst()) == Password);
}

void TestPasswordLeak::init()
{
    g_messages.clear();
}

void TestPasswordLeak::cleanup()
{
    ui::MessageBox::setHook({});
}

void TestPasswordLeak::loginAndRefreshWriteNoPassword()
{
    TestServer server;
    QStringList passwordsReceived;
    server.on("/login.php", [&passwordsReceived](const TestRequest &request) {
        passwordsReceived << request.queryItems().queryItemValue(u"password"_s, QUrl::FullyDecoded);
        TestResponse response;
        response.body = "Success!\r\n";
        return response;
    });
    TestResponse lines;
    lines.body = "(1.5, 'Soccer', '12/05', 'Alpha Bet', 'Home', '2.1', '48', 'Omega', 'Away', '2.05', '49', 'Draw', "
                 "'NA', '', '1');\n"
                 "(2.5, 'Tennis', '13/05', 'Zeta', 'Smith', '3.2', '31', 'Omega', 'Jones', '3.6', '28', 'Draw', "
                 "'3.4', '29', '2');\n";
    server.respond("/getdata.php", lines);
    QStringList boxes;
    ui::MessageBox::setHook(
        [&boxes](const ui::ShownMessage &message) { boxes << message.title + u": "_s + message.text; });

    TestDatabase db;
    app::AppConfig config;
    config.serverBaseUrl = server.baseUrl().toString();
    config.supportContact = u"support@velmora.example"_s;
    config.serviceName = u"Leak Test Lines"_s;
    config.databasePath = db.path();

    User user;
    const int code = app::runVelmora(*qApp, config);

    QVERIFY(!user.gaveUp);
    QCOMPARE(code, 0);
    QVERIFY(user.closedMainWindow);
    // The password did travel, exactly as typed, and the refresh did write the lines.
    QCOMPARE(passwordsReceived, QStringList{Password});
    QCOMPARE(server.requestCount("/getdata.php"), 1);
    QCOMPARE(db.column(u"SELECT Id FROM arbit ORDER BY rowid"_s), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(boxes, QStringList());

    QCOMPARE(filesHoldingThePassword(g_home->path()), QStringList());
    QCOMPARE(textsHoldingThePassword(g_messages), QStringList());
}

void TestPasswordLeak::failedConnectionShowsNoPassword()
{
    QStringList boxes;
    ui::MessageBox::setHook([&boxes](const ui::ShownMessage &message) { boxes << message.text; });
    TestDatabase db;
    app::AppConfig config;
    config.serverBaseUrl = u"http://127.0.0.1:%1/"_s.arg(testsupport::closedPort());
    config.supportContact = u"support@velmora.example"_s;
    config.databasePath = db.path();

    User user;
    const int code = app::runVelmora(*qApp, config);

    QVERIFY(!user.gaveUp);
    QVERIFY(user.typed);
    QCOMPARE(code, 0);
    QVERIFY(!user.closedMainWindow); // the program ended at the login
    QCOMPARE(boxes, QStringList{u"Connection error: Can not connect to data server!"_s});
    QCOMPARE(textsHoldingThePassword(boxes), QStringList());
    QCOMPARE(filesHoldingThePassword(g_home->path()), QStringList());
    QCOMPARE(textsHoldingThePassword(g_messages), QStringList());
}

// The program's standard folders all point into one private folder before Qt reads them, and so does the
// working directory, so that whatever the run writes lands where the test searches.
int main(int argc, char *argv[])
{
    g_home = std::make_unique<QTemporaryDir>();
    if (!g_home->isValid())
        return 1;
    const QString home = g_home->path();
    const std::pair<const char *, const char *> folders[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
        {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"},   {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},
    };
    for (const auto &[variable, name] : folders) {
        const QString folder = home + u'/' + QString::fromLatin1(name);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(variable, QFile::encodeName(folder));
    }
    QDir::setCurrent(home + u"/home"_s);

    QApplication application(argc, argv);
    TestPasswordLeak test;
    const int result = QTest::qExec(&test, argc, argv);
    g_home.reset();
    return result;
}

#include "tst_passwordleak.moc"
