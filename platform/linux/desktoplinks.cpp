#include "platform/desktoplinks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace platform {

namespace {

// xdg-open picks the handler the desktop environment has registered. It is started directly,
// with the address as its one argument, so no shell ever reads the address; detached, so that
// neither a slow browser start nor the browser's lifetime holds the program. Where the caller
// wants to hear of a failure, it runs as a child instead, whose exit status tells one: xdg-open
// exits non-zero when it finds no handler, and a handler's own exit later says nothing.
bool startDesktopHandler(const QString &argument, std::function<void()> failed)
{
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_qs);
    if (opener.isEmpty())
        return false;
    if (!failed)
        return QProcess::startDetached(opener, {argument});
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    QElapsedTimer started;
    started.start();
    QObject::connect(process, &QProcess::finished, process,
                     [process, started, failed](int exitCode, QProcess::ExitStatus status) {
                         if ((exitCode != 0 || status != QProcess::NormalExit)
                             && !started.hasExpired(OpenFailureBoundMs))
                             failed();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         failed();
                         process->deleteLater();
                     });
    process->start(opener, {argument});
    return true;
}

} // namespace

bool OpenWebAddress(const QUrl &address, std::function<void()> failed)
{
    // An address beginning with "-" would read as an option to the opener.
    if (!address.isValid() || address.isRelative())
        return false;
    return startDesktopHandler(address.toString(QUrl::FullyEncoded), std::move(failed));
}

bool OpenFileInViewer(const QString &path, std::function<void()> failed)
{
    if (path.isEmpty())
        return false;
    // As a file: address, so that a name beginning with "-" is never taken for an option.
    return startDesktopHandler(
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded),
        std::move(failed));
}

} // namespace platform
