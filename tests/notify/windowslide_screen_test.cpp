// The animations of a window on a real X screen with a window manager (started by
// windowslide_screen_test.sh): what a slide and a fade ask of the display, and what they hear back.
#include "notify/windowanimator.h"

#include "platform/windowmotion.h"
#include "tests/notify/steppedanimationclock.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

xcb_connection_t *display()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply)
{
    return {reply, &std::free};
}

xcb_window_t nativeId(const QWidget &window)
{
    return xcb_window_t(window.internalWinId());
}

quint32 eventMask(const QWidget &window)
{
    const auto attributes = owned(xcb_get_window_attributes_reply(
        display(), xcb_get_window_attributes(display(), nativeId(window)), nullptr));
    return attributes ? attributes->your_event_mask : 0;
}

// Where the window stands on the display, which may differ from what Qt believes.
QPoint placeOnDisplay(const QWidget &window)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(display())).data->root;
    const auto translated = owned(xcb_translate_coordinates_reply(
        display(), xcb_translate_coordinates(display(), nativeId(window), root, 0, 0), nullptr));
    return translated ? QPoint(translated->dst_x, translated->dst_y) : QPoint(-1, -1);
}

xcb_atom_t atom(const char *name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        display(), xcb_intern_atom(display(), 0, quint16(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

// The window's opacity as the display has it, in steps of 0 to 255; nothing when none is set.
std::optional<int> opacityOnDisplay(const QWidget &window)
{
    const auto property = owned(xcb_get_property_reply(
        display(),
        xcb_get_property(display(), 0, nativeId(window), atom("_NET_WM_WINDOW_OPACITY"),
                         XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!property || xcb_get_property_value_length(property.get()) != 4)
        return std::nullopt;
    const quint32 value = *static_cast<const quint32 *>(xcb_get_property_value(property.get()));
    return qRound(value / double(0xffffffffu) * WindowAnimator::Opaque);
}

// Counts the display's reports of a window's moves that reach Qt.
class MoveReports final : public QAbstractNativeEventFilter
{
public:
    explicit MoveReports(xcb_window_t window)
        : m_window(window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~MoveReports() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(MoveReports)

    int count() const { return m_count; }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event sent by a client, as the window manager sends this one.
        if ((event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY
            && reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window == m_window)
            ++m_count;
        return false;
    }

private:
    const xcb_window_t m_window;
    int m_count = 0;
};

class WindowSlideScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_qs);
        window.setFixedSize(300, 80);
        window.move(900, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The window manager's own settling of the new window, before the test looks.
        QTest::qWait(200);
    }

    // Frames of the clock, each followed by the display's settling: the window manager moves
    // the window in its own time.
    void runFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            clock.advance(16);
            QTRY_COMPARE_WITH_TIMEOUT(placeOnDisplay(window), animator->position(), 5000);
        }
    }

    SteppedAnimationClock clock;
    QWidget window{nullptr, Qt::Tool | Qt::FramelessWindowHint};
    WindowAnimator *animator = WindowAnimator::of(&window);
};

TEST_F(WindowSlideScreenTest, ASlidesFramesComeBackAsNothingAndQtLearnsWhereItEnded)
{
    const quint32 maskBefore = eventMask(window);
    ASSERT_TRUE(maskBefore & XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    MoveReports reports(nativeId(window));

    animator->animatePosition(980, 700, 320, EaseCurve::OutBack, 1);
    runFrames(10);
    EXPECT_NE(animator->position(), QPoint(900, 800));
    EXPECT_FALSE(eventMask(window) & XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // Time for a report sent late to arrive: none does.
    QTest::qWait(300);
    EXPECT_EQ(reports.count(), 0);

    runFrames(12);
    EXPECT_EQ(placeOnDisplay(window), QPoint(980, 700));
    EXPECT_EQ(window.pos(), QPoint(980, 700));
    EXPECT_EQ(eventMask(window), maskBefore);
    // Qt hears the display again.
    QTRY_VERIFY_WITH_TIMEOUT(reports.count() >= 1, 5000);
}

TEST_F(WindowSlideScreenTest, AWindowHiddenMidSlideIsShownAgainAsUsual)
{
    const quint32 maskBefore = eventMask(window);
    animator->animatePosition(980, 700, 1000, EaseCurve::OutCubic, 1);
    runFrames(5);
    ASSERT_NE(eventMask(window), maskBefore);

    window.hide();
    EXPECT_EQ(eventMask(window), maskBefore);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

TEST_F(WindowSlideScreenTest, OpacityGoesToTheDisplayOnlyWhileACompositingManagerRuns)
{
    // Without one, a fade keeps its time, and a cancelled one never ends.
    EXPECT_FALSE(platform::displayShowsOpacity());
    int fadesDone = 0;
    animator->animateOpacity(100, 100, EaseCurve::OutSine, 1, [&] { ++fadesDone; });
    clock.advance(90);
    EXPECT_EQ(fadesDone, 0);
    clock.advance(20);
    EXPECT_EQ(fadesDone, 1);
    EXPECT_EQ(animator->opacity(), 100);
    EXPECT_EQ(opacityOnDisplay(window), std::nullopt);
    animator->animateOpacity(0, 100, EaseCurve::OutSine, 2, [&] { ++fadesDone; });
    animator->cancelDelays(2);
    clock.advance(50);
    animator->cancelAnimations(2);
    clock.run(100);
    EXPECT_EQ(fadesDone, 1);

    // The test stands in for a compositing manager by owning its selection.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(display())).data->root;
    const xcb_window_t owner = xcb_generate_id(display());
    xcb_create_window(display(), XCB_COPY_FROM_PARENT, owner, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(display(), owner, atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    EXPECT_TRUE(platform::displayShowsOpacity());
    animator->animateOpacity(50, 100, EaseCurve::OutSine, 1);
    clock.run(120);
    EXPECT_EQ(opacityOnDisplay(window), 50);

    xcb_destroy_window(display(), owner);
    EXPECT_FALSE(platform::displayShowsOpacity());
}

} // namespace
