/*
 * Checks how Settings reads its file, corrects values out of range and writes changes back, down
 * to the exact bytes on disk. Most tests prepare a file at path(), get a Settings from open(), act
 * on it, then compare both the values in effect and the file. Values gathers the getters' results
 * so that one comparison covers them together. The two views are kept apart because they may
 * rightly differ: a value can be limited when read while the file keeps what was written, or stay
 * in effect after its save failed.
 */
#include "app/settings.h"

#include "tests/app/settingsfixture.h"
#include "tests/base/settingsbytes.h"
#include "tests/qtprint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <ostream>
#include <vector>

namespace {

// The values as the program uses them.
struct Values
{
    // These initial values are what Settings must give without a file, so a case names only the
    // fields that differ. Designated initializers have to follow the order of declaration, which
    // matters when a field is added or moved.
    bool alertFull = false;
    bool alertLow = false;
    int fullLevel = 90;
    int lowLevel = 10;
    bool toTray = false;
    bool startMinimized = false;
    bool noSoundLow = false;
    bool noSoundFull = false;
    bool desktopNotifications = false;
    CriticalAction criticalAction = CriticalAction::None;
    int criticalPercent = 5;
    QString lowSound = u"<shipped>/sound-low.mp3"_qs;
    QString fullSound = u"<shipped>/sound-full.mp3"_qs;

    // Compares every field, so a new one takes part by itself, but valuesOf() has to fill it and
    // PrintTo() has to show it.
    bool operator==(const Values &) const = default;
};

// GoogleTest finds this function by the type of its argument and uses it in failure messages;
// otherwise it would print raw bytes.
void PrintTo(const Values &v, std::ostream *out)
{
    *out << "{alertFull=" << v.alertFull << " alertLow=" << v.alertLow << " full=" << v.fullLevel
         << " low=" << v.lowLevel << " toTray=" << v.toTray
         << " startMinimized=" << v.startMinimized << " noSoundLow=" << v.noSoundLow
         << " noSoundFull=" << v.noSoundFull << " desktopNotifications=" << v.desktopNotifications
         << " criticalAction=" << int(v.criticalAction) << " criticalPercent=" << v.criticalPercent
         << " lowSound=" << v.lowSound.toStdString() << " fullSound=" << v.fullSound.toStdString()
         << '}';
}

// The sound text and the "no sound" switch are read separately, since "None" must show in both: it
// sets the switch and is still returned as the file name.
Values valuesOf(const Settings &settings)
{
    return {
        .alertFull = settings.alertEnabled(AlertKind::Full),
        .alertLow = settings.alertEnabled(AlertKind::Low),
        .fullLevel = settings.alertLevel(AlertKind::Full),
        .lowLevel = settings.alertLevel(AlertKind::Low),
        .toTray = settings.minimizeToTray(),
        .startMinimized = settings.minimizeStartup(),
        .noSoundLow = settings.isNoSound(AlertKind::Low),
        .noSoundFull = settings.isNoSound(AlertKind::Full),
        .desktopNotifications = settings.desktopNotifications(),
        .criticalAction = settings.criticalAction(),
        .criticalPercent = settings.criticalPercent(),
        .lowSound = settings.soundFile(AlertKind::Low),
        .fullSound = settings.soundFile(AlertKind::Full),
    };
}

// Alert levels are corrected and written back: 30 becomes 51 for the full level, 70 becomes 49 for
// the low one. The critical level is only limited when read, to 1 through 20 and below the low
// level, and its line keeps its text. So "0x0C" is 12, but reads as 9 under the default low level
// of 10, and 6 reads as 3 under a low level of 4. "$5A" is 90, equal to the default, so nothing is
// saved.
TEST_F(SettingsTest, StartupReadsEachKeyByItsRuleAndStoresWhatItCorrected)
{
    struct Case
    {
        const char *name;
        std::optional<QStringList> file; // lines of the Settings section; no value: no file
        Values expected;
        // Saved lines can equal the lines read: an alert switched on, or a level other than its
        // default, is stored again even if nothing was corrected.
        std::optional<QStringList> saved; // no value: the file is left as it was
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"no file: defaults, nothing created", {}, {}, {}},
        {"every key as the program writes it",
         QStringList{u"SoundLowBattery=/sounds/low.wav"_qs, u"SoundFullBattery=None"_qs,
                     u"MinimizeToSystemTray=ON"_qs, u"MinimizeStartup=ON"_qs, u"AlertFull=ON"_qs,
                     u"AlertLow=ON"_qs, u"AlertFullPercent=95"_qs, u"AlertLowPercent=15"_qs},
         {.alertFull = true, .alertLow = true, .fullLevel = 95, .lowLevel = 15, .toTray = true,
          .startMinimized = true, .noSoundFull = true, .lowSound = u"/sounds/low.wav"_qs,
          .fullSound = u"None"_qs},
         QStringList{u"SoundLowBattery=/sounds/low.wav"_qs, u"SoundFullBattery=None"_qs,
                     u"MinimizeToSystemTray=ON"_qs, u"MinimizeStartup=ON"_qs, u"AlertFull=ON"_qs,
                     u"AlertLow=ON"_qs, u"AlertFullPercent=95"_qs, u"AlertLowPercent=15"_qs}},
        {"an alert switched on is stored again, each key in its place",
         QStringList{u"AlertFullPercent=30"_qs, u"AlertFull=ON"_qs},
         {.alertFull = true, .fullLevel = 51},
         QStringList{u"AlertFullPercent=51"_qs, u"AlertFull=ON"_qs}},
        {"full level below its floor raised to 51", QStringList{u"AlertFullPercent=30"_qs},
         {.fullLevel = 51}, QStringList{u"AlertFullPercent=51"_qs}},
        {"full level above the track bar clamped to 100", QStringList{u"AlertFullPercent=150"_qs},
         {.fullLevel = 100}, QStringList{u"AlertFullPercent=100"_qs}},
        {"low level below the track bar clamped to 0, the critical level held at 1",
         QStringList{u"AlertLowPercent=-5"_qs}, {.lowLevel = 0, .criticalPercent = 1},
         QStringList{u"AlertLowPercent=0"_qs}},
        {"low level above its ceiling lowered to 49", QStringList{u"AlertLowPercent=70"_qs},
         {.lowLevel = 49}, QStringList{u"AlertLowPercent=49"_qs}},
        {"hexadecimal level", QStringList{u"AlertFullPercent=0x50"_qs}, {.fullLevel = 80},
         QStringList{u"AlertFullPercent=80"_qs}},
        {"level that is no number gives the default", QStringList{u"AlertFullPercent=abc"_qs},
         {}, {}},
        {"levels equal to the defaults are not stored again",
         QStringList{u"AlertFullPercent=$5A"_qs, u"AlertLowPercent=10"_qs}, {}, {}},
        {"switches other than exactly ON stay off",
         QStringList{u"AlertFull=on"_qs, u"AlertLow=OFF"_qs, u"MinimizeStartup=On"_qs}, {}, {}},
        {"tray switch on unless exactly OFF", QStringList{u"MinimizeToSystemTray=off"_qs},
         {.toTray = true}, {}},
        {"empty tray switch is on", QStringList{u"MinimizeToSystemTray="_qs}, {.toTray = true}, {}},
        {"tray switch OFF", QStringList{u"MinimizeToSystemTray=OFF"_qs}, {}, {}},
        {"empty sound kept, not taken for no sound",
         QStringList{u"SoundLowBattery="_qs, u"SoundFullBattery=none"_qs},
         {.lowSound = u""_qs, .fullSound = u"none"_qs}, {}},
        {"desktop notifications on only when exactly ON, not stored again",
         QStringList{u"DesktopNotifications=ON"_qs}, {.desktopNotifications = true}, {}},
        {"desktop notifications other than exactly ON stay off",
         QStringList{u"DesktopNotifications=on"_qs}, {}, {}},
        {"critical action and level as the program writes them, not stored again",
         QStringList{u"CriticalAction=PowerOff"_qs, u"CriticalPercent=7"_qs},
         {.criticalAction = CriticalAction::PowerOff, .criticalPercent = 7}, {}},
        {"critical action of any other text does nothing",
         QStringList{u"CriticalAction=suspend"_qs}, {}, {}},
        {"empty critical action does nothing", QStringList{u"CriticalAction="_qs}, {}, {}},
        {"critical level above 20 read as 20, below the low level",
         QStringList{u"CriticalPercent=30"_qs, u"AlertLowPercent=40"_qs},
         {.lowLevel = 40, .criticalPercent = 20}, QStringList{u"CriticalPercent=30"_qs, u"AlertLowPercent=40"_qs}},
        {"critical level below 1 read as 1", QStringList{u"CriticalPercent=-4"_qs},
         {.criticalPercent = 1}, {}},
        {"critical level as a hexadecimal number", QStringList{u"CriticalPercent=0x0C"_qs},
         {.criticalPercent = 9}, {}},
        {"critical level that is no number gives the default",
         QStringList{u"CriticalPercent=five"_qs}, {}, {}},
        {"critical level held below a lower low level",
         QStringList{u"AlertLowPercent=4"_qs, u"CriticalPercent=6"_qs},
         {.lowLevel = 4, .criticalPercent = 3},
         QStringList{u"AlertLowPercent=4"_qs, u"CriticalPercent=6"_qs}},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so a file left by the case before would be read by a case that
        // expects none.
        QFile::remove(path());
        if (c.file) {
            // A fatal failure inside a helper leaves only the helper; this macro ends the test as
            // well, before it reads a file that was not written.
            ASSERT_NO_FATAL_FAILURE(writeBytes(path(), handWrittenFile(*c.file)));
        }

        Settings &settings = open();
        settings.storeStartupValues();

        EXPECT_EQ(valuesOf(settings), c.expected);
        // Stays empty when the case has neither a file nor a save, and then the comparison demands
        // that no file was created.
        std::optional<QByteArray> expectedFile;
        if (c.saved)
            expectedFile = savedFile(*c.saved);
        else if (c.file)
            expectedFile = handWrittenFile(*c.file);
        EXPECT_EQ(readBytes(path()), expectedFile);
    }
}

TEST_F(SettingsTest, EachChangeIsStoredAtOnceAndLevelsKeepTheirLimits)
{
    Settings &settings = open();
    // setting, value given, value kept
    const struct
    {
        AlertKind kind;
        int position;
        int kept;
    } levels[] = {
        {AlertKind::Full, 40, 51}, {AlertKind::Full, 100, 100}, {AlertKind::Full, 120, 100},
        {AlertKind::Low, 49, 49},  {AlertKind::Low, 70, 49},    {AlertKind::Low, -3, 0},
    };
    // The last row of each kind stays in effect, so 120 leaves the full level at 100 and -3 leaves
    // the low level at 0. The file check below counts on both.
    for (const auto &level : levels) {
        EXPECT_EQ(settings.setAlertLevel(level.kind, level.position), level.kept) << level.position;
        EXPECT_EQ(settings.alertLevel(level.kind), level.kept);
    }
    // The order of these calls is the order of the new keys in the expected file. setNoSound() is
    // stored as the text "None" under the sound's key, and the startup switch is written as OFF
    // although that is its default.
    settings.setAlertEnabled(AlertKind::Low, true);
    settings.setNoSound(AlertKind::Full);
    settings.setSoundFile(AlertKind::Low, u"/home/me/chime.ogg"_qs);
    settings.setMinimizeToTray(true);
    settings.setMinimizeStartup(false);

    EXPECT_EQ(readBytes(path()),
              savedFile({u"AlertFullPercent=100"_qs, u"AlertLowPercent=0"_qs, u"AlertLow=ON"_qs,
                         u"SoundFullBattery=None"_qs, u"SoundLowBattery=/home/me/chime.ogg"_qs,
                         u"MinimizeToSystemTray=ON"_qs, u"MinimizeStartup=OFF"_qs}));
    // Reads the file through a fresh open(), which shows that the stored text leads back to the
    // same values. The critical level is 1 and not 5 because the low level is now 0.
    EXPECT_EQ(valuesOf(open()), (Values{.alertLow = true,
                                        .fullLevel = 100,
                                        .lowLevel = 0,
                                        .toTray = true,
                                        .noSoundFull = true,
                                        .criticalPercent = 1,
                                        .lowSound = u"/home/me/chime.ogg"_qs,
                                        .fullSound = u"None"_qs}));
}

TEST_F(SettingsTest, DesktopNotificationsFollowTheSessionsDefaultAndAreStoredOnlyWhenTheyDiffer)
{
    struct Case
    {
        const char *name;
        bool byDefault;
        std::optional<QString> line; // no value: no file
        bool expected;
    };
    // Only the exact word opposite to the default changes anything: ON where the default is off,
    // OFF where it is on. Any other text, "On" and "off" included, leaves the default in place.
    const std::vector<Case> cases = {
        {"off by default", false, {}, false},
        {"off by default, ON", false, u"DesktopNotifications=ON"_qs, true},
        {"off by default, anything else", false, u"DesktopNotifications=On"_qs, false},
        {"on by default", true, {}, true},
        {"on by default, OFF", true, u"DesktopNotifications=OFF"_qs, false},
        {"on by default, anything else", true, u"DesktopNotifications=off"_qs, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        if (c.line) {
            ASSERT_NO_FATAL_FAILURE(writeBytes(path(), handWrittenFile({*c.line})));
        }
        EXPECT_EQ(open(c.byDefault).desktopNotifications(), c.expected);
    }

    // With the default off, storing "off" first creates no file, switching on twice leaves a
    // single ON line, and switching off again writes OFF. Once the key exists it is kept with the
    // default's text and not removed.
    for (const bool byDefault : {false, true}) {
        SCOPED_TRACE(byDefault);
        QFile::remove(path());
        Settings &settings = open(byDefault);
        settings.setDesktopNotifications(byDefault);
        EXPECT_EQ(readBytes(path()), std::nullopt) << "the default stored";
        settings.setDesktopNotifications(!byDefault);
        settings.setDesktopNotifications(!byDefault);
        EXPECT_EQ(settings.desktopNotifications(), !byDefault);
        const QString changed = byDefault ? u"OFF"_qs : u"ON"_qs;
        EXPECT_EQ(readBytes(path()), savedFile({u"DesktopNotifications="_qs + changed}));
        settings.setDesktopNotifications(byDefault);
        EXPECT_EQ(readBytes(path()),
                  savedFile({u"DesktopNotifications="_qs + (byDefault ? u"ON"_qs : u"OFF"_qs)}));
    }
}

TEST_F(SettingsTest, TheCriticalLevelsKeysAppearOnlyOnceTheyDifferFromTheirDefaults)
{
    // A file of an older version, with its keys only: read whole and changed, it keeps its bytes
    // but for the change, and gains no key of the critical level.
    const QStringList original{u"SoundLowBattery=None"_qs, u"MinimizeToSystemTray=OFF"_qs,
                               u"AlertLow=ON"_qs, u"AlertLowPercent=20"_qs};
    ASSERT_NO_FATAL_FAILURE(writeBytes(path(), savedFile(original)));
    Settings &settings = open();
    settings.storeStartupValues();
    EXPECT_EQ(
        valuesOf(settings),
        (Values{.alertLow = true, .lowLevel = 20, .noSoundLow = true, .lowSound = u"None"_qs}));
    // Both calls set what is already in effect by default, with no key in the file, so the bytes
    // must stay as they were.
    settings.setCriticalAction(CriticalAction::None);
    EXPECT_EQ(settings.setCriticalPercent(5), 5);
    EXPECT_EQ(readBytes(path()), savedFile(original)) << "a default stored";
    settings.setAlertLevel(AlertKind::Low, 15);
    QStringList changed = original;
    // Index 3 is the AlertLowPercent line of the list above; the other lines must keep their text
    // and place.
    changed[3] = u"AlertLowPercent=15"_qs;
    EXPECT_EQ(readBytes(path()), savedFile(changed));

    // Chosen, each is stored at the end; chosen back, it stays with the default's text.
    settings.setCriticalAction(CriticalAction::Hibernate);
    EXPECT_EQ(settings.setCriticalPercent(8), 8);
    // Choosing the same action again must not add a second CriticalAction line.
    settings.setCriticalAction(CriticalAction::Hibernate);
    EXPECT_EQ(
        readBytes(path()),
        savedFile(changed + QStringList{u"CriticalAction=Hibernate"_qs, u"CriticalPercent=8"_qs}));
    settings.setCriticalAction(CriticalAction::None);
    EXPECT_EQ(settings.setCriticalPercent(5), 5);
    EXPECT_EQ(readBytes(path()),
              savedFile(changed + QStringList{u"CriticalAction=None"_qs, u"CriticalPercent=5"_qs}));
    // The key is in the file by now, so even None is written out and read back from its own text,
    // not taken from a missing key.
    for (const CriticalAction action :
         {CriticalAction::Suspend, CriticalAction::PowerOff, CriticalAction::None}) {
        settings.setCriticalAction(action);
        EXPECT_EQ(open().criticalAction(), action) << "read back as written";
    }
}

TEST_F(SettingsTest, TheCriticalLevelIsStoredWithinItsLimitsBelowTheLowLevel)
{
    Settings &settings = open();
    // low level, level chosen, level stored
    const struct
    {
        int lowLevel;
        int chosen;
        int stored;
    } rows[] = {
        {10, 7, 7},   {10, 9, 9},   {10, 12, 9}, {10, 0, 1}, {10, -3, 1},
        {40, 20, 20}, {40, 35, 20}, {2, 5, 1},   {0, 1, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.lowLevel << ", " << row.chosen);
        // The low level goes first because it sets the ceiling for the critical one: 10 allows 9,
        // 40 would allow 39 but stops at 20, and both 2 and 0 leave only 1.
        settings.setAlertLevel(AlertKind::Low, row.lowLevel);
        EXPECT_EQ(settings.criticalPercentCeiling(), std::clamp(row.lowLevel - 1, 1, 20));
        EXPECT_EQ(settings.setCriticalPercent(row.chosen), row.stored);
        EXPECT_EQ(settings.criticalPercent(), row.stored);
    }
    // What the user chose stays theirs while a lower low level holds it down.
    settings.setAlertLevel(AlertKind::Low, 20);
    // 12 fits under a low level of 20. Lowering that to 6 makes the critical level read as 5, and
    // raising it to 30 brings back 12, so the limit must be applied on reading without replacing
    // the choice.
    settings.setCriticalPercent(12);
    settings.setAlertLevel(AlertKind::Low, 6);
    EXPECT_EQ(settings.criticalPercent(), 5);
    settings.setAlertLevel(AlertKind::Low, 30);
    EXPECT_EQ(settings.criticalPercent(), 12);
}

TEST_F(SettingsTest, AFailedSaveThrowsAndTheNewValueStaysInEffect)
{
    // Opened before the folder takes the file's place, so that the saves are what runs into it.
    Settings &settings = open();
    // A folder with content in place of the file cannot be replaced by the save.
    ASSERT_TRUE(QDir().mkpath(path() + u"/content"_qs));
    // 70 lies within the limits of the full level, so the exception can only come from the save.
    // The setter has to take the new value before it saves, or the old one would be found below.
    EXPECT_ANY_THROW(settings.setAlertLevel(AlertKind::Full, 70));
    EXPECT_ANY_THROW(settings.setAlertEnabled(AlertKind::Full, true));
    EXPECT_EQ(settings.alertLevel(AlertKind::Full), 70);
    EXPECT_TRUE(settings.alertEnabled(AlertKind::Full));
}

} // namespace
