// The amount fields' key filter, fed the key events a real X11 session delivers: editing keys carry control
// characters there (Delete 0x7F, Ctrl+V 0x16), and only printable characters are typing. And what an amount
// field makes of typed and pasted decimals: the number typed, or a cue that something was refused.

#include "ui/numericedit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

// Test columns store their values through Qt's meta-type system, so the types used in addColumn
// and QFETCH have to be known to it.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(ui::NumericEdit::Kind)

namespace {

// Sends a press and a release with exactly the text given, so a row can pair a key with the
// control character it carries. sendEvent delivers before it returns and takes no ownership, which
// is why the events can live on the stack and the caller can read the field straight after.
void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &up);
}

} // namespace

// Both tests show a field, wait until its window is active, set a start text and then feed it
// keys. The first sends one chosen key event and compares the text left behind; the second types
// or pastes whole amounts and also checks whether the field signalled a refusal.
class TestNumericEdit final : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void decimalsAreKeptOrRefusedWithACue_data();
    void decimalsAreKeptOrRefusedWithACue();
};

void TestNumericEdit::keys_data()
{
    QTest::addColumn<QString>("start");       // the field's text, the cursor at the end
    QTest::addColumn<bool>("selectAll");      // everything selected before the key
    QTest::addColumn<QString>("typedBefore"); // typed first, as an undo history
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");       // what the event carries
    QTest::addColumn<QString>("typedAfter"); // shows where a cursor key or Ctrl+A left the cursor
    QTest::addColumn<QString>("expected");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // clang-format off
    QTest::newRow("digit typed")       << "50" << false << "" << Qt::Key_7 << none << "7" << "" << "507";
    QTest::newRow("letter dropped")    << "50" << false << "" << Qt::Key_A << none << "a" << "" << "50";
    // The field in this test is built without a kind, and built that way it takes no decimal
    // point.
    QTest::newRow("point dropped")     << "50" << false << "" << Qt::Key_Period << none << "." << "" << "50";
    QTest::newRow("comma dropped")     << "50" << false << "" << Qt::Key_Comma << none << "," << "" << "50";
    QTest::newRow("minus dropped")     << "50" << false << "" << Qt::Key_Minus << none << "-" << "" << "50";
    QTest::newRow("space dropped")     << "50" << false << "" << Qt::Key_Space << none << " " << "" << "50";
    QTest::newRow("backspace, 0x08")   << "500" << false << "" << Qt::Key_Backspace << none << "\b" << "" << "50";
    // All is selected first, since Delete at the end of the text would have nothing to remove.
    QTest::newRow("Delete, 0x7F")      << "500" << true << "" << Qt::Key_Delete << none << "\x7f" << "" << "";
    QTest::newRow("Ctrl+V, 0x16")      << "5" << false << "" << Qt::Key_V << ctrl << "\x16" << "" << "512";
    // The same paste with a printable text in the event: the filter must not take it for a typed
    // letter and drop it.
    QTest::newRow("Ctrl+V, letter")    << "5" << false << "" << Qt::Key_V << ctrl << "v" << "" << "512";
    QTest::newRow("Ctrl+X, 0x18")      << "500" << true << "" << Qt::Key_X << ctrl << "\x18" << "" << "";
    // The typed 0 makes 50, and undo takes back just that, leaving the 5 that setText put there.
    QTest::newRow("Ctrl+Z, 0x1A")      << "5" << false << "0" << Qt::Key_Z << ctrl << "\x1a" << "" << "5";
    QTest::newRow("Ctrl+A, 0x01, then a digit replaces all")
                                       << "500" << false << "" << Qt::Key_A << ctrl << "\x01" << "9" << "9";
    QTest::newRow("Home, then a digit goes first")
                                       << "500" << false << "" << Qt::Key_Home << none << "" << "9" << "9500";
    // The cursor moves from the end to between the two zeros, so 9 gives 5090.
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

    // Set anew for every row, because the Ctrl+X row replaces the clipboard. The paste rows turn 5
    // into 512 with it.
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
    // A cut must also fill the clipboard: one that only deleted would leave the 12 there.
    if (key == Qt::Key_X)
        QCOMPARE(QApplication::clipboard()->text(), start);
}

void TestNumericEdit::decimalsAreKeptOrRefusedWithACue_data()
{
    using Kind = ui::NumericEdit::Kind;
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("start");  // the field's text
    QTest::addColumn<int>("cursor");     // where the cursor stands, -1 at the end
    QTest::addColumn<QString>("typed");  // key by key
    QTest::addColumn<QString>("pasted"); // then Ctrl+V with this on the clipboard, when not empty
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("cued"); // a beep and the hint: something was refused
    const Kind amount = Kind::Amount;
    // clang-format off
    QTest::newRow("750.5 stays 750.5")           << amount << "" << -1 << "750.5" << "" << "750.5" << false;
    QTest::newRow("two decimals")                << amount << "" << -1 << "750.50" << "" << "750.50" << false;
    QTest::newRow("a point first")               << amount << "" << -1 << ".5" << "" << ".5" << false;
    // Only the offending key is lost, not what follows: 1.2 stays, the second point is dropped,
    // and 3 still lands as the second decimal.
    QTest::newRow("a second point is refused")   << amount << "" << -1 << "1.2.3" << "" << "1.23" << true;
    QTest::newRow("a third decimal is refused")  << amount << "" << -1 << "10.555" << "" << "10.55" << true;
    // The comma is not turned into a point, so the 5 joins the 7 and the field reads 75.
    QTest::newRow("a comma is refused")          << amount << "" << -1 << "7,5" << "" << "75" << true;
    QTest::newRow("a letter is refused")         << amount << "" << -1 << "12a" << "" << "12" << true;
    QTest::newRow("a minus is refused")          << amount << "" << -1 << "-5" << "" << "5" << true;
    // The limit is on digits behind the point, not on typing once two are there: 5 goes in at
    // position 2, before the point, and .34 is untouched.
    QTest::newRow("a digit before the point")    << amount << "12.34" << 2 << "5" << "" << "125.34" << false;
    // The point would land in front of the one already there, so it is refused though nothing
    // stands before the cursor.
    QTest::newRow("a point before a point")      << amount << "100.25" << 0 << "." << "" << "100.25" << true;
    // The text has no point yet, but one after the 1 would give 1.234, so the digits behind the
    // cursor count too.
    QTest::newRow("a point making 3 decimals")   << amount << "1234" << 1 << "." << "" << "1234" << true;
    QTest::newRow("7.5 pasted")                  << amount << "" << -1 << "" << "7.5" << "7.5" << false;
    // A paste arrives whole, as in any field: the window's handler answers it with the field's message.
    QTest::newRow("7.555 pasted: left to the handler")    << amount << "" << -1 << "" << "7.555" << "7.555" << false;
    // The paste goes in at the end of 1.2, which gives 1.27.5 with no cue.
    QTest::newRow("a second point pasted: to the handler") << amount << "1.2" << -1 << "" << "7.5" << "1.27.5" << false;
    QTest::newRow("a thousands comma pasted: to the handler") << amount << "" << -1 << "" << "1,250.50" << "1,250.50"
                                                               << false;
    // Text set by the program is not trimmed to two decimals; nothing is typed or pasted in this
    // row.
    QTest::newRow("a stored figure is kept")     << amount << "1.234" << -1 << "" << "" << "1.234" << false;
    // The same keys as the first row, but here the point is dropped and the digits close up to
    // 7505.
    QTest::newRow("whole number: the point cued")
                                                 << Kind::WholeNumber << "" << -1 << "750.5" << "" << "7505" << true;
    QTest::newRow("whole number: digits, no cue")
                                                 << Kind::WholeNumber << "" << -1 << "60" << "" << "60" << false;
    // clang-format on
}

void TestNumericEdit::decimalsAreKeptOrRefusedWithACue()
{
    QFETCH(ui::NumericEdit::Kind, kind);
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    QFETCH(bool, cued);

    ui::NumericEdit edit(kind);
    edit.show();
    edit.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    edit.setText(start);
    // With -1 the cursor stays where setText left it, at the end.
    if (cursor >= 0)
        edit.setCursorPosition(cursor);
    // Attached after setText, so only refusals caused by the keys and the paste are recorded.
    QSignalSpy refused(&edit, &ui::NumericEdit::inputRefused);
    QTest::keyClicks(&edit, typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        press(&edit, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    }
    QCOMPARE(edit.text(), expected);
    // Compares whether there was a refusal, not how many, so several refused keys in one row would
    // pass as well.
    QCOMPARE(!refused.isEmpty(), cued);
    if (cued) {
        // The signal carries the hint as its first argument, and the tooltip on screen must show
        // the same words.
        QCOMPARE(refused.first().first().toString(), edit.hint());
        QCOMPARE(QToolTip::text(), edit.hint());
    }
    // The tooltip belongs to the application, not to this field, so it is taken down before the
    // next row can read it.
    QToolTip::hideText();
}

// Supplies a main with a QApplication, which the widgets, clipboard and tooltips here need. The
// moc output is included below because the Q_OBJECT class is defined in this source file, not in a
// header.
QTEST_MAIN(TestNumericEdit)
#include "tst_numericedit.moc"
