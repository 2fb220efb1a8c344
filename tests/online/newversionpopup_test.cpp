/*
 * Drives the update popup through its whole life without real waiting: fireTimer triggers its
 * named timers, a stepped clock moves its animations, and a fake desktop handler records the
 * addresses it opens. TimerStart shows the window with a growing mask, TimerClose counts down to
 * the shrinking close, and TimerLink updates the colour of the link. Clicking the link opens an
 * address and closes the popup; the rule for choosing that address is also tested alone through
 * DownloadAddress. The product name and the loaded language are globals, set before a popup is
 * built.
 */
#include "base/appversion.h"
#include "base/serverconfig.h"
#include "lang/languages.h"
#include "online/downloadaddress.h"
#include "online/newversionpopup.h"
#include "tests/notify/steppedanimationclock.h"
#include "tests/platform/fakedesktophandler.h"
#include "tests/qtprint.h"
#include "tests/widgettesting.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Empty when the build names no web site: then nothing is opened.
const QString HomePage = WebSite.isEmpty() ? QString() : WebSite.toString() + u'/';

class NewVersionPopupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Part of the link's text, so it must be known before a popup is constructed.
        AppProductName = u"Ampelora"_qs;
        // The corner farthest from the popup's place at the top right, so that the pointer does
        // not rest on it by accident.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomLeft());
    }

    // The language lives in globals that outlast the test; left in place, the French lines would
    // change the texts of later popups.
    void TearDown() override
    {
        LanguageFile.clear();
        LanguageLines.clear();
    }

    // The first tick of TimerStart and the opening animation to its end.
    void open(const TNewVer &popup)
    {
        fireTimer(popup, "TimerStart");
        // A little longer than the animation, so that its last step is surely reached.
        clock.run(TNewVer::AnimationMs + 16);
    }

    // QRect::right() is one less than the true edge, hence the + 1. On a screen 1920 wide starting
    // at 0 the left side is 1919 + 1 - 5 - 320 = 1595, which leaves a gap of 5 pixels at the
    // right, the same as at the top.
    static QRect expectedPlace()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return {screen.right() + 1 - 5 - 320, screen.top() + 5, 320, 68};
    }

    SteppedAnimationClock clock;
};

TEST_F(NewVersionPopupTest,
       WaitsHiddenInTheTopRightCornerForItsFirstTickThenShowsWithoutTakingTheFocus)
{
    // An active window is needed first; otherwise nothing could show that the popup leaves the
    // focus where it was.
    QWidget mainWindow;
    mainWindow.show();
    QApplication::setActiveWindow(&mainWindow);

    const TNewVer popup(u"2.5"_qs, u"https://example.com/"_qs);
    EXPECT_FALSE(popup.isVisible());
    // The place is already set while the window is hidden, so it does not jump when shown.
    EXPECT_EQ(popup.geometry(), expectedPlace());
    EXPECT_EQ(namedChild<QTimer>(popup, "TimerStart")->interval(), 1);
    EXPECT_EQ(namedChild<QTimer>(popup, "TimerClose")->interval(), 1000);

    open(popup);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.geometry(), expectedPlace());
    EXPECT_TRUE(popup.windowFlags().testFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint
                                              | Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(popup.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(QApplication::activeWindow(), &mainWindow);
    // The opening tick happens once: the timer must have stopped itself, or the popup would open
    // again.
    EXPECT_FALSE(namedChild<QTimer>(popup, "TimerStart")->isActive());
}

TEST_F(NewVersionPopupTest, ShowsWhileTheMainWindowIsHiddenInTheTray)
{
    QWidget mainWindow;
    mainWindow.show();
    // Shown and then hidden, the state of a program living in the tray; the popup must not depend
    // on a visible main window.
    mainWindow.hide();
    const TNewVer popup(u"2.5"_qs, u"https://example.com/"_qs);
    open(popup);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.geometry(), expectedPlace());
}

TEST_F(NewVersionPopupTest, TextsPassThroughTheLoadedLanguage)
{
    // Built before any language is loaded, so the texts stay in English.
    const TNewVer english(u"2.5"_qs, {});
    EXPECT_EQ(namedChild<QLabel>(english, "Label1")->text(), u"UPDATE AVAILABLE"_qs);
    EXPECT_EQ(namedChild<QLabel>(english, "Label2")->text(), u"Click to download Ampelora 2.5"_qs);

    LanguageFile = u"French.lang.txt"_qs;
    // Each line holds the English text in braces followed by its translation. Only "Click to
    // download" is looked up; the product name and version are added after it untranslated.
    LanguageLines = {u"{UPDATE AVAILABLE}MISE \u00C0 JOUR DISPONIBLE"_qs,
                     u"{Click to download}Cliquez pour t\u00E9l\u00E9charger"_qs};
    const TNewVer french(u"2.5 beta"_qs, {});
    EXPECT_EQ(namedChild<QLabel>(french, "Label1")->text(), u"MISE \u00C0 JOUR DISPONIBLE"_qs);
    EXPECT_EQ(namedChild<QLabel>(french, "Label2")->text(),
              u"Cliquez pour t\u00E9l\u00E9charger Ampelora 2.5 beta"_qs);
}

TEST_F(NewVersionPopupTest, OpensByGrowingFromItsCentreAndClosesByShrinkingToIt)
{
    // The animation changes the window's mask, not its geometry, so the mask's bounding rectangle
    // is what gets measured.
    const TNewVer popup(u"2.5"_qs, {});
    const QPoint centre = popup.rect().center();

    fireTimer(popup, "TimerStart");
    // A step of zero lets the animation draw its first frame, when the visible part has hardly any
    // width.
    clock.advance(0);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_LE(popup.mask().boundingRect().width(), 2);
    // Half way through, the mask should be half the window: 160 of 320 wide and 34 of 68 high. The
    // tolerance of 2 allows for rounding.
    clock.advance(50);
    const QRect half = popup.mask().boundingRect();
    EXPECT_NEAR(half.width(), 160, 2);
    EXPECT_NEAR(half.height(), 34, 2);
    EXPECT_LE((half.center() - centre).manhattanLength(), 2);
    clock.run(66);
    // An empty mask means that none is set, so the window is no longer clipped.
    EXPECT_TRUE(popup.mask().isEmpty()) << "the whole window is shown";

    // The eleventh tick starts the closing animation, which is then stepped in the same way as the
    // opening.
    for (int second = 1; second <= 11; ++second)
        fireTimer(popup, "TimerClose");
    clock.advance(0);
    clock.advance(50);
    const QRect shrinking = popup.mask().boundingRect();
    EXPECT_NEAR(shrinking.width(), 160, 2);
    EXPECT_LE((shrinking.center() - centre).manhattanLength(), 2);
    EXPECT_TRUE(popup.isVisible());
    clock.run(66);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.geometry(), expectedPlace()) << "the window itself never moved nor resized";
}

// Hovering does not hold the popup: the eleventh tick closes it wherever the pointer is.
TEST_F(NewVersionPopupTest, ClosesItselfOnTheEleventhSecondWhileThePointerRestsOnIt)
{
    const TNewVer popup(u"2.5"_qs, {});
    open(popup);
    QCursor::setPos(popup.geometry().center());
    // An assertion that stops the test, because without the pointer on the popup the rest would
    // prove nothing about hovering.
    ASSERT_TRUE(popup.geometry().contains(QCursor::pos()));

    for (int second = 1; second <= 10; ++second)
        fireTimer(popup, "TimerClose");
    // Long enough for a closing animation to finish if one had wrongly begun on the tenth tick.
    clock.run(200);
    EXPECT_TRUE(popup.isVisible());
    // Ten ticks leave 1 and the next leaves 0, so the count starts at 11.
    EXPECT_EQ(popup.closeCountdown(), 1);

    fireTimer(popup, "TimerClose");
    clock.run(TNewVer::AnimationMs + 16);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.closeCountdown(), 0);
    EXPECT_FALSE(namedChild<QTimer>(popup, "TimerClose")->isActive());
}

TEST_F(NewVersionPopupTest, CloseButtonHidesItAndTheCountdownsEndChangesNothing)
{
    const TNewVer popup(u"2.5"_qs, {});
    open(popup);
    QTest::mouseClick(namedChild<QPushButton>(popup, "Button1"), Qt::LeftButton);
    // No clock step comes between the click and this check: the button hides the popup at once,
    // without the shrinking animation.
    EXPECT_FALSE(popup.isVisible());

    // The ticks are fired by hand although the popup is already closed; they must neither show it
    // again nor restart the timer.
    for (int second = 1; second <= 11; ++second)
        fireTimer(popup, "TimerClose");
    clock.run(TNewVer::AnimationMs + 16);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(namedChild<QTimer>(popup, "TimerClose")->isActive());
}

// An address as the server's reply gives it and the one the click should open.
struct LinkCase
{
    const char *latestUrl;
    // Empty for the maker's home page.
    const char *opened;
};

class NewVersionLinkTest : public NewVersionPopupTest, public testing::WithParamInterface<LinkCase>
{
};

// The click reaches the desktop's opener (a fake that records its arguments) and closes the popup.
TEST_P(NewVersionLinkTest, ClickOpensTheWebAddressOrElseTheHomePage)
{
    // Made before the popup, so that the click reaches the fake and not the real desktop.
    const FakeDesktopHandler handler;
    const TNewVer popup(u"2.5"_qs, QString::fromUtf8(GetParam().latestUrl));
    open(popup);
    QTest::mouseClick(namedChild<QLabel>(popup, "Label2"), Qt::LeftButton);
    EXPECT_FALSE(popup.isVisible());
    // Looks at the first character: an empty string selects the home page, which may itself be
    // empty when the build names no site.
    const QString opened = *GetParam().opened ? QString::fromUtf8(GetParam().opened) : HomePage;
    // An address that is refused starts no opener at all, so there is nothing to wait for.
    if (opened.isEmpty())
        EXPECT_TRUE(handler.calls().isEmpty());
    else
        EXPECT_EQ(handler.waitForCalls(1), QStringList{u"1:"_qs + opened});
}

// Three addresses are enough to show that the click uses the rule; the full table below needs no
// window.
INSTANTIATE_TEST_SUITE_P(Addresses, NewVersionLinkTest,
                         testing::Values(LinkCase{"https://example.com/get/Ampelora-2.5.tar.gz",
                                                  "https://example.com/get/Ampelora-2.5.tar.gz"},
                                         LinkCase{"file:///usr/bin/xterm", ""}, LinkCase{"", ""}));

// Only an http or https address with a host is opened as the reply gives it; whatever else a
// reply may hold, a file, another scheme, a bare path or text, opens the maker's home page.
TEST(DownloadAddressTest, OnlyWebAddressesAreOpened)
{
    const struct
    {
        const char *latestUrl;
        const char *opened;
    } cases[] = {
        {"https://example.com/get/Ampelora-2.5.tar.gz",
         "https://example.com/get/Ampelora-2.5.tar.gz"},
        {"http://127.0.0.1:8080/a?b=1&c=2", "http://127.0.0.1:8080/a?b=1&c=2"},
        {"HTTPS://Example.COM/Download", "https://example.com/Download"},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.com/ampelora.tar.gz", ""},
        {"javascript:alert(1)", ""},
        {"smb://server/share/setup.exe", ""},
        {"/usr/bin/xterm", ""},
        {"~/Downloads/setup.sh", ""},
        {"example.com/download", ""},
        {"-h", ""},
        {"Download the new version now", ""},
        {"https:///no-host", ""},
        {"https:/example.com", ""},
        {"https://exa mple.com/", ""},
        {"https://example.com/\n", ""},
    };
    for (const auto &testCase : cases) {
        const QString expected = *testCase.opened ? QString::fromUtf8(testCase.opened) : HomePage;
        // The fully encoded form is compared, so the expected text is the address as it would be
        // sent.
        EXPECT_EQ(
            DownloadAddress(QString::fromUtf8(testCase.latestUrl)).toString(QUrl::FullyEncoded),
            expected)
            << testCase.latestUrl;
    }
}

TEST_F(NewVersionPopupTest, LinkTakesTheHighlightColourWhileThePointerIsOnIt)
{
    const TNewVer popup(u"2.5"_qs, {});
    auto *timerLink = namedChild<QTimer>(popup, "TimerLink");
    EXPECT_FALSE(timerLink->isActive()) << "no ticks while nothing is shown";
    open(popup);
    EXPECT_EQ(timerLink->interval(), 100);
    auto *link = namedChild<QLabel>(popup, "Label2");
    // Reads the palette anew on each call, so the same lambda serves before and after a change.
    const auto linkColour = [link] { return link->palette().color(QPalette::WindowText); };

    // The event carries the same point three times: relative to the link, to the popup and to the
    // screen.
    QEnterEvent enter(link->rect().center(), link->mapTo(&popup, link->rect().center()),
                      link->mapToGlobal(link->rect().center()));
    QApplication::sendEvent(link, &enter);
    // The colour is expected after a tick of TimerLink, so each event is followed by one before
    // the check.
    fireTimer(popup, "TimerLink");
    EXPECT_EQ(linkColour(), popup.palette().color(QPalette::Highlight));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    fireTimer(popup, "TimerLink");
    EXPECT_EQ(linkColour(), popup.palette().color(QPalette::WindowText));

    QTest::mouseClick(namedChild<QPushButton>(popup, "Button1"), Qt::LeftButton);
    // Closing the popup also ends the colour ticks, which have no use once nothing is shown.
    EXPECT_FALSE(timerLink->isActive());
}

TEST_F(NewVersionPopupTest, DragsByTheIconTheTitleAndTheEdgesOnly)
{
    const FakeDesktopHandler handler;
    // The points are in the handle's own coordinates. The left and middle buttons drag, the right
    // one does not. In the last case the left button is released 40 pixels to the side, outside
    // Button1, so it counts as no click and the popup stays open. A left press on Label2 is
    // missing here because it opens the link; the next test covers it.
    const struct
    {
        const char *handle;
        QPoint at;
        Qt::MouseButton button;
        bool moves;
    } cases[] = {
        {"Image1", {30, 30}, Qt::LeftButton, true},
        {"Label1", {100, 8}, Qt::LeftButton, true},
        {"Panel1", {1, 1}, Qt::LeftButton, true},
        {"Panel3", {11, 40}, Qt::LeftButton, true},
        {"Image1", {30, 30}, Qt::MiddleButton, true},
        {"Image1", {30, 30}, Qt::RightButton, false},
        {"Panel2", {1, 20}, Qt::LeftButton, false},
        {"Label2", {115, 22}, Qt::RightButton, false},
        {"Button1", {11, 11}, Qt::RightButton, false},
        {"Button1", {11, 11}, Qt::LeftButton, false},
    };
    for (const auto &testCase : cases) {
        // A new popup for each case, since a drag moves the window away from the place the next
        // case expects.
        TNewVer popup(u"2.5"_qs, {});
        open(popup);
        dragBy(namedChild<QWidget>(popup, testCase.handle), testCase.at, QPoint(-40, 25),
               testCase.button);
        // A handle that drags must carry the window by exactly the pointer's distance, and any
        // other must leave it in place.
        const QPoint expected =
            expectedPlace().topLeft() + (testCase.moves ? QPoint(-40, 25) : QPoint());
        EXPECT_EQ(popup.pos(), expected) << testCase.handle << " " << testCase.button;
        EXPECT_EQ(popup.size(), QSize(320, 68));
        EXPECT_TRUE(popup.isVisible()) << testCase.handle;
    }
    EXPECT_TRUE(handler.calls().isEmpty()) << "no right-button click opens the link";
}

// A left press on the link opens it rather than dragging the window.
TEST_F(NewVersionPopupTest, PressOnTheLinkOpensItInsteadOfDragging)
{
    const FakeDesktopHandler handler;
    const TNewVer popup(u"2.5"_qs, u"https://example.com/"_qs);
    open(popup);
    auto *link = namedChild<QLabel>(popup, "Label2");
    // The same press and move as a drag, but on the link: the position stays, the popup closes and
    // the address is opened once.
    dragBy(link, link->rect().center(), QPoint(-10, 5));
    EXPECT_EQ(popup.pos(), expectedPlace().topLeft());
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(handler.waitForCalls(1), QStringList{u"1:https://example.com/"_qs});
}

} // namespace
