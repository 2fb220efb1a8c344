#pragma once

#include <QString>

// Facts about the machine that the update check sends.

// One line naming the operating system, its version, the kernel build and 32 or 64 bits, e.g.
// "Debian GNU/Linux (Version 12, OS Build 6.1.0-18-amd64, 64-bit Edition)".
QString OSDescription();

// An identifier of this machine for this program only, like a GUID (8-4-4-4-12 lower-case hex digits),
// derived from the system's machine id by a keyed hash so that the id itself never leaves the machine.
// The same on every run; empty when the machine has no id.
QString ReadMachineGuid();
