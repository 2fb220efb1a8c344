#include "platform/versionresource.h"

#include "platform/systemerror.h"
#include "platform/versionblock.h"

#include <QByteArrayMatcher>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString DisplayName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// The root key as the block stores it, in UTF-16LE.
QByteArray RootKey()
{
    QByteArray key;
    for (const char c : QByteArrayView(VersionInfoKey.latin1(), VersionInfoKey.size())) {
        key.append(c);
        key.append('\0');
    }
    return key;
}

// The first structurally valid block in the file. The file is read in pieces and only what may
// still hold a block is kept: reading an executable whole would add its size, debugging
// information included, to the program's memory at start-up. Candidates are found by their root
// key; the block's header sits just before it.
QByteArray FindVersionBlock(const QString &fileName)
{
    const auto fail = [&fileName] {
        return SystemError::fromErrno(errno, u"Cannot read %1"_qs.arg(DisplayName(fileName)));
    };
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fail();
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });

    // A block is at most 65535 bytes long (its length is a 16-bit word).
    constexpr qsizetype LongestBlock = 0xFFFF;
    constexpr qsizetype PieceSize = 256 * 1024;
    const QByteArray key = RootKey();
    const QByteArrayMatcher matcher(key);
    QByteArray bytes; // the file from some offset on
    qsizetype searchFrom = VersionEntryHeaderSize;
    for (bool atEnd = false; !atEnd;) {
        const qsizetype kept = bytes.size();
        bytes.resize(kept + PieceSize);
        ssize_t count = 0;
        do
            count = ::read(fd, bytes.data() + kept, PieceSize);
        while (count < 0 && errno == EINTR);
        if (count < 0)
            throw fail();
        bytes.resize(kept + count);
        atEnd = count == 0;

        qsizetype undecided = -1; // a candidate too close to the end of what was read
        for (qsizetype at = matcher.indexIn(bytes, searchFrom); at >= 0;
             at = matcher.indexIn(bytes, at + 1)) {
            const qsizetype start = at - VersionEntryHeaderSize;
            if (!atEnd && bytes.size() - start < LongestBlock) {
                undecided = start;
                break;
            }
            if (const qsizetype size = VersionBlockSize(QByteArrayView(bytes).sliced(start)))
                return bytes.mid(start, size);
        }
        // Keep what a later piece may complete: the undecided candidate on, or else enough for a
        // key cut in two with its header.
        const qsizetype keepFrom =
            undecided >= 0
                ? undecided
                : std::max<qsizetype>(0, bytes.size() - key.size() - VersionEntryHeaderSize);
        bytes.remove(0, keepFrom);
        searchFrom = undecided >= 0 ? VersionEntryHeaderSize
                                    : std::min<qsizetype>(VersionEntryHeaderSize, bytes.size());
    }
    return {};
}

} // namespace

VersionResource::VersionResource(const QString &fileName)
    : m_fileName(fileName)
    , m_block(FindVersionBlock(fileName))
{
    if (m_block.isEmpty()) {
        throw SystemError(ENODATA, u"%1 has no version information."_qs.arg(DisplayName(fileName)));
    }
}

std::optional<QByteArrayView> VersionResource::value(QStringView subBlock) const &
{
    return QueryVersionValue(m_block, subBlock);
}
