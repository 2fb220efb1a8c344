/*
 * Checks AlertPause against a wall clock the tests move by hand: what lets() answers, when the
 * pause ends and which held kinds the ended signal carries. No event loop runs here, so time that
 * has passed shows at the next call, such as lets() or check().
 */
#include "alerts/alertpause.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The pause over a clock the test moves by hand.
class AlertPauseTest : public testing::Test
{
protected:
    // Clock, pause and spy are built in this order, as the pause reads the clock and the spy
    // connects to the pause.
    std::chrono::system_clock::time_point now{std::chrono::hours(500000)};
    AlertPause pause{[this] { return now; }};
    QSignalSpy ended{&pause, &AlertPause::ended};

    QList<AlertKind> heldAtEnd(int index) const
    {
        return ended.at(index).at(0).value<QList<AlertKind>>();
    }
};

TEST_F(AlertPauseTest, WithoutAPauseEveryAlertGoesThrough)
{
    EXPECT_TRUE(pause.lets(AlertKind::Full));
    EXPECT_TRUE(pause.lets(AlertKind::Low));
    pause.setPaused(false);
    EXPECT_EQ(ended.size(), 0) << "no pause, nothing ends";
}

TEST_F(AlertPauseTest, HeldAlertsAreToldOnceEachWhenThePauseIsTakenBack)
{
    pause.setPaused(true);
    EXPECT_FALSE(pause.lets(AlertKind::Full));
    EXPECT_FALSE(pause.lets(AlertKind::Full));
    EXPECT_FALSE(pause.lets(AlertKind::Low));
    now += 59min;
    EXPECT_FALSE(pause.lets(AlertKind::Full));
    ASSERT_EQ(ended.size(), 0);

    pause.setPaused(false);
    ASSERT_EQ(ended.size(), 1);
    // Full was refused three times and is still listed once.
    EXPECT_EQ(heldAtEnd(0), (QList<AlertKind>{AlertKind::Full, AlertKind::Low}));
    EXPECT_FALSE(pause.isPaused());
    EXPECT_TRUE(pause.lets(AlertKind::Full));
}

TEST_F(AlertPauseTest, TheHourEndsByTheWallClockAtTheNextLookWhateverTheTimerSaw)
{
    pause.setPaused(true);
    now += 1h - 1ms;
    pause.check();
    EXPECT_TRUE(pause.isPaused());
    // A machine asleep past the hour: its first alert after waking goes through, and ends it.
    now += 3h;
    EXPECT_TRUE(pause.lets(AlertKind::Low));
    ASSERT_EQ(ended.size(), 1);
    // The alert that ended the pause went through itself, so it is not among the held.
    EXPECT_EQ(heldAtEnd(0), QList<AlertKind>{});
}

TEST_F(AlertPauseTest, PausingAgainStartsANewHour)
{
    pause.setPaused(true);
    now += 50min;
    pause.setPaused(true);
    now += 50min;
    pause.check();
    EXPECT_TRUE(pause.isPaused());
    // 50 + 10 minutes after the second call make exactly the hour, which already ends the pause.
    now += 10min;
    pause.check();
    EXPECT_FALSE(pause.isPaused());
    EXPECT_EQ(ended.size(), 1);
}

} // namespace
