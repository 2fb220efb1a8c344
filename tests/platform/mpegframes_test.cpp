// Whether an MPEG audio stream's length can be known from its first frames.
#include "platform/linux/mpegframes.h"

#include "tests/namedcases.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace {

// An MPEG-1 Layer III frame at 44.1 kHz, stereo unless mono, of the bitrate index given
// (9: 128 kbit/s, 11: 192 kbit/s), its payload zero but for a tag at offset.
QByteArray frame(int bitrateIndex, bool mono = false, const char *tag = nullptr, int offset = 0)
{
    static constexpr int Kbps[] = {0,   32,  40,  48,  56,  64,  80, 96,
                                   112, 128, 160, 192, 224, 256, 320};
    QByteArray bytes(144000 * Kbps[bitrateIndex] / 44100, '\0');
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFB); // MPEG-1, Layer III, no CRC
    bytes[2] = char(bitrateIndex << 4);
    bytes[3] = char(mono ? 0xC0 : 0x00);
    if (tag)
        bytes.replace(offset, 4, tag);
    return bytes;
}

QByteArray frames(const std::vector<int> &bitrateIndexes)
{
    QByteArray bytes;
    for (const int index : bitrateIndexes)
        bytes.append(frame(index));
    return bytes;
}

struct Stream
{
    const char *name;
    QByteArray head;
    bool known;
};

class MpegFramesTest : public testing::TestWithParam<Stream>
{
};

TEST_P(MpegFramesTest, LengthIsKnownFromAHeaderOrAConstantBitrate)
{
    EXPECT_EQ(platform::MpegLengthKnown(GetParam().head), GetParam().known);
}

// The Xing or Info tag follows the side information: 32 bytes in stereo, 17 in mono.
INSTANTIATE_TEST_SUITE_P(
    Streams, MpegFramesTest,
    testing::Values(
        Stream{"ConstantBitrate", frames({9, 9, 9, 9, 9}), true},
        Stream{"VariableBitrateWithoutAHeader", frames({9, 9, 11, 9, 7}), false},
        Stream{"VariableBitrateWithXing", frame(9, false, "Xing", 36).append(frames({9, 11, 7})),
               true},
        Stream{"VariableBitrateWithInfo", frame(9, false, "Info", 36).append(frames({9, 11, 7})),
               true},
        Stream{"MonoWithXing", frame(9, true, "Xing", 21).append(frames({9, 11, 7})), true},
        Stream{"XingWhereMonoHasItButStereo",
               frame(9, false, "Xing", 21).append(frames({9, 11, 7})), false},
        Stream{"VariableBitrateWithVbri", frame(9, false, "VBRI", 36).append(frames({9, 11, 7})),
               true},
        // Bytes before the first frame, and a false sync among them that no frame follows.
        Stream{"AfterJunk", QByteArray("\xFF\xFB\x90\x00junk", 8).append(frames({9, 11, 9})),
               false},
        Stream{"NoFrameAtAll", QByteArray("Not a sound, only words.\n").repeated(20), true},
        Stream{"Empty", QByteArray(), true}),
    caseName<Stream>);

} // namespace
