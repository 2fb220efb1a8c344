#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The path of a file in the user's private folder for this session's sockets and locks
// (XDG_RUNTIME_DIR, or Qt's own private fallback); empty when there is no such folder.
QByteArray runtimeFilePath(const QString &fileName);

// Opens (creating it) a lock file of the runtime folder: the user's own plain file, never reached
// through a symbolic link and never inherited by programs started from here. -1 when it cannot;
// problem, when given, then tells why in a few words for the user, naming the file.
int openRuntimeLockFile(const QByteArray &path, QString *problem = nullptr);

} // namespace platform
