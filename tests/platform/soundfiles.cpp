#include "soundfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace {

// What the program printed on its error channel (sox prints its measures there), or nothing
// when it failed.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardError();
}

double statValue(const QString &stat, const QString &label)
{
    const QRegularExpression line(label + uR"(:\s*(\S+))"_qs);
    return line.match(stat).captured(1).toDouble();
}

// gst-launch-1.0 from the file input through the elements to the file output.
bool transcode(const QString &input, const QString &elements, const QString &output)
{
    QStringList arguments{u"-q"_qs, u"filesrc"_qs, u"location="_qs + input, u"!"_qs};
    arguments << elements.split(u' ') << u"!"_qs << u"filesink"_qs << u"location="_qs + output;
    return run(u"gst-launch-1.0"_qs, arguments).has_value();
}

bool soxTone(const QString &path, double seconds)
{
    // 16-bit: libcanberra reads no other WAV.
    return run(u"sox"_qs,
               {u"-n"_qs, u"-r"_qs, u"44100"_qs, u"-c"_qs, u"1"_qs, u"-b"_qs, u"16"_qs, path,
                u"synth"_qs, QString::number(seconds), u"sine"_qs, u"660"_qs, u"vol"_qs, u"0.5"_qs})
        .has_value();
}

class BitWriter
{
public:
    void put(unsigned value, int bits)
    {
        for (int bit = bits - 1; bit >= 0; --bit) {
            m_byte = static_cast<char>((m_byte << 1) | ((value >> bit) & 1U));
            if (++m_filled == 8) {
                m_bytes.append(m_byte);
                m_byte = 0;
                m_filled = 0;
            }
        }
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    char m_byte = 0;
    int m_filled = 0;
};

// MPEG-1 Layer I written by hand, since Debian has no encoder for it: mono, 48 kHz, 128 kbit/s,
// every frame holding the same samples in one subband, which decodes to a steady tone.
QByteArray mp1Tone(double seconds)
{
    constexpr int kRate = 48000;
    constexpr int kSamplesPerFrame = 384;
    constexpr int kFrameBytes = 128; // 12 * 128000 / 48000 slots of 4 bytes, never padded
    constexpr int kSubbands = 32;
    constexpr int kToneSubband = 2;
    const int frames = static_cast<int>(seconds * kRate / kSamplesPerFrame);
    QByteArray stream;
    for (int frame = 0; frame < frames; ++frame) {
        BitWriter writer;
        writer.put(0xFFF, 12); // frame sync
        writer.put(1, 1);      // MPEG-1
        writer.put(3, 2);      // Layer I
        writer.put(1, 1);      // no checksum
        writer.put(4, 4);      // 128 kbit/s
        writer.put(1, 2);      // 48 kHz
        writer.put(0, 2);      // no padding, no private bit
        writer.put(3, 2);      // one channel
        writer.put(0, 6);      // mode extension, copyright, original, emphasis
        for (int subband = 0; subband < kSubbands; ++subband)
            writer.put(subband == kToneSubband ? 3 : 0, 4); // 4-bit samples in one subband
        writer.put(6, 6);                                   // scale factor 0.5
        for (int sample = 0; sample < 12; ++sample)
            writer.put(0xE, 4);
        QByteArray bytes = writer.bytes();
        bytes.resize(kFrameBytes, '\0');
        stream += bytes;
    }
    return stream;
}

// sox's measures of what the effects in arguments end with.
std::optional<SoundMeasure> soxStat(const QStringList &arguments)
{
    const std::optional<QByteArray> stat = run(u"sox"_qs, arguments);
    if (!stat)
        return std::nullopt;
    const QString text = QString::fromUtf8(*stat);
    return SoundMeasure{statValue(text, uR"(Length \(seconds\))"_qs),
                        statValue(text, uR"(RMS\s+amplitude)"_qs)};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

std::optional<SoundMeasure> measureSound(const QString &path)
{
    return soxStat({path, u"-n"_qs, u"stat"_qs});
}

std::optional<SoundMeasure> measureHeard(const QString &path)
{
    const QStringList trim{u"silence"_qs, u"1"_qs, u"0.01"_qs, u"1%"_qs};
    return soxStat(QStringList{path, u"-n"_qs} + trim + QStringList{u"reverse"_qs} + trim
                   + QStringList{u"reverse"_qs, u"stat"_qs});
}

std::optional<SoundMeasure> measureDecoded(const QString &path, const QString &scratchFolder)
{
    const QString wav =
        QDir(scratchFolder).filePath(QFileInfo(path).fileName() + u".decoded.wav"_qs);
    if (!transcode(path, u"decodebin ! audioconvert ! wavenc"_qs, wav))
        return std::nullopt;
    return measureSound(wav);
}

bool makeTone(const QString &path, double seconds)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == u"mp1"_qs)
        return writeFile(path, mp1Tone(seconds));
    const QString encoder = suffix == u"ogg"_qs   ? u"vorbisenc ! oggmux"_qs
                            : suffix == u"mp2"_qs ? u"twolamemp2enc"_qs
                            : suffix == u"m4a"_qs ? u"avenc_aac ! mp4mux"_qs
                                                  : QString();
    if (encoder.isEmpty())
        return soxTone(path, seconds);
    const QString wav = path + u".wav"_qs;
    return soxTone(wav, seconds)
           && transcode(wav, u"wavparse ! audioconvert ! "_qs + encoder, path);
}
