/*
 * Checks the main window's menus, keyboard access and accessible names on the form alone, without
 * the application behind it. The fixture puts the controls in a window of their own and waits
 * until it is active, because the key tests depend on focus. Menu tests compare texts and
 * underlined letters, then type those letters and record which actions are triggered. The
 * remaining tests ask Qt's accessibility interfaces what a screen reader would be told.
 */
#include "app/appformui.h"
#include "app/batterygauge.h"
#include "app/trackbar.h"

#include "tests/qtprint.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The main window's controls and menu in a window of their own, on screen and active, as the
// keyboard reaches them.
class AppFormUiTest : public testing::Test
{
protected:
    // The order matters: the controls are made before the window is shown, and the test starts
    // once the window is active. A platform that does not activate it fails here and not later
    // with keys that went nowhere.
    void SetUp() override
    {
        ui.setupUi(&window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A test that stops halfway can leave menus open, and an open popup takes the keys meant for
    // the next window. The loop asks again after each close, as a submenu may have its parent menu
    // open below it.
    void TearDown() override
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    QMainWindow window;
    AppFormUi ui;
};

// What a menu shows, without the marks of its underlined letters.
QStringList shownTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    // Separators are left out, so the expected lists hold entries alone. A text such as "E&xit"
    // comes back as "Exit".
    for (const QAction *action : actions) {
        if (!action->isSeparator())
            texts << QString(action->text()).remove(u'&');
    }
    return texts;
}

TEST_F(AppFormUiTest, EachMenuUnderlinesADifferentLetterOfEveryEntryAndKeepsItsWords)
{
    struct Menu
    {
        const char *name;
        QList<QAction *> actions;
        QStringList texts;
    };
    // These two submenus are reached by position: entry 0 of Sound Files is Low Battery and entry
    // 1 is Full Battery, as the texts of the Sound Files row confirm.
    const QList<QAction *> lowSound = ui.SoundFiles1->actions().at(0)->menu()->actions();
    const QList<QAction *> fullSound = ui.SoundFiles1->actions().at(1)->menu()->actions();
    const Menu menus[] = {
        {"menu bar", window.menuBar()->actions(), {u"File"_qs, u"Settings"_qs, u"Help"_qs}},
        {"File", ui.File1->actions(), {u"Battery Details..."_qs, u"Exit"_qs}},
        {"Settings",
         ui.Settings1->actions(),
         {u"Sound Files"_qs, u"Auto Run at Startup"_qs, u"Auto Minimize at Startup"_qs,
          u"Minimize to System Tray"_qs, u"Alerts as Desktop Notifications"_qs,
          u"At Critical Level"_qs, u"Reset to Defaults..."_qs}},
        {"At Critical Level",
         ui.CriticalLevel1->actions(),
         {u"Do Nothing"_qs, u"Suspend"_qs, u"Hibernate"_qs, u"Power Off"_qs,
          u"Critical Level..."_qs}},
        {"Sound Files", ui.SoundFiles1->actions(), {u"Low Battery"_qs, u"Full Battery"_qs}},
        {"Low Battery", lowSound, {u"Select File..."_qs, u"No Sound"_qs}},
        {"Full Battery", fullSound, {u"Select File..."_qs, u"No Sound"_qs}},
        {"Help",
         ui.Help1->actions(),
         {u"Online Help"_qs, u"Update Notifications"_qs, u"Language..."_qs, u"Send Feedback..."_qs,
          u"About..."_qs}},
    };
    for (const Menu &menu : menus) {
        SCOPED_TRACE(menu.name);
        EXPECT_EQ(shownTexts(menu.actions), menu.texts);
        // Starts empty for each menu, since a letter has to be unique just among the entries that
        // are open together. The same letter may serve in another menu.
        QList<QKeySequence> letters;
        for (const QAction *action : menu.actions) {
            if (action->isSeparator())
                continue;
            // Gives an Alt shortcut for the letter after the '&', and an empty sequence where the
            // text marks none.
            const QKeySequence letter = QKeySequence::mnemonic(action->text());
            EXPECT_FALSE(letter.isEmpty()) << action->text().toStdString();
            // With a letter used twice, Qt moves between the two entries and does not choose one,
            // so the key sequence would no longer reach its action.
            EXPECT_FALSE(letters.contains(letter)) << action->text().toStdString();
            letters << letter;
        }
    }
}

TEST_F(AppFormUiTest, AltAndTheLettersOrF10ChooseAnEntry)
{
    struct Case
    {
        QKeyCombination opening;
        const char *letters; // typed in the open menus
        // A pointer to a member, so that the table names the action and ui.*testCase.chosen finds
        // it in the fixture's form.
        QAction *AppFormUi::*chosen;
    };
    // The letters walk down the menus. After Alt+S, "sls" opens Sound Files with s, opens Low
    // Battery with l and chooses Select File... with s; "cs" opens At Critical Level and chooses
    // Suspend.
    const Case cases[] = {
        {Qt::ALT | Qt::Key_F, "x", &AppFormUi::Exit1},
        {Qt::ALT | Qt::Key_F, "b", &AppFormUi::BatteryDetails1},
        {QKeyCombination(Qt::Key_F10), "x", &AppFormUi::Exit1},
        {Qt::ALT | Qt::Key_S, "sls", &AppFormUi::SelectFile1},
        {Qt::ALT | Qt::Key_S, "sln", &AppFormUi::NoSound1},
        {Qt::ALT | Qt::Key_S, "sfs", &AppFormUi::SelectFile2},
        {Qt::ALT | Qt::Key_S, "sfn", &AppFormUi::NoSound2},
        {Qt::ALT | Qt::Key_S, "a", &AppFormUi::Autostartatstartup1},
        {Qt::ALT | Qt::Key_S, "m", &AppFormUi::StartMinimized1},
        {Qt::ALT | Qt::Key_S, "t", &AppFormUi::MinimizetoSystemTray1},
        {Qt::ALT | Qt::Key_S, "r", &AppFormUi::ResettoDefaults1},
        {Qt::ALT | Qt::Key_S, "cs", &AppFormUi::Suspend1},
        {Qt::ALT | Qt::Key_S, "cl", &AppFormUi::CriticalPercent1},
        {Qt::ALT | Qt::Key_H, "o", &AppFormUi::Help2},
        {Qt::ALT | Qt::Key_H, "f", &AppFormUi::SendFeedback1},
        {Qt::ALT | Qt::Key_H, "a", &AppFormUi::About1},
    };
    // Records the triggered actions below the window and not just the expected one, so a key that
    // also sets off another entry fails the comparison.
    std::vector<const QAction *> triggered;
    for (QAction *action : window.findChildren<QAction *>())
        QObject::connect(action, &QAction::triggered, &window,
                         [&triggered, action] { triggered.push_back(action); });

    for (const Case &testCase : cases) {
        const std::string keys =
            QKeySequence(testCase.opening).toString().toStdString() + ' ' + testCase.letters;
        SCOPED_TRACE(keys);
        triggered.clear();
        // The first key goes to the window, which opens the menu; the letters after it go to the
        // popup.
        QTest::keyClick(&window, testCase.opening.key(), testCase.opening.keyboardModifiers());
        for (const char *letter = testCase.letters; *letter; ++letter) {
            // Asked for again at each letter, because a letter that opens a submenu makes that
            // submenu the active popup.
            QWidget *menu = QApplication::activePopupWidget();
            // Stops before a key is sent to a null widget, and names the letter at which the walk
            // broke off.
            ASSERT_NE(menu, nullptr) << "no menu open for " << *letter;
            QTest::keyClick(menu, *letter);
        }
        EXPECT_EQ(triggered, std::vector<const QAction *>{ui.*testCase.chosen});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menus close";
    }
}

TEST_F(AppFormUiTest, TheCriticalLevelsActionsAreOneChoice)
{
    const std::vector<QAction *> choices = {ui.DoNothing1, ui.Suspend1, ui.Hibernate1,
                                            ui.PowerOff1};
    for (QAction *chosen : choices) {
        SCOPED_TRACE(chosen->text().toStdString());
        chosen->trigger();
        // An ordinary checkable action would be unchecked by the second trigger; a choice among
        // several has to survive it.
        chosen->trigger(); // choosing it again keeps it chosen
        for (const QAction *choice : choices)
            EXPECT_EQ(choice->isChecked(), choice == chosen) << choice->text().toStdString();
    }
    // This entry opens the dialog for the level and is not one of the actions, so it must not
    // carry a mark.
    EXPECT_FALSE(ui.CriticalPercent1->isCheckable());
}

TEST_F(AppFormUiTest, ScreenReadersNameTheGaugeAndTheLevelsApart)
{
    struct Heard
    {
        const char *control;
        QWidget *widget;
        QAccessible::Role role;
        QString name;
        QString description;
    };
    const Heard controls[] = {
        {"Gauge1", ui.Gauge1, QAccessible::ProgressBar, u"Battery charge"_qs,
         u"How full the battery is, in percent"_qs},
        {"TrackBar1", ui.TrackBar1, QAccessible::Slider, u"Full battery alert level"_qs,
         u"The charge in percent at which the full battery alert is given"_qs},
        {"TrackBar2", ui.TrackBar2, QAccessible::Slider, u"Low battery alert level"_qs,
         u"The charge in percent at which the low battery alert is given"_qs},
    };
    for (const Heard &heard : controls) {
        SCOPED_TRACE(heard.control);
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(heard.widget);
        // Needed before the calls below, which would go through a null pointer for a widget
        // without an interface.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->role(), heard.role);
        // The two sliders have the same role, so name and description are all a listener has to
        // tell them apart.
        EXPECT_EQ(control->text(QAccessible::Name), heard.name);
        EXPECT_EQ(control->text(QAccessible::Description), heard.description);
    }
}

TEST_F(AppFormUiTest, TheGaugeTellsScreenReadersTheChargeWithinItsRange)
{
    // The value is asked for through the same interface object after each change, so it must
    // follow the gauge and not keep a copy from the start.
    QAccessibleValueInterface *value =
        QAccessible::queryAccessibleInterface(ui.Gauge1)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    // Pairs of the progress set and the value told. Values beyond the range are cut to its ends:
    // 130 is told as 100 and -5 as 0.
    const std::pair<int, int> shown[] = {{73, 73}, {0, 0}, {100, 100}, {130, 100}, {-5, 0}};
    for (const auto &[progress, heard] : shown) {
        ui.Gauge1->setProgress(progress);
        EXPECT_EQ(value->currentValue().toInt(), heard) << progress;
    }
}

} // namespace
