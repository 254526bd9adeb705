// The language the program speaks: the one --language names, else the desktop's, else English; and the windows in
// German, run under a German desktop: captions, buttons, tooltips and names translated, every figure as in English,
// the planner's and the main window's reasons for having no plan or split too.

#include "app/commandline.h"
#include "app/language.h"
#include "tests/a11y/windows.h"
#include "ui/markssettings.h"
#include "ui/plannerwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// One text a window shows or says, found again by where it is.
struct Shown
{
    QString where; // the window, the control's object name and its place among the window's controls
    QString text;
};

void add(QList<Shown> &into, const QString &where, const QString &text)
{
    if (!text.trimmed().isEmpty())
        into.append({where, text});
}

// Everything a window shows and says: its title, its controls' texts, tooltips and accessible names, and its
// lists' column titles. Texts that change with the clock (the countdown, the summary's time) are left out.
QList<Shown> textsOf(QWidget *window)
{
    static const QSet<QString> clocked{u"countdown"_s, u"lineSummary"_s};
    QList<Shown> texts;
    const QString name = window->objectName();
    add(texts, name + u" title"_s, window->windowTitle());
    QHash<QString, int> seen;
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (clocked.contains(control->objectName()))
            continue;
        // Named by its own and its parents' object names and its class, numbered among namesakes.
        QString path = QString::fromLatin1(control->metaObject()->className()) + u':' + control->objectName();
        for (QWidget *parent = control->parentWidget(); parent && parent != window; parent = parent->parentWidget())
            path.prepend(parent->objectName() + u'/');
        const QString where = u"%1/%2#%3"_s.arg(name, path).arg(seen[path]++);

        if (auto *label = qobject_cast<QLabel *>(control))
            add(texts, where, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            add(texts, where, button->text());
        else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            add(texts, where, edit->text());
            add(texts, where + u" placeholder"_s, edit->placeholderText());
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            for (int item = 0; item < combo->count(); ++item)
                add(texts, where + u" item"_s, combo->itemText(item));
        } else if (auto *header = qobject_cast<QHeaderView *>(control);
                   header && header->orientation() == Qt::Horizontal && header->model()) {
            for (int column = 0; column < header->count(); ++column) {
                if (!header->isSectionHidden(column))
                    add(texts, where + u" column"_s, header->model()->headerData(column, Qt::Horizontal).toString());
            }
        }
        add(texts, where + u" tooltip"_s, control->toolTip());
        add(texts, where + u" name"_s, control->accessibleName());
    }
    return texts;
}

// The figures in a text, in order: "Staked: 500.00" and "Eingesetzt: 500.00" hold the same.
QStringList figuresIn(const QString &text)
{
    static const QRegularExpression figure(u"[-+]?[0-9][0-9.,/:]*"_s);
    QStringList figures;
    for (const QRegularExpressionMatch &match : figure.globalMatch(text))
        figures << match.captured();
    return figures;
}

bool hasWords(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// A text made only of the fixture's own names (bookmakers, players, the sport, the service) and the few words
// that read the same in both languages, as a tooltip or cut with an ellipsis: German needs no other words there.
bool speaksNoLanguage(const QString &text)
{
    static const QStringList names{u"Alpha"_s,  u"Bet"_s,       u"Omega"_s,   u"Zeta"_s,  u"O"_s,       u"Brien"_s,
                                   u"Sports"_s, u"Soccer"_s,    u"Home"_s,    u"Away"_s,  u"Gamma"_s,   u"Team"_s,
                                   u"A"_s,      u"B"_s,         u"Test"_s,    u"Lines"_s, u"Velmora"_s, u"V"_s,
                                   u"MAX"_s,    u"Arbitrage"_s, u"Problem"_s, u"OK"_s};
    QTextDocument document;
    document.setHtml(text);
    const QString plain = Qt::mightBeRichText(text) ? document.toPlainText() : text;
    static const QRegularExpression word(u"\\p{L}+"_s);
    for (const QRegularExpressionMatch &match : word.globalMatch(plain)) {
        const QString found = match.captured();
        // A cut name ends in its first letters.
        if (!std::any_of(names.begin(), names.end(), [&](const QString &name) { return name.startsWith(found); }))
            return false;
    }
    return true;
}

// What the stake planner shows after the edits, in the language in use: a two-way line, Home at Velvet Odds 3.66
// against Away at Brisk Bet 1.38, 100 to stake in steps of 1. An edit is "control=text"; "lock1=on" locks the
// first stake, "mode=2" puts all the profit on the second outcome.
QString plannerSays(const QStringList &edits, const QString &label)
{
    namespace names = ui::plannerwindow;
    ui::PlannerWindow window;
    ui::PlannerLine line;
    line.legs = {{u"Home"_s, u"Velvet Odds"_s, u"3.66"_s}, {u"Away"_s, u"Brisk Bet"_s, u"1.38"_s}};
    line.tradeAmount = u"100"_s;
    window.openFor(line);
    QStringList all{u"step1=1"_s, u"step2=1"_s};
    all << edits;
    for (const QString &edit : all) {
        const QString control = edit.section(u'=', 0, 0);
        const QString text = edit.section(u'=', 1);
        if (auto *lock = window.findChild<QCheckBox *>(control))
            lock->setChecked(text == u"on");
        else if (control == names::mode)
            window.findChild<QComboBox *>(control)->setCurrentIndex(text.toInt());
        else if (auto *field = window.findChild<QLineEdit *>(control))
            field->setText(text);
        else
            window.findChild<QComboBox *>(control)->setCurrentText(text);
    }
    if (!QTest::qWaitFor([&] { return !window.isPlanning(); }))
        return u"(no answer)"_s;
    return window.findChild<QLabel *>(label)->text();
}

// Every window, filled as a user meets them, the three-way line chosen so the draw has its row.
struct Run
{
    Run()
    {
        // The draw's bookmaker with a name of its own, so that a "Draw" left in English is told apart from it.
        rig::Line threeWay = a11ytest::secondLine();
        threeWay.draw = u"Gamma"_s;
        all.windows.serve({rig::twoWay(), threeWay});
        all.windows.refresh();
        all.windows.select(1);
        all.placeTrades();
        all.openPlannerAndJournal();
        windows = {all.login.get(),
                   all.windows.main.get(),
                   all.windows.options.get(),
                   all.bookmakerWindow(ui::Side::A),
                   all.bookmakerWindow(ui::Side::B),
                   all.plannerWindow(),
                   all.journalWindow.get(),
                   &marks};
    }

    QList<Shown> texts() const
    {
        QList<Shown> texts;
        for (QWidget *window : windows)
            texts << textsOf(window);
        return texts;
    }

    a11ytest::AllWindows all;
    ui::MarkSettingsDialog marks{{true, 1.5, 0.25, false}};
    QList<QWidget *> windows;
};

} // namespace

class TestLanguage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void parsesTheLanguage_data();
    void parsesTheLanguage();
    void choosesTheDesktopLanguage_data();
    void choosesTheDesktopLanguage();
    void germanDesktopIsSpokenTo();

    void everyMessageIsTranslated();
    void windowsSpeakGermanWithTheSameFigures();
    void plannerRefusesInGermanWithTheSameFigures_data();
    void plannerRefusesInGermanWithTheSameFigures();
    void failedSplitIsToldInGerman_data();
    void failedSplitIsToldInGerman();
};

void TestLanguage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ui::MessageBox::setHook([](const ui::ShownMessage &) {});
}

void TestLanguage::cleanup()
{
    app::useLanguage(u"en"_s);
}

void TestLanguage::parsesTheLanguage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("error");

    const QString none;
    QTest::newRow("none given") << QStringList{} << none << none;
    QTest::newRow("--language de") << QStringList{u"--language"_s, u"de"_s} << u"de"_s << none;
    QTest::newRow("--language=de_DE") << QStringList{u"--language=de_DE"_s} << u"de"_s << none;
    QTest::newRow("Austrian German") << QStringList{u"--language"_s, u"de-AT"_s} << u"de"_s << none;
    QTest::newRow("English") << QStringList{u"--language=en_GB"_s} << u"en"_s << none;
    QTest::newRow("one it does not speak") << QStringList{u"--language"_s, u"fr"_s} << none
                                           << u"--language 'fr' is not a language Velmora speaks; it speaks: en, de"_s;
    QTest::newRow("not a language")
        << QStringList{u"--language=xx-nonsense"_s} << none
        << u"--language 'xx-nonsense' is not a language Velmora speaks; it speaks: en, de"_s;
    QTest::newRow("empty") << QStringList{u"--language="_s} << none
                           << u"--language '' is not a language Velmora speaks; it speaks: en, de"_s;
    QTest::newRow("without a code") << QStringList{u"--language"_s} << none
                                    << u"--language needs a language code, one of: en, de"_s;
    QTest::newRow("twice") << QStringList{u"--language=de"_s, u"--language=en"_s} << u"en"_s
                           << u"--language is given more than once"_s;
    QTest::newRow("beside --database") << QStringList{u"--database=x.mdb"_s, u"--language=de"_s} << u"de"_s << none;
}

void TestLanguage::parsesTheLanguage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(QString, error);

    arguments.prepend(u"velmora"_s);
    const app::CommandLine parsed = app::parseCommandLine(arguments);
    QCOMPARE(parsed.error, error);
    QCOMPARE(parsed.action, error.isEmpty() ? app::CommandLine::Action::Run : app::CommandLine::Action::Error);
    QCOMPARE(parsed.language, language);
}

void TestLanguage::choosesTheDesktopLanguage_data()
{
    QTest::addColumn<QStringList>("preferred"); // as QLocale::uiLanguages() lists them
    QTest::addColumn<QString>("language");

    QTest::newRow("German") << QStringList{u"de-DE"_s, u"de"_s} << u"de"_s;
    QTest::newRow("Swiss German") << QStringList{u"de-CH"_s} << u"de"_s;
    QTest::newRow("English") << QStringList{u"en-US"_s, u"en"_s} << u"en"_s;
    QTest::newRow("French first, then German") << QStringList{u"fr-FR"_s, u"fr"_s, u"de-DE"_s} << u"de"_s;
    QTest::newRow("English first, then German") << QStringList{u"en-GB"_s, u"de-DE"_s} << u"en"_s;
    QTest::newRow("only one it does not speak") << QStringList{u"ja-JP"_s} << u"en"_s;
    QTest::newRow("C locale") << QStringList{u"C"_s} << u"en"_s;
    QTest::newRow("nothing") << QStringList{} << u"en"_s;
}

void TestLanguage::choosesTheDesktopLanguage()
{
    QFETCH(QStringList, preferred);
    QFETCH(QString, language);
    QCOMPARE(app::desktopLanguage(preferred), language);
}

void TestLanguage::germanDesktopIsSpokenTo()
{
    // This test runs with LANG=de_DE.UTF-8 and neither LC_ALL nor LANGUAGE, as a German desktop starts programs.
    QCOMPARE(app::desktopLanguage(QLocale::system().uiLanguages()), u"de"_s);
    QVERIFY(app::useLanguage(u"de"_s));
    QCOMPARE(QCoreApplication::translate("ui::OptionsWindow", "Save"), u"Speichern"_s);
    QVERIFY(app::useLanguage(u"en"_s));
    QCOMPARE(QCoreApplication::translate("ui::OptionsWindow", "Save"), u"Save"_s);
}

void TestLanguage::everyMessageIsTranslated()
{
    // Every text in the German file has its translation: a text added later and left for a translator fails
    // here, rather than showing in English to German users.
    QFile file(QStringLiteral(VELMORA_GERMAN_TS));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    int messages = 0;
    QStringList untranslated;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {

            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            ++messages;
            const QStringView type = xml.attributes().value(u"type"_s);
            const bool unfinished = type == u"unfinished";
            const bool obsolete = type == u"vanished" || type == u"obsolete";

            if ((unfinished || xml.readElementText().isEmpty()) && !obsolete)
                untranslated << context + u": "_s + source;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(messages > 300);
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
}

void TestLanguage::windowsSpeakGermanWithTheSameFigures()
{
    QList<Shown> english;
    {
        Run run;
        english = run.texts();
    }
    QVERIFY(app::useLanguage(u"de"_s));
    Run run;
    const QList<Shown> german = run.texts();

    // What each window must say in German, where a user looks first.
    const QStringList expected{u"Mitglieder-Anmeldung"_s,
                               u"Benutzername:"_s,
                               u"Anmelden"_s,
                               u"Optionen"_s,
                               u"Beenden"_s,
                               u"Wetten\nplatzieren"_s,
                               u"Wettbetrag:"_s,
                               u"Quote A"_s,
                               u"Speichern"_s,
                               u"Abbrechen"_s,
                               u"Gesamteinsatz:"_s,
                               u"Auszahlung"_s,
                               u"Einsatzplaner - Velmora"_s,
                               u"Wette erfassen"_s,
                               u"Wettjournal - Velmora"_s,
                               u"Realisierter Gewinn:"_s};
    QStringList shownTexts;
    for (const Shown &shown : german)
        shownTexts << shown.text;
    for (const QString &text : expected)
        QVERIFY2(shownTexts.contains(text), qPrintable(text));

    // The same controls in the same places, each with the figures the English run shows, and no words left in
    // English but the feed's and the journal's own texts and the few that read the same in both languages.
    QVERIFY(english.size() > 300);
    QCOMPARE(german.size(), english.size());

    QStringList problems;
    for (qsizetype i = 0; i < english.size(); ++i) {
        const Shown &en = english[i];
        const Shown &de = german[i];
        if (en.where != de.where) {
            problems << u"%1 is %2 in German"_s.arg(en.where, de.where);
            continue;
        }
        static const QRegularExpression decimalComma(u"[0-9],[0-9]"_s);
        if (figuresIn(en.text) != figuresIn(de.text))
            problems << u"%1: \"%2\" became \"%3\""_s.arg(en.where, en.text, de.text);
        else if (de.text.contains(decimalComma))
            problems << u"%1: \"%2\" has a decimal comma"_s.arg(de.where, de.text);
        else if (hasWords(en.text) && en.text == de.text && !speaksNoLanguage(en.text))

            problems << u"%1: \"%2\" is still English"_s.arg(en.where, en.text);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// A field the planner refuses, a cap that holds the plan back and a plan it cannot make: the same figures, told in
// German, not in English.
void TestLanguage::plannerRefusesInGermanWithTheSameFigures_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("label"); // where it is told: the window's one line, or under the plan
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");

    const QString message = ui::plannerwindow::message;
    QTest::newRow("odds with a comma") << QStringList{u"odds2=1,38"_s} << message
                                       << u"Odds on Brisk Bet: '1,38' is not a valid number"_s
                                       << u"Quote bei Brisk Bet: „1,38“ ist keine gültige Zahl"_s;
    QTest::newRow("odds of 1") << QStringList{u"odds1=1"_s} << message << u"Odds on Velvet Odds must be above 1"_s
                               << u"Quote bei Velvet Odds muss über 1 liegen"_s;
    QTest::newRow("seven decimals") << QStringList{u"step1=0.0000001"_s} << message
                                    << u"Stake step on Velvet Odds: at most 6 decimals"_s
                                    << u"Einsatzschritt bei Velvet Odds: höchstens 6 Nachkommastellen"_s;
    QTest::newRow("odds above a billion")
        << QStringList{u"odds2=1000000001"_s} << message << u"Odds on Brisk Bet must be at most 1000000000"_s
        << u"Quote bei Brisk Bet darf höchstens 1000000000 sein"_s;
    QTest::newRow("commission over 100") << QStringList{u"commission1=120"_s} << message
                                         << u"Commission on Velvet Odds must be from 0 to 100 %"_s
                                         << u"Provision bei Velvet Odds muss zwischen 0 und 100 % liegen"_s;
    QTest::newRow("step of 0") << QStringList{u"step2=0"_s} << message << u"Stake step on Brisk Bet must be above 0"_s
                               << u"Einsatzschritt bei Brisk Bet muss über 0 liegen"_s;
    QTest::newRow("no total") << QStringList{u"total="_s} << message << u"Enter the total to stake"_s
                              << u"Geben Sie den Gesamteinsatz ein"_s;
    QTest::newRow("a total of 0") << QStringList{u"total=0"_s} << message << u"The total must be above 0"_s
                                  << u"Der Gesamteinsatz muss über 0 liegen"_s;
    QTest::newRow("a locked stake emptied")
        << QStringList{u"lock1=on"_s, u"lockedStake1="_s} << message << u"Enter the locked stake on Velvet Odds"_s
        << u"Geben Sie den festen Einsatz bei Velvet Odds ein"_s;
    QTest::newRow("a cap of 0") << QStringList{u"cap2=0"_s} << message << u"Cap on Brisk Bet must be above 0"_s
                                << u"Obergrenze bei Brisk Bet muss über 0 liegen"_s;

    QTest::newRow("a cap that holds the plan back")
        << QStringList{u"cap1=20"_s} << QString(ui::plannerwindow::held) << u"Held to the 20.00 cap on Velvet Odds"_s
        << u"Auf die Obergrenze von 20.00 bei Velvet Odds begrenzt"_s;

    QTest::newRow("the total below the stakes")
        << QStringList{u"total=1"_s} << message << u"The total 1 is below the smallest stakes (2)"_s
        << u"Der Gesamteinsatz 1 liegt unter den kleinsten Einsätzen (2)"_s;
    QTest::newRow("a cap below its step")
        << QStringList{u"cap1=0.5"_s} << message << u"The cap 0.5 on Velvet Odds is below its stake step (1)"_s
        << u"Die Obergrenze 0.5 bei Velvet Odds liegt unter dem Einsatzschritt (1)"_s;
    QTest::newRow("all on one, the other cannot break even")
        << QStringList{u"commission1=100"_s, u"mode=2"_s} << message
        << u"No plan lets every other outcome break even at these odds"_s
        << u"Bei diesen Quoten hält kein Plan alle anderen Ausgänge verlustfrei"_s;
    QTest::newRow("all on one, the caps keep the other from breaking even")
        << QStringList{u"odds1=1.6"_s, u"odds2=3"_s, u"cap1=1"_s, u"mode=2"_s} << message
        << u"No plan within the caps lets every other outcome break even"_s
        << u"Kein Plan innerhalb der Obergrenzen hält alle anderen Ausgänge verlustfrei"_s;
    QTest::newRow("too many stakes") << QStringList{u"step1=0.01"_s, u"step2=0.01"_s, u"total=1000000"_s} << message
                                     << u"Too many stakes to try: choose a larger stake step or a smaller total"_s
                                     << u"Zu viele Einsätze zum Durchprobieren: wählen Sie einen größeren "
                                        u"Einsatzschritt oder einen kleineren Gesamteinsatz"_s;
}

void TestLanguage::plannerRefusesInGermanWithTheSameFigures()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, label);
    QFETCH(QString, english);
    QFETCH(QString, german);

    const QString inEnglish = plannerSays(edits, label);
    QVERIFY(app::useLanguage(u"de"_s));
    const QString inGerman = plannerSays(edits, label);
    QCOMPARE(inEnglish, english);
    QCOMPARE(inGerman, german);
    QCOMPARE(figuresIn(inGerman), figuresIn(inEnglish));
}

// A line whose split fails: the panel's note and the error box in German, the feed's text as it came.
void TestLanguage::failedSplitIsToldInGerman_data()
{
    QTest::addColumn<QString>("oddsB");
    QTest::addColumn<QString>("oddsD");
    QTest::addColumn<QString>("failure");
    QTest::newRow("draw odds N/A") << u"3.6"_s << u"N/A"_s << u"„N/A“ ist kein gültiger Gleitkommawert"_s;
    QTest::newRow("odds B of zero") << u"0"_s << u"3.4"_s << u"Gleitkomma-Division durch null"_s;
}

void TestLanguage::failedSplitIsToldInGerman()
{
    QFETCH(QString, oddsB);
    QFETCH(QString, oddsD);
    QFETCH(QString, failure);
    QVERIFY(app::useLanguage(u"de"_s));
    rig::Windows w;
    rig::Line bad = rig::threeWay();
    bad.oddsB = oddsB;
    bad.oddsD = oddsD;
    w.serve({bad});
    w.refresh();
    w.select(0);
    QVERIFY(!w.boxes.errors.isEmpty());
    QCOMPARE(w.boxes.errors.last(), failure);
    QCOMPARE(w.text(mw::panelNote), u"Keine Aufteilung: "_s + failure);
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
