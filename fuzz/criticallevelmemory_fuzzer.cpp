// Fuzzes the critical level's memory file with any bytes, read at any time: it holds the rule
// disarmed only for a "disarmed TIME" line of less than a day from then, with no charge history
// to tell of mains power since; and what it writes at a time, it holds at that time.

#include "fuzz/scratchfolder.h"

#include "alerts/criticallevelmemory.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "critical level's memory: %s\n", what);
        std::abort();
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
              && file.write(bytes) == bytes.size(),
          "the harness cannot write its file");
}

// Whether the file's line is one the memory may hold at now, worked out without its arithmetic.
bool mayHold(const QByteArray &bytes, qint64 now)
{
    const QByteArray line = bytes.trimmed();
    if (bytes.size() > CriticalLevelMemory::LargestFile || !line.startsWith("disarmed "))
        return false;
    bool number = false;
    const qint64 since = line.mid(9).toLongLong(&number);
    const __int128 apart = __int128(now) - since;
    return number && apart < CriticalLevelMemory::KeptSeconds
           && apart > -CriticalLevelMemory::KeptSeconds;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Every file that cannot be written would be logged.
    QLoggingCategory::setFilterRules(u"ampelora.*=false"_qs);
    return 0;
}

// The first four bytes are the time it is read at, in seconds of a real clock; the rest is the
// file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const qint64 now = qFromLittleEndian<quint32>(data);
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 4, qsizetype(size - 4));
    const QString path = ScratchFolder() + u"/critical-level.txt"_qs;
    const QString history = ScratchFolder() + u"/no-charge-history.txt"_qs;
    writeFile(path, bytes);

    CriticalLevelMemory memory(path, history);
    check(memory.heldDisarmed(now) == mayHold(bytes, now), "held what it may not, or the reverse");
    memory.forget();
    check(!QFile::exists(path), "forgotten, the file stays");

    memory.rememberDisarmed(now);
    check(CriticalLevelMemory(path, history).heldDisarmed(now), "what it wrote is not held");
    return 0;
}
