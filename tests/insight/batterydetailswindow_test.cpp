/*
 * Feeds hand-made reports to the battery details window and reads back the labels a user would
 * see. Each test on the fixture calls showReport() or showNotice() on the fixture's window, then
 * compares the texts: row() finds a line of the grid by its title, and text() turns a cell into a
 * string. The window is never shown there, so visibility is asked relative to it. The last test
 * makes a window of its own on the heap, because closing that one must delete it.
 */
#include "insight/batterydetailswindow.h"

#include "tests/qtprint.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using State = BatteryFigures::State;

// A battery whose every figure is known.
BatteryFigures knownBattery(const QString &name, int percent)
{
    // The energies and the power carry more digits than the window shows, so rounding is checked
    // too: 12.345 W becomes "12.3 W" and 57.02 Wh "57.0 Wh". The 7800 seconds are 2 h 10 min.
    BatteryFigures battery;
    battery.name = name;
    battery.state = State::Discharging;
    battery.percent = percent;
    battery.energyNowWh = 45.64;
    battery.energyFullWh = 53.7;
    battery.energyFullDesignWh = 57.02;
    battery.powerW = 12.345;
    battery.secondsToEmpty = 7800;
    battery.healthPercent = 94;
    battery.cycleCount = 312;
    battery.chargeLimitPercent = 80;
    battery.technology = u"Li-ion"_qs;
    battery.manufacturer = u"SMP"_qs;
    battery.model = u"5B10W13975"_qs;
    return battery;
}

InsightReport oneBattery(const BatteryFigures &battery)
{
    // The system gets a name only; its other figures keep their defaults, so a test that needs
    // them sets them itself.
    InsightReport report;
    report.system.name = u"system"_qs;
    report.batteries = {battery};
    return report;
}

class BatteryDetailsWindowTest : public testing::Test
{
protected:
    // The texts of the readings' row of that title, left to right; the column titles for an
    // empty title.
    QStringList row(const QString &title) const
    {
        // Looked up at each call, so no pointer is kept across a showReport() that might lay the
        // grid out anew.
        const auto *grid = window.findChild<QGridLayout *>();
        for (int line = 0; grid && line < grid->rowCount(); ++line) {
            // The corner above the titles has no text, and text() also gives an empty string for a
            // missing cell, so an empty title finds the line of column titles.
            if (text(grid->itemAtPosition(line, 0)) != title)
                continue;
            QStringList texts;
            for (int column = 1; column < grid->columnCount(); ++column) {
                // Positions without an item add nothing, so the length of the list tells how many
                // columns are filled.
                if (QLayoutItem *cell = grid->itemAtPosition(line, column))
                    texts.append(text(cell));
            }
            return texts;
        }
        // ASSERT macros cannot be used in a function that returns a value; this records the
        // failure and lets the test go on.
        ADD_FAILURE() << "no row " << title.toStdString();
        return {};
    }

    static QString text(QLayoutItem *cell)
    {
        // The widget is null for a spacer or a nested layout, and qobject_cast passes null on, so
        // such cells read as empty.
        const auto *label = cell ? qobject_cast<QLabel *>(cell->widget()) : nullptr;
        return label ? label->text() : QString();
    }

    BatteryDetailsWindow window;
};

TEST_F(BatteryDetailsWindowTest, OneBatteryShowsEachOfItsFigures)
{
    InsightReport report = oneBattery(knownBattery(u"BAT0"_qs, 85));
    // The system's charge is 99 and the battery's 85: a window that showed the system's figures
    // for a lone battery would fail on the Charge row.
    report.system = knownBattery(u"system"_qs, 99);
    window.showReport(report);

    EXPECT_EQ(row({}), QStringList{u"BAT0"_qs});
    const std::pair<QString, QString> rows[] = {
        {u"Charge"_qs, u"85 %"_qs},
        {u"State"_qs, u"Discharging"_qs},
        {u"Time remaining"_qs, u"2 h 10 min left"_qs},
        {u"Power draw"_qs, u"12.3 W"_qs},
        {u"Energy now"_qs, u"45.6 Wh"_qs},
        {u"Energy when full"_qs, u"53.7 Wh"_qs},
        {u"Design energy"_qs, u"57.0 Wh"_qs},
        {u"Health"_qs, u"94 % (312 cycles)"_qs},
        {u"Charge limit"_qs, u"80 %"_qs},
        {u"Technology"_qs, u"Li-ion"_qs},
        {u"Manufacturer"_qs, u"SMP"_qs},
        {u"Model"_qs, u"5B10W13975"_qs},
    };
    // The whole row is compared, so a second column would fail as well as a wrong text.
    for (const auto &[title, shown] : rows)
        EXPECT_EQ(row(title), QStringList{shown}) << title.toStdString();
}

TEST_F(BatteryDetailsWindowTest, SeveralBatteriesShowTheSystemAndThenEach)
{
    InsightReport report;
    report.system.name = u"system"_qs;
    report.system.percent = 70;
    report.batteries = {knownBattery(u"BAT0"_qs, 85), knownBattery(u"BAT1"_qs, 55)};
    // Differs from BAT0's model, so swapped columns would show; the system has no model and reads
    // "Unknown".
    report.batteries[1].model = u"01AV431"_qs;
    window.showReport(report);

    EXPECT_EQ(row({}), (QStringList{u"All batteries"_qs, u"BAT0"_qs, u"BAT1"_qs}));
    EXPECT_EQ(row(u"Charge"_qs), (QStringList{u"70 %"_qs, u"85 %"_qs, u"55 %"_qs}));
    EXPECT_EQ(row(u"Model"_qs), (QStringList{u"Unknown"_qs, u"5B10W13975"_qs, u"01AV431"_qs}));

    // A battery taken out leaves no column behind, and one put back gets its column again.
    report.batteries.pop_back();
    // With one battery left the "All batteries" column goes too, not just BAT1's.
    window.showReport(report);
    EXPECT_EQ(row({}), QStringList{u"BAT0"_qs});
    // 56 instead of the earlier 55, so that a column brought back with its old texts would be
    // noticed.
    report.batteries.push_back(knownBattery(u"BAT1"_qs, 56));
    window.showReport(report);
    EXPECT_EQ(row(u"Charge"_qs), (QStringList{u"70 %"_qs, u"85 %"_qs, u"56 %"_qs}));
}

TEST_F(BatteryDetailsWindowTest, FiguresNotKnownShowUnknownNeverZero)
{
    BatteryFigures nothingKnown;
    nothingKnown.name = u"BAT0"_qs;
    window.showReport(oneBattery(nothingKnown));

    // The state has its own wording, "State unknown", and is therefore checked apart from the rows
    // below.
    EXPECT_EQ(row(u"State"_qs), QStringList{u"State unknown"_qs});
    for (const QString &title :
         {u"Charge"_qs, u"Time remaining"_qs, u"Power draw"_qs, u"Energy now"_qs,
          u"Energy when full"_qs, u"Design energy"_qs, u"Health"_qs, u"Charge limit"_qs,
          u"Technology"_qs, u"Manufacturer"_qs, u"Model"_qs})
        EXPECT_EQ(row(title), QStringList{u"Unknown"_qs}) << title.toStdString();
}

TEST_F(BatteryDetailsWindowTest, StatesAndTimesRemaining)
{
    struct Case
    {
        State state;
        bool heldAtLimit;
        std::optional<qint64> secondsToEmpty;
        std::optional<qint64> secondsToFull;
        QString stateText;
        QString timeText;
    };
    const std::optional<qint64> none;
    // Times are rounded to the nearest minute: 7799 s become 2 h 10 min, and 20 s round to none,
    // hence "less than 1 min left". Whole hours drop the minutes. The largest qint64 is
    // 2562047788015215 h and 1807 s; adding half a minute to it before dividing would overflow.
    const Case cases[] = {
        {State::Charging, false, none, 2400, u"Charging"_qs, u"40 min until full"_qs},
        {State::Charging, false, none, 3 * 3600 + 5 * 60, u"Charging"_qs,
         u"3 h 5 min until full"_qs},
        {State::Discharging, false, 7799, none, u"Discharging"_qs, u"2 h 10 min left"_qs},
        {State::Discharging, false, 20, none, u"Discharging"_qs, u"less than 1 min left"_qs},
        {State::Discharging, false, 7200, none, u"Discharging"_qs, u"2 h left"_qs},
        {State::Discharging, false, std::numeric_limits<qint64>::max(), none, u"Discharging"_qs,
         u"2562047788015215 h 30 min left"_qs},
        {State::Full, false, none, none, u"Fully charged"_qs, u"Unknown"_qs},
        {State::NotCharging, false, none, none, u"Not charging"_qs, u"Unknown"_qs},
        {State::NotCharging, true, none, none, u"Held at the charge limit"_qs, u"Unknown"_qs},
        {State::Unknown, false, none, none, u"State unknown"_qs, u"Unknown"_qs},
    };
    for (const Case &shown : cases) {
        // The battery is new for each case but the window is the same, so the texts of the case
        // before must be replaced.
        BatteryFigures battery;
        battery.state = shown.state;
        battery.heldAtLimit = shown.heldAtLimit;
        battery.secondsToEmpty = shown.secondsToEmpty;
        battery.secondsToFull = shown.secondsToFull;
        window.showReport(oneBattery(battery));
        EXPECT_EQ(row(u"State"_qs), QStringList{shown.stateText});
        EXPECT_EQ(row(u"Time remaining"_qs), QStringList{shown.timeText})
            << shown.stateText.toStdString();
    }
}

TEST_F(BatteryDetailsWindowTest, NoticeShowsWhileItHasText)
{
    auto *notice = window.findChild<QLabel *>(u"notice"_qs);
    ASSERT_NE(notice, nullptr);
    // isVisible() would be false in any case, as the window is not shown; isVisibleTo() tells
    // whether the label would appear along with it.
    EXPECT_FALSE(notice->isVisibleTo(&window));

    const QString text = u"Charging stops at 80 %. The full alert at 90 % cannot fire."_qs;
    window.showNotice(text);
    EXPECT_TRUE(notice->isVisibleTo(&window));
    EXPECT_EQ(notice->text(), text);

    window.showNotice({});
    EXPECT_FALSE(notice->isVisibleTo(&window));
}

TEST(BatteryDetailsWindowLifeTest, IsAToolWindowThatGoesAwayWhenClosed)
{
    // QPointer turns null when the window is deleted, which is how the end of this test can tell
    // without touching freed memory.
    QPointer<BatteryDetailsWindow> window = new BatteryDetailsWindow;
    EXPECT_EQ(window->windowTitle(), u"Battery Details"_qs);
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->windowFlags()
                 & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    window->show();
    window->close();
    // Deletion on close is only posted, and no event loop runs here to carry it out. Naming the
    // DeferredDelete type delivers it now, for any receiver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
