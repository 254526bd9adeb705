#pragma once

// The windows' test rig: the real main and options windows over a fresh database, fed by a loopback server, as
// start-up wires them; the panel Place Trades reads; message boxes, error reports and opened links recorded
// instead of shown.

#include "feed/httpclient.h"
#include "feed/refreshcycle.h"
#include "store/store.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"
#include "ui/bookmakerwindow.h"
#include "ui/guard.h"
#include "ui/mainwindow.h"
#include "ui/messagebox.h"
#include "ui/optionswindow.h"
#include "ui/placetrades.h"
#include "ui/tradeline.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <memory>

// The main window's object names, as the tests look its controls up.
namespace mw = ui::mainwindow;

namespace rig {

// "name=text" for a bookmaker window's cell: how tables of expected cells are written.
inline QString cellIs(ui::Cell cell, ui::Side side, const QString &text)
{
    return ui::bookmakerwindow::cellName(cell, side) + u'=' + text;
}

// One feed record as the data server writes it.
struct Line
{
    QString arbitrage = QStringLiteral("1.5");
    QString date = QStringLiteral("01/02");
    QString bookmakerA = QStringLiteral("Alpha Bet");
    QString playerA = QStringLiteral("Team A");
    QString oddsA = QStringLiteral("2.1");
    QString bookmakerB = QStringLiteral("Omega");
    QString playerB = QStringLiteral("Team B");
    QString oddsB = QStringLiteral("2.05");
    QString draw = QStringLiteral("Draw"); // the draw's bookmaker on a three-way line
    QString oddsD = QStringLiteral("NA");
    QString id = QStringLiteral("1");

    QByteArray record() const
    {
        const auto quoted = [](QString text) -> QString {
            return QStringLiteral("'") + text.replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
        };
        const QStringList values{arbitrage,
                                 quoted(QStringLiteral("Soccer")),
                                 quoted(date),
                                 quoted(bookmakerA),
                                 quoted(playerA),
                                 quoted(oddsA),
                                 quoted(QStringLiteral("48")),
                                 quoted(bookmakerB),
                                 quoted(playerB),
                                 quoted(oddsB),
                                 quoted(QStringLiteral("49")),
                                 quoted(draw),
                                 quoted(oddsD),
                                 quoted(QStringLiteral("0")),
                                 quoted(id)};
        return QString(u'(' + values.join(u',') + QStringLiteral(");\n")).toUtf8();
    }
};

inline testsupport::TestResponse answer(int status, const QByteArray &body)
{
    testsupport::TestResponse response;
    response.status = status;
    response.body = body;
    return response;
}

inline QByteArray body(const QList<Line> &lines)
{
    QByteArray text;
    for (const Line &line : lines)
        text += line.record();
    return text;
}

// The worked examples: a two-way line and a three-way line at 500.
inline Line twoWay()
{
    return {};
}

inline Line threeWay()
{
    Line line;
    line.arbitrage = QStringLiteral("2.5");
    line.playerA = QStringLiteral("Home");
    line.oddsA = QStringLiteral("3.2");
    line.playerB = QStringLiteral("Away");
    line.oddsB = QStringLiteral("3.6");
    line.oddsD = QStringLiteral("3.4");
    line.id = QStringLiteral("2");
    return line;
}

// Records what the windows would have shown in boxes, and error reports, for as long as it lives.
class Boxes final
{
public:
    Boxes()
    {
        ui::MessageBox::setHook([this](const ui::ShownMessage &message) {
            shown << message;
            if (whenShown)
                whenShown(message);
        });
        ui::ErrorHandler::install([this](const QString &message) { errors << message; });
    }
    ~Boxes()
    {
        ui::MessageBox::setHook({});
        ui::ErrorHandler::install({});
    }
    Q_DISABLE_COPY_MOVE(Boxes)

    QStringList texts() const
    {
        QStringList result;
        for (const ui::ShownMessage &message : shown)
            result << message.text;
        return result;
    }

    QList<ui::ShownMessage> shown;
    QStringList errors;
    // Runs as each box would show, to see what the windows show behind it.
    std::function<void(const ui::ShownMessage &)> whenShown;
};

// The text a tooltip shows: Qt reads a tooltip as markup whenever it looks like markup.
inline QString toolTipShows(const QString &toolTip)
{
    QTextDocument document;
    if (Qt::mightBeRichText(toolTip))
        document.setHtml(toolTip);
    else
        document.setPlainText(toolTip);
    return document.toPlainText();
}

// The main window's panel after the split of the two-way worked example, as Place Trades reads it.
inline ui::TradeLine tradeInput(const QString &bookmakerA, const QString &bookmakerB,
                                const QString &oddsA = QStringLiteral("2.1"),
                                const QString &oddsB = QStringLiteral("2.05"))
{
    ui::TradeLine line;
    line.tradeAmount = QStringLiteral("500");
    line.a = {bookmakerA,
              QStringLiteral("Arsenal"),
              oddsA,
              QStringLiteral("http://127.0.0.1:1/") + ui::bookmakerWindowName(bookmakerA),
              QStringLiteral("246.99"),
              QStringLiteral("18.68")};
    line.b = {bookmakerB,
              QStringLiteral("Chelsea"),
              oddsB,
              QStringLiteral("http://127.0.0.1:1/") + ui::bookmakerWindowName(bookmakerB),
              QStringLiteral("253.01"),
              QStringLiteral("18.67")};
    return line;
}

inline QList<testsupport::TestBookmaker> defaultBookmakers()
{
    return {{QStringLiteral("Alpha Bet"), QStringLiteral("http://alpha.example/")},
            {QStringLiteral("Omega"), QStringLiteral("https://omega.example/bet?x=1")},
            {QStringLiteral("O'Brien Sports"), QStringLiteral("http://obrien.example/")},
            {QStringLiteral("Zeta"), QStringLiteral("http://zeta.example/")}};
}

struct Settings
{
    QList<testsupport::TestBookmaker> bookmakers = defaultBookmakers();
    int refrate = 1;
    double defamount = 500;
    double arblevel = 100;
    QStringList sql; // run on the database before the windows open it
};

class Windows final
{
public:
    explicit Windows(const Settings &settings = {})
        : db(settings.bookmakers, settings.refrate, settings.defamount, settings.arblevel), store(db.path())
    {
        for (const QString &statement : settings.sql)
            db.exec(statement);
        store.open();
        const QUrl feedUrl = feed::buildRequestUrl(server.baseUrl().toString(), QStringLiteral("getdata.php"),
                                                   {{QStringLiteral("username"), QStringLiteral("tester")}});
        main = std::make_unique<ui::MainWindow>(store, http, feedUrl, QStringLiteral("Test Lines"));
        main->setUrlOpener([this](const QUrl &url) { opened << url; });
        options = std::make_unique<ui::OptionsWindow>(store, main->cycle());
        main->setOptionsWindow(options.get());
        main->show();
    }
    Q_DISABLE_COPY_MOVE(Windows)

    void serve(const QList<Line> &lines) { serve(answer(200, body(lines))); }
    void serve(testsupport::TestResponse response) { server.respond("/getdata.php", std::move(response)); }

    // One download now, whatever the countdown says (this also starts the countdown); returns once the
    // answer has been handled.
    void refresh()
    {
        main->cycle().restart();
        main->cycle().tick();
    }

    template <typename T> T *mainChild(QLatin1StringView name) const { return main->findChild<T *>(name); }
    template <typename T> T *optionsChild(QLatin1StringView name) const { return options->findChild<T *>(name); }
    // The text a label or a field of the main window shows.
    QString text(const QString &name) const
    {
        if (auto *label = main->findChild<QLabel *>(name))
            return label->text();
        if (auto *edit = main->findChild<QLineEdit *>(name))
            return edit->text();
        return QStringLiteral("<no control %1>").arg(name);
    }
    QTableView *grid() const { return mainChild<QTableView>(mw::grid); }
    int listed() const { return grid()->model()->rowCount(); }
    void select(int row) const { grid()->setCurrentIndex(grid()->model()->index(row, 0)); }

    Boxes boxes; // first, so it outlives the windows' last messages
    testsupport::TestDatabase db;
    testsupport::TestServer server;
    store::Store store;
    feed::HttpClient http;
    std::unique_ptr<ui::MainWindow> main;
    std::unique_ptr<ui::OptionsWindow> options;
    QList<QUrl> opened;

private:
    static int &serial()
    {
        static int value = 0;
        return value;
    }
};

} // namespace rig

Q_DECLARE_METATYPE(rig::Line)
