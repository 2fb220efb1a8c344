/*
 * Looks for a data file beside the executable, then in the installed share folder; when neither
 * has it, returns the path beside, which then names no existing file.
 */
#include "platform/programdata.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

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

} // namespace platform
