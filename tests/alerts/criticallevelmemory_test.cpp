/*
 * Checks for how long a "disarmed" mark, written to a file by one CriticalLevelMemory, still
 * counts for a later one. A table pairs the contents of that file with a charge history and asks
 * heldDisarmed() at a fixed time. A second test takes the mark through remembering, reading and
 * forgetting with separate objects that share only the file.
 */
#include "alerts/criticallevelmemory.h"

#include "insight/chargehistory.h"

#include "tests/namedcases.h"
#include "tests/scratchfiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using State = platform::BatteryDetails::State;

// The time is passed in and not taken from the clock, so the results do not depend on when the
// tests run.
constexpr qint64 Now = 1'800'000'000;
constexpr qint64 Hour = 3600;

struct Case
{
    const char *name;
    // An absent value leaves the file unwritten, while an empty array writes an empty one; the
    // table has a row for each.
    std::optional<QByteArray> file; // none: no memory kept
    std::vector<ChargeSample> history;
    bool held;
};

// Rows differ only in time and state; the other values are the same for each sample.
ChargeSample sample(qint64 time, State state)
{
    return {time, 6, state, std::nullopt};
}

// For Now - Hour this gives "disarmed 1799996400" and a newline.
QByteArray disarmedAt(qint64 time)
{
    return "disarmed " + QByteArray::number(time) + '\n';
}

class CriticalLevelMemoryTest : public ScratchFolderTest, public testing::WithParamInterface<Case>
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
};

// A charging sample one minute after the mark cancels it, even if a discharging one follows; a
// charging sample an hour before the mark does not. A mark 24 hours old or 24 hours ahead is
// refused, while one 60 seconds ahead holds. Subtracting the lowest 64-bit time from Now would
// overflow, so that row guards the age check.
TEST_P(CriticalLevelMemoryTest, HoldsWhatTheLastRunDidInThisDischargeOnly)
{
    const Case &c = GetParam();
    if (c.file)
        writeBytes(path(u"critical-level.txt"_qs), *c.file);
    // The header is written even when a row has no samples, so the history file exists in each
    // case.
    QByteArray history = ChargeHistoryFile::headerLine();
    for (const ChargeSample &entry : c.history)
        history += ChargeHistoryFile::sampleLine(entry);
    writeBytes(path(u"charge-history.txt"_qs), history);

    CriticalLevelMemory memory(path(u"critical-level.txt"_qs), path(u"charge-history.txt"_qs));
    EXPECT_EQ(memory.heldDisarmed(Now), c.held);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CriticalLevelMemoryTest, testing::Values(
    Case{"NothingKept", std::nullopt, {}, false},
    Case{"DoneAnHourAgo", disarmedAt(Now - Hour), {}, true},
    Case{"DoneAnHourAgoOnBatteryEverSince",
         disarmedAt(Now - Hour),
         {sample(Now - 2 * Hour, State::Charging), sample(Now - Hour + 60, State::Discharging)},
         true},
    Case{"PluggedInSince", disarmedAt(Now - Hour),
         {sample(Now - Hour + 60, State::Charging), sample(Now - 60, State::Discharging)}, false},
    Case{"HeldAtTheChargeLimitSince", disarmedAt(Now - Hour),
         {sample(Now - Hour + 60, State::NotCharging)}, false},
    Case{"FullOnMainsSince", disarmedAt(Now - Hour), {sample(Now - Hour + 60, State::Full)}, false},
    Case{"ADayAgo", disarmedAt(Now - 24 * Hour), {}, false},
    Case{"ADayAhead", disarmedAt(Now + 24 * Hour), {}, false},
    Case{"AMinuteAheadOfAClockSetBack", disarmedAt(Now + 60), {}, true},
    Case{"AsFarBackAsATimeGoes", QByteArray("disarmed -9223372036854775808\n"), {}, false},
    Case{"AsFarAheadAsATimeGoes", QByteArray("disarmed 9223372036854775807\n"), {}, false},
    Case{"NotANumber", QByteArray("disarmed soon\n"), {}, false},
    Case{"AnotherWord", QByteArray("armed 1800000000\n"), {}, false},
    Case{"Empty", QByteArray(), {}, false}),
    caseName<Case>);
// clang-format on

TEST(CriticalLevelMemoryRoundTest, RememberedItHoldsForTheNextRunAndForgottenItGoes)
{
    const QTemporaryDir folder;
    const QString file = folder.filePath(u"state/ZELVION/Ampelora/critical-level.txt"_qs);
    const QString history = folder.filePath(u"charge-history.txt"_qs);
    // This object is gone after the statement, so only the file can carry the mark to the next
    // one. Neither its folders nor a history file exist beforehand.
    CriticalLevelMemory(file, history).rememberDisarmed(Now - 60);
    CriticalLevelMemory next(file, history);
    EXPECT_TRUE(next.heldDisarmed(Now)) << "the folder made for it";
    next.forget();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(CriticalLevelMemory(file, history).heldDisarmed(Now));
}

} // namespace
