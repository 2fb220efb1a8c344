#include "platform/simplesoundplayer.h"

#include "soundfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

const QString kThemeFolder = u"/usr/share/sounds/freedesktop/stereo/"_qs;

// libcanberra plays through ALSA, which a ~/.asoundrc of the test's own sends to a WAV file.
// ALSA reads that file once per process, so every test writes to the same file in turn.
class CanberraOutput
{
public:
    CanberraOutput()
    {
        QFile config(m_home.filePath(u".asoundrc"_qs));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write("pcm.!default { type file slave.pcm \"null\" file \""
                     + QFile::encodeName(path()) + "\" format \"wav\" }\n");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("CANBERRA_DRIVER", "alsa");
    }
    QString path() const { return m_home.filePath(u"out.wav"_qs); }

    // ALSA writes a WAV's sizes when it closes the file: until then the RIFF size is not the
    // file's.
    bool closed() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray header = file.read(8);
        return header.size() == 8 && header.startsWith("RIFF")
               && qFromLittleEndian<quint32>(header.constData() + 4) + 8 == file.size();
    }

private:
    QTemporaryDir m_home;
};

const CanberraOutput &canberraOutput()
{
    static const CanberraOutput output;
    return output;
}

// Files made in a folder of the test's own.
class SimpleSoundPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inputs.isValid());
        QFile::remove(output.path());
    }

    QString tone(const QString &name)
    {
        const QString path = inputs.filePath(name);
        EXPECT_TRUE(makeTone(path, 1.5)) << name.toStdString();
        return path;
    }

    QString words(const QString &name)
    {
        QFile text(inputs.filePath(name));
        EXPECT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Not a sound.\n");
        return text.fileName();
    }

    const CanberraOutput &output = canberraOutput();
    QTemporaryDir inputs;
};

enum class Text { EventName, ToneFile, WordsFile, Nothing };

struct PlayCase
{
    const char *name;
    Text text;
    const char *fileName;      // of the tone or the words
    const char *expectedSound; // the theme's sound that plays; empty: the tone
};

void PrintTo(const PlayCase &c, std::ostream *out)
{
    *out << c.name;
}

class SimpleSoundPlayTest : public SimpleSoundPlayerTest,
                            public testing::WithParamInterface<PlayCase>
{
};

TEST_P(SimpleSoundPlayTest, PlaysEventElseFileElseWarning)
{
    const PlayCase &c = GetParam();
    const QString fileName = QString::fromUtf8(c.fileName);
    const std::unique_ptr<platform::SimpleSoundPlayer> player = platform::CreateSimpleSoundPlayer();

    QString input;
    switch (c.text) {
    case Text::EventName:
        player->play(u"complete"_qs);
        break;
    case Text::ToneFile:
        input = tone(fileName);
        player->play(input);
        break;
    case Text::WordsFile:
        player->play(words(fileName));
        break;
    case Text::Nothing:
        player->play(u"no such sound, no such file"_qs);
        break;
    }

    ASSERT_TRUE(QTest::qWaitFor([this] { return output.closed(); }, 30000));
    const QString expectedPath =
        *c.expectedSound ? kThemeFolder + QString::fromUtf8(c.expectedSound) : input;
    const std::optional<SoundMeasure> expected = measureSound(expectedPath);
    const std::optional<SoundMeasure> played = measureSound(output.path());
    ASSERT_TRUE(expected && played);
    EXPECT_GT(played->rms, 0.01);
    EXPECT_NEAR(played->seconds, expected->seconds, expected->seconds * 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SimpleSoundPlayTest,
    testing::Values(PlayCase{"EventName", Text::EventName, "", "complete.oga"},
                    PlayCase{"WavFile", Text::ToneFile, "tone.wav", ""},
                    PlayCase{"OggVorbisFile", Text::ToneFile, "tone.ogg", ""},
                    PlayCase{"AiffFile", Text::ToneFile, "tone.aiff", "dialog-warning.oga"},
                    PlayCase{"NotASoundFile", Text::WordsFile, "words.wav", "dialog-warning.oga"},
                    PlayCase{"Nothing", Text::Nothing, "", "dialog-warning.oga"}),
    [](const testing::TestParamInfo<PlayCase> &info) { return std::string(info.param.name); });

int openDescriptors()
{
    return static_cast<int>(QDir(u"/proc/self/fd"_qs)
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

// Each file the player cannot read once cost a descriptor for good: alerts then ran the process
// out of descriptors.
TEST_F(SimpleSoundPlayerTest, FilesItCannotReadLeaveNoDescriptorOpen)
{
    const QStringList files{words(u"words.wav"_qs), words(u"words.ogg"_qs), tone(u"tone.aiff"_qs),
                            inputs.filePath(u"empty.wav"_qs)};
    QFile(files.last()).open(QIODevice::WriteOnly);
    platform::CreateSimpleSoundPlayer()->play(files.first()); // loads what stays loaded
    const int before = openDescriptors();

    {
        const std::unique_ptr<platform::SimpleSoundPlayer> player =
            platform::CreateSimpleSoundPlayer();
        for (int play = 0; play < 200; ++play)
            player->play(files[play % files.size()]);
    } // its sounds end with it

    EXPECT_EQ(openDescriptors(), before);
}

// Each sound plays on a thread that ends a moment after the player that started it: the player
// once let the sound driver's code be unloaded while such threads still ran it, and the program
// crashed. Many sounds at once make that moment likely.
TEST_F(SimpleSoundPlayerTest, PlayersEndSafelyWhileTheirSoundsPlay)
{
    for (int round = 0; round < 40; ++round) {
        const std::unique_ptr<platform::SimpleSoundPlayer> player =
            platform::CreateSimpleSoundPlayer();
        for (int sound = 0; sound < 50; ++sound)
            player->play(u"complete"_qs);
    }
    SUCCEED(); // the process is still alive
}

} // namespace
