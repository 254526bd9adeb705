// The amount fields' key filter, fed the key events a real X11 session delivers: editing keys carry control
// characters there (Delete 0x7F, Ctrl+V 0x16), and only printable characters are typing.

#include "ui/numericedit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &up);
}

} // namespace

class TestNumericEdit final : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
};

void TestNumericEdit::keys_data()
{
    QTest::addColumn<QString>("start");         // the field's text, the cursor at the end
    QTest::addColumn<bool>("selectAll");        // everything selected before the key
    QTest::addColumn<QString>("typedBefore");   // typed first, as an undo history
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");          // what the event carries
    QTest::addColumn<QString>("typedAfter");    // shows where a cursor key or Ctrl+A left the cursor
    QTest::addColumn<QString>("expected");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // clang-format off
    QTest::newRow("digit typed")       << "50" << false << "" << Qt::Key_7 << none << "7" << "" << "507";
    QTest::newRow("letter dropped")    << "50" << false << "" << Qt::Key_A << none << "a" << "" << "50";
    QTest::newRow("point dropped")     << "50" << false << "" << Qt::Key_Period << none << "." << "" << "50";
    QTest::newRow("comma dropped")     << "50" << false << "" << Qt::Key_Comma << none << "," << "" << "50";
    QTest::newRow("minus dropped")     << "50" << false << "" << Qt::Key_Minus << none << "-" << "" << "50";
    QTest::newRow("space dropped")     << "50" << false << "" << Qt::Key_Space << none << " " << "" << "50";
    QTest::newRow("backspace, 0x08")   << "500" << false << "" << Qt::Key_Backspace << none << "\b" << "" << "50";
    QTest::newRow("Delete, 0x7F")      << "500" << true << "" << Qt::Key_Delete << none << "\x7f" << "" << "";
    QTest::newRow("Ctrl+V, 0x16")      << "5" << false << "" << Qt::Key_V << ctrl << "\x16" << "" << "512";
    QTest::newRow("Ctrl+V, letter")    << "5" << false << "" << Qt::Key_V << ctrl << "v" << "" << "512";
    QTest::newRow("Ctrl+X, 0x18")      << "500" << true << "" << Qt::Key_X << ctrl << "\x18" << "" << "";
    QTest::newRow("Ctrl+Z, 0x1A")      << "5" << false << "0" << Qt::Key_Z << ctrl << "\x1a" << "" << "5";
    QTest::newRow("Ctrl+A, 0x01, then a digit replaces all")
                                       << "500" << false << "" << Qt::Key_A << ctrl << "\x01" << "9" << "9";
    QTest::newRow("Home, then a digit goes first")
                                       << "500" << false << "" << Qt::Key_Home << none << "" << "9" << "9500";
    QTest::newRow("Left, then a digit goes before the last")
                                       << "500" << false << "" << Qt::Key_Left << none << "" << "9" << "5090";
    // clang-format on
}

void TestNumericEdit::keys()
{
    QFETCH(QString, start);
    QFETCH(bool, selectAll);
    QFETCH(QString, typedBefore);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, typedAfter);
    QFETCH(QString, expected);

    QApplication::clipboard()->setText(QStringLiteral("12"));
    ui::NumericEdit edit;
    edit.show();
    edit.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    edit.setText(start);
    QTest::keyClicks(&edit, typedBefore);
    if (selectAll)
        edit.selectAll();

    press(&edit, key, modifiers, text);
    QTest::keyClicks(&edit, typedAfter);
    QCOMPARE(edit.text(), expected);
    if (key == Qt::Key_X)
        QCOMPARE(QApplication::clipboard()->text(), start);
}

QTEST_MAIN(TestNumericEdit)
#include "tst_numericedit.moc"
