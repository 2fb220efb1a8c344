#pragma once

#include "platform/versionblock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// English in the Windows Latin-1 code page: the translation of the program's own block.
inline constexpr VersionTranslation English{0x0409, 0x04E4};

// A block like the program's: one English table with the given strings.
VersionInfo EnglishVersionInfo(std::optional<FixedFileInfo> fixedInfo,
                               const QList<VersionString> &strings);

// The bytes of key as a block stores it.
QByteArray Utf16Le(QLatin1String key);

// Writes files holding version blocks into a folder of their own.
class VersionFileTest : public testing::Test
{
protected:
    // The block between junk, starting at an unaligned offset, as any file may carry it.
    QString writeBlockFile(const VersionInfo &info);
    QString writeFile(const QByteArray &contents);

private:
    QTemporaryDir m_dir;
    int m_fileCount = 0;
};
