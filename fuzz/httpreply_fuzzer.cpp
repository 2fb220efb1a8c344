// Fuzzes the reader of server replies with any bytes: it never holds more than its bounds, and
// the bytes read in one piece or a byte at a time give the same reply.

#include "online/httpreplyreader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr qsizetype MaximumBody = 4096;

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "http reply: %s\n", what);
        std::abort();
    }
}

HttpReplyReader readInPieces(QByteArrayView bytes, qsizetype pieceSize)
{
    HttpReplyReader reader(MaximumBody);
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        reader.feed(bytes.sliced(at, std::min(pieceSize, bytes.size() - at)));
        check(reader.body().size() <= MaximumBody, "the body passed its bound");
    }
    reader.finish();
    return reader;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const HttpReplyReader whole = readInPieces(bytes, bytes.size() + 1);
    const HttpReplyReader bytewise = readInPieces(bytes, 1);
    check(whole.state() == bytewise.state(), "the pieces changed the outcome");
    if (whole.state() == HttpReplyReader::State::Complete) {
        check(whole.status() == bytewise.status(), "the pieces changed the status");
        check(whole.body() == bytewise.body(), "the pieces changed the body");
        check(whole.status() >= 200 && whole.status() <= 599, "a complete reply without a status");
    } else {
        check(whole.state() == HttpReplyReader::State::Failed, "unfinished after the close");
        check(whole.body().isEmpty(), "a failed reply kept its body");
    }
    return 0;
}
