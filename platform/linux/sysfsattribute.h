#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads the kernel's sysfs: folders and their small text files ("attributes").
//
// A node that is missing, or is something other than an attribute (a link loop, a folder, a FIFO),
// tells nothing and reads as nullopt. Any other failure (out of file descriptors or memory, an I/O
// error, no permission) means the reading as a whole cannot be trusted and throws SystemError.
namespace platform::sysfs {

// An open file descriptor, closed with the object; moved, never copied.
class Descriptor final
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    Descriptor(Descriptor &&other) noexcept;
    Descriptor &operator=(Descriptor &&other) noexcept;
    ~Descriptor();

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The longest value taken for an attribute; what is longer is not a value of the kernel.
inline constexpr std::size_t MaxValueSize = 256;

// The folder at path (relative to the folder atFd), opened for listing; empty when it is missing.
Descriptor openListable(int atFd, const char *path);
// The folder at path, opened only to reach its attributes; empty when it is missing.
Descriptor openReachable(int atFd, const char *path);

// An entry of a folder: its name and the number of the node it names.
struct Entry
{
    std::string name;
    std::uint64_t inode = 0;
};

// Replaces entries with those of the folder, leaving out names that start with a dot; false when
// the folder was removed meanwhile.
bool listEntries(int folderFd, std::vector<Entry> &entries);

// The text of the attribute `name` of the folder folderFd, without surrounding whitespace;
// nullopt when it is missing or too long to be a value.
std::optional<std::string> readText(int folderFd, const char *name);

// The attribute as a plain non-negative decimal integer; nullopt for anything else.
std::optional<std::uint64_t> readNumber(int folderFd, const char *name);

// The attribute as a plain decimal integer, negative after a '-'; nullopt for anything else.
std::optional<std::int64_t> readSignedNumber(int folderFd, const char *name);

} // namespace platform::sysfs
