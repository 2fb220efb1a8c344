#include "canberrasoundfile.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>

namespace platform {

namespace {

// libcanberra refuses every size from this on, and a size of 0.
constexpr quint32 kSizeLimit = 64U * 1024U * 1024U;

bool sizeAccepted(quint32 size)
{
    return size > 0 && size < kSizeLimit;
}

// A little-endian 32-bit word read from file, nothing at the end of the file.
std::optional<quint32> readWord(QFile &file)
{
    const QByteArray bytes = file.read(4);
    if (bytes.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<quint32>(bytes.constData());
}

// The size of the next chunk with this identifier, skipping others from where the file stands.
// Chunks are not padded to even sizes here, as libcanberra does not pad them either.
std::optional<quint32> skipToChunk(QFile &file, const char (&identifier)[5])
{
    const quint32 wanted = qFromLittleEndian<quint32>(identifier);
    for (;;) {
        const std::optional<quint32> id = readWord(file);
        const std::optional<quint32> size = readWord(file);
        if (!id || !size || !sizeAccepted(*size))
            return std::nullopt;
        if (*id == wanted)
            return size;
        if (!file.seek(file.pos() + *size))
            return std::nullopt;
    }
}

// Returns whether the file starts as RIFF/WAVE, and in accepted whether libcanberra plays it.
bool readsWave(QFile &file, bool &accepted)
{
    accepted = false;
    const std::optional<quint32> riff = readWord(file);
    const std::optional<quint32> riffSize = readWord(file);
    const std::optional<quint32> wave = readWord(file);
    if (!wave || *riff != qFromLittleEndian<quint32>("RIFF")
        || *wave != qFromLittleEndian<quint32>("WAVE"))
        return false;
    if (!sizeAccepted(*riffSize) || skipToChunk(file, "fmt ") != 16U)
        return true;
    std::array<char, 16> format;
    if (file.read(format.data(), format.size()) != qint64(format.size()))
        return true;
    const quint16 pcm = 1;
    const quint16 tag = qFromLittleEndian<quint16>(format.data());
    const quint16 channels = qFromLittleEndian<quint16>(format.data() + 2);
    const quint32 rate = qFromLittleEndian<quint32>(format.data() + 4);
    const quint16 bits = qFromLittleEndian<quint16>(format.data() + 14);
    if (tag != pcm || channels == 0 || rate == 0 || (bits != 8 && bits != 16))
        return true;
    const std::optional<quint32> dataSize = skipToChunk(file, "data");
    accepted = dataSize && *dataSize % (bits / 8U) == 0;
    return true;
}

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

std::size_t readVorbis(void *buffer, std::size_t size, std::size_t count, void *file)
{
    return std::fread(buffer, size, count, static_cast<std::FILE *>(file));
}

int seekVorbis(void *file, ogg_int64_t offset, int whence)
{
    return fseeko(static_cast<std::FILE *>(file), offset, whence);
}

long tellVorbis(void *file)
{
    return std::ftell(static_cast<std::FILE *>(file));
}

bool readsVorbis(const QString &path)
{
    const std::unique_ptr<std::FILE, FileCloser> file(
        std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file)
        return false;
    // The file stays ours: vorbisfile is given no close function.
    const ov_callbacks callbacks{readVorbis, seekVorbis, nullptr, tellVorbis};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(file.get(), &vorbis, nullptr, 0, callbacks) != 0)
        return false;
    const ogg_int64_t samples = ov_pcm_total(&vorbis, -1);
    ov_clear(&vorbis);
    return samples >= 0 && samples * 2 <= ogg_int64_t{kSizeLimit};
}

} // namespace

bool canberraReadsSoundFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool accepted = false;
    // Like libcanberra, only a file that does not even start as a WAV is tried as Ogg Vorbis.
    if (readsWave(file, accepted))
        return accepted;
    file.close();
    return readsVorbis(path);
}

} // namespace platform
