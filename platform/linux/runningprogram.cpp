#include "platform/runningprogram.h"

#include <QFile>

#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

ProgramPath ProgramPath::fromText(const QString &path)
{
    return {QFile::encodeName(path), path};
}

ProgramPath runningProgram()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || length == ssize_t(sizeof buffer))
        return {};
    const QByteArray bytes(buffer, length);
    const QString text = QFile::decodeName(bytes);
    if (QFile::encodeName(text) == bytes)
        return {bytes, text};

    // Qt's strings would change the folder's name. The folder, held open for the whole run, is
    // reached by the process's own name for it, which is plain ASCII; a program whose own file
    // name is not valid UTF-8 is not reached that way, and gets the lossy text.
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray fileName = bytes.mid(slash + 1);
    if (slash < 0 || QFile::encodeName(QFile::decodeName(fileName)) != fileName)
        return {bytes, text};
    const int folder =
        ::open(slash == 0 ? "/" : bytes.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return {bytes, text};
    return {bytes, u"/proc/self/fd/%1/"_qs.arg(folder) + QFile::decodeName(fileName)};
}

} // namespace platform
