/*
 * Checks an alert window that closes itself five seconds after creation, or on a click on either
 * of its two lines. Each test but the first builds its windows through show(), which hands them to
 * a stack that places and animates them, and then moves time with the stepped clock. Timer1 is an
 * ordinary QTimer on the wall clock, which those steps do not reach, so fireTimer() stands for its
 * timeout at the moment the clock has been brought to. The returned QPointer turns null when the
 * window is destroyed, and that is how a test sees its release.
 */
#include "notify/mynotificationwindow.h"
#include "notify/notificationstack.h"
#include "tests/notify/steppedanimationclock.h"
#include "tests/qtprint.h"
#include "tests/widgettesting.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MyNotificationWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().topLeft());
    }

    QPointer<TMyNotificationWindow> show(const QString &first, const QString &second)
    {
        auto *window = new TMyNotificationWindow;
        // Longer than Timer1's 5000 ms, so up to the five-second mark this timeout cannot be what
        // closes a window.
        window->setCloseTimeout(6000);
        window->setWindowTitle(u"ZELVION - Ampelora"_qs);
        window->setColors(QColor(45, 45, 45), QColor(153, 153, 153));
        window->setLines(first, second);
        stack.Add(window);
        return window;
    }

    // The window's own lifetime timer.
    static QTimer *timer1(const TMyNotificationWindow *window)
    {
        return window->findChild<QTimer *>(u"Timer1"_qs, Qt::FindDirectChildrenOnly);
    }

    // Declared before the stack, so it is installed before a window is animated and is destroyed
    // after the stack.
    SteppedAnimationClock clock;
    TNotificationStack stack;
};

TEST_F(MyNotificationWindowTest, Timer1IsAPreciseFiveSecondSingleShotRunningFromCreation)
{
    const TMyNotificationWindow window;
    QTimer *timer = timer1(&window);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 5000);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timer->isSingleShot());
}

TEST_F(MyNotificationWindowTest, LinesFillTheClientAreaWithMargins)
{
    const auto window = show(u"Low Battery"_qs, u"Battery Percentage: 9%"_qs);
    EXPECT_EQ(window->Label1->parentWidget()->size(), QSize(268, 82));
    const QRect first = window->Label1->geometry();
    const QRect second = window->Label2->geometry();
    EXPECT_EQ(first.topLeft(), QPoint(3, 3));
    EXPECT_EQ(first.width(), 262);
    // QRect::bottom() is top + height - 1, so the + 1 gives the first row below the label, and 6
    // is the gap between the lines.
    EXPECT_EQ(second.top(), first.bottom() + 1 + 6);
    EXPECT_EQ(second.bottom() + 1, 82 - 3);
    EXPECT_EQ(window->Label1->text(), u"Low Battery"_qs);
    EXPECT_TRUE(window->Label1->font().bold());
    EXPECT_FALSE(window->Label2->font().bold());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(45, 45, 45));
    EXPECT_EQ(window->Label2->palette().color(QPalette::WindowText), QColor(153, 153, 153));
}

TEST_F(MyNotificationWindowTest, ALongFirstLineWrapsAndPushesTheSecondDown)
{
    const auto shortWindow = show(u"Low Battery"_qs, u"x"_qs);
    const auto longWindow = show(
        u"Low Battery & a first line far too long to fit on one line of the window"_qs, QString());
    EXPECT_GT(longWindow->Label1->height(), shortWindow->Label1->height());
    EXPECT_GT(longWindow->Label2->y(), shortWindow->Label2->y());
    EXPECT_EQ(longWindow->size(), shortWindow->size()) << "the window keeps its size";
    EXPECT_EQ(longWindow->Label1->textFormat(), Qt::PlainText) << "an ampersand shows as it is";
}

TEST_F(MyNotificationWindowTest, Timer1ClosesItEvenWhenHoveredAndBeforeItsCloseTimeout)
{
    const auto window = show(u"Full Battery"_qs, u"Battery Percentage: 100%"_qs);
    clock.run(1000);
    QCursor::setPos(window->geometry().center());
    // 1000 + 3999 = 4999 ms since the window came, one short of Timer1's interval.
    clock.run(3999);
    EXPECT_FALSE(window->isClosed()) << "nothing else closes it before its five seconds";
    fireTimer(*window, "Timer1");
    EXPECT_TRUE(window->isClosed()) << "the pointer resting on it does not hold it";
    clock.run(300);
    EXPECT_TRUE(window.isNull());
}

TEST_F(MyNotificationWindowTest, OlderOfTwoAlertsLeavesFirstAndNothingMoves)
{
    const auto older = show(u"Low Battery"_qs, u"Battery Percentage: 9%"_qs);
    clock.run(1000);
    const auto newer = show(u"Low Battery"_qs, u"Battery Percentage: 8%"_qs);
    clock.run(1000);
    const QPoint newerPlace = newer->pos();
    // Brings the older window to 1000 + 1000 + 3000 = 5000 ms and the newer one to 4000.
    clock.run(3000);
    fireTimer(*older, "Timer1"); // five seconds after the older one came
    clock.run(100);
    EXPECT_TRUE(older->isClosed());
    EXPECT_FALSE(newer->isClosed());
    EXPECT_EQ(newer->pos(), newerPlace);
    // The newer one came 1000 ms late, so 1000 + 3000 + 100 + 900 brings it to its own 5000 ms.
    clock.run(900);
    EXPECT_FALSE(newer->isClosed());
    fireTimer(*newer, "Timer1"); // a second later
    EXPECT_TRUE(newer->isClosed());
    clock.run(300);
    EXPECT_TRUE(older.isNull());
    EXPECT_TRUE(newer.isNull());
}

TEST_F(MyNotificationWindowTest, AClickOnEitherLineClosesButNotOnTheMargin)
{
    for (const bool onFirst : {true, false}) {
        const auto lower = show(u"Low Battery"_qs, u"Battery Percentage: 9%"_qs);
        clock.run(1000);
        // The first label starts at (3, 3), so this point hits the client area beside it.
        QTest::mouseClick(lower->Label1->parentWidget(), Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_FALSE(lower->isClosed()) << "the margin";
        QTest::mouseClick(onFirst ? lower->Label1 : lower->Label2, Qt::LeftButton);
        EXPECT_TRUE(lower->isClosed()) << onFirst;
        clock.run(1000);
    }
}

} // namespace
