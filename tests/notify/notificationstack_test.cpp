/*
 * Drives a notification stack through a stepped clock, so that slides, fades and timeouts are
 * checked at exact milliseconds without waiting for real time. A window added to the stack starts
 * below the screen, rises to the corner and pushes older ones up; Close() takes it off the list at
 * once, and it then slides right, fades out and is destroyed. clock.run() lets that destruction
 * happen, whereas bare clock.advance() ticks hold it back, which some tests need to look at a
 * finished window. Windows are held in QPointers, which turn null when the stack destroys them.
 * The pointer position is shared state too, since hovering delays a timeout.
 */
#include "notify/notificationstack.h"
#include "notify/notificationwindow.h"
#include "notify/windowanimator.h"
#include "tests/notify/steppedanimationclock.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the client size is set; the tests read width() and height() back for their sums, so these
// need not equal the numbers given here.
class TestWindow final : public TNotificationWindow
{
public:
    explicit TestWindow(int width = 350, int clientHeight = 66)
    {
        setClientSize(width, clientHeight);
    }
};

// The tests work on the primary screen's real work area, so expected places are computed from it
// and never written as fixed coordinates.
class NotificationStackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Keep the pointer away from the windows unless a test puts it there.
        QCursor::setPos(area().topLeft());
    }

    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // One past the last pixel, unlike QRect::right(), which is x + width - 1. With a work area
    // 1920 wide from 0 this is 1920, and a window 350 wide stands at 1570.
    static int right() { return area().x() + area().width(); }
    static int bottom() { return area().y() + area().height(); }

    // The stack takes charge of the window and destroys it after its close or with itself; a test
    // must not delete it.
    QPointer<TNotificationWindow> add(int width = 350, int clientHeight = 66)
    {
        auto *window = new TestWindow(width, clientHeight);
        stack.Add(window);
        return window;
    }

    // Oldest first, as the stack lists them.
    std::vector<QPointer<TNotificationWindow>> addSettled(int count)
    {
        std::vector<QPointer<TNotificationWindow>> windows;
        for (int i = 0; i < count; ++i)
            windows.push_back(add());
        // Long enough for the older windows, which take 1000 ms to move up, twice as long as the
        // newest takes to arrive.
        clock.run(1000);
        return windows;
    }

    // Where a settled window stands: right-aligned, 'below' heights of newer windows under it.
    QPoint settled(const TNotificationWindow *window, int heightsBelow) const
    {
        // Counts in heights of this window, so it holds only where the windows below are equally
        // high. With the bottom at 1080 and a height of 100, two windows below give 1080 - 300 =
        // 780.
        return {right() - window->width(), bottom() - window->height() * (heightsBelow + 1)};
    }

    // Declared before the stack, so it is made first and outlives the stack and its windows.
    SteppedAnimationClock clock;
    TNotificationStack stack;
};

TEST_F(NotificationStackTest, FirstWindowRisesIntoTheCornerWithOvershootAndFadesIn)
{
    const auto window = add();
    const int height = window->height();
    EXPECT_EQ(window->pos(), QPoint(right() - window->width(),
                                    QGuiApplication::primaryScreen()->geometry().bottom() + 1));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(WindowAnimator::of(window)->opacity(), 0);

    // Near 58 % of its 500 ms slide the window passes its place by 10 % of the travel.
    const int travel = window->y() - (bottom() - height);
    // 288 of 500 ms is 57.6 %. For a travel of 100 pixels the window is then 10 above its place;
    // the check allows 1 pixel for rounding.
    clock.run(288);
    EXPECT_NEAR(window->y(), bottom() - height - travel / 10, 1);

    // At 500 ms the slide has ended but the fade-in has not; it is complete at 800 ms.
    clock.run(212);
    EXPECT_EQ(window->pos(), settled(window, 0));
    EXPECT_LT(WindowAnimator::of(window)->opacity(), 255);
    clock.run(300);
    EXPECT_EQ(WindowAnimator::of(window)->opacity(), 255);
}

TEST_F(NotificationStackTest, OlderWindowsMakeRoomAboveTheNewest)
{
    const auto first = add();
    clock.run(1000);
    const auto second = add();
    clock.run(500);
    EXPECT_EQ(second->pos(), settled(second, 0));
    EXPECT_NE(first->pos(), settled(first, 1)) << "the older window takes 1000 ms";
    clock.run(500);
    EXPECT_EQ(first->pos(), settled(first, 1));

    const auto third = add();
    clock.run(1000);
    EXPECT_EQ(third->pos(), settled(third, 0));
    EXPECT_EQ(second->pos(), settled(second, 1));
    EXPECT_EQ(first->pos(), settled(first, 2));
}

// The narrow window is newer and lies at the bottom, so the wide one stands above the narrow one's
// height plus its own. settled() cannot tell this, as it multiplies one height.
TEST_F(NotificationStackTest, WindowsOfDifferentWidthsAreRightAligned)
{
    const auto wide = add(400, 66);
    const auto narrow = add(200, 40);
    clock.run(1000);
    EXPECT_EQ(narrow->pos(), QPoint(right() - narrow->width(), bottom() - narrow->height()));
    EXPECT_EQ(wide->pos(),
              QPoint(right() - wide->width(), bottom() - narrow->height() - wide->height()));
}

TEST_F(NotificationStackTest, APanelAlongTheBottomAndRightPushesTheStackIntoTheWorkArea)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A 40-pixel panel along the bottom and a 30-pixel dock on the right.
    const QRect workArea = screen.adjusted(0, 0, -30, -40);
    // The work area comes from a function given to this stack, while the fixture's clock moves its
    // windows as well. On a 1920 x 1080 screen the area ends at 1890 and 1040, yet windows still
    // start at 1080, below the panel.
    TNotificationStack panelled([workArea] { return workArea; });
    QPointer<TNotificationWindow> older = new TestWindow;
    QPointer<TNotificationWindow> newer = new TestWindow;
    panelled.Add(older);
    panelled.Add(newer);
    EXPECT_EQ(newer->pos(), QPoint(workArea.right() + 1 - newer->width(), screen.bottom() + 1))
        << "it still starts below the screen";
    clock.run(1000);
    EXPECT_EQ(newer->pos(), QPoint(workArea.right() + 1 - newer->width(),
                                   workArea.bottom() + 1 - newer->height()));
    EXPECT_EQ(older->pos(), QPoint(workArea.right() + 1 - older->width(),
                                   workArea.bottom() + 1 - newer->height() - older->height()));
    panelled.Close(newer);
    clock.run(1000);
    EXPECT_EQ(older->pos(), QPoint(workArea.right() + 1 - older->width(),
                                   workArea.bottom() + 1 - older->height()));
}

// Two windows remain in each case, so heightsBelow has two entries. A time of 0 means the lowest
// one must not have to move at all, because the closed window stood above it.
struct CloseCase
{
    const char *name;
    int closed;                    // index among three windows, oldest first
    std::vector<int> heightsBelow; // where the remaining ones settle, oldest first
    int newestMovesWithinMs;       // the lowest remaining window settles within this time
};

class NotificationStackCloseTest : public NotificationStackTest,
                                   public testing::WithParamInterface<CloseCase>
{
};

TEST_P(NotificationStackCloseTest, WindowsAboveDropIntoTheGap)
{
    const CloseCase &c = GetParam();
    auto windows = addSettled(3);
    // A copy, because the entry is erased from the vector below and the last check still has to
    // see the window destroyed.
    const QPointer<TNotificationWindow> closed = windows[c.closed];
    closed->Close();
    windows.erase(windows.begin() + c.closed);

    // The list is shorter before the clock has moved: leaving the stack does not wait for the
    // fade.
    EXPECT_EQ(stack.List().size(), 2);
    clock.run(c.newestMovesWithinMs);
    EXPECT_EQ(windows.back()->pos(), settled(windows.back(), c.heightsBelow.back()));
    clock.run(1000);
    for (std::size_t i = 0; i < windows.size(); ++i)
        EXPECT_EQ(windows[i]->pos(), settled(windows[i], c.heightsBelow[i])) << i;

    EXPECT_TRUE(closed.isNull()) << "released after its fade-out";
}

// The empty first argument leaves the instantiation without a prefix, so the tests are titled by
// suite and case name alone.
INSTANTIATE_TEST_SUITE_P(, NotificationStackCloseTest,
                         testing::Values(CloseCase{"lowest", 2, {1, 0}, 500},
                                         CloseCase{"middle", 1, {1, 0}, 0},
                                         CloseCase{"top", 0, {1, 0}, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NotificationStackTest, ClosingSlidesRightFadesOutAndReleasesAfterTheFade)
{
    const auto window = addSettled(1).front();
    const int top = window->y();
    window->Close();
    EXPECT_TRUE(window->isClosed());
    EXPECT_TRUE(stack.List().isEmpty());

    clock.run(144);
    ASSERT_FALSE(window.isNull());
    EXPECT_GT(window->x(), right() - window->width());
    EXPECT_EQ(window->y(), top);
    EXPECT_LT(WindowAnimator::of(window)->opacity(), 255);

    // 144 + 176 = 320 ms, just past the end of the 300 ms fade-out.
    clock.run(176);
    EXPECT_TRUE(window.isNull()) << "destroyed when the 300 ms fade-out ends";
}

TEST_F(NotificationStackTest, ClosingStopsTheArrivalWhereItIs)
{
    // The older of two windows, still rising for 900 ms and fading in for 700 ms.
    const auto closed = add();
    // A second window turns the first into the older one, which gives its slide the longer 1000
    // ms.
    add();
    clock.run(100);
    const int top = closed->y();
    closed->Close();
    // Ticks alone, which hold back the window's release: whatever else still ran on it would show.
    for (int ms = 0; ms < 1000; ms += 16)
        clock.advance(16);
    // The loop makes 63 ticks, 1008 ms, more than the 900 ms the rise had left. The window must
    // have kept the height it had at the close and stand just outside the right edge.
    ASSERT_FALSE(closed.isNull());
    EXPECT_EQ(closed->pos(), QPoint(right(), top));
    EXPECT_EQ(WindowAnimator::of(closed)->opacity(), 0);
}

// The window still exists after the first call, as no time has passed. The second call must not
// take the other window off the list or start the fade again.
TEST_F(NotificationStackTest, ClosingTwiceDoesNothingTheSecondTime)
{
    auto windows = addSettled(2);
    windows[1]->Close();
    windows[1]->Close();
    EXPECT_EQ(stack.List().size(), 1);
    clock.run(1000);
    EXPECT_TRUE(windows[1].isNull());
    EXPECT_EQ(windows[0]->pos(), settled(windows[0], 0));
}

// Closing the middle window activates the oldest. The oldest has none added before it, so there
// the activation goes to the next one, index 1.
TEST_F(NotificationStackTest, ClosingTheActiveWindowActivatesTheOneAddedBeforeIt)
{
    // closed index (oldest first) -> the index, among all three, of the window activated then
    for (const auto &[closed, activated] : {std::pair{1, 0}, std::pair{0, 1}}) {
        auto windows = addSettled(3);
        windows[closed]->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(windows[closed]));
        windows[closed]->Close();
        EXPECT_TRUE(QTest::qWaitForWindowActive(windows[activated])) << closed;
        // Leaves no window for the second round. The one closed above is closed again, which does
        // nothing, and 500 ms outlast the fade-out.
        for (const auto &window : windows)
            window->Close();
        clock.run(500);
    }
}

TEST_F(NotificationStackTest, CloseRequestsFromTheDesktopAreAnimated)
{
    const auto byEscape = addSettled(1).front();
    QTest::keyClick(byEscape, Qt::Key_Escape);
    EXPECT_TRUE(byEscape->isClosed());
    EXPECT_FALSE(byEscape.isNull()) << "still fading";

    // Settling this window runs the clock for 1000 ms, which also ends the first one's fade; that
    // is why the first is checked before.
    const auto byCloseEvent = addSettled(1).front();
    QCloseEvent close;
    // As the window manager's close arrives: sendEvent() would mark it as the program's own.
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(byCloseEvent, &close);
    // Refusing the event keeps the window on screen for its slide and fade; accepting it would let
    // it vanish at once.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(byCloseEvent->isClosed());
    EXPECT_TRUE(byCloseEvent->isVisible());

    clock.run(500);
    EXPECT_TRUE(byEscape.isNull());
    EXPECT_TRUE(byCloseEvent.isNull());
}

// Qt's close() and the stack's Close() differ in more than a letter: the first sends a close event
// that is not spontaneous and hides the window at once, the second starts the animated leave.
TEST_F(NotificationStackTest, ACloseTheProgramAsksForIsAcceptedAtOnce)
{
    const auto window = addSettled(1).front();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isClosed()) << "not turned into the animated close";
}

TEST_F(NotificationStackTest, NoWindowRefusesTheApplicationsQuit)
{
    // One window resting in the corner, one arriving, one leaving.
    auto windows = addSettled(1);
    windows.push_back(add());
    windows.push_back(add());
    clock.run(100);
    windows.back()->Close();
    clock.run(100);

    // The quit closes every window from inside the event loop, and gives up if one refuses.
    bool accepted = false;
    const QObject context;
    QTimer::singleShot(0, &context, [&accepted] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        accepted = quit.isAccepted();
        // Without this exit a refused quit would leave exec() running for ever. The 1 makes the
        // check on its result fail.
        if (!accepted)
            QCoreApplication::exit(1);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(accepted);
    for (const auto &window : windows)
        EXPECT_FALSE(window->isVisible());
}

TEST_F(NotificationStackTest, CloseTimeoutWaitsWhileThePointerRestsOnTheWindow)
{
    const auto window = addSettled(1).front();
    QCursor::setPos(window->geometry().center());
    window->setCloseTimeout(1000);
    clock.run(2000);
    EXPECT_FALSE(window->isClosed()) << "the pointer rests on it";

    QCursor::setPos(area().topLeft());
    // The pointer is looked for again about every 100 ms, and the 1000 ms start anew once it is
    // found gone. So the window is still open 1000 ms after the pointer left and closed by 1200.
    clock.run(1000);
    EXPECT_FALSE(window->isClosed()) << "a full new countdown starts once the pointer has left";
    clock.run(200);
    EXPECT_TRUE(window->isClosed());
}

// Hovering halfway does not stop the countdown, which runs out at 1000 ms with the pointer on the
// window. The pointer leaves at 1100 ms, a re-check starts a new 1000 ms, and at 2400 ms the
// window has long closed.
TEST_F(NotificationStackTest, CloseTimeoutCountsOnlyItsStateWhenItRunsOut)
{
    const auto window = addSettled(1).front();
    window->setCloseTimeout(1000);
    clock.run(500);
    QCursor::setPos(window->geometry().center());
    clock.run(600);
    EXPECT_FALSE(window->isClosed()) << "hovered when the countdown ran out";
    QCursor::setPos(area().topLeft());
    clock.run(1300);
    EXPECT_TRUE(window->isClosed());
}

TEST_F(NotificationStackTest, ANewTimeoutLeavesAPendingRecheckToRestartTheCountdown)
{
    const auto window = addSettled(1).front();
    QCursor::setPos(window->geometry().center());
    window->setCloseTimeout(1000);
    clock.run(48);
    // Its countdown starts now, and again when the re-check due at 100 ms finds the pointer gone.
    QCursor::setPos(area().topLeft());
    window->setCloseTimeout(3000);
    // The clock is now at 48 + 3032 = 3080 ms. The timeout set at 48 ms would have closed the
    // window at 3048; restarted by the re-check near 100 ms, it closes near 3100, within the next
    // run.
    clock.run(3032);
    EXPECT_FALSE(window->isClosed()) << "the re-check restarted the countdown";
    clock.run(100);
    EXPECT_TRUE(window->isClosed());
}

TEST_F(NotificationStackTest, CloseTimeoutOfZeroOrLessNeverCloses)
{
    for (const int timeout : {0, -5}) {
        const auto window = addSettled(1).front();
        // Starts a countdown first, so that the zero or negative value has one to cancel.
        window->setCloseTimeout(1000);
        window->setCloseTimeout(timeout);
        clock.run(3000);
        EXPECT_FALSE(window->isClosed()) << timeout;
        window->Close();
    }
}

TEST_F(NotificationStackTest, WritingTheSameTimeoutDoesNotRestartTheCountdown)
{
    const auto window = addSettled(1).front();
    window->setCloseTimeout(1000);
    clock.run(700);
    window->setCloseTimeout(1000);
    // 700 + 320 = 1020 ms, just past the first countdown. Had the second call restarted it, the
    // window would stay until 1700.
    clock.run(320);
    EXPECT_TRUE(window->isClosed());
}

// The stack does not stop at the top edge: the oldest window keeps its computed place with 19
// heights below it. The last check needs a work area lower than twenty windows.
TEST_F(NotificationStackTest, TwentyWindowsRiseAboveTheTopOfASmallWorkArea)
{
    std::vector<QPointer<TNotificationWindow>> windows;
    for (int i = 0; i < 20; ++i)
        windows.push_back(add());
    clock.run(1000);
    EXPECT_EQ(windows.front()->pos(), settled(windows.front(), 19));
    EXPECT_LT(windows.front()->y(), area().y());
}

// Covers the stages a window can be in when its stack goes: faded out and awaiting destruction, in
// mid fade-out, and still listed. The inner scope ends the local stack, and all of them must be
// gone right then, without the event loop.
TEST_F(NotificationStackTest, ReleasingTheStackReleasesEveryWindowItStillHas)
{
    const auto elsewhere = add();
    QPointer<TNotificationWindow> released;
    QPointer<TNotificationWindow> leaving;
    QPointer<TNotificationWindow> listed;
    {
        TNotificationStack local;
        released = new TestWindow;
        local.Add(released);
        leaving = new TestWindow;
        local.Add(leaving);
        clock.run(1000);
        // Single ticks: the destruction of released windows waits for the event loop.
        released->Close();
        clock.advance(400);
        ASSERT_EQ(WindowAnimator::of(released)->opacity(), 0) << "its fade-out has ended";
        leaving->Close();
        clock.advance(100);
        ASSERT_FALSE(leaving.isNull()) << "mid fade-out";
        listed = new TestWindow;
        local.Add(listed);
        ASSERT_FALSE(released.isNull()) << "release requested, not done yet";
    }
    EXPECT_TRUE(listed.isNull());
    EXPECT_TRUE(leaving.isNull());
    EXPECT_TRUE(released.isNull());
    EXPECT_FALSE(elsewhere.isNull()) << "a window of another stack";

    // Their pending fades and release requests went with them.
    clock.run(1000);
    // The clock goes on after the local stack is gone; a fade left behind would now touch a
    // destroyed window.
    EXPECT_FALSE(elsewhere.isNull());
}

} // namespace
