#pragma once

#include "platform/linux/sysfsattribute.h"

#include <QByteArray>

#include <string_view>

namespace platform {

// Tells whether the power-supply folder may have changed since the supplies were last listed,
// at the cost of one system call while nothing did. The kernel's folder tells by its uevents
// (a netlink socket); any other folder, a fake tree, by inotify. Where neither can be had it
// says "changed" every time, and the folder is listed at every reading.
class SupplyWatch final
{
public:
    // Watches the folder at root, open as rootFd, from now on: call before listing it.
    void begin(const QByteArray &root, int rootFd);
    // Watches the supply folder of that name in it: call before reading the supply.
    void add(const QByteArray &root, const std::string &name);
    // True when something may have changed since begin().
    bool changed();

private:
    bool ueventArrived();
    bool inotifyArrived();

    FileDescriptor m_uevents; // kept for the reader's life
    FileDescriptor m_inotify; // one per listing: a new listing drops the old watches
    bool m_blind = true;
};

// Whether a kernel uevent message ("change@/devices/...\0ACTION=change\0...\0SUBSYSTEM=...")
// is about a power supply.
bool isPowerSupplyEvent(std::string_view message);

} // namespace platform
