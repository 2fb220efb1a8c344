#include "platform/smallfile.h"

#include "filedescriptor.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A replace writes "settings.ini.saving-" and six random letters or digits, then renames it.
const QString TemporarySuffix = QStringLiteral(".saving-");
constexpr qsizetype TemporaryRandomLength = 6;
constexpr char16_t TemporaryLetters[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The file that a replace renames its new file over: the name itself, or the file that a symbolic
// link points to, so that the replace keeps the link.
QString replaceTarget(const QString &path, LinkHandling links)
{
    if (links == LinkHandling::ReplaceLink)
        return path;
    QFileInfo target(path);
    for (int depth = 0; depth < 40 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    return target.isSymLink() ? path : target.filePath();
}

bool isTemporaryName(const QString &name, const QString &prefix)
{
    if (name.size() != prefix.size() + TemporaryRandomLength || !name.startsWith(prefix))
        return false;
    for (const QChar c : QStringView(name).sliced(prefix.size())) {
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

// Creates and locks a new temporary file beside target, readable as target is when that is a
// regular file (not a link about to be replaced).
std::pair<QByteArray, int> createTemporaryFile(const QString &target)
{
    struct stat targetStatus
    {
    };
    const bool targetExists = ::lstat(QFile::encodeName(target).constData(), &targetStatus) == 0
                              && S_ISREG(targetStatus.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = target + TemporarySuffix;
        for (qsizetype i = 0; i < TemporaryRandomLength; ++i) {
            const int letter =
                QRandomGenerator::global()->bounded(int(std::size(TemporaryLetters) - 1));
            name += QChar(TemporaryLetters[letter]);
        }
        QByteArray nativeName = QFile::encodeName(name);
        const int fd =
            ::open(nativeName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw SystemError::fromErrno(errno);
        }
        // Another instance's clean-up may have taken the new file before the lock; a file system
        // without locks gets none.
        struct stat status = {};
        const bool takenAway = (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
                               || (::fstat(fd, &status) == 0 && status.st_nlink == 0);
        if (takenAway) {
            ::close(fd);
            continue;
        }
        if (targetExists)
            ::fchmod(fd, targetStatus.st_mode & 07777);
        return {nativeName, fd};
    }
    throw SystemError::fromErrno(EEXIST);
}

void writeAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t count = ::write(fd, bytes.data(), std::size_t(bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw SystemError::fromErrno(errno);
        // Nothing written without an error: the disk is full.
        if (count == 0)
            throw SystemError::fromErrno(ENOSPC);
        bytes = bytes.sliced(count);
    }
}

} // namespace

SmallFileContents readSmallFile(const QString &path, qint64 maximumSize)
{
    const QByteArray nativeName = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(nativeName.constData(), &status) != 0)
        return errno == ENOENT ? SmallFileContents{}
                               : SmallFileContents{true, {}, errnoText(errno)};
    const QString tooBig = u"it is bigger than %1 bytes"_qs.arg(maximumSize);
    const auto unusable = [&status, &tooBig, maximumSize]() -> std::optional<QString> {
        if (!S_ISREG(status.st_mode))
            return u"it is no regular file"_qs;
        if (status.st_size > maximumSize)
            return tooBig;
        return std::nullopt;
    };
    if (const std::optional<QString> failure = unusable())
        return {true, {}, *failure};

    // Not blocking, in case the file was swapped for a pipe since; fstat() checks again.
    const FileDescriptor file(
        ::open(nativeName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0)
        return {true, {}, errnoText(errno)};
    if (const std::optional<QString> failure = unusable())
        return {true, {}, *failure};

    // One byte more than allowed tells a file that grew past the limit since.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < bytes.size()) {
        const ssize_t count =
            ::read(file.get(), bytes.data() + size, std::size_t(bytes.size() - size));
        if (count == 0)
            break;
        if (count < 0 && errno != EINTR)
            return {true, {}, errnoText(errno)};
        if (count > 0)
            size += count;
        if (size == bytes.size() && size <= maximumSize)
            bytes.resize(std::min<qsizetype>(size * 2, maximumSize + 1));
    }
    if (size > maximumSize)
        return {true, {}, tooBig};
    bytes.truncate(size);
    return {true, bytes, {}};
}

void replaceSmallFile(const QString &path, QByteArrayView bytes, LinkHandling links)
{
    const QString target = replaceTarget(path, links);
    const auto [temporaryName, fd] = createTemporaryFile(target);
    FileDescriptor file(fd);
    try {
        writeAll(file.get(), bytes);
        if (::fsync(file.get()) != 0 || !file.close())
            throw SystemError::fromErrno(errno);
        if (::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0)
            throw SystemError::fromErrno(errno);
    } catch (const SystemError &) {
        ::unlink(temporaryName.constData());
        throw;
    }
    // Makes the rename itself last. The file holds either version whatever happens here, so a
    // folder that cannot be synced fails nothing.
    const FileDescriptor folder(::open(QFile::encodeName(QFileInfo(target).path()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

// A replace holds a lock on its temporary file while it writes, so that only the files of
// replaces that were killed are removed, never one that another running instance is writing.
void removeInterruptedReplaces(const QString &path, LinkHandling links)
{
    const QFileInfo targetInfo(replaceTarget(path, links));
    const QString prefix = targetInfo.fileName() + TemporarySuffix;
    const QDir folder = targetInfo.dir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isTemporaryName(name, prefix))
            continue;
        const QByteArray nativeName = QFile::encodeName(folder.filePath(name));
        struct stat status = {};
        if (::lstat(nativeName.constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid())
            continue;
        const FileDescriptor file(
            ::open(nativeName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
        if (file.get() >= 0 && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(nativeName.constData());
    }
}

void appendToSmallFile(const QString &path, QByteArrayView bytes)
{
    FileDescriptor file(::open(QFile::encodeName(path).constData(),
                               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat status = {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0)
        throw SystemError::fromErrno(errno);
    try {
        writeAll(file.get(), bytes);
    } catch (const SystemError &) {
        // A full disk takes part of the bytes; what follows must not be glued onto that part.
        // Should the cut fail too, the error of the write is the one to tell.
        [[maybe_unused]] const int cut = ::ftruncate(file.get(), status.st_size);
        throw;
    }
    if (!file.close())
        throw SystemError::fromErrno(errno);
}

QString moveAsideToFreeName(const QString &path, const QString &asidePath)
{
    const QByteArray from = QFile::encodeName(path);
    for (int number = 0; number < FreeAsideNames; ++number) {
        const QString name = number == 0 ? asidePath : asidePath + u'.' + QString::number(number);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(name).constData(),
                        RENAME_NOREPLACE)
            == 0)
            return name;
        if (errno != EEXIST)
            throw SystemError::fromErrno(errno);
    }
    throw SystemError::fromErrno(EEXIST);
}

void moveFileAside(const QString &path, const QString &asidePath)
{
    const std::filesystem::path from = nativePath(path);
    const std::filesystem::path to = nativePath(asidePath);
    std::error_code error;
    std::filesystem::rename(from, to, error);
    // A rename cannot replace a file by a folder or the other way round; the old one goes first
    // then, unless it is a folder with content.
    if (error && std::filesystem::exists(std::filesystem::symlink_status(to))
        && std::filesystem::remove(to, error))
        std::filesystem::rename(from, to, error);
    if (error)
        throw SystemError::fromErrno(error.value());
}

} // namespace platform
