/*
 * Checks how a WindowAnimator moves and fades a window, runs delays, cancels by tag and cleans up
 * after itself, at exact moments instead of by waiting. A typical test starts something, moves the
 * stepped clock by a chosen number of milliseconds, then compares the window, the animator's
 * opacity or a callback counter with values worked out by hand from the curve. Objects released
 * with deleteLater stay until deferred deletes are delivered, so tests that look for leftovers
 * deliver them first. The timer test at the end brings its own animation driver, because it asks
 * whether Qt's timer runs at all.
 */
#include "notify/windowanimator.h"

#include "tests/notify/steppedanimationclock.h"

#include <QAnimationDriver>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A curve added to EaseCurve has to be added here by hand, or the end-on-target test will not
// cover it.
constexpr EaseCurve AllCurves[] = {EaseCurve::OutBack, EaseCurve::OutCubic, EaseCurve::OutSine};

// GoogleTest builds a new fixture for each test, so clock, window and animator start fresh per
// test. Cases looped over inside one test share them, which is why several loops make a window of
// their own or reset this one.
class WindowAnimatorTest : public testing::Test
{
protected:
    // Releases what was only scheduled for deletion.
    static void releaseDeleted()
    {
        // Without a running event loop, deferred deletes stay queued unless they are asked for by
        // type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Declared first, so its driver is in place before any animation starts and goes away after
    // the window and its animations have been destroyed.
    SteppedAnimationClock clock;
    QWidget window;
    // Owned by the window as its child, so it must not be deleted here and dangles once the window
    // is gone.
    WindowAnimator *animator = WindowAnimator::of(&window);
};

TEST_F(WindowAnimatorTest, PositionFollowsTheCurveRoundedToWholePixels)
{
    // Moving by (100, -100) over 1000 ms; the comments give e(t).
    const struct
    {
        EaseCurve curve;
        int elapsedMs;
        QPoint position;
    } cases[] = {
        {EaseCurve::OutBack, 250, {82, -82}},   // 0.8174
        {EaseCurve::OutBack, 500, {109, -109}}, // 1.0877
        {EaseCurve::OutBack, 580, {110, -110}}, // 1.1000, the peak of the overshoot
        {EaseCurve::OutBack, 900, {101, -101}}, // 1.0143
        {EaseCurve::OutCubic, 100, {27, -27}},  // 0.271
        {EaseCurve::OutCubic, 200, {49, -49}},  // 0.488
        {EaseCurve::OutSine, 250, {38, -38}},   // 0.3827
        {EaseCurve::OutSine, 500, {71, -71}},   // 0.7071
        {EaseCurve::OutSine, 900, {99, -99}},   // 0.9877
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        // A fresh window per case keeps the unfinished run of the previous case from moving it;
        // that run goes with its own window at the end of the iteration.
        QWidget movedWindow;
        movedWindow.move(0, 0);
        WindowAnimator::of(&movedWindow)->animatePosition(100, -100, 1000, c.curve, 1);
        // One single tick covers the whole time, so the position must come from the elapsed time
        // and not from the number of frames. For OutCubic at 200 of 1000 ms, e = 1 - 0.8^3 =
        // 0.488, and 100 * 0.488 = 48.8 rounds to 49.
        clock.advance(c.elapsedMs);
        EXPECT_EQ(movedWindow.pos(), c.position);
    }
}

TEST_F(WindowAnimatorTest, EveryCurveEndsExactlyOnTarget)
{
    for (const EaseCurve curve : AllCurves) {
        QWidget movedWindow;
        movedWindow.move(7, 9);
        WindowAnimator *movedAnimator = WindowAnimator::of(&movedWindow);
        movedAnimator->animatePosition(-13, 250, 300, curve, 1);
        movedAnimator->animateOpacity(40, 300, curve, 2);
        // Stops 1 ms short of the end, so that the last tick is a very small step. The end must
        // still be the exact target, with no rounding or overshoot left over.
        clock.advance(299);
        clock.advance(1);
        EXPECT_EQ(movedWindow.pos(), QPoint(-13, 250));
        EXPECT_EQ(movedAnimator->opacity(), 40);
    }
}

// OutBack passes its target, which is fine for a position but not for an opacity: at 580 ms, 255 *
// 1.1 = 280.5 must be held at 255, and the way down to 0 must not go below 0.
TEST_F(WindowAnimatorTest, OpacityFollowsTheCurveRoundedAndKeptWithinItsRange)
{
    // Over 1000 ms; the comments give the unrounded value.
    const struct
    {
        int from;
        int target;
        EaseCurve curve;
        int elapsedMs;
        int opacity;
    } cases[] = {
        {0, 255, EaseCurve::OutSine, 500, 180},  // 180.31
        {0, 255, EaseCurve::OutCubic, 300, 168}, // 167.54
        {0, 255, EaseCurve::OutBack, 250, 208},  // 208.44
        {0, 255, EaseCurve::OutBack, 580, 255},  // 280.50
        {255, 0, EaseCurve::OutSine, 500, 75},   // 74.69
        {255, 0, EaseCurve::OutBack, 580, 0},    // -25.50
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        QWidget fadedWindow;
        fadedWindow.setWindowOpacity(c.from / 255.0);
        WindowAnimator *fadedAnimator = WindowAnimator::of(&fadedWindow);
        fadedAnimator->animateOpacity(c.target, 1000, c.curve, 1);
        clock.advance(c.elapsedMs);
        EXPECT_EQ(fadedAnimator->opacity(), c.opacity);
        // The window itself must carry the same step as the animator reports, not just the
        // animator's own idea of it.
        EXPECT_EQ(qRound(fadedWindow.windowOpacity() * 255), c.opacity);
    }
}

TEST_F(WindowAnimatorTest, ANewAnimationStartsWhereTheWindowIs)
{
    window.move(0, 0);
    window.setWindowOpacity(0);
    animator->animatePosition(100, 0, 1000, EaseCurve::OutCubic, 1);
    animator->animateOpacity(255, 1000, EaseCurve::OutCubic, 2);
    clock.advance(200);
    ASSERT_EQ(window.pos(), QPoint(49, 0));
    ASSERT_EQ(animator->opacity(), 124);

    // Cancelling leaves the window at (49, 0) and opacity 124, and the new runs must start from
    // there, not from the old start or the old target. The expected values below depend on these
    // two, hence the ASSERTs above.
    animator->cancelAllAnimations();
    animator->animatePosition(200, 50, 1000, EaseCurve::OutCubic, 1);
    animator->animateOpacity(0, 1000, EaseCurve::OutCubic, 2);
    clock.advance(200);
    EXPECT_EQ(window.pos(), QPoint(123, 24)); // 49 + 151 * 0.488, 50 * 0.488
    EXPECT_EQ(animator->opacity(), 63);       // 124 - 124 * 0.488
}

TEST_F(WindowAnimatorTest, OpacitySetOnTheWindowElsewhereIsWhereAFadeStarts)
{
    window.setWindowOpacity(0.2);
    EXPECT_EQ(animator->opacity(), 51);
    QWidget untouched;
    // A window whose opacity was never set counts as fully opaque.
    EXPECT_EQ(WindowAnimator::of(&untouched)->opacity(), 255);

    animator->animateOpacity(255, 1000, EaseCurve::OutCubic, 1);
    clock.advance(200);
    EXPECT_EQ(animator->opacity(), 151); // 51 + 204 * 0.488
}

TEST_F(WindowAnimatorTest, CancellingStopsTheTaggedAnimationsWhereTheyAre)
{
    const struct
    {
        const char *name;
        // A plain function pointer is enough, since the lambdas capture nothing and get the
        // animator as an argument.
        void (*cancel)(WindowAnimator *);
        bool slideStops;
        bool fadeStops;
    } cases[] = {
        {"tag 1", [](WindowAnimator *a) { a->cancelAnimations(1); }, true, false},
        {"tag 2", [](WindowAnimator *a) { a->cancelAnimations(2); }, false, true},
        {"tag 3", [](WindowAnimator *a) { a->cancelAnimations(3); }, false, false},
        {"tag 0, a tag like any other", [](WindowAnimator *a) { a->cancelAnimations(0); }, false,
         false},
        {"all", [](WindowAnimator *a) { a->cancelAllAnimations(); }, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget animatedWindow;
        animatedWindow.move(0, 0);
        animatedWindow.setWindowOpacity(0);
        WindowAnimator *windowAnimator = WindowAnimator::of(&animatedWindow);
        int fadeDone = 0;
        windowAnimator->animatePosition(100, 0, 1000, EaseCurve::OutCubic, 1);
        windowAnimator->animateOpacity(255, 1000, EaseCurve::OutCubic, 2, [&] { ++fadeDone; });
        clock.advance(200);
        c.cancel(windowAnimator);
        // Brings the total to 700 and then 1200 ms, past both ends, so a run that survived the
        // cancel would show. A stopped slide stays at 100 * 0.488 = 49 and a stopped fade at 255 *
        // 0.488 = 124, and its completion is not called.
        clock.advance(500);
        clock.advance(500);
        EXPECT_EQ(animatedWindow.x(), c.slideStops ? 49 : 100);
        EXPECT_EQ(windowAnimator->opacity(), c.fadeStops ? 124 : 255);
        EXPECT_EQ(fadeDone, c.fadeStops ? 0 : 1);
    }
}

TEST_F(WindowAnimatorTest, CompletionRunsOnceOnTheTickThatReachesTheEnd)
{
    const struct
    {
        int durationMs;
        std::vector<int> ticksBeforeEnd;
        int tickAtEnd;
    } cases[] = {
        {400, {100, 299}, 1},
        {400, {350}, 100}, // a tick past the end ends it there
        {0, {}, 1},        // ends on the next tick, not inside the call that starts it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.durationMs);
        QWidget fadedWindow;
        fadedWindow.setWindowOpacity(0);
        WindowAnimator *fadedAnimator = WindowAnimator::of(&fadedWindow);
        int done = 0;
        // Lies outside the opacity range, so a callback that never ran cannot pass for one that
        // saw a real value.
        int opacityWhenDone = -1;
        fadedAnimator->animateOpacity(255, c.durationMs, EaseCurve::OutSine, 1, [&] {
            ++done;
            // Read inside the callback to show that the final opacity is set before the completion
            // runs.
            opacityWhenDone = fadedAnimator->opacity();
        });
        EXPECT_EQ(done, 0);
        for (const int ms : c.ticksBeforeEnd) {
            clock.advance(ms);
            EXPECT_EQ(done, 0);
        }
        clock.advance(c.tickAtEnd);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(opacityWhenDone, 255);
        clock.advance(400);
        clock.advance(400);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(WindowAnimatorTest, DelayCallsBackOnceAtItsTime)
{
    const struct
    {
        int delayMs;
        int firesAtMs;
    } cases[] = {
        {300, 300}, {5000, 5000}, {0, 1}, // on the next tick, not inside the call that starts it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.delayMs);
        int fired = 0;
        animator->startDelay(c.delayMs, 1, [&] { ++fired; });
        EXPECT_EQ(fired, 0);
        // For the 0 ms delay this is a tick of 0 ms, which must not fire it; the 1 ms tick after
        // it does. For 300 ms it stops at 299.
        clock.advance(c.firesAtMs - 1);
        EXPECT_EQ(fired, 0);
        clock.advance(1);
        EXPECT_EQ(fired, 1);
        clock.advance(c.firesAtMs);
        EXPECT_EQ(fired, 1);
    }
}

TEST_F(WindowAnimatorTest, CancellingDelaysTakesOnlyTheTaggedOnes)
{
    const struct
    {
        std::optional<int> cancelId;
        bool fires779;
        bool fires780;
        bool fires0;
    } cases[] = {
        {std::nullopt, true, true, true},
        {779, false, true, true},
        {780, true, false, true},
        {0, true, true, false}, // a tag like any other
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cancelId.value_or(-1));
        // The callbacks hold references to these counters while the animator outlives the
        // iteration, so no delay may still be pending when it ends. The ticks add up to 1100 ms,
        // past the longest delay of 500.
        int fired779 = 0;
        int fired780 = 0;
        int fired0 = 0;
        animator->startDelay(300, 779, [&] { ++fired779; });
        animator->startDelay(400, 780, [&] { ++fired780; });
        animator->startDelay(500, 0, [&] { ++fired0; });
        clock.advance(100);
        if (c.cancelId)
            animator->cancelDelays(*c.cancelId);
        clock.advance(1000);
        EXPECT_EQ(fired779, c.fires779 ? 1 : 0);
        EXPECT_EQ(fired780, c.fires780 ? 1 : 0);
        EXPECT_EQ(fired0, c.fires0 ? 1 : 0);
    }
}

TEST_F(WindowAnimatorTest, AnimationsAndDelaysAreCancelledApart)
{
    const struct
    {
        void (*cancel)(WindowAnimator *, int);
        bool slideStops;
        bool delayFires;
    } cases[] = {
        {[](WindowAnimator *a, int id) { a->cancelAnimations(id); }, true, true},
        {[](WindowAnimator *a, int id) { a->cancelDelays(id); }, false, false},
    };
    for (const auto &c : cases) {
        // The window is shared by the cases, and the first one leaves it at 49.
        window.move(0, 0);
        int fired = 0;
        animator->animatePosition(100, 0, 1000, EaseCurve::OutCubic, 5);
        animator->startDelay(500, 5, [&] { ++fired; });
        clock.advance(200);
        // Slide and delay carry the same tag 5, so just the kind of cancel call decides which of
        // them stops.
        c.cancel(animator, 5);
        clock.advance(1000);
        EXPECT_EQ(window.x(), c.slideStops ? 49 : 100);
        EXPECT_EQ(fired, c.delayFires ? 1 : 0);
    }
}

TEST_F(WindowAnimatorTest, ASlideAndAFadeRunTogether)
{
    window.move(0, 0);
    window.setWindowOpacity(0);
    int fadeDone = 0;
    animator->animatePosition(100, 0, 1000, EaseCurve::OutCubic, 1);
    animator->animateOpacity(255, 500, EaseCurve::OutSine, 2, [&] { ++fadeDone; });
    clock.advance(250);
    EXPECT_EQ(window.x(), 58);           // 100 * 0.578
    EXPECT_EQ(animator->opacity(), 180); // 255 * 0.7071
    // Reaches 550 ms: the fade's end at 500 falls inside this tick and lands on 255, while the
    // slide goes on.
    clock.advance(300);
    EXPECT_EQ(window.x(), 91); // 100 * 0.9089
    EXPECT_EQ(animator->opacity(), 255);
    EXPECT_EQ(fadeDone, 1);
    clock.advance(450);
    EXPECT_EQ(window.x(), 100);
}

TEST_F(WindowAnimatorTest, TwoFadesRunTogetherEachToItsOwnEnd)
{
    window.setWindowOpacity(0);
    int slowDone = 0;
    int fastDone = 0;
    animator->animateOpacity(255, 1000, EaseCurve::OutCubic, 1, [&] { ++slowDone; });
    animator->animateOpacity(255, 500, EaseCurve::OutCubic, 2, [&] { ++fastDone; });
    clock.advance(250);
    // The slower fade would give 255 * 0.578 = 147 here. Both write the same window opacity on a
    // tick, and the one started last writes last.
    EXPECT_EQ(animator->opacity(), 223); // the later one's 255 * 0.875, set after the other's
    clock.advance(250);
    EXPECT_EQ(fastDone, 1);
    EXPECT_EQ(slowDone, 0);
    clock.advance(500);
    EXPECT_EQ(slowDone, 1);
    EXPECT_EQ(fastDone, 1);
    EXPECT_EQ(animator->opacity(), 255);
}

TEST_F(WindowAnimatorTest, NothingRunsOnceTheWindowIsGone)
{
    const struct
    {
        const char *how;
        void (*destroy)(QWidget *);
    } cases[] = {
        {"delete", [](QWidget *w) { delete w; }},
        {"deleteLater",
         [](QWidget *w) {
             w->deleteLater();
             // Callable from a lambda without captures because it is static.
             releaseDeleted();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        auto *doomed = new QWidget;
        // Becomes null when the animator is destroyed, which shows that it goes together with its
        // window.
        QPointer<WindowAnimator> doomedAnimator = WindowAnimator::of(doomed);
        int callbacks = 0;
        doomedAnimator->animatePosition(100, 0, 1000, EaseCurve::OutBack, 1);
        doomedAnimator->animateOpacity(0, 500, EaseCurve::OutSine, 2, [&] { ++callbacks; });
        doomedAnimator->startDelay(300, 779, [&] { ++callbacks; });
        clock.advance(100);
        c.destroy(doomed);
        EXPECT_TRUE(doomedAnimator.isNull());
        clock.advance(1000);
        clock.advance(1000);
        EXPECT_EQ(callbacks, 0);
    }
}

TEST_F(WindowAnimatorTest, ACallbackMayReleaseTheWindow)
{
    QPointer<QWidget> released = new QWidget;
    WindowAnimator *releasedAnimator = WindowAnimator::of(released);
    bool delayFired = false;
    releasedAnimator->animatePosition(100, 0, 1000, EaseCurve::OutCubic, 1);
    // deleteLater, not delete, because the callback runs in the middle of a tick that is still
    // working with this window's animations.
    releasedAnimator->animateOpacity(0, 400, EaseCurve::OutSine, 2,
                                     [&] { released->deleteLater(); });
    releasedAnimator->startDelay(600, 779, [&] { delayFired = true; });
    clock.advance(400);
    releaseDeleted();
    EXPECT_TRUE(released.isNull());
    clock.advance(1000);
    EXPECT_FALSE(delayFired);
}

TEST_F(WindowAnimatorTest, ACallbackMayCancelAndStartAnimations)
{
    window.move(0, 0);
    window.setWindowOpacity(0);
    int cancelledDone = 0;
    int fadedOut = 0;
    animator->animateOpacity(128, 1000, EaseCurve::OutCubic, 2, [&] { ++cancelledDone; });
    animator->animatePosition(100, 0, 1000, EaseCurve::OutCubic, 2);
    animator->animateOpacity(255, 400, EaseCurve::OutCubic, 1, [&] {
        // Runs from inside the completion of the fade that has just ended, so the animator must
        // allow its runs to be cancelled and new ones added at that point. The slide was started
        // earlier and has already had this tick, so it stops at 78.
        animator->cancelAllAnimations();
        animator->animateOpacity(0, 200, EaseCurve::OutCubic, 3, [&] { ++fadedOut; });
    });
    clock.advance(400);
    EXPECT_EQ(animator->opacity(), 255);
    // The new fade counts from the tick that started it: 100 of its 200 ms have passed, which
    // gives e = 0.875.
    clock.advance(100);
    EXPECT_EQ(animator->opacity(), 32); // 255 - 255 * 0.875
    clock.advance(100);
    EXPECT_EQ(animator->opacity(), 0);
    EXPECT_EQ(fadedOut, 1);
    clock.advance(1000);
    EXPECT_EQ(window.x(), 78); // 100 * 0.784, where the slide was cancelled
    EXPECT_EQ(cancelledDone, 0);
    EXPECT_EQ(fadedOut, 1);
}

// Stands in for the screen-rate timer behind Qt's animations, to see whether that timer is asked
// to tick; it ticks only when the test says so, and its clock does not move.
class WatchedAnimationDriver final : public QAnimationDriver
{
public:
    WatchedAnimationDriver() { install(); }
    ~WatchedAnimationDriver() override { uninstall(); }
    Q_DISABLE_COPY_MOVE(WatchedAnimationDriver)

    qint64 elapsed() const override { return 0; }

    // Runs the queued calls by which Qt joins animations to the timer and starts or stops it.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
};

// Does without the fixture, since the stepped clock keeps an endless animation running and the
// timer would never be seen asleep.
TEST(WindowAnimatorTimerTest, PendingDelaysAloneLeaveTheAnimationTimerAsleep)
{
    WatchedAnimationDriver driver;
    QWidget window;
    WindowAnimator *animator = WindowAnimator::of(&window);
    int fired = 0;
    animator->startDelay(5000, 779, [&] { ++fired; });
    animator->startDelay(100, 780, [&] { ++fired; });
    WatchedAnimationDriver::settle();
    EXPECT_FALSE(driver.isRunning()) << "waiting for delays needs no ticks";

    // The window is already at 255, yet the fade must still run its time and so needs ticks.
    animator->animateOpacity(255, 800, EaseCurve::OutSine, 456);
    WatchedAnimationDriver::settle();
    EXPECT_TRUE(driver.isRunning()) << "a fade ticks";

    animator->cancelAllAnimations();
    // The timer gets one tick after the cancel before it is expected to sleep again. The driver's
    // elapsed() stays at 0, so this tick adds no time that would end a delay.
    driver.advance();
    WatchedAnimationDriver::settle();
    EXPECT_FALSE(driver.isRunning()) << "asleep again once only delays are left";
    EXPECT_EQ(fired, 0);
    // Clears away a cancelled fade that is merely scheduled for deletion, so that it is not
    // counted among the pending delays below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChildren<QAbstractAnimation *>().size(), 2) << "both delays still pending";
}

TEST_F(WindowAnimatorTest, EachWindowHasOneAnimatorOfItsOwn)
{
    QWidget other;
    EXPECT_EQ(WindowAnimator::of(&window), animator);
    EXPECT_EQ(animator->parent(), &window);
    EXPECT_NE(WindowAnimator::of(&other), animator);
    EXPECT_EQ(WindowAnimator::of(&other), WindowAnimator::of(&other));
}

TEST_F(WindowAnimatorTest, EndedAndCancelledRunsAreReleased)
{
    for (int i = 0; i < 100; ++i) {
        animator->animatePosition(i, 0, 100, EaseCurve::OutBack, 1);
        animator->animateOpacity(i, 100, EaseCurve::OutSine, 2, [] {});
        // Ends within the 100 ms tick together with the slide and the fade, while the 500 ms delay
        // is still pending and is cancelled: the loop covers both ways a run can finish.
        animator->startDelay(50, 3, [] {});
        animator->startDelay(500, 4, [] {});
        clock.advance(100);
        animator->cancelDelays(4);
    }
    releaseDeleted();
    // The search goes through all levels of children and any QObject type, so one run left behind
    // in any of the 100 rounds fails it.
    EXPECT_TRUE(animator->findChildren<QObject *>().isEmpty());
}

} // namespace
