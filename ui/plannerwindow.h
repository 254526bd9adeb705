#pragma once

// The stake planner window: stakes a trader can place for one line, in whole stake steps per bookmaker, with
// each bookmaker's commission, any legs locked, the same profit everywhere or all of it on one outcome. It also
// re-plans a recorded trade: the legs placed are locked as the bookmakers took them, and the legs still to place
// (or placed again where a bookmaker rejected one) get the best stakes left, recorded in place of their plan. It
// recomputes as the user types, on a thread of its own so that typing never waits for the search; the newest input's
// answer is the one shown. A bad field gets one line in the window, never a box.
//
// Each bookmaker's commission and step are remembered in the program's own database (BookmakerTermsStore);
// without a store the window still plans, remembering nothing. With the accounts, each leg is staked in its
// account's currency and held to what the account can take (its available balance, its largest stake); the user
// may type a cap per leg as well, and the window says which cap holds the plan back.

#include "calc/planner.h"
#include "journal/accountfigures.h"
#include "journal/journal.h"
#include "journal/placementstats.h"

#include <QLatin1StringView>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QDateTime;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace store {
class BookmakerTermsStore;
class LineSnapshot;
class LocalDatabase;
} // namespace store

// The object names of the planner window's controls: tests, screen-reader names and saved settings use them.
namespace ui::plannerwindow {
inline constexpr QLatin1StringView window{"PlannerWindow"};
inline constexpr QLatin1StringView total{"total"};
inline constexpr QLatin1StringView mode{"mode"};
inline constexpr QLatin1StringView staked{"staked"};
inline constexpr QLatin1StringView worst{"worst"};
inline constexpr QLatin1StringView verdict{"verdict"};
inline constexpr QLatin1StringView message{"message"};
inline constexpr QLatin1StringView recordTrade{"recordTrade"};
// A re-plan's one line ("Place 72.12 at Copperline: ..."), its record button and what recording it did.
inline constexpr QLatin1StringView replan{"replan"};
inline constexpr QLatin1StringView recordReplan{"recordReplan"};
inline constexpr QLatin1StringView replanned{"replanned"};
// One per outcome, numbered 1 to 3 after the name: ofOutcome(odds, 1) is "odds1".
inline constexpr QLatin1StringView player{"player"};
inline constexpr QLatin1StringView bookmaker{"bookmaker"};
inline constexpr QLatin1StringView odds{"odds"};
inline constexpr QLatin1StringView commission{"commission"};
inline constexpr QLatin1StringView step{"step"};
inline constexpr QLatin1StringView lock{"lock"};
inline constexpr QLatin1StringView lockedStake{"lockedStake"};
inline constexpr QLatin1StringView stake{"stake"};
inline constexpr QLatin1StringView copyStake{"copyStake"};
inline constexpr QLatin1StringView returned{"return"};
inline constexpr QLatin1StringView profit{"profit"};
inline constexpr QLatin1StringView cap{"cap"};
inline constexpr QLatin1StringView account{"account"};
inline constexpr QLatin1StringView held{"held"};
inline constexpr QLatin1StringView openAccounts{"openAccounts"};
inline constexpr QLatin1StringView firstToPlace{"firstToPlace"};
inline QString ofOutcome(QLatin1StringView name, std::size_t outcome)
{
    return QString(name) + QString::number(outcome);
}
} // namespace ui::plannerwindow

namespace ui {

class LineMovedNotice;
class PlanWorker;

// The line the planner is opened for, as the main window shows it.
struct PlannerLeg
{
    QString player;
    QString bookmaker;
    QString odds;
};

struct PlannerLine
{
    std::vector<PlannerLeg> legs; // two or three (A, B, draw)
    QString tradeAmount;
    QString sport; // as the feed gives them; the journal records them with the trade
    QString eventDate;
    std::optional<std::uint64_t> identity; // the listed line's (store::LineSnapshot::identity); none: not followed
};

class PlannerWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlannerWindow)

public:
    // Records a plan (the trade journal): the plan as shown and the line it was made for.
    using Recorder = std::function<void(const calc::planner::Plan &plan, const PlannerLine &line)>;

    explicit PlannerWindow(store::BookmakerTermsStore *terms = nullptr, QWidget *parent = nullptr);
    ~PlannerWindow() override;

    // Fills the window from the line (odds, the bookmakers' remembered terms, the trade amount as the total,
    // nothing locked) and plans at once.
    void openFor(const PlannerLine &line);
    // Re-plans an open trade of the journal, one row per outcome: a leg placed is locked at its accepted odds and
    // stake; a leg still to place, or an outcome whose legs were all rejected, is planned afresh at its bookmaker
    // with its planned odds to edit. A trade that cannot be re-planned so (not open, or an outcome with more than
    // one leg standing) is refused in the window's one line.
    void openForReplan(const journal::JournalTrade &trade);
    // A refresh listed these lines at `at`: the window says when its line's odds moved or the line went, and
    // keeps its figures until the user takes the new odds (ui/linemovednotice.h).
    void linesRefreshed(const store::LineSnapshot &lines, const QDateTime &at);
    // "Record trade" is enabled only with a recorder and a plan.
    void setRecorder(Recorder recorder);
    // Records a re-plan of the trade's legs still to place (Journal::reviseLegs; a leg with no id is new) and hands
    // back the trade as the journal now keeps it; throws store::Failure when the journal refuses.
    using Reviser = std::function<std::optional<journal::JournalTrade>(
        std::int64_t tradeId, const std::vector<journal::Journal::RevisedLeg> &legs)>;
    // "Record re-plan" is enabled only with a reviser, a plan and a leg left to place.
    void setReviser(Reviser reviser);
    // The accounts of the line's bookmakers, read at each opening and after each recording; and the
    // "Accounts..." button's action.
    using AccountsReader = std::function<journal::AccountsOverview(const QStringList &bookmakers)>;
    void setAccounts(AccountsReader reader, std::function<void()> opener);
    // Reads the accounts again (they changed) and plans anew.
    void accountsChanged();
    // Which of the line's bookmakers to place first, read at each opening: said under the legs, its rows marked.
    using FirstToPlaceReader = std::function<std::optional<journal::FirstToPlace>(const QStringList &bookmakers)>;
    void setFirstToPlaceReader(FirstToPlaceReader reader) { m_readFirstToPlace = std::move(reader); }

    // The plan shown, which answers the newest input unless isPlanning().
    const std::optional<calc::planner::Plan> &plan() const { return m_plan; }
    // Whether the newest input awaits its answer (Copy and Record wait with it).
    bool isPlanning() const { return m_answered != m_asked; }
    QString message() const;
    // Why terms are not being remembered (the local database could not be opened), shown while planning works.
    void setTermsProblem(const QString &problem);

    // Handlers.
    void recompute();
    void lockToggled(std::size_t leg, bool locked);
    void termsEdited(std::size_t leg);
    void copyStake(std::size_t leg);
    void recordTrade();
    void recordReplan();
    void takeNewOdds(); // after "Use the new odds": the odds listed now replace the ones shown

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct LegControls
    {
        QLabel *player = nullptr;
        QLabel *bookmaker = nullptr;
        QLineEdit *odds = nullptr;
        QLineEdit *commission = nullptr;
        QComboBox *step = nullptr;
        QCheckBox *lock = nullptr;
        QLineEdit *lockedStake = nullptr;
        QLabel *stake = nullptr;
        QPushButton *copy = nullptr;
        QLabel *returned = nullptr;
        QLabel *profit = nullptr;
        QLineEdit *cap = nullptr;
        QLabel *account = nullptr;
    };
    // The cap a leg is planned with, in its own currency, and whether it is the account's.
    struct LegCap
    {
        std::string text; // empty: none
        bool fromAccount = false;
    };
    // The trade being re-planned: per row, the leg it stands for.
    struct ReplanLeg
    {
        std::int64_t legId = 0;  // the leg still to place; 0: a new one (every leg of its outcome was rejected)
        bool placed = false;     // locked at the stake the bookmaker took
        long long heldCents = 0; // the planned stake its account holds for it, given back to the re-plan
    };
    struct Replan
    {
        std::int64_t tradeId = 0;
        QString plannedWorst; // the worst case the trade was recorded with
        std::vector<ReplanLeg> legs;
        QString problem; // why it cannot be re-planned, empty when it can
    };
    bool anyToPlace() const;
    QString replanText(const calc::planner::Plan &plan) const;
    void fill(const PlannerLine &line);
    void fillReplan(const journal::JournalTrade &trade);
    void releaseHeldStakes();

    LegCap capOf(std::size_t leg) const;
    QString accountProblem() const; // a leg that cannot be planned at its account, empty when none
    bool heldByLargestStake(std::size_t leg) const;
    void readAccounts();
    void showAccounts();
    void showFirstToPlace();

    void setupLegs();
    void setupSummary();
    void setupTabOrder();
    calc::planner::PlanInput readInput() const;
    void planArrived(quint64 asked, const calc::planner::PlanResult &result);
    void updateActions();
    void showPlan();
    void showFailure(const QString &message);
    QString refusalText(const calc::planner::PlanError &error) const;
    QString fieldText(const calc::planner::PlanError &error) const;
    QString legName(std::size_t leg) const;
    QString profitLabel() const; // the player taking all the profit, for the verdict
    static QString verdictText(const calc::planner::Plan &plan, const QString &profitLabel);

    void nameControls(std::size_t leg);
    void nameFigures(std::size_t leg);
    void nameSummary(const QString &staked, const QString &worst);

    store::BookmakerTermsStore *m_terms = nullptr;
    Recorder m_recorder;
    Reviser m_reviser;
    std::optional<Replan> m_replan;
    AccountsReader m_readAccounts;
    std::vector<journal::PlanningAccount> m_accounts; // one per leg of the line, when the accounts are known
    PlannerLine m_line;
    std::optional<calc::planner::Plan> m_plan;
    bool m_filling = false; // openFor() writes many fields: plan once at the end
    QString m_termsProblem;
    quint64 m_asked = 0;    // the newest input handed to the worker
    quint64 m_answered = 0; // the input whose answer is shown

    LineMovedNotice *m_notice = nullptr;
    std::array<LegControls, 3> m_legs;
    QLineEdit *m_total = nullptr;
    QComboBox *m_mode = nullptr;
    QLabel *m_staked = nullptr;
    QLabel *m_worst = nullptr;
    QLabel *m_verdict = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_record = nullptr;
    QLabel *m_replanLine = nullptr;
    QLabel *m_replanned = nullptr;
    QPushButton *m_recordReplan = nullptr;
    QLabel *m_held = nullptr;
    QPushButton *m_openAccounts = nullptr;
    FirstToPlaceReader m_readFirstToPlace;
    QLabel *m_firstToPlace = nullptr;
    std::unique_ptr<PlanWorker> m_worker; // last: its thread may deliver while the rest is built
};

// What the main window holds: the planner window, made at its first use together with the program's own
// database (so start-up opens neither). A database that cannot be opened leaves the planner working without
// remembering terms, and says why in the window.
class PlannerLauncher final
{
    Q_DISABLE_COPY_MOVE(PlannerLauncher)

public:
    PlannerLauncher();
    ~PlannerLauncher();

    void open(const PlannerLine &line);
    // The window, made at need, re-planning the trade.
    void replan(const journal::JournalTrade &trade);
    void setRecorder(PlannerWindow::Recorder recorder);
    void setReviser(PlannerWindow::Reviser reviser);
    void setAccounts(PlannerWindow::AccountsReader reader, std::function<void()> opener);
    void setFirstToPlaceReader(PlannerWindow::FirstToPlaceReader reader);
    // Every refresh's list, for the window's notice; nothing while the window is not made yet.
    void linesRefreshed(const store::LineSnapshot &lines, const QDateTime &at);
    // The program's own database, when the program has it open already: one connection on the window thread.
    // It must outlive the launcher. Without it the launcher opens its own at the first use.
    void setDatabase(store::LocalDatabase *database) { m_sharedDatabase = database; }
    PlannerWindow *window() const { return m_window.get(); }

private:
    PlannerWindow &made(); // the window, made at its first use
    void present();

    PlannerWindow::Recorder m_recorder;
    PlannerWindow::Reviser m_reviser;
    PlannerWindow::AccountsReader m_readAccounts;
    std::function<void()> m_openAccounts;
    PlannerWindow::FirstToPlaceReader m_readFirstToPlace;
    store::LocalDatabase *m_sharedDatabase = nullptr;
    std::unique_ptr<store::LocalDatabase> m_database;
    std::unique_ptr<store::BookmakerTermsStore> m_terms;
    std::unique_ptr<PlannerWindow> m_window;
    QString m_databaseProblem;
};

} // namespace ui
