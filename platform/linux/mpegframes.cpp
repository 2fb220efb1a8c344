#include "platform/linux/mpegframes.h"

#include <algorithm>
#include <array>
#include <optional>

namespace platform {

namespace {

// Frames looked at past the first: enough to tell a bitrate that changes from one that does not.
constexpr int FramesCompared = 100;
// How far into the bytes the first frame is looked for.
constexpr qsizetype SyncSearch = 4096;

enum class Version { Mpeg1, Mpeg2, Mpeg25 };

struct FrameHeader
{
    Version version;
    int layer; // 1 to 3
    int bitrateIndex;
    int sampleRate;
    bool padding;
    bool mono;
};

std::optional<FrameHeader> headerAt(QByteArrayView bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return std::nullopt;
    const auto byte = [&](qsizetype index) {
        return static_cast<unsigned char>(bytes[at + index]);
    };
    if (byte(0) != 0xFF || (byte(1) & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (byte(1) >> 3) & 3;
    const int layerBits = (byte(1) >> 1) & 3;
    const int bitrateIndex = byte(2) >> 4;
    const int rateIndex = (byte(2) >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15
        || rateIndex == 3)
        return std::nullopt;
    static constexpr std::array<int, 3> Mpeg1Rates{44100, 48000, 32000};
    const Version version = versionBits == 3   ? Version::Mpeg1
                            : versionBits == 2 ? Version::Mpeg2
                                               : Version::Mpeg25;
    const int divisor = version == Version::Mpeg1 ? 1 : version == Version::Mpeg2 ? 2 : 4;
    return FrameHeader{version,
                       4 - layerBits,
                       bitrateIndex,
                       Mpeg1Rates[size_t(rateIndex)] / divisor,
                       ((byte(2) >> 1) & 1) != 0,
                       (byte(3) >> 6) == 3};
}

// A Layer III frame's length in bytes.
qsizetype layer3Length(const FrameHeader &header)
{
    static constexpr std::array<int, 15> Mpeg1Kbps{0,   32,  40,  48,  56,  64,  80, 96,
                                                   112, 128, 160, 192, 224, 256, 320};
    static constexpr std::array<int, 15> Mpeg2Kbps{0,  8,  16, 24,  32,  40,  48, 56,
                                                   64, 80, 96, 112, 128, 144, 160};
    const bool mpeg1 = header.version == Version::Mpeg1;
    const int kbps = (mpeg1 ? Mpeg1Kbps : Mpeg2Kbps)[size_t(header.bitrateIndex)];
    return (mpeg1 ? 144000 : 72000) * kbps / header.sampleRate + (header.padding ? 1 : 0);
}

// The first frame: a header that another header follows where its length ends, so that bytes of
// a tag or a picture that happen to look like a header are not taken for one.
std::optional<qsizetype> firstFrame(QByteArrayView head)
{
    for (qsizetype at = 0; at < std::min(head.size(), SyncSearch); ++at) {
        const auto header = headerAt(head, at);
        if (!header)
            continue;
        if (header->layer != 3 || headerAt(head, at + layer3Length(*header)))
            return at;
    }
    return std::nullopt;
}

bool holds(QByteArrayView head, qsizetype at, const char *tag)
{
    return at >= 0 && at + 4 <= head.size() && head.sliced(at, 4) == QByteArrayView(tag, 4);
}

} // namespace

bool MpegLengthKnown(QByteArrayView head)
{
    const auto first = firstFrame(head);
    if (!first)
        return true;
    const FrameHeader header = *headerAt(head, *first);
    // Layers I and II are written at a constant bitrate in practice.
    if (header.layer != 3)
        return true;
    const bool mpeg1 = header.version == Version::Mpeg1;
    const qsizetype sideInfo = mpeg1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
    const qsizetype xing = *first + 4 + sideInfo;
    if (holds(head, xing, "Xing") || holds(head, xing, "Info") || holds(head, *first + 36, "VBRI"))
        return true;
    qsizetype at = *first;
    for (int frame = 0; frame < FramesCompared; ++frame) {
        const auto next = headerAt(head, at);
        if (!next)
            break;
        if (next->bitrateIndex != header.bitrateIndex)
            return false;
        at += layer3Length(*next);
    }
    return true;
}

} // namespace platform
