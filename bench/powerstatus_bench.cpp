#include "alerts/batterymonitor.h"
#include "insight/batteryinsight.h"
#include "platform/batterydetails.h"
#include "platform/powerstatus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

// A laptop with two batteries and a mains adapter, as the kernel lists it.
bool writeLaptop(const QString &root)
{
    // clang-format off
    const std::pair<const char *, const char *> files[] = {
        {"BAT0/type", "Battery"},         {"BAT0/present", "1"},
        {"BAT0/status", "Discharging"},   {"BAT0/capacity", "81"},
        {"BAT0/energy_now", "40500000"},  {"BAT0/energy_full", "50000000"},
        {"BAT1/type", "Battery"},         {"BAT1/present", "1"},
        {"BAT1/status", "Not charging"},  {"BAT1/capacity", "40"},
        {"BAT1/energy_now", "8000000"},   {"BAT1/energy_full", "20000000"},
        {"AC/type", "Mains"},             {"AC/online", "0"},
    };
    // clang-format on
    for (const auto &[name, value] : files) {
        const QString path = root + u'/' + QString::fromLatin1(name);
        QFile file(path);
        if (!QDir().mkpath(path.section(u'/', 0, -2)) || !file.open(QIODevice::WriteOnly)
            || file.write(QByteArray(value) + '\n') < 0)
            return false;
    }
    return true;
}

// A reader of the laptop in folder, or none (the benchmark then reports why).
std::unique_ptr<platform::PowerStatusReader> laptopReader(benchmark::State &state,
                                                          const QTemporaryDir &folder)
{
    if (!folder.isValid() || !writeLaptop(folder.path())) {
        state.SkipWithError("cannot write the fake power-supply folder");
        return nullptr;
    }
    qputenv("AMPELORA_POWER_SUPPLY_ROOT", QFile::encodeName(folder.path()));
    auto reader = platform::CreatePowerStatusReader();
    qunsetenv("AMPELORA_POWER_SUPPLY_ROOT");
    if (!reader->read()) {
        state.SkipWithError("cannot read the fake power-supply folder");
        return nullptr;
    }
    return reader;
}

void PowerStatusReading(benchmark::State &state)
{
    const QTemporaryDir folder;
    const auto reader = laptopReader(state, folder);
    if (!reader)
        return;
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(reader->read());
}
BENCHMARK(PowerStatusReading);

// What the program does every second: one reading and the alert rules, both alerts armed.
void ReadingAndAlertRules(benchmark::State &state)
{
    const QTemporaryDir folder;
    auto reader = laptopReader(state, folder);
    if (!reader)
        return;
    BatteryMonitor monitor(std::move(reader));
    monitor.setFullAlert(true, 90);
    monitor.setLowAlert(true, 10);
    for ([[maybe_unused]] auto _ : state)
        monitor.Timer1Timer();
}
BENCHMARK(ReadingAndAlertRules);

// What the battery insight does every half minute: the batteries read in full, their figures
// and the time remaining.
void InsightReading(benchmark::State &state)
{
    const QTemporaryDir folder;
    if (!laptopReader(state, folder))
        return;
    qputenv("AMPELORA_POWER_SUPPLY_ROOT", QFile::encodeName(folder.path()));
    const auto reader = platform::CreateBatteryDetailsReader();
    qunsetenv("AMPELORA_POWER_SUPPLY_ROOT");
    for ([[maybe_unused]] auto _ : state) {
        InsightReport report = FiguresOf(reader->read().value_or(platform::PowerDetails{}));
        EstimateTimes(report, report.system.powerW, {}, 0);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(InsightReading);

} // namespace
