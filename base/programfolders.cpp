#include "programfolders.h"

#include "platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString SettingsFolder;

namespace {

bool canCreateFilesIn(const QString &folder)
{
    // Exclusive creation: a leftover probe file counts as not writable, as an existing one
    // could belong to another running instance.
    QFile probe(QDir(folder).filePath(u"chk.tmp"_qs));
    if (!probe.open(QIODevice::ReadWrite | QIODevice::NewOnly))
        return false;
    probe.remove();
    return true;
}

QString withSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QString UserProgramFolder(const QString &company, const QString &product)
{
    return platform::userSettingsFolder() + u'/' + company + u'/' + product;
}

QString ChooseSettingsFolder(const QString &programFolder, const QString &company,
                             const QString &product)
{
    if (canCreateFilesIn(programFolder))
        return withSeparator(programFolder);

    const QString folder = UserProgramFolder(company, product);
    QDir().mkpath(folder); // an existing folder is fine
    return withSeparator(folder);
}

QString programDataFile(const QString &executablePath, const QString &name)
{
    const QString programFolder = QFileInfo(executablePath).absolutePath();
    const QString beside = QDir::cleanPath(programFolder + u'/' + name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(programFolder + u"/../share/ampelora/"_qs + name);
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}
