#pragma once

#include "platform/linux/filedescriptor.h"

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

// The longest value taken for an attribute; what is longer is not a value of the kernel.
inline constexpr std::size_t MaxValueSize = 256;

// The folder at path (relative to the folder atFd), opened for listing; empty when it is missing.
FileDescriptor openListable(int atFd, const char *path);
// The folder at path, opened only to reach its attributes; empty when it is missing.
FileDescriptor openReachable(int atFd, const char *path);

// An entry of a folder: its name and the number of the node it names.
struct Entry
{
    std::string name;
    std::uint64_t inode = 0;
};

// Replaces entries with those of the folder, leaving out names that start with a dot; false when
// the folder was removed meanwhile.
bool listEntries(int folderFd, std::vector<Entry> &entries);

// The attribute `name` of the folder folderFd, opened to be read as often as needed; empty when
// it is missing.
FileDescriptor openAttribute(int folderFd, const char *name);

// The text of an opened attribute, read from its start, without surrounding whitespace; nullopt
// for an empty descriptor, or a value too long to be one. sysfs renders the value afresh at each
// read from the start, so a descriptor kept open reads what the kernel tells now. A node that
// cannot tell its value now (a device removed since it was opened) reads as nullopt and sets
// failed.
std::optional<std::string> readAgain(const FileDescriptor &attribute, bool &failed);

// The text of the attribute `name` of the folder folderFd, read once.
std::optional<std::string> readText(int folderFd, const char *name);

// The text as a plain non-negative decimal integer; nullopt for anything else.
std::optional<std::uint64_t> toNumber(const std::optional<std::string> &text);
// The text as a plain decimal integer, negative after a '-'; nullopt for anything else.
std::optional<std::int64_t> toSignedNumber(const std::optional<std::string> &text);

// The attribute read once, as toNumber takes it.
std::optional<std::uint64_t> readNumber(int folderFd, const char *name);

} // namespace platform::sysfs
