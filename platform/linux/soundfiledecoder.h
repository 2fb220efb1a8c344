#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

struct sf_private_tag;

namespace platform {

// The whole of a sound as decoded, for decoders that read it from memory.
struct DecodedSound
{
    int rate = 0;
    int channels = 0;
    std::vector<qint16> samples; // the channels of a frame side by side
};

// A sound file as libsndfile decodes it: WAV, AIFF, FLAC, Ogg Vorbis and Opus, and MPEG audio
// layers I to III (mp1, mp2, mp3), as 16-bit samples, the channels of a frame side by side; or a
// sound decoded before, read from memory.
class SoundFileDecoder final
{
public:
    // Nothing when libsndfile cannot decode the file, or finds no sound in it.
    static std::unique_ptr<SoundFileDecoder> open(const QString &path);
    explicit SoundFileDecoder(std::shared_ptr<const DecodedSound> sound);
    ~SoundFileDecoder();

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    int frameBytes() const { return m_channels * int(sizeof(qint16)); }
    // How many frames the file says it holds.
    qint64 frames() const { return m_frames; }

    // Decodes up to frames frames into samples, which holds frames * channels() values; the
    // frames decoded, 0 at the end of the sound or where the rest cannot be decoded.
    qint64 read(qint16 *samples, qint64 frames);
    // Back to the first frame; false when the file cannot seek.
    bool rewind();

private:
    SoundFileDecoder(sf_private_tag *file, int rate, int channels, qint64 frames);
    Q_DISABLE_COPY_MOVE(SoundFileDecoder)

    // One of the two: the file, or the sound in memory and the next frame to read of it.
    sf_private_tag *const m_file = nullptr;
    const std::shared_ptr<const DecodedSound> m_sound;
    qint64 m_nextFrame = 0;
    const int m_rate;
    const int m_channels;
    const qint64 m_frames;
};

} // namespace platform
