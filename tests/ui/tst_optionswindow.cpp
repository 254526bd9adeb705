// The options window driven as a user would, over a real database and, where the settings take effect,
// the main window's real feed cycle against a loopback server.

#include "tests/support/windowrig.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using rig::Line;

namespace names = ui::optionswindow;

namespace {

// Key events and focus changes count only in the active window, so tests that type or check the
// focus call this first. A failed wait marks the test failed but returns from this helper alone;
// the calling test runs on.
void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Finds the line edit by object name, which lets the data rows carry a field as a plain QString. A
// name that no line edit bears gives null, and the callers use the result unchecked.
QLineEdit *field(const rig::Windows &w, const QString &name)
{
    return w.options->findChild<QLineEdit *>(name);
}

// Replaces a field's text as a user would: select all, type.
void retype(QLineEdit *edit, const QString &text)
{
    // With the mouse as the reason, QLineEdit does not select its text by itself, so the selection
    // comes from the next call alone. The first key then replaces the whole selection in one
    // change: the field is not empty in between, which would bring up the message that
    // emptiedFieldGetsItsDefault() expects.
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Reads the first column through the view's own model, top row first, so comparing the result
// checks the order of the names as well as their presence.
QStringList listed(const rig::Windows &w, QLatin1StringView list)
{
    QStringList names;
    const QAbstractItemModel *model = w.optionsChild<QTableView>(list)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// Makes the row with this exact name current, as a click on it would. The search starts at row 0
// and stops at the first hit; the two flags together ask for the whole text in the same case, so
// "Omega" would not match "omega".
void selectName(const rig::Windows &w, QLatin1StringView list, const QString &name)
{
    auto *view = w.optionsChild<QTableView>(list);
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                       Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // Leaves before first() is called on an empty list, and puts the missing name in the report.
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    view->setCurrentIndex(found.first());
}

// Sends a press and a release to the middle of the button found by name. It works on a window that
// has not been shown too, which excludeWithoutANameDoesNothing() relies on.
void click(const rig::Windows &w, QLatin1StringView button)
{
    QTest::mouseClick(w.optionsChild<QPushButton>(button), Qt::LeftButton);
}

// Asks the database, not the window, so a test can tell a stored exclusion from one that is merely
// displayed. The sorting makes the result comparable with a fixed list.
QStringList excludedInStore(const rig::Windows &w)
{
    return w.db.column(QStringLiteral("SELECT Bookmaker FROM exclude ORDER BY Bookmaker"));
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row it added, so the two names must keep matching. Every test builds its own rig, and nothing
// carries over from one row to the next.
class TestOptionsWindow final : public QObject
{
    Q_OBJECT

private slots:
    void windowShape();
    void listsTakeTheRoomItGrowsBy();
    void opensWhereItWasLeft_data();
    void opensWhereItWasLeft();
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

void TestOptionsWindow::windowShape()
{
    rig::Windows w;
    showActive(w.options.get());
    QCOMPARE(w.options->windowTitle(), QStringLiteral("Options"));
    // Its size until the user gives it another; it never shrinks below what its controls need.
    QCOMPARE(w.options->size(), QSize(587, 244));
    // boundedTo() takes the smaller width and the smaller height, so the two sides are equal just
    // when the minimum fits within 587 x 244. A minimum of 600 x 200 would be cut to 587 x 200 and
    // fail.
    QCOMPARE(w.options->minimumSize().boundedTo(QSize(587, 244)), w.options->minimumSize());
    // QWIDGETSIZE_MAX is Qt's value for no limit: the user may enlarge the window at will,
    // although it has no maximise button.
    QCOMPARE(w.options->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const Qt::WindowFlags flags = w.options->windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!w.options->parentWidget()); // a window of its own, not inside the main window
    // Every caption and button shows its whole text.
    for (const QLabel *label : w.options->findChildren<QLabel *>())
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    for (const QPushButton *button : w.options->findChildren<QPushButton *>()) {
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        QCOMPARE(button->size(), QSize(83, 26));
    }
}

void TestOptionsWindow::listsTakeTheRoomItGrowsBy()
{
    rig::Windows w;
    showActive(w.options.get());
    auto *inclusion = w.optionsChild<QTableView>(names::inclusionList);
    auto *exclusion = w.optionsChild<QTableView>(names::exclusionList);
    auto *amount = w.optionsChild<QLineEdit>(names::defaultAmount);
    auto *cancel = w.optionsChild<QPushButton>(names::cancel);
    // The sizes and distances are taken before the resize, as everything below is measured against
    // them.
    const QSize list = inclusion->size();
    const QSize field = amount->size();
    // right() is x plus width minus 1, and bottom() likewise, so each distance is one pixel more
    // than the visible gap. Both measurements carry the same extra pixel, and the comparison at
    // the end holds.
    const int cancelFromRight = w.options->width() - cancel->geometry().right();
    const int cancelFromBottom = w.options->height() - cancel->geometry().bottom();

    // From 587 x 244 this adds 300 to the width and 200 to the height, the numbers behind the
    // checks below.
    w.options->resize(887, 444);
    // The window system may apply a size later than the call, hence the wait. The next line waits
    // for the layout in turn, as the lists could still have their old geometry.
    QTRY_COMPARE(w.options->size(), QSize(887, 444));
    QTRY_VERIFY(inclusion->height() > list.height());
    // The two lists share the new room; the fields and buttons keep their size, Save and Cancel their corner.
    QVERIFY2(inclusion->width() >= list.width() + 140, qPrintable(QString::number(inclusion->width())));
    // The lists stand side by side, so each gains the full 200 in height but about half of the 300
    // in width. The check above asks for 140 of those 150, leaving some pixels for the layout to
    // place elsewhere.
    QCOMPARE(inclusion->height(), list.height() + 200);
    // An odd number of pixels cannot be halved, so one list may be a pixel wider.
    QVERIFY(qAbs(exclusion->width() - inclusion->width()) <= 1);
    QCOMPARE(amount->size(), field);
    QCOMPARE(cancel->size(), QSize(83, 26));
    QCOMPARE(w.options->width() - cancel->geometry().right(), cancelFromRight);
    QCOMPARE(w.options->height() - cancel->geometry().bottom(), cancelFromBottom);
}

void TestOptionsWindow::opensWhereItWasLeft_data()
{
    // The placement has to be kept both when the window is hidden and when it is destroyed while
    // still on screen; the two rows take one path each.
    QTest::addColumn<bool>("closedWhileShown");
    QTest::newRow("hidden by Cancel") << false;
    QTest::newRow("shown as the program ends") << true;
}

void TestOptionsWindow::opensWhereItWasLeft()
{
    QFETCH(bool, closedWhileShown);
    QTemporaryDir dir;
    // A file in a temporary directory keeps the test away from the user's real settings and gives
    // each row a fresh start.
    const QString path = dir.filePath(u"velmora.conf"_s);
    // Differs from the default 587 x 244 in both directions, so a window that simply opened at its
    // default could not pass.
    const QRect left(60, 70, 700, 320);
    {
        // The block's end destroys the first rig and its window. In the second row the window is
        // still shown at that point, which stands for the program ending; the file must hold the
        // placement by then, because the second rig reads the same path.
        rig::Windows w;
        w.options->rememberPlacement(std::make_unique<QSettings>(path, QSettings::IniFormat));
        QCOMPARE(w.options->size(), QSize(587, 244)); // nothing remembered yet
        showActive(w.options.get());
        w.options->setGeometry(left);
        // Waits until the geometry has settled; otherwise the window could be closed, and its
        // placement kept, at some intermediate position.
        QTRY_COMPARE(w.options->geometry(), left);
        if (!closedWhileShown)
            click(w, names::cancel);
    }
    rig::Windows again;
    QCOMPARE(again.options->size(), QSize(587, 244)); // without the settings: its default
    // Handed over before the window is shown, so that it first appears where it was left.
    again.options->rememberPlacement(std::make_unique<QSettings>(path, QSettings::IniFormat));
    showActive(again.options.get());
    QCOMPARE(again.options->geometry(), left);
}

void TestOptionsWindow::fieldsTakeTypedDigitsOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed"); // after "a.,- 2"
    // The name is turned into a QString because a row's value must have exactly the column's type;
    // plain literals are converted by Qt Test. From "a.,- 2" only the 2 survives here, so "1"
    // becomes "12".
    QTest::newRow("refresh rate") << QString(names::refreshRate) << "1"
                                  << "12";
    // An amount keeps its decimal point.
    QTest::newRow("default amount") << QString(names::defaultAmount) << "500"
                                    << "500.2";
    // "100" with a 2 appended is 1002, beyond the maximum. Typing it is allowed, because the limit
    // is checked when the focus leaves the field, as levelAbove100KeepsTheFocus() shows.
    QTest::newRow("arbitrage level") << QString(names::arbitrageLevel) << "100"
                                     << "1002";
}

void TestOptionsWindow::fieldsTakeTypedDigitsOnly()
{
    QFETCH(QString, name);
    QFETCH(QString, start);
    QFETCH(QString, typed);
    rig::Windows w;
    showActive(w.options.get());
    QLineEdit *edit = field(w, name);
    QCOMPARE(edit->text(), start);
    edit->setFocus(Qt::MouseFocusReason);
    // Puts the cursor behind the text without selecting anything, so the keys append to the start
    // value and do not replace it.
    edit->end(false);
    // Letters, a comma, a minus sign and a space are dropped, and the decimal point but in an amount; digits and
    // backspace work.
    QTest::keyClicks(edit, QStringLiteral("a.,- 2"));
    QCOMPARE(edit->text(), typed);
    // One Backspace for each character that was let in: "500.2" against "500" makes two. The field
    // gets back to its start text without becoming empty, which would raise a message.
    for (qsizetype i = start.size(); i < typed.size(); ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), start);
    QVERIFY(w.boxes.shown.isEmpty());
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestOptionsWindow::showsTheStoredSettings_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("messages");
    // Shared by the rows whose stored amount leads to an empty field.
    const QString amountMessage = QStringLiteral("Please enter a valid number for the [Default Amount to Trade]");
    QTest::newRow("whole amount") << "defamount = 500"
                                  << "500" << QStringList();
    QTest::newRow("amount with cents") << "defamount = 12.5"
                                       << "12.5" << QStringList();
    // Two decimals are kept and the rest is rounded, not cut: 12.3456 lies above 12.345 and so
    // becomes 12.35.
    QTest::newRow("amount rounded to cents") << "defamount = 12.3456"
                                             << "12.35" << QStringList();
    // A value below one is shown without its leading zero.
    QTest::newRow("amount below one") << "defamount = 0.5"
                                      << ".5" << QStringList();
    QTest::newRow("zero amount shows empty, then its default") << "defamount = 0"
                                                               << "500" << QStringList{amountMessage};
    QTest::newRow("NULL amount likewise") << "defamount = NULL"
                                          << "500" << QStringList{amountMessage};
    QTest::newRow("zero level likewise") << "arblevel = 0"
                                         << "100"
                                         << QStringList{u"Please enter a valid number for the [Arbitrage Level]"_s};
    // A stored level may have decimals, even though the field drops a typed decimal point.
    QTest::newRow("level with two decimals") << "arblevel = 99.95"
                                             << "99.95" << QStringList();
    QTest::newRow("refresh rate") << "refrate = 15"
                                  << "15" << QStringList();
}

void TestOptionsWindow::showsTheStoredSettings()
{
    QFETCH(QString, setting);
    QFETCH(QString, shown);
    QFETCH(QStringList, messages);
    rig::Settings settings;
    // Each row supplies the assignment as SQL, so it can store NULL or an unrounded number. The
    // statement has to be in the settings before the rig is built, because the texts and messages
    // are checked right after that.
    settings.sql << QStringLiteral("UPDATE options SET ") + setting;
    rig::Windows w(settings);
    // The field follows from the start of the assignment. Whatever is neither amount nor level
    // counts as the refresh rate, so a row for another setting would need a branch of its own.
    const QString name = setting.startsWith(u"defamount")  ? QString(names::defaultAmount)
                         : setting.startsWith(u"arblevel") ? QString(names::arbitrageLevel)
                                                           : QString(names::refreshRate);
    QCOMPARE(field(w, name)->text(), shown);
    // Compares the whole list, so the rows without a message also prove that none appeared.
    QCOMPARE(w.boxes.texts(), messages);
    QVERIFY(w.boxes.errors.isEmpty());
    // What the feed cycle reads is what the fields show.
    QCOMPARE(w.options->defaultAmountText(), field(w, names::defaultAmount)->text());
    QCOMPARE(w.options->levelText(), field(w, names::arbitrageLevel)->text());
}

void TestOptionsWindow::emptiedFieldGetsItsDefault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("defaultText");
    QTest::newRow("refresh rate") << QString(names::refreshRate) << "Please enter a valid number for the [Refresh Rate]"
                                  << "1";
    QTest::newRow("default amount") << QString(names::defaultAmount)
                                    << "Please enter a valid number for the [Default Amount to Trade]"
                                    << "500";
    QTest::newRow("arbitrage level") << QString(names::arbitrageLevel)
                                     << "Please enter a valid number for the [Arbitrage Level]"
                                     << "100";
}

void TestOptionsWindow::emptiedFieldGetsItsDefault()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, defaultText);
    rig::Settings settings;
    // The stored 7, 250 and 80 all differ from the defaults 1, 500 and 100. A field that fell back
    // to its stored value would therefore be noticed.
    settings.refrate = 7;
    settings.defamount = 250;
    settings.arblevel = 80;
    rig::Windows w(settings);
    QLineEdit *edit = field(w, name);
    QStringList textWhileShown;
    // Besides recording the message where the checks below look for it, this hook notes what the
    // field holds at that very moment, which is how the order of message and default is
    // established.
    ui::MessageBox::setHook([&](const ui::ShownMessage &shown) {
        w.boxes.shown << shown;
        textWhileShown << edit->text();
    });
    edit->selectAll();
    // A single Backspace deletes the whole selection, so the field becomes empty once and exactly
    // one message is due.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(w.boxes.texts(), QStringList{message});
    QCOMPARE(w.boxes.shown.first().title, QStringLiteral("Velmora"));
    QCOMPARE(textWhileShown, QStringList{QString()}); // the message first, then the default
    QCOMPARE(edit->text(), defaultText);
}

void TestOptionsWindow::refreshRateAboveZeroOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("0 becomes 1") << "0"
                                 << "1";
    // Shows that the number counts and not the text: two zeros are still zero.
    QTest::newRow("00 becomes 1") << "00"
                                  << "1";
    QTest::newRow("3 stays") << "3"
                             << "3";
}

void TestOptionsWindow::refreshRateAboveZeroOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    rig::Windows w;
    showActive(w.options.get());
    QLineEdit *rate = field(w, names::refreshRate);
    retype(rate, typed);
    // The zero stands for as long as the focus is in the field; it is corrected on leaving.
    QCOMPARE(rate->text(), typed);
    QTest::keyClick(rate, Qt::Key_Tab);
    // The focus does move on, unlike with a level above 100, because the rate is put right without
    // asking.
    QCOMPARE(QApplication::focusWidget(), field(w, names::defaultAmount));
    QCOMPARE(rate->text(), left);
    QVERIFY(w.boxes.shown.isEmpty()); // silently
}

void TestOptionsWindow::levelAbove100KeepsTheFocus_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("150 refused") << "150" << true;
    // 101 is the first whole number above the limit, and 100 below is the last one accepted, so
    // the pair pins the boundary.
    QTest::newRow("101 refused") << "101" << true;
    QTest::newRow("100 accepted") << "100" << false;
    QTest::newRow("5 accepted") << "5" << false;
}

void TestOptionsWindow::levelAbove100KeepsTheFocus()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    rig::Windows w;
    showActive(w.options.get());
    QLineEdit *level = field(w, names::arbitrageLevel);
    retype(level, typed);
    QTest::keyClick(level, Qt::Key_Tab);
    QCOMPARE(w.boxes.texts(), refused ? QStringList{u"Max of Arbitrage Level is 100"_s} : QStringList());
    QCOMPARE(level->hasFocus(), refused);
    // The refused text stays as typed for the user to correct; it is neither cut to 100 nor
    // replaced by the default.
    QCOMPARE(level->text(), typed);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestOptionsWindow::cancelDiscardsWhatTheFieldHolds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Both rows use a value that the field's exit check would act on: 150 would bring up a message
    // and 0 would become 1.
    QTest::newRow("level above 100") << QString(names::arbitrageLevel) << "150"
                                     << "100";
    QTest::newRow("refresh rate 0") << QString(names::refreshRate) << "0"
                                    << "1";
}

void TestOptionsWindow::cancelDiscardsWhatTheFieldHolds()
{
    // The focus is still in the field when Cancel is clicked: its exit check must not get in the way.
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    rig::Windows w;
    showActive(w.options.get());
    QLineEdit *edit = field(w, name);
    retype(edit, typed);
    // Without the focus in the field there would be no exit check to get in the way, and the test
    // would prove nothing.
    QVERIFY(edit->hasFocus());
    click(w, names::cancel);
    QVERIFY(!w.options->isVisible());
    // Cancel puts the stored value back into the field, so the next opening does not start with
    // the discarded text.
    QCOMPARE(edit->text(), stored);
    QCOMPARE(w.boxes.texts(), QStringList());
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestOptionsWindow::excludeWithoutANameDoesNothing_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("included");
    QTest::addColumn<QStringList>("excluded");
    // Zeta is the one provider left and is excluded as well, which empties the inclusion list: the
    // click finds no row to take a name from.
    QTest::newRow("empty inclusion list")
        << QStringList{u"DELETE FROM provider WHERE Bookmaker <> 'Zeta'"_s, u"INSERT INTO exclude VALUES ('Zeta')"_s}
        << QStringList() << QStringList{u"Zeta"_s};
    // Three spaces sort before every letter, so the blank name is the first row. The test selects
    // nothing and leaves Exclude to act on the row that is current.
    QTest::newRow("blank name") << QStringList{u"INSERT INTO provider VALUES ('   ', 'http://blank.example/')"_s}
                                << QStringList{u"   "_s, u"Alpha Bet"_s, u"O'Brien Sports"_s, u"Omega"_s, u"Zeta"_s}
                                << QStringList();
}

void TestOptionsWindow::excludeWithoutANameDoesNothing()
{
    QFETCH(QStringList, sql);
    QFETCH(QStringList, included);
    QFETCH(QStringList, excluded);
    rig::Settings settings;
    settings.sql = sql;
    rig::Windows w(settings);
    // Confirms that the SQL produced the intended lists before the click is judged.
    QCOMPARE(listed(w, names::inclusionList), included);
    click(w, names::exclude);
    QCOMPARE(listed(w, names::inclusionList), included);
    QCOMPARE(listed(w, names::exclusionList), excluded);
    QCOMPARE(excludedInStore(w), excluded);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestOptionsWindow::excludeAndIncludeAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << "Zeta";
    QTest::newRow("name with a space") << "Alpha Bet";
    // An apostrophe ends a string in SQL, so this name shows that it reaches the statements intact
    // in both directions.
    QTest::newRow("name with an apostrophe") << "O'Brien Sports";
}

void TestOptionsWindow::excludeAndIncludeAtOnce()
{
    QFETCH(QString, name);
    rig::Windows w;
    showActive(w.options.get());
    QStringList everyone = listed(w, names::inclusionList);
    QCOMPARE(everyone.size(), 4);

    selectName(w, names::inclusionList, name);
    click(w, names::exclude);
    // Already stored although Save was not clicked: exclusions take effect at once, unlike the
    // three fields.
    QCOMPARE(excludedInStore(w), QStringList{name});
    QCOMPARE(listed(w, names::exclusionList), QStringList{name});
    QStringList others = everyone;
    // Removing the name from a copy keeps the order of the rest, so the comparison also checks
    // that the list stays sorted.
    others.removeOne(name);
    QCOMPARE(listed(w, names::inclusionList), others);

    // Cancel does not undo it.
    click(w, names::cancel);
    QVERIFY(!w.options->isVisible());
    QCOMPARE(excludedInStore(w), QStringList{name});
    // Opens the window through the main window's button, as a user would, and so shows what a
    // reopened window lists.
    QTest::mouseClick(w.mainChild<QPushButton>(mw::optionsButton), Qt::LeftButton);
    QCOMPARE(listed(w, names::exclusionList), QStringList{name});

    click(w, names::include); // the exclusion list's first row is current after every reload
    QCOMPARE(excludedInStore(w), QStringList());
    QCOMPARE(listed(w, names::inclusionList), everyone);
    QCOMPARE(listed(w, names::exclusionList), QStringList());
    click(w, names::include); // an empty list includes nothing
    QCOMPARE(listed(w, names::inclusionList), everyone);
    QVERIFY(w.boxes.errors.isEmpty());
}

void TestOptionsWindow::saveStoresAndCancelDiscards_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Save stores the row") << true;
    QTest::newRow("Cancel discards it") << false;
}

void TestOptionsWindow::saveStoresAndCancelDiscards()
{
    QFETCH(bool, save);
    rig::Windows w;
    w.serve({rig::twoWay()});
    w.refresh();
    showActive(w.options.get());
    retype(field(w, names::refreshRate), QStringLiteral("5"));
    retype(field(w, names::defaultAmount), QStringLiteral("750"));
    retype(field(w, names::arbitrageLevel), QStringLiteral("2"));
    QVERIFY(w.options->isEditing());
    // The setting keeps the stored 1 while the field already shows 5.
    QCOMPARE(w.options->refreshRate(), 1); // unsaved typing is not yet the setting

    click(w, save ? names::save : names::cancel);
    QVERIFY(!w.options->isVisible());
    QVERIFY(!w.options->isEditing());
    // Read straight from the table, independently of what the window shows.
    const QStringList row = {w.db.scalar(u"SELECT refrate FROM options"_s).toString(),
                             w.db.scalar(u"SELECT defamount FROM options"_s).toString(),
                             w.db.scalar(u"SELECT arblevel FROM options"_s).toString()};
    QCOMPARE(row, (save ? QStringList{u"5"_s, u"750"_s, u"2"_s} : QStringList{u"1"_s, u"500"_s, u"100"_s}));
    QCOMPARE(field(w, names::refreshRate)->text(), save ? QStringLiteral("5") : QStringLiteral("1"));
    QCOMPARE(field(w, names::defaultAmount)->text(), save ? QStringLiteral("750") : QStringLiteral("500"));
    QCOMPARE(field(w, names::arbitrageLevel)->text(), save ? QStringLiteral("2") : QStringLiteral("100"));

    // The next download takes the settings: the level (2 still lists the 1.5 line), the amount, the rate.
    w.refresh();
    QCOMPARE(w.listed(), 1);
    QCOMPARE(w.text(mw::tradeAmount), save ? QStringLiteral("750") : QStringLiteral("500"));
    // The countdown starts at the rate times 60: 5 gives 300 and 1 gives 60.
    QCOMPARE(w.main->cycle().count(), save ? 300 : 60);
    QVERIFY(w.boxes.errors.isEmpty());
    QVERIFY(w.boxes.shown.isEmpty());
}

void TestOptionsWindow::saveRequestsAtTheNextTick_data()
{
    QTest::addColumn<QByteArray>("firstAnswer");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("while counting") << rig::body({rig::twoWay()}) << false;
    // Both answers come with status 200, so this failure arises from reading the record and not
    // from the transfer.
    QTest::newRow("while counting after a bad record") << QByteArray("(1.5, 'no closing semicolon')") << true;
}

void TestOptionsWindow::saveRequestsAtTheNextTick()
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

    // From now on the server has two lines to offer, so a second download shows in the number of
    // lines listed.
    w.serve({rig::twoWay(), rig::threeWay()});
    if (!stopped) {
        // Calling tick() directly stands in for the timer, and the test need not wait for it.
        w.main->cycle().tick();
        QCOMPARE(w.server.requestCount("/getdata.php"), 1); // without Save, the countdown just counts
        QCOMPARE(w.text(mw::countdown), QStringLiteral("59"));
    }

    QTest::mouseClick(w.mainChild<QPushButton>(mw::optionsButton), Qt::LeftButton);
    // Nothing was changed in the window: Save by itself is enough to ask for a download.
    click(w, names::save);
    QVERIFY(!w.options->isVisible());
    QVERIFY(w.main->cycle().isTimerActive());
    // One tick is enough after Save, where the countdown would otherwise have had nearly its whole
    // length to run. The request count goes from 1 to 2 and the countdown starts again at 60.
    w.main->cycle().tick();
    QCOMPARE(w.server.requestCount("/getdata.php"), 2);
    QCOMPARE(w.listed(), 2);
    QCOMPARE(w.text(mw::countdown), QStringLiteral("60"));
}

void TestOptionsWindow::excludedBookmakerLeavesTheListAfterSave()
{
    rig::Windows w;
    Line zeta = rig::threeWay();
    zeta.bookmakerA = QStringLiteral("Zeta");
    Line zetaOnlyB = rig::twoWay();
    zetaOnlyB.bookmakerB = QStringLiteral("Zeta");
    // Gives this line a level of its own, apart from the otherwise similar two-way line served
    // with it.
    zetaOnlyB.arbitrage = QStringLiteral("4");
    w.serve({rig::twoWay(), zeta, zetaOnlyB});
    w.refresh();
    QCOMPARE(w.listed(), 3);

    QTest::mouseClick(w.mainChild<QPushButton>(mw::optionsButton), Qt::LeftButton);
    selectName(w, names::inclusionList, QStringLiteral("Zeta"));
    click(w, names::exclude);
    QCOMPARE(w.listed(), 3); // the list follows at the next download, not before
    click(w, names::save);
    // Save has asked for a download, so this single tick fetches the same three lines again, now
    // with Zeta excluded.
    w.main->cycle().tick();
    QCOMPARE(w.server.requestCount("/getdata.php"), 2);
    QStringList bookmakersA;
    for (int row = 0; row < w.listed(); ++row)
        bookmakersA << w.grid()->model()->index(row, int(store::Column::BookmakerA)).data().toString();
    QCOMPARE(bookmakersA, QStringList{u"Alpha Bet"_s}); // a line with Zeta only as B goes too
    QVERIFY(w.boxes.errors.isEmpty());
}

QTEST_MAIN(TestOptionsWindow)
#include "tst_optionswindow.moc"
