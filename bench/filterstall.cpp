/*
 * Measures how long the window thread is blocked while a word is typed into the filter field of a
 * long list and then erased. A database is filled and listed first, and its snapshot goes to a
 * real filter bar and grid in a shown window. Keys are then sent from a hand-driven event loop on
 * the same thread as a short timer, so work that holds up the loop shows as a gap between ticks.
 * Typing has to come before erasing, which starts from the full word. The two longest gaps decide
 * the printed verdicts and the return value.
 */
#include "bench/filterstall.h"

#include "bench/benchdb.h"
#include "bench/feedbody.h"
#include "bench/ourrefresh.h"
#include "store/lines.h"
#include "ui/linewatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// A team of the generated feed: its first letters match most lines, the whole word a few.
constexpr char16_t typedWord[] = u"riverside uni";
constexpr int keyPauseMs = 80; // a fast typist
// The limit for each of the two passes, used for the printed verdict and for the return value
// alike.
constexpr double goalMs = 50;

// What one pass over a list of keys measured.
struct Typing
{
    double longestStallMs = 0; // the largest gap between the ticker's ticks
    double longestKeyMs = 0;   // from a key sent to the grid painted again
    int shownAfter = -1;       // the grid's rows once the keys are done
};

// Notes when the grid's rows are painted.
class PaintWatch final : public QObject
{
public:
    // An item view paints its rows in the viewport, so the filter is installed there and not on
    // the view itself.
    explicit PaintWatch(QWidget *viewport) : m_viewport(viewport) { viewport->installEventFilter(this); }
    bool painted() const { return m_painted; }
    void reset() { m_painted = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs before the widget paints. typeKeys looks at the flag after processEvents
        // has returned, when that paint is done.
        if (watched == m_viewport && event->type() == QEvent::Paint)
            m_painted = true;
        // Returning false lets the event go on to the viewport, which would otherwise stay
        // unpainted.
        return false;
    }

private:
    QWidget *m_viewport;
    bool m_painted = false;
};

// sendEvent delivers directly, so whatever the field does at once in answer to the key has run by
// the time this returns and counts towards the stall.
void sendKey(QLineEdit *field, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

// Sends the keys one by one, keyPauseMs apart, and runs the window's event loop until every key has been
// answered with a paint and a second has passed with nothing left to do.
Typing typeKeys(QLineEdit *field, QTableView *grid, const std::vector<std::pair<int, QString>> &keys)
{
    PaintWatch watch(grid->viewport());
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    // Ticks cannot arrive while the thread is busy, so the distance between two of them shows the
    // blockage. A free thread gives about 5 ms; 60 ms of work gives a gap of at least 60 ms.
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    Typing result;
    std::size_t next = 0;
    // The time of the key still waiting for a paint, or -1 when there is none.
    qint64 sentAt = -1;
    clock.start();
    ticker.start();
    QElapsedTimer pace;
    pace.start();
    qint64 quietSince = 0;
    while (true) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 now = clock.nsecsElapsed();
        if (sentAt >= 0 && watch.painted()) {
            // The time runs to the return of processEvents, so it takes in the whole paint and
            // other events handled in the same round.
            result.longestKeyMs = std::max(result.longestKeyMs, double(now - sentAt) / 1e6);
            sentAt = -1;
        } else if (sentAt >= 0 && now - sentAt > 1'000'000'000) {
            sentAt = -1; // a key that left the rows as they were needs no paint
        }
        // Keys go out by the pace alone, even when the last one has had no paint yet. sentAt then
        // moves on to the new key, and the earlier one gets no time of its own.
        if (next < keys.size() && pace.elapsed() >= keyPauseMs) {
            // Reset before the key is sent, so that a paint made while it is being handled still
            // counts.
            watch.reset();
            sentAt = clock.nsecsElapsed();
            sendKey(field, keys[next].first, keys[next].second);
            ++next;
            pace.restart();
            quietSince = now;
        }
        // Ends once the last key has been painted or given up and more than a second has passed
        // since it was sent, which leaves time for delayed work to show up as a gap.
        if (next == keys.size() && sentAt < 0 && now - quietSince > 1'000'000'000)
            break;
        if (now > 900'000'000'000)
            throw std::runtime_error("the filter did not settle within a quarter of an hour");
    }
    ticker.stop();
    // Adds the stretch since the last tick, which no later tick would measure.
    result.longestStallMs = double(std::max(longest, clock.nsecsElapsed() - last)) / 1e6;
    result.shownAfter = grid->model()->rowCount();
    return result;
}

// Prints one tab-separated result line. The verdict uses the unrounded time, so 50.04 is shown as
// 50.0 ms and still fails.
void row(const QString &name, double ms)
{
    const QStringList fields{name,
                             QStringLiteral("%1 ms").arg(QString::number(ms, 'f', 1)),
                             QStringLiteral("-"),
                             QStringLiteral("-"),
                             QStringLiteral("<= %1 ms").arg(QString::number(goalMs, 'f', 0)),
                             ms <= goalMs ? QStringLiteral("pass") : QStringLiteral("FAIL")};
    std::printf("%s\n", qPrintable(fields.join(u'\t')));
    std::fflush(stdout);
}

} // namespace

int runFilterStall(int argc, char *argv[], bool quick, int onlyLines)
{
    QApplication application(argc, argv);
    // A line count given by the caller wins over quick.
    const int lines = onlyLines > 0 ? onlyLines : quick ? 10000 : 380000;
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const QString path = dir.filePath(QStringLiteral("main.mdb"));
    createDatabase(path);
    OurRefresh refresh(path);
    refresh.refresh(makeFeedBody(lines, providerNames(path)), 100);
    const std::shared_ptr<const store::LineSnapshot> listed = refresh.model().snapshot();
    // The count must be exact, because the grid is later expected to show this many rows again.
    if (!listed || listed->size() != std::size_t(lines))
        throw std::runtime_error("the filter benchmark did not list every line");

    // The main window's share: its grid and the strip under it, at its default size.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new QTableView(&window);
    layout->addWidget(grid, 1);
    store::LineModel model;
    ui::LineWatch::Controls controls;
    controls.window = &window;
    controls.grid = grid;
    controls.lines = &model;
    ui::LineWatch watch(controls);
    layout->addWidget(watch.bar());
    window.resize(1200, 800);
    window.show();
    // As the refresh hands the list over: with its marks and the texts the filter searches, folded on the
    // refresh's worker thread.
    ui::LineWatch::HistoryOutcome outcome;
    outcome.marks.summary.lines = listed->size();
    // Folding is timed on its own and ends before the first key, so it does not enter the stall.
    QElapsedTimer folding;
    folding.start();
    outcome.texts = std::make_shared<const ui::FilterTexts>(*listed);
    const double foldingMs = double(folding.nsecsElapsed()) / 1e6;
    watch.openLines(listed, outcome);
    QElapsedTimer settle; // the first layout and paint are not the filter's
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The field is looked up by its object name, which must stay the same in the filter bar.
    auto *field = watch.bar()->findChild<QLineEdit *>(QStringLiteral("lineFilter"));
    if (!field)
        throw std::runtime_error("no filter field");

    std::vector<std::pair<int, QString>> letters;
    // Qt numbers its letter keys in alphabetical order: r is 17 after a, which gives Key_R. The
    // word may therefore hold only lower-case letters and spaces.
    for (const char16_t letter : std::u16string_view(typedWord))
        letters.emplace_back(letter == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A + (letter - u'a')),
                             QString(QChar(letter)));
    // One Backspace for each letter, so the field ends up empty.
    const std::vector<std::pair<int, QString>> erasing(letters.size(), {int(Qt::Key_Backspace), QString()});
    const Typing typed = typeKeys(field, grid, letters);
    const Typing erased = typeKeys(field, grid, erasing);
    // Times count only if the filter worked: the word must leave some lines but not all, and
    // erasing it must empty the field and bring every line back.
    if (field->text() != QString() || erased.shownAfter != lines || typed.shownAfter <= 0 || typed.shownAfter >= lines)
        throw std::runtime_error("the filter showed " + std::to_string(typed.shownAfter) + " lines, then " +
                                 std::to_string(erased.shownAfter));

    const QString size = QLocale(QLocale::English).toString(lines);
    row(QStringLiteral("Longest window stall while a filter word is typed, %1 lines").arg(size), typed.longestStallMs);
    row(QStringLiteral("Longest window stall while it is erased by Backspace, %1 lines").arg(size),
        erased.longestStallMs);
    std::printf("#note\tFilter: \"%s\" (%d letters) typed into the filter field %d ms apart, then erased by "
                "Backspace, over %s lines; the stall is the largest gap between the ticks of a 5 ms timer on the "
                "window thread from the first key until a second after the grid settles. From a key to the grid "
                "painted again took at most %.1f ms typing, %.1f ms erasing; the word leaves %d lines shown. "
                "Folding the texts the filter searches took %.1f ms, on the refresh's worker thread.\n",
                qPrintable(QString::fromUtf16(typedWord)), int(letters.size()), keyPauseMs, qPrintable(size),
                typed.longestKeyMs, erased.longestKeyMs, typed.shownAfter, foldingMs);
    std::fflush(stdout);
    return typed.longestStallMs <= goalMs && erased.longestStallMs <= goalMs ? 0 : 1;
}

} // namespace bench
