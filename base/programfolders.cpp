#include "programfolders.h"

#include "platform/userfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

QString SettingsFolder;

namespace {

// What the program ships beside itself in a portable folder, or in ../share/ampelora.
const QStringList ShippedData = {u"sound-low.mp3"_qs, u"sound-full.mp3"_qs, u"Languages"_qs,
                                 u"help.html"_qs, u"license.txt"_qs};

const QString InstalledDataFolder = u"../share/ampelora"_qs;

// An installed tree: the program's data is in ../share/ampelora and none of it beside it.
bool isInstalledProgram(const QString &programFolder)
{
    const QDir folder(programFolder);
    return QFileInfo(folder.filePath(InstalledDataFolder)).isDir()
           && std::none_of(ShippedData.begin(), ShippedData.end(),
                           [&](const QString &name) { return folder.exists(name); });
}

bool canCreateFilesIn(const QString &folder)
{
    // A name of its own each time, removed at once: a file left by a crash or another instance
    // never makes the folder look read-only.
    QTemporaryFile probe(QDir(folder).filePath(u"chk.XXXXXX.tmp"_qs));
    return probe.open();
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

QString UserStateFile(const QString &company, const QString &product, const QString &name)
{
    return platform::userStateFolder() + u'/' + company + u'/' + product + u'/' + name;
}

QString ChooseSettingsFolder(const QString &programFolder, const QString &company,
                             const QString &product)
{
    // An installed program's folder (/usr/bin, ~/.local/bin) is no place for a user's settings,
    // even where the user may write.
    if (!isInstalledProgram(programFolder) && canCreateFilesIn(programFolder))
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
    const QString installed =
        QDir::cleanPath(programFolder + u'/' + InstalledDataFolder + u'/' + name);
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}
