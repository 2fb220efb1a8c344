/*
 * Writes and reads a version block, a tree of length-prefixed entries in little-endian order.
 * Writing appends to one growing buffer: an entry is begun, its value and child entries follow,
 * and its length is filled in last, so children finish before their parent. Reading copies no
 * values: ReadEntry() checks one entry against the end of its parent, FindChild() steps through
 * siblings, and QueryVersionValue() descends one path part at a time. Both directions share the
 * same alignment rule, so a change to the padding on one side must be matched on the other.
 */
#include "versionblock.h"

#include <QtEndian>

#include <algorithm>
#include <stdexcept>

namespace {

// The type decides the unit of an entry's value length: bytes for binary, UTF-16 units for text.
constexpr quint16 BinaryType = 0;
constexpr quint16 TextType = 1;
constexpr quint32 FixedFileInfoVersion = 0x00010000;

// Offsets are relative to the block's start, which Windows keeps 32-bit aligned.
qsizetype Align4(qsizetype offset)
{
    // Rounds up to a multiple of 4: 38 becomes 40, and 40 stays 40.
    return (offset + 3) & ~qsizetype(3);
}

// Checks no bounds: the caller must know that two bytes exist at this offset. Works at unaligned
// offsets too.
quint16 Word(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 DWord(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

// Builds the block front to back. Each begin() needs a finish() with the offset it returned,
// called after the entry's value and children are appended; an offset stays valid when the buffer
// reallocates, as a pointer would not.
class BlockWriter
{
public:
    // Starts an entry at the next aligned offset and returns where it starts, for finish().
    qsizetype begin(QStringView key, quint16 valueLength, quint16 type)
    {
        // Padding goes in before the start is taken, so it counts towards the parent's length but
        // not towards that of the preceding sibling.
        pad();
        const qsizetype start = m_bytes.size();
        appendWord(0); // wLength, known at finish()
        appendWord(valueLength);
        appendWord(type);
        appendText(key);
        // Aligns the value or first child. For the root, 6 header bytes and 32 key bytes make 38,
        // so the fixed part starts at 40.
        pad();
        return start;
    }

    void finish(qsizetype start)
    {
        // Covers header, key, value and all children, but no padding after the last of them.
        const qsizetype length = m_bytes.size() - start;
        if (length > 0xFFFF)
            throw std::length_error("version block entry longer than 65535 bytes");
        qToLittleEndian(quint16(length), m_bytes.data() + start);
    }

    void appendWord(quint16 value) { appendLittleEndian(value); }
    void appendDWord(quint32 value) { appendLittleEndian(value); }

    // UTF-16LE with its terminating zero.
    void appendText(QStringView text)
    {
        for (const QChar c : text)
            appendWord(c.unicode());
        appendWord(0);
    }

    QByteArray bytes() const { return m_bytes; }

private:
    template <typename T>
    void appendLittleEndian(T value)
    {
        char buffer[sizeof(T)];
        qToLittleEndian(value, buffer);
        m_bytes.append(buffer, sizeof(T));
    }

    void pad() { m_bytes.append(Align4(m_bytes.size()) - m_bytes.size(), '\0'); }

    QByteArray m_bytes;
};

void WriteFixedFileInfo(BlockWriter &writer, const FixedFileInfo &info)
{
    // Thirteen values of 4 bytes give the 52 of FixedFileInfoSize. ParseFixedFileInfo() reads them
    // back in this same order.
    for (const quint32 value :
         {FixedFileInfoSignature, FixedFileInfoVersion, info.fileVersionMS, info.fileVersionLS,
          info.productVersionMS, info.productVersionLS, info.fileFlagsMask, info.fileFlags,
          info.fileOS, info.fileType, info.fileSubtype, info.fileDateMS, info.fileDateLS})
        writer.appendDWord(value);
}

// Nests three levels: the group, one table per translation, and the strings in it. Only the
// strings carry a value, so the outer two store a value length of 0.
void WriteStringFileInfo(BlockWriter &writer, const QList<VersionStringTable> &tables)
{
    const qsizetype start = writer.begin(u"StringFileInfo", 0, TextType);
    for (const VersionStringTable &table : tables) {
        const qsizetype tableStart = writer.begin(StringTableName(table.translation), 0, TextType);
        for (const VersionString &string : table.strings) {
            // The value length counts UTF-16 units with the terminating zero; finish() rejects
            // values too long for it.
            const qsizetype stringStart =
                writer.begin(string.key, quint16(string.value.size() + 1), TextType);
            writer.appendText(string.value);
            writer.finish(stringStart);
        }
        writer.finish(tableStart);
    }
    writer.finish(start);
}

void WriteVarFileInfo(BlockWriter &writer, const QList<VersionTranslation> &translations)
{
    const qsizetype start = writer.begin(u"VarFileInfo", 0, TextType);
    // Each translation takes two words, hence 4 bytes; a count too large for the 16-bit value
    // length also makes the entry too long for finish().
    const qsizetype varStart =
        writer.begin(u"Translation", quint16(translations.size() * 4), BinaryType);
    for (const VersionTranslation &translation : translations) {
        writer.appendWord(translation.language);
        writer.appendWord(translation.codePage);
    }
    writer.finish(varStart);
    writer.finish(start);
}

// One entry of a block, bounded by its own wLength.
struct Entry
{
    qsizetype end = 0;
    quint16 valueLength = 0; // as stored: bytes, or UTF-16 units for text
    quint16 type = BinaryType;
    QString key;
    QByteArrayView value;
    qsizetype children = 0;
};

// The entry at offset at, which must end by limit; nullopt when its header or key is malformed.
std::optional<Entry> ReadEntry(QByteArrayView block, qsizetype at, qsizetype limit)
{
    // Also catches a start past the limit, where the difference is negative; that is how a walk
    // over children normally ends.
    if (limit - at < VersionEntryHeaderSize)
        return std::nullopt;
    const qsizetype length = Word(block, at);
    // The lower bound guarantees progress from sibling to sibling, and the upper one keeps every
    // later read inside the parent.
    if (length < VersionEntryHeaderSize || length > limit - at)
        return std::nullopt;

    Entry entry;
    entry.end = at + length;
    qsizetype keyAt = at + VersionEntryHeaderSize;
    for (;; keyAt += 2) {
        // The key's terminating zero must lie within the entry, so an unterminated key is rejected
        // instead of running into the next entry.
        if (entry.end - keyAt < 2)
            return std::nullopt;
        const quint16 unit = Word(block, keyAt);
        if (unit == 0)
            break;
        entry.key.append(QChar(unit));
    }

    entry.type = Word(block, at + 4);
    entry.valueLength = Word(block, at + 2);
    // A text value "1.0" is stored as 4 units with its zero, which is 8 bytes here.
    const qsizetype valueBytes =
        entry.type == TextType ? entry.valueLength * qsizetype(2) : entry.valueLength;
    // An entry without a value may end right after its key, before the padding; the start is then
    // held at the entry's end so that the slice is empty and valid.
    const qsizetype valueAt = std::min(Align4(keyAt + 2), entry.end);
    entry.value = block.sliced(valueAt, std::min(valueAt + valueBytes, entry.end) - valueAt);
    // Uses the declared length, not the shortened one. If that leads past the entry's end,
    // ReadEntry() finds no room for a child there.
    entry.children = Align4(valueAt + valueBytes);
    return entry;
}

std::optional<Entry> FindChild(QByteArrayView block, const Entry &parent, QStringView key)
{
    // Each child is at least a header long, so the walk always ends.
    for (qsizetype at = parent.children;;) {
        std::optional<Entry> child = ReadEntry(block, at, parent.end);
        // An empty result means either no more children or a malformed one, so siblings after a
        // malformed child are not found.
        if (!child || child->key.compare(key, Qt::CaseInsensitive) == 0)
            return child;
        at = Align4(child->end);
    }
}

} // namespace

FixedFileInfo ApplicationFixedFileInfo(quint16 major, quint16 minor, quint16 patch, quint16 tweak)
{
    FixedFileInfo info;
    // The first number fills the high half: version 1.2 gives 0x00010002.
    info.fileVersionMS = info.productVersionMS = (quint32(major) << 16) | minor;
    info.fileVersionLS = info.productVersionLS = (quint32(patch) << 16) | tweak;
    return info;
}

QByteArray WriteVersionBlock(const VersionInfo &info)
{
    BlockWriter writer;
    // The fixed part is the root's own value, so it has to be written straight after begin(),
    // before any child entry.
    const qsizetype start =
        writer.begin(QString(VersionInfoKey), info.fixedInfo ? FixedFileInfoSize : 0, BinaryType);
    if (info.fixedInfo)
        WriteFixedFileInfo(writer, *info.fixedInfo);
    if (!info.stringTables.isEmpty())
        WriteStringFileInfo(writer, info.stringTables);
    if (!info.translations.isEmpty())
        WriteVarFileInfo(writer, info.translations);
    writer.finish(start);
    return writer.bytes();
}

QString StringTableName(VersionTranslation translation)
{
    return QString::asprintf("%04X%04X", uint(translation.language), uint(translation.codePage));
}

qsizetype VersionBlockSize(QByteArrayView bytes)
{
    // Offsets are aligned relative to the start of the view, so the candidate must begin at its
    // first byte. Bytes after the block are ignored.
    const std::optional<Entry> root = ReadEntry(bytes, 0, bytes.size());
    // The root's key must match in exact case, unlike the keys of a query.
    if (!root || root->key != VersionInfoKey
        || (root->type != BinaryType && root->type != TextType))
        return 0;
    // The value is the fixed part or nothing; ReadEntry() cut it to the root's length.
    const bool valid =
        root->valueLength == 0
        || (root->valueLength == FixedFileInfoSize && ParseFixedFileInfo(root->value));
    return valid ? root->end : 0;
}

std::optional<QByteArrayView> QueryVersionValue(QByteArrayView block, QStringView subBlock)
{
    // With no path parts the loop does not run and the root's own value, the fixed part, is
    // returned.
    std::optional<Entry> entry = ReadEntry(block, 0, block.size());
    for (const QStringView key : subBlock.split(u'\\', Qt::SkipEmptyParts)) {
        if (!entry)
            break;
        entry = FindChild(block, *entry, key);
    }
    if (!entry)
        return std::nullopt;
    // The view points into the caller's block and is usable only as long as those bytes live. It
    // is empty, not nullopt, for an entry that exists without a value.
    return entry->value;
}

QString VersionText(QByteArrayView value)
{
    QString text;
    // Ends at the first zero or at the end of the value, whichever comes first; an odd last byte
    // is dropped.
    for (qsizetype at = 0; at + 2 <= value.size(); at += 2) {
        const quint16 unit = Word(value, at);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

QList<VersionTranslation> VersionTranslations(QByteArrayView value)
{
    QList<VersionTranslation> translations;
    // Only whole pairs are read, so 10 bytes give two translations and the last 2 are ignored.
    for (qsizetype at = 0; at + 4 <= value.size(); at += 4)
        translations.append({Word(value, at), Word(value, at + 2)});
    return translations;
}

std::optional<FixedFileInfo> ParseFixedFileInfo(QByteArrayView value)
{
    if (value.size() < FixedFileInfoSize || DWord(value, 0) != FixedFileInfoSignature)
        return std::nullopt;
    FixedFileInfo info;
    quint32 *const fields[] = {&info.fileVersionMS,    &info.fileVersionLS, &info.productVersionMS,
                               &info.productVersionLS, &info.fileFlagsMask, &info.fileFlags,
                               &info.fileOS,           &info.fileType,      &info.fileSubtype,
                               &info.fileDateMS,       &info.fileDateLS};
    // Skips the signature, checked above, and the structure version, which is not checked. The
    // eleven fields then run from offset 8 to 52, within the size already tested.
    qsizetype at = 8;
    for (quint32 *field : fields) {
        *field = DWord(value, at);
        at += 4;
    }
    return info;
}
