// Fuzzes the look at an MPEG file's first bytes with any bytes: it reads none past their end,
// ends, and gives the same answer twice; bytes that hold no 0xFF, where no frame can start, never
// count against the stream.
#include "platform/linux/mpegframes.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A copy of its own size, so that the address sanitizer sees a read past the end.
    const std::vector<char> bytes(data, data + size);
    const QByteArrayView head(bytes.data(), qsizetype(bytes.size()));
    const bool known = platform::MpegLengthKnown(head);
    if (known != platform::MpegLengthKnown(head)) {
        std::fprintf(stderr, "mpeg frames: two answers for the same bytes\n");
        std::abort();
    }
    if (!known && std::memchr(data, 0xFF, size) == nullptr) {
        std::fprintf(stderr, "mpeg frames: a stream without a frame counted against\n");
        std::abort();
    }
    return 0;
}
