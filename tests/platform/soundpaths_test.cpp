#include "platform/soundengine.h"

#include "soundfiles.h"
#include "soundserver.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Its own process, so that nothing started GStreamer before. Reading GStreamer's registry and
// loading its plugins takes MiB for the rest of the run; the shipped sounds and the common
// formats play without it.
bool gstreamerUsed()
{
    QFile maps(u"/proc/self/maps"_qs);
    return gst_is_initialized() || !maps.open(QIODevice::ReadOnly)
           || maps.readAll().contains("/gstreamer-1.0/");
}

int threadCount()
{
    return int(QDir(u"/proc/self/task"_qs).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class SoundPathsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inputs.isValid());
        ASSERT_FALSE(gstreamerUsed());
    }

    // Starts the engine and plays every file, all at once; false when one did not end.
    bool playAll(const QStringList &files)
    {
        if (!engine->init())
            return false;
        engine->setFailureHandler(
            [this](platform::SoundHandle, const QString &path) { failed << path; });
        for (const QString &file : files) {
            const platform::SoundHandle stream = engine->createStream(file);
            if (stream == 0)
                return false;
            engine->play(stream);
        }
        return QTest::qWaitFor([&] { return engine->streamCount() == 0; }, 30000);
    }

    QString tone(const QString &name, double seconds)
    {
        const QString path = inputs.filePath(name);
        EXPECT_TRUE(makeTone(path, seconds)) << name.toStdString();
        return path;
    }

    QTemporaryDir inputs;
    std::unique_ptr<platform::SoundEngine> engine = platform::CreateSoundEngine();
    QStringList failed;
};

TEST_F(SoundPathsTest, ShippedSoundsAndCommonFormatsPlayWithoutGstreamer)
{
    QTemporaryDir outputs;
    ASSERT_TRUE(outputs.isValid());
    qputenv("AMPELORA_SOUND_OUTPUT", QFile::encodeName(outputs.path()));
    const QDir shipped(QStringLiteral(AMPELORA_SOUNDS));
    QStringList files{shipped.filePath(u"sound-low.mp3"_qs),
                      shipped.filePath(u"sound-full.mp3"_qs)};
    for (const QString &name : {u"tone.wav"_qs, u"tone.aiff"_qs, u"tone.ogg"_qs, u"tone.flac"_qs,
                                u"tone.mp1"_qs, u"tone.mp2"_qs})
        files << tone(name, 0.3);

    ASSERT_TRUE(playAll(files));

    EXPECT_EQ(failed, QStringList{});
    EXPECT_EQ(QDir(outputs.path()).entryList(QDir::Files).size(), files.size());
    EXPECT_FALSE(gstreamerUsed());
}

// Through a sound server of the test's own: the sounds are heard there, together and whole, and
// later sounds start no thread of their own.
TEST_F(SoundPathsTest, SoundsReachTheServerWholeOnAKeptThread)
{
    SoundServer server;
    if (!server.takeThisProcessSounds())
        GTEST_SKIP() << "no PulseAudio server could start here";
    const QString recording = inputs.filePath(u"heard.wav"_qs);
    ASSERT_TRUE(server.startRecording(recording));
    const QString shortTone = tone(u"short.wav"_qs, 0.5);
    const QString longTone = tone(u"long.ogg"_qs, 1.5);

    ASSERT_TRUE(playAll({longTone, shortTone}));
    const int threads = threadCount();
    ASSERT_TRUE(playAll({shortTone}));
    ASSERT_TRUE(playAll({shortTone}));
    QTest::qWait(300);
    server.stopRecording();

    EXPECT_EQ(failed, QStringList{});
    EXPECT_EQ(threadCount(), threads);
    EXPECT_FALSE(gstreamerUsed());
    const std::optional<SoundMeasure> heard = measureHeard(recording);
    ASSERT_TRUE(heard);
    EXPECT_GT(heard->rms, 0.01);
    // The long tone whole, with the short one inside it, then the two short ones after.
    EXPECT_GT(heard->seconds, 1.5 + 2 * 0.5 - 0.1);
}

} // namespace
