/*
 * Drives a CriticalLevelRule through tables of timed steps and compares the signals it gives at
 * each step with the texts the row expects. The fixture gives the rule a clock that reads a
 * member, so a countdown of a minute runs without waiting. A step moves the clock, empties the
 * record and hands the rule one input; the connected lambdas write the signals down as text, in
 * the order they come. After the last step the rule's state is compared too, since two states can
 * be equally silent.
 */
#include "alerts/criticallevelrule.h"

#include "tests/namedcases.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::PowerSource;
using platform::PowerStatus;
using State = CriticalLevelRule::State;

// What one step gives the rule: a reading, the user's cancel, or a new choice.
struct Reading
{
    PowerSource source;
    std::optional<int> percent; // none: the battery tells no charge
};
struct UserCancel
{
};
struct Choice
{
    CriticalAction action;
    int level;
};
using Input = std::variant<Reading, UserCancel, Choice, std::nullopt_t>;

// The steps of a row share one rule and run in the table's order, so a row is a history. Times
// count from the start and not from the step before: 60s after 59s moves the clock by one second.
struct Step
{
    std::chrono::milliseconds at; // since the first step
    Input input;
    QStringList told; // what the rule signals at this step, in order
};

Reading battery(std::optional<int> percent)
{
    return {PowerSource::Battery, percent};
}

Reading mains(std::optional<int> percent)
{
    return {PowerSource::Mains, percent};
}

// These texts must match what the fixture's lambdas build: the action's name, a space and the
// seconds. The seconds of a change stand alone, so u"59" in a row is a change and not a start.
const QString Started = u"started Suspend 60"_qs;
const QString Ended = u"ended"_qs;
const QString Acted = u"act Suspend"_qs;

// The enumerator's number is the index, so the names must stand in the order of CriticalAction,
// None first. The index is not checked: a new action needs its name here.
QString nameOf(CriticalAction action)
{
    const char *const names[] = {"None", "Suspend", "Hibernate", "PowerOff"};
    return QString::fromLatin1(names[static_cast<int>(action)]);
}

struct Case
{
    const char *name;
    std::vector<Step> steps;
    State last;
};

// The rule at level 5 with Suspend chosen, over a clock the steps move.
class CriticalLevelRuleTest : public testing::TestWithParam<Case>
{
protected:
    // Anything signalled by the first choice leaves no mark on the results, as run() empties the
    // record before the first step's input.
    CriticalLevelRuleTest()
    {
        QObject::connect(&rule, &CriticalLevelRule::countdownStarted, &rule,
                         [this](CriticalAction action, int secondsLeft) {
                             told << u"started "_qs + nameOf(action) + u' '
                                         + QString::number(secondsLeft);
                         });
        QObject::connect(&rule, &CriticalLevelRule::countdownChanged, &rule,
                         [this](int secondsLeft) { told << QString::number(secondsLeft); });
        QObject::connect(&rule, &CriticalLevelRule::countdownEnded, &rule,
                         [this] { told << Ended; });
        QObject::connect(&rule, &CriticalLevelRule::actionDue, &rule,
                         [this](CriticalAction action) { told << u"act "_qs + nameOf(action); });
        rule.setChoice(CriticalAction::Suspend, 5);
    }

    // Gives the rule one input at the step's time and leaves in told just what that input made it
    // signal.
    void run(const Step &step)
    {
        // The clock has to move before the input, because the rule asks for the time while it
        // takes the reading.
        now = start + step.at;
        // Without this a silent step, such as {61s, battery(4), {}} after the action, would still
        // show the texts of the step before.
        told.clear();
        std::visit(
            [this](const auto &input) {
                using Type = std::decay_t<decltype(input)>;
                // The branches are chosen at compile time, since input.source would not compile
                // for a UserCancel. What is left for the last branch is std::nullopt, a failed
                // reading.
                if constexpr (std::is_same_v<Type, Reading>)
                    rule.take(PowerStatus{input.source, true, false, input.percent});
                else if constexpr (std::is_same_v<Type, UserCancel>)
                    rule.cancel();
                else if constexpr (std::is_same_v<Type, Choice>)
                    rule.setChoice(input.action, input.level);
                else
                    rule.take(std::nullopt);
            },
            step.input);
    }

    // A fixed time, so that a row gives the same clock values whenever the test runs.
    const std::chrono::steady_clock::time_point start{std::chrono::hours(1000)};
    std::chrono::steady_clock::time_point now = start;
    // The lambda reads now at each call, so setting now moves the rule's clock. It stands after
    // now, which is therefore initialised before the rule's constructor runs.
    CriticalLevelRule rule{[this] { return now; }};
    QStringList told;
};

// The rows fit seconds rounded to the nearest: at 2001 ms 57.999 s are left and "58" is told, at
// 59400 ms 0.6 s still count as 1 and nothing changes, and at 59600 ms 0.4 s count as 0 and the
// action comes.
TEST_P(CriticalLevelRuleTest, TellsTheCountdownAndTheActionAtEachStep)
{
    for (const Step &step : GetParam().steps) {
        SCOPED_TRACE(testing::Message() << "at " << step.at.count() << " ms");
        run(step);
        // A mismatch does not stop the row, so the later steps still run and show how far the rule
        // went astray.
        EXPECT_EQ(told, step.told);
    }
    // Tells apart what the signals cannot: a rule that stays silent above the level is Armed,
    // while one that is silent after acting is Disarmed.
    EXPECT_EQ(rule.state(), GetParam().last);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CriticalLevelRuleTest, testing::Values(
    Case{"CountsDownAndActsOnceThenRestsOnBattery", {
        {0s, battery(5), {Started}},
        {1s, battery(5), {u"59"_qs}},
        {2s, battery(4), {u"58"_qs}},
        {2500ms, battery(4), {}},
        {59s, battery(4), {u"1"_qs}},
        {60s, battery(4), {Ended, Acted}},
        {61s, battery(4), {}},
        {3600s, battery(1), {}}}, State::Disarmed},
    Case{"ReadingsALittleEarlyOrLateKeepTheSecondsSteady", {
        {0s, battery(5), {Started}},
        {999ms, battery(5), {u"59"_qs}},
        {2001ms, battery(5), {u"58"_qs}},
        {2998ms, battery(5), {u"57"_qs}},
        {59999ms, battery(5), {Ended, Acted}}}, State::Disarmed},
    Case{"TheActionComesAtTheReadingNearestTheEnd", {
        {0s, battery(5), {Started}},
        {58600ms, battery(5), {u"1"_qs}},
        {59400ms, battery(5), {}},
        {59600ms, battery(5), {Ended, Acted}}}, State::Disarmed},
    Case{"AboveTheLevelNothingStarts", {
        {0s, battery(6), {}},
        {100s, battery(20), {}}}, State::Armed},
    Case{"PluggingInCancelsAndTheRuleStaysArmed", {
        {0s, battery(5), {Started}},
        {10s, mains(5), {Ended}},
        {20s, mains(5), {}},
        {21s, battery(5), {Started}},
        {81s, battery(5), {Ended, Acted}}}, State::Disarmed},
    Case{"ARiseAboveTheLevelCancelsAndTheRuleStaysArmed", {
        {0s, battery(5), {Started}},
        {5s, battery(6), {Ended}},
        {6s, battery(5), {Started}}}, State::CountingDown},
    Case{"TheUsersCancelDisarmsUntilMainsPower", {
        {0s, battery(5), {Started}},
        {3s, UserCancel{}, {Ended}},
        {4s, battery(5), {}},
        {100s, battery(2), {}},
        {101s, UserCancel{}, {}},
        {102s, mains(2), {}},
        {103s, battery(2), {Started}}}, State::CountingDown},
    Case{"NeverOnMains", {
        {0s, mains(1), {}},
        {120s, mains(0), {}},
        {121s, mains(std::nullopt), {}}}, State::Armed},
    Case{"AnUnknownChargeNeverStartsACountdown", {
        {0s, battery(std::nullopt), {}},
        {1s, {Reading{PowerSource::Unknown, 3}}, {}},
        {2s, std::nullopt, {}},
        {3s, battery(5), {Started}}}, State::CountingDown},
    Case{"AnUnknownChargeNeitherEndsTheCountdownNorLetsItAct", {
        {0s, battery(5), {Started}},
        {10s, battery(std::nullopt), {u"50"_qs}},
        {11s, {Reading{PowerSource::Unknown, std::nullopt}}, {u"49"_qs}},
        {60s, battery(std::nullopt), {u"0"_qs}},
        {61s, std::nullopt, {}},
        {62s, battery(std::nullopt), {}},
        {63s, battery(5), {Ended, Acted}}}, State::Disarmed},
    // A reading that cannot tell the source may still tell the charge: the action waits for one
    // that finds the machine on battery.
    Case{"AnUnknownSourceLetsItActOnlyOnceTheBatteryIsSeenAgain", {
        {0s, battery(5), {Started}},
        {60s, {Reading{PowerSource::Unknown, 4}}, {u"0"_qs}},
        {61s, {Reading{PowerSource::Unknown, 4}}, {}},
        {62s, battery(4), {Ended, Acted}}}, State::Disarmed},
    Case{"UnpluggedOnceMoreAfterActingAndWokenAtTheSameLevel", {
        {0s, battery(5), {Started}},
        {60s, battery(5), {Ended, Acted}},
        // The machine slept and woke still at the critical level: its first readings.
        {61s, battery(5), {}},
        {62s, battery(4), {}},
        {400s, battery(3), {}},
        {401s, mains(3), {}},
        {402s, battery(3), {Started}}}, State::CountingDown},
    Case{"DoNothingNeverCounts", {
        {0s, Choice{CriticalAction::None, 5}, {}},
        {1s, battery(1), {}},
        {2s, Choice{CriticalAction::Suspend, 5}, {}},
        {3s, battery(1), {Started}}}, State::CountingDown},
    Case{"AnotherActionEndsTheCountdownAndTheNextReadingStartsOneForIt", {
        {0s, battery(5), {Started}},
        {5s, Choice{CriticalAction::Hibernate, 5}, {Ended}},
        {6s, battery(5), {u"started Hibernate 60"_qs}},
        {7s, Choice{CriticalAction::Hibernate, 3}, {}},
        {8s, battery(5), {Ended}},
        {9s, Choice{CriticalAction::None, 3}, {}}}, State::Armed},
    Case{"DoNothingChosenDuringTheCountdownEndsIt", {
        {0s, battery(5), {Started}},
        {5s, Choice{CriticalAction::None, 5}, {Ended}},
        {65s, battery(5), {}}}, State::Armed}),
    caseName<Case>);
// clang-format on

} // namespace
