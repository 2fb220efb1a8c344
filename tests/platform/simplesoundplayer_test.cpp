#include "platform/simplesoundplayer.h"

#include "soundfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

const QString kThemeFolder = u"/usr/share/sounds/freedesktop/stereo/"_qs;

// ALSA writes a WAV's sizes when it closes the file: until then the RIFF size is not the file's.
bool wavClosed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(8);
    return header.size() == 8 && header.startsWith("RIFF")
           && qFromLittleEndian<quint32>(header.constData() + 4) + 8 == file.size();
}

enum class Text { EventName, SoundFile, NotASoundFile, Nothing };

struct PlayCase
{
    const char *name;
    Text text;
    const char *expectedSound; // the theme's sound that plays; empty: the tone made here
};

void PrintTo(const PlayCase &c, std::ostream *out)
{
    *out << c.name;
}

// libcanberra plays through ALSA, which the test's own ~/.asoundrc sends to a WAV file. ALSA
// reads that file once per process, so every case writes to the same file in turn.
class SimpleSoundPlayerTest : public testing::TestWithParam<PlayCase>
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<QTemporaryDir>();
        QFile config(home->filePath(u".asoundrc"_qs));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("pcm.!default { type file slave.pcm \"null\" file \""
                     + QFile::encodeName(output()) + "\" format \"wav\" }\n");
        qputenv("HOME", QFile::encodeName(home->path()));
        qputenv("CANBERRA_DRIVER", "alsa");
    }
    static void TearDownTestSuite() { home.reset(); }

    static QString output() { return home->filePath(u"out.wav"_qs); }

    static inline std::unique_ptr<QTemporaryDir> home;
    QTemporaryDir inputs;
};

TEST_P(SimpleSoundPlayerTest, PlaysEventElseFileElseWarning)
{
    const PlayCase &c = GetParam();
    ASSERT_TRUE(inputs.isValid());
    const QString tone = inputs.filePath(u"tone.wav"_qs);
    ASSERT_TRUE(makeTone(tone, 1.5));
    QFile::remove(output());
    const std::unique_ptr<platform::SimpleSoundPlayer> player = platform::createSimpleSoundPlayer();

    switch (c.text) {
    case Text::EventName:
        player->play(u"complete"_qs);
        break;
    case Text::SoundFile:
        player->play(tone);
        break;
    case Text::NotASoundFile: {
        QFile text(inputs.filePath(u"words.wav"_qs));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Not a sound.\n");
        text.close();
        player->play(text.fileName());
        break;
    }
    case Text::Nothing:
        player->play(u"no such sound, no such file"_qs);
        break;
    }

    ASSERT_TRUE(QTest::qWaitFor([] { return wavClosed(output()); }, 30000));
    const QString expectedPath =
        *c.expectedSound ? kThemeFolder + QString::fromUtf8(c.expectedSound) : tone;
    const std::optional<SoundMeasure> expected = measureSound(expectedPath);
    const std::optional<SoundMeasure> played = measureSound(output());
    ASSERT_TRUE(expected && played);
    EXPECT_GT(played->rms, 0.01);
    EXPECT_NEAR(played->seconds, expected->seconds, expected->seconds * 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SimpleSoundPlayerTest,
    testing::Values(PlayCase{"EventName", Text::EventName, "complete.oga"},
                    PlayCase{"SoundFile", Text::SoundFile, ""},
                    PlayCase{"NotASoundFile", Text::NotASoundFile, "dialog-warning.oga"},
                    PlayCase{"Nothing", Text::Nothing, "dialog-warning.oga"}),
    [](const testing::TestParamInfo<PlayCase> &info) { return std::string(info.param.name); });

} // namespace
