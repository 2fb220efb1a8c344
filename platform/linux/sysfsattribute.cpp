#include "platform/linux/sysfsattribute.h"

#include "platform/systemerror.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform::sysfs {

namespace {

// Errors that say a node is gone, was never there, or is no attribute, as opposed to a reading
// that failed. ENODEV and ENODATA are what the kernel answers for a property a device cannot
// give now, or for an attribute of a device removed while it is read.
bool meansAbsent(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case EISDIR:
    case ENXIO:
    case ENODEV:
    case ENODATA:
    case EAGAIN:
    case ESPIPE: // a FIFO planted in a fake tree
        return true;
    default:
        return false;
    }
}

void throwUnlessAbsent(int error)
{
    if (!meansAbsent(error))
        throw SystemError::fromErrno(error);
}

FileDescriptor openFolder(int atFd, const char *path, int mode)
{
    const int fd = ::openat(atFd, path, mode | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throwUnlessAbsent(errno);
    return FileDescriptor(fd);
}

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view Whitespace = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(Whitespace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Whitespace) - first + 1);
}

// The whole text as one integer of type Integer; nothing else in it, and no overflow.
template <typename Integer>
std::optional<Integer> toInteger(const std::optional<std::string> &text)
{
    if (!text || text->empty())
        return std::nullopt;
    Integer value = 0;
    const char *end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

FileDescriptor openListable(int atFd, const char *path)
{
    return openFolder(atFd, path, O_RDONLY);
}

FileDescriptor openReachable(int atFd, const char *path)
{
    return openFolder(atFd, path, O_PATH);
}

bool listEntries(int folderFd, std::vector<Entry> &entries)
{
    entries.clear();
    // getdents64 straight into a buffer on the stack: readdir would add a heap buffer and
    // two system calls to every reading.
    std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t size = ::getdents64(folderFd, buffer.data(), buffer.size());
        if (size == 0)
            return true;
        if (size < 0) {
            throwUnlessAbsent(errno);
            return false;
        }
        for (std::size_t offset = 0; offset < static_cast<std::size_t>(size);) {
            const char *record = buffer.data() + offset;
            decltype(dirent64::d_reclen) length = 0;
            std::memcpy(&length, record + offsetof(dirent64, d_reclen), sizeof length);
            decltype(dirent64::d_ino) inode = 0;
            std::memcpy(&inode, record + offsetof(dirent64, d_ino), sizeof inode);
            const char *name = record + offsetof(dirent64, d_name);
            if (name[0] != '.')
                entries.push_back({name, inode});
            offset += length;
        }
    }
}

FileDescriptor openAttribute(int folderFd, const char *name)
{
    // O_NONBLOCK: a FIFO or a device planted in a fake tree must not stall the reading.
    FileDescriptor file(::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.valid())
        throwUnlessAbsent(errno);
    return file;
}

std::optional<std::string> readAgain(const FileDescriptor &attribute, bool &failed)
{
    if (!attribute.valid())
        return std::nullopt;
    // One read: sysfs hands out an attribute's whole value at once. The extra byte tells a file
    // too long to be a value.
    std::array<char, MaxValueSize + 1> bytes;
    ssize_t size = 0;
    do
        size = ::pread(attribute.get(), bytes.data(), bytes.size(), 0);
    while (size < 0 && errno == EINTR);
    if (size < 0) {
        throwUnlessAbsent(errno);
        failed = true;
        return std::nullopt;
    }
    if (static_cast<std::size_t>(size) > MaxValueSize)
        return std::nullopt;
    return std::string(trimmed(std::string_view(bytes.data(), static_cast<std::size_t>(size))));
}

std::optional<std::string> readText(int folderFd, const char *name)
{
    bool failed = false;
    return readAgain(openAttribute(folderFd, name), failed);
}

std::optional<std::uint64_t> toNumber(const std::optional<std::string> &text)
{
    // from_chars takes no sign for an unsigned type, so "-5" and "+5" are refused too.
    return toInteger<std::uint64_t>(text);
}

std::optional<std::int64_t> toSignedNumber(const std::optional<std::string> &text)
{
    // from_chars takes '-' but not '+' for a signed type, as the kernel writes numbers.
    return toInteger<std::int64_t>(text);
}

std::optional<std::uint64_t> readNumber(int folderFd, const char *name)
{
    return toNumber(readText(folderFd, name));
}

} // namespace platform::sysfs
