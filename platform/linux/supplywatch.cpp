#include "platform/linux/supplywatch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include <linux/magic.h>
#include <linux/netlink.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

namespace {

// The kernel's own uevents, as opposed to those udev passes on to its listeners.
constexpr unsigned KernelEvents = 1;

FileDescriptor openUevents()
{
    FileDescriptor socket(
        ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT));
    if (!socket.valid())
        return {};
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = KernelEvents;
    if (::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return {};
    return socket;
}

bool onSysfs(int fd)
{
    struct statfs filesystem
    {
    };
    return ::fstatfs(fd, &filesystem) == 0 && filesystem.f_type == SYSFS_MAGIC;
}

// What makes a folder's listing or a supply's attributes stale in an ordinary folder: entries
// made, removed or renamed, files written or their permissions changed, the folder itself gone.
constexpr std::uint32_t FolderChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
                                        | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF
                                        | IN_MOVE_SELF;

} // namespace

void SupplyWatch::begin(const QByteArray &root, int rootFd)
{
    m_inotify = {};
    if (onSysfs(rootFd)) {
        if (!m_uevents.valid())
            m_uevents = openUevents();
        m_blind = !m_uevents.valid();
        return;
    }
    m_uevents = {};
    m_inotify = FileDescriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    m_blind = !m_inotify.valid()
              || ::inotify_add_watch(m_inotify.get(), root.constData(), FolderChanges) < 0;
}

void SupplyWatch::add(const QByteArray &root, const std::string &name)
{
    if (!m_inotify.valid() || m_blind)
        return;
    QByteArray path = root;
    path.append('/').append(name.data(), qsizetype(name.size()));
    if (::inotify_add_watch(m_inotify.get(), path.constData(), FolderChanges) < 0)
        m_blind = true;
}

bool SupplyWatch::changed()
{
    if (m_blind)
        return true;
    return m_uevents.valid() ? ueventArrived() : inotifyArrived();
}

bool SupplyWatch::ueventArrived()
{
    bool arrived = false;
    std::array<char, 8192> message;
    for (;;) {
        const ssize_t size = ::recv(m_uevents.get(), message.data(), message.size(), MSG_DONTWAIT);
        if (size >= 0) {
            arrived = arrived
                      || isPowerSupplyEvent(
                          std::string_view(message.data(), static_cast<std::size_t>(size)));
            continue;
        }
        if (errno == EINTR)
            continue;
        // ENOBUFS: events were lost; any other failure leaves nothing to tell by.
        return arrived || errno != EAGAIN;
    }
}

bool SupplyWatch::inotifyArrived()
{
    bool arrived = false;
    alignas(inotify_event) std::array<char, 4096> events;
    for (;;) {
        const ssize_t size = ::read(m_inotify.get(), events.data(), events.size());
        if (size > 0) {
            arrived = true;
            continue;
        }
        if (size < 0 && errno == EINTR)
            continue;
        // An overflowed queue still reads as events; a failure leaves nothing to tell by.
        return arrived || size == 0 || errno != EAGAIN;
    }
}

bool isPowerSupplyEvent(std::string_view message)
{
    constexpr std::string_view Field = "SUBSYSTEM=power_supply";
    for (std::size_t start = 0; start < message.size();) {
        const std::size_t end = std::min(message.find('\0', start), message.size());
        if (message.substr(start, end - start) == Field)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace platform
