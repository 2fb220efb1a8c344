/*
 * Moves an about box from a screen of ratio 1 to one of ratio 2 and checks that its rain restarts
 * and its pictures are rendered at the new density. Ten timer ticks run before the move, so a
 * frame count of 0 afterwards can only come from a restart.
 */
#include "about/aboutbox.h"
#include "about/appversion.h"
#include "tests/widgettesting.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Runs on two screens side by side, the second twice as dense as the first (twoscreens.json).
TEST(AboutBoxScreensTest, OnADenserScreenTheRainStartsAfreshAndThePicturesAreRedrawn)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens[1]->devicePixelRatio(), 2.0);
    AppProductName = u"Ampelora"_qs;
    AppVersion = u"1.2"_qs;
    QApplication::setWindowIcon(QIcon(u":/about/arrow.svg"_qs));
    const QTemporaryDir programDir;
    TAboutBox box(programDir.filePath(u"ampelora"_qs), u"https://example.com", QRandomGenerator(7));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    for (int tick = 0; tick < 10; ++tick)
        fireTimer(box, "tmTimer");
    const auto *logo = namedChild<QLabel>(box, "Image2");
    const auto *picture = namedChild<QLabel>(box, "ImageEgg");
    ASSERT_EQ(box.rainImage().devicePixelRatio(), 1.0);
    ASSERT_EQ(logo->pixmap().devicePixelRatio(), 1.0);

    box.move(screens[1]->geometry().topLeft() + QPoint(40, 40));
    // The new screen is reported through the event loop, so the test waits for it before checking
    // anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.screen() == screens[1]; }));

    EXPECT_EQ(box.rain().FrameCounter(), 0);
    EXPECT_EQ(box.rainImage().devicePixelRatio(), 2.0);
    // The image is measured in device pixels and the box in device-independent ones, hence the
    // factor of 2.
    EXPECT_EQ(box.rainImage().size(), box.size() * 2);
    EXPECT_EQ(logo->pixmap().devicePixelRatio(), 2.0);
    EXPECT_EQ(picture->pixmap().devicePixelRatio(), 2.0);
}

} // namespace
