/*
 * Builds two strings about the machine: a one-line description of its system and a GUID-shaped
 * identifier. Each has an entry point that gathers the real inputs from the platform and Qt, and a
 * second function that does the work on inputs handed to it, so a result can be produced from
 * chosen values too. The calls share no changing state and may come in any order.
 */
#include "online/machinefacts.h"

#include "platform/machineid.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

namespace {

// This program's own key: other programs that derive an identifier from the same machine id get
// unrelated ones, and none of them can be turned back into the id.
constexpr char MachineGuidKey[] = {'\x5f', '\x02', '\x54', '\x55', '\x2e', '\xa4', '\x7f', '\xae',
                                   '\x7a', '\x90', '\xf0', '\x84', '\x36', '\xfd', '\x5d', '\x6a'};

QString distributionName(const platform::OsRelease &release)
{
    if (!release.name.isEmpty())
        return release.name;
    if (release.prettyName.isEmpty())
        return u"Linux"_qs;
    // "Debian GNU/Linux 12 (bookworm)" with version "12" is found at 16 and cut to "Debian
    // GNU/Linux". A match at 0 would leave no name, so the whole text stays, as it does without a
    // match.
    const qsizetype version =
        release.versionId.isEmpty() ? -1 : release.prettyName.indexOf(u' ' + release.versionId);
    return version > 0 ? release.prettyName.left(version) : release.prettyName;
}

} // namespace

QString osDescriptionOf(const platform::OsRelease &release, const QString &kernelRelease,
                        const QString &architecture)
{
    // s390x is a 64-bit architecture whose name does not contain "64".
    const bool is64Bit = architecture.contains(u"64"_qs) || architecture == u"s390x"_qs;
    const QString edition = is64Bit ? u"64-bit Edition"_qs : u"32-bit Edition"_qs;
    const QString name = distributionName(release);
    if (!release.versionId.isEmpty())
        return name + u" (Version "_qs + release.versionId + u", OS Build "_qs + kernelRelease
               + u", "_qs + edition + u')';

    // "6.9.3-arch1" gives version 6.9, build 3; "6.9-rc1" has no third number, so number() makes
    // the build 0.
    static const QRegularExpression kernelNumbers(u"^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"_qs);
    const QRegularExpressionMatch numbers = kernelNumbers.match(kernelRelease);
    const auto number = [&numbers](int index) {
        return numbers.captured(index).isEmpty() ? u"0"_qs : numbers.captured(index);
    };
    return name + u" (Version "_qs + number(1) + u'.' + number(2) + u", Build "_qs + number(3)
           + u", "_qs + edition + u')';
}

QString OSDescription()
{
    return osDescriptionOf(platform::readOsRelease(), QSysInfo::kernelVersion(),
                           QSysInfo::currentCpuArchitecture());
}

QString ReadMachineGuid()
{
    return machineGuidFrom(platform::machineIdPath());
}

QString machineGuidFrom(const QString &machineIdPath)
{
    const QByteArray machineId = platform::readMachineId(machineIdPath);
    // Hashing an empty id would give all machines without one the same identifier.
    if (machineId.isEmpty())
        return {};
    QByteArray bytes = QMessageAuthenticationCode::hash(
        machineId, QByteArray::fromRawData(MachineGuidKey, sizeof MachineGuidKey),
        QCryptographicHash::Sha256);
    // SHA-256 yields 32 bytes, while fromRfc4122 accepts exactly 16.
    bytes.truncate(16);
    // Marked as a random (version 4) UUID, as the machine's own GUIDs are.
    bytes[6] = static_cast<char>((bytes.at(6) & 0x0F) | 0x40);
    bytes[8] = static_cast<char>((bytes.at(8) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}
