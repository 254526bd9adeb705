// The whole program under the regional settings it is started with: CTest runs this once under C and once under
// a comma locale, and both runs must see the same texts, the ones the service and the arithmetic write.

#include "app/loginform.h"
#include "app/startup.h"
#include "ui/bookmakerform.h"
#include "ui/mainform.h"
#include "ui/messagebox.h"
#include "ui/optform.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

template <typename T> T *topLevel(bool shown = true)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && (widget->isVisible() || !shown))
            return found;
    }
    return nullptr;
}

QString textOf(const QWidget *window, const QString &name)
{
    if (auto *label = window->findChild<QLabel *>(name))
        return label->text();
    if (auto *edit = window->findChild<QLineEdit *>(name))
        return edit->text();
    if (auto *button = window->findChild<QPushButton *>(name))
        return button->text();
    return "<no " + name + ">";
}

// Steps taken one after the other from the event loop, each when its condition holds; the program's own
// modal login and main loop run meanwhile.
class Script final : public QObject
{
public:
    struct Step
    {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit Script(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(20);
        m_deadline.start();
    }

    QString stuckAt; // the step that never became ready, empty when all ran

private:
    void poll()
    {
        if (m_next == m_steps.size()) {
            m_timer.stop();
            return;
        }
        if (m_deadline.elapsed() > 30000) {
            m_timer.stop();
            stuckAt = m_steps[m_next].name;
            for (QWidget *widget : QApplication::topLevelWidgets())
                widget->close();
            QCoreApplication::quit();
            return;
        }
        const Step &step = m_steps[m_next];
        if (!step.ready())
            return;
        ++m_next;
        step.act();
    }

    QList<Step> m_steps;
    qsizetype m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_deadline;
};

} // namespace

class TestRegional final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void figuresReadTheSameUnderEveryLocale();
};

void TestRegional::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestRegional::figuresReadTheSameUnderEveryLocale()
{
    qInfo() << "decimal point of the regional settings:" << QLocale::system().decimalPoint();

    testsupport::TestDatabase database({{u"Alpha Bet"_s, u"http://127.0.0.1:1/alpha"_s},
                                        {u"Omega"_s, u"http://127.0.0.1:1/omega"_s}},
                                       1, 500, 99.5);
    testsupport::TestServer server;
    testsupport::TestResponse loggedIn;
    loggedIn.body = "Success!";
    server.respond("/login.php", loggedIn);
    testsupport::TestResponse lines;
    lines.body = "(4.91,'Soccer','21/12 19:45','Alpha Bet','Lions','2.1','47.6','Omega','Tigers','2.05','48.8',"
                 "'NA','NA','0','1');";
    server.respond("/getdata.php", lines);

    app::AppConfig config;
    config.serverBaseUrl = server.baseUrl().toString();
    config.supportContact = u"help@example.test"_s;
    config.serviceName = u"Test Lines"_s;
    config.databasePath = database.path();

    QStringList boxes;
    ui::MessageBox::setHook([&](const ui::ShownMessage &shown) { boxes << shown.text; });
    const auto unhook = qScopeGuard([] { ui::MessageBox::setHook({}); });

    QStringList seen;
    const auto note = [&](const QWidget *window, const QStringList &names) {
        for (const QString &name : names)
            seen << name + ' ' + textOf(window, name);
    };
    const QStringList panel{"Label1", "Label2", "Edit1", "Edit2", "Label16", "Edit3", "Label17"};
    const QStringList cells{"euroa", "itaa", "amca", "btsa", "placea", "profita", "returna",
                            "eurob", "itab", "amcb", "btsb", "placeb", "profitb", "returnb"};
    ui::Tmainform *mainform = nullptr;
    ui::TBookmakera *windowA = nullptr;

    Script script({
        {"login window", [] { return topLevel<app::Tloginform>() != nullptr; },
         [] {
             auto *login = topLevel<app::Tloginform>();
             QTest::keyClicks(login->findChild<QLineEdit *>(u"Edit1"_s), u"demo"_s);
             QTest::keyClicks(login->findChild<QLineEdit *>(u"Edit2"_s), u"secret"_s);
             QTest::mouseClick(login->findChild<QPushButton *>(u"sButton1"_s), Qt::LeftButton);
         }},
        {"a computed line",
         [&] {
             mainform = topLevel<ui::Tmainform>();
             // The download handled: the countdown runs again.
             return mainform && mainform->lines().rowCount() == 1 && textOf(mainform, "Label19") == "60";
         },
         [&] {
             seen << "grid " + mainform->lines().index(0, 0).data().toString();
             note(topLevel<ui::TOptForm>(false), {"DBEdit2", "DBEdit3"});
             note(mainform, panel);
             QTest::mouseClick(mainform->findChild<QPushButton *>(u"bsSkinSpeedButton1"_s), Qt::LeftButton);
             windowA = topLevel<ui::TBookmakera>();
             if (!windowA || !topLevel<ui::TBookmakerb>()) {
                 seen << u"no bookmaker windows"_s;
                 mainform->close();
                 return;
             }
             note(windowA, cells);
             // A new total, typed: both windows recompute.
             auto *total = windowA->findChild<QLineEdit *>(u"Edit1"_s);
             total->setFocus();
             total->end(false);
             QTest::keyClick(total, Qt::Key_Backspace);
             note(topLevel<ui::TBookmakerb>(), {"Edit1", "placea", "placeb", "returna", "returnb"});
             mainform->close();
         }},
    });

    QApplication *application = qApp;
    app::runVelmora(*application, config);

    QVERIFY2(script.stuckAt.isEmpty(), qPrintable("never reached: " + script.stuckAt));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u" | "_s)));
    // clang-format off
    QCOMPARE(seen, (QStringList{
        "grid 4.91",
        "DBEdit2 500", "DBEdit3 99.5",
        "Label1 Odds: Lions (2.1)", "Label2 Odds: Tigers (2.05)", "Edit1 500",
        "Edit2 246.99", "Label16 18.68", "Edit3 253.01", "Label17 18.67",
        "euroa 2.1", "itaa 110", "amca +110", "btsa 11/10", "placea 246.99", "profita 18.68", "returna 518.68",
        "eurob 2.05", "itab 105", "amcb +105", "btsb 21/20", "placeb 253.01", "profitb 18.67", "returnb 518.67",
        "Edit1 50", "placea 24.7", "placeb 25.3", "returna 51.87", "returnb 51.86",
    }));
    // clang-format on
}

QTEST_MAIN(TestRegional)
#include "tst_regional.moc"
