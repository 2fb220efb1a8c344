/*
 * Builds version blocks and writes them to uniquely named scratch files, so that tests can read
 * back known bytes.
 */
#include "versionfixture.h"

#include <QFile>

VersionInfo EnglishVersionInfo(std::optional<FixedFileInfo> fixedInfo,
                               const QList<VersionString> &strings)
{
    return {fixedInfo, {{English, strings}}, {English}};
}

QByteArray Utf16Le(QLatin1String key)
{
    QByteArray bytes;
    for (const char c : QByteArrayView(key.latin1(), key.size()))
        bytes += QByteArray(1, c) + '\0';
    return bytes;
}

QString VersionFileTest::writeBlockFile(const VersionInfo &info)
{
    // The literal is split because \x7FE would be read as one hex escape. Five bytes precede the
    // block, which therefore starts at offset 5.
    return writeFile("\x7F"
                     "ELF\x02"
                     + WriteVersionBlock(info) + QByteArray(7, '\xCC'));
}

QString VersionFileTest::writeFile(const QByteArray &contents)
{
    const QString fileName = m_dir.filePath(u"file%1"_qs.arg(++m_fileCount));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        ADD_FAILURE() << "cannot write " << fileName.toStdString();
    return fileName;
}
