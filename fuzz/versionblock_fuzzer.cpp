// Fuzzes the version-block reader with any bytes: every value found lies inside the bytes, and a
// block written from what was read reads back the same.

#include "fuzz/scratchfolder.h"

#include "platform/systemerror.h"
#include "platform/versionblock.h"
#include "platform/versionresource.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {

const QString StringKeys[] = {u"CompanyName"_qs,      u"FileDescription"_qs, u"FileVersion"_qs,
                              u"InternalName"_qs,     u"LegalCopyright"_qs,  u"LegalTrademarks"_qs,
                              u"OriginalFileName"_qs, u"ProductName"_qs,     u"ProductVersion"_qs,
                              u"Comments"_qs,         u"PrivateBuild"_qs,    u"SpecialBuild"_qs};

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "version block: %s\n", what);
        std::abort();
    }
}

// Queries value and checks that what it found lies inside block.
std::optional<QByteArrayView> query(QByteArrayView block, const QString &subBlock)
{
    const std::optional<QByteArrayView> value = QueryVersionValue(block, subBlock);
    if (value) {
        check(value->data() >= block.data() && value->size() >= 0
                  && value->data() + value->size() <= block.data() + block.size(),
              "a value reaches outside the block");
    }
    return value;
}

// Everything a reader would take from block, as a block to write again.
VersionInfo readInfo(QByteArrayView block)
{
    VersionInfo info;
    if (const auto fixed = query(block, u"\\"_qs))
        info.fixedInfo = ParseFixedFileInfo(*fixed);
    if (const auto translations = query(block, u"\\VarFileInfo\\Translation"_qs))
        info.translations = VersionTranslations(*translations);
    for (const VersionTranslation translation : info.translations.mid(0, 4)) {
        VersionStringTable table{translation, {}};
        for (const QString &key : StringKeys) {
            const QString path =
                u"\\StringFileInfo\\"_qs + StringTableName(translation) + u'\\' + key;
            if (const auto text = query(block, path))
                table.strings.append({key, VersionText(*text)});
        }
        info.stringTables.append(table);
    }
    // Odd paths must be safe too.
    for (const QString &path : {u""_qs, u"\\\\"_qs, u"\\StringFileInfo"_qs, u"\\VarFileInfo\\"_qs})
        query(block, path);
    return info;
}

void checkRoundTrip(const VersionInfo &read)
{
    QByteArray written;
    try {
        written = WriteVersionBlock(read);
    } catch (const std::length_error &) {
        return; // too long for the 16-bit lengths of a block
    }
    check(VersionBlockSize(written) == written.size(), "a written block has another size");
    const VersionInfo again = readInfo(written);
    check(again.fixedInfo == read.fixedInfo, "the fixed part changed");
    check(again.translations == read.translations, "the translations changed");
    check(again.stringTables.size() == read.stringTables.size(), "string tables were lost");
    for (qsizetype t = 0; t < read.stringTables.size(); ++t) {
        const QList<VersionString> &before = read.stringTables[t].strings;
        const QList<VersionString> &after = again.stringTables[t].strings;
        check(after.size() == before.size(), "strings were lost");
        for (qsizetype s = 0; s < after.size(); ++s)
            check(after[s].value == before[s].value, "a string changed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const qsizetype blockSize = VersionBlockSize(bytes);
    check(blockSize >= 0 && blockSize <= bytes.size(), "the block is bigger than the bytes");
    readInfo(bytes);
    if (blockSize > 0)
        checkRoundTrip(readInfo(bytes.first(blockSize)));

    // The search for the block in a whole executable file.
    const QString path = ScratchFolder() + u"/program"_qs;
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly)
                  && file.write(bytes.data(), bytes.size()) == bytes.size(),
              "cannot write the input");
    }
    try {
        const VersionResource resource(path);
        const std::optional<QByteArrayView> root = resource.value(u"\\"_qs);
        check(!root || root->size() <= bytes.size(), "a found value is bigger than the file");
    } catch (const SystemError &) {
        // No block in the bytes.
    }
    return 0;
}
