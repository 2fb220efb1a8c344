/*
 * Checks how AlertSound chooses between a sound engine, a simple fallback player and silence, and
 * which stream it keeps afterwards. The fixture's alertSound() builds the object under test from
 * fakes that write each request into one shared Calls record; a test then plays, frees or reports
 * a failure and compares that record. The kept stream can only be read by freeing the engine, so
 * that check comes last in a test. The final test puts the platform's engine behind a logging
 * wrapper and waits in the event loop for its late failure report.
 */
#include "alerts/alertsound.h"

#include "tests/qtprint.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace {

using platform::SoundHandle;

// What the fakes were asked, files by name only.
struct Calls
{
    // Entries stand in the order of the requests, such as "create chime.mp3" then "play 1". Tests
    // compare the whole list, so an extra, lost or reordered call fails them.
    QStringList engine;
    QStringList fallback;
};

// Handles count up from 1 for each engine, which lets tests name streams by number. Starting,
// setting the handler and asking for the stream count leave no entry, so expected lists leave them
// out.
class FakeEngine final : public platform::SoundEngine
{
public:
    FakeEngine(Calls &calls, bool starts, bool decodes)
        : m_calls(calls)
        , m_starts(starts)
        , m_decodes(decodes)
    {
    }

    bool init() override { return m_starts; }
    void setFailureHandler(FailureHandler handler) override { m_onFailure = std::move(handler); }
    SoundHandle createStream(const QString &path) override
    {
        m_calls.engine << u"create "_qs + QFileInfo(path).fileName();
        // The increment comes first, so the first stream is 1 and 0 is left to mean that no stream
        // was made.
        return m_decodes ? ++m_lastHandle : 0;
    }
    void play(SoundHandle stream) override { m_calls.engine << u"play %1"_qs.arg(stream); }
    void stop(SoundHandle stream) override { m_calls.engine << u"stop %1"_qs.arg(stream); }
    void freeStream(SoundHandle stream) override { m_calls.engine << u"free %1"_qs.arg(stream); }
    void shutdown() override { m_calls.engine << u"shutdown"_qs; }
    int streamCount() const override { return 0; }

    // What the engine does once its threads find that a stream's file cannot be played.
    void fail(SoundHandle stream, const QString &path) { m_onFailure(stream, path); }

private:
    Calls &m_calls;
    // fail() calls this without a check, so a test may use it only once the engine has been given
    // a handler.
    FailureHandler m_onFailure;
    bool m_starts;
    bool m_decodes;
    SoundHandle m_lastHandle = 0;
};

// The platform's engine, with what is asked of its streams written down as the fake writes it.
class WatchedEngine final : public platform::SoundEngine
{
public:
    explicit WatchedEngine(Calls &calls)
        : m_calls(calls)
    {
    }

    bool init() override { return m_engine->init(); }
    void setFailureHandler(FailureHandler handler) override
    {
        // The handler goes straight to the platform's engine, so a failure report passes this
        // wrapper by and leaves no entry.
        m_engine->setFailureHandler(std::move(handler));
    }
    SoundHandle createStream(const QString &path) override
    {
        // The stream is made before the entry is written, because the entry depends on the result:
        // handle 0 gives "create words.mp3 failed", another handle just "create words.mp3".
        const SoundHandle stream = m_engine->createStream(path);
        m_calls.engine << u"create "_qs + QFileInfo(path).fileName()
                              + (stream != 0 ? u""_qs : u" failed"_qs);
        return stream;
    }
    void play(SoundHandle stream) override { m_engine->play(stream); }
    void stop(SoundHandle stream) override
    {
        m_calls.engine << u"stop %1"_qs.arg(stream);
        m_engine->stop(stream);
    }
    void freeStream(SoundHandle stream) override
    {
        m_calls.engine << u"free %1"_qs.arg(stream);
        m_engine->freeStream(stream);
    }
    void shutdown() override { m_engine->shutdown(); }
    int streamCount() const override { return m_engine->streamCount(); }

private:
    Calls &m_calls;
    const std::unique_ptr<platform::SoundEngine> m_engine = platform::CreateSoundEngine();
};

class FakePlayer final : public platform::SimpleSoundPlayer
{
public:
    explicit FakePlayer(Calls &calls)
        : m_calls(calls)
    {
    }
    // Only the name is kept, so expected lists need not know the temporary folder.
    void play(const QString &text) override { m_calls.fallback << QFileInfo(text).fileName(); }

private:
    Calls &m_calls;
};

// A folder holding "chime.mp3" and the folder "folder.mp3"; whether the engine decodes the
// file is the fake's choice.
class AlertSoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        // The file stays empty: FakeEngine never opens it, and it only has to exist.
        QFile chime(path(u"chime.mp3"_qs));
        ASSERT_TRUE(chime.open(QIODevice::WriteOnly));
        // A folder with a sound's name tells a check for mere existence from a check for a file.
        ASSERT_TRUE(QDir(files.path()).mkdir(u"folder.mp3"_qs));
    }

    AlertSound &alertSound(bool starts, bool decodes)
    {
        auto fakeEngine = std::make_unique<FakeEngine>(calls, starts, decodes);
        // Taken before the move below, which leaves fakeEngine empty; the pointer holds as long as
        // sound keeps its engine.
        engine = fakeEngine.get();
        sound.emplace(std::move(fakeEngine), std::make_unique<FakePlayer>(calls));
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method must return
        // a reference.
        EXPECT_EQ(sound->InitSoundEngine(), starts);
        return *sound;
    }

    QString path(const QString &name) const { return files.filePath(name); }

    // The stream the sound keeps as its newest, as freeing the engine tells it: the one it stops
    // and frees first; 0 when it stops none.
    quint32 keptChannel(AlertSound &alert)
    {
        // Marks where the new entries begin. If the first one is "stop 2" the result is 2; if it
        // is "shutdown", or there is none, value() yields text without "stop " and the result is
        // 0. The engine is freed on the way.
        const qsizetype before = calls.engine.size();
        alert.FreeSoundEngine();
        const QString first = calls.engine.value(before);
        return first.startsWith(u"stop "_qs) ? first.mid(5).toUInt() : 0;
    }

    QTemporaryDir files;
    // Declared before sound and so destroyed after it: the fakes hold references to this record
    // and may still write to it while AlertSound goes away.
    Calls calls;
    std::optional<AlertSound> sound;
    FakeEngine *engine = nullptr; // owned by sound
};

// One row: the path and the engine's behaviour going in, then the expected requests and the stream
// expected from keptChannel().
struct PlayCase
{
    const char *name;
    const char *path; // <dir> stands for the test's folder
    bool engineStarts;
    bool engineDecodes;
    QStringList engineCalls;
    QStringList fallbackCalls;
    quint32 channel;
};

// GoogleTest finds this by the argument's type and shows the row's name in place of its raw bytes.
void PrintTo(const PlayCase &c, std::ostream *out)
{
    *out << c.name;
}

class AlertSoundPlayTest : public AlertSoundTest, public testing::WithParamInterface<PlayCase>
{
};

TEST_P(AlertSoundPlayTest, ChoosesEngineFallbackOrSilence)
{
    const PlayCase &c = GetParam();
    AlertSound &alert = alertSound(c.engineStarts, c.engineDecodes);

    // The rows are built before a test has its temporary folder, so the real path is put in only
    // here.
    alert.PlayAlertSound(QString::fromUtf8(c.path).replace(u"<dir>"_qs, files.path()));

    // Both lists are compared before keptChannel(), which adds its own entries to calls.engine.
    EXPECT_EQ(calls.engine, c.engineCalls);
    EXPECT_EQ(calls.fallback, c.fallbackCalls);
    EXPECT_EQ(keptChannel(alert), c.channel);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Paths, AlertSoundPlayTest,
    testing::Values(
        PlayCase{"None", "None", true, true, {}, {}, 0},
        PlayCase{"Empty", "", true, true, {}, {}, 0},
        PlayCase{"MissingFile", "<dir>/gone.mp3", true, true, {}, {}, 0},
        PlayCase{"Folder", "<dir>/folder.mp3", true, true, {}, {}, 0},
        PlayCase{"Decoded", "<dir>/chime.mp3", true, true,
                 {u"create chime.mp3"_qs, u"play 1"_qs}, {}, 1},
        PlayCase{"NotDecoded", "<dir>/chime.mp3", true, false, {u"create chime.mp3"_qs},
                 {u"chime.mp3"_qs}, 0},
        PlayCase{"EngineDidNotStart", "<dir>/chime.mp3", false, true, {}, {u"chime.mp3"_qs}, 0}),
    [](const testing::TestParamInfo<PlayCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(AlertSoundTest, KeepsTheNewestChannelAndLeavesEarlierSoundsPlaying)
{
    AlertSound &alert = alertSound(true, true);
    alert.PlayAlertSound(path(u"chime.mp3"_qs));
    // The second play must add "create" and "play 2" without a "stop 1" between them.
    alert.PlayAlertSound(path(u"chime.mp3"_qs));

    EXPECT_EQ(calls.engine, (QStringList{u"create chime.mp3"_qs, u"play 1"_qs,
                                         u"create chime.mp3"_qs, u"play 2"_qs}));
    EXPECT_EQ(keptChannel(alert), 2U);
}

TEST_F(AlertSoundTest, FreeStopsAndFreesTheChannelThenTheEngine)
{
    AlertSound &alert = alertSound(true, true);
    alert.PlayAlertSound(path(u"chime.mp3"_qs));
    // Drops the entries of creating and playing, so that the list below holds only what freeing
    // does.
    calls.engine.clear();

    alert.FreeSoundEngine();

    EXPECT_EQ(calls.engine, (QStringList{u"stop 1"_qs, u"free 1"_qs, u"shutdown"_qs}));
    // This frees a second time; had the handle been kept, another "stop 1" would make the result
    // 1.
    EXPECT_EQ(keptChannel(alert), 0U) << "freed a second time";
}

TEST_F(AlertSoundTest, FreeWithoutChannelFreesOnlyTheEngineAndLaterSoundsFallBack)
{
    AlertSound &alert = alertSound(true, false);
    alert.PlayAlertSound(path(u"chime.mp3"_qs));
    calls.engine.clear();

    alert.FreeSoundEngine();
    // The engine is shut down by now, so no second "create" may appear. The fallback gets the file
    // twice: first because creating failed, then because no engine is left.
    alert.PlayAlertSound(path(u"chime.mp3"_qs));

    EXPECT_EQ(calls.engine, QStringList{u"shutdown"_qs});
    EXPECT_EQ(calls.fallback, (QStringList{u"chime.mp3"_qs, u"chime.mp3"_qs}));
}

TEST_F(AlertSoundTest, StreamTheEngineCannotPlayGoesToTheFallbackAndLeavesNoChannel)
{
    AlertSound &alert = alertSound(true, true);
    alert.PlayAlertSound(path(u"chime.mp3"_qs));
    // Makes sure that the stream has handle 1, the one reported as failed next.
    ASSERT_EQ(calls.engine.last(), u"play 1"_qs);

    engine->fail(1, path(u"chime.mp3"_qs));

    EXPECT_EQ(calls.fallback, QStringList{u"chime.mp3"_qs});
    EXPECT_EQ(keptChannel(alert), 0U);
}

TEST_F(AlertSoundTest, FailureOfAnOlderStreamKeepsTheNewestChannel)
{
    AlertSound &alert = alertSound(true, true);
    alert.PlayAlertSound(path(u"chime.mp3"_qs));
    alert.PlayAlertSound(path(u"chime.mp3"_qs));

    // Stream 1 fails while 2 is the newest: its file still goes to the fallback, but handle 2 must
    // stay.
    engine->fail(1, path(u"chime.mp3"_qs));

    EXPECT_EQ(calls.fallback, QStringList{u"chime.mp3"_qs});
    EXPECT_EQ(keptChannel(alert), 2U);
}

// With the platform's engine: a file it cannot decode is found out after PlayAlertSound has
// returned, and only then reaches the fallback, once.
TEST_F(AlertSoundTest, PlatformEngineHandsAnUndecodableFileToTheFallbackOnce)
{
    // Declared before alert, so the folder outlives the engine.
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    qputenv("AMPELORA_SOUND_OUTPUT", QFile::encodeName(output.path()));
    QFile words(path(u"words.mp3"_qs));
    ASSERT_TRUE(words.open(QIODevice::WriteOnly));
    words.write(QByteArray("Not a sound, only words.\n").repeated(200));
    // Closing writes out the buffered 5000 bytes (25 times 200) before the engine opens the file.
    words.close();
    AlertSound alert(std::make_unique<WatchedEngine>(calls), std::make_unique<FakePlayer>(calls));
    ASSERT_TRUE(alert.InitSoundEngine());

    alert.PlayAlertSound(words.fileName());
    EXPECT_EQ(calls.engine, QStringList{u"create words.mp3"_qs}) << "the engine took the file";
    EXPECT_TRUE(calls.fallback.isEmpty());
    // Runs the event loop until the fallback is asked, for at most 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !calls.fallback.isEmpty(); }, 30000));
    // Delivers what is already posted, so that a second handover waiting there would show in the
    // exact list below.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(calls.fallback, QStringList{u"words.mp3"_qs});
    EXPECT_EQ(keptChannel(alert), 0U);
}

} // namespace
