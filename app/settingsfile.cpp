#include "settingsfile.h"

#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString SettingsSection = QStringLiteral("Settings");
constexpr char16_t ByteOrderMark = u'\uFEFF';
const QByteArray Utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
// A save writes "settings.ini.saving-" and six random letters or digits, then renames it.
const QString TemporarySuffix = QStringLiteral(".saving-");
constexpr qsizetype TemporaryRandomLength = 6;
constexpr char16_t TemporaryLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// ---------------------------------------------------------------------------------------------
// The text: lines ending in LF, classified the way any INI reader would.

struct Line
{
    enum class Kind { Other, Header, Key };
    Kind kind = Kind::Other;
    QStringView name; // of the section or the key
    QStringView value;
};

bool isComment(QStringView text)
{
    return text.startsWith(u';') || text.startsWith(u'#');
}

Line classify(QStringView line)
{
    // A byte-order mark at a line's start comes from files joined together; it is no part of a
    // name, and a header behind it must still be seen, or the keys below it would go unread.
    qsizetype start = 0;
    while (start < line.size() && (line[start].isSpace() || line[start] == ByteOrderMark))
        ++start;
    if (start == line.size())
        return {};
    const QStringView text = line.sliced(start).trimmed();
    if (isComment(text))
        return {};
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(QChar(u']'));
        if (close > 0) {
            const QStringView rest = text.sliced(close + 1).trimmed();
            if (rest.isEmpty() || isComment(rest))
                return {Line::Kind::Header, text.sliced(1, close - 1).trimmed(), {}};
        }
    }
    const qsizetype equals = text.indexOf(QChar(u'='));
    if (equals < 0)
        return {};
    const QStringView name = text.first(equals).trimmed();
    if (name.isEmpty())
        return {};
    // The value runs to the line's end, spaces included.
    return {Line::Kind::Key, name, line.sliced(start + equals + 1)};
}

// What a walk through the text found for one key of the section "Settings".
struct Scan
{
    struct Found
    {
        qsizetype start; // of the key's first line
        qsizetype end;   // after the line's LF
        QStringView value;
    };
    std::optional<Found> found;
    // Where a new key goes: after the last key of the last "Settings" block, or after the
    // block's header; -1 when the text has no such section.
    qsizetype insertAt = -1;
    bool keyOutsideSection = false;
};

// The text is scanned on every use rather than indexed: it is small, and an index of a crafted
// file of many keys would cost far more memory than its text.
Scan scanText(QStringView text, QStringView key)
{
    enum class Section { None, Settings, Other } section = Section::None;
    Scan scan;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype lineEnd = start;
        while (text[lineEnd] != u'\n')
            ++lineEnd;
        const qsizetype end = lineEnd + 1;
        const Line line = classify(text.sliced(start, lineEnd - start));
        switch (line.kind) {
        case Line::Kind::Header:
            section = line.name.compare(SettingsSection, Qt::CaseInsensitive) == 0 ? Section::Settings
                                                                                   : Section::Other;
            if (section == Section::Settings)
                scan.insertAt = end;
            break;
        case Line::Kind::Key:
            if (section == Section::None)
                scan.keyOutsideSection = true;
            if (section != Section::Settings)
                break;
            scan.insertAt = end;
            // The first of repeated keys counts.
            if (!scan.found && line.name.compare(key, Qt::CaseInsensitive) == 0)
                scan.found = Scan::Found{start, end, line.value};
            break;
        case Line::Kind::Other:
            break;
        }
        start = end;
    }
    return scan;
}

// The text as the program keeps it: every line ends in LF (CR LF, LF and CR all end a line in
// the file), and a text that is not empty ends in an empty line, as the program writes it.
QString keptText(QStringView text)
{
    QString result;
    result.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            result += text[i];
            continue;
        }
        result += u'\n';
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    if (!result.isEmpty() && !result.endsWith(u'\n'))
        result += u'\n';
    if (!result.isEmpty() && result != u"\n"_qs && !result.endsWith(u"\n\n"))
        result += u'\n';
    return result;
}

// UTF-8 with a byte-order mark and CR LF line ends.
QByteArray fileBytes(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes = Utf8ByteOrderMark;
    bytes.reserve(bytes.size() + utf8.size() + text.count(u'\n'));
    for (const char c : utf8) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// The text of the file's bytes, or why there is none that can be used.
std::optional<QString> settingsText(QByteArrayView bytes, QString &failure)
{
    // An editor that adds its own mark to a file that has one leaves two: skip them all.
    while (bytes.startsWith(Utf8ByteOrderMark))
        bytes = bytes.sliced(Utf8ByteOrderMark.size());
    // Stateless, so that a sequence cut off at the end counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        failure = u"the text is not valid UTF-8"_qs;
        return std::nullopt;
    }
    QString text = keptText(decoded);
    // Keys before any section would go unread, and lost at the next save's rewrite.
    if (scanText(text, {}).keyOutsideSection) {
        failure = u"it holds keys outside any section"_qs;
        return std::nullopt;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// The file on disk.

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(FileDescriptor)

    int get() const { return m_fd; }
    // Closes now, reporting the error that some file systems give only here.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

struct FileBytes
{
    bool exists = false;
    QByteArray bytes;
    QString failure; // why the file cannot be used; empty when it can
};

// Reads only a regular file and at most MaximumFileSize bytes, so that a file swapped for a
// device, a pipe or a huge file neither hangs the start nor fills the memory.
FileBytes readSettingsBytes(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat status {};
    if (::stat(nativePath.constData(), &status) != 0)
        return errno == ENOENT ? FileBytes{} : FileBytes{true, {}, errnoText(errno)};
    const QString tooBig = u"it is bigger than %1 bytes"_qs.arg(SettingsFile::MaximumFileSize);
    const auto unusable = [&status, &tooBig]() -> std::optional<QString> {
        if (!S_ISREG(status.st_mode))
            return u"it is no regular file"_qs;
        if (status.st_size > SettingsFile::MaximumFileSize)
            return tooBig;
        return std::nullopt;
    };
    if (const std::optional<QString> failure = unusable())
        return {true, {}, *failure};

    // Not blocking, in case the file was swapped for a pipe since; fstat() checks again.
    const FileDescriptor file(::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0)
        return {true, {}, errnoText(errno)};
    if (const std::optional<QString> failure = unusable())
        return {true, {}, *failure};

    // One byte more than allowed tells a file that grew past the limit since.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + size, std::size_t(bytes.size() - size));
        if (count == 0)
            break;
        if (count < 0 && errno != EINTR)
            return {true, {}, errnoText(errno)};
        if (count > 0)
            size += count;
        if (size == bytes.size() && size <= SettingsFile::MaximumFileSize)
            bytes.resize(std::min<qsizetype>(size * 2, SettingsFile::MaximumFileSize + 1));
    }
    if (size > SettingsFile::MaximumFileSize)
        return {true, {}, tooBig};
    bytes.truncate(size);
    return {true, bytes, {}};
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Renames the unusable file to path + ".bad" so that the user can still recover it.
void moveAside(const QString &path, const QString &readFailure)
{
    const QString badPath = path + u".bad"_qs;
    const std::filesystem::path from = nativePath(path);
    const std::filesystem::path to = nativePath(badPath);
    std::error_code error;
    std::filesystem::rename(from, to, error);
    // A rename cannot replace a file by a folder or the other way round; an old ".bad" goes first
    // then, unless it is a folder with content.
    if (error && std::filesystem::exists(std::filesystem::symlink_status(to))
        && std::filesystem::remove(to, error))
        std::filesystem::rename(from, to, error);
    if (error)
        throw SystemError::fromErrno(
            error.value(),
            u"Could not read the settings from \"%1\" (%2), nor move the file aside to \"%3\""_qs
                .arg(path, readFailure, badPath));
}

// A save replaces the file that a symbolic link points to and keeps the link.
QString saveTarget(const QString &path)
{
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

// A save holds a lock on its temporary file while it writes, so that only the files of saves
// that were killed are removed, never one that another running instance is writing.
void removeLeftoverTemporaryFiles(const QString &target)
{
    const QFileInfo targetInfo(target);
    const QString prefix = targetInfo.fileName() + TemporarySuffix;
    const QDir folder = targetInfo.dir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isTemporaryName(name, prefix))
            continue;
        const QByteArray nativeName = QFile::encodeName(folder.filePath(name));
        struct stat status {};
        if (::lstat(nativeName.constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid())
            continue;
        const FileDescriptor file(
            ::open(nativeName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
        if (file.get() >= 0 && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(nativeName.constData());
    }
}

// A failed step of a save, with its errno.
struct SaveError
{
    int code;
};

// Creates and locks a new temporary file beside target, readable as target is.
std::pair<QByteArray, int> createTemporaryFile(const QString &target)
{
    struct stat targetStatus {};
    const bool targetExists = ::stat(QFile::encodeName(target).constData(), &targetStatus) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = target + TemporarySuffix;
        for (qsizetype i = 0; i < TemporaryRandomLength; ++i) {
            const int letter = QRandomGenerator::global()->bounded(int(std::size(TemporaryLetters) - 1));
            name += QChar(TemporaryLetters[letter]);
        }
        QByteArray nativeName = QFile::encodeName(name);
        const int fd = ::open(nativeName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw SaveError{errno};
        }
        // Another instance's clean-up may have taken the new file before the lock; a file system
        // without locks gets none.
        struct stat status {};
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
    throw SaveError{EEXIST};
}

void writeAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t count = ::write(fd, bytes.data(), std::size_t(bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw SaveError{errno};
        // Nothing written without an error: the disk is full.
        if (count == 0)
            throw SaveError{ENOSPC};
        bytes = bytes.sliced(count);
    }
}

// Writes bytes to target so that target holds either its old bytes or all the new ones, even
// after a crash: a synced temporary file renamed over it.
void replaceFile(const QString &target, QByteArrayView bytes)
{
    const auto [temporaryName, fd] = createTemporaryFile(target);
    FileDescriptor file(fd);
    try {
        writeAll(file.get(), bytes);
        if (::fsync(file.get()) != 0 || !file.close())
            throw SaveError{errno};
        if (::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0)
            throw SaveError{errno};
    } catch (const SaveError &) {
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

// ---------------------------------------------------------------------------------------------

int asciiDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Spaces around the number are allowed: "Key = 90" leaves a space before the value.
std::optional<int> parseInteger(QStringView text)
{
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    int base = 10;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.sliced(2);
    } else if (text.startsWith(u'$')) {
        base = 16;
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    const qint64 limit = qint64{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (const QChar c : text) {
        const int digit = asciiDigitValue(c.unicode());
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace

SettingsFile::SettingsFile(QString path)
    : m_path(std::move(path))
{
}

void SettingsFile::open()
{
    m_text.clear();
    removeLeftoverTemporaryFiles(saveTarget(m_path));
    const FileBytes file = readSettingsBytes(m_path);
    if (!file.exists)
        return;
    QString failure = file.failure;
    if (failure.isEmpty()) {
        if (std::optional<QString> text = settingsText(file.bytes, failure)) {
            m_text = std::move(*text);
            return;
        }
    }
    moveAside(m_path, failure);
}

QString SettingsFile::readString(const QString &key, const QString &defaultValue) const
{
    const Scan scan = scanText(m_text, key);
    return scan.found ? scan.found->value.toString() : defaultValue;
}

int SettingsFile::readInteger(const QString &key, int defaultValue) const
{
    return parseInteger(readString(key, {})).value_or(defaultValue);
}

void SettingsFile::writeString(const QString &key, const QString &value)
{
    // Written raw, a line break would turn the rest of the value into lines of their own, and
    // so into keys.
    if (value.contains(u'\r') || value.contains(u'\n'))
        throw AppError(u"\"%1\" holds a line break, which the settings file cannot store."_qs.arg(value));
    const QString line = key + u'=' + value + u'\n';
    const Scan scan = scanText(m_text, key);
    if (scan.found) {
        m_text.replace(scan.found->start, scan.found->end - scan.found->start, line);
    } else if (scan.insertAt >= 0) {
        m_text.insert(scan.insertAt, line);
    } else {
        // A new section, after the empty line that ends the text.
        m_text += u'[' + SettingsSection + u"]\n" + line + u'\n';
    }
}

void SettingsFile::writeInteger(const QString &key, int value)
{
    writeString(key, QString::number(value));
}

void SettingsFile::save() const
{
    try {
        replaceFile(saveTarget(m_path), fileBytes(m_text));
    } catch (const SaveError &error) {
        throw SystemError::fromErrno(error.code, u"Could not save the settings to \"%1\""_qs.arg(m_path));
    }
}
