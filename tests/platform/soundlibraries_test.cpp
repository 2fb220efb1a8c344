#include "platform/soundengine.h"

#include "soundfiles.h"
#include "soundserver.h"
#include "tests/qtprint.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The libraries mapped into this process whose file names contain part.
QStringList mappedLibraries(const QString &part)
{
    QFile maps(u"/proc/self/maps"_qs);
    if (!maps.open(QIODevice::ReadOnly))
        return {u"(unreadable /proc/self/maps)"_qs};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.contains(part) && !found.contains(path))
            found << path;
    }
    return found;
}

// Its own process: once a format that needs libav has played, libav stays mapped for good.
// Playing the shipped sounds and the other formats that small decoders play must not map it, nor
// must a file that holds no sound: it brings libavcodec, libavfilter and their codec libraries,
// tens of MiB, for the whole run.
TEST(SoundLibrariesTest, CommonFormatsPlayWithoutLibav)
{
    QTemporaryDir inputs;
    QTemporaryDir outputs;
    ASSERT_TRUE(inputs.isValid() && outputs.isValid());
    qputenv("AMPELORA_SOUND_OUTPUT", QFile::encodeName(outputs.path()));
    const QDir shipped(QStringLiteral(AMPELORA_SOUNDS));
    QStringList files{shipped.filePath(u"sound-low.mp3"_qs),
                      shipped.filePath(u"sound-full.mp3"_qs)};
    for (const QString &name : {u"tone.mp1"_qs, u"tone.mp2"_qs, u"tone.ogg"_qs, u"tone.wav"_qs}) {
        files << inputs.filePath(name);
        ASSERT_TRUE(makeTone(files.last(), 0.3)) << name.toStdString();
    }
    files << inputs.filePath(u"text.mp3"_qs);
    QFile text(files.last());
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("not a sound\n") > 0);
    text.close();
    ASSERT_TRUE(mappedLibraries(u"libavcodec"_qs).isEmpty()) << "libav mapped before any sound";

    const std::unique_ptr<platform::SoundEngine> engine = platform::CreateSoundEngine();
    ASSERT_TRUE(engine->init());
    int failures = 0;
    engine->setFailureHandler([&failures](platform::SoundHandle, const QString &) { ++failures; });
    for (const QString &file : files) {
        const platform::SoundHandle stream = engine->createStream(file);
        ASSERT_NE(stream, 0U) << file.toStdString();
        engine->play(stream);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->streamCount() == 0; }, 30000));

    EXPECT_EQ(failures, 1) << "only the text fails";
    EXPECT_EQ(mappedLibraries(u"libavcodec"_qs), QStringList{});
}

// With a sound server, the sound goes to it, and ALSA's plugin and library, which GStreamer's
// automatic choice of a device loads for good, stay unmapped.
TEST(SoundLibrariesTest, PlaysThroughASoundServerWithoutAlsa)
{
    SoundServer server;
    if (!server.takeThisProcessSounds())
        GTEST_SKIP() << "no PulseAudio server could start here";
    QTemporaryDir inputs;
    ASSERT_TRUE(inputs.isValid());
    const QString tone = inputs.filePath(u"tone.wav"_qs);
    ASSERT_TRUE(makeTone(tone, 0.5));

    const std::unique_ptr<platform::SoundEngine> engine = platform::CreateSoundEngine();
    ASSERT_TRUE(engine->init());
    int failures = 0;
    engine->setFailureHandler([&failures](platform::SoundHandle, const QString &) { ++failures; });
    const platform::SoundHandle stream = engine->createStream(tone);
    ASSERT_NE(stream, 0U);
    engine->play(stream);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->streamCount() == 0; }, 30000));
    engine->shutdown();

    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(mappedLibraries(u"libpulse"_qs).isEmpty());
    EXPECT_EQ(mappedLibraries(u"libgstalsa"_qs), QStringList{});
    EXPECT_EQ(mappedLibraries(u"libasound"_qs), QStringList{});
}

} // namespace
