#pragma once

#include <QString>
#include <QtGlobal>

class VersionResource;

// The strings of an executable's version block, each empty until read.
struct TEXEVersionData
{
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

// Fills every field whose string the string table of the block's first translation holds;
// the other fields keep their values. Throws SystemError when the file has no readable
// version block or the block has no translation table.
void ReadVersionData(const QString &fileName, TEXEVersionData &data);
void ReadVersionData(const VersionResource &resource, TEXEVersionData &data);

// The version word of a file without a readable fixed file version: every bit set.
inline constexpr quint32 UnknownFileVersionMS = 0xFFFFFFFF;

// The high half of the fixed file version (major << 16 | minor), or UnknownFileVersionMS when the
// file has no readable version block or the block no fixed file-version part.
quint32 FileVersionMS(const QString &fileName);
quint32 FileVersionMS(const VersionResource &resource);
