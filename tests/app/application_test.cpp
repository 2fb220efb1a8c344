/*
 * Runs the whole Application against a throwaway installation and checks its controls, alerts,
 * menus and saved settings together. Installation supplies temporary folders for the program, the
 * user's settings and the power supply, and points the environment at them; a test fills these
 * first and then calls start(), because settings and battery are read at start-up. Afterwards the
 * tests work the controls, timers and dialogs directly and compare the settings file byte for
 * byte. A fake power manager takes the requests to suspend, hibernate or power off, so the machine
 * running the tests is left alone.
 */
#include "alerts/alertpresenter.h"
#include "alerts/criticallevelrule.h"
#include "app/appform.h"
#include "app/application.h"
#include "app/helpaddress.h"
#include "app/insightrun.h"
#include "app/settings.h"
#include "app/trackbar.h"
#include "app/windowtray.h"
#include "base/serverconfig.h"
#include "notify/mynotificationwindow.h"
#include "notify/notificationstack.h"
#include "online/updatecheckrun.h"
#include "platform/runningprogram.h"

#include "tests/alerts/fakesystempower.h"
#include "tests/base/settingsbytes.h"
#include "tests/platform/fakedesktophandler.h"
#include "tests/qtprint.h"
#include "tests/testfolders.h"
#include "tests/widgettesting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

// A program folder holding a link to the built program, and a user settings folder of its own.
class Installation
{
public:
    Installation() = default;
    Q_DISABLE_COPY_MOVE(Installation)

    // The link decides the program folder, while the version block is read through it.
    void install() const
    {
        // These assertions end this method alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE or ask HasFatalFailure() afterwards.
        ASSERT_TRUE(m_program.isValid() && m_config.isValid());
        // QFile::link does not replace an existing file, so one installation can be installed
        // once.
        ASSERT_TRUE(QFile::link(QString::fromUtf8(AMPELORA_EXE), executable()));
    }

    QString programFolder() const { return m_program.path(); }
    QString executable() const { return m_program.filePath(u"ampelora"_qs); }
    QString settingsPath() const { return m_program.filePath(u"settings.ini"_qs); }
    QString userSettingsFolder() const { return m_config.path() + u"/ZELVION/Ampelora/"_qs; }
    QString autostartFolder() const { return m_config.path() + u"/autostart"_qs; }
    QString autostartEntry() const
    {
        return autostartFolder() + u"/com.zelvion.Ampelora.desktop"_qs;
    }

    // A laptop on mains at percent, in the machine's power-supply folder.
    void plugInBatteryAt(int percent) const { setBattery(percent, true); }
    // The same laptop on its battery.
    void runOnBatteryAt(int percent) const { setBattery(percent, false); }

    // One attribute of a supply in the machine's power-supply folder: "BAT0/status".
    void writePowerFile(const QString &name, const QString &value) const
    {
        // The part before the slash is the supply's folder: "BAT0/status" makes BAT0, and
        // AC/online makes AC. An existing folder is no error for mkpath.
        ASSERT_TRUE(QDir(m_power.path()).mkpath(name.section(u'/', 0, 0)));
        // The kernel's attribute files end in a line break as well, so the reader meets the text
        // as it would be on a real machine.
        writeBytes(m_power.filePath(name), value.toUtf8() + '\n');
    }

private:
    // Writes battery and mains together, so that the two agree on whether the laptop is plugged
    // in. Other attributes, such as a charge threshold, are not touched, and a test that needs
    // another status writes it after this call.
    void setBattery(int percent, bool pluggedIn) const
    {
        const std::pair<QString, QString> files[] = {
            {u"BAT0/type"_qs, u"Battery"_qs},
            {u"BAT0/status"_qs, pluggedIn ? u"Charging"_qs : u"Discharging"_qs},
            {u"BAT0/capacity"_qs, QString::number(percent)},
            {u"AC/type"_qs, u"Mains"_qs},
            {u"AC/online"_qs, pluggedIn ? u"1"_qs : u"0"_qs},
        };
        for (const auto &[name, value] : files)
            writePowerFile(name, value);
    }

    // The folders stand before the variables, as members are initialised in this order and the
    // variables below take their paths.
    QTemporaryDir m_program;
    QTemporaryDir m_config;
    // No power supply at all unless a test plugs one in.
    QTemporaryDir m_power;
    // Both the user's settings and the autostart entry live under this path, which keeps a test
    // from reading or changing those of the person who runs it.
    ScopedFolderVariable m_configHome{"XDG_CONFIG_HOME", m_config.path()};
    // The charge history goes there.
    ScopedFolderVariable m_stateHome{"XDG_STATE_HOME", m_config.filePath(u"state"_qs)};
    // Without this the result of a test would depend on the battery of the machine it runs on.
    ScopedFolderVariable m_powerRoot{"AMPELORA_POWER_SUPPLY_ROOT", m_power.path()};
    // An X session, where alerts keep to the program's own windows unless the user chose else.
    ScopedFolderVariable m_display{"DISPLAY", u":0"_qs};
};

// The defaults are what the window shows without a settings file, so an expected state names just
// what differs from them. A row with {} expects the untouched defaults.
struct ControlState
{
    bool alertFull = false;
    bool alertLow = false;
    int fullLevel = 90;
    QString fullLabel = u"90%"_qs;
    int lowLevel = 10;
    QString lowLabel = u"10%"_qs;
    bool toTray = false;
    bool startMinimized = false;
    bool noSoundLow = false;
    bool noSoundFull = false;
    // The default path lies in a temporary folder and differs from run to run, so it is stood for
    // by no value. Both an empty name and "None" are values of their own.
    std::optional<QString> lowSound{};  // no value: the default beside the program
    std::optional<QString> fullSound{}; // no value: the default beside the program

    // Compares the fields member by member, so a new field takes part at once; PrintTo has to be
    // extended by hand for a failure to show it.
    bool operator==(const ControlState &) const = default;
};

void PrintTo(const ControlState &s, std::ostream *out)
{
    *out << "{alertFull=" << s.alertFull << " alertLow=" << s.alertLow << " full=" << s.fullLevel
         << ' ' << s.fullLabel.toStdString() << " low=" << s.lowLevel << ' '
         << s.lowLabel.toStdString() << " toTray=" << s.toTray
         << " startMinimized=" << s.startMinimized << " noSoundLow=" << s.noSoundLow
         << " noSoundFull=" << s.noSoundFull
         << " lowSound=" << s.lowSound.value_or(u"(default)"_qs).toStdString()
         << " fullSound=" << s.fullSound.value_or(u"(default)"_qs).toStdString() << '}';
}

// The program over an installation, started as main() starts it, without showing its window,
// and with a stand-in for the system's power manager (in *power, when given).
std::unique_ptr<Application> start(const Installation &installation,
                                   const QStringList &arguments = {},
                                   FakeSystemPower **power = nullptr)
{
    // The plain pointer is taken before the fake is moved into the Application, which then owns
    // it. The caller may use *power just as long as the Application lives.
    auto fakePower = std::make_unique<FakeSystemPower>();
    if (power)
        *power = fakePower.get();
    // The first argument is the program itself, so a caller that passes its own list has to begin
    // it with the executable.
    auto app = std::make_unique<Application>(
        platform::ProgramPath::fromText(installation.executable()),
        arguments.isEmpty() ? QStringList{installation.executable()} : arguments, nullptr, false,
        std::move(fakePower));
    // The battery is read and a due alert given by the time this returns, so what a test sets up
    // has to be in place before start().
    app->FormCreate();
    return app;
}

// The program plugged in at 95 % with the full alert on, which is due from the start; null when the
// installation could not be made.
std::unique_ptr<Application> startWithFullAlertDue(const Installation &installation)
{
    installation.install();
    installation.plugInBatteryAt(95);
    // This function returns a value and cannot use the ASSERT macros, so it asks whether one of
    // the steps before it failed. The callers check for null.
    if (testing::Test::HasFatalFailure())
        return nullptr;
    // The file gives no full level, so the default of 90 holds and a charge of 95 is above it.
    writeBytes(installation.settingsPath(), handWrittenFile({u"AlertFull=ON"_qs}));
    return start(installation);
}

// Gathers what a row can expect: the controls from the window, and the sound files from the
// settings, as no control shows their paths.
ControlState stateOf(const Application &app, const QString &programFolder)
{
    const AppFormUi &ui = app.window().controls();
    // Turns the default path beside the program into no value and leaves any other text as it is,
    // so "None" and an empty name stay visible in the comparison.
    const auto unlessDefault = [](const QString &file, const QString &fallback) {
        return file == fallback ? std::nullopt : std::optional<QString>(file);
    };
    return {
        .alertFull = ui.CheckBoxFull->isChecked(),
        .alertLow = ui.CheckBoxLow->isChecked(),
        .fullLevel = ui.TrackBar1->value(),
        .fullLabel = ui.LabelFull->text(),
        .lowLevel = ui.TrackBar2->value(),
        .lowLabel = ui.LabelLow->text(),
        .toTray = ui.MinimizetoSystemTray1->isChecked(),
        .startMinimized = ui.StartMinimized1->isChecked(),
        .noSoundLow = ui.NoSound1->isChecked(),
        .noSoundFull = ui.NoSound2->isChecked(),
        .lowSound = unlessDefault(app.settings().soundFile(AlertKind::Low),
                                  programFolder + u"/sound-low.mp3"_qs),
        .fullSound = unlessDefault(app.settings().soundFile(AlertKind::Full),
                                   programFolder + u"/sound-full.mp3"_qs),
    };
}

// The reading rules themselves are tested on the settings (settings_test); here the window shows
// what they give, and start-up creates nothing beside the program.
TEST(ApplicationStartupTest, ReadsSettingsIntoControlsAndSavesCorrectedValues)
{
    // Saved values differ from the file just where a number was out of range: 30 becomes 51 and is
    // written back, while "off" for the tray is read as on and the file keeps its bytes.
    struct Case
    {
        const char *name;
        std::optional<QStringList> file; // lines of the Settings section; no value: no file
        ControlState expected;
        std::optional<QStringList> saved; // no value: the file is left as it was
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"no file: defaults, nothing created", {}, {}, {}},
        {"every key as the program writes it",
         QStringList{u"SoundLowBattery=/sounds/low.wav"_qs, u"SoundFullBattery=None"_qs,
                     u"MinimizeToSystemTray=ON"_qs, u"MinimizeStartup=ON"_qs, u"AlertFull=ON"_qs,
                     u"AlertLow=ON"_qs, u"AlertFullPercent=95"_qs, u"AlertLowPercent=15"_qs},
         {.alertFull = true, .alertLow = true, .fullLevel = 95, .fullLabel = u"95%"_qs,
          .lowLevel = 15, .lowLabel = u"15%"_qs, .toTray = true, .startMinimized = true,
          .noSoundFull = true, .lowSound = u"/sounds/low.wav"_qs, .fullSound = u"None"_qs},
         QStringList{u"SoundLowBattery=/sounds/low.wav"_qs, u"SoundFullBattery=None"_qs,
                     u"MinimizeToSystemTray=ON"_qs, u"MinimizeStartup=ON"_qs, u"AlertFull=ON"_qs,
                     u"AlertLow=ON"_qs, u"AlertFullPercent=95"_qs, u"AlertLowPercent=15"_qs}},
        {"full level below its floor raised to 51",
         QStringList{u"AlertFull=ON"_qs, u"AlertFullPercent=30"_qs},
         {.alertFull = true, .fullLevel = 51, .fullLabel = u"51%"_qs},
         QStringList{u"AlertFull=ON"_qs, u"AlertFullPercent=51"_qs}},
        {"low level above its ceiling lowered to 49", QStringList{u"AlertLowPercent=70"_qs},
         {.lowLevel = 49, .lowLabel = u"49%"_qs}, QStringList{u"AlertLowPercent=49"_qs}},
        {"tray switch on unless exactly OFF", QStringList{u"MinimizeToSystemTray=off"_qs},
         {.toTray = true}, {}},
        {"empty sound kept, not taken for no sound",
         QStringList{u"SoundLowBattery="_qs, u"SoundFullBattery=none"_qs},
         {.lowSound = u""_qs, .fullSound = u"none"_qs}, {}},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new installation for each row, as start-up may rewrite the settings file and the
        // folder's content is compared below.
        const Installation installation;
        ASSERT_NO_FATAL_FAILURE(installation.install());
        if (c.file)
            writeBytes(installation.settingsPath(), handWrittenFile(*c.file));

        // Has to exist before the program starts, since a message box at start-up would otherwise
        // wait for a click that nobody makes.
        const MessageBoxCloser errors;
        const auto app = start(installation);

        EXPECT_EQ(errors.texts(), QStringList());
        EXPECT_EQ(stateOf(*app, installation.programFolder()), c.expected);
        // Three outcomes: saved lines mean the program's own way of writing, a file without them
        // means the hand-written bytes unchanged, and neither means that no settings file came
        // into being.
        std::optional<QByteArray> expectedFile;
        if (c.saved)
            expectedFile = savedFile(*c.saved);
        else if (c.file)
            expectedFile = handWrittenFile(*c.file);
        EXPECT_EQ(readBytes(installation.settingsPath()), expectedFile);
        // The names are in the sorted order in which entryList gives them. Hidden and system files
        // are listed too, so a probe file left behind would show.
        const QStringList expectedFiles =
            c.file ? QStringList{u"ampelora"_qs, u"settings.ini"_qs} : QStringList{u"ampelora"_qs};
        EXPECT_EQ(
            QDir(installation.programFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            expectedFiles)
            << "files created beside the program";
    }
}

// The two settings files hold different levels so that the slider tells which was read: 30 beside
// the program is raised to 51, whereas the user's 70 would be shown as it is.
TEST(ApplicationStartupTest, ALeftoverProbeFileKeepsTheSettingsBesideTheProgram)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    // The name is already taken when the program starts, and the settings must still stay in the
    // program's folder.
    writeBytes(installation.programFolder() + u"/chk.tmp"_qs, "an earlier run");
    writeBytes(installation.settingsPath(), handWrittenFile({u"AlertFullPercent=30"_qs}));
    ASSERT_TRUE(QDir().mkpath(installation.userSettingsFolder()));
    const QString userSettings = installation.userSettingsFolder() + u"settings.ini"_qs;
    const QByteArray userBytes = handWrittenFile({u"AlertFullPercent=70"_qs});
    writeBytes(userSettings, userBytes);

    const MessageBoxCloser errors;
    const auto app = start(installation);

    EXPECT_EQ(errors.texts(), QStringList());
    EXPECT_EQ(app->window().controls().TrackBar1->value(), 51);
    EXPECT_EQ(readBytes(installation.settingsPath()), savedFile({u"AlertFullPercent=51"_qs}));
    // The correction may go to the file in use alone; the other one must keep its bytes.
    EXPECT_EQ(readBytes(userSettings), userBytes);
}

TEST(ApplicationSaveTest, FailedSaveIsShownAndTheNewValueStays)
{
    struct Case
    {
        const char *name;
        // Plain function pointers, so the lambdas in the table cannot capture and work on the
        // controls handed to them.
        void (*change)(const AppFormUi &);
        bool (*kept)(const AppFormUi &);
        QString savedLine; // what the next successful save writes for the change
    };
    const std::vector<Case> cases = {
        {"full alert check box", [](const AppFormUi &ui) { ui.CheckBoxFull->click(); },
         [](const AppFormUi &ui) { return ui.CheckBoxFull->isChecked(); }, u"AlertFull=ON"_qs},
        {"full level", [](const AppFormUi &ui) { ui.TrackBar1->setValue(60); },
         [](const AppFormUi &ui) {
             return ui.TrackBar1->value() == 60 && ui.LabelFull->text() == u"60%"_qs;
         },
         u"AlertFullPercent=60"_qs},
        {"low level", [](const AppFormUi &ui) { ui.TrackBar2->setValue(20); },
         [](const AppFormUi &ui) {
             return ui.TrackBar2->value() == 20 && ui.LabelLow->text() == u"20%"_qs;
         },
         u"AlertLowPercent=20"_qs},
        {"tray menu item", [](const AppFormUi &ui) { ui.MinimizetoSystemTray1->trigger(); },
         [](const AppFormUi &ui) { return ui.MinimizetoSystemTray1->isChecked(); },
         u"MinimizeToSystemTray=ON"_qs},
        {"desktop notifications menu item",
         [](const AppFormUi &ui) { ui.DesktopNotifications1->trigger(); },
         [](const AppFormUi &ui) { return ui.DesktopNotifications1->isChecked(); },
         u"DesktopNotifications=ON"_qs},
        {"critical level's action", [](const AppFormUi &ui) { ui.PowerOff1->trigger(); },
         [](const AppFormUi &ui) { return ui.PowerOff1->isChecked(); },
         u"CriticalAction=PowerOff"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Installation installation;
        ASSERT_NO_FATAL_FAILURE(installation.install());
        const MessageBoxCloser errors;
        const auto app = start(installation);
        const TAppForm &form = app->window();
        // Makes sure that the single message counted below belongs to the change and not to
        // start-up.
        ASSERT_EQ(errors.texts(), QStringList());

        // A folder with content in place of the file cannot be replaced by the save.
        ASSERT_TRUE(QDir().mkpath(installation.settingsPath() + u"/content"_qs));
        // The control is worked as a user would, so the failing save happens inside this call.
        c.change(form.controls());

        // One change gives one message. It has to name the file's path, so that the user can tell
        // which file could not be written.
        ASSERT_EQ(errors.texts().size(), 1);
        EXPECT_TRUE(errors.texts().constFirst().contains(installation.settingsPath()))
            << errors.texts().constFirst().toStdString();
        // A failed save must not turn the control back: the value holds for this run although the
        // disk lacks it.
        EXPECT_TRUE(c.kept(form.controls()));

        // With the obstacle gone, a change of another control saves both: the file then holds the
        // line that failed before and the new AlertLow.
        ASSERT_TRUE(QDir(installation.settingsPath()).removeRecursively());
        form.controls().CheckBoxLow->click();
        // Still the one message from before, so the second save went through without an error.
        EXPECT_EQ(errors.texts().size(), 1);
        EXPECT_EQ(readBytes(installation.settingsPath()),
                  savedFile({c.savedLine, u"AlertLow=ON"_qs}));
    }
}

} // namespace

namespace {

TEST(ApplicationBatteryTest, AFullAlertAlreadyDueFiresBeforeTheWindowFirstShows)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    ASSERT_NO_FATAL_FAILURE(installation.plugInBatteryAt(95));
    writeBytes(installation.settingsPath(), handWrittenFile({u"AlertFull=ON"_qs}));

    const MessageBoxCloser errors;
    const auto app = start(installation);
    const TAppForm &form = app->window();
    // FormCreate() has run but the window has not been shown, so the alert checked below cannot
    // depend on its showing.
    ASSERT_FALSE(form.isVisible());
    EXPECT_EQ(form.controls().LabelPercent->text(), u"95%"_qs);
    EXPECT_EQ(form.controls().LabelStatus->text(), u"Charging"_qs);
    // A reference to the live list, which follows later alerts without being fetched again.
    const auto &alerts = app->alerts().stack().List();
    ASSERT_EQ(alerts.size(), 1);
    const auto *alert = qobject_cast<TMyNotificationWindow *>(alerts.first());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), u"ZELVION - Ampelora"_qs);
    EXPECT_EQ(alert->Label1->text(), u"Full Battery"_qs);
    EXPECT_EQ(alert->Label2->text(), u"Battery Percentage: 95%"_qs);
    EXPECT_EQ(errors.texts(), QStringList());
}

TEST(ApplicationBatteryTest, WithoutAnXDisplayAlertsGoToTheDesktopAndFallBackToTheWindow)
{
    const Installation installation;
    // Must come after the installation, which sets DISPLAY to ":0" itself. The settings file does
    // not mention desktop notifications, so the checked entry below comes from this variable
    // alone.
    const ScopedFolderVariable wayland("DISPLAY", {});
    // No service can answer there.
    const ScopedFolderVariable noBus("DBUS_SESSION_BUS_ADDRESS", u"unix:path=/nonexistent"_qs);
    const auto app = startWithFullAlertDue(installation);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->window().controls().DesktopNotifications1->isChecked());
    const auto &alerts = app->alerts().stack().List();
    EXPECT_EQ(alerts.size(), 0) << "shown before the service answered";

    // The failed send is answered from the event loop and not inside the call that sent it, so the
    // fallback window can appear once pending events have run.
    QCoreApplication::processEvents();

    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(qobject_cast<TMyNotificationWindow *>(alerts.first())->Label1->text(),
              u"Full Battery"_qs);
}

TEST(ApplicationBatteryTest, PausedAlertsAreHeldAndOneStillDueComesWhenThePauseEnds)
{
    const Installation installation;
    const auto app = startWithFullAlertDue(installation);
    ASSERT_NE(app, nullptr);
    const auto &alerts = app->alerts().stack().List();
    // This one comes from start-up, so the counts below start at 1.
    ASSERT_EQ(alerts.size(), 1);
    // Looked up by its object name, which ties this test to the name given in the program.
    auto *repeat = app->findChild<QTimer *>(u"TimerFullyCharged"_qs);
    ASSERT_NE(repeat, nullptr);
    // QTimer::timeout is a private signal and cannot be emitted from here, so it is called by
    // name. The connected slots run at once, without waiting for the interval.
    const auto tick = [repeat] { QMetaObject::invokeMethod(repeat, "timeout"); };

    const auto *trayIcon = app->tray().findChild<QSystemTrayIcon *>();
    ASSERT_NE(trayIcon, nullptr);
    EXPECT_EQ(trayIcon->toolTip(), u"Ampelora — 95 %, charging"_qs);

    // The menu: details, show, pause, a separator, exit.
    const QList<QAction *> entries = app->tray().menu().actions();
    // The entries are used by index below, so a changed menu has to stop the test here.
    ASSERT_EQ(entries.size(), 5);
    // Battery Details... opens one window, and a second choice brings the same one back.
    entries.at(0)->trigger();
    // A QPointer turns null when the window is destroyed, which is how the end of the window is
    // seen further down.
    QPointer<BatteryDetailsWindow> details = app->insight().detailsWindow();
    ASSERT_NE(details, nullptr);
    entries.at(0)->trigger();
    EXPECT_EQ(app->insight().detailsWindow(), details);
    details->close();
    // A window that deletes itself on closing does so through a posted event, and this delivers it
    // now, without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(details, nullptr) << "the closed window lives on";
    QAction *pauseEntry = entries.at(2);
    EXPECT_EQ(pauseEntry->text(), u"Pause Alerts for 1 Hour"_qs);
    pauseEntry->trigger();
    ASSERT_TRUE(pauseEntry->isChecked());
    tick();
    tick();
    // The one alert is that of the start; two ticks would have made it three without the pause.
    EXPECT_EQ(alerts.size(), 1) << "an alert came through the pause";

    // Taken back while the full alert is still due: it comes now, once.
    pauseEntry->trigger();
    EXPECT_EQ(alerts.size(), 2);

    // Paused again, and no longer due by its end: nothing comes.
    pauseEntry->trigger();
    tick();
    app->window().controls().CheckBoxFull->click();
    tick();
    pauseEntry->trigger();
    EXPECT_EQ(alerts.size(), 2);
}

// The charge-limit notice comes once a run; one that fell due in a pause comes when it ends, as
// the battery may sit at the limit for the rest of the run without its falling due again.
TEST(ApplicationBatteryTest, AChargeLimitNoticeHeldByThePauseComesWhenItEnds)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    // At 70 % the full alert is on but not due, as its level is 90. Any alert that comes in this
    // test is therefore the notice.
    installation.plugInBatteryAt(70);
    writeBytes(installation.settingsPath(), handWrittenFile({u"AlertFull=ON"_qs}));
    const auto app = start(installation);
    const auto &alerts = app->alerts().stack().List();
    ASSERT_EQ(alerts.size(), 0);
    QAction *pauseEntry = app->tray().menu().actions().at(2);
    pauseEntry->trigger();
    // Written after the pause began, so that the notice falls due while alerts are held.
    installation.writePowerFile(u"BAT0/charge_control_end_threshold"_qs, u"80"_qs);
    // Takes a reading now, as the test does not wait for the timer that would bring the next one.
    app->insight().readNow();
    EXPECT_EQ(alerts.size(), 0) << "the notice came through the pause";
    pauseEntry->trigger();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front()->windowTitle(), u"Charge Limit"_qs);
    // Once a run: neither another reading nor another pause brings it again.
    app->insight().readNow();
    // The first trigger pauses and the second takes the pause back, so this passes through the end
    // of a pause once more.
    pauseEntry->trigger();
    pauseEntry->trigger();
    EXPECT_EQ(alerts.size(), 1);
}

// The window says "Discharging" on mains without charging, as it always has; the tray's tip tells
// that the firmware's charge limit holds the battery there, which is no fault.
TEST(ApplicationBatteryTest, TheTrayTipTellsABatteryHeldAtTheChargeLimit)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    installation.plugInBatteryAt(85);
    // Has to follow plugInBatteryAt, which writes "Charging" to the same file; the mains stay
    // online from that call.
    installation.writePowerFile(u"BAT0/status"_qs, u"Not charging"_qs);
    // The charge of 85 lies above the threshold of 80, and together with the status above this
    // makes the tip say that the battery is held.
    installation.writePowerFile(u"BAT0/charge_control_end_threshold"_qs, u"80"_qs);
    const auto app = start(installation);
    EXPECT_EQ(app->window().controls().LabelStatus->text(), u"Discharging"_qs);
    const auto *trayIcon = app->tray().findChild<QSystemTrayIcon *>();
    ASSERT_NE(trayIcon, nullptr);
    EXPECT_EQ(trayIcon->toolTip(), u"Ampelora — 85 %, held at the charge limit"_qs);
}

TEST(ApplicationBatteryTest, NoBatteryShowsMainsPowerAndTheFlash)
{
    // No supply is written, so the power folder stays empty and the program finds neither battery
    // nor mains.
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    const auto app = start(installation);
    const TAppForm &form = app->window();
    EXPECT_EQ(form.controls().LabelStatus->text(), u"AC Power"_qs);
    EXPECT_EQ(form.controls().LabelPercent->text(), QString());
    // The window itself is not shown, so isVisible() would be false for any control in it.
    // isHidden() tells whether this one was hidden on its own account.
    EXPECT_FALSE(form.controls().VirtualImage1->isHidden());
}

TEST(ApplicationBatteryTest, UntickingFullBatteryStopsTheRepeatedAlerts)
{
    const Installation installation;
    const auto app = startWithFullAlertDue(installation);
    ASSERT_NE(app, nullptr);
    const auto &alerts = app->alerts().stack().List();
    auto *repeat = app->findChild<QTimer *>(u"TimerFullyCharged"_qs);
    ASSERT_NE(repeat, nullptr);
    ASSERT_EQ(alerts.size(), 1);
    // The timer has to be running already, since the ticks below are called by name and would come
    // from a stopped timer too.
    ASSERT_TRUE(repeat->isActive());

    // The repeat's tick, as its timer would fire it.
    const auto tick = [repeat] { QMetaObject::invokeMethod(repeat, "timeout"); };
    tick();
    ASSERT_EQ(alerts.size(), 2) << "the repeat alerts while the box is ticked";

    app->window().controls().CheckBoxFull->click();
    // The ticks after the click stand for one already on its way when the box is unticked, so the
    // slot itself has to look at the setting.
    tick();
    tick();
    EXPECT_EQ(alerts.size(), 2);
    // Switching off is stored as a line of its own, AlertFull=OFF; the line is not taken out of
    // the file.
    EXPECT_EQ(readBytes(installation.settingsPath()), savedFile({u"AlertFull=OFF"_qs}));
}

TEST(ApplicationSettingsMenuTest, AutostartAndTheStartMinimisedRule)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    const auto app = start(installation);
    const AppFormUi &ui = app->window().controls();
    ASSERT_FALSE(ui.Autostartatstartup1->isChecked());
    // Starting minimised depends on starting with the system, so its entry is closed until
    // autostart is on.
    ASSERT_FALSE(ui.StartMinimized1->isEnabled());

    ui.Autostartatstartup1->trigger();
    // The switch is kept as a desktop entry in the autostart folder and not in settings.ini, which
    // is why the file checked below holds MinimizeStartup alone.
    EXPECT_TRUE(QFileInfo(installation.autostartEntry()).isFile());
    EXPECT_TRUE(ui.StartMinimized1->isEnabled());
    ui.StartMinimized1->trigger();
    ASSERT_EQ(readBytes(installation.settingsPath()), savedFile({u"MinimizeStartup=ON"_qs}));

    // Off while starting minimised is on: both go off, and the second can no longer be chosen.
    ui.Autostartatstartup1->trigger();
    EXPECT_FALSE(QFile::exists(installation.autostartEntry()));
    EXPECT_FALSE(ui.StartMinimized1->isChecked());
    EXPECT_FALSE(ui.StartMinimized1->isEnabled());
    // The dependent switch is stored as well, otherwise the next start would read
    // MinimizeStartup=ON without autostart.
    EXPECT_EQ(readBytes(installation.settingsPath()), savedFile({u"MinimizeStartup=OFF"_qs}));
}

TEST(ApplicationSettingsMenuTest, AutostartStateAtStartAndAFailedSwitch)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    ASSERT_TRUE(QDir().mkpath(installation.autostartFolder()));
    // The entry names another path than the installed program, and its being there is enough for
    // the box to be checked at start.
    writeBytes(installation.autostartEntry(), "[Desktop Entry]\nExec=\"/moved/ampelora\" /auto\n");
    {
        // The inner block ends the first program before the second is started over the same
        // installation.
        const auto app = start(installation);
        EXPECT_TRUE(app->window().controls().Autostartatstartup1->isChecked())
            << "a moved program's entry";
        EXPECT_TRUE(app->window().controls().StartMinimized1->isEnabled());
    }
    ASSERT_TRUE(QDir(installation.autostartFolder()).removeRecursively());
    // A plain file at the folder's path makes both finding and writing the entry fail, so the
    // second start begins unchecked and the switch cannot succeed.
    writeBytes(installation.autostartFolder(), "a file where the folder goes");
    const auto app = start(installation);
    const AppFormUi &ui = app->window().controls();
    const MessageBoxCloser errors;
    ui.Autostartatstartup1->trigger();
    EXPECT_EQ(errors.texts().size(), 1);
    EXPECT_TRUE(ui.Autostartatstartup1->isChecked()) << "checked for this run";
    // Follows the entry on disk and not the check mark: without a stored autostart there is
    // nothing for starting minimised to apply to.
    EXPECT_FALSE(ui.StartMinimized1->isEnabled());
}

TEST(ApplicationSettingsMenuTest, HelpOpensTheInstalledPageWhenTheBuildNamesNoSite)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    const auto app = start(installation);
    const FakeDesktopHandler handler;
    app->window().controls().Help2->trigger();
    // The expected address depends on the build. With an empty WebSite it is the help page in the
    // program folder, otherwise the address built from the site and the program's name.
    const QString expected =
        WebSite.isEmpty()
            ? QUrl::fromLocalFile(installation.programFolder() + u"/help.html"_qs).toString()
            : HelpAddress(WebSite, u"Ampelora"_qs).toString();
    // Exactly one call is expected, as the list is compared whole.
    EXPECT_EQ(handler.waitForCalls(1), QStringList({u"1:"_qs + expected}));
}

TEST(ApplicationSettingsMenuTest, HelpWithoutABrowserSaysSo)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    const auto app = start(installation);
    const FakeDesktopHandler noBrowser(3);
    QString told;
    // Looks for the box again and again, because it may open while trigger() runs or after it has
    // returned. Accepting the box lets a modal call go on.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            told = box->text();
            box->accept();
        }
    });
    // Started before the trigger: if the box blocks there, its own event loop still fires this
    // timer.
    watch.start(20);
    app->window().controls().Help2->trigger();
    // Runs the event loop for up to five seconds and ends as soon as a text has been caught.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000));
    EXPECT_TRUE(told.startsWith(u"No web browser could be opened for "_qs)) << told.toStdString();
}

TEST(ApplicationServerTest, ABuildWithoutAServerOffersNeitherFeedbackNorUpdateNotifications)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    const auto app = start(installation);
    const QString reason = u"This build of the program has no server to reach."_qs;
    const AppFormUi &ui = app->window().controls();
    // Both entries are closed for the same reason, so the same text is expected in both tool tips.
    EXPECT_FALSE(ui.SendFeedback1->isEnabled());
    EXPECT_EQ(ui.SendFeedback1->toolTip(), reason);
    EXPECT_FALSE(ui.UpdateNotifications1->isEnabled());
    EXPECT_FALSE(ui.UpdateNotifications1->isChecked());
    EXPECT_EQ(ui.UpdateNotifications1->toolTip(), reason);
    // Nothing would ever enable the entry again: the check does not run.
    const auto *checker = app->updateCheck().findChild<QTimer *>(u"TimerChecker"_qs);
    ASSERT_NE(checker, nullptr);
    EXPECT_FALSE(checker->isActive());
}

TEST(ApplicationSettingsMenuTest, HelpAddressOnTheMakersSite)
{
    // The program's name becomes a folder below /help/, in small letters and with hyphens for
    // spaces: "Battery Alert Pro" gives battery-alert-pro.
    EXPECT_EQ(HelpAddress(u"https://example.com", u"Ampelora"_qs),
              QUrl(u"https://example.com/help/ampelora/"_qs));
    EXPECT_EQ(HelpAddress(u"http://127.0.0.1:8080", u"Battery Alert Pro"_qs),
              QUrl(u"http://127.0.0.1:8080/help/battery-alert-pro/"_qs));
}

TEST(ApplicationTrackBarTest, TheWheelMovesOneLineAndTheLevelsKeepApart)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    // Starts both sliders at their inner limits, the full level at its floor of 51 and the low
    // level at its ceiling of 49, so a turn past the limit can be seen to have no effect.
    writeBytes(installation.settingsPath(),
               handWrittenFile({u"AlertFullPercent=51"_qs, u"AlertLowPercent=49"_qs}));
    const auto app = start(installation);
    const TAppForm &form = app->window();
    const AppFormUi &ui = form.controls();
    // Sends one wheel event with the turn in its vertical angle and no pixel distance. sendEvent
    // delivers it before returning, so the value read next is already the new one.
    const auto turn = [](TTrackBar *trackBar, int delta) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(trackBar, &wheel);
        return trackBar->value();
    };
    // track bar, wheel delta, expected position after one notch
    const std::tuple<TTrackBar *, int, int> rows[] = {
        {ui.TrackBar2, 120, 49},  // away from the user at the ceiling: stays
        {ui.TrackBar2, -360, 48}, // a fast notch still moves one line
        {ui.TrackBar2, 0, 47},    // no turn counts as towards the user
        {ui.TrackBar1, -120, 51}, // towards the user at the floor: stays
        {ui.TrackBar1, 120, 52},
    };
    // The rows build on each other and must keep their order: the low level goes 49, 48, 47, and
    // the full level stays at 51 before it goes to 52.
    for (const auto &[trackBar, delta, expected] : rows)
        EXPECT_EQ(turn(trackBar, delta), expected) << delta;
    // The label and the file have to follow the wheel as they follow the slider's other moves.
    EXPECT_EQ(ui.LabelLow->text(), u"47%"_qs);
    EXPECT_EQ(readBytes(installation.settingsPath()),
              savedFile({u"AlertFullPercent=52"_qs, u"AlertLowPercent=47"_qs}));
}

TEST(ApplicationSoundMenuTest, NoSoundAndAChosenFileAreStoredAtOnce)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    const auto app = start(installation);
    const TAppForm &form = app->window();
    const AppFormUi &ui = form.controls();

    for (int choice = 0; choice < 2; ++choice) {
        ui.NoSound1->trigger();
        EXPECT_TRUE(ui.NoSound1->isChecked()) << "choosing it again keeps it";
    }
    EXPECT_EQ(app->settings().soundFile(AlertKind::Low), u"None"_qs);
    EXPECT_EQ(readBytes(installation.settingsPath()), savedFile({u"SoundLowBattery=None"_qs}));

    const QString chosen = installation.programFolder() + u"/my chime.wav"_qs;
    // The dialog is asked to accept this file, so it has to exist; its content does not matter to
    // this test.
    writeBytes(chosen, "RIFF");
    QString initialFile;
    // Queued before the trigger, because the menu entry opens a modal dialog and comes back when
    // it is closed. The lambda runs inside the dialog's own event loop.
    QTimer::singleShot(0, &app->window(), [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // This is the name of the line edit in Qt's own file dialog; a native one has no such
        // child, and the text then stays empty and fails the check below.
        const auto *fileName = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
        initialFile = fileName ? fileName->text() : QString();
        dialog->selectFile(chosen);
        // accept() is protected in QFileDialog, so it is called by name as a slot.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ui.SelectFile1->trigger();
    EXPECT_EQ(initialFile, u"None"_qs) << "the dialog starts at the stored value";
    // Choosing a file has to take the mark off No Sound, since both show the same stored value.
    EXPECT_FALSE(ui.NoSound1->isChecked());
    EXPECT_EQ(app->settings().soundFile(AlertKind::Low), chosen);
    EXPECT_EQ(readBytes(installation.settingsPath()), savedFile({u"SoundLowBattery="_qs + chosen}));
}

TEST(ApplicationSoundMenuTest, AFileNameWithALineBreakIsRefusedAndNothingChanges)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    writeBytes(installation.settingsPath(), savedFile({u"SoundLowBattery=None"_qs}));
    const auto app = start(installation);

    // Stored raw, the rest of the name would come back as a key at the next start.
    const MessageBoxCloser errors;
    // Calls the program directly and not through the dialog. Written as it is, the name would
    // break into two lines, and the second would begin with "AlertFull=".
    app->setSoundFile(AlertKind::Low, installation.programFolder() + u"/a\nAlertFull=ON.mp3"_qs);

    ASSERT_EQ(errors.texts().size(), 1);
    EXPECT_TRUE(errors.texts().constFirst().contains(u"line break"_qs))
        << errors.texts().constFirst().toStdString();
    // The refusal has to leave memory, menu and file alike at the old value, so all three are
    // checked.
    EXPECT_EQ(app->settings().soundFile(AlertKind::Low), u"None"_qs);
    EXPECT_TRUE(app->window().controls().NoSound1->isChecked());
    EXPECT_EQ(readBytes(installation.settingsPath()), savedFile({u"SoundLowBattery=None"_qs}));
}

} // namespace

namespace {

// The countdown's window, alone on the stack; null when there is none.
TMyNotificationWindow *onlyAlert(const Application &app)
{
    const auto &open = app.alerts().stack().List();
    // Also null when two or more windows are open, so a countdown that is joined by another alert
    // fails the tests that use this.
    return open.size() == 1 ? qobject_cast<TMyNotificationWindow *>(open.first()) : nullptr;
}

// On battery at the critical level, with Suspend chosen: the countdown is under way from the
// first reading.
std::unique_ptr<Application> startAtCriticalLevel(const Installation &installation,
                                                  FakeSystemPower **power)
{
    installation.install();
    // The file sets no critical level, so the default of 5 holds and a charge of 4 lies below it.
    installation.runOnBatteryAt(4);
    if (testing::Test::HasFatalFailure())
        return nullptr;
    writeBytes(installation.settingsPath(), handWrittenFile({u"CriticalAction=Suspend"_qs}));
    return start(installation, {}, power);
}

TEST(ApplicationCriticalLevelTest, TheCountdownComesAtTheCriticalLevelAndAClickEndsItForGood)
{
    const Installation installation;
    FakeSystemPower *power = nullptr;
    const auto app = startAtCriticalLevel(installation, &power);
    ASSERT_NE(app, nullptr);
    // The first reading is taken during start(), so the countdown is already running here.
    EXPECT_EQ(app->criticalLevel().state(), CriticalLevelRule::State::CountingDown);
    TMyNotificationWindow *countdown = onlyAlert(*app);
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->windowTitle(), u"ZELVION - Ampelora"_qs);
    EXPECT_EQ(countdown->Label1->text(), u"Critical Battery"_qs);
    EXPECT_EQ(countdown->Label2->text(), u"Suspending in 60 s — plug in to cancel"_qs);

    // The click goes to the label and not to the window, so a click on the text has to count as
    // one on the alert.
    QTest::mouseClick(countdown->Label2, Qt::LeftButton);
    // Disarmed and not Armed: with Armed the next reading at 4 % would start the countdown again.
    EXPECT_EQ(app->criticalLevel().state(), CriticalLevelRule::State::Disarmed);
    EXPECT_TRUE(countdown->isClosed());
    // The user's cancel must not reach the power manager, not even with the question for
    // permission.
    EXPECT_EQ(power->asked, QStringList());
    // The cancel holds for this discharge and is not a change of the setting, so the file keeps
    // its bytes.
    EXPECT_EQ(readBytes(installation.settingsPath()),
              handWrittenFile({u"CriticalAction=Suspend"_qs}));
}

// The rule's own countdown runs on its clock (criticallevel_test); here the program's answer to
// its end, signalled as the rule signals it.
TEST(ApplicationCriticalLevelTest, TheSystemIsAskedAtTheEndAndWhatItWillNotDoIsShown)
{
    using Permission = platform::SystemPower::Permission;
    struct Case
    {
        const char *name;
        CriticalAction action;
        std::optional<Permission> answer;
        bool taken;
        QStringList asked;
        // Two lines when the request fails: a title with the action's name as shown to the user,
        // such as "Cannot Power Off", and the reason.
        QStringList alert; // the window's lines; none: no alert
    };
    const Case cases[] = {
        {"suspended",
         CriticalAction::Suspend,
         Permission::Allowed,
         true,
         {u"may Suspend"_qs, u"Suspend"_qs},
         {}},
        {"hibernated after the user authenticated",
         CriticalAction::Hibernate,
         Permission::AllowedAfterAuthentication,
         true,
         {u"may Hibernate"_qs, u"Hibernate"_qs},
         {}},
        {"no",
         CriticalAction::Suspend,
         Permission::Denied,
         true,
         {u"may Suspend"_qs},
         {u"Cannot Suspend"_qs, u"The system does not allow it."_qs}},
        {"na",
         CriticalAction::Hibernate,
         Permission::Unavailable,
         true,
         {u"may Hibernate"_qs},
         {u"Cannot Hibernate"_qs, u"This machine does not support it."_qs}},
        {"no power manager",
         CriticalAction::Suspend,
         Permission::NoPowerManager,
         true,
         {u"may Suspend"_qs},
         {u"Cannot Suspend"_qs, u"No power manager runs on this system."_qs}},
        {"no answer",
         CriticalAction::PowerOff,
         std::nullopt,
         true,
         {u"may PowerOff"_qs},
         {u"Cannot Power Off"_qs, u"The request to the system failed."_qs}},
        {"the call failed",
         CriticalAction::PowerOff,
         Permission::Allowed,
         false,
         {u"may PowerOff"_qs, u"PowerOff"_qs},
         {u"Cannot Power Off"_qs, u"The request to the system failed."_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Installation installation;
        FakeSystemPower *power = nullptr;
        const auto app = startAtCriticalLevel(installation, &power);
        ASSERT_NE(app, nullptr);
        // Early enough after the start, as the countdown has just begun and nothing has been asked
        // yet.
        power->answer = c.answer;
        power->taken = c.taken;
        // The program hands out the rule as const, and emitting its signals needs a non-const
        // reference.
        auto &rule = const_cast<CriticalLevelRule &>(app->criticalLevel());
        // Comes first, as it does from the rule, so that the countdown's window is gone before the
        // result. Otherwise it would still be on the stack and be taken for an alert about the
        // request.
        emit rule.countdownEnded();
        emit rule.actionDue(c.action);
        EXPECT_EQ(power->asked, c.asked);
        const TMyNotificationWindow *alert = onlyAlert(*app);
        QStringList lines;
        // No window leaves the list empty, which is what the rows with a granted request expect.
        if (alert)
            lines << alert->Label1->text() << alert->Label2->text();
        EXPECT_EQ(lines, c.alert);
    }
}

TEST(ApplicationCriticalLevelTest, WakingFromSleepReadsTheBatteryAtOnce)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    ASSERT_NO_FATAL_FAILURE(installation.plugInBatteryAt(95));
    FakeSystemPower *power = nullptr;
    const auto app = start(installation, {}, &power);
    const AppFormUi &ui = app->window().controls();
    ASSERT_EQ(ui.LabelPercent->text(), u"95%"_qs);
    // The program has to have given its handler to the power manager during start-up; calling an
    // empty std::function would throw.
    ASSERT_TRUE(power->resumed);

    // Unplugged and run down while asleep: the wake tells it before any timer could.
    ASSERT_NO_FATAL_FAILURE(installation.runOnBatteryAt(40));
    // Stands for the system's message that the machine is awake. The new files are read inside
    // this call, so the labels can be compared straight after it.
    power->resumed();
    EXPECT_EQ(ui.LabelPercent->text(), u"40%"_qs);
    EXPECT_EQ(ui.LabelStatus->text(), u"Discharging"_qs);
    const auto &report = app->insight().insight().report();
    ASSERT_TRUE(report.has_value());
    // The window and the insight take their readings separately, so the wake has to reach both.
    EXPECT_EQ(report->system.percent, 40) << "the insight's reading, half a minute away";
}

TEST(ApplicationCriticalLevelTest, TheDialogOffersLevelsBelowTheLowLevelAndStoresTheChoice)
{
    const Installation installation;
    ASSERT_NO_FATAL_FAILURE(installation.install());
    const auto app = start(installation);
    const AppFormUi &ui = app->window().controls();
    // What the dialog offered, and the level it is given (none: cancelled).
    const auto choose = [&](std::optional<int> level) {
        QStringList offered;
        // Queued before the trigger for the same reason as with the file dialog: the entry does
        // not return until the dialog is closed.
        QTimer::singleShot(0, &app->window(), [&] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            offered << dialog->labelText() << QString::number(dialog->intMinimum())
                    << QString::number(dialog->intMaximum()) << QString::number(dialog->intValue());
            if (level) {
                dialog->setIntValue(*level);
                dialog->accept();
            } else {
                // Closing without a value must leave the stored level alone, which the second call
                // below checks.
                dialog->reject();
            }
        });
        ui.CriticalPercent1->trigger();
        return offered;
    };

    // The low level is at its default of 10, so the dialog offers 1 to 9; with no level stored yet
    // it starts at 5.
    EXPECT_EQ(choose(7), (QStringList{u"Act at this charge or below (1 to 9 %):"_qs, u"1"_qs,
                                      u"9"_qs, u"5"_qs}));
    EXPECT_EQ(readBytes(installation.settingsPath()), savedFile({u"CriticalPercent=7"_qs}));
    // With the low level at 4 the highest offer is 3, and the stored 7 is shown as 3.
    ui.TrackBar2->setValue(4);
    EXPECT_EQ(choose(std::nullopt), (QStringList{u"Act at this charge or below (1 to 3 %):"_qs,
                                                 u"1"_qs, u"3"_qs, u"3"_qs}));
    // The cancelled dialog leaves CriticalPercent=7 in the file although it showed 3: the cut to
    // the range is for display and is stored just when the user accepts.
    EXPECT_EQ(readBytes(installation.settingsPath()),
              savedFile({u"CriticalPercent=7"_qs, u"AlertLowPercent=4"_qs}));
}

} // namespace
