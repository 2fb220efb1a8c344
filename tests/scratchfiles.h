#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Empty when the file cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A test in a folder of its own, to see what a failure leaves in it.
class ScratchFolderTest : public testing::Test
{
protected:
    QStringList folderEntries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    void makeFolderWithContent(const QString &folder) const
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        writeBytes(folder + u"/content.txt"_qs, "content");
    }

    QTemporaryDir dir;
};
