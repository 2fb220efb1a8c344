#include "settingsfolder.h"

#include "platform/userfolders.h"

#include <QDir>
#include <QFile>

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
