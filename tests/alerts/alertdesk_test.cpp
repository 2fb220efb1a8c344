#include "alerts/alertdesk.h"

#include "tests/alerts/fakesystempower.h"
#include "tests/alerts/queuedreader.h"
#include "tests/namedcases.h"
#include "tests/qtprint.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Writes down what it is asked to show: "L9" and "F95" for the two alerts, "-L" and "-F" when the
// last one shown is taken off, a notice by its title and first line, "countdown 60", the seconds
// left, "end" of the countdown, a refusal by its lines. The latest countdown's cancel is kept for
// the test to call as the user would.
class RecordedOutput final : public AlertOutput
{
public:
    explicit RecordedOutput(QStringList &shown, std::function<void()> &cancel)
        : m_shown(shown)
        , m_cancel(cancel)
    {
    }

    void setChoices(const AlertChoices &) override {}
    void present(AlertKind kind, int percent) override
    {
        m_shown << (kind == AlertKind::Low ? u"L"_qs : u"F"_qs) + QString::number(percent);
        (kind == AlertKind::Low ? m_lowShown : m_fullShown) = true;
    }
    // As the presenter, which takes off only what it still shows.
    void withdraw(AlertKind kind) override
    {
        bool &shown = kind == AlertKind::Low ? m_lowShown : m_fullShown;
        if (std::exchange(shown, false))
            m_shown << (kind == AlertKind::Low ? u"-L"_qs : u"-F"_qs);
    }
    void ModernNotificationGoster(const QString &baslik, const QString &metin1,
                                  const QString &) override
    {
        m_shown << baslik + u": "_qs + metin1;
    }
    void presentRefusal(const QString &firstLine, const QString &secondLine) override
    {
        m_shown << firstLine + u": "_qs + secondLine;
    }
    void startCountdown(CriticalAction, int secondsLeft, std::function<void()> cancelled) override
    {
        m_shown << u"countdown "_qs + QString::number(secondsLeft);
        m_cancel = std::move(cancelled);
    }
    void showCountdown(int secondsLeft) override { m_shown << QString::number(secondsLeft); }
    void endCountdown() override { m_shown << u"end"_qs; }

private:
    QStringList &m_shown;
    std::function<void()> &m_cancel;
    bool m_lowShown = false;
    bool m_fullShown = false;
};

// A step: words apart, each a reading ("B9", as the queued reader reads them; a reading the desk
// makes itself finds the machine as the last one did), "tick" of the full alert's repeat,
// "pause" and "unpause" from the tray, "notice 80" (the firmware stops charging at 80 %) or
// "notice none", "+2h" or "+30s" on both clocks, "wake" from sleep (with the reading after it),
// "cancel" by the user, "no" for the system's answer to the action from then on, "hold" for a
// system that answers only at "answer", "restart" for the program's next run. What the system
// is asked is shown too: "may Suspend", "Suspend".
struct Step
{
    std::string input;
    QStringList shown;
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
};

// The desk with both alerts on (low at 10 %, full at 90 %) and Suspend at 5 %, keeping what the
// critical level's rule did in a folder of the test's own.
class AlertDeskTest : public testing::TestWithParam<Case>
{
protected:
    AlertDeskTest() { start(); }

    // A run of the program: its desk, reader and system, over the same folder as runs before.
    void start()
    {
        desk.reset();
        auto queued = std::make_unique<QueuedReader>();
        reader = queued.get();
        auto fakePower = std::make_unique<FakeSystemPower>();
        power = fakePower.get();
        power->record = &shown;
        desk.emplace(std::move(queued), std::make_unique<RecordedOutput>(shown, cancel),
                     std::move(fakePower),
                     CriticalLevelMemory(state.filePath(u"critical-level.txt"_qs),
                                         state.filePath(u"charge-history.txt"_qs)),
                     AlertDesk::Clocks{[this] { return wallStart + elapsed; },
                                       [this] { return steadyStart + elapsed; }});
        AlertChoices choices;
        choices.low = {.enabled = true, .level = 10, .soundFile = {}};
        choices.full = {.enabled = true, .level = 90, .soundFile = {}};
        choices.criticalAction = CriticalAction::Suspend;
        choices.criticalLevel = 5;
        desk->setChoices(choices);
        QObject::connect(&*desk, &AlertDesk::resumed, &*desk, [this] { shown << u"resumed"_qs; });
    }

    void run(const std::string &words)
    {
        std::istringstream in(words);
        for (std::string word; in >> word;) {
            if (word == "tick") {
                desk->monitor().TimerFullyChargedTimer();
            } else if (word == "pause" || word == "unpause") {
                desk->pause().setPaused(word == "pause");
            } else if (word == "notice") {
                in >> word;
                desk->setChargeLimitNotice(
                    word == "none" ? std::nullopt
                                   : std::optional(ChargeLimitNotice{std::stoi(word), 90}));
            } else if (word.front() == '+') {
                const int count = std::stoi(word.substr(1));
                elapsed += word.back() == 'h' ? std::chrono::seconds(std::chrono::hours(count))
                                              : std::chrono::seconds(count);
            } else if (word == "wake") {
                in >> word;
                reader->readings.push_back(statusOf(word));
                power->resumed();
            } else if (word == "cancel") {
                cancel();
            } else if (word == "no") {
                power->answer = platform::SystemPower::Permission::Denied;
            } else if (word == "hold") {
                power->holdsAnswers = true;
            } else if (word == "answer") {
                std::exchange(power->held, {})(power->answer);
            } else if (word == "restart") {
                start();
            } else {
                reader->readings.push_back(statusOf(word));
                desk->monitor().Timer1Timer();
            }
        }
    }

    QTemporaryDir state;
    const std::chrono::system_clock::time_point wallStart{std::chrono::hours(500000)};
    const std::chrono::steady_clock::time_point steadyStart{std::chrono::hours(1000)};
    std::chrono::seconds elapsed{0};
    QStringList shown;
    std::function<void()> cancel;
    QueuedReader *reader = nullptr;
    FakeSystemPower *power = nullptr;
    std::optional<AlertDesk> desk;
};

TEST_P(AlertDeskTest, ShowsWhatFallsDueAsThePauseAllows)
{
    for (const Step &step : GetParam().steps) {
        SCOPED_TRACE(step.input);
        shown.clear();
        run(step.input);
        EXPECT_EQ(shown, step.shown);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, AlertDeskTest, testing::Values(
    Case{"HeldAlertsComeOnceAtTheEndWithTheLatestChargeWhileStillDue", {
        {"M95", {u"F95"_qs}},
        {"pause tick M96 tick", {}},
        {"unpause", {u"F96"_qs}},
        {"tick", {u"F96"_qs}},
        {"pause B60 B10 B9", {u"-F"_qs}},
        {"M20", {}},
        {"unpause", {}}}},
    // Nothing stays on the screen that no longer holds, not even in a pause.
    Case{"StaleAlertsAreTakenOff", {
        {"M95", {u"F95"_qs}},
        {"M80", {u"-F"_qs}},
        {"M95 B95", {u"F95"_qs, u"-F"_qs}},
        {"B9 B8", {u"L9"_qs, u"L8"_qs}},
        {"B9 pause M9", {u"-L"_qs}},
        {"M90 M95", {}}}},
    Case{"TheChargeLimitNoticeComesOnceARun", {
        {"notice 80", {u"Charge Limit: Charging stops at 80 %."_qs}},
        {"notice none notice 80", {}},
        {"pause unpause", {}}}},
    Case{"ANoticeDueInThePauseComesAtItsEndWhileTheLimitHolds", {
        {"pause notice 80", {}},
        {"notice 85", {}},
        {"unpause", {u"Charge Limit: Charging stops at 85 %."_qs}}}},
    Case{"ANoticeThatWentInThePauseIsNotTold", {
        {"pause notice 80", {}},
        {"notice none unpause", {}},
        {"notice 80", {u"Charge Limit: Charging stops at 80 %."_qs}}}},
    Case{"APauseWhoseHourRanOutInASleepEndsFirstAtTheWaking", {
        {"B12 pause B10", {}},
        {"+2h wake B10", {u"L10"_qs, u"resumed"_qs}},
        {"B9", {u"L9"_qs}}}},
    Case{"TheCountdownComesThroughThePauseAndTheUsersCancelEndsItForTheDischarge", {
        {"pause B5", {u"countdown 60"_qs}},
        {"+1s B5", {u"59"_qs}},
        {"cancel", {u"end"_qs}},
        {"+60s B4 +60s B3", {}},
        {"M3 B3", {u"countdown 60"_qs}}}},
    Case{"ARefusedActionIsShownThroughThePause", {
        {"no pause B5", {u"countdown 60"_qs}},
        {"+60s B5", {u"end"_qs, u"may Suspend"_qs,
                     u"Cannot Suspend: The system does not allow it."_qs}}}},
    Case{"PluggedInWhileTheSystemIsAskedNothingIsTaken", {
        {"hold B5", {u"countdown 60"_qs}},
        {"+60s B5", {u"end"_qs, u"may Suspend"_qs}},
        {"M5", {}},
        {"answer", {}},
        {"B5", {u"countdown 60"_qs}}}},
    Case{"ACancelledCountdownStaysCancelledInTheNextRunUntilMainsPower", {
        {"B5", {u"countdown 60"_qs}},
        {"cancel", {u"end"_qs}},
        {"restart B5 +60s B4", {u"L4"_qs}},
        {"M4 restart B4", {u"-L"_qs, u"countdown 60"_qs}}}},
    Case{"AnActionTakenIsNotTakenAgainInTheNextRunOfTheDischarge", {
        {"B5", {u"countdown 60"_qs}},
        {"+60s B5", {u"end"_qs, u"may Suspend"_qs, u"Suspend"_qs}},
        {"restart B4 +60s B3", {u"L3"_qs}},
        {"+24h restart B3", {u"countdown 60"_qs}}}}),
    caseName<Case>);
// clang-format on

} // namespace
