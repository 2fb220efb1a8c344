#include "platform/linux/soundclips.h"
#include "platform/linux/soundfiledecoder.h"

#include "soundfiles.h"
#include "tests/namedcases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::SoundClips;
using platform::SoundFileDecoder;

struct Decoded
{
    std::vector<qint16> samples;
    int rate = 0;
    int channels = 0;

    double seconds() const { return double(samples.size()) / channels / rate; }
    double rms() const
    {
        double sum = 0;
        for (const qint16 sample : samples)
            sum += double(sample) * sample;
        return samples.empty() ? 0 : std::sqrt(sum / double(samples.size())) / 32768.0;
    }
};

// The whole file, read in the odd-sized pieces a sound server asks for.
Decoded decodeAll(SoundFileDecoder &decoder)
{
    Decoded decoded{{}, decoder.rate(), decoder.channels()};
    std::vector<qint16> piece(size_t(1237 * decoder.channels()));
    while (const qint64 frames = decoder.read(piece.data(), 1237))
        decoded.samples.insert(decoded.samples.end(), piece.begin(),
                               piece.begin() + frames * decoder.channels());
    return decoded;
}

class SoundFileDecoderTest : public testing::TestWithParam<const char *>
{
protected:
    void SetUp() override { ASSERT_TRUE(inputs.isValid() && scratch.isValid()); }

    // The shipped sound of that name, else a tone of 0.6 s made in that format.
    QString input() const
    {
        const QString name = QString::fromUtf8(GetParam());
        const QString shipped = QDir(QStringLiteral(AMPELORA_SOUNDS)).filePath(name);
        if (QFileInfo::exists(shipped))
            return shipped;
        const QString path = inputs.filePath(name);
        EXPECT_TRUE(makeTone(path, 0.6)) << name.toStdString();
        return path;
    }

    QTemporaryDir inputs;
    QTemporaryDir scratch;
};

// What libsndfile decodes is what GStreamer decodes of the same file: as long, as loud.
TEST_P(SoundFileDecoderTest, DecodesAsLongAndAsLoudAsGstreamer)
{
    const QString path = input();
    const std::optional<SoundMeasure> expected = measureDecoded(path, scratch.path());
    ASSERT_TRUE(expected) << path.toStdString();
    const std::unique_ptr<SoundFileDecoder> decoder = SoundFileDecoder::open(path);
    ASSERT_TRUE(decoder) << path.toStdString();

    const Decoded decoded = decodeAll(*decoder);

    EXPECT_GT(decoded.rms(), 0.01);
    EXPECT_NEAR(decoded.seconds(), expected->seconds, 0.05) << "seconds";
    EXPECT_NEAR(decoded.rms(), expected->rms, expected->rms * 0.1) << "RMS amplitude";
}

// Stopping a sound takes it back to its start: the same sound comes again, as long and as loud
// (an MPEG decoder's filters start afresh there, so its first samples may differ a little).
TEST_P(SoundFileDecoderTest, RewindsToTheSameSound)
{
    const std::unique_ptr<SoundFileDecoder> decoder = SoundFileDecoder::open(input());
    ASSERT_TRUE(decoder);
    const Decoded first = decodeAll(*decoder);
    ASSERT_TRUE(decoder->rewind());
    const Decoded again = decodeAll(*decoder);
    EXPECT_EQ(again.samples.size(), first.samples.size());
    EXPECT_NEAR(again.rms(), first.rms(), first.rms() * 0.01);
}

// A sound kept decoded is, each time it is opened again and after a rewind, what the file decodes
// to.
TEST_P(SoundFileDecoderTest, KeptSoundIsWhatTheFileDecodesTo)
{
    const QString path = input();
    const std::unique_ptr<SoundFileDecoder> file = SoundFileDecoder::open(path);
    ASSERT_TRUE(file);
    const Decoded expected = decodeAll(*file);
    SoundClips clips;
    for (int opened = 0; opened < 3; ++opened) {
        SCOPED_TRACE(opened);
        const std::unique_ptr<SoundFileDecoder> kept = clips.open(path);
        ASSERT_TRUE(kept);
        const Decoded decoded = decodeAll(*kept);
        EXPECT_EQ(decoded.rate, expected.rate);
        EXPECT_EQ(decoded.channels, expected.channels);
        EXPECT_EQ(decoded.samples, expected.samples);
        ASSERT_TRUE(kept->rewind());
        EXPECT_EQ(decodeAll(*kept).samples, expected.samples);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundFileDecoderTest,
                         testing::Values("sound-low.mp3", "sound-full.mp3", "tone.wav", "tone.aiff",
                                         "tone.ogg", "tone.flac", "tone.mp1", "tone.mp2"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// An MP3 of an average bitrate, as GStreamer's LAME encoder writes it: without a header that
// tells its length unless xingmux adds one.
bool makeAverageBitrateMp3(const QString &path, bool header)
{
    QProcess encoder;
    encoder.start(u"gst-launch-1.0"_qs,
                  QStringList{u"-q"_qs, u"audiotestsrc"_qs, u"num-buffers=130"_qs,
                              u"samplesperbuffer=1024"_qs, u"wave=white-noise"_qs, u"!"_qs,
                              u"audio/x-raw,rate=44100,channels=2"_qs, u"!"_qs, u"audioconvert"_qs,
                              u"!"_qs, u"lamemp3enc"_qs, u"target=bitrate"_qs, u"bitrate=96"_qs,
                              u"cbr=false"_qs}
                      + (header ? QStringList{u"!"_qs, u"xingmux"_qs} : QStringList{})
                      + QStringList{u"!"_qs, u"filesink"_qs, u"location="_qs + path});
    return encoder.waitForFinished(30000) && encoder.exitCode() == 0;
}

// libsndfile stops at the length it works out of such a file's first frame, far too short: the
// file is left to GStreamer, which plays it to its end. With the header it decodes whole.
TEST(SoundFileDecoderLengthTest, AnMp3ThatDoesNotTellItsLengthIsLeftToGstreamer)
{
    QTemporaryDir inputs;
    ASSERT_TRUE(inputs.isValid());
    const QString without = inputs.filePath(u"abr.mp3"_qs);
    const QString with = inputs.filePath(u"abr-xing.mp3"_qs);
    ASSERT_TRUE(makeAverageBitrateMp3(without, false));
    ASSERT_TRUE(makeAverageBitrateMp3(with, true));
    EXPECT_EQ(SoundFileDecoder::open(without), nullptr);
    const std::unique_ptr<SoundFileDecoder> decoder = SoundFileDecoder::open(with);
    ASSERT_TRUE(decoder);
    EXPECT_NEAR(decodeAll(*decoder).seconds(), 130 * 1024 / 44100.0, 0.1);
}

// What libsndfile cannot decode is left to GStreamer: AAC, and files that hold no sound.
TEST(SoundFileDecoderRefusalTest, OpensNothingItCannotDecode)
{
    QTemporaryDir inputs;
    ASSERT_TRUE(inputs.isValid());
    const QString aac = inputs.filePath(u"tone.m4a"_qs);
    ASSERT_TRUE(makeTone(aac, 0.3));
    const QString empty = inputs.filePath(u"empty.wav"_qs);
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    const QString text = inputs.filePath(u"words.mp3"_qs);
    QFile words(text);
    ASSERT_TRUE(words.open(QIODevice::WriteOnly));
    words.write(QByteArray("Not a sound, only words.\n").repeated(200));
    words.close();
    const QString silentWav = inputs.filePath(u"nothing.wav"_qs);
    ASSERT_TRUE(makeTone(silentWav, 0.3));
    // A WAV header that announces no frames at all.
    QFile header(silentWav);
    ASSERT_TRUE(header.open(QIODevice::ReadWrite));
    header.resize(44);
    header.close();

    SoundClips clips;
    for (const QString &path : {aac, empty, text, silentWav, inputs.filePath(u"gone.wav"_qs)}) {
        EXPECT_EQ(SoundFileDecoder::open(path), nullptr) << path.toStdString();
        EXPECT_EQ(clips.open(path), nullptr) << path.toStdString();
    }
}

timespec changeTime(const QString &path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_ctim;
}

// Waits until the file system's clock, which moves a few milliseconds at a time, has passed the
// file's last change, so that a change made now has a time of its own.
void waitForTheClockToPass(const QString &path)
{
    const timespec changed = changeTime(path);
    const QString probe = path + u".probe"_qs;
    timespec probed{};
    do {
        QFile file(probe);
        file.open(QIODevice::WriteOnly);
        file.write("x");
        file.close();
        probed = changeTime(probe);
    } while (std::tie(probed.tv_sec, probed.tv_nsec) <= std::tie(changed.tv_sec, changed.tv_nsec));
    QFile::remove(probe);
}

enum class Change {
    Rewritten,
    Removed,
    // The same length, its second half silenced: what an editor saving in place may do.
    RewrittenInPlace,
    // The same, with its modification time set back as `touch -r` or `rsync --inplace -t` do.
    RewrittenInPlaceWithItsTimeKept,
};

struct ChangeCase
{
    const char *name;
    Change change;
};

void change(const QString &path, Change change)
{
    switch (change) {
    case Change::Rewritten:
        ASSERT_TRUE(makeTone(path, 0.3));
        return;
    case Change::Removed:
        ASSERT_TRUE(QFile::remove(path));
        return;
    case Change::RewrittenInPlace:
    case Change::RewrittenInPlaceWithItsTimeKept:
        break;
    }
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(file.size() / 2));
    file.write(QByteArray(file.size() - file.size() / 2, '\0'));
    file.close();
    if (change == Change::RewrittenInPlaceWithItsTimeKept) {
        const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
}

class SoundClipsChangeTest : public testing::TestWithParam<ChangeCase>
{
};

// A file that changes or goes after its sound was kept is heard as it is now, however it changed.
TEST_P(SoundClipsChangeTest, FileIsHeardAsItIsNow)
{
    QTemporaryDir inputs;
    ASSERT_TRUE(inputs.isValid());
    const QString path = inputs.filePath(u"changed.wav"_qs);
    ASSERT_TRUE(makeTone(path, 0.6));
    SoundClips clips;
    const std::unique_ptr<SoundFileDecoder> first = clips.open(path);
    ASSERT_TRUE(first);
    const Decoded before = decodeAll(*first);
    waitForTheClockToPass(path);

    change(path, GetParam().change);

    const std::unique_ptr<SoundFileDecoder> file = SoundFileDecoder::open(path);
    const std::unique_ptr<SoundFileDecoder> kept = clips.open(path);
    ASSERT_EQ(kept == nullptr, file == nullptr);
    if (!file)
        return;
    const Decoded now = decodeAll(*file);
    ASSERT_NE(now.samples, before.samples) << "the change changed no sound";
    EXPECT_TRUE(decodeAll(*kept).samples == now.samples) << "the sound kept from before";
}

INSTANTIATE_TEST_SUITE_P(Changes, SoundClipsChangeTest,
                         testing::Values(ChangeCase{"Rewritten", Change::Rewritten},
                                         ChangeCase{"Removed", Change::Removed},
                                         ChangeCase{"RewrittenInPlace", Change::RewrittenInPlace},
                                         ChangeCase{"RewrittenInPlaceWithItsTimeKept",
                                                    Change::RewrittenInPlaceWithItsTimeKept}),
                         caseName<ChangeCase>);

// A sound too long to keep plays whole, as do several kept at once.
TEST(SoundClipsTest, LongAndSeveralSoundsPlayWhole)
{
    QTemporaryDir inputs;
    ASSERT_TRUE(inputs.isValid());
    SoundClips clips;
    const auto secondsOf = [&clips](const QString &path) {
        const std::unique_ptr<SoundFileDecoder> decoder = clips.open(path);
        return decoder ? decodeAll(*decoder).seconds() : -1.0;
    };
    const QString longSound = inputs.filePath(u"long.wav"_qs);
    ASSERT_TRUE(makeTone(longSound, 6));
    for (int opened = 0; opened < 2; ++opened)
        EXPECT_NEAR(secondsOf(longSound), 6, 0.01);

    std::vector<QString> several;
    for (int made = 0; made < 6; ++made) {
        several.push_back(inputs.filePath(QString::number(made) + u".wav"_qs));
        ASSERT_TRUE(makeTone(several.back(), 0.1 * (made + 1)));
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t made = 0; made < several.size(); ++made)
            EXPECT_NEAR(secondsOf(several[made]), 0.1 * double(made + 1), 0.01) << made;
    }
}

} // namespace
