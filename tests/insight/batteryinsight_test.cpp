// The insight over a run, on a clock of the test's own: a reading every ten seconds of ticks, a
// sample a minute into the history, none invented for a sleeping machine, and the report told
// only when it changes.
#include "insight/batteryinsight.h"
#include "tests/scratchfiles.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using State = platform::BatteryDetails::State;

// Hands out the test's own details through a pointer it does not own, so a change made by the test
// is seen at the next read. The counter may be left out.
class FakeDetailsReader final : public platform::BatteryDetailsReader
{
public:
    explicit FakeDetailsReader(platform::PowerDetails *details, int *reads = nullptr)
        : m_details(details)
        , m_reads(reads)
    {
    }
    std::optional<platform::PowerDetails> read() override
    {
        if (m_reads)
            ++*m_reads;
        return *m_details;
    }

private:
    platform::PowerDetails *m_details;
    int *m_reads;
};

class BatteryInsightTest : public ScratchFolderTest
{
protected:
    BatteryInsightTest()
    {
        platform::BatteryDetails battery;
        battery.name = u"BAT0"_qs;
        battery.state = State::Discharging;
        battery.percent = 50;
        // 20 Wh at 10 W last 2 hours, the time the first test expects.
        battery.energyNowWh = 20;
        battery.energyFullWh = 40;
        battery.powerW = 10;
        details.summary = {platform::PowerSource::Battery, true, false, 50};
        details.batteries = {battery};
    }

    BatteryInsight &insight()
    {
        // Made at the first call and kept, so every call in a test works on the same object.
        if (!m_insight) {
            m_insight = std::make_unique<BatteryInsight>(
                std::make_unique<FakeDetailsReader>(&details, &reads),
                ChargeHistory(dir.path() + u"/charge-history.txt"_qs), [this] { return now; });
        }
        return *m_insight;
    }

    // The caller's timer ticks every second until the clock reaches end.
    void tickUntil(qint64 end)
    {
        // The clock stands at end afterwards, but no tick has come at end itself: the last one was
        // a second earlier.
        for (; now < end; ++now)
            insight().tick();
    }

    platform::PowerDetails details;
    qint64 now = 1'800'000'000;
    int reads = 0;

private:
    // Declared after details, now and reads, and so destroyed before them: the reader and the
    // clock point into all three.
    std::unique_ptr<BatteryInsight> m_insight;
};

TEST_F(BatteryInsightTest, TheTimeRemainingComesOnceTheDrawHasSettled)
{
    insight().start();
    ASSERT_TRUE(insight().report());
    // start() has taken a reading already, but a single one gives no time yet.
    EXPECT_EQ(insight().report()->system.secondsToEmpty, std::nullopt);
    // 31 and not 30, so that the last tick falls on second 30, when the next reading is due.
    tickUntil(now + 31);
    EXPECT_EQ(insight().report()->system.secondsToEmpty, 2 * 3600);
}

TEST_F(BatteryInsightTest, ReadsEveryHalfMinuteAndAsOftenAsAskedWhileSomeoneLooks)
{
    insight().start();
    tickUntil(now + 120);
    // One reading by start(), then those at 30, 60 and 90 s; the one due at 120 s falls into the
    // next stretch.
    EXPECT_EQ(reads, 4);
    insight().setReadingInterval(5);
    tickUntil(now + 60);
    // Every 5 s from second 120 to 175 makes 12.
    EXPECT_EQ(reads, 4 + 12);
}

TEST_F(BatteryInsightTest, OneSampleAMinuteAndAGapForASleep)
{
    const qint64 start = now;
    QSignalSpy changes(&insight(), &BatteryInsight::historyChanged);
    insight().start();
    tickUntil(start + 180);
    // The samples at 0, 60 and 120 s, the first taken by start(); hence the spy is set up before
    // it.
    EXPECT_EQ(changes.size(), 3);
    // Asleep for an hour: the first reading after it is the next sample.
    now += 3600;
    insight().readNow();
    const std::vector<ChargeSample> &samples = insight().history().recent();
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[1].time - samples[0].time, 60);
    EXPECT_EQ(samples[3].time, start + 180 + 3600);
    EXPECT_EQ(samples[0], (ChargeSample{start, 50, State::Discharging, 10.0}));
}

TEST_F(BatteryInsightTest, AMachineWithoutABatteryKeepsNoHistory)
{
    details.summary = {platform::PowerSource::Mains, false, false, {}};
    details.batteries.clear();
    insight().start();
    tickUntil(now + 180);
    EXPECT_TRUE(insight().history().recent().empty());
    EXPECT_FALSE(QFile::exists(dir.path() + u"/charge-history.txt"_qs));
}

TEST_F(BatteryInsightTest, ARestartWithinAMinuteTakesNoSecondSample)
{
    insight().start();
    now += 30;
    // Stands for the next run: it loads the file the first insight wrote, finds a sample 30 s old
    // and adds none. The one sample counted is the loaded one.
    BatteryInsight again(std::make_unique<FakeDetailsReader>(&details),
                         ChargeHistory(dir.path() + u"/charge-history.txt"_qs),
                         [this] { return now; });
    again.start();
    EXPECT_EQ(again.history().recent().size(), 1u);
}

TEST_F(BatteryInsightTest, TellsTheReportOnlyWhenItChanges)
{
    QSignalSpy reports(&insight(), &BatteryInsight::reportChanged);
    insight().start();
    // Time passes but the figures stay the same, so the second reading must not signal.
    now += 5;
    insight().readNow();
    EXPECT_EQ(reports.size(), 1);
    details.batteries[0].percent = 49;
    insight().readNow();
    EXPECT_EQ(reports.size(), 2);
}

} // namespace
