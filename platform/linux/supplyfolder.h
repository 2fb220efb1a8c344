#pragma once

#include "platform/linux/sysfsattribute.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One supply's folder, for as long as the listing that found it holds. Each attribute is opened
// at its first reading and kept open: a reading a second then costs one system call per figure.
// An attribute missing at its first reading stays missing, at no cost, until the supplies are
// listed again.
class SupplyFolder final
{
public:
    SupplyFolder(std::string name, FileDescriptor folder);

    const std::string &name() const { return m_name; }

    // The attribute's value now. An attribute's name is a literal's text, which the folder keeps
    // as it is.
    std::optional<std::string> text(const char *attribute);
    std::optional<std::uint64_t> number(const char *attribute);
    std::optional<std::int64_t> signedNumber(const char *attribute);

    // An attribute that does not change while the supply lasts (its type, its model, its design
    // figures), read once; the kernel tells of a change by an event, upon which the supplies are
    // listed again.
    std::optional<std::string> fixedText(const char *attribute);
    std::optional<std::uint64_t> fixedNumber(const char *attribute);

    // An attribute that could not be read again: a supply removed, and a listing worth making.
    bool failed() const { return m_failed; }

private:
    struct Attribute
    {
        const char *name;
        FileDescriptor file;              // kept open; empty for a missing or a fixed attribute
        std::optional<std::string> value; // a fixed attribute's
    };
    Attribute *find(const char *name);

    std::string m_name;
    FileDescriptor m_folder;
    std::vector<Attribute> m_attributes;
    bool m_failed = false;
};

} // namespace platform
