/*
 * Checks how ReadVersionData() and FileVersionMS() find and read a Windows version block inside
 * any file. The fixture's helpers write blocks from a description; the tests then damage them,
 * move them about or put false starts in front. ReadVersionData() fills the strings of a structure
 * and throws SystemError on failure, while FileVersionMS() gives the upper half of the fixed
 * version number, or 0xFFFFFFFF when there is none. The two can differ on one file, as they need
 * different parts of the block.
 */
#include "base/versiondata.h"

#include "platform/systemerror.h"
#include "tests/base/versionfixture.h"
#include "tests/qtprint.h"

#include <QDir>

#include <cerrno>

namespace {

using ReadVersionDataTest = VersionFileTest;

// Each value contains its own key, so two fields that were swapped would show up at once.
TEST_F(ReadVersionDataTest, FillsEachFieldFromItsOwnString)
{
    const struct
    {
        QString key;
        // A pointer to the member lets one loop check all the fields against their keys.
        QString TEXEVersionData::*field;
    } cases[] = {
        {u"CompanyName"_qs, &TEXEVersionData::CompanyName},
        {u"FileDescription"_qs, &TEXEVersionData::FileDescription},
        {u"FileVersion"_qs, &TEXEVersionData::FileVersion},
        {u"InternalName"_qs, &TEXEVersionData::InternalName},
        {u"LegalCopyright"_qs, &TEXEVersionData::LegalCopyright},
        {u"LegalTrademarks"_qs, &TEXEVersionData::LegalTrademarks},
        {u"OriginalFilename"_qs, &TEXEVersionData::OriginalFileName}, // as Windows spells it
        {u"ProductName"_qs, &TEXEVersionData::ProductName},
        {u"ProductVersion"_qs, &TEXEVersionData::ProductVersion},
        {u"Comments"_qs, &TEXEVersionData::Comments},
        {u"PrivateBuild"_qs, &TEXEVersionData::PrivateBuild},
        {u"SpecialBuild"_qs, &TEXEVersionData::SpecialBuild},
    };
    QList<VersionString> strings;
    for (const auto &c : cases)
        strings.append({c.key, u"value of "_qs + c.key});

    TEXEVersionData data;
    ReadVersionData(writeBlockFile(EnglishVersionInfo(std::nullopt, strings)), data);
    for (const auto &c : cases)
        EXPECT_EQ(data.*c.field, u"value of "_qs + c.key);
}

// The order of the translations picks the table, not the order of the tables, which is the same in
// both rows. With German first, its table has no ProductName, so the field keeps "previous" and is
// not filled from the English one.
TEST_F(ReadVersionDataTest, ReadsOnlyTheFirstTranslationsTableAndKeepsOtherFields)
{
    constexpr VersionTranslation German{0x0407, 0x04B0};
    const VersionStringTable englishTable{English,
                                          {{u"CompanyName"_qs, u"ZELVION"_qs},
                                           {u"ProductName"_qs, u"Ampelora"_qs},
                                           {u"Comments"_qs, u"English"_qs}}};
    const VersionStringTable germanTable{German, {{u"CompanyName"_qs, u"ZELVION GmbH"_qs}}};
    const struct
    {
        QList<VersionTranslation> translations;
        QString companyName;
        QString productName;
    } cases[] = {
        {{German, English}, u"ZELVION GmbH"_qs, u"previous"_qs},
        {{English, German}, u"ZELVION"_qs, u"Ampelora"_qs},
    };
    for (const auto &c : cases) {
        const VersionInfo info{std::nullopt, {englishTable, germanTable}, c.translations};
        TEXEVersionData data;
        // Set beforehand to tell a field left alone from one that was emptied.
        data.ProductName = u"previous"_qs;
        data.SpecialBuild = u"previous"_qs;
        ReadVersionData(writeBlockFile(info), data);
        EXPECT_EQ(data.CompanyName, c.companyName);
        EXPECT_EQ(data.ProductName, c.productName);
        EXPECT_EQ(data.SpecialBuild, u"previous"_qs);
    }
}

// The false block claims 0x10 = 16 bytes in all, but its header of 6 and its key of 15 two-byte
// characters already take 36. The search must reject it and go on instead of giving up at the
// first match of the key.
TEST_F(ReadVersionDataTest, FindsTheBlockBehindALookalike)
{
    // The root key with a header that does not fit it, then the real block.
    const QByteArray lookalike =
        QByteArray("\x10\x00\x34\x00\x00\x00", 6) + Utf16Le(QLatin1String("VS_VERSION_INFO"));
    const QByteArray block = WriteVersionBlock(EnglishVersionInfo(
        ApplicationFixedFileInfo(1, 2, 0, 0), {{u"CompanyName"_qs, u"ZELVION"_qs}}));
    // The lookalike has an even length, so three more bytes put the real block at an odd offset:
    // the search cannot rely on any alignment.
    const QString fileName = writeFile(lookalike + QByteArray(3, '\0') + block);

    TEXEVersionData data;
    ReadVersionData(fileName, data);
    EXPECT_EQ(data.CompanyName, u"ZELVION"_qs);
    // The major number is in the upper 16 bits and the minor in the lower, so 1.2 is 0x00010002.
    EXPECT_EQ(FileVersionMS(fileName), 0x00010002u);
}

TEST_F(ReadVersionDataTest, FindsTheBlockWhereverItLiesInALargeFile)
{
    // The file is read in pieces of 256 KiB; a block or a key may straddle two of them, and a
    // lookalike may sit just before a piece ends.
    constexpr qsizetype Piece = 256 * 1024;
    const QByteArray lookalike =
        QByteArray("\x10\x00\x34\x00\x00\x00", 6) + Utf16Le(QLatin1String("VS_VERSION_INFO"));
    const QByteArray block = WriteVersionBlock(EnglishVersionInfo(
        ApplicationFixedFileInfo(3, 1, 0, 0), {{u"CompanyName"_qs, u"ACME"_qs}}));
    // Offsets count from the start of the file. At Piece - 10, the first piece ends with the 6
    // bytes of the header and only two characters of the key; at Piece - 3, the header itself is
    // split in half.
    const struct
    {
        qsizetype blockAt;
        qsizetype lookalikeAt; // -1: none
    } cases[] = {
        {Piece - 3, -1},                // header cut in two
        {Piece - 10, -1},               // key cut in two
        {Piece - block.size() / 2, -1}, // body cut in two
        {Piece, -1},                    // right at a piece's start
        {3 * Piece + 17, Piece - 20},   // lookalike cut in two, block pieces later
        {Piece + 100, Piece - 50},      // lookalike just before, block just after
        {5, 0x10000},                   // at the start of a large file
    };
    for (const auto &c : cases) {
        // At least four pieces, so 1 MiB, which leaves room behind the block even in the row that
        // starts in the fourth. The filler is not zero, so it cannot pass for padding.
        QByteArray contents(std::max(c.blockAt + block.size(), Piece * 4), '\xCC');
        if (c.lookalikeAt >= 0)
            contents.replace(c.lookalikeAt, lookalike.size(), lookalike);
        // Replaces as many bytes as it inserts, so the size and the other offset stay as planned.
        contents.replace(c.blockAt, block.size(), block);
        const QString fileName = writeFile(contents);

        TEXEVersionData data;
        ReadVersionData(fileName, data);
        EXPECT_EQ(data.CompanyName, u"ACME"_qs) << c.blockAt;
        EXPECT_EQ(FileVersionMS(fileName), 0x00030001u) << c.blockAt;
    }
}

// Each row breaks one thing and expects an error code, the file's name in the message and an
// untouched structure. In the last two rows only the translation is at fault, so the fixed part
// still gives version 1.2.
TEST_F(ReadVersionDataTest, ReportsFilesWithoutUsableVersionInformation)
{
    const QByteArray block = WriteVersionBlock(EnglishVersionInfo(
        ApplicationFixedFileInfo(1, 2, 0, 0), {{u"CompanyName"_qs, u"ZELVION"_qs}}));
    QByteArray badSignature = block;
    // The fixed part starts here: 6 bytes of header and 32 of key with its terminator make 38,
    // rounded up to a multiple of four. This breaks the first byte of its signature.
    badSignature[40] = '\0';
    const QByteArray noTranslation =
        WriteVersionBlock({ApplicationFixedFileInfo(1, 2, 0, 0),
                           {{English, {{u"CompanyName"_qs, u"ZELVION"_qs}}}},
                           {}});
    // Half a pair: wValueLength 2 in the header before the key.
    QByteArray halfTranslation = block;
    // The header's three 16-bit fields stand right before the key, so the second, wValueLength,
    // begins four bytes ahead of it. A pair of language and code page takes 4 bytes.
    halfTranslation[block.indexOf(Utf16Le(QLatin1String("Translation"))) - 4] = 2;

    const struct
    {
        const char *what;
        std::optional<QByteArray> contents; // no file at all when missing
        int code;
        quint32 versionMS;
    } cases[] = {
        {"missing file", std::nullopt, ENOENT, 0xFFFFFFFF},
        {"empty file", QByteArray(), ENODATA, 0xFFFFFFFF},
        {"no block", QByteArray("plain text, no version information"), ENODATA, 0xFFFFFFFF},
        {"bad fixed signature", badSignature, ENODATA, 0xFFFFFFFF},
        {"truncated block", block.chopped(1), ENODATA, 0xFFFFFFFF},
        {"no translation table", noTranslation, ENODATA, 0x00010002},
        {"no whole translation pair", halfTranslation, ENODATA, 0x00010002},
    };
    for (const auto &c : cases) {
        const QString fileName = c.contents ? writeFile(*c.contents)
                                            : QDir(QDir::tempPath()).filePath(u"ampelora-none"_qs);
        TEXEVersionData data;
        // Must survive the failure, which shows that nothing is assigned before the block has
        // proved usable.
        data.CompanyName = u"previous"_qs;
        try {
            ReadVersionData(fileName, data);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const SystemError &error) {
            EXPECT_EQ(error.code(), c.code) << c.what;
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(fileName))) << c.what;
        }
        EXPECT_EQ(data.CompanyName, u"previous"_qs) << c.what;
        EXPECT_EQ(FileVersionMS(fileName), c.versionMS) << c.what;
    }
}

// The strings do not depend on the fixed part: without it they are still read, and only the
// version number is reported as absent.
TEST_F(ReadVersionDataTest, ReadsABlockWithoutFixedPart)
{
    const QString fileName =
        writeBlockFile(EnglishVersionInfo(std::nullopt, {{u"ProductName"_qs, u"Ampelora"_qs}}));
    TEXEVersionData data;
    ReadVersionData(fileName, data);
    EXPECT_EQ(data.ProductName, u"Ampelora"_qs);
    EXPECT_EQ(FileVersionMS(fileName), 0xFFFFFFFFu);
}

} // namespace
