/*
 * Feeds BatteryMonitor one reading at a time and checks the alerts, displays, rule states and
 * timers that follow. Most tests queue a status in a QueuedReader and call the timer slots
 * directly, so no test waits for real seconds to pass. Results are taken from the alert and
 * displayChanged signals through QSignalSpy, or from the monitor's rules and timers. The last
 * fixture replaces the queue with the platform's own reader, pointed at a small folder tree that
 * the test writes. Readings build on one another, so the order of steps within a test matters.
 */
#include "alerts/batterymonitor.h"

#include "tests/alerts/queuedreader.h"
#include "tests/qtprint.h"
#include "tests/testfolders.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using platform::PowerSource;
using platform::PowerStatus;
using Tone = BatteryDisplay::Tone;
using State = BatteryDisplay::State;

// GoogleTest finds this by the argument's type and uses it when a comparison of displays fails.
inline void PrintTo(const BatteryDisplay &display, std::ostream *out)
{
    // Indexed by the numeric value of Tone, so the names must stand in the order of its
    // enumerators.
    constexpr const char *Tones[] = {"black", "green", "red"};
    *out << '{' << (display.hasBattery ? "battery" : "no battery") << ", gauge "
         << display.gaugeProgress << ", \"" << display.percentText.toStdString() << "\", \""
         << display.statusText.toStdString() << "\" in " << Tones[int(display.statusTone)] << '}';
}

// Where the two rules stand together; the full alert's repeat wins, as the levels' limits keep the
// two apart.
enum class AlertState { Idle, FullRepeating, LowTracking };

inline void PrintTo(AlertState state, std::ostream *out)
{
    // Same order as the enumerators of AlertState, which serve as the index.
    constexpr const char *States[] = {"idle", "full alert repeating", "low alert tracking"};
    *out << States[int(state)];
}

// Tells the state of the rules and not of the timers: after unplugging at full it gives Idle while
// the repeat timer still runs to its next tick.
AlertState alertStateOf(const BatteryMonitor &monitor)
{
    if (monitor.fullRule().state() == FullAlertRule::State::Repeating)
        return AlertState::FullRepeating;
    return monitor.lowRule().state() == LowAlertRule::State::Tracking ? AlertState::LowTracking
                                                                      : AlertState::Idle;
}

namespace {

// One monitor's settings and the steps it goes through in order; each step starts from the state
// that the earlier ones left.
struct RuleCase
{
    const char *name;
    bool fullOn;
    int fullLevel;
    bool lowOn;
    int lowLevel;
    // step -> alerts it raises ("F95", "L9"; "" for none). Besides readings, a step is "tick" of
    // the 30-second repeat timer, or "full off" for the "Full Battery" box unticked.
    std::vector<std::pair<std::string, std::string>> steps;
};

void PrintTo(const RuleCase &c, std::ostream *out)
{
    *out << c.name;
}

// Turns the arguments of one alert signal, kind and percent, into the short form of the tables: a
// full alert at 95 becomes "F95", a low one at 9 becomes "L9".
std::string alertText(const QList<QVariant> &arguments)
{
    // Appended, not a literal + a temporary string: GCC 12 at -O3 warns wrongly of overlapping copies there.
    std::string text(1, arguments.at(0).value<AlertKind>() == AlertKind::Full ? 'F' : 'L');
    text += std::to_string(arguments.at(1).toInt());
    return text;
}

// With the full level at 90, M89 is silent, M90 gives F90, a second M90 is silent and M91 gives
// F91, so a reading alerts on reaching the level and at each rise. With the low level at 10, B10
// gives L10 and B9 gives L9; going back up to B10 is silent, and the next B9 alerts again. A first
// reading of B5 stays silent, as there is no earlier charge it could have dropped from.
class AlertRulesTest : public testing::TestWithParam<RuleCase>
{
};

TEST_P(AlertRulesTest, AlertsFireExactlyWhenDue)
{
    const RuleCase &c = GetParam();
    auto reader = std::make_unique<QueuedReader>();
    // The reader moves into the monitor on the next line, but the object stays where it is, so
    // this reference is good for as long as the monitor lives.
    QueuedReader &queue = *reader;
    BatteryMonitor monitor(std::move(reader));
    monitor.setFullAlert(c.fullOn, c.fullLevel);
    monitor.setLowAlert(c.lowOn, c.lowLevel);
    // Created after the settings are made, so it records only what the steps raise.
    QSignalSpy alerts(&monitor, &BatteryMonitor::alert);

    int index = 0;
    for (const auto &[step, expected] : c.steps) {
        // Each step is compared with its own alerts only, not with those of earlier steps.
        alerts.clear();
        if (step == "tick") {
            // Calls the slot whether or not the repeat timer runs, so a tick after the repeat has
            // ended must stay silent too.
            monitor.TimerFullyChargedTimer();
        } else if (step == "full off") {
            // The level stays the same, so the step changes nothing but the box.
            monitor.setFullAlert(false, c.fullLevel);
        } else {
            // The status must be queued before the slot is called, as the slot takes its reading
            // from this queue.
            queue.readings.push_back(statusOf(step));
            monitor.Timer1Timer();
        }
        // Alerts are joined without a separator: two in one step would read "F95F95" and fail
        // against "F95".
        std::string raised;
        for (const auto &arguments : alerts)
            raised += alertText(arguments);
        // The index is needed because steps such as "tick" occur several times in one row.
        EXPECT_EQ(raised, expected) << "step " << index << ": " << step;
        ++index;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , AlertRulesTest,
    testing::Values(
        RuleCase{"FullAtStartThenEveryTick", true, 90, false, 10,
                 {{"M95", "F95"}, {"tick", "F95"}, {"tick", "F95"}}},
        RuleCase{"EachRiseAddsOneAlert", true, 90, false, 10,
                 {{"M89", ""}, {"M90", "F90"}, {"M90", ""}, {"M91", "F91"}, {"tick", "F91"}}},
        RuleCase{"UnpluggedAtFullStopsAfterOneSilentTick", true, 90, false, 10,
                 {{"M100", "F100"}, {"B100", ""}, {"tick", ""}, {"tick", ""}}},
        RuleCase{"PluggedBackAtTheSameChargeWaitsForTheTick", true, 90, false, 10,
                 {{"m100", "F100"}, {"B100", ""}, {"tick", ""}, {"m100", ""}, {"tick", "F100"}}},
        RuleCase{"FallBelowTheLevelOnMainsStopsAtOnce", true, 90, false, 10,
                 {{"M92", "F92"}, {"M89", ""}, {"tick", ""}}},
        RuleCase{"UncheckedFullAlertTicksSilently", false, 90, false, 10,
                 {{"M95", ""}, {"tick", ""}}},
        // The box unticked while the repeat runs: nothing more, even at a rise or below the level.
        RuleCase{"FullAlertUntickedWhileRepeating", true, 90, false, 10,
                 {{"M95", "F95"}, {"tick", "F95"}, {"full off", ""}, {"tick", ""},
                  {"M96", ""}, {"tick", ""}, {"M80", ""}, {"tick", ""}}},
        RuleCase{"LowAlertAtEachNewDrop", false, 90, true, 10,
                 {{"B12", ""}, {"B11", ""}, {"B10", "L10"}, {"B9", "L9"}, {"B9", ""},
                  {"B10", ""}, {"B9", "L9"}}},
        RuleCase{"NoLowAlertAtStart", false, 90, true, 10, {{"B5", ""}, {"B5", ""}, {"B4", "L4"}}},
        RuleCase{"LowAlertAlsoOnMains", false, 90, true, 10, {{"M9", ""}, {"M8", "L8"}}},
        RuleCase{"NoBatteryNeverAlerts", true, 0, true, 100, {{"N", ""}, {"N", ""}, {"tick", ""}}},
        RuleCase{"BatteryRemovedStopsTheRepeat", true, 90, false, 10,
                 {{"M95", "F95"}, {"N", ""}, {"tick", ""}, {"tick", ""}}},
        RuleCase{"UnknownChargeNeitherRaisesNorHidesAnAlert", true, 90, true, 10,
                 {{"B?", ""}, {"B50", ""}, {"B?", ""}, {"B9", "L9"}, {"B?", ""}, {"B9", ""}}},
        // On mains the repeat keeps its rhythm through an unknown charge but stays silent.
        RuleCase{"UnknownChargeSilencesTheRepeat", true, 90, false, 10,
                 {{"M95", "F95"}, {"tick", "F95"}, {"M?", ""}, {"tick", ""}, {"tick", ""},
                  {"M95", ""}, {"tick", "F95"}}},
        // A reading that told nothing does not count as mains: the repeat stops at its tick.
        RuleCase{"ReadingOfNothingStopsTheRepeat", true, 90, true, 10,
                 {{"M95", "F95"}, {"U", ""}, {"tick", ""}, {"M95", ""}, {"tick", "F95"},
                  {"B9", "L9"}, {"U", ""}, {"B9", ""}, {"B8", "L8"}}},
        RuleCase{"FailedReadingChangesNothing", false, 90, true, 10,
                 {{"B11", ""}, {"X", ""}, {"B10", "L10"}}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

class BatteryMonitorTest : public testing::Test
{
protected:
    BatteryMonitorTest()
        : monitor([this] {
            // The lambda notes the reader's address before ownership passes to the monitor, so the
            // tests can go on filling the queue.
            auto reader = std::make_unique<QueuedReader>();
            queue = reader.get();
            return reader;
        }())
    {
    }

    // The displays that the reading emits.
    std::vector<BatteryDisplay> read(const std::string &step)
    {
        // Lives for this one reading, so the result is empty when the display did not change and
        // holds one entry when it did.
        QSignalSpy displays(&monitor, &BatteryMonitor::displayChanged);
        queue->readings.push_back(statusOf(step));
        monitor.Timer1Timer();
        std::vector<BatteryDisplay> emitted;
        for (const auto &arguments : displays)
            emitted.push_back(arguments.at(0).value<BatteryDisplay>());
        return emitted;
    }

    // Finds a timer among the monitor's children by object name; a renamed or missing timer gives
    // nullptr.
    QTimer *timer(const QString &name) { return monitor.findChild<QTimer *>(name); }

    // Must stay declared before monitor. Members are initialised in this order, and the lambda
    // that builds monitor sets this pointer; declared later, its nullptr initialiser would run
    // afterwards and wipe the address.
    QueuedReader *queue = nullptr;
    BatteryMonitor monitor;
};

TEST_F(BatteryMonitorTest, DisplayOfEachKindOfReading)
{
    using Display = std::vector<BatteryDisplay>;
    // All rows pass through one monitor, which emits only on a change, so neighbouring rows need
    // different displays. "M100" and "m100" give the same display; placed side by side, the second
    // would emit nothing. "m95" stands between them and shows that mains power with a battery not
    // charging reads "Discharging".
    const std::pair<std::string, BatteryDisplay> rows[] = {
        {"M95", {true, 95, u"95%"_qs, u"Charging"_qs, Tone::Green, State::Charging}},
        {"M100", {true, 100, u"100%"_qs, u"Fully Charged"_qs, Tone::Green, State::FullyCharged}},
        {"m95", {true, 95, u"95%"_qs, u"Discharging"_qs, Tone::Red, State::Discharging}},
        {"m100", {true, 100, u"100%"_qs, u"Fully Charged"_qs, Tone::Green, State::FullyCharged}},
        {"B40", {true, 40, u"40%"_qs, u"Discharging"_qs, Tone::Red, State::Discharging}},
        {"B?", {true, 0, u"?"_qs, u"Discharging"_qs, Tone::Red, State::Discharging}},
        {"M?", {true, 0, u"?"_qs, u"Charging"_qs, Tone::Green, State::Charging}},
        {"U", {true, 0, u"?"_qs, u"?"_qs, Tone::Black}},
        {"N", {false, 0, QString(), u"AC Power"_qs, Tone::Black}},
        {"B100", {true, 100, u"100%"_qs, u"Discharging"_qs, Tone::Red, State::Discharging}},
    };
    for (const auto &[step, expected] : rows)
        EXPECT_EQ(read(step), Display{expected}) << step;
}

TEST_F(BatteryMonitorTest, TellsTheDisplayOnlyWhenItChanges)
{
    const BatteryDisplay at40{
        true, 40, u"40%"_qs, u"Discharging"_qs, Tone::Red, State::Discharging};
    const BatteryDisplay at39{
        true, 39, u"39%"_qs, u"Discharging"_qs, Tone::Red, State::Discharging};
    using Display = std::vector<BatteryDisplay>;
    EXPECT_EQ(read("B40"), Display{at40}) << "the first reading always tells";
    EXPECT_EQ(read("B40"), Display{});
    // A failed reading emits nothing, neither an empty display nor the old one again.
    EXPECT_EQ(read("X"), Display{});
    EXPECT_EQ(read("B39"), Display{at39});
    EXPECT_EQ(read("B39"), Display{});
    // The comparison is with the last display only: 40% was shown before, but 39% came between, so
    // it is told again.
    EXPECT_EQ(read("B40"), Display{at40});
}

TEST_F(BatteryMonitorTest, FirstReadingTellsEvenTheDefaultDisplay)
{
    // A display equal to a default-made one is still news to a view that has shown nothing.
    queue->readings.push_back(PowerStatus{PowerSource::Mains, true, false, 0});
    QSignalSpy displays(&monitor, &BatteryMonitor::displayChanged);
    monitor.Timer1Timer();
    // A monitor that only compared with a default-made display would emit nothing here, so the
    // first reading needs a case of its own.
    EXPECT_EQ(displays.size(), 1);
}

TEST_F(BatteryMonitorTest, TimersHoldTheirPeriodsToTheMillisecond)
{
    const std::pair<QString, int> timers[] = {{u"Timer1"_qs, 1000},
                                              {u"TimerFullyCharged"_qs, 30000}};
    for (const auto &[name, interval] : timers) {
        const QTimer *found = timer(name);
        ASSERT_NE(found, nullptr) << name.toStdString();
        EXPECT_EQ(found->interval(), interval) << name.toStdString();
        // Qt's default coarse timers may be off by 5%, which is 50 ms for the first timer and 1.5
        // s for the second.
        EXPECT_EQ(found->timerType(), Qt::PreciseTimer) << name.toStdString();
    }
    // Polling begins only with start(). Tests that never call it get no readings beyond those they
    // ask for.
    EXPECT_FALSE(timer(u"Timer1"_qs)->isActive());
    monitor.start();
    EXPECT_TRUE(timer(u"Timer1"_qs)->isActive());
}

TEST_F(BatteryMonitorTest, RepeatTimerKeepsItsRhythm)
{
    const QTimer *repeat = timer(u"TimerFullyCharged"_qs);
    ASSERT_NE(repeat, nullptr);
    EXPECT_FALSE(repeat->isActive());

    monitor.setFullAlert(true, 90);
    read("M95");
    ASSERT_TRUE(repeat->isActive());
    // Starting a running QTimer again stops it and registers it under a new id, so an unchanged id
    // shows that the 30 seconds were not begun afresh.
    const int rhythm = repeat->timerId();
    read("M96");
    EXPECT_EQ(repeat->timerId(), rhythm) << "a rise alerts at once but does not restart the rhythm";
    read("M?");
    EXPECT_EQ(repeat->timerId(), rhythm) << "an unknown charge leaves the rhythm alone";
}

TEST_F(BatteryMonitorTest, UntickingTheFullAlertLeavesTheRepeatTickingSilently)
{
    const QTimer *repeat = timer(u"TimerFullyCharged"_qs);
    ASSERT_NE(repeat, nullptr);
    monitor.setFullAlert(true, 90);
    read("M95");
    monitor.setFullAlert(false, 90);
    // 80 is below the level of 90, which would end the repeat if the box were still ticked;
    // unticked, the timer runs on.
    read("M80");
    // Created after the readings, so the F95 raised earlier does not count.
    QSignalSpy alerts(&monitor, &BatteryMonitor::alert);
    monitor.TimerFullyChargedTimer();
    // Unlike after unplugging, this tick does not stop the timer; it only raises no alert.
    EXPECT_TRUE(repeat->isActive());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(BatteryMonitorTest, UnknownChargeKeepsTheLastTrustedValues)
{
    monitor.setLowAlert(true, 10);
    for (const char *unknown : {"B?", "U"}) {
        // Gives each kind of unknown reading a known charge to follow. A monitor that took the
        // unknown charge for a number would then no longer report 50.
        read("B50");
        read(unknown);
        EXPECT_EQ(monitor.lastPercent(), 50) << unknown;
        EXPECT_EQ(monitor.batteryPercent(), 50) << unknown;
    }
}

TEST_F(BatteryMonitorTest, AlertStateFollowsEachTrustedReading)
{
    using State = AlertState;
    monitor.setFullAlert(true, 90);
    monitor.setLowAlert(true, 10);
    // One continuous run with both alerts on, at 90 and 10. M95 repeats, B95 ends that by leaving
    // mains, and M89 ends it by falling below the level. B10 starts low tracking, M11 ends it by
    // rising above the level, and "N" ends it because the battery is gone.
    const std::pair<const char *, State> steps[] = {
        {"B50", State::Idle},         {"M95", State::FullRepeating},
        {"M?", State::FullRepeating}, // an unknown charge moves nothing
        {"M89", State::Idle},         {"M95", State::FullRepeating},
        {"B95", State::Idle},         {"B10", State::LowTracking},
        {"B9", State::LowTracking},   {"U", State::LowTracking},
        {"M9", State::LowTracking}, // plugged in, the low alert still follows each drop
        {"M11", State::Idle},         {"B9", State::LowTracking},
        {"N", State::Idle},
    };
    for (const auto &[step, expected] : steps) {
        read(step);
        EXPECT_EQ(alertStateOf(monitor), expected) << step;
    }
}

TEST_F(BatteryMonitorTest, UnpluggedAtFullTheRepeatStopsAtItsNextTick)
{
    const QTimer *repeat = timer(u"TimerFullyCharged"_qs);
    ASSERT_NE(repeat, nullptr);
    monitor.setFullAlert(true, 90);
    read("M95");
    read("B95");
    // The rule goes idle with the reading itself, while its timer is left to run until the next
    // tick.
    EXPECT_EQ(alertStateOf(monitor), AlertState::Idle);
    EXPECT_TRUE(repeat->isActive()) << "the rhythm ends at its own tick";
    // The tick finds the charge no longer on mains, raises nothing and stops the timer.
    monitor.TimerFullyChargedTimer();
    EXPECT_FALSE(repeat->isActive());
}

// The monitor over this platform's reader: a laptop whose kernel lists no adapter, so that the
// battery's own status tells the power source.
class MonitorOnFakeTreeTest : public testing::Test
{
protected:
    // Writes the three files of one battery, each value ending in a newline. Opening for writing
    // empties a file first, so a second call with "9" leaves nothing of an earlier "95". Each file
    // is closed at the end of its round, before the monitor reads it. A failed ASSERT leaves only
    // this helper, not the test that called it.
    void setBattery(const char *status, const char *capacity)
    {
        for (const auto &[name, value] :
             {std::pair{"type", "Battery"}, {"status", status}, {"capacity", capacity}}) {
            QFile file(m_root + u"/BAT0/"_qs + QString::fromLatin1(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_GT(file.write(QByteArray(value) + '\n'), 0);
        }
    }

    // The members below depend on their order: the path needs the folder, and both the battery
    // folder and the environment variable are in place before the monitor creates its reader. Both
    // spies come last because they attach to the monitor.
    QTemporaryDir m_folder;
    QString m_root = m_folder.path() + u"/power_supply"_qs;
    // An ASSERT cannot stand in an initialiser, so the result is kept and each test checks it
    // first.
    bool m_made = QDir().mkpath(m_root + u"/BAT0"_qs);
    ScopedFolderVariable m_environment{"AMPELORA_POWER_SUPPLY_ROOT", m_root};
    BatteryMonitor m_monitor{platform::CreatePowerStatusReader()};
    QSignalSpy m_displays{&m_monitor, &BatteryMonitor::displayChanged};
    QSignalSpy m_alerts{&m_monitor, &BatteryMonitor::alert};
};

TEST_F(MonitorOnFakeTreeTest, ChargingBatteryWithoutAdapterCountsAsMains)
{
    ASSERT_TRUE(m_made);
    m_monitor.setFullAlert(true, 90);
    // No adapter is written, only BAT0. The full alert needs mains, so F95 shows that "Charging"
    // was taken as being plugged in.
    setBattery("Charging", "95");
    m_monitor.Timer1Timer();
    ASSERT_EQ(m_displays.size(), 1);
    EXPECT_EQ(m_displays.last().at(0).value<BatteryDisplay>(),
              (BatteryDisplay{true, 95, u"95%"_qs, u"Charging"_qs, Tone::Green, State::Charging}));
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(alertText(m_alerts.last()), "F95");
}

TEST_F(MonitorOnFakeTreeTest, DischargingBatteryWithoutAdapterCountsAsBattery)
{
    ASSERT_TRUE(m_made);
    m_monitor.setFullAlert(true, 90);
    m_monitor.setLowAlert(true, 10);
    // 95 is above the full level of 90, yet no alert is due because the battery is discharging.
    setBattery("Discharging", "95");
    m_monitor.Timer1Timer();
    // The drop from 95 to 9 passes the low level of 10 and raises the only alert, L9.
    setBattery("Discharging", "9");
    m_monitor.Timer1Timer();
    // Both readings change the display, so each is told once.
    ASSERT_EQ(m_displays.size(), 2);
    EXPECT_EQ(
        m_displays.last().at(0).value<BatteryDisplay>(),
        (BatteryDisplay{true, 9, u"9%"_qs, u"Discharging"_qs, Tone::Red, State::Discharging}));
    ASSERT_EQ(m_alerts.size(), 1) << "no full alert off mains";
    EXPECT_EQ(alertText(m_alerts.last()), "L9");
}

} // namespace
