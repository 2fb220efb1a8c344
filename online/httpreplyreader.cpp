/*
 * Reads one HTTP/1 reply from bytes that arrive in pieces of any size. feed collects them in
 * m_pending and runs a state machine on m_part: Head until a blank line, then startBody picks a
 * fixed length, chunks or everything up to the close. Chunks go round ChunkSize, ChunkData and
 * ChunkEnd until a size of 0 leads to Trailers. Complete and Failed are final, and later calls
 * change nothing. The caller has to call finish when the connection closes, since a reply without
 * a length can complete in no other way.
 */
#include "online/httpreplyreader.h"

namespace {

// Lines of a chunk's framing and of trailers are short; a longer one is no HTTP.
constexpr qsizetype MaximumFramingLine = 1024;

bool isDigits(QByteArrayView text)
{
    // all_of is true of an empty text, so that is ruled out first.
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The last of a header's comma-separated tokens, in lower case.
QByteArray lastToken(const QByteArray &value)
{
    return value.split(',').last().trimmed().toLower();
}

} // namespace

HttpReplyReader::HttpReplyReader(qsizetype maximumBody)
    : m_maximumBody(maximumBody)
{
}

// The first header of that name counts; a missing one and an empty one look the same.
QByteArray HttpReplyReader::header(QByteArrayView name) const
{
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Ends the reading for good and drops the part of the body already read, so nothing is left that
// could be taken for a whole one. Returns the state so that callers can write "return fail(...)".
HttpReplyReader::State HttpReplyReader::fail(const QString &why)
{
    m_state = State::Failed;
    m_failure = why;
    m_pending.clear();
    m_body.clear();
    return m_state;
}

HttpReplyReader::State HttpReplyReader::failTooLong()
{
    return fail(u"the reply is longer than %1 bytes"_qs.arg(m_maximumBody));
}

// Takes LF as well as CR LF. Without a complete line it leaves m_pending alone, and the next feed
// tries again with more bytes.
bool HttpReplyReader::takeLine(QByteArray &line)
{
    const qsizetype end = m_pending.indexOf('\n');
    if (end < 0)
        return false;
    line = m_pending.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    m_pending.remove(0, end + 1);
    return true;
}

HttpReplyReader::State HttpReplyReader::feed(QByteArrayView bytes)
{
    if (m_state != State::Reading)
        return m_state;
    m_pending.append(bytes);
    while (m_state == State::Reading) {
        const qsizetype before = m_pending.size();
        switch (m_part) {
        case Part::Head:
        case Part::Trailers: {
            QByteArray line;
            if (!takeLine(line)) {
                // A line that never ends counts against the bound as it grows.
                if (m_headSize + m_pending.size() > MaximumHeaderSize)
                    return fail(
                        u"the reply's headers are longer than %1 bytes"_qs.arg(MaximumHeaderSize));
                return m_state;
            }
            // Counts the line with its ending. The sum runs on over interim replies, so a run of
            // them is bounded too.
            m_headSize += before - m_pending.size();
            if (m_headSize > MaximumHeaderSize)
                return fail(
                    u"the reply's headers are longer than %1 bytes"_qs.arg(MaximumHeaderSize));
            if (m_part == Part::Trailers) {
                if (line.isEmpty())
                    m_state = State::Complete;
                break;
            }
            if (!line.isEmpty()) {
                if (m_status == 0) {
                    // "HTTP/1.1 200 OK": three digits from 100 to 599.
                    const QList<QByteArray> parts = line.split(' ');
                    if (parts.size() < 2 || !parts[0].startsWith("HTTP/1.") || parts[1].size() != 3
                        || !isDigits(parts[1]) || parts[1][0] < '1' || parts[1][0] > '5')
                        return fail(u"the reply is no HTTP/1 reply"_qs);
                    m_status = parts[1].toInt();
                    break;
                }
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    return fail(u"the reply has a malformed header"_qs);
                m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                break;
            }
            if (m_status == 0)
                break; // blank lines before the status line
            // An interim reply (100 Continue) comes before the real one.
            if (m_status >= 100 && m_status <= 199) {
                // Status 0 makes the next line be read as a status line again.
                m_status = 0;
                m_headers.clear();
                break;
            }
            startBody();
            break;
        }
        case Part::FixedBody:
        case Part::ChunkData: {
            const qsizetype count = std::min(m_remaining, m_pending.size());
            if (count == 0 && m_remaining > 0)
                return m_state;
            appendBody(count);
            // appendBody may have failed on the bound, and that must not be overwritten with
            // Complete.
            if (m_state == State::Reading && m_remaining == 0) {
                if (m_part == Part::FixedBody)
                    m_state = State::Complete;
                else
                    m_part = Part::ChunkEnd;
            }
            break;
        }
        case Part::ChunkSize:
        case Part::ChunkEnd: {
            QByteArray line;
            if (!takeLine(line)) {
                if (m_pending.size() > MaximumFramingLine)
                    return fail(u"the reply's chunks are malformed"_qs);
                return m_state;
            }
            if (m_part == Part::ChunkEnd) {
                if (!line.isEmpty())
                    return fail(u"the reply's chunks are malformed"_qs);
                m_part = Part::ChunkSize;
                break;
            }
            // "1a2b;extension"
            const qsizetype extension = line.indexOf(';');
            const QByteArray size = (extension < 0 ? line : line.first(extension)).trimmed();
            bool valid = !size.isEmpty() && size.size() <= 8;
            // "1a2b" is 6699. The conversion takes a sign as well, hence the test for a negative
            // size.
            const qsizetype chunk = valid ? size.toLongLong(&valid, 16) : 0;
            if (!valid || chunk < 0)
                return fail(u"the reply's chunks are malformed"_qs);
            // Refused on the announced size, before the data comes.
            if (m_body.size() + chunk > m_maximumBody)
                return failTooLong();
            m_remaining = chunk;
            m_part = chunk == 0 ? Part::Trailers : Part::ChunkData;
            // The trailers get a count of their own, apart from the headers'.
            m_headSize = 0;
            break;
        }
        case Part::BodyToClose:
            // Has to return: the state stays Reading here, and the loop would never end.
            appendBody(m_pending.size());
            return m_state;
        }
    }
    return m_state;
}

HttpReplyReader::State HttpReplyReader::startBody()
{
    if (const QByteArray coding = header("Content-Encoding");
        !coding.isEmpty() && coding.toLower() != "identity")
        return fail(u"the reply is compressed (%1), which was not asked for"_qs.arg(
            QString::fromLatin1(coding)));
    // No body: the statuses that never have one.
    if (m_status == 204 || m_status == 304) {
        m_state = State::Complete;
        return m_state;
    }
    // Comes before Content-Length, so chunks win when a reply has both.
    if (const QByteArray coding = header("Transfer-Encoding"); !coding.isEmpty()) {
        if (lastToken(coding) != "chunked")
            return fail(u"the reply's transfer coding is unknown"_qs);
        m_part = Part::ChunkSize;
        return m_state;
    }
    if (const QByteArray length = header("Content-Length"); !length.isEmpty()) {
        // Digits alone, so a sign or a list such as "5, 5" is refused; 15 of them fit in 64 bits.
        bool valid = isDigits(length) && length.size() <= 15;
        const qsizetype size = valid ? length.toLongLong(&valid) : 0;
        if (!valid)
            return fail(u"the reply's length is malformed"_qs);
        if (size > m_maximumBody)
            return failTooLong();
        m_remaining = size;
        m_part = Part::FixedBody;
        if (size == 0)
            m_state = State::Complete;
        return m_state;
    }
    m_part = Part::BodyToClose;
    return m_state;
}

HttpReplyReader::State HttpReplyReader::appendBody(qsizetype count)
{
    if (m_body.size() + count > m_maximumBody)
        return failTooLong();
    m_body.append(m_pending.constData(), count);
    m_pending.remove(0, count);
    // With BodyToClose the bytes are not drawn from m_remaining; min keeps it from going below
    // zero.
    m_remaining -= std::min(m_remaining, count);
    return m_state;
}

HttpReplyReader::State HttpReplyReader::finish()
{
    if (m_state != State::Reading)
        return m_state;
    // Only a body without a known length may end with the connection; anywhere else the reply was
    // cut short.
    if (m_part == Part::BodyToClose) {
        m_state = State::Complete;
        return m_state;
    }
    // Status 0 also holds after an interim reply with nothing behind it.
    return fail(m_status == 0 ? u"the connection closed without a reply"_qs
                              : u"the connection closed before the reply ended"_qs);
}
