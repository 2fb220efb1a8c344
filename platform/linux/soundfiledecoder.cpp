#include "platform/linux/soundfiledecoder.h"

#include <QFile>

#include <sndfile.h>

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
        new SoundFileDecoder(file, info.samplerate, info.channels));
}

SoundFileDecoder::SoundFileDecoder(SNDFILE *file, int rate, int channels)
    : m_file(file)
    , m_rate(rate)
    , m_channels(channels)
{
}

SoundFileDecoder::~SoundFileDecoder()
{
    sf_close(m_file);
}

qint64 SoundFileDecoder::read(qint16 *samples, qint64 frames)
{
    const sf_count_t done = sf_readf_short(m_file, samples, frames);
    return done > 0 ? done : 0;
}

bool SoundFileDecoder::rewind()
{
    return sf_seek(m_file, 0, SEEK_SET) == 0;
}

} // namespace platform
