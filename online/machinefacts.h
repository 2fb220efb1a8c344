#pragma once

#include "platform/osrelease.h"

#include <QString>

// Facts about the machine that the update check sends.

// One line naming the distribution, its version, the running kernel and 32 or 64 bits, e.g.
// "Debian GNU/Linux (Version 12, OS Build 6.1.0-18-amd64, 64-bit Edition)".
QString OSDescription();

// The description from its parts: the distribution's name, with VERSION_ID as its version and the
// kernel release as its build; without VERSION_ID (rolling releases), the kernel's major.minor as the
// version and its patch level as the build. architecture is QSysInfo's name of the machine's CPU.
QString osDescriptionOf(const platform::OsRelease &release, const QString &kernelRelease,
                        const QString &architecture);

// An identifier of this machine for this program only, like a GUID (8-4-4-4-12 lower-case hex digits),
// derived from the system's machine id by a keyed hash so that the id itself never leaves the machine.
// The same on every run; empty when the machine has no id.
QString ReadMachineGuid();
// The same from the machine id in the file at machineIdPath.
QString machineGuidFrom(const QString &machineIdPath);
