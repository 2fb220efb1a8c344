/*
 * Turns the bytes of a file into text, cuts text into lines and strips the ends of a piece of
 * text. The three functions keep no state; SplitLines and TrimSpacesAndControls expect text that
 * is already decoded.
 */
#include "textlines.h"

#include <QStringDecoder>

namespace {

struct ByteOrderMark
{
    QByteArrayView bytes;
    QStringConverter::Encoding encoding;
};

constexpr ByteOrderMark ByteOrderMarks[] = {
    {"\xEF\xBB\xBF", QStringConverter::Utf8},
    {"\xFF\xFE", QStringConverter::Utf16LE},
    {"\xFE\xFF", QStringConverter::Utf16BE},
};

// Covers U+0000 to U+0020 only; a no-break space, for one, is kept.
bool isSpaceOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

} // namespace

QString DecodeText(QByteArrayView bytes, QStringConverter::Encoding withoutMark)
{
    QStringConverter::Encoding encoding = withoutMark;
    for (const ByteOrderMark &mark : ByteOrderMarks) {
        if (bytes.startsWith(mark.bytes)) {
            encoding = mark.encoding;
            bytes = bytes.sliced(mark.bytes.size());
            break;
        }
    }
    // The mark is gone; a second one would be a character of the text, as any other.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, at - start).toString());
        // CR LF is one ending: "a\r\nb" gives two lines, while "a\n\nb" gives three, the middle
        // one empty.
        if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    // Text that ends in a line break adds no empty last line.
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

// The result is a view into the caller's characters, which must outlive it. Text of nothing but
// spaces becomes empty.
QStringView TrimSpacesAndControls(QStringView text)
{
    while (!text.isEmpty() && isSpaceOrControl(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpaceOrControl(text.back()))
        text.chop(1);
    return text;
}
