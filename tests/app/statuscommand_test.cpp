// `ampelora --status` on a fixed power-supply tree: two batteries, one telling energy and its
// draw, the other charge (turned into energy at its voltage now) and a signed current, unplugged.
#include "app/statuscommand.h"
#include "tests/scratchfiles.h"
#include "tests/testfolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class StatusCommandTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        // The values are in the kernel's micro-units. BAT0 holds 27 of 45 Wh and draws 9 W. BAT1
        // tells no energy: its 2 and 4 Ah at the 12 V of voltage_now make 24 of 48 Wh, and its 1 A
        // makes 12 W once the sign is dropped. Taken at voltage_min_design, 11.1 V, the 24 Wh
        // would be 22.2.
        const std::pair<const char *, const char *> attributes[] = {
            {"AC/type", "Mains"},
            {"AC/online", "0"},
            {"BAT0/type", "Battery"},
            {"BAT0/status", "Discharging"},
            {"BAT0/capacity", "60"},
            {"BAT0/energy_now", "27000000"},
            {"BAT0/energy_full", "45000000"},
            {"BAT0/energy_full_design", "50000000"},
            {"BAT0/power_now", "9000000"},
            {"BAT0/cycle_count", "120"},
            {"BAT0/technology", "Li-ion"},
            {"BAT0/manufacturer", "ZELVION"},
            {"BAT0/model_name", "Demo 45"},
            {"BAT0/charge_control_end_threshold", "80"},
            {"BAT1/type", "Battery"},
            {"BAT1/status", "Discharging"},
            {"BAT1/capacity", "50"},
            {"BAT1/charge_now", "2000000"},
            {"BAT1/charge_full", "4000000"},
            {"BAT1/charge_full_design", "4000000"},
            {"BAT1/voltage_min_design", "11100000"},
            {"BAT1/voltage_now", "12000000"},
            {"BAT1/current_now", "-1000000"},
        };
        for (const auto &[name, value] : attributes) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            // The kernel ends such values with a newline too, so the reader has to cope with it
            // here as well.
            writeBytes(path, QByteArray(value) + '\n');
        }
    }

    QByteArray status(bool json)
    {
        // Set before the reader is made and destroyed after it, so that the scratch tree stands in
        // for the machine's own power supplies throughout.
        const ScopedFolderVariable root("AMPELORA_POWER_SUPPLY_ROOT", dir.path());
        const auto reader = platform::CreateBatteryDetailsReader();
        return StatusOutput(json, *reader, {}, 1'800'000'000);
    }
};

TEST_F(StatusCommandTest, TextTellsTheSystemAndEachBattery)
{
    // The system line fits the sums over both batteries: 51 of 93 Wh is 54.8, shown as 55 %; 51 Wh
    // at 21 W last 2.43 h, or 2 h 26 min; 93 Wh of the designed 98 is 94.9, shown as 95 %. The
    // limit is BAT0's, while BAT1 tells neither limit nor cycles and its line leaves both out.
    EXPECT_EQ(status(false).toStdString(),
              "system: 55 %, discharging, 2 h 26 min left, 21.0 W, health 95 %,\n"
              "  charge limit 80 %\n"
              "BAT0: 60 %, discharging, 3 h left, 9.0 W, health 90 % (120 cycles),\n"
              "  charge limit 80 %\n"
              "BAT1: 50 %, discharging, 2 h left, 12.0 W, health 100 %\n");
}

TEST_F(StatusCommandTest, JsonTellsTheSameFigures)
{
    const QJsonObject report = QJsonDocument::fromJson(status(true)).object();
    const QJsonObject system = report[u"system"_qs].toObject();
    EXPECT_EQ(system[u"percent"_qs].toInt(), 55);
    // 51 Wh / 21 W * 3600 is 8742.86, rounded. The report must hold a whole number, as toInt()
    // gives 0 for a fraction.
    EXPECT_EQ(system[u"seconds_to_empty"_qs].toInt(), 8743);
    EXPECT_EQ(system[u"power_w"_qs].toDouble(), 21.0);
    const QJsonObject second = report[u"batteries"_qs].toArray().at(1).toObject();
    EXPECT_EQ(second[u"name"_qs].toString(), u"BAT1"_qs);
    EXPECT_DOUBLE_EQ(second[u"energy_now_wh"_qs].toDouble(), 24.0);
    // isNull() is false for a key that is missing, so both keys must be present with a null value.
    EXPECT_TRUE(second[u"cycle_count"_qs].isNull());
    EXPECT_TRUE(second[u"charge_limit_percent"_qs].isNull());
}

TEST_F(StatusCommandTest, AMachineWithoutPowerSuppliesHasNoBattery)
{
    // SetUp() has filled dir, but this folder inside it does not exist.
    const ScopedFolderVariable root("AMPELORA_POWER_SUPPLY_ROOT", dir.filePath(u"none"_qs));
    const auto reader = platform::CreateBatteryDetailsReader();
    EXPECT_EQ(StatusOutput(false, *reader, {}, 0), "system: no battery\n");
}

} // namespace
