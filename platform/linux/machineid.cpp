#include "platform/machineid.h"

#include "platform/smallfile.h"

#include <QFileInfo>

#include <algorithm>

namespace platform {

namespace {

// machine-id(5): 32 hex digits and a line break; "uninitialized" while the first boot sets it up.
constexpr qint64 MaximumMachineIdFileSize = 4096;
constexpr qsizetype MachineIdLength = 32;

bool isHexDigit(char character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
}

} // namespace

QString machineIdPath()
{
    // Older systems keep only D-Bus's copy.
    const QString systemdPath = u"/etc/machine-id"_qs;
    const QString dbusPath = u"/var/lib/dbus/machine-id"_qs;
    return QFileInfo::exists(systemdPath) || !QFileInfo::exists(dbusPath) ? systemdPath : dbusPath;
}

QByteArray readMachineId(const QString &path)
{
    const SmallFileContents contents = readSmallFile(path, MaximumMachineIdFileSize);
    if (!contents.exists || !contents.failure.isEmpty())
        return {};
    const QByteArray id = contents.bytes.trimmed().toLower();
    if (id.size() != MachineIdLength || !std::all_of(id.cbegin(), id.cend(), isHexDigit))
        return {};
    return id;
}

} // namespace platform
