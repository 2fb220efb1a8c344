#include "restartscript.h"

#include "platform/smallfile.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>

namespace {

// Inside single quotes the shell takes every byte as it is, a newline included, except the
// single quote itself, which closes the quotes, is given escaped and reopens them.
QByteArray singleQuoted(const QByteArray &bytes)
{
    QByteArray quoted = bytes;
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

} // namespace

QByteArray RestartScript(const QByteArray &executablePath)
{
    return "#!/bin/sh\n"
           "# This file was created automatically to restart the program.\n"
           "# It is safe to delete this file.\n"
           "sleep 1\n"
           "exec "
           + singleQuoted(executablePath) + '\n';
}

QString WriteRestartScript(const QString &settingsFolder, const QByteArray &executablePath)
{
    const QString path = settingsFolder + u"start.sh"_qs;
    try {
        platform::replaceSmallFile(path, RestartScript(executablePath),
                                   platform::LinkHandling::ReplaceLink);
    } catch (const SystemError &error) {
        throw SystemError::fromErrno(
            error.code(),
            u"Could not write the restart script \"%1\""_qs.arg(QDir::toNativeSeparators(path)));
    }
    return path;
}
