#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The file in which the system keeps its identifier of this machine.
QString machineIdPath();

// The identifier in the file at path as 32 lower-case hex digits; empty when the file is missing,
// empty, unreadable, not yet set or holds no such identifier.
QByteArray readMachineId(const QString &path);

} // namespace platform
