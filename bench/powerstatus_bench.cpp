#include "alerts/batterymonitor.h"
#include "insight/batteryinsight.h"
#include "platform/batterydetails.h"
#include "platform/powerstatus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Files = std::vector<std::pair<const char *, const char *>>;

// A laptop with one battery and a mains adapter, as the kernel lists it.
const Files OneBattery = {
    {"BAT0/type", "Battery"},
    {"BAT0/present", "1"},
    {"BAT0/status", "Discharging"},
    {"BAT0/capacity", "81"},
    {"BAT0/energy_now", "40500000"},
    {"BAT0/energy_full", "50000000"},
    {"AC/type", "Mains"},
    {"AC/online", "0"},
};

// The same laptop with a second battery, weighed with the first by their energies.
Files twoBatteries()
{
    Files files = OneBattery;
    files.insert(files.end(), {{"BAT1/type", "Battery"},
                               {"BAT1/present", "1"},
                               {"BAT1/status", "Not charging"},
                               {"BAT1/capacity", "40"},
                               {"BAT1/energy_now", "8000000"},
                               {"BAT1/energy_full", "20000000"}});
    return files;
}

bool writeTree(const QString &root, const Files &files)
{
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
                                                          const QTemporaryDir &folder,
                                                          const Files &files = twoBatteries())
{
    if (!folder.isValid() || !writeTree(folder.path(), files)) {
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

// The physical limit of a reading of one battery and an adapter: its three figures read again
// on descriptors kept open, and nothing else.
void ThreePreadsOnKeptDescriptors(benchmark::State &state)
{
    const QTemporaryDir folder;
    if (!folder.isValid() || !writeTree(folder.path(), OneBattery)) {
        state.SkipWithError("cannot write the fake power-supply folder");
        return;
    }
    std::vector<int> files;
    for (const char *name : {"/BAT0/status", "/BAT0/capacity", "/AC/online"})
        files.push_back(::open(QFile::encodeName(folder.path() + QString::fromLatin1(name)),
                               O_RDONLY | O_CLOEXEC));
    std::array<char, 257> bytes;
    for ([[maybe_unused]] auto _ : state) {
        for (const int file : files)
            benchmark::DoNotOptimize(::pread(file, bytes.data(), bytes.size(), 0));
    }
    for (const int file : files)
        ::close(file);
}
BENCHMARK(ThreePreadsOnKeptDescriptors);

void OneBatteryReading(benchmark::State &state)
{
    const QTemporaryDir folder;
    const auto reader = laptopReader(state, folder, OneBattery);
    if (!reader)
        return;
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(reader->read());
}
BENCHMARK(OneBatteryReading);

void TwoBatteriesReading(benchmark::State &state)
{
    const QTemporaryDir folder;
    const auto reader = laptopReader(state, folder);
    if (!reader)
        return;
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(reader->read());
}
BENCHMARK(TwoBatteriesReading);

// What the program does every second: one reading and the alert rules, both alerts armed.
void ReadingAndAlertRules(benchmark::State &state)
{
    const QTemporaryDir folder;
    auto reader = laptopReader(state, folder);
    if (!reader)
        return;
    // The monitor takes over the reader, so the null check has to come before this line.
    BatteryMonitor monitor(std::move(reader));
    // The written capacities, 81 and 40, both lie between the two values set here, 10 and 90.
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
