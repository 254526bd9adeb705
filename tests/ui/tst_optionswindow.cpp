// The options window driven as a user would, over a real database and, where the settings take effect,
// the main window's real feed cycle against a loopback server.

#include "tests/support/windowrig.h"

#include <QApplication>
#include <QPushButton>

using namespace Qt::StringLiterals;

using rig::Line;

namespace {

void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QLineEdit *field(const rig::Windows &w, const QString &name)
{
    return w.options->findChild<QLineEdit *>(name);
}

// Replaces a field's text as a user would: select all, type.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QStringList listed(const rig::Windows &w, const char *grid)
{
    QStringList names;
    const QAbstractItemModel *model = w.optionsChild<QTableView>(grid)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

void selectName(const rig::Windows &w, const char *grid, const QString &name)
{
    auto *view = w.optionsChild<QTableView>(grid);
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                       Qt::MatchFixedString | Qt::MatchCaseSensitive);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    view->setCurrentIndex(found.first());
}

void click(const rig::Windows &w, const char *button)
{
    QTest::mouseClick(w.optionsChild<QPushButton>(button), Qt::LeftButton);
}

QStringList excludedInStore(const rig::Windows &w)
{
    return w.db.column(QStringLiteral("SELECT Bookmaker FROM exclude ORDER BY Bookmaker"));
}

} // namespace

class TestOptForm final : public QObject
{
    Q_OBJECT

private slots:
    void windowShape();
    void fieldsTakeTypedDigitsOnly_data();
    void fieldsTakeTypedDigitsOnly();
    void showsTheStoredSettings_data();
    void showsTheStoredSettings();
    void emptiedFieldGetsItsDefault_data();
    void emptiedFieldGetsItsDefault();
    void refreshRateAboveZeroOnLeaving_data();
    void refreshRateAboveZeroOnLeaving();
    void levelAbove100KeepsTheFocus_data();
    void levelAbove100KeepsTheFocus();
    void cancelDiscardsWhatTheFieldHolds_data();
    void cancelDiscardsWhatTheFieldHolds();
    void excludeWithoutANameDoesNothing_data();
    void excludeWithoutANameDoesNothing();
    void excludeAndIncludeAtOnce_data();
    void excludeAndIncludeAtOnce();
    void saveStoresAndCancelDiscards_data();
    void saveStoresAndCancelDiscards();
    void saveRequestsAtTheNextTick_data();
    void saveRequestsAtTheNextTick();
    void excludedBookmakerLeavesTheListAfterSave();
};

void TestOptForm::windowShape()
{
    rig::Windows w;
    showActive(w.options.get());
    QCOMPARE(w.options->windowTitle(), QStringLiteral("Options"));
    QCOMPARE(w.options->size(), QSize(587, 244));
    // Fixed: the user cannot resize it, and it has no maximise button.
    QCOMPARE(w.options->minimumSize(), QSize(587, 244));
    QCOMPARE(w.options->maximumSize(), QSize(587, 244));
    const Qt::WindowFlags flags = w.options->windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!w.options->parentWidget()); // a window of its own, not inside the main window
}

void TestOptForm::fieldsTakeTypedDigitsOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    QTest::newRow("refresh rate") << "DBEdit1"
                                  << "1";
    QTest::newRow("default amount") << "DBEdit2"
                                    << "500";
    QTest::newRow("arbitrage level") << "DBEdit3"
                                     << "100";
}

void TestOptForm::fieldsTakeTypedDigitsOnly()
{
    QFETCH(QString, name);
    QFETCH(QString, start);
    rig::Windows w;
    showActive(w.options.get());
    QLineEdit *edit = field(w, name);
    QCOMPARE(edit->text(), start);
    edit->setFocus(Qt::MouseFocusReason);
    edit->end(false);
    // Letters, the decimal point, a comma, a minus sign and a space are dropped; digits and backspace work.
    QTest::keyClicks(edit, QStringLiteral("a.,- 2"));
    QCOMPARE(edit->text(), start + u'2');
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), start);
    QVERIFY(w.boxes.shown.isEmpty());
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestOptForm::showsTheStoredSettings_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("messages");
    const QString amountMessage = QStringLiteral("Please enter a valid number for the [Default Amount to Trade]");
    QTest::newRow("whole amount") << "defamount = 500"
                                  << "500" << QStringList();
    QTest::newRow("amount with cents") << "defamount = 12.5"
                                       << "12.5" << QStringList();
    QTest::newRow("amount rounded to cents") << "defamount = 12.3456"
                                             << "12.35" << QStringList();
    QTest::newRow("amount below one") << "defamount = 0.5"
                                      << ".5" << QStringList();
    QTest::newRow("zero amount shows empty, then its default") << "defamount = 0"
                                                               << "500" << QStringList{amountMessage};
    QTest::newRow("NULL amount likewise") << "defamount = NULL"
                                          << "500" << QStringList{amountMessage};
    QTest::newRow("zero level likewise") << "arblevel = 0"
                                         << "100"
                                         << QStringList{u"Please enter a valid number for the [Arbitrage Level]"_s};
    QTest::newRow("level with two decimals") << "arblevel = 99.95"
                                             << "99.95" << QStringList();
    QTest::newRow("refresh rate") << "refrate = 15"
                                  << "15" << QStringList();
}

void TestOptForm::showsTheStoredSettings()
{
    QFETCH(QString, setting);
    QFETCH(QString, shown);
    QFETCH(QStringList, messages);
    rig::Settings settings;
    settings.sql << QStringLiteral("UPDATE options SET ") + setting;
    rig::Windows w(settings);
    const QString name = setting.startsWith(u"defamount")  ? QStringLiteral("DBEdit2")
                         : setting.startsWith(u"arblevel") ? QStringLiteral("DBEdit3")
                                                           : QStringLiteral("DBEdit1");
    QCOMPARE(field(w, name)->text(), shown);
    QCOMPARE(w.boxes.texts(), messages);
    QVERIFY(w.boxes.errors.isEmpty());
    // What the feed cycle reads is what the fields show.
    QCOMPARE(w.options->defaultAmountText(), field(w, u"DBEdit2"_s)->text());
    QCOMPARE(w.options->levelText(), field(w, u"DBEdit3"_s)->text());
}

void TestOptForm::emptiedFieldGetsItsDefault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("defaultText");
    QTest::newRow("refresh rate") << "DBEdit1"
                                  << "Please enter a valid number for the [Refresh Rate]"
                                  << "1";
    QTest::newRow("default amount") << "DBEdit2"
                                    << "Please enter a valid number for the [Default Amount to Trade]"
                                    << "500";
    QTest::newRow("arbitrage level") << "DBEdit3"
                                     << "Please enter a valid number for the [Arbitrage Level]"
                                     << "100";
}

void TestOptForm::emptiedFieldGetsItsDefault()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, defaultText);
    rig::Settings settings;
    settings.refrate = 7;
    settings.defamount = 250;
    settings.arblevel = 80;
    rig::Windows w(settings);
    QLineEdit *edit = field(w, name);
    QStringList textWhileShown;
    ui::MessageBox::setHook([&](const ui::ShownMessage &shown) {
        w.boxes.shown << shown;
        textWhileShown << edit->text();
    });
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(w.boxes.texts(), QStringList{message});
    QCOMPARE(w.boxes.shown.first().title, QStringLiteral("Velmora"));
    QCOMPARE(textWhileShown, QStringList{QString()}); // the message first, then the default
    QCOMPARE(edit->text(), defaultText);
}

void TestOptForm::refreshRateAboveZeroOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("0 becomes 1") << "0"
                                 << "1";
    QTest::newRow("00 becomes 1") << "00"
                                  << "1";
    QTest::newRow("3 stays") << "3"
                             << "3";
}

void TestOptForm::refreshRateAboveZeroOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    rig::Windows w;
    showActive(w.options.get());
    QLineEdit *rate = field(w, u"DBEdit1"_s);
    retype(rate, typed);
    QCOMPARE(rate->text(), typed);
    QTest::keyClick(rate, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field(w, u"DBEdit2"_s));
    QCOMPARE(rate->text(), left);
    QVERIFY(w.boxes.shown.isEmpty()); // silently
}

void TestOptForm::levelAbove100KeepsTheFocus_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("150 refused") << "150" << true;
    QTest::newRow("101 refused") << "101" << true;
    QTest::newRow("100 accepted") << "100" << false;
    QTest::newRow("5 accepted") << "5" << false;
}

void TestOptForm::levelAbove100KeepsTheFocus()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    rig::Windows w;
    showActive(w.options.get());
    QLineEdit *level = field(w, u"DBEdit3"_s);
    retype(level, typed);
    QTest::keyClick(level, Qt::Key_Tab);
    QCOMPARE(w.boxes.texts(), refused ? QStringList{u"Max of Arbitrage Level is 100"_s} : QStringList());
    QCOMPARE(level->hasFocus(), refused);
    QCOMPARE(level->text(), typed);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestOptForm::cancelDiscardsWhatTheFieldHolds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("level above 100") << "DBEdit3"
                                     << "150"
                                     << "100";
    QTest::newRow("refresh rate 0") << "DBEdit1"
                                    << "0"
                                    << "1";
}

void TestOptForm::cancelDiscardsWhatTheFieldHolds()
{
    // The focus is still in the field when Cancel is clicked: its exit check must not get in the way.
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    rig::Windows w;
    showActive(w.options.get());
    QLineEdit *edit = field(w, name);
    retype(edit, typed);
    QVERIFY(edit->hasFocus());
    click(w, "bsSkinButton4");
    QVERIFY(!w.options->isVisible());
    QCOMPARE(edit->text(), stored);
    QCOMPARE(w.boxes.texts(), QStringList());
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestOptForm::excludeWithoutANameDoesNothing_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("included");
    QTest::addColumn<QStringList>("excluded");
    QTest::newRow("empty inclusion list")
        << QStringList{u"DELETE FROM provider WHERE Bookmaker <> 'Zeta'"_s, u"INSERT INTO exclude VALUES ('Zeta')"_s}
        << QStringList() << QStringList{u"Zeta"_s};
    QTest::newRow("blank name") << QStringList{u"INSERT INTO provider VALUES ('   ', 'http://blank.example/')"_s}
                                << QStringList{u"   "_s, u"Alpha Bet"_s, u"O'Brien Sports"_s, u"Omega"_s, u"Zeta"_s} << QStringList();
}

void TestOptForm::excludeWithoutANameDoesNothing()
{
    QFETCH(QStringList, sql);
    QFETCH(QStringList, included);
    QFETCH(QStringList, excluded);
    rig::Settings settings;
    settings.sql = sql;
    rig::Windows w(settings);
    QCOMPARE(listed(w, "DBGrid1"), included);
    click(w, "bsSkinButton1");
    QCOMPARE(listed(w, "DBGrid1"), included);
    QCOMPARE(listed(w, "DBGrid2"), excluded);
    QCOMPARE(excludedInStore(w), excluded);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestOptForm::excludeAndIncludeAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << "Zeta";
    QTest::newRow("name with a space") << "Alpha Bet";
    QTest::newRow("name with an apostrophe") << "O'Brien Sports";
}

void TestOptForm::excludeAndIncludeAtOnce()
{
    QFETCH(QString, name);
    rig::Windows w;
    showActive(w.options.get());
    QStringList everyone = listed(w, "DBGrid1");
    QCOMPARE(everyone.size(), 4);

    selectName(w, "DBGrid1", name);
    click(w, "bsSkinButton1");
    QCOMPARE(excludedInStore(w), QStringList{name});
    QCOMPARE(listed(w, "DBGrid2"), QStringList{name});
    QStringList others = everyone;
    others.removeOne(name);
    QCOMPARE(listed(w, "DBGrid1"), others);

    // Cancel does not undo it.
    click(w, "bsSkinButton4");
    QVERIFY(!w.options->isVisible());
    QCOMPARE(excludedInStore(w), QStringList{name});
    QTest::mouseClick(w.mainChild<QPushButton>(mw::optionsButton), Qt::LeftButton);
    QCOMPARE(listed(w, "DBGrid2"), QStringList{name});

    click(w, "bsSkinButton2"); // the exclusion list's first row is current after every reload
    QCOMPARE(excludedInStore(w), QStringList());
    QCOMPARE(listed(w, "DBGrid1"), everyone);
    QCOMPARE(listed(w, "DBGrid2"), QStringList());
    click(w, "bsSkinButton2"); // an empty list includes nothing
    QCOMPARE(listed(w, "DBGrid1"), everyone);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestOptForm::saveStoresAndCancelDiscards_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Save stores the row") << true;
    QTest::newRow("Cancel discards it") << false;
}

void TestOptForm::saveStoresAndCancelDiscards()
{
    QFETCH(bool, save);
    rig::Windows w;
    w.serve({rig::twoWay()});
    w.refresh();
    showActive(w.options.get());
    retype(field(w, u"DBEdit1"_s), QStringLiteral("5"));
    retype(field(w, u"DBEdit2"_s), QStringLiteral("750"));
    retype(field(w, u"DBEdit3"_s), QStringLiteral("2"));
    QVERIFY(w.options->isEditing());
    QCOMPARE(w.options->refreshRate(), 1); // unsaved typing is not yet the setting

    click(w, save ? "bsSkinButton3" : "bsSkinButton4");
    QVERIFY(!w.options->isVisible());
    QVERIFY(!w.options->isEditing());
    const QStringList row = {w.db.scalar(u"SELECT refrate FROM options"_s).toString(),
                             w.db.scalar(u"SELECT defamount FROM options"_s).toString(),
                             w.db.scalar(u"SELECT arblevel FROM options"_s).toString()};
    QCOMPARE(row, (save ? QStringList{u"5"_s, u"750"_s, u"2"_s} : QStringList{u"1"_s, u"500"_s, u"100"_s}));
    QCOMPARE(field(w, u"DBEdit1"_s)->text(), save ? QStringLiteral("5") : QStringLiteral("1"));
    QCOMPARE(field(w, u"DBEdit2"_s)->text(), save ? QStringLiteral("750") : QStringLiteral("500"));
    QCOMPARE(field(w, u"DBEdit3"_s)->text(), save ? QStringLiteral("2") : QStringLiteral("100"));

    // The next download takes the settings: the level (2 still lists the 1.5 line), the amount, the rate.
    w.refresh();
    QCOMPARE(w.listed(), 1);
    QCOMPARE(w.text(mw::tradeAmount), save ? QStringLiteral("750") : QStringLiteral("500"));
    QCOMPARE(w.main->cycle().count(), save ? 300 : 60);
    QVERIFY(w.boxes.errors.isEmpty());
    QVERIFY(w.boxes.shown.isEmpty());
}

void TestOptForm::saveRequestsAtTheNextTick_data()
{
    QTest::addColumn<QByteArray>("firstAnswer");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("while counting") << rig::body({rig::twoWay()}) << false;
    QTest::newRow("while counting after a bad record") << QByteArray("(1.5, 'no closing semicolon')") << true;
}

void TestOptForm::saveRequestsAtTheNextTick()
{
    QFETCH(QByteArray, firstAnswer);
    QFETCH(bool, stopped);
    rig::Windows w;
    w.serve(rig::answer(200, firstAnswer));
    w.refresh();
    QVERIFY(w.main->cycle().isTimerActive()); // a failure too counts down to the next try
    QCOMPARE(w.boxes.errors.size(), stopped ? 1 : 0);
    if (stopped)
        QVERIFY2(w.text(mw::countdown).startsWith(QStringLiteral("Failed at ")) &&
                     w.text(mw::countdown).endsWith(QStringLiteral(", next try in 60")),
                 qPrintable(w.text(mw::countdown)));
    else
        QCOMPARE(w.text(mw::countdown), QStringLiteral("60"));

    w.serve({rig::twoWay(), rig::threeWay()});
    if (!stopped) {
        w.main->cycle().tick();
        QCOMPARE(w.server.requestCount("/getdata.php"), 1); // without Save, the countdown just counts
        QCOMPARE(w.text(mw::countdown), QStringLiteral("59"));
    }

    QTest::mouseClick(w.mainChild<QPushButton>(mw::optionsButton), Qt::LeftButton);
    click(w, "bsSkinButton3");
    QVERIFY(!w.options->isVisible());
    QVERIFY(w.main->cycle().isTimerActive());
    w.main->cycle().tick();
    QCOMPARE(w.server.requestCount("/getdata.php"), 2);
    QCOMPARE(w.listed(), 2);
    QCOMPARE(w.text(mw::countdown), QStringLiteral("60"));
}

void TestOptForm::excludedBookmakerLeavesTheListAfterSave()
{
    rig::Windows w;
    Line zeta = rig::threeWay();
    zeta.bookmakerA = QStringLiteral("Zeta");
    Line zetaOnlyB = rig::twoWay();
    zetaOnlyB.bookmakerB = QStringLiteral("Zeta");
    zetaOnlyB.arbitrage = QStringLiteral("4");
    w.serve({rig::twoWay(), zeta, zetaOnlyB});
    w.refresh();
    QCOMPARE(w.listed(), 3);

    QTest::mouseClick(w.mainChild<QPushButton>(mw::optionsButton), Qt::LeftButton);
    selectName(w, "DBGrid1", QStringLiteral("Zeta"));
    click(w, "bsSkinButton1");
    QCOMPARE(w.listed(), 3); // the list follows at the next download, not before
    click(w, "bsSkinButton3");
    w.main->cycle().tick();
    QCOMPARE(w.server.requestCount("/getdata.php"), 2);
    QStringList bookmakersA;
    for (int row = 0; row < w.listed(); ++row)
        bookmakersA << w.grid()->model()->index(row, int(store::Column::BookmakerA)).data().toString();
    QCOMPARE(bookmakersA, QStringList{u"Alpha Bet"_s}); // a line with Zeta only as B goes too
    QVERIFY(w.boxes.errors.isEmpty());
}

QTEST_MAIN(TestOptForm)
#include "tst_optionswindow.moc"
