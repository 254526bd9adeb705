// Every text the windows draw, read back as drawn, against the ground it is drawn on, under light and dark
// palettes and across a change of palette while the windows are open: the main window with its marks and its
// failure notice, the options window, a pair of bookmaker windows, the planner and the journal. Grounds are the
// pixels the window renders (style sheets, filled boxes, a fresh line's cell), texts the colours the widgets'
// palettes and the grid's model give.

#include "tests/support/windowrig.h"

#include "journal/journal.h"
#include "store/localdb.h"
#include "ui/bookmakerwindow.h"
#include "ui/journalwindow.h"
#include "ui/linemarks.h"
#include "ui/linewatch.h"
#include "ui/placetrades.h"
#include "ui/plannerwindow.h"
#include "ui/style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using store::Column;

namespace {

const QString DarkerScheme = u"/usr/share/qt6ct/colors/darker.conf"_s;

QString hex(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

// A dark desktop's colours, grey-blue like common dark themes, unlike the program's own.
QPalette desktopDark()
{
    QPalette palette(QColor(0x31, 0x36, 0x3b), QColor(0x31, 0x36, 0x3b));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
        palette.setColor(group, QPalette::Text, QColor(0xef, 0xf0, 0xf1));
        palette.setColor(group, QPalette::ButtonText, QColor(0xef, 0xf0, 0xf1));
        palette.setColor(group, QPalette::Base, QColor(0x23, 0x26, 0x29));
        palette.setColor(group, QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
        palette.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        palette.setColor(group, QPalette::HighlightedText, QColor(0x00, 0x00, 0x00));
        palette.setColor(group, QPalette::PlaceholderText, QColor(0xa0, 0xa4, 0xa8));
    }
    return palette;
}

// A desktop whose grounds sit near the middle of the scale, where neither the light nor the dark design colours
// read as they are.
QPalette desktopMidGrey()
{
    QPalette palette(QColor(0x8c, 0x8c, 0x8c), QColor(0x80, 0x80, 0x80));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Base, QColor(0x99, 0x99, 0x99));
        palette.setColor(group, QPalette::PlaceholderText, QColor(0x20, 0x20, 0x20));
    }
    return palette;
}

// A qt6ct colour scheme file: the active, inactive and disabled colours, role by role in QPalette's order.
std::optional<QPalette> schemeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QPalette palette;
    int groups = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const QPalette::ColorGroup group = key == "active_colors"     ? QPalette::Active
                                           : key == "inactive_colors" ? QPalette::Inactive
                                           : key == "disabled_colors" ? QPalette::Disabled
                                                                      : QPalette::NColorGroups;
        if (group == QPalette::NColorGroups)
            continue;
        const QList<QByteArray> colours = line.mid(equals + 1).split(',');
        for (int role = 0; role < colours.size() && role < QPalette::NColorRoles; ++role)
            if (role != QPalette::NoRole)
                palette.setColor(group, QPalette::ColorRole(role),
                                 QColor(QString::fromLatin1(colours.at(role).trimmed())));
        ++groups;
    }
    return groups == 3 ? std::optional<QPalette>(palette) : std::nullopt;
}

QPalette paletteNamed(const QString &name)
{
    if (name.endsWith(u".conf"))
        return schemeFile(name).value_or(QPalette());
    if (name == u"light")
        return ui::applicationPalette(ui::Scheme::Light);
    if (name == u"dark")
        return ui::applicationPalette(ui::Scheme::Dark);
    if (name == u"desktop dark")
        return desktopDark();
    if (name == u"desktop mid grey")
        return desktopMidGrey();
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    return fusion->standardPalette();
}

// The colour most pixels of the area have, frames left out: the ground a text control's text stands on.
QColor groundIn(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    const int inset = qMin(area.width(), area.height()) > 10 ? 3 : 0;
    const QRect inside = area.adjusted(inset, inset, -inset, -inset).intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto &one, const auto &other) { return one.second < other.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// A push button's face is a gradient and its text centred: its ground is the run of colours down the face beside
// the text, frame left out.
QList<QColor> faceOf(const QImage &image, const QRect &area)
{
    QList<QColor> out;
    const int x = area.left() + 4;
    for (int y = area.top() + area.height() / 5; y <= area.bottom() - area.height() / 5; ++y) {
        const QColor colour = QColor::fromRgb(image.pixel(x, y) | 0xff000000u);
        if (!out.contains(colour))
            out << colour;
    }
    return out;
}

struct Reading
{
    QString what;
    QColor text;
    QList<QColor> ground;
};

// The text controls of a window as they show now: labels, edit fields and buttons with a text.
QList<Reading> controlsOf(QWidget *window)
{
    QList<Reading> out;
    const QImage image = window->grab().toImage();
    const auto read = [&](QWidget *widget, const QString &text, QPalette::ColorRole role) {
        if (text.trimmed().isEmpty() || !widget->isVisibleTo(window) || !widget->isEnabled())
            return;
        const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
        const QColor colour = widget->palette().color(QPalette::Active, role);
        out << Reading{window->objectName() + u'/' + widget->objectName() + u" \"" + text.left(30) + u'"', colour,
                       qobject_cast<QPushButton *>(widget) ? faceOf(image, area)
                                                           : QList<QColor>{groundIn(image, area)}};
    };
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->pixmap().isNull())
            read(label, label->text(), label->foregroundRole());
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        read(edit, edit->text(), QPalette::Text);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (qobject_cast<QWidget *>(button->parent()) && !button->inherits("QToolButton"))
            read(button, button->text(), button->foregroundRole());
    return out;
}

// The grid's coloured figures and marks: the model's colour against the cell or row indicator as drawn.
QList<Reading> marksOf(QWidget *window, QTableView *grid)
{
    QList<Reading> out;
    const QImage image = window->grab().toImage();
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex figure = model->index(row, int(Column::Arbitrage));
        const QVariant cellColour = figure.data(Qt::ForegroundRole);
        // The chosen line is drawn in the selection's colours, not the marks'.
        if (cellColour.canConvert<QColor>() && !grid->selectionModel()->isRowSelected(row)) {
            const QRect cell = grid->visualRect(figure);
            const QColor colour = cellColour.value<QColor>();
            out << Reading{u"line %1 figure"_s.arg(row),
                           colour,
                           {groundIn(image, cell.translated(grid->viewport()->mapTo(window, QPoint(0, 0))))}};
        }
        const QVariant markColour = model->headerData(row, Qt::Vertical, Qt::ForegroundRole);
        if (markColour.canConvert<QColor>()) {
            QHeaderView *indicator = grid->verticalHeader();
            const QRect section(0, indicator->sectionViewportPosition(row), indicator->width(),
                                indicator->sectionSize(row));
            const QColor colour = markColour.value<QColor>();
            out << Reading{u"line %1 mark \"%2\""_s.arg(row).arg(model->headerData(row, Qt::Vertical).toString()),
                           colour,
                           {groundIn(image, section.translated(indicator->viewport()->mapTo(window, QPoint(0, 0))))}};
        }
    }
    return out;
}

QStringList unreadable(const QList<Reading> &readings)
{
    QStringList out;
    for (const Reading &r : readings)
        for (const QColor &ground : r.ground) {
            const double ratio = ui::contrastRatio(r.text, ground);
            if (ratio < ui::MinimumContrast) {
                out << u"%1: %2 on %3 is %4 : 1"_s.arg(r.what, hex(r.text), hex(ground)).arg(ratio, 0, 'f', 2);
                break;
            }
        }
    return out;
}

journal::RecordedTrade trade()
{
    journal::RecordedTrade t;
    t.when = QDateTime(QDate(2026, 3, 30), QTime(12, 0), Qt::UTC);
    t.sport = u"Tennis"_s;
    t.eventDate = u"31/3"_s;
    t.players = u"Nadal v Federer"_s;
    t.legs = {{u"Velvet Odds"_s, u"Home"_s, u"2.10"_s, u"0"_s, u"48.78"_s},
              {u"Copperline"_s, u"Away"_s, u"2.00"_s, u"5"_s, u"51.22"_s}};
    return t;
}

} // namespace

Q_DECLARE_METATYPE(ui::Scheme)

class TestContrast final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
        QApplication::setFont(ui::applicationFont());
    }
    void cleanup() { QApplication::setPalette(ui::applicationPalette()); }

    void contrastIsWcags_data();
    void contrastIsWcags();
    void everyTextReadsOnItsGround_data();
    void everyTextReadsOnItsGround();
    void ownPalettesRead_data();
    void ownPalettesRead();
    void inksReadOnAnyGround_data();
    void inksReadOnAnyGround();
};

void TestContrast::contrastIsWcags_data()
{
    QTest::addColumn<QColor>("one");
    QTest::addColumn<QColor>("other");
    QTest::addColumn<double>("ratio");
    // Published pairs: the extremes, the lightest grey that passes on white, and mid-range colours whose
    // channels sit on both sides of the curve's linear part.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colours") << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << 1.0;
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("white on #777777") << QColor(Qt::white) << QColor(0x77, 0x77, 0x77) << 4.48;
    QTest::newRow("pure blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    QTest::newRow("pure red on black") << QColor(Qt::red) << QColor(Qt::black) << 5.25;
    QTest::newRow("#0a0a0a on black: linear part") << QColor(0x0a, 0x0a, 0x0a) << QColor(Qt::black) << 1.06;
}

void TestContrast::contrastIsWcags()
{
    QFETCH(QColor, one);
    QFETCH(QColor, other);
    QFETCH(double, ratio);
    QCOMPARE(qRound(ui::contrastRatio(one, other) * 100), qRound(ratio * 100));
    QCOMPARE(qRound(ui::contrastRatio(other, one) * 100), qRound(ratio * 100));
}

void TestContrast::everyTextReadsOnItsGround_data()
{
    QTest::addColumn<QString>("openedUnder");
    QTest::addColumn<QString>("shownUnder"); // the palette after a change while the windows are open

    QTest::newRow("light") << u"light"_s << u"light"_s;
    QTest::newRow("dark") << u"dark"_s << u"dark"_s;
    QTest::newRow("light, then dark while open") << u"light"_s << u"dark"_s;
    QTest::newRow("dark, then light while open") << u"dark"_s << u"light"_s;
    QTest::newRow("a dark desktop's") << u"desktop dark"_s << u"desktop dark"_s;
    QTest::newRow("light, then a dark desktop's") << u"light"_s << u"desktop dark"_s;
    QTest::newRow("Qt's own light") << u"Fusion"_s << u"Fusion"_s;
    QTest::newRow("a mid-grey desktop's") << u"desktop mid grey"_s << u"desktop mid grey"_s;
    // A dark scheme a user picks in qt6ct, as that theme hands it to the program.
    QTest::newRow("qt6ct's darker") << DarkerScheme << DarkerScheme;
}

void TestContrast::everyTextReadsOnItsGround()
{
    QFETCH(QString, openedUnder);
    QFETCH(QString, shownUnder);
    if (shownUnder.endsWith(u".conf") && !schemeFile(shownUnder))
        QSKIP("qt6ct is not installed");
    QApplication::setPalette(paletteNamed(openedUnder));

    // A line that fell, one that rose and one just listed, then a failed download: every mark and notice shows.
    rig::Windows w;
    qint64 now = QDateTime(QDate(2026, 12, 21), QTime(10, 0)).toMSecsSinceEpoch();
    w.main->lineWatch().setClock([&now] { return now; });
    const auto line = [](const QString &player, const QString &figure, const QString &id) {
        rig::Line l;
        l.playerA = player;
        l.arbitrage = figure;
        l.id = id;
        return l;
    };
    w.serve({line(u"P1"_s, u"1"_s, u"1"_s), line(u"P2"_s, u"2"_s, u"2"_s)});
    w.refresh();
    now += 60 * 1000;
    w.serve({line(u"P1"_s, u"1.5"_s, u"1"_s), line(u"P2"_s, u"0.8"_s, u"2"_s), line(u"P3"_s, u"2.2"_s, u"3"_s)});
    w.refresh();
    QCOMPARE(w.listed(), 3);
    w.select(0);
    w.main->openPlanner();
    ui::PlannerWindow *planner = w.main->planner().window();
    QVERIFY(planner);

    ui::TradeWindows bookmakers;
    ui::placeTrades(rig::tradeInput(u"Alpha Bet"_s, u"Omega"_s), bookmakers);
    QCOMPARE(int(bookmakers.windows().size()), 2);

    QTemporaryDir dir;
    store::LocalDatabase database(dir.filePath(u"local.sqlite"_s));
    journal::Journal journal(database);
    journal.record(trade());
    ui::JournalWindow journalWindow(journal);
    journalWindow.show();

    QApplication::setPalette(paletteNamed(shownUnder));
    QCoreApplication::processEvents();

    QList<QWidget *> windows{w.main.get(), w.options.get(), planner, &journalWindow};
    for (ui::BookmakerWindow *window : bookmakers.windows())
        windows << window;
    QList<Reading> readings = marksOf(w.main.get(), w.grid());
    QVERIFY2(readings.size() >= 4, "three marks and two coloured figures beside the chosen line");
    for (QWidget *window : windows) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        readings << controlsOf(window);
    }

    // The failure notice, as a failed download shows it over the same windows.
    w.serve(rig::answer(500, {}));
    w.refresh();
    auto *notice = w.mainChild<QLabel>(QLatin1StringView(ui::mainwindow::failureNotice));
    QVERIFY(notice && notice->isVisible());
    readings << controlsOf(w.main.get());

    // The coloured texts are among them, so a colour that drifts off its ground is seen.
    int inked = 0;
    for (QWidget *window : windows)
        for (QWidget *widget : window->findChildren<QWidget *>())
            inked += ui::textInk(widget).has_value() && widget->isVisibleTo(window);
    QVERIFY2(inked >= 20, qPrintable(u"%1 coloured texts"_s.arg(inked)));

    const QStringList faults = unreadable(readings);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestContrast::ownPalettesRead_data()
{
    QTest::addColumn<ui::Scheme>("scheme");
    QTest::addColumn<QPalette::ColorRole>("text");
    QTest::addColumn<QPalette::ColorRole>("ground");

    using P = QPalette;
    const struct
    {
        const char *name;
        P::ColorRole text, ground;
    } pairs[] = {{"window text", P::WindowText, P::Window},       {"text", P::Text, P::Base},
                 {"alternate rows", P::Text, P::AlternateBase},   {"buttons", P::ButtonText, P::Button},
                 {"selection", P::HighlightedText, P::Highlight}, {"tooltips", P::ToolTipText, P::ToolTipBase},
                 {"placeholders", P::PlaceholderText, P::Base},   {"links", P::Link, P::Base},
                 {"links on the window", P::Link, P::Window}};
    for (const auto &[scheme, schemeName] : {std::pair{ui::Scheme::Light, "light"}, {ui::Scheme::Dark, "dark"}})
        for (const auto &pair : pairs)
            QTest::addRow("%s: %s", schemeName, pair.name) << scheme << pair.text << pair.ground;
}

void TestContrast::ownPalettesRead()
{
    QFETCH(ui::Scheme, scheme);
    QFETCH(QPalette::ColorRole, text);
    QFETCH(QPalette::ColorRole, ground);
    const QPalette palette = ui::applicationPalette(scheme);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const double ratio = ui::contrastRatio(palette.color(group, text), palette.color(group, ground));
        QVERIFY2(ratio >= ui::MinimumContrast,
                 qPrintable(u"%1 on %2: %3"_s.arg(hex(palette.color(group, text)), hex(palette.color(group, ground)))
                                .arg(ratio, 0, 'f', 2)));
    }
    // Dark means dark: light text on every ground.
    QCOMPARE(ui::isDarkGround(palette.color(QPalette::Window)), scheme == ui::Scheme::Dark);
    QCOMPARE(ui::isDarkGround(palette.color(QPalette::Base)), scheme == ui::Scheme::Dark);
}

void TestContrast::inksReadOnAnyGround_data()
{
    QTest::addColumn<QColor>("ground");
    // The ends, the grey where black and white read equally, and grounds either side of it, tinted too.
    for (const char *name : {"#ffffff", "#000000", "#767676", "#777777", "#808080", "#5a5a5a", "#eef1f5", "#1f2329",
                             "#d7f2dc", "#1d3a26", "#2f6bb0", "#ffff00", "#0000ff", "#c62828", "#3d3d3d", "#424245"})
        QTest::newRow(name) << QColor(QLatin1StringView(name));
}

void TestContrast::inksReadOnAnyGround()
{
    QFETCH(QColor, ground);
    using I = ui::Ink;
    for (I ink : {I::Caption, I::Hover, I::Figure, I::Alert, I::Gain, I::Loss, I::Name, I::Stake, I::Muted}) {
        const QColor colour = ui::inkOn(ink, ground);
        QVERIFY2(ui::contrastRatio(colour, ground) >= ui::MinimumContrast,
                 qPrintable(u"ink %1: %2 on %3"_s.arg(int(ink)).arg(hex(colour), hex(ground))));
    }
    for (auto change : {store::LineChange::New, store::LineChange::Up, store::LineChange::Down})
        QVERIFY(ui::contrastRatio(ui::markColour(change, ground), ground) >= ui::MinimumContrast);
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
