/*
 * Checks the version resource functions in both directions: building a block from a VersionInfo,
 * and finding and decoding its values by path. A block laid out by hand is the reference that the
 * writer must reproduce byte for byte and the reader must decode. Blocks from the writer then
 * serve the tests of path matching, several tables and absent parts. The corruption tests
 * overwrite one 16-bit word of the reference or cut off its end, and check what can still be
 * found. Their offsets and limits follow from the layout of the array, so a change there moves
 * them too.
 */
#include "platform/versionblock.h"

#include "tests/qtprint.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Fixed version 1.2.3.4, CompanyName "ZV" in table 040904E4 and the translation 0x0409/0x04E4,
// laid out by hand so that the writer and the reader cannot share a wrong idea of the layout.
// clang-format off
const unsigned char HandWrittenBytes[] = {
    // 0: VS_VERSIONINFO, wLength 260, wValueLength 52, wType 0
    0x04, 0x01, 0x34, 0x00, 0x00, 0x00,
    'V', 0, 'S', 0, '_', 0, 'V', 0, 'E', 0, 'R', 0, 'S', 0, 'I', 0, 'O', 0, 'N', 0, '_', 0,
    'I', 0, 'N', 0, 'F', 0, 'O', 0, 0, 0,
    0, 0,
    // 40: VS_FIXEDFILEINFO
    0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00, // signature, structure version 1.0
    0x02, 0x00, 0x01, 0x00, 0x04, 0x00, 0x03, 0x00, // file version 1.2.3.4
    0x02, 0x00, 0x01, 0x00, 0x04, 0x00, 0x03, 0x00, // product version 1.2.3.4
    0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // flags mask, flags
    0x04, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, // VOS_NT_WINDOWS32, VFT_APP
    0x00, 0x00, 0x00, 0x00,                         // subtype
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // date
    // 92: StringFileInfo, wLength 98, wValueLength 0, wType 1
    0x62, 0x00, 0x00, 0x00, 0x01, 0x00,
    'S', 0, 't', 0, 'r', 0, 'i', 0, 'n', 0, 'g', 0, 'F', 0, 'i', 0, 'l', 0, 'e', 0, 'I', 0,
    'n', 0, 'f', 0, 'o', 0, 0, 0,
    // 128: StringTable, wLength 62, wValueLength 0, wType 1
    0x3E, 0x00, 0x00, 0x00, 0x01, 0x00,
    '0', 0, '4', 0, '0', 0, '9', 0, '0', 0, '4', 0, 'E', 0, '4', 0, 0, 0,
    // 152: String, wLength 38, wValueLength 3, wType 1
    0x26, 0x00, 0x03, 0x00, 0x01, 0x00,
    'C', 0, 'o', 0, 'm', 0, 'p', 0, 'a', 0, 'n', 0, 'y', 0, 'N', 0, 'a', 0, 'm', 0, 'e', 0, 0, 0,
    0, 0,
    'Z', 0, 'V', 0, 0, 0,
    0, 0,
    // 192: VarFileInfo, wLength 68, wValueLength 0, wType 1
    0x44, 0x00, 0x00, 0x00, 0x01, 0x00,
    'V', 0, 'a', 0, 'r', 0, 'F', 0, 'i', 0, 'l', 0, 'e', 0, 'I', 0, 'n', 0, 'f', 0, 'o', 0, 0, 0,
    0, 0,
    // 224: Var, wLength 36, wValueLength 4, wType 0
    0x24, 0x00, 0x04, 0x00, 0x00, 0x00,
    'T', 0, 'r', 0, 'a', 0, 'n', 0, 's', 0, 'l', 0, 'a', 0, 't', 0, 'i', 0, 'o', 0, 'n', 0, 0, 0,
    0, 0,
    0x09, 0x04, 0xE4, 0x04,
};
// clang-format on
static_assert(sizeof HandWrittenBytes == 260);

// Language, then code page, the order in which a translation is stored: this one is the bytes 09
// 04 E4 04 that end the array.
constexpr VersionTranslation English{0x0409, 0x04E4};
constexpr VersionTranslation German{0x0407, 0x04B0};

// The table's name is English in hexadecimal, so this path must change together with that
// constant.
const auto CompanyPath = u"\\StringFileInfo\\040904E4\\CompanyName";
// The closing backslash makes no difference to the lookup: FindsFixedPartAndTranslations gets the
// same value without it.
const auto TranslationPath = u"\\VarFileInfo\\Translation\\";

QByteArray HandWritten()
{
    // The size is passed because the bytes hold zeros, at which a plain C string would end. The
    // array is copied, so a test may overwrite its own block.
    return QByteArray(reinterpret_cast<const char *>(HandWrittenBytes), sizeof HandWrittenBytes);
}

// Writes two bytes at a byte offset, low byte first as the block stores its words. Nothing checks
// the range: at + 2 must not exceed the size.
void SetWord(QByteArray &bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Nothing when the path finds no value, but an empty string when it finds one without text; the
// tables of cases rely on the difference.
std::optional<QString> QueryText(QByteArrayView block, QStringView path)
{
    const std::optional<QByteArrayView> value = QueryVersionValue(block, path);
    return value ? std::optional(VersionText(*value)) : std::nullopt;
}

// The size in bytes of the translation value: 4 for one language and code page pair, 0 for an
// entry found without value bytes, nothing when no entry is found.
std::optional<qsizetype> QueryTranslationSize(QByteArrayView block)
{
    const std::optional<QByteArrayView> value = QueryVersionValue(block, TranslationPath);
    return value ? std::optional(value->size()) : std::nullopt;
}

TEST(HandWrittenVersionBlock, IsWhatTheWriterProduces)
{
    const VersionInfo info{ApplicationFixedFileInfo(1, 2, 3, 4),
                           {{English, {{u"CompanyName"_qs, u"ZV"_qs}}}},
                           {English}};
    // Equality of all 260 bytes also covers the padding and every length field, which reading the
    // block back might not notice.
    EXPECT_EQ(WriteVersionBlock(info), HandWritten());
}

TEST(HandWrittenVersionBlock, IsReadBack)
{
    const QByteArray block = HandWritten();
    // The size comes from the root's length field, not from the number of bytes given, so what
    // follows the block is not counted.
    EXPECT_EQ(VersionBlockSize(QByteArray(block + "trailing junk")), block.size());

    const std::optional<QByteArrayView> fixed = QueryVersionValue(block, u"\\");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->size(), FixedFileInfoSize);
    EXPECT_EQ(ParseFixedFileInfo(*fixed), ApplicationFixedFileInfo(1, 2, 3, 4));

    const std::optional<QByteArrayView> company = QueryVersionValue(block, CompanyPath);
    ASSERT_TRUE(company);
    EXPECT_EQ(company->size(), 6); // "ZV" and its terminating zero
    EXPECT_EQ(VersionText(*company), u"ZV"_qs);

    const std::optional<QByteArrayView> translations = QueryVersionValue(block, TranslationPath);
    ASSERT_TRUE(translations);
    EXPECT_EQ(VersionTranslations(*translations), QList<VersionTranslation>{English});
}

// Two tables that share the key CompanyName with different texts, so a lookup in the wrong table
// shows. The translations are listed German first, unlike the tables, so their order can be
// checked on its own.
QByteArray SampleBlock()
{
    return WriteVersionBlock({ApplicationFixedFileInfo(10, 0, 3, 7),
                              {{English,
                                {{u"CompanyName"_qs, u"ZELVION"_qs},
                                 {u"EmptyValue"_qs, QString()},
                                 {u"ProductName"_qs, u"Ampelora \u00e9t\u00e9"_qs}}},
                               {German, {{u"CompanyName"_qs, u"ZELVION GmbH"_qs}}}},
                              {German, English}});
}

// Case, a closing backslash, a doubled one and a missing first one do not matter, but each name
// must match in full: "Company" does not find "CompanyName", and nothing lies below a string.
// EmptyValue is found with an empty text, unlike ProductName, which the German table lacks.
TEST(QueryVersionValue, FindsStringsAsWindowsDoes)
{
    const struct
    {
        const char16_t *path;
        std::optional<QString> text;
    } cases[] = {
        {u"\\StringFileInfo\\040904E4\\CompanyName", u"ZELVION"_qs},
        {u"\\stringfileinfo\\040904e4\\COMPANYNAME", u"ZELVION"_qs},
        {u"\\StringFileInfo\\040904E4\\CompanyName\\", u"ZELVION"_qs},
        {u"StringFileInfo\\\\040904E4\\CompanyName", u"ZELVION"_qs},
        {u"\\StringFileInfo\\040904E4\\ProductName", u"Ampelora \u00e9t\u00e9"_qs},
        {u"\\StringFileInfo\\040704B0\\CompanyName", u"ZELVION GmbH"_qs},
        {u"\\StringFileInfo\\040904E4\\EmptyValue", QString()},
        {u"\\StringFileInfo\\040704B0\\ProductName", std::nullopt},
        {u"\\StringFileInfo\\040904E4\\Company", std::nullopt},
        {u"\\StringFileInfo\\040904E4\\CompanyName\\More", std::nullopt},
        {u"\\StringFileInfo\\041104E4\\CompanyName", std::nullopt},
        {u"\\VarFileInfo\\CompanyName", std::nullopt},
    };
    const QByteArray block = SampleBlock();
    for (const auto &c : cases)
        EXPECT_EQ(QueryText(block, c.path), c.text) << QString::fromUtf16(c.path).toStdString();
}

TEST(QueryVersionValue, FindsFixedPartAndTranslations)
{
    const QByteArray block = SampleBlock();
    // The empty path means the root, just as a single backslash does.
    for (const char16_t *path : {u"\\", u""}) {
        const std::optional<QByteArrayView> fixed = QueryVersionValue(block, path);
        ASSERT_TRUE(fixed);
        EXPECT_EQ(ParseFixedFileInfo(*fixed), ApplicationFixedFileInfo(10, 0, 3, 7));
    }
    for (const char16_t *path : {u"\\VarFileInfo\\Translation", u"\\VarFileInfo\\Translation\\"}) {
        const std::optional<QByteArrayView> value = QueryVersionValue(block, path);
        ASSERT_TRUE(value);
        // The parentheses keep the comma between the braces from splitting the macro's arguments.
        EXPECT_EQ(VersionTranslations(*value), (QList<VersionTranslation>{German, English}));
    }
}

TEST(WriteVersionBlock, LeavesOutWhatIsMissing)
{
    const QByteArray block = WriteVersionBlock({});
    EXPECT_EQ(VersionBlockSize(block), block.size());
    const std::optional<QByteArrayView> fixed = QueryVersionValue(block, u"\\");
    ASSERT_TRUE(fixed);
    // The root is still found without a fixed part; its value is merely empty. The missing string
    // and translation branches are not found at all.
    EXPECT_TRUE(fixed->isEmpty());
    EXPECT_FALSE(QueryVersionValue(block, u"\\StringFileInfo"));
    EXPECT_FALSE(QueryVersionValue(block, u"\\VarFileInfo"));
}

TEST(WriteVersionBlock, RejectsEntriesLongerThanTheirLengthField)
{
    // 40000 characters would fit a 16-bit count, but they take 80000 bytes, more than the 65535 an
    // entry's length field can hold.
    const VersionInfo info{std::nullopt, {{English, {{u"Comments"_qs, QString(40000, u'x')}}}}, {}};
    EXPECT_THROW(WriteVersionBlock(info), std::length_error);
}

// Each half is padded to four digits, so the name always has eight, even for zeros.
TEST(StringTableName, IsLanguageThenCodePageInUpperCaseHex)
{
    const struct
    {
        VersionTranslation translation;
        QString name;
    } cases[] = {
        {English, u"040904E4"_qs},
        {German, u"040704B0"_qs},
        {{0, 0}, u"00000000"_qs},
        {{0xFFFF, 0xABCD}, u"FFFFABCD"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringTableName(c.translation), c.name);
}

// Zero stands for a block that is refused. A fixed part may be absent (length 0), but one of 51
// bytes is wrong.
TEST(VersionBlockSize, AcceptsOnlyAConsistentRoot)
{
    const struct
    {
        const char *what;
        qsizetype offset;
        quint16 word;
        qsizetype size;
    } cases[] = {
        {"untouched", 0, 260, 260},
        {"no fixed part", 2, 0, 260},
        {"fixed part of a wrong size", 2, 51, 0},
        {"bad signature", 40, 0x1234, 0},
        {"longer than the bytes", 0, 300, 0},
        {"too short for its key", 0, 37, 0},
        {"too short for its fixed part", 0, 91, 0},
        {"unknown type", 4, 2, 0},
        {"other key", 8, u'T', 0},
        {"longer key", 36, u'X', 0},
    };
    for (const auto &c : cases) {
        // The 20 spare bytes make 280, so a length of 300 still runs past the end, while the
        // untouched block keeps its 260.
        QByteArray bytes = HandWritten() + QByteArray(20, '\0');
        SetWord(bytes, c.offset, c.word);
        EXPECT_EQ(VersionBlockSize(bytes), c.size) << c.what;
    }
    // Now the length field says 260 but only 259 bytes are there.
    EXPECT_EQ(VersionBlockSize(HandWritten().chopped(1)), 0);
}

// A bad length at one level hides that entry and what would be reached through it. StringFileInfo
// with length 0 or past the root also hides the translations behind it, whereas a damaged string
// inside it leaves them readable. A value length that is too large is cut to the entry's end.
TEST(QueryVersionValue, StaysInsideCorruptBlocks)
{
    const struct
    {
        const char *what;
        qsizetype offset;
        quint16 word;
        std::optional<QString> company;
        std::optional<qsizetype> translationSize;
    } cases[] = {
        {"root length 0", 0, 0, std::nullopt, std::nullopt},
        {"root longer than the bytes", 0, 0xFFFF, std::nullopt, std::nullopt},
        {"root ending before VarFileInfo", 0, 190, u"ZV"_qs, std::nullopt},
        {"StringFileInfo length 0", 92, 0, std::nullopt, std::nullopt},
        {"StringFileInfo past the root", 92, 0xFFFF, std::nullopt, std::nullopt},
        {"string shorter than a header", 152, 5, std::nullopt, 4},
        {"string past its table", 152, 40, std::nullopt, 4},
        {"string key unterminated", 152, 20, std::nullopt, 4},
        {"string value past its entry", 154, 0xFFFF, u"ZV"_qs, 4},
        {"string value unterminated", 188, u'!', u"ZV!"_qs, 4},
        {"translation value past its entry", 226, 0xFFFF, u"ZV"_qs, 4},
        {"translation entry ending in its padding", 224, 30, u"ZV"_qs, 0},
    };
    // Both lookups run on the same damaged copy, which shows how far the damage reaches.
    for (const auto &c : cases) {
        QByteArray bytes = HandWritten();
        SetWord(bytes, c.offset, c.word);
        EXPECT_EQ(QueryText(bytes, CompanyPath), c.company) << c.what;
        EXPECT_EQ(QueryTranslationSize(bytes), c.translationSize) << c.what;
    }
}

TEST(QueryVersionValue, StaysInsideTruncatedBlocks)
{
    // Each prefix claims to be the whole block; only entries that fit in it are found.
    const QByteArray whole = HandWritten();
    for (qsizetype size = 0; size < whole.size(); ++size) {
        QByteArray bytes = whole.first(size);
        // Below two bytes there is no whole length field to overwrite.
        if (size >= 2)
            SetWord(bytes, 0, quint16(size));
        // The string, its table and StringFileInfo all end at 190; at 189 the outermost of them
        // already runs past the root.
        EXPECT_EQ(QueryVersionValue(bytes, CompanyPath).has_value(), size >= 190) << size;
        // The translation entry ends at 260, the full size, which the loop stops short of.
        EXPECT_FALSE(QueryVersionValue(bytes, TranslationPath)) << size;
        // From 38 on the root's header and key are whole, which is enough for a value to be
        // returned, though its 52 bytes may be cut short.
        EXPECT_EQ(QueryVersionValue(bytes, u"\\").has_value(), size >= 38) << size;
    }
}

TEST(ParseFixedFileInfo, NeedsTheWholePartAndItsSignature)
{
    // The fixed part starts at 40, after the root's header, key and two bytes of padding.
    const QByteArray fixed = HandWritten().sliced(40, FixedFileInfoSize);
    EXPECT_TRUE(ParseFixedFileInfo(fixed));
    EXPECT_FALSE(ParseFixedFileInfo(fixed.chopped(1)));
    QByteArray withoutSignature = fixed;
    // Clearing one byte is enough to spoil the signature; the size stays right.
    withoutSignature[0] = 0;
    EXPECT_FALSE(ParseFixedFileInfo(withoutSignature));
}

} // namespace
