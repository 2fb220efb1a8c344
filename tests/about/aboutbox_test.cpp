/*
 * Drives a real about box through Qt's test events and checks its layout, texts, falling rain,
 * sliding panel, dragging and the pages it opens. The fixture sets the global product name,
 * version and window icon, and clears the global language afterwards, so a translation one test
 * loads does not reach the next. Child widgets, actions and timers are found by object name, which
 * makes those names part of what the box must keep. Timers are mostly fired by hand so that frames
 * and steps can be counted. Opened pages end up in a fake desktop handler, which has to exist
 * before the box is used.
 */
#include "about/aboutbox.h"
#include "base/appversion.h"
#include "lang/languages.h"
#include "tests/platform/fakedesktophandler.h"
#include "tests/qtprint.h"
#include "tests/widgettesting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Has no trailing slash on purpose: the tests expect the link's text to drop the scheme, and its
// tooltip and the opened address to gain a slash.
const QString Site = u"https://example.com"_qs;
// Where the tests take hold of a control to drag it.
const QPoint Grip(2, 2);

// GoogleTest builds a new fixture for each test, so the program folder starts empty each time,
// while the globals that SetUp() and TearDown() touch outlive it.
class AboutBoxTest : public testing::Test
{
protected:
    // Runs before a test builds its box, so the name and version are in place for the caption
    // "About ..." and the name-and-version label.
    void SetUp() override
    {
        AppProductName = u"Ampelora"_qs;
        AppVersion = u"1.2"_qs;
        // The program's own icon is not linked here; any picture stands in for it.
        QApplication::setWindowIcon(QIcon(u":/about/arrow.svg"_qs));
    }

    void TearDown() override
    {
        // The translations are globals. Left set, they would turn the English texts that other
        // tests expect into German ones.
        LanguageFile.clear();
        LanguageLines.clear();
    }

    // A box whose program lies in a folder of the test's own, with a seeded rain.
    std::unique_ptr<TAboutBox> makeBox(QStringView webSite = Site) const
    {
        // No executable is created at this path; the tests use only its folder, where license.txt
        // is looked for. The fixed seed gives the same rain in each run, so a check that counts
        // pixels cannot pass or fail by chance.
        return std::make_unique<TAboutBox>(m_programDir.filePath(u"ampelora"_qs), webSite,
                                           QRandomGenerator(7));
    }

    // Where a control lies in the box's client area.
    static QRect placeInBox(const QWidget &box, const QWidget *control)
    {
        // mapTo() adds up the offsets of all parents in between, so a control nested in a panel
        // and one placed directly on the box are compared in the same coordinates.
        return QRect(control->mapTo(&box, QPoint(0, 0)), control->size());
    }

    static void doubleClick(QWidget *target)
    {
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }

    // Runs action, answering the message box it opens; returns the box's caption, icon and text.
    static QStringList answerBox(const std::function<void()> &action)
    {
        // Has to exist before action() runs: a modal box keeps action() from returning until
        // something answers it.
        const MessageBoxCloser closer;
        action();
        // An empty list means that no box came up, which the test of a successful license opening
        // relies on.
        if (closer.boxes().empty())
            return {};
        const ShownBox &seen = closer.boxes().back();
        // The icon travels as a number in text form so that all three values fit one list and a
        // single comparison covers them.
        return {seen.caption, QString::number(seen.icon), seen.text};
    }

    QTemporaryDir m_programDir;
};

TEST_F(AboutBoxTest, LaidOutAsDesigned)
{
    const auto box = makeBox();
    EXPECT_EQ(box->size(), QSize(446, 374));
    EXPECT_EQ(box->windowTitle(), u"About Ampelora"_qs);
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::black));

    // Places are in box coordinates. PanelEgg spans x 61 to 384 and y 77 to 296, wholly inside
    // Panel1 (48 to 397, 42 to 332), so the panel covers it until it slides away.
    const struct
    {
        const char *name;
        QRect place;
    } controls[] = {
        {"Panel1", QRect(48, 42, 350, 291)},   {"Image2", QRect(51, 46, 344, 105)},
        {"Bevel1", QRect(57, 164, 34, 34)},    {"VirtualImage1", QRect(58, 165, 32, 32)},
        {"Label2", QRect(97, 164, 290, 40)},   {"BitBtn1", QRect(97, 268, 122, 33)},
        {"BitBtn2", QRect(225, 268, 122, 33)}, {"PanelEgg", QRect(61, 77, 324, 220)},
        {"ImageEgg", QRect(63, 80, 320, 214)},
    };
    for (const auto &[name, place] : controls)
        EXPECT_EQ(placeInBox(*box, namedChild<QWidget>(*box, name)), place) << name;

    const auto *link = namedChild<QLabel>(*box, "Label5");
    // QRect's right() and bottom() are the last pixel inside, hence the -1: 48 + 350 - 1 - 4 = 393
    // and 42 + 291 - 1 - 4 = 328. The height depends on the font, so the top only has to stay
    // below the buttons, at 301 or more.
    const QRect linkPlace = placeInBox(*box, link);
    EXPECT_EQ(linkPlace.left(), 48 + 4);
    EXPECT_EQ(linkPlace.right(), 48 + 350 - 1 - 4);
    EXPECT_EQ(linkPlace.bottom(), 42 + 291 - 1 - 4);
    EXPECT_GE(linkPlace.top(), 268 + 33);
    EXPECT_EQ(link->text(), u"example.com"_qs);
    EXPECT_EQ(link->toolTip(), u"https://example.com/"_qs);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 255, 0));

    EXPECT_EQ(namedChild<QLabel>(*box, "Label2")->text(), u"Ampelora 1.2"_qs);
    EXPECT_EQ(namedChild<QPushButton>(*box, "BitBtn1")->text(), u"OK"_qs);
    EXPECT_EQ(namedChild<QPushButton>(*box, "BitBtn2")->text(), u"Info"_qs);
    EXPECT_FALSE(namedChild<QPushButton>(*box, "BitBtn2")->icon().isNull());
    // The box is not shown in this test, so isVisible() would be false for any child.
    // isVisibleTo() tells whether the picture would appear once the box is shown.
    EXPECT_FALSE(namedChild<QWidget>(*box, "PanelEgg")->isVisibleTo(box.get()));
    for (const char *picture : {"Image2", "ImageEgg", "VirtualImage1"})
        EXPECT_FALSE(namedChild<QLabel>(*box, picture)->pixmap().isNull()) << picture;
    // The size is compared after division by the pixmap's pixel ratio, so a pixmap drawn for a
    // denser screen passes as well.
    EXPECT_EQ(namedChild<QLabel>(*box, "Image2")->pixmap().deviceIndependentSize(),
              QSizeF(344, 105));
    EXPECT_EQ(namedChild<QLabel>(*box, "ImageEgg")->pixmap().deviceIndependentSize(),
              QSizeF(320, 214));

    QStringList entries;
    // Climbs from the button to its window, the box, and takes the one menu findChild() returns; a
    // second menu in the box would make that choice uncertain. The comparison covers the order of
    // the entries too.
    for (const QAction *entry : namedChild<QPushButton>(*box, "BitBtn2")
                                    ->parentWidget()
                                    ->window()
                                    ->findChild<QMenu *>()
                                    ->actions())
        entries.append(entry->text());
    EXPECT_EQ(entries, (QStringList{u"Acknowledgements..."_qs, u"How to uninstall..."_qs,
                                    u"License..."_qs}));

    // The rain timer already runs before the box is shown, while the slide timer waits for the
    // double-click.
    const auto *rain = namedChild<QTimer>(*box, "tmTimer");
    EXPECT_TRUE(rain->isActive());
    EXPECT_EQ(rain->interval(), 50);
    EXPECT_FALSE(namedChild<QTimer>(*box, "TimerEgg")->isActive());
}

TEST_F(AboutBoxTest, TextsPassThroughTheLoadedLanguageButNamesAndVersionDoNot)
{
    // Each line is {source}translation. Two entries are there to be ignored: the one for the
    // product name, since names stay as they are, and the one with nothing after the brace, which
    // has to fall back to the English text.
    LanguageFile = u"German.lang.txt"_qs;
    // clang-format off
    LanguageLines = {u"{About %s}\u00DCber %s"_qs, u"{OK}Gut"_qs, u"{Info}Mehr"_qs,
                     u"{Acknowledgements...}Danksagungen..."_qs, u"{License...}Lizenz..."_qs,
                     u"{Ampelora}Lampe"_qs, u"{How to uninstall...}"_qs};
    // clang-format on
    const auto box = makeBox();
    EXPECT_EQ(box->windowTitle(), u"\u00DCber Ampelora"_qs);
    EXPECT_EQ(namedChild<QLabel>(*box, "Label2")->text(), u"Ampelora 1.2"_qs);
    EXPECT_EQ(namedChild<QPushButton>(*box, "BitBtn1")->text(), u"Gut"_qs);
    EXPECT_EQ(namedChild<QPushButton>(*box, "BitBtn2")->text(), u"Mehr"_qs);
    EXPECT_EQ(namedChild<QAction>(*box, "Credits1")->text(), u"Danksagungen..."_qs);
    EXPECT_EQ(namedChild<QAction>(*box, "Howtouninstall1")->text(), u"How to uninstall..."_qs);
    EXPECT_EQ(namedChild<QAction>(*box, "LicensePrivacyPolicy1")->text(), u"Lizenz..."_qs);
}

TEST_F(AboutBoxTest, TheRainFallsOnlyOnTheMarginsAroundThePanel)
{
    const auto box = makeBox();
    box->show();
    // Firing by hand yields 100 frames without the 5 seconds that 100 ticks of 50 ms would take.
    for (int i = 0; i < 100; ++i)
        fireTimer(*box, "tmTimer");
    EXPECT_EQ(box->rain().FrameCounter(), 100);

    // grab() paints the box with its children, while rainImage() is the rain alone. Equal pixels
    // in the margins show that the rain reaches the screen there unchanged. Using one (x, y) for
    // both images and the panel's rectangle needs a pixel ratio of 1.
    const QImage shown = box->grab().toImage();
    const QImage rain = box->rainImage();
    const QRect panel(48, 42, 350, 291);
    int rainInMargins = 0;
    for (int y = 0; y < rain.height(); ++y) {
        for (int x = 0; x < rain.width(); ++x) {
            const QColor colour = rain.pixelColor(x, y);
            if (panel.contains(x, y)) {
                // ASSERT ends the test at the first bad pixel; EXPECT could report up to 350 * 291
                // = 101850 of them.
                ASSERT_EQ(colour, QColor(Qt::black)) << "rain under the panel at " << x << ',' << y;
                continue;
            }
            EXPECT_EQ(shown.pixelColor(x, y), colour) << x << ',' << y;
            if (colour != QColor(Qt::black)) {
                ++rainInMargins;
                // Green dominates every letter's pixels, head or trail.
                EXPECT_GE(colour.green(), colour.red()) << x << ',' << y;
                EXPECT_GE(colour.red(), colour.blue()) << x << ',' << y;
            }
        }
    }
    // Keeps the colour checks from passing on an all-black image, where none of them would run.
    // The margins have 446 * 374 - 101850 = 64954 pixels, so about 1.5% must be lit.
    EXPECT_GT(rainInMargins, 1000);
}

TEST_F(AboutBoxTest, TheIconsDoubleClickSlidesThePanelOutAndThePicturesPutsItBack)
{
    const auto box = makeBox();
    box->show();
    auto *panel = namedChild<QWidget>(*box, "Panel1");
    auto *picture = namedChild<QWidget>(*box, "PanelEgg");
    auto *slide = namedChild<QTimer>(*box, "TimerEgg");

    doubleClick(namedChild<QWidget>(*box, "VirtualImage1"));
    EXPECT_TRUE(picture->isVisible());
    ASSERT_TRUE(slide->isActive());
    EXPECT_EQ(slide->interval(), 5);

    int steps = 0;
    // The cap turns a slide that never stops into a failed step count instead of a hanging test.
    while (slide->isActive() && steps < 1000) {
        const int was = panel->x();
        fireTimer(*box, "TimerEgg");
        ++steps;
        EXPECT_EQ(panel->x(), was + 5);
        EXPECT_EQ(panel->y(), 42);
        // Half way the panel is at 48 + 40 * 5 = 248, so the picture is partly uncovered and can
        // already be double-clicked.
        if (steps == 40) {
            // Mid-slide, double-clicks on the icon or the picture change nothing.
            doubleClick(namedChild<QWidget>(*box, "ImageEgg"));
            doubleClick(namedChild<QWidget>(*box, "VirtualImage1"));
            EXPECT_TRUE(picture->isVisible());
            EXPECT_EQ(panel->x(), was + 5);
            EXPECT_TRUE(slide->isActive());
        }
    }
    // 79 steps reach 48 + 395 = 443, still inside the box's width of 446; the 80th reaches 448 and
    // ends the slide.
    EXPECT_EQ(steps, 80);
    EXPECT_EQ(panel->x(), 448);
    EXPECT_GT(panel->x(), box->width());
    EXPECT_TRUE(picture->isVisible());

    // With the slide over, the same double-click that was ignored half way hides the picture and
    // puts the panel back in one go, with no slide in reverse.
    doubleClick(namedChild<QWidget>(*box, "ImageEgg"));
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(panel->pos(), QPoint(48, 42));
    EXPECT_FALSE(slide->isActive());
}

// The test program runs on two screens side by side, the second twice as dense as the first.
TEST_F(AboutBoxTest, OnADenserScreenTheRainStartsAfreshAndThePicturesAreRedrawn)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens[1]->devicePixelRatio(), 2.0);
    const auto box = makeBox();
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    // Moves the frame counter off 0, so that the 0 expected after the change of screen proves a
    // restart.
    for (int tick = 0; tick < 10; ++tick)
        fireTimer(*box, "tmTimer");
    const auto *logo = namedChild<QLabel>(*box, "Image2");
    const auto *picture = namedChild<QLabel>(*box, "ImageEgg");
    ASSERT_EQ(box->rainImage().devicePixelRatio(), 1.0);
    ASSERT_EQ(logo->pixmap().devicePixelRatio(), 1.0);

    box->move(screens[1]->geometry().topLeft() + QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->screen() == screens[1]; }));

    EXPECT_EQ(box->rain().FrameCounter(), 0);
    EXPECT_EQ(box->rainImage().devicePixelRatio(), 2.0);
    // QImage sizes count device pixels: a box of 446 by 374 needs 892 by 748 at ratio 2.
    EXPECT_EQ(box->rainImage().size(), box->size() * 2);
    EXPECT_EQ(logo->pixmap().devicePixelRatio(), 2.0);
    EXPECT_EQ(picture->pixmap().devicePixelRatio(), 2.0);
}

// The expected interval is 5 * system / window, rounded with halves going to the even number and
// kept at 1 or more: 1 and 1.5 give 3.33, so 3; 1 and 10 give 0.5, which rounds to 0 and becomes
// 1. A QTimer with interval 0 would fire whenever the event loop is idle.
TEST(EggTimerIntervalTest, FiveMillisecondsScaledByTheWindowsDensity)
{
    const struct
    {
        qreal system;
        qreal window;
        int interval;
    } cases[] = {
        {1, 1, 5},   {1, 2, 2},                                       // 2.5 goes to the even 2
        {1, 1.5, 3}, {1, 1.25, 4}, {2, 1, 10}, {1, 4, 1}, {1, 10, 1}, // 0.5 would be 0
        {1.5, 1, 8},                                                  // 7.5 goes to the even 8
    };
    for (const auto &[system, window, interval] : cases)
        EXPECT_EQ(EggTimerInterval(system, window), interval) << system << " / " << window;
}

TEST_F(AboutBoxTest, DraggedByItsSurfacesButNotByButtonsOrLinkOrTheRightButton)
{
    const auto box = makeBox();
    box->move(100, 100);
    box->show();
    const QPoint offset(30, 20);
    for (const char *handle :
         {"AboutBox", "Panel1", "Image2", "VirtualImage1", "Label2", "Bevel1"}) {
        // The box is not its own child, so a search among its children would not find it. The
        // string_view compares the characters; a plain == on the two pointers would compare
        // addresses.
        QWidget *surface =
            handle == std::string_view("AboutBox") ? box.get() : namedChild<QWidget>(*box, handle);
        const QPoint was = box->pos();
        // The left button moves the box by (30, 20), the right one must leave it there, and the
        // middle one drags it back. Each surface therefore starts from the same position.
        dragBy(surface, Grip, offset);
        EXPECT_EQ(box->pos(), was + offset) << handle;
        dragBy(surface, Grip, -offset, Qt::RightButton);
        EXPECT_EQ(box->pos(), was + offset) << handle << " with the right button";
        dragBy(surface, Grip, -offset, Qt::MiddleButton);
        EXPECT_EQ(box->pos(), was) << handle << " with the middle button";
    }
    for (const char *fixed : {"BitBtn1", "BitBtn2", "Label5"}) {
        const QPoint was = box->pos();
        auto *control = namedChild<QWidget>(*box, fixed);
        // Has to be set before the drag, because the press can open the button's menu, and an open
        // menu may hold up the code that follows until it is closed.
        if (std::string_view(fixed) == "BitBtn2")
            QTimer::singleShot(50, box.get(), [] {
                if (QWidget *menu = QApplication::activePopupWidget())
                    menu->close();
            });
        dragBy(control, Grip, offset);
        EXPECT_EQ(box->pos(), was) << fixed;
    }

    // The uncovered picture is a handle too.
    doubleClick(namedChild<QWidget>(*box, "VirtualImage1"));
    while (namedChild<QTimer>(*box, "TimerEgg")->isActive())
        fireTimer(*box, "TimerEgg");
    const QPoint was = box->pos();
    dragBy(namedChild<QWidget>(*box, "ImageEgg"), Grip, offset);
    EXPECT_EQ(box->pos(), was + offset);
}

TEST_F(AboutBoxTest, OkAndEscapeClose)
{
    const auto box = makeBox();
    box->show();
    QTest::mouseClick(namedChild<QPushButton>(*box, "BitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());

    for (const char *focused : {"BitBtn1", "BitBtn2"}) {
        // Escape closes the box, so each focused button needs a new one. Activating the window
        // first lets setFocus() take effect, and the key then has to find its way from the button
        // to the box.
        const auto again = makeBox();
        again->show();
        QApplication::setActiveWindow(again.get());
        auto *button = namedChild<QPushButton>(*again, focused);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Escape);
        EXPECT_FALSE(again->isVisible()) << focused;
    }
}

TEST_F(AboutBoxTest, SitePagesOpenThroughTheDesktopsHandler)
{
    const FakeDesktopHandler desktop;
    const auto box = makeBox();
    box->show();
    namedChild<QAction>(*box, "Credits1")->trigger();
    namedChild<QAction>(*box, "Howtouninstall1")->trigger();
    QTest::mouseClick(namedChild<QLabel>(*box, "Label5"), Qt::LeftButton);
    // The three openers run side by side, each as soon as it starts.
    QStringList calls = desktop.waitForCalls(3);
    // The handler may record the calls in any order, so the expected list is written in sorted
    // order: the bare address first, as it is the beginning of the other two.
    calls.sort();
    EXPECT_EQ(calls,
              (QStringList{u"1:https://example.com/"_qs,
                           u"1:https://example.com/blog/credits-and-acknowledgements/"_qs,
                           u"1:https://example.com/blog/how-to-uninstall-zelvion-software/"_qs}));
    EXPECT_TRUE(box->isVisible());
}

TEST_F(AboutBoxTest, WithoutAWebSiteNoPageCanBeOpened)
{
    const FakeDesktopHandler desktop;
    const auto box = makeBox({});
    box->show();
    // The box itself is shown here, so a false isVisible() means that the link was hidden, not
    // merely its window.
    EXPECT_FALSE(namedChild<QLabel>(*box, "Label5")->isVisible());
    for (const char *entry : {"Credits1", "Howtouninstall1"}) {
        auto *action = namedChild<QAction>(*box, entry);
        EXPECT_FALSE(action->isEnabled()) << entry;
        // trigger() does nothing on a disabled action, so this also shows that code which triggers
        // the entry directly opens no page.
        action->trigger();
    }
    EXPECT_TRUE(namedChild<QAction>(*box, "LicensePrivacyPolicy1")->isEnabled());
    // Openers run on their own and report late; checking at once would find an empty list even if
    // one had been started.
    QTest::qWait(100);
    EXPECT_EQ(desktop.calls(), QStringList());
}

TEST_F(AboutBoxTest, LicenseOpensTheShippedFileInTheViewer)
{
    const FakeDesktopHandler desktop;
    const QString license = m_programDir.filePath(u"license.txt"_qs);
    QFile file(license);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("All rights reserved.\n");
    file.close();

    const auto box = makeBox();
    const QStringList seen =
        answerBox([&] { namedChild<QAction>(*box, "LicensePrivacyPolicy1")->trigger(); });
    EXPECT_EQ(seen, QStringList());
    // The folder's path is absolute and starts with a slash, so the expected address has three
    // slashes after "file:".
    EXPECT_EQ(desktop.waitForCalls(1), QStringList{u"1:file://"_qs + license});
}

TEST_F(AboutBoxTest, LicenseMissingUnreadableOrAFolderShowsFileNotFound)
{
    const FakeDesktopHandler desktop;
    const QString license = m_programDir.filePath(u"license.txt"_qs);
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"missing", [] {}},
        {"a folder", [&] { QDir().mkdir(license); }},
        {"unreadable",
         [&] {
             QFile file(license);
             // An ASSERT in a lambda leaves only the lambda; the test itself would go on with the
             // case.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.close();
             // Without the read permission, opening for reading fails for an ordinary user. A test
             // run as root could read the file all the same, so this case depends on who runs it.
             file.setPermissions(QFile::WriteOwner);
         }},
    };
    for (const auto &[what, prepare] : cases) {
        // The case before may have left a folder or a file under this name, and each call removes
        // only one of the two kinds.
        QDir(license).removeRecursively();
        QFile::remove(license);
        prepare();
        const auto box = makeBox();
        const QStringList seen =
            answerBox([&] { namedChild<QAction>(*box, "LicensePrivacyPolicy1")->trigger(); });
        EXPECT_EQ(seen, (QStringList{u"License"_qs, QString::number(QMessageBox::Critical),
                                     u"File not found!"_qs}))
            << what;
    }

    // Set after the loop, whose cases expect the English texts. Both the caption and the message
    // have to be translated.
    LanguageFile = u"German.lang.txt"_qs;
    LanguageLines = {u"{License}Lizenz"_qs, u"{File not found!}Datei nicht gefunden!"_qs};
    QDir(license).removeRecursively();
    QFile::remove(license);
    const auto box = makeBox();
    EXPECT_EQ(answerBox([&] { namedChild<QAction>(*box, "LicensePrivacyPolicy1")->trigger(); }),
              (QStringList{u"Lizenz"_qs, QString::number(QMessageBox::Critical),
                           u"Datei nicht gefunden!"_qs}));
    // Gives an opener started by mistake in any of the four tries time to report before the list
    // is expected to be empty.
    QTest::qWait(50);
    EXPECT_EQ(desktop.calls(), QStringList());
}

} // namespace
