#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Reads the small text files ("attributes") of the kernel's sysfs.
namespace platform::sysfs {

// The longest value taken for an attribute; what is longer is not a value of the kernel.
inline constexpr std::size_t MaxValueSize = 256;

// The text of the attribute `name` of the folder folderFd, without surrounding whitespace;
// nullopt when it is missing, unreadable or too long.
std::optional<std::string> readText(int folderFd, const char *name);

// The attribute as a plain non-negative decimal integer; nullopt for anything else.
std::optional<std::uint64_t> readNumber(int folderFd, const char *name);

} // namespace platform::sysfs
