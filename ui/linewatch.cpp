#include "ui/linewatch.h"

#include "ui/elidedlabel.h"

#include "feed/refreshcycle.h"
#include "store/lines.h"
#include "store/localdb.h"
#include "store/writefailure.h"
#include "ui/alerts.h"
#include "ui/guard.h"
#include "ui/linemarks.h"
#include "ui/style.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSettings>
#include <QShortcut>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

namespace ui {

namespace {

using store::Column;

// Adds the key to a control's tooltip, after whatever the tooltip already says.
void tellKey(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    // The tooltip may already be a plain text made safe for display (rich text); either way the result stays
    // plain text to Qt, so nothing in it is ever read as markup.
    const QString tip = widget->toolTip();
    if (Qt::mightBeRichText(tip))
        widget->setToolTip(tip + u"<br>" + text.toHtmlEscaped());
    else
        widget->setToolTip(plainToolTip(tip.isEmpty() ? text : tip + QChar(10) + text));
    // A screen reader says the tooltip as it stands, markup and all, where the control has no description.
    QTextDocument plain;
    plain.setHtml(widget->toolTip());
    widget->setAccessibleDescription(plain.toPlainText());
}

} // namespace

struct LineWatch::HistoryDatabase
{
    explicit HistoryDatabase(const QString &path) : local(path), lines(local.db()) {}
    store::LocalDatabase local;
    store::LineHistory lines;
};

LineWatch::LineWatch(const Controls &controls, QObject *parent)
    : QObject(parent), m_window(controls.window), m_grid(controls.grid), m_lines(*controls.lines),
      m_cycle(controls.cycle), m_runPlaceTrades(controls.runPlaceTrades)
{
    // Until the program names its own database, the history lives in memory for this run.
    m_history = std::make_shared<HistoryDatabase>(QStringLiteral(":memory:"));

    m_filter = new LineFilter(m_lines, this);
    m_grid->setModel(m_filter);
    // The row indicator carries the marks: as wide as "▼ 59 min" beside the current row's arrow.
    QHeaderView *former = m_grid->verticalHeader();
    auto *rows = new LineMarkHeader(m_grid);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(former->minimumSectionSize());
    rows->setDefaultSectionSize(former->defaultSectionSize());
    const QString widest = markText({0, store::LineChange::New, 0}, 59 * 60 * 1000); // "NEW 59 min"
    rows->setFixedWidth(14 + rows->fontMetrics().horizontalAdvance(widest) + 8);

    rows->setObjectName(linewatch::lineMarks);
    m_grid->setVerticalHeader(rows);
    m_grid->setSortingEnabled(true);
    // The arrow of a sorted column takes room from its title: shown only for an order the user chose.
    QHeaderView *columns = m_grid->horizontalHeader();
    columns->setSortIndicator(int(Column::Arbitrage), Qt::AscendingOrder);
    columns->setSortIndicatorShown(false);
    connect(columns, &QHeaderView::sortIndicatorChanged, this, [columns](int section, Qt::SortOrder order) {
        columns->setSortIndicatorShown(section != int(Column::Arbitrage) || order != Qt::AscendingOrder);
    });

    setupBar();
    setupKeys(controls);

    // The line the user made current, by identity: the refresh empties the list before the new one arrives, so
    // it is noted as it changes, not read when the new list comes. A line the program made current is not a
    // choice: without one, each refresh makes the first line current.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_selecting)
                    return;
                if (const store::LineMark *mark = m_filter->markOfSourceRow(sourceRow(current)))
                    m_kept = mark->identity;
            });

    m_ageTimer.setInterval(5000);
    connect(&m_ageTimer, &QTimer::timeout, this, [this] {
        m_grid->viewport()->update();
        m_grid->verticalHeader()->viewport()->update();
    });
    m_ageTimer.start();
    installHistoryStep();
    if (m_cycle) {
        connect(m_cycle, &feed::RefreshCycle::refreshFailed, this, [this](const QString &at) {
            m_refreshFailedAt = at;
            showSummary();
        });
    }
}

LineWatch::~LineWatch()
{
    if (m_cycle)
        m_cycle->setSnapshotStep({});
}

void LineWatch::setupBar()
{
    m_bar = new QWidget;
    m_bar->setObjectName(linewatch::lineBar);
    m_filterEdit = new QLineEdit(m_bar);
    m_filterEdit->setObjectName(linewatch::lineFilter);
    m_filterEdit->setPlaceholderText(tr("Filter: sport, player, bookmaker"));
    m_filterEdit->setClearButtonEnabled(true);
    for (QToolButton *clear : m_filterEdit->findChildren<QToolButton *>())
        clear->setAccessibleName(tr("Clear the filter"));
    m_filterEdit->setAccessibleName(tr("Filter the lines by sport, player or bookmaker"));
    m_filterEdit->setToolTip(tr("Keeps the lines whose sport, players or bookmakers contain the text "
                                "(Ctrl+F)"));
    m_filterEdit->setFixedWidth(230);
    m_settingsButton = new QToolButton(m_bar);
    m_settingsButton->setObjectName(linewatch::lineSettings);
    m_settingsButton->setText(tr("Alerts..."));
    m_settingsButton->setAccessibleName(tr("Alerts and hidden lines"));
    m_settingsButton->setToolTip(tr("Alert on new lines at or above a figure; hide lines below one"));
    m_summary = new ElidedLabel(QString(), m_bar, Qt::ElideMiddle);
    m_summary->setObjectName(linewatch::lineSummary);
    m_summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A longer summary ("12 of 380,000 lines shown", a failure) is cut where the strip ends, never widening the
    // window; the whole text shows on hover.
    m_summary->setMinimumWidth(1);

    auto *layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(4, 2, 6, 2);
    layout->setSpacing(6);
    layout->addWidget(m_filterEdit);
    layout->addWidget(m_settingsButton);
    layout->addWidget(m_summary, 1);

    connect(m_filterEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        guarded([&] {
            m_filter->setFilterText(text);
            keepACurrentLine();
            showSummary();
        });
    });
    connect(m_settingsButton, &QToolButton::clicked, this, [this] { guarded([&] { showSettings(); }); });
}

void LineWatch::setupKeys(const Controls &controls)
{
    QWidget *window = controls.window;
    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window);
    connect(find, &QShortcut::activated, this, [this] {
        m_filterEdit->setFocus(Qt::ShortcutFocusReason);
        m_filterEdit->selectAll();
    });
    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), window);
    connect(refresh, &QShortcut::activated, this, [this] { guarded([&] { refreshNow(); }); });
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto *enter = new QShortcut(QKeySequence(key), m_grid, nullptr, nullptr, Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            if (m_grid->selectionModel()->currentIndex().isValid() && m_runPlaceTrades)
                m_runPlaceTrades();
        });
    }
    tellKey(controls.placeTrades, tr("Enter on a line places its trades"));
    tellKey(controls.countdown, tr("F5 requests the lines now"));
}

void LineWatch::openHistory(const QString &localDatabasePath)
{
    m_history = std::make_shared<HistoryDatabase>(localDatabasePath);
    installHistoryStep();
}

void LineWatch::installHistoryStep()
{
    if (!m_cycle)
        return;
    // The settings and the clock as they are now: a refresh takes its step when it starts, so a change made
    // while it runs applies from the next refresh on, and the worker never reads what the window thread writes.
    m_cycle->setSnapshotStep([history = m_history, clock = m_filter->clock(),
                              threshold = m_settings.alertThreshold()](const store::LineSnapshot &lines) -> std::any {
        HistoryOutcome outcome;
        outcome.texts = std::make_shared<const FilterTexts>(lines);
        try {
            outcome.marks = history->lines.record(lines, clock(), threshold);
        } catch (const store::Failure &failure) {
            outcome.failure = failure.message();
            outcome.marksUnavailable = store::writeProblemShortText(store::writeProblemOf(failure));
            outcome.marks.summary.lines = lines.size();
            outcome.marks.summary.at = clock();
        }
        return outcome;
    });
}

void LineWatch::setSettings(std::unique_ptr<QSettings> settings)
{
    m_store = std::move(settings);
    const MarkSettings loaded = m_store ? MarkSettings::load(*m_store) : MarkSettings{};
    m_settings = loaded;
    m_filter->setHideBelow(m_settings.hideBelow);
    m_filter->setHideLimited(m_settings.hideLimited);
    installHistoryStep();
    keepACurrentLine();
    showSummary();
}

void LineWatch::setNotifier(std::unique_ptr<DesktopNotifier> notifier)
{
    m_notifier = std::move(notifier);
}

void LineWatch::setClock(LineFilter::Clock clock)
{
    m_filter->setClock(std::move(clock));
    installHistoryStep();
}

void LineWatch::applySettings(const MarkSettings &settings)
{
    m_settings = settings;
    if (m_store)
        m_settings.save(*m_store);
    m_filter->setHideBelow(m_settings.hideBelow);
    m_filter->setHideLimited(m_settings.hideLimited);
    installHistoryStep();
    keepACurrentLine();
    showSummary();
}

void LineWatch::openLines(std::shared_ptr<const store::LineSnapshot> lines, const std::any &historyOutcome)
{
    if (lines && std::any_cast<feed::RefreshCycle::StoredLines>(&historyOutcome)) {
        openStoredLines(*lines);
    } else {
        store::LineMarks marks;
        std::shared_ptr<const FilterTexts> texts;
        m_marksUnavailable.clear();
        if (const auto *outcome = std::any_cast<HistoryOutcome>(&historyOutcome)) {
            marks = outcome->marks;
            texts = outcome->texts;
            // The lines still show, unmarked; the failure is told once, not at every refresh until one succeeds.
            if (!outcome->failure.isEmpty() && !m_historyFailing)
                ErrorHandler::report(outcome->failure);
            m_historyFailing = !outcome->failure.isEmpty();
            m_marksUnavailable = outcome->marksUnavailable;
        } else if (lines) {
            marks.summary.lines = lines->size();
            marks.summary.at = m_filter->now();
        }
        m_refreshFailedAt.clear();
        m_linesOf = marks.summary.at;
        m_marks = std::make_shared<const store::LineMarks>(std::move(marks));
        m_filter->setMarks(m_marks);
        m_filter->setTexts(std::move(texts));
    }
    const std::optional<std::uint64_t> kept = m_kept;
    const std::shared_ptr<const store::LineMarks> shared = m_marks;
    m_lines.setSnapshot(lines);
    showSummary();

    if (lines && !shared->alerts.empty() && !std::any_cast<feed::RefreshCycle::StoredLines>(&historyOutcome))
        alert(*lines, shared->alerts);

    if (m_filter->rowCount() == 0)
        return;
    const int row = kept ? m_filter->rowOfIdentity(*kept) : -1;
    if (row >= 0) {
        selectRow(row, true);
    } else {
        m_kept.reset();
        selectRow(0, false);
        m_grid->scrollToTop();
    }
}

int LineWatch::sourceRow(const QModelIndex &gridIndex) const
{
    if (!gridIndex.isValid() || gridIndex.model() != m_filter)
        return -1;
    return m_filter->mapToSource(gridIndex).row();
}

// The lines of a failed refresh: those the file still holds, which keep the marks of the refresh before when they
// are the same lines, row for row (the file holds what that refresh wrote).
void LineWatch::openStoredLines(const store::LineSnapshot &lines)
{
    const bool same = m_marks && m_marks->marks.size() == lines.size() && [&] {
        for (std::size_t row = 0; row < lines.size(); ++row) {
            if (m_marks->marks[row].identity != lines.identity(row))
                return false;
        }
        return true;
    }();
    if (same)
        return; // marks, their time and why any are missing stay as they were
    store::LineMarks marks;
    marks.summary.lines = lines.size();
    m_marks = std::make_shared<const store::LineMarks>(std::move(marks));
    m_linesOf.reset();
    m_marksUnavailable.clear();
    m_filter->setMarks(m_marks);
    m_filter->setTexts(nullptr);
}

QString LineWatch::summaryText() const
{
    if (!m_refreshFailedAt.isEmpty())
        return failedRefreshText();
    if (!m_marks)
        return {};
    const store::RefreshSummary &summary = m_marks->summary;
    const QString dot = QStringLiteral(" \u00B7 ");
    const QString updated =
        tr("updated %1").arg(QDateTime::fromMSecsSinceEpoch(summary.at).toString(QStringLiteral("HH:mm:ss")));
    // Counts that were not worked out are not shown.
    if (!m_marksUnavailable.isEmpty())
        return shownLinesText(summary.lines) + dot + tr("marks unavailable: %1").arg(m_marksUnavailable) + dot +
               updated;
    return shownLinesText(summary.lines) + dot + tr("%1 new").arg(summary.added) + dot +
           tr("%1 changed").arg(summary.changed) + dot + tr("%1 gone").arg(summary.gone) + dot + updated;
}

// "80 lines", "12 of 80 lines shown" or "No line matches 'xyz'", as the grid shows them.
QString LineWatch::shownLinesText(std::size_t lines) const
{
    const int shown = m_filter->rowCount();
    const int listed = m_filter->listedCount();
    if (m_lines.isOpen() && shown == 0 && !m_filter->filterText().isEmpty())
        return tr("No line matches '%1'").arg(m_filter->filterText());
    if (m_lines.isOpen() && shown < listed)
        return tr("%1 of %2 lines shown").arg(shown).arg(listed);
    return tr("%1 lines").arg(lines);
}

// "Refresh failed at 10:22:27 · showing the 50 lines of 10:21:07": no counts of a refresh that did not happen.
QString LineWatch::failedRefreshText() const
{
    const QString dot = QStringLiteral(" \u00B7 ");
    const QString failed = tr("Refresh failed at %1").arg(m_refreshFailedAt) + dot;
    const int listed = m_filter->listedCount();
    if (!m_lines.isOpen() || listed == 0)
        return failed + tr("no lines shown");
    QString text =
        failed + (m_linesOf ? tr("showing the %1 lines of %2")
                                  .arg(listed)
                                  .arg(QDateTime::fromMSecsSinceEpoch(*m_linesOf).toString(QStringLiteral("HH:mm:ss")))
                            : tr("showing the %1 lines stored before").arg(listed));
    if (m_filter->rowCount() < listed)
        text += dot + shownLinesText(std::size_t(listed));
    return text;
}

void LineWatch::showSummary()
{
    m_summary->setText(summaryText());
}

void LineWatch::showSettings()
{
    MarkSettingsDialog dialog(m_settings, m_window, m_openCurrencies);
    if (dialog.exec() == QDialog::Accepted)
        applySettings(dialog.settings());
}

void LineWatch::refreshNow()
{
    if (!m_cycle || m_cycle->isRequesting())
        return;
    m_cycle->restart();
    m_cycle->tick();
}

void LineWatch::keepACurrentLine()
{
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    if (current.isValid()) {
        m_grid->scrollTo(current);
        return;
    }
    if (m_filter->rowCount() > 0)
        selectRow(0, true);
}

void LineWatch::selectRow(int row, bool scrollToIt)
{
    const QModelIndex index = m_filter->index(row, int(Column::Arbitrage));
    const QScopedValueRollback selecting(m_selecting, true);
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (scrollToIt)
        m_grid->scrollTo(index);
}

void LineWatch::alert(const store::LineSnapshot &lines, const std::vector<std::size_t> &rows)
{
    const QString text = alertText(lines, rows);
    if (m_window)
        QApplication::alert(m_window);
    if (!m_notifier)
        m_notifier = std::make_unique<DesktopNotifier>();
    m_notifier->notify(tr("New arbitrage lines"), text);

    emit alerted(text);
}

} // namespace ui
