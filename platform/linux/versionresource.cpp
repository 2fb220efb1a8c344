#include "platform/versionresource.h"

#include "platform/systemerror.h"
#include "platform/versionblock.h"

#include <QByteArrayMatcher>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString DisplayName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

QByteArray ReadWholeFile(const QString &fileName)
{
    const auto fail = [&fileName] {
        return SystemError::fromErrno(errno, u"Cannot read %1"_qs.arg(DisplayName(fileName)));
    };
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fail();
    struct stat status {};
    QByteArray contents;
    if (::fstat(fd, &status) == 0)
        contents.reserve(status.st_size);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            contents.append(buffer, count);
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            const SystemError error = fail();
            ::close(fd);
            throw error;
        }
    }
    ::close(fd);
    return contents;
}

// The first structurally valid block in contents. Candidates are found by their root key, which
// the block stores in UTF-16LE; its header sits just before it.
QByteArray FindVersionBlock(const QByteArray &contents)
{
    QByteArray key;
    for (const char c : QByteArrayView(VersionInfoKey.latin1(), VersionInfoKey.size())) {
        key.append(c);
        key.append('\0');
    }
    const QByteArrayMatcher matcher(key);
    for (qsizetype at = matcher.indexIn(contents, VersionEntryHeaderSize); at >= 0;
         at = matcher.indexIn(contents, at + 1)) {
        const qsizetype start = at - VersionEntryHeaderSize;
        if (const qsizetype size = VersionBlockSize(QByteArrayView(contents).sliced(start)))
            return contents.mid(start, size);
    }
    return {};
}

} // namespace

VersionResource::VersionResource(const QString &fileName)
    : m_fileName(fileName)
    , m_block(FindVersionBlock(ReadWholeFile(fileName)))
{
    if (m_block.isEmpty()) {
        throw SystemError(ENODATA,
                          u"%1 has no version information."_qs.arg(DisplayName(fileName)));
    }
}

std::optional<QByteArrayView> VersionResource::value(QStringView subBlock) const &
{
    return QueryVersionValue(m_block, subBlock);
}
