#include "platform/linux/soundfiledecoder.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// PulseAudio takes no more channels in one stream.
constexpr int kMostChannels = 32;

} // namespace

std::unique_ptr<SoundFileDecoder> SoundFileDecoder::open(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return nullptr;
    if (info.frames <= 0 || info.samplerate <= 0 || info.channels <= 0
        || info.channels > kMostChannels) {
        sf_close(file);
        return nullptr;
    }
    return std::unique_ptr<SoundFileDecoder>(
        new SoundFileDecoder(file, info.samplerate, info.channels, info.frames));
}

SoundFileDecoder::SoundFileDecoder(SNDFILE *file, int rate, int channels, qint64 frames)
    : m_file(file)
    , m_rate(rate)
    , m_channels(channels)
    , m_frames(frames)
{
}

SoundFileDecoder::SoundFileDecoder(std::shared_ptr<const DecodedSound> sound)
    : m_sound(std::move(sound))
    , m_rate(m_sound->rate)
    , m_channels(m_sound->channels)
    , m_frames(qint64(m_sound->samples.size()) / m_sound->channels)
{
}

SoundFileDecoder::~SoundFileDecoder()
{
    if (m_file)
        sf_close(m_file);
}

qint64 SoundFileDecoder::read(qint16 *samples, qint64 frames)
{
    if (!m_file) {
        const qint64 done = std::clamp<qint64>(m_frames - m_nextFrame, 0, frames);
        const auto first = m_sound->samples.begin() + m_nextFrame * m_channels;
        std::copy(first, first + done * m_channels, samples);
        m_nextFrame += done;
        return done;
    }
    const sf_count_t done = sf_readf_short(m_file, samples, frames);
    return done > 0 ? done : 0;
}

bool SoundFileDecoder::rewind()
{
    if (!m_file) {
        m_nextFrame = 0;
        return true;
    }
    return sf_seek(m_file, 0, SEEK_SET) == 0;
}

} // namespace platform
