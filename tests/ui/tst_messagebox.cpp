// The boxes as they would be shown: whose they are, that they stay above the program's stay-on-top windows, and
// that a long message still fits a screen with its OK button, the whole text offered beside it.

#include "ui/messagebox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using ui::MessageBox;
using ui::ShownMessage;

// Qt Test runs a test once for every row its _data twin adds, and the columns are fetched by name.
// Two tests look at a real QMessageBox from MessageBox::build, its flags and owner in one, its
// laid-out size in the other. The third needs no window: it calls ui::readableMessage and checks
// the details text itself.
class TestMessageBox final : public QObject
{
    Q_OBJECT

private slots:
    void boxBelongsToAWindowAndStaysAboveAll_data();
    void boxBelongsToAWindowAndStaysAboveAll();
    void longMessagesAreCutToAReadableBox_data();
    void longMessagesAreCutToAReadableBox();
    void hugeDetailsAreCutAndSayHowMuchIsLeft_data();
    void hugeDetailsAreCutAndSayHowMuchIsLeft();
};

void TestMessageBox::boxBelongsToAWindowAndStaysAboveAll_data()
{
    QTest::addColumn<bool>("parentGiven");
    QTest::newRow("a control of the window that asks") << true;
    QTest::newRow("no parent: the window the user is in") << false;
}

void TestMessageBox::boxBelongsToAWindowAndStaysAboveAll()
{
    QFETCH(bool, parentGiven);
    QWidget main;
    main.show();
    // A bookmaker window: on top of everything, and the one the user works in.
    QWidget bookmaker(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    auto *field = new QWidget(&bookmaker);
    bookmaker.show();
    bookmaker.activateWindow();
    // Without an active window the row with no parent would have nothing to find, so the test
    // stops here if activation fails.
    QVERIFY(QTest::qWaitForWindowActive(&bookmaker));

    // Declared after bookmaker, so it is destroyed first and leaves its parent's child list. The
    // other way round, the parent would delete a box the unique_ptr still owns.
    const std::unique_ptr<QMessageBox> box =
        MessageBox::build({ShownMessage::Kind::Error, ui::ErrorTitle, u"Floating point division by zero"_s},
                          parentGiven ? field : nullptr);

    // Both rows expect the window itself: build has to climb from field to its top-level window,
    // and with no parent must pick the active bookmaker, not main.
    QCOMPARE(box->parentWidget(), &bookmaker);
    QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QCOMPARE(box->windowTitle(), u"Error - Velmora"_s);
    QCOMPARE(box->icon(), QMessageBox::Critical);
}

void TestMessageBox::longMessagesAreCutToAReadableBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short: shown whole") << u"Login Failed!"_s << false;
    QTest::newRow("a 30 KB login answer") << QString(30 * 1024, u'x') << true;
    QTest::newRow("a page of words") << (u"<html><body>Service unavailable, try again later. "_s.repeated(600)) << true;
    // Only 1000 characters, but 200 lines high: a limit on length alone would let this one
    // through.
    QTest::newRow("two hundred short lines") << u"line\n"_s.repeated(200) << true;
    QTest::newRow("a few lines: shown whole")
        << u"Floating point division by zero\r\n\r\nYou can contact us: x"_s << false;
}

void TestMessageBox::longMessagesAreCutToAReadableBox()
{
    QFETCH(QString, text);
    QFETCH(bool, cut);
    QWidget main;
    main.show();

    const std::unique_ptr<QMessageBox> box =
        MessageBox::build({ShownMessage::Kind::Plain, ui::ApplicationTitle, text}, &main);
    // show returns at once, where exec would wait for a click. The size and the button's
    // visibility checked below need the box shown.
    box->show();

    QCOMPARE(box->textFormat(), Qt::PlainText);
    // A message shown whole has no details; a cut one keeps its full text there, as these rows are
    // all under the 64 KB limit on details.
    QCOMPARE(box->detailedText(), cut ? text : QString());
    if (!cut)
        QCOMPARE(box->text(), text);
    const QRect screen = box->screen()->availableGeometry();
    QVERIFY2(box->height() <= screen.height() / 2, qPrintable(QString::number(box->height())));
    QVERIFY(box->width() <= screen.width());
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    QVERIFY(ok && ok->isVisible());
    // The button's corner is mapped into the box's coordinates, so a button pushed past the edge
    // by a long text fails here.
    QVERIFY(box->rect().contains(QRect(ok->mapTo(box.get(), QPoint(0, 0)), ok->size())));
    // The text can be selected and copied, also when it is cut.
    const auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
    QVERIFY(label && label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

void TestMessageBox::hugeDetailsAreCutAndSayHowMuchIsLeft_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("keptCharacters");
    QTest::addColumn<QString>("note");
    // The limit counts UTF-8 bytes, not QString units, and these two characters tell the counts
    // apart.
    const QString euro(u'€');                                   // three bytes in UTF-8
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // four bytes, two UTF-16 units
    // 20971520 - 65536 = 20905984 bytes are left, which is 19.94 MB, written as 19.9.
    QTest::newRow("a 20 MB login answer")
        << QString(20 * 1024 * 1024, u'x') << qsizetype(64 * 1024) << u"\n… 19.9 MB not shown"_s;
    QTest::newRow("exactly 64 KB: whole") << QString(64 * 1024, u'x') << qsizetype(64 * 1024) << QString();
    QTest::newRow("one byte more") << QString(64 * 1024 + 1, u'x') << qsizetype(64 * 1024) << u"\n… 1 byte not shown"_s;
    // 65536 / 3 leaves room for 21845 whole characters, 65535 bytes. Of 90000 bytes 24465 remain,
    // or 23.9 KB.
    QTest::newRow("three-byte characters, never split")
        << euro.repeated(30000) << qsizetype(21845) << u"\n… 23.9 KB not shown"_s;
    // 16384 pairs of four bytes fill the 65536 exactly and count as 32768 units in the QString;
    // 80000 - 65536 = 14464 bytes remain, or 14.1 KB.
    QTest::newRow("surrogate pairs, never split")
        << face.repeated(20000) << qsizetype(2 * 16384) << u"\n… 14.1 KB not shown"_s;
}

void TestMessageBox::hugeDetailsAreCutAndSayHowMuchIsLeft()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, keptCharacters);
    QFETCH(QString, note);
    const QString details = ui::readableMessage(text).full;
    // The size comes first: sliced below needs a position inside the string, and a failed compare
    // leaves the function before it.
    QCOMPARE(details.size(), keptCharacters + note.size());
    QVERIFY(details.startsWith(QStringView(text).left(keptCharacters)));
    QCOMPARE(details.sliced(keptCharacters), note);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
