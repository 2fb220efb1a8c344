#include "platform/linux/soundfiledecoder.h"

#include "platform/linux/mpegframes.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// PulseAudio takes no more channels in one stream.
constexpr int kMostChannels = 32;
// Of an MPEG file's frames after its tag, what tells whether its length is known.
constexpr qint64 kMpegHeadBytes = 64 * 1024;

// The MPEG file's first bytes after its ID3v2 tag, if it has one.
QByteArray mpegHead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray tag = file.read(10);
    qint64 start = 0;
    if (tag.size() == 10 && tag.startsWith("ID3")) {
        // Its size in four bytes of seven bits each, after the ten of the header, and a footer
        // of ten more where its flag says so.
        for (int index = 6; index < 10; ++index)
            start = (start << 7) | (static_cast<unsigned char>(tag[index]) & 0x7F);
        start += 10 + ((static_cast<unsigned char>(tag[5]) & 0x10) ? 10 : 0);
    }
    if (!file.seek(start))
        return {};
    return file.read(kMpegHeadBytes);
}

} // namespace

std::unique_ptr<SoundFileDecoder> SoundFileDecoder::open(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return nullptr;
    // libsndfile decodes no further than the count it announces, which for an MPEG stream that
    // does not tell its length is worked out short: GStreamer then plays it, to its end.
    if (info.frames <= 0 || info.samplerate <= 0 || info.channels <= 0
        || info.channels > kMostChannels
        || ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG
            && !MpegLengthKnown(mpegHead(path)))) {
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
