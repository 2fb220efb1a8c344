#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace platform {

// A small file of the program's own (its settings), read whole and replaced whole.

struct SmallFileContents
{
    bool exists = false;
    QByteArray bytes;
    // Why the file cannot be used, as a phrase ("it is no regular file"); empty when it can.
    QString failure;
};

// Reads a regular file of at most maximumSize bytes whole. Anything else (a folder, a device, a
// pipe, a bigger file) is unusable and read no further, so that it neither hangs nor fills the
// memory. A missing file does not exist and is no failure.
SmallFileContents readSmallFile(const QString &path, qint64 maximumSize);

// What replacing a file does where its name is a symbolic link.
enum class LinkHandling {
    // The name itself gets the new file; what the link pointed to is left as it was. For every file
    // the program writes for itself: a planted link must not turn a write into one elsewhere.
    ReplaceLink,
    // The file the link points to is replaced and the link kept, as users who keep their settings
    // in a dotfile repository expect.
    FollowLink,
};

// Makes path hold bytes so that it holds either its old bytes or all the new ones, even after a
// crash: a temporary file beside it, synced to the disk and renamed over it. A symbolic link is
// handled as links says; a replaced regular file keeps its permissions. Throws SystemError with
// the failing step's error code; the file then keeps its old bytes and no temporary file is left.
void replaceSmallFile(const QString &path, QByteArrayView bytes, LinkHandling links);

// Removes the temporary files that replacing path (with the same links) left when the process was
// killed, never those of a replace that another process is doing.
void removeInterruptedReplaces(const QString &path, LinkHandling links);

// Adds bytes at the end of path, creating it (readable by the user alone) when missing. The name
// itself is written: a symbolic link there is refused (ELOOP), never followed. Throws SystemError
// with the error code when it cannot; the file is then cut back to what it held before, so that a
// full disk leaves none of the bytes. Only a crash, or a cut that fails too, leaves them written
// in part.
void appendToSmallFile(const QString &path, QByteArrayView bytes);

// How many names moveAsideToFreeName() tries: asidePath, then asidePath.1 to asidePath.9.
constexpr int FreeAsideNames = 10;

// Renames path to the first of asidePath, asidePath.1, asidePath.2... that nothing has, never
// replacing what is there, and returns that name. Throws SystemError with the error code when it
// cannot (EEXIST when every name is taken).
QString moveAsideToFreeName(const QString &path, const QString &asidePath);

// Renames path to asidePath, replacing what is there unless it is a folder with content.
// Throws SystemError with the error code when it cannot.
void moveFileAside(const QString &path, const QString &asidePath);

} // namespace platform
