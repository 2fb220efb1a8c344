#include "platform/linux/soundclips.h"

#include <QFile>

#include <algorithm>

namespace platform {

namespace {

// Enough for every alert's own sound, and at most about 4 MiB in all (at 48 kHz in stereo); a
// longer sound, which a user may choose, is decoded as it plays.
constexpr qint64 kMostSecondsKept = 5;
constexpr size_t kMostClipsKept = 4;
// Decoded a piece at a time.
constexpr qint64 kPieceFrames = 4096;

} // namespace

bool SoundClips::FileStamp::operator==(const FileStamp &other) const
{
    return device == other.device && inode == other.inode && size == other.size
           && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
           && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::optional<SoundClips::FileStamp> SoundClips::stampOf(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

std::unique_ptr<SoundFileDecoder> SoundClips::open(const QString &path)
{
    // Taken before the file is read, so that a change while it is read shows next time.
    const std::optional<FileStamp> stamp = stampOf(path);
    const auto kept = std::find_if(m_clips.begin(), m_clips.end(),
                                   [&path](const Clip &clip) { return clip.path == path; });
    if (kept != m_clips.end()) {
        if (stamp && kept->stamp == *stamp)
            return std::make_unique<SoundFileDecoder>(kept->sound);
        m_clips.erase(kept);
    }

    std::unique_ptr<SoundFileDecoder> decoder = SoundFileDecoder::open(path);
    if (!decoder || !stamp)
        return decoder;
    const qint64 mostFrames = kMostSecondsKept * decoder->rate();
    if (decoder->frames() > mostFrames)
        return decoder;
    auto sound = std::make_shared<DecodedSound>();
    sound->rate = decoder->rate();
    sound->channels = decoder->channels();
    // The count the file gives may be an estimate: the sound ends where decoding does.
    sound->samples.reserve(size_t(decoder->frames() * decoder->channels()));
    std::vector<qint16> piece(size_t(kPieceFrames * decoder->channels()));
    qint64 frames = 0;
    while (const qint64 done = decoder->read(piece.data(), kPieceFrames)) {
        frames += done;
        if (frames > mostFrames)
            return decoder->rewind() ? std::move(decoder) : SoundFileDecoder::open(path);
        sound->samples.insert(sound->samples.end(), piece.begin(),
                              piece.begin() + done * decoder->channels());
    }
    // Nothing decodes: the decoder, at its end, plays that nothing as it would have.
    if (frames == 0)
        return decoder;
    sound->samples.shrink_to_fit();
    if (m_clips.size() == kMostClipsKept)
        m_clips.erase(m_clips.begin());
    m_clips.push_back({path, *stamp, sound});
    return std::make_unique<SoundFileDecoder>(std::move(sound));
}

} // namespace platform
