#include "platform/desktoplinks.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

// xdg-open picks the handler the desktop environment has registered. It is started directly,
// with the address as its one argument, so no shell ever reads the address; detached, so that
// neither a slow browser start nor the browser's lifetime holds the program.
bool startDesktopHandler(const QString &argument)
{
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_qs);
    if (opener.isEmpty())
        return false;
    return QProcess::startDetached(opener, {argument});
}

} // namespace

bool OpenWebAddress(const QUrl &address)
{
    // An address beginning with "-" would read as an option to the opener.
    if (!address.isValid() || address.isRelative())
        return false;
    return startDesktopHandler(address.toString(QUrl::FullyEncoded));
}

bool OpenFileInViewer(const QString &path)
{
    if (path.isEmpty())
        return false;
    // As a file: address, so that a name beginning with "-" is never taken for an option.
    return startDesktopHandler(
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

} // namespace platform
