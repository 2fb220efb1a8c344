#include "platform/linux/sysfsattribute.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace platform::sysfs {

namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view Whitespace = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(Whitespace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Whitespace) - first + 1);
}

} // namespace

std::optional<std::string> readText(int folderFd, const char *name)
{
    // O_NONBLOCK: a FIFO or a device planted in a fake tree must not stall the reading.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    // One read: sysfs hands out an attribute's whole value at once. The extra byte tells a file
    // too long to be a value.
    std::array<char, MaxValueSize + 1> bytes;
    ssize_t size = 0;
    do
        size = ::read(fd, bytes.data(), bytes.size());
    while (size < 0 && errno == EINTR);
    ::close(fd);
    if (size < 0 || static_cast<std::size_t>(size) > MaxValueSize)
        return std::nullopt;
    return std::string(trimmed(std::string_view(bytes.data(), static_cast<std::size_t>(size))));
}

std::optional<std::uint64_t> readNumber(int folderFd, const char *name)
{
    const auto text = readText(folderFd, name);
    if (!text || text->empty())
        return std::nullopt;
    // from_chars takes no sign for an unsigned type, so "-5" and "+5" are refused too.
    std::uint64_t value = 0;
    const char *end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace platform::sysfs
