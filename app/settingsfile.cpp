#include "settingsfile.h"

#include "platform/smallfile.h"
#include "platform/systemerror.h"

#include <QStringDecoder>

#include <limits>
#include <optional>
#include <utility>

namespace {

const QString SettingsSection = QStringLiteral("Settings");
constexpr char16_t ByteOrderMark = u'\uFEFF';
const QByteArray Utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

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
    platform::removeInterruptedReplaces(m_path);
    const platform::SmallFileContents file = platform::readSmallFile(m_path, MaximumFileSize);
    if (!file.exists)
        return;
    QString failure = file.failure;
    if (failure.isEmpty()) {
        if (std::optional<QString> text = settingsText(file.bytes, failure)) {
            m_text = std::move(*text);
            return;
        }
    }
    // Moved aside, the user can still recover the file.
    const QString badPath = m_path + u".bad"_qs;
    try {
        platform::moveFileAside(m_path, badPath);
    } catch (const SystemError &error) {
        throw SystemError::fromErrno(
            error.code(),
            u"Could not read the settings from \"%1\" (%2), nor move the file aside to \"%3\""_qs
                .arg(m_path, failure, badPath));
    }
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
        platform::replaceSmallFile(m_path, fileBytes(m_text));
    } catch (const SystemError &error) {
        throw SystemError::fromErrno(error.code(), u"Could not save the settings to \"%1\""_qs.arg(m_path));
    }
}
