/*
 * Checks where a button's drop-down menu opens and that the click which dismissed it does not open
 * it again. The menu closes itself once shown and the test sets the clock, so the time between a
 * close and the next click is exact. Within 100 ms a click on the same button is swallowed.
 */
#include "about/dropdownmenu.h"
#include "tests/qtprint.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A button with its menu, the menu closing by itself as soon as it is shown, and a clock the
// test sets.
class DropDownMenuTest : public testing::Test
{
protected:
    DropDownMenuTest()
    {
        window.setGeometry(100, 100, 300, 200);
        button.setGeometry(20, 30, 122, 33);
        other.setGeometry(150, 30, 122, 33);
        menu.addAction(u"Acknowledgements..."_qs);
        QObject::connect(&menu, &QMenu::aboutToShow, &menu, [this] {
            ++opened;
            // Closing is put off to the event loop, because aboutToShow comes before the menu is
            // visible and in its final place.
            QTimer::singleShot(0, &menu, [this] {
                shownAt = menu.pos();
                menu.close();
            });
        });
        window.show();
    }

    QWidget window;
    QPushButton button{&window};
    QPushButton other{&window};
    QMenu menu;
    int opened = 0;
    QPoint shownAt;
    std::uint32_t now = 1000;
    // Declared after now, so that the value its clock reads is initialised first.
    DropDownMenu dropDown{[this] { return now; }};
};

TEST_F(DropDownMenuTest, OpensUnderTheButtonsBottomLeftCorner)
{
    dropDown.ShowDropDownMenu(&button, &menu);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shownAt, button.mapToGlobal(QPoint(0, 33)));
}

TEST_F(DropDownMenuTest, AClickOnTheButtonThatClosedItDoesNotOpenItAgain)
{
    const struct
    {
        const char *what;
        std::uint32_t after;
        bool sameButton;
        int opens;
    } cases[] = {
        {"the dismissing click", 0, true, 0},    {"99 ms later", 99, true, 0},
        {"100 ms later", 100, true, 1},          {"a second later", 1000, true, 1},
        {"another button at once", 0, false, 1},
    };
    for (const auto &[what, after, sameButton, opens] : cases) {
        // A new object for each case carries over no earlier button or closing time.
        DropDownMenu fresh([this] { return now; });
        now = 5000;
        fresh.ShowDropDownMenu(&button, &menu);
        // Only the second click is to be counted.
        opened = 0;
        now += after;
        fresh.ShowDropDownMenu(sameButton ? &button : &other, &menu);
        EXPECT_EQ(opened, opens) << what;
    }
}

TEST_F(DropDownMenuTest, AThirdClickOpensItAgain)
{
    dropDown.ShowDropDownMenu(&button, &menu);
    now += 20;
    dropDown.ShowDropDownMenu(&button, &menu);
    EXPECT_EQ(opened, 1);
    now += 20;
    // Only 40 ms have passed since the close, but the swallowed click has used up the block.
    dropDown.ShowDropDownMenu(&button, &menu);
    EXPECT_EQ(opened, 2);
}

TEST_F(DropDownMenuTest, TheTickCountMayWrapRound)
{
    now = 0xFFFFFFF0u;
    dropDown.ShowDropDownMenu(&button, &menu);
    // In unsigned 32-bit arithmetic 0x20 - 0xFFFFFFF0 is 0x30, so the difference stays right
    // although the later count is the smaller number.
    now = 0x20;
    dropDown.ShowDropDownMenu(&button, &menu);
    EXPECT_EQ(opened, 1) << "48 ms after the close, across the wrap";
    now = 0x20 + 200;
    dropDown.ShowDropDownMenu(&button, &menu);
    EXPECT_EQ(opened, 2);
}

} // namespace
