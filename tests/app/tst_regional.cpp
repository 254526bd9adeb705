// The whole program under the regional settings it is started with: CTest runs this once under C and once under
// a comma locale, and both runs must see the same texts, the ones the service and the arithmetic write.

#include "app/logindialog.h"
#include "app/startup.h"
#include "ui/bookmakerwindow.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/optionswindow.h"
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
    return u"<no "_s + name + u">"_s;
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
            seen << name + u' ' + textOf(window, name);
    };
    const QStringList panel{u"Label1"_s, u"Label2"_s, u"Edit1"_s, u"Edit2"_s, u"Label16"_s, u"Edit3"_s, u"Label17"_s};
    const QStringList cells{u"euroa"_s, u"itaa"_s, u"amca"_s, u"btsa"_s, u"placea"_s, u"profita"_s, u"returna"_s,
                            u"eurob"_s, u"itab"_s, u"amcb"_s, u"btsb"_s, u"placeb"_s, u"profitb"_s, u"returnb"_s};
    ui::MainWindow *mainform = nullptr;
    ui::TBookmakera *windowA = nullptr;

    Script script({
        {u"login window"_s, [] { return topLevel<app::LoginDialog>() != nullptr; },
         [] {
             auto *login = topLevel<app::LoginDialog>();
             QTest::keyClicks(login->findChild<QLineEdit *>(app::logindialog::userName), u"demo"_s);
             QTest::keyClicks(login->findChild<QLineEdit *>(app::logindialog::password), u"secret"_s);
             QTest::mouseClick(login->findChild<QPushButton *>(app::logindialog::login), Qt::LeftButton);
         }},
        {u"a computed line"_s,
         [&] {
             mainform = topLevel<ui::MainWindow>();
             // The download handled: the countdown runs again.
             return mainform && mainform->lines().rowCount() == 1 && textOf(mainform, u"Label19"_s) == u"60"_s;
         },
         [&] {
             seen << u"grid "_s + mainform->lines().index(0, 0).data().toString();
             note(topLevel<ui::OptionsWindow>(false),
                  {ui::optionswindow::defaultAmount, ui::optionswindow::arbitrageLevel});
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
             note(topLevel<ui::TBookmakerb>(), {u"Edit1"_s, u"placea"_s, u"placeb"_s, u"returna"_s, u"returnb"_s});
             mainform->close();
         }},
    });

    QApplication *application = qApp;
    app::runVelmora(*application, config);

    QVERIFY2(script.stuckAt.isEmpty(), qPrintable(u"never reached: "_s + script.stuckAt));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u" | "_s)));
    // clang-format off
    QCOMPARE(seen, (QStringList{
        u"grid 4.91"_s,
        QString(ui::optionswindow::defaultAmount) + u" 500"_s, QString(ui::optionswindow::arbitrageLevel) + u" 99.5"_s,
        u"Label1 Odds: Lions (2.1)"_s, u"Label2 Odds: Tigers (2.05)"_s, u"Edit1 500"_s,
        u"Edit2 246.99"_s, u"Label16 18.68"_s, u"Edit3 253.01"_s, u"Label17 18.67"_s,
        u"euroa 2.1"_s, u"itaa 110"_s, u"amca +110"_s, u"btsa 11/10"_s, u"placea 246.99"_s, u"profita 18.68"_s, u"returna 518.68"_s,
        u"eurob 2.05"_s, u"itab 105"_s, u"amcb +105"_s, u"btsb 21/20"_s, u"placeb 253.01"_s, u"profitb 18.67"_s, u"returnb 518.67"_s,
        u"Edit1 50"_s, u"placea 24.7"_s, u"placeb 25.3"_s, u"returna 51.87"_s, u"returnb 51.86"_s,
    }));
    // clang-format on
}

QTEST_MAIN(TestRegional)
#include "tst_regional.moc"
