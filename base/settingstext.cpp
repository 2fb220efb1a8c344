#include "settingstext.h"

#include <QStringDecoder>

namespace {

const QString SettingsSection = QStringLiteral("Settings");
constexpr char16_t ByteOrderMark = u'\uFEFF';
const QByteArray Utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// Lines ending in LF, classified the way any INI reader would.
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
            section = line.name.compare(SettingsSection, Qt::CaseInsensitive) == 0
                          ? Section::Settings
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

} // namespace

std::optional<SettingsText> SettingsText::fromFileBytes(QByteArrayView bytes, QString &failure)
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
    SettingsText text;
    text.m_text = keptText(decoded);
    // Keys before any section would go unread, and lost at the next save's rewrite.
    if (scanText(text.m_text, {}).keyOutsideSection) {
        failure = u"it holds keys outside any section"_qs;
        return std::nullopt;
    }
    return text;
}

QByteArray SettingsText::fileBytes() const
{
    const QByteArray utf8 = m_text.toUtf8();
    QByteArray bytes = Utf8ByteOrderMark;
    bytes.reserve(bytes.size() + utf8.size() + m_text.count(u'\n'));
    for (const char c : utf8) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

std::optional<QString> SettingsText::value(QStringView key) const
{
    const Scan scan = scanText(m_text, key);
    return scan.found ? std::optional<QString>(scan.found->value.toString()) : std::nullopt;
}

void SettingsText::setValue(const QString &key, const QString &value)
{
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
