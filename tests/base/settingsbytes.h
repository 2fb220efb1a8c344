#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

// settings.ini as a user might write it: LF and no byte-order mark. Any save rewrites the file
// with both, so unchanged bytes prove that nothing was saved.
inline QByteArray handWrittenFile(const QStringList &lines)
{
    return (u"[Settings]\n"_qs + lines.join(u'\n') + u'\n').toUtf8();
}

// settings.ini as the program saves it.
inline QByteArray savedFile(const QStringList &lines)
{
    QString text = u"[Settings]\r\n"_qs;
    for (const QString &line : lines)
        text += line + u"\r\n"_qs;
    return QByteArrayLiteral("\xEF\xBB\xBF") + (text + u"\r\n"_qs).toUtf8();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// No value when the file cannot be read (missing).
inline std::optional<QByteArray> readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
