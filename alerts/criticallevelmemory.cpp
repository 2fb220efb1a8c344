/*
 * Keeps in a small file that the critical level is disarmed, and since when, so that a later run
 * can take this up. The note holds only if its time is near enough to now and the charge history
 * shows no mains power since. rememberDisarmed() writes the file and forget() removes it.
 */
#include "criticallevelmemory.h"

#include "base/appversion.h"
#include "base/programfolders.h"
#include "base/programlog.h"
#include "insight/chargehistory.h"
#include "platform/smallfile.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QByteArray Disarmed = "disarmed ";

// NotCharging counts as mains too: the battery need not be taking charge.
bool onMains(platform::BatteryDetails::State state)
{
    using State = platform::BatteryDetails::State;
    return state == State::Charging || state == State::NotCharging || state == State::Full;
}

} // namespace

QString CriticalLevelMemory::userFilePath()
{
    const AppNames names = BuiltInAppNames();
    return UserStateFile(names.company, names.product, u"critical-level.txt"_qs);
}

CriticalLevelMemory::CriticalLevelMemory(QString path, QString historyPath)
    : m_path(std::move(path))
    , m_historyPath(std::move(historyPath))
{
}

bool CriticalLevelMemory::heldDisarmed(qint64 now)
{
    const platform::SmallFileContents file = platform::readSmallFile(m_path, LargestFile);
    // Set for an unusable file as well, so that forget() removes it.
    m_remembered = file.exists;
    const QByteArray line = file.bytes.trimmed();
    if (!file.failure.isEmpty() || !line.startsWith(Disarmed))
        return false;
    bool number = false;
    const qint64 since = line.mid(Disarmed.size()).toLongLong(&number);
    // A clock set far back or forth makes the time tell nothing. Compared on the side of now,
    // which is a real time: the file's may be any number at all.
    if (!number || since <= now - KeptSeconds || since >= now + KeptSeconds)
        return false;
    const std::vector<ChargeSample> history = ChargeHistory::readRecent(m_historyPath, now);
    // With no samples at all this is true, so an empty history leaves the level disarmed.
    return std::none_of(history.begin(), history.end(), [since](const ChargeSample &sample) {
        return sample.time > since && onMains(sample.state);
    });
}

void CriticalLevelMemory::rememberDisarmed(qint64 now)
{
    try {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        const QByteArray line = Disarmed + QByteArray::number(now) + '\n';
        platform::replaceSmallFile(m_path, line, platform::LinkHandling::ReplaceLink);
        // Reached only when the file was written; a failure is logged and leaves the flag as it
        // was.
        m_remembered = true;
    } catch (const SystemError &error) {
        qCWarning(lcPower).noquote() << logLine(
            u"Cannot keep the critical level's state in %1: %2"_qs.arg(m_path, error.message()));
    }
}

void CriticalLevelMemory::forget()
{
    // The flag is cleared with the test, so repeated calls do not go to the disk again.
    if (std::exchange(m_remembered, false))
        QFile::remove(m_path);
}
