#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The version-information block of an executable, laid out as the Windows VS_VERSIONINFO
// resource so that every platform reads the same bytes.

// The key of the block's root. Kept in ASCII: a UTF-16 copy in the program would look like a
// block to the search for the real one.
inline constexpr QLatin1String VersionInfoKey("VS_VERSION_INFO");
// Every entry of the block starts with wLength, wValueLength and wType.
inline constexpr qsizetype VersionEntryHeaderSize = 6;
inline constexpr quint32 FixedFileInfoSignature = 0xFEEF04BD;
inline constexpr qsizetype FixedFileInfoSize = 52;

// VS_FIXEDFILEINFO without its signature and structure version, which are constant.
struct FixedFileInfo
{
    quint32 fileVersionMS = 0;
    quint32 fileVersionLS = 0;
    quint32 productVersionMS = 0;
    quint32 productVersionLS = 0;
    quint32 fileFlagsMask = 0x3F; // every VS_FF_ flag is meaningful
    quint32 fileFlags = 0;
    quint32 fileOS = 0x00040004; // VOS_NT_WINDOWS32
    quint32 fileType = 1;        // VFT_APP
    quint32 fileSubtype = 0;
    quint32 fileDateMS = 0;
    quint32 fileDateLS = 0;

    friend bool operator==(const FixedFileInfo &, const FixedFileInfo &) = default;
};

// The fixed part of an application whose file and product versions are both the given one.
FixedFileInfo ApplicationFixedFileInfo(quint16 major, quint16 minor, quint16 patch, quint16 tweak);

struct VersionTranslation
{
    quint16 language = 0;
    quint16 codePage = 0;

    friend bool operator==(const VersionTranslation &, const VersionTranslation &) = default;
};

struct VersionString
{
    QString key;
    QString value;
};

struct VersionStringTable
{
    VersionTranslation translation;
    QList<VersionString> strings;
};

// What a block holds; empty lists and a missing fixed part are left out of the bytes.
struct VersionInfo
{
    std::optional<FixedFileInfo> fixedInfo;
    QList<VersionStringTable> stringTables;
    QList<VersionTranslation> translations;
};

// The bytes of the block; throws std::length_error when a part outgrows its 16-bit length.
QByteArray WriteVersionBlock(const VersionInfo &info);

// The name of a translation's string table: language then code page, 4 upper-case hex digits each.
QString StringTableName(VersionTranslation translation);

// The size of the VS_VERSIONINFO block that bytes starts with, or 0 when bytes does not start
// with a consistent one that fits.
qsizetype VersionBlockSize(QByteArrayView bytes);

// The value at subBlock, found as VerQueryValue finds it: "\\" is the fixed part,
// "\\VarFileInfo\\Translation" the translation pairs, "\\StringFileInfo\\040904E4\\CompanyName"
// a string (UTF-16LE with its terminating zero). Keys match regardless of case; empty path parts
// are skipped. nullopt when the block lacks the path; a value never reaches past its own entry.
std::optional<QByteArrayView> QueryVersionValue(QByteArrayView block, QStringView subBlock);

// Decoders of the three kinds of value.
QString VersionText(QByteArrayView value);
QList<VersionTranslation> VersionTranslations(QByteArrayView value);
// nullopt when the value is too short or lacks the signature.
std::optional<FixedFileInfo> ParseFixedFileInfo(QByteArrayView value);
