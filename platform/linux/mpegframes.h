#pragma once

#include <QByteArrayView>

namespace platform {

// Whether the length of an MPEG audio stream can be known before it is decoded, from its first
// bytes (after any ID3v2 tag): a Xing, Info or VBRI header tells the count of frames, and a
// constant bitrate lets it be worked out from the file's size. A Layer III stream with neither
// (average or variable bitrate without a header, as some encoders write) is not: a decoder that
// trusts a count worked out from its first frame stops early. Bytes in which no frame is found
// tell nothing against the stream.
bool MpegLengthKnown(QByteArrayView head);

} // namespace platform
