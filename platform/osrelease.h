#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// What the system's os-release file says of the distribution.
struct OsRelease
{
    QString name;       // NAME, e.g. "Debian GNU/Linux"
    QString prettyName; // PRETTY_NAME, e.g. "Debian GNU/Linux 12 (bookworm)"
    QString versionId;  // VERSION_ID, e.g. "12"; empty on rolling releases
};

// Reads KEY=value lines with values bare or in single or double quotes, as os-release(5) writes them.
OsRelease parseOsRelease(QByteArrayView text);

// The system's os-release file, or empty values when it has none.
OsRelease readOsRelease();

} // namespace platform
