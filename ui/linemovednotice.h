#pragma once

// A window that shows one line (the planner, a bookmaker window) keeps the odds it was filled with: a refresh
// never changes its figures behind the trader's back. This unit tells such a window what each refresh says about
// its line, in one line at the top of the window: "Odds moved at 10:42:07: 1.793 → 1.788 · Use the new odds", or
// "No longer listed since 10:42:07"; and it asks before a trade is recorded from a window whose line moved or went.
//
// The line is followed by its identity across refreshes (store/lineidentity.h: sport, date, both players, both
// bookmakers, bookmaker names without regard to ASCII case); its odds are compared by value, so "1.79" and
// "1.790" are the same odds.

#include <QDateTime>
#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace feed {
class RefreshCycle;
} // namespace feed

namespace store {
class LineSnapshot;
} // namespace store

// The object names of the notice's controls: tests, screen-reader names and saved settings use them.
namespace ui::linemovednotice {
inline constexpr QLatin1StringView notice{"lineNotice"};
inline constexpr QLatin1StringView noticeText{"lineNoticeText"};
inline constexpr QLatin1StringView useNewOdds{"useNewOdds"};
} // namespace ui::linemovednotice

namespace ui {

class PlannerLauncher;
struct TradeLine;

// One outcome of the line a window shows.
struct ShownOutcome
{
    QString name; // the player, "Draw" for the draw: how the notice names a moved outcome
    QString bookmaker;
    QString odds;
    bool operator==(const ShownOutcome &) const = default;
};

struct ShownLine
{
    std::optional<std::uint64_t> identity; // store::LineSnapshot::identity(); none: no listed line to follow
    std::vector<ShownOutcome> outcomes;    // A, B, then the draw on a three-way line
};

// The line a bookmaker window shows, from what Place Trades hands it and the line's identity.
ShownLine shownLineOf(const TradeLine &line, std::optional<std::uint64_t> identity);

// What the refreshes say about a shown line.
struct LineStanding
{
    enum class Kind
    {
        Listed,
        Moved,
        Gone
    };
    Kind kind = Kind::Listed;         // Listed: listed with the odds shown (or not followed at all)
    std::vector<ShownOutcome> listed; // Moved: the line's outcomes as listed now
    QDateTime since;                  // Moved: the refresh that listed these odds; Gone: the first that missed it
    bool operator==(const LineStanding &) const = default;
};

// The standing after the refresh at `at` that listed `lines`. A standing that stays as it was keeps its time: the
// odds moved at the refresh that moved them, the line went at the first refresh without it.
LineStanding standingAfter(const ShownLine &shown, const LineStanding &before, const store::LineSnapshot &lines,
                           const QDateTime &at);

// "Odds moved at 10:42:07: 1.793 → 1.788" (one outcome moved), "Odds moved at 10:42:07: Home 1.793 → 1.788,
// Away 2.10 → 2.12" (more than one, or where the figure alone would not say which), "No longer listed since
// 10:42:07"; empty while the line is listed as shown.
QString standingText(const ShownLine &shown, const LineStanding &standing);

// The question recording asks first while the line moved or went; empty while it is listed as shown.
QString recordQuestion(const ShownLine &shown, const LineStanding &standing);

// The notice a window holds: hidden while its line is listed as shown. Plain text (feed texts never render as
// markup), readable by Tab (its text takes keyboard focus), with "Use the new odds" a button that Tab reaches and
// Space presses.
class LineMovedNotice final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineMovedNotice)

public:
    explicit LineMovedNotice(QWidget *parent);

    // The window shows this line now, with these odds: no notice.
    void follow(const ShownLine &line);
    // A refresh listed these lines at `at`: the notice says what they say about the line shown.
    void linesRefreshed(const store::LineSnapshot &lines, const QDateTime &at);

    const ShownLine &shown() const { return m_shown; }
    const LineStanding &standing() const { return m_standing; }
    // The notice as read, its action included: "Odds moved at 10:42:07: 1.793 → 1.788 · Use the new odds";
    // empty while hidden.
    QString text() const;

    // True when recording may go on: the line is listed as shown, or the trader answers Yes to the question.
    bool confirmRecording(QWidget *parent) const;

    // "Use the new odds": the shown line takes the listed outcomes, the notice goes, and newOddsTaken() tells the
    // window, which shows shown()'s odds.
    void takeNewOdds();

signals:
    void newOddsTaken();

private:
    void showStanding();

    ShownLine m_shown;
    LineStanding m_standing;
    QLabel *m_text = nullptr;
    QLabel *m_separator = nullptr;
    QPushButton *m_useNewOdds = nullptr;
};

// Hands every refresh's list, with the time it arrived, to the windows that show a line. Made with the refresh
// cycle and parented to the main window, it goes with the windows it serves.
class ShownLines final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShownLines)

public:
    using Follower = std::function<void(const store::LineSnapshot &lines, const QDateTime &at)>;
    using Clock = std::function<QDateTime()>;

    explicit ShownLines(feed::RefreshCycle &cycle, QObject *parent = nullptr);
    ~ShownLines() override;

    void follow(Follower follower);
    void follow(PlannerLauncher &planner); // the planner window, once it is made
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    std::vector<Follower> m_followers;
    Clock m_clock = [] { return QDateTime::currentDateTime(); };
};

} // namespace ui
