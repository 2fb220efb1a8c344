#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

struct sf_private_tag;

namespace platform {

// A sound file as libsndfile decodes it: WAV, AIFF, FLAC, Ogg Vorbis and Opus, and MPEG audio
// layers I to III (mp1, mp2, mp3), as 16-bit samples, the channels of a frame side by side.
class SoundFileDecoder final
{
public:
    // Nothing when libsndfile cannot decode the file, or finds no sound in it.
    static std::unique_ptr<SoundFileDecoder> open(const QString &path);
    ~SoundFileDecoder();

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    int frameBytes() const { return m_channels * int(sizeof(qint16)); }

    // Decodes up to frames frames into samples, which holds frames * channels() values; the
    // frames decoded, 0 at the end of the sound or where the rest cannot be decoded.
    qint64 read(qint16 *samples, qint64 frames);
    // Back to the first frame; false when the file cannot seek.
    bool rewind();

private:
    SoundFileDecoder(sf_private_tag *file, int rate, int channels);
    Q_DISABLE_COPY_MOVE(SoundFileDecoder)

    sf_private_tag *const m_file;
    const int m_rate;
    const int m_channels;
};

} // namespace platform
