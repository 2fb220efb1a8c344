/*
 * Reads a supply's attributes through a list of those asked for so far: a changing one keeps its
 * open file and is read through it again, a fixed one keeps its text, and the number readings
 * convert what the text readings give.
 */
#include "platform/linux/supplyfolder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

SupplyFolder::SupplyFolder(std::string name, FileDescriptor folder)
    : m_name(std::move(name))
    , m_folder(std::move(folder))
{
}

SupplyFolder::Attribute *SupplyFolder::find(const char *name)
{
    const auto found = std::ranges::find_if(m_attributes, [name](const Attribute &attribute) {
        return std::strcmp(attribute.name, name) == 0;
    });
    // Points into the vector, so it holds only until the next emplace_back.
    return found == m_attributes.end() ? nullptr : &*found;
}

std::optional<std::string> SupplyFolder::text(const char *attribute)
{
    Attribute *kept = find(attribute);
    if (!kept)
        kept = &m_attributes.emplace_back(
            Attribute{attribute, sysfs::openAttribute(m_folder.get(), attribute), {}});
    return sysfs::readAgain(kept->file, m_failed);
}

std::optional<std::uint64_t> SupplyFolder::number(const char *attribute)
{
    return sysfs::toNumber(text(attribute));
}

std::optional<std::int64_t> SupplyFolder::signedNumber(const char *attribute)
{
    return sysfs::toSignedNumber(text(attribute));
}

std::optional<std::string> SupplyFolder::fixedText(const char *attribute)
{
    // An entry made by text() holds no value, so an attribute is to be read either as fixed or as
    // changing, not both.
    if (Attribute *kept = find(attribute))
        return kept->value;
    std::optional<std::string> value = sysfs::readText(m_folder.get(), attribute);
    return m_attributes.emplace_back(Attribute{attribute, {}, std::move(value)}).value;
}

std::optional<std::uint64_t> SupplyFolder::fixedNumber(const char *attribute)
{
    return sysfs::toNumber(fixedText(attribute));
}

} // namespace platform
