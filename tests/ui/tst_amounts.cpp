// Amounts that make no sense, pasted into the trade amount and the settings or stored in the settings row: each
// field answers them with its message and its default, as it answers an emptied field.

#include "tests/support/windowrig.h"

#include <QApplication>
#include <QClipboard>

using namespace Qt::StringLiterals;

// Both tests go through real windows of the rig: one pastes into a field, the other starts from a
// settings row that already holds a bad value.
class TestAmounts final : public QObject
{
    Q_OBJECT

private slots:
    void pastedAmount_data();
    void pastedAmount();
    void storedDefaultAmountBeyondRange();
};

void TestAmounts::pastedAmount_data()
{
    QTest::addColumn<QString>("window"); // "main" or "options"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message"); // empty when the text is taken
    QTest::addColumn<QString>("after");

    // The wording depends on the field: the main window's trade amount has its own message, while
    // the two options fields name themselves in brackets.
    const QString amount = QStringLiteral("Please enter a valid amount for the default trade amount");
    const QString defaultAmount = QStringLiteral("Please enter a valid number for the [Default Amount to Trade]");
    const QString level = QStringLiteral("Please enter a valid number for the [Arbitrage Level]");
    // clang-format off
    QTest::newRow("trade amount negative")      << "main" << QString(mw::tradeAmount) << "-5" << amount << "0";
    QTest::newRow("trade amount not a number")  << "main" << QString(mw::tradeAmount) << "12a" << amount << "0";
    QTest::newRow("trade amount beyond range")  << "main" << QString(mw::tradeAmount) << "99999999999999999999" << amount << "0";
    // The upper limit is 1000000000 and belongs to the range: one cent more is refused here, the
    // exact figure is taken in the next row.
    QTest::newRow("trade amount just beyond")   << "main" << QString(mw::tradeAmount) << "1000000000.01" << amount << "0";
    QTest::newRow("trade amount at the top")    << "main" << QString(mw::tradeAmount) << "1000000000" << "" << "1000000000";
    QTest::newRow("trade amount with cents")    << "main" << QString(mw::tradeAmount) << "12.5" << "" << "12.5";
    // Zero is a valid trade amount and the value that field falls back to; the default amount and
    // the level below refuse it and fall back to 500 and 100.
    QTest::newRow("trade amount zero")          << "main" << QString(mw::tradeAmount) << "0" << "" << "0";
    QTest::newRow("default amount negative")    << "options" << QString(ui::optionswindow::defaultAmount) << "-5" << defaultAmount << "500";
    QTest::newRow("default amount zero")        << "options" << QString(ui::optionswindow::defaultAmount) << "0" << defaultAmount << "500";
    QTest::newRow("default amount beyond range") << "options" << QString(ui::optionswindow::defaultAmount) << "99999999999999999999"
                                                 << defaultAmount << "500";
    // The comma isn't accepted as a decimal sign; the next row shows that the point is.
    QTest::newRow("default amount not a number") << "options" << QString(ui::optionswindow::defaultAmount) << "1,5" << defaultAmount << "500";
    QTest::newRow("default amount with cents")  << "options" << QString(ui::optionswindow::defaultAmount) << "250.5" << "" << "250.5";
    QTest::newRow("level negative")             << "options" << QString(ui::optionswindow::arbitrageLevel) << "-5" << level << "100";
    QTest::newRow("level zero")                 << "options" << QString(ui::optionswindow::arbitrageLevel) << "0" << level << "100";
    QTest::newRow("level not a number")         << "options" << QString(ui::optionswindow::arbitrageLevel) << "abc" << level << "100";
    QTest::newRow("level with a fraction")      << "options" << QString(ui::optionswindow::arbitrageLevel) << "2.5" << "" << "2.5";
    // clang-format on
}

void TestAmounts::pastedAmount()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    QFETCH(QString, after);
    rig::Windows w;
    w.serve({rig::twoWay()});
    w.refresh();
    // Makes sure a split is on show before the paste, so the sign checks further down look at
    // computed figures and not at empty labels.
    QCOMPARE(w.text(mw::stakeA), QStringLiteral("246.99"));

    // The field names are object names, looked up only inside the window the row asks for.
    QWidget *owner = window == u"main" ? static_cast<QWidget *>(w.main.get()) : w.options.get();
    auto *edit = owner->findChild<QLineEdit *>(name);
    QVERIFY(edit);
    QStringList textWhileShown;
    // This hook takes the place of the one before it, so it has to fill w.boxes.shown itself for
    // texts() to work. It also notes what the field holds while the message is up, which tells
    // whether the default comes before or after.
    ui::MessageBox::setHook([&](const ui::ShownMessage &shown) {
        w.boxes.shown << shown;
        textWhileShown << edit->text();
    });
    QApplication::clipboard()->setText(pasted);
    // Selecting first makes the paste replace the old text; otherwise "-5" would be inserted into
    // the amount already there.
    edit->selectAll();
    edit->paste();

    // Compares the whole list, so a second message for the same paste fails as well.
    QCOMPARE(w.boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(edit->text(), after);
    QVERIFY2(w.boxes.errors.isEmpty(), qPrintable(w.boxes.errors.join(u'|')));
    if (!message.isEmpty())
        QCOMPARE(textWhileShown, QStringList{pasted}); // the message first, then the default
    // No stake or profit on show is ever negative or cut short by a failure.
    for (QLatin1StringView figure : {mw::stakeA, mw::stakeB, mw::profitA, mw::profitB})
        QVERIFY2(!w.text(figure).startsWith(u'-'), figure.data());

    // What a refresh takes from the options is a setting the split can use.
    w.boxes.shown.clear();
    // The pasted or restored value now goes through a complete refresh, which must raise no error
    // and still list the one line served.
    w.refresh();
    QVERIFY2(w.boxes.errors.isEmpty(), qPrintable(w.boxes.errors.join(u'|')));
    QCOMPARE(w.listed(), 1);
}

// The bad value is stored this time, not typed, so it has to be caught while the windows are being
// set up: the message is expected before any refresh.
void TestAmounts::storedDefaultAmountBeyondRange()
{
    rig::Settings settings;
    settings.defamount = 99999999999999999999.0;
    rig::Windows w(settings);
    QCOMPARE(w.boxes.texts(), QStringList{u"Please enter a valid number for the [Default Amount to Trade]"_s});
    QCOMPARE(w.optionsChild<QLineEdit>(ui::optionswindow::defaultAmount)->text(), QStringLiteral("500"));

    // Drops the start-up message, so the last check covers the refreshes alone.
    w.boxes.shown.clear();
    w.serve({rig::twoWay()});
    w.refresh();
    // The second refresh shows that the replaced value sticks: 500 still gives the stake 246.99,
    // and the message doesn't return.
    w.refresh();
    QCOMPARE(w.text(mw::tradeAmount), QStringLiteral("500"));
    QCOMPARE(w.text(mw::stakeA), QStringLiteral("246.99"));
    QVERIFY2(w.boxes.errors.isEmpty(), qPrintable(w.boxes.errors.join(u'|')));
    QVERIFY(w.boxes.shown.isEmpty());
}

QTEST_MAIN(TestAmounts)
#include "tst_amounts.moc"
