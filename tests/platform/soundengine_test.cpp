#include "platform/soundengine.h"

#include "soundfiles.h"
#include "tests/namedcases.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::SoundHandle;

// Generous: a hang guard only. Streams play in real time, so this exceeds any fixture's length.
constexpr int kFinishTimeoutMs = 30000;

// An engine whose streams write to files in a folder of the test's own.
class SoundEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inputs.isValid() && outputs.isValid() && scratch.isValid());
        qputenv("AMPELORA_SOUND_OUTPUT", QFile::encodeName(outputs.path()));
        start();
    }

    void start()
    {
        ASSERT_TRUE(engine->init());
        engine->setFailureHandler([this](SoundHandle stream, const QString &path) {
            failures.append({stream, path});
        });
    }

    QString tone(const QString &name, double seconds)
    {
        const QString path = inputs.filePath(name);
        // EXPECT rather than ASSERT, because a fatal check can only be used in a function
        // returning void. The path is returned even if the tone could not be made.
        EXPECT_TRUE(makeTone(path, seconds)) << name.toStdString();
        return path;
    }

    QString outputOf(SoundHandle stream) const
    {
        return outputs.filePath(u"stream-%1.wav"_qs.arg(stream));
    }

    bool allFinished()
    {
        // qWaitFor() keeps processing events while it waits, and gives false on timeout.
        return QTest::qWaitFor([this] { return engine->streamCount() == 0; }, kFinishTimeoutMs);
    }

    // The stream's output is sound, as long as a plain decode of the input.
    // Plays input alone and checks that all of it came out.
    void playToTheEnd(const QString &input)
    {
        const SoundHandle stream = engine->createStream(input);
        // Handle 0 stands for a refused stream. A failed ASSERT leaves this helper only, not the
        // test that called it.
        ASSERT_NE(stream, 0U);
        engine->play(stream);
        ASSERT_TRUE(allFinished());
        expectPlayedFully(stream, input);
        EXPECT_TRUE(failures.isEmpty());
    }

    void expectPlayedFully(SoundHandle stream, const QString &input)
    {
        // The reference comes from decoding the same input separately, so lengths changed by an
        // encoder's padding do not count against the engine.
        const std::optional<SoundMeasure> expected = measureDecoded(input, scratch.path());
        const std::optional<SoundMeasure> played = measureSound(outputOf(stream));
        ASSERT_TRUE(expected && played) << input.toStdString();
        // Tells sound from silence: a sine at half volume has an RMS of about 0.35, far above
        // 0.01.
        EXPECT_GT(played->rms, 0.01) << input.toStdString();
        // Ten percent either way: for a 0.6 second tone, 0.54 to 0.66 seconds pass, while a stream
        // cut off halfway does not.
        EXPECT_NEAR(played->seconds, expected->seconds, expected->seconds * 0.1)
            << input.toStdString();
    }

    // Delivers what the engine's threads have reported so far.
    static void deliverReports() { QCoreApplication::sendPostedEvents(); }

    QTemporaryDir inputs;
    QTemporaryDir outputs;
    QTemporaryDir scratch;
    std::unique_ptr<platform::SoundEngine> engine = platform::CreateSoundEngine();
    QList<std::pair<SoundHandle, QString>> failures;
};

class SoundFormatTest : public SoundEngineTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(SoundFormatTest, PlaysToTheEnd)
{
    const QString name = QString::fromUtf8(GetParam());
    const QString shipped = QDir(QStringLiteral(AMPELORA_SOUNDS)).filePath(name);
    // A name found in the shipped sounds folder is played from there; for any other, a tone is
    // made in the format its suffix names.
    playToTheEnd(QFileInfo::exists(shipped) ? shipped : tone(name, 0.6));
}

INSTANTIATE_TEST_SUITE_P(DefaultSoundsAndFormats, SoundFormatTest,
                         testing::Values("sound-low.mp3", "sound-full.mp3", "tone.wav", "tone.aiff",
                                         "tone.ogg", "tone.mp1", "tone.mp2", "tone.m4a"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "sound-low.mp3" becomes "sound_low_mp3". Taking unsigned char
                             // matters because isalnum() is undefined for negative values.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](unsigned char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

class OddNameTest : public SoundEngineTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(OddNameTest, Plays)
{
    playToTheEnd(tone(QString::fromUtf8(GetParam()), 0.3));
}

// Spaces, quotes, non-ASCII letters and the characters that have a meaning in a URI: "#", "%" and
// "?" would cut or change a path that was not escaped.
INSTANTIATE_TEST_SUITE_P(Names, OddNameTest,
                         testing::Values("with space.wav", "Ünïcödé ñ 日本.wav",
                                         "it's \"quoted\".wav", "hash#percent%20?.wav"));

enum class Refused { Missing, Folder, Fifo, Unreadable, Empty, TextNamedMp3, PictureNamedMp3 };

struct RefusedCase
{
    const char *name;
    Refused kind;
    // Refused by createStream itself; else refused once decoding has begun, on the engine's
    // threads, and reported to the failure handler.
    bool atOnce;
};

// GoogleTest finds this by argument type and uses it in messages; otherwise it would print the raw
// bytes of the struct.
void PrintTo(const RefusedCase &c, std::ostream *out)
{
    *out << c.name;
}

class RefusedFileTest : public SoundEngineTest, public testing::WithParamInterface<RefusedCase>
{
protected:
    // The path of the kind of file the case names.
    QString make()
    {
        // Every kind gets the same .mp3 name, so the outcome depends on what lies at the path, not
        // on the name.
        const QString path = inputs.filePath(u"sound.mp3"_qs);
        switch (GetParam().kind) {
        case Refused::Missing:
            break;
        case Refused::Folder:
            QDir().mkpath(path);
            break;
        case Refused::Fifo:
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
            break;
        case Refused::Unreadable:
            // makeTone() picks the format by suffix, so the tone is made as .wav and then renamed.
            // It is a valid sound, leaving the missing permission as the reason to refuse it.
            makeTone(path + u".wav"_qs, 0.3);
            QFile::rename(path + u".wav"_qs, path);
            QFile::setPermissions(path, {});
            break;
        case Refused::Empty:
            QFile(path).open(QIODevice::WriteOnly);
            break;
        case Refused::TextNamedMp3: {
            QFile text(path);
            text.open(QIODevice::WriteOnly);
            text.write(QByteArray("Not a sound, only words.\n").repeated(200));
            break;
        }
        case Refused::PictureNamedMp3: {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::red);
            // The format is given explicitly because the .mp3 suffix names no image format.
            picture.save(path, "PNG");
            break;
        }
        }
        return path;
    }
};

// A hang here, on the pipe above all, is the failure: the test then never ends. A picture both
// prerolls and fails, and is still reported once.
TEST_P(RefusedFileTest, IsRefusedAtOnceOrReportedOnce)
{
    const RefusedCase &c = GetParam();
    const QString path = make();
    // The kind is tested first for a reason: opening the pipe for reading would block until a
    // writer came.
    if (c.kind == Refused::Unreadable && QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with privileges that read unreadable files";

    const SoundHandle stream = engine->createStream(path);
    if (c.atOnce) {
        EXPECT_EQ(stream, 0U);
    } else {
        ASSERT_NE(stream, 0U);
        engine->play(stream);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !failures.isEmpty(); }, kFinishTimeoutMs));
    }
    // Runs reports still in the queue, so a second report of the same failure would be in the list
    // before it is compared.
    deliverReports();

    EXPECT_EQ(engine->streamCount(), 0);
    // A file refused at once gives no report; the caller already knows from the handle 0.
    const QList<std::pair<SoundHandle, QString>> expected =
        c.atOnce ? QList<std::pair<SoundHandle, QString>>{}
                 : QList<std::pair<SoundHandle, QString>>{{stream, path}};
    EXPECT_EQ(failures, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    testing::Values(RefusedCase{"Missing", Refused::Missing, true},
                    RefusedCase{"Folder", Refused::Folder, true},
                    RefusedCase{"Fifo", Refused::Fifo, true},
                    RefusedCase{"Unreadable", Refused::Unreadable, true},
                    RefusedCase{"Empty", Refused::Empty, false},
                    RefusedCase{"TextNamedMp3", Refused::TextNamedMp3, false},
                    RefusedCase{"PictureNamedMp3", Refused::PictureNamedMp3, false}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST_F(SoundEngineTest, SecondStreamDoesNotCutOffTheFirst)
{
    const QString longTone = tone(u"long.wav"_qs, 2.0);
    const QString shortTone = tone(u"short.wav"_qs, 0.5);

    const SoundHandle first = engine->createStream(longTone);
    ASSERT_NE(first, 0U);
    engine->play(first);
    // The first is under way once its output holds more than a WAV header.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(outputOf(first)).size() > 4096; },
                                kFinishTimeoutMs));
    const SoundHandle second = engine->createStream(shortTone);
    ASSERT_NE(second, 0U);
    engine->play(second);
    // The first tone lasts 2 seconds and has barely begun, so both streams must be alive here.
    EXPECT_EQ(engine->streamCount(), 2);

    ASSERT_TRUE(allFinished());
    expectPlayedFully(first, longTone);
    expectPlayedFully(second, shortTone);
}

TEST_F(SoundEngineTest, FinishedStreamsAreReleased)
{
    const QString input = tone(u"blip.wav"_qs, 0.2);
    QSet<SoundHandle> handles;
    constexpr int kPlays = 20;
    for (int i = 0; i < kPlays; ++i) {
        const SoundHandle stream = engine->createStream(input);
        ASSERT_NE(stream, 0U);
        // A set drops duplicates, so its size equals the number of plays only if no handle was
        // given out twice.
        handles.insert(stream);
        engine->play(stream);
    }

    EXPECT_EQ(handles.size(), kPlays);
    EXPECT_TRUE(allFinished()) << engine->streamCount() << " streams left";
    EXPECT_TRUE(failures.isEmpty());
}

int openDescriptors()
{
    // The System flag is needed because entries for sockets and pipes are links to nothing in the
    // file system, which QDir leaves out by default. The descriptor used for the listing may be
    // counted too, but equally in both readings.
    return static_cast<int>(QDir(u"/proc/self/fd"_qs)
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

TEST_F(SoundEngineTest, FailedStreamsLeaveNoDescriptorOpen)
{
    QFile text(inputs.filePath(u"words.mp3"_qs));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("Not a sound, only words.\n").repeated(200));
    text.close();
    const auto failAll = [&](int streams) {
        for (int i = 0; i < streams; ++i)
            engine->play(engine->createStream(text.fileName()));
        // Compares with the total in the list, so failures has to be empty before each call.
        return QTest::qWaitFor([&] { return failures.size() == streams; }, kFinishTimeoutMs);
    };
    ASSERT_TRUE(failAll(1)); // loads what stays loaded
    failures.clear();
    const int before = openDescriptors();

    // With 50 failures, even one descriptor lost per stream stands out clearly.
    ASSERT_TRUE(failAll(50));

    EXPECT_EQ(engine->streamCount(), 0);
    EXPECT_EQ(openDescriptors(), before);
}

// Lowers this process's limit of open descriptors, while it lives, so that only so many more open.
class DescriptorLimit final
{
public:
    explicit DescriptorLimit(int more)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        // A new descriptor takes the lowest free number, and the limit is on that number: the
        // limit is the free number that comes after those left to open.
        std::vector<int> lowestFree;
        for (int taken = 0; taken <= more; ++taken)
            lowestFree.push_back(fcntl(0, F_DUPFD_CLOEXEC, 0));
        for (const int descriptor : lowestFree)
            close(descriptor);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(lowestFree.back());
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    Q_DISABLE_COPY_MOVE(DescriptorLimit)

private:
    rlimit m_saved{};
};

struct ThreadlessCase
{
    const char *name;
    // Descriptors that open while the engine is made; the next one fails.
    int descriptors;
};

class ThreadlessEngineTest : public SoundEngineTest,
                             public testing::WithParamInterface<ThreadlessCase>
{
};

// Out of descriptors when the engine is made, its sound thread gets no main loop (whose pipe takes
// two) or no counter to be woken by: its sounds still play, elsewhere, and the engine ends. A
// hang or a crash is the failure.
TEST_P(ThreadlessEngineTest, PlaysElsewhere)
{
    const QString input = tone(u"tone.wav"_qs, 0.3);
    {
        const DescriptorLimit limit(GetParam().descriptors);
        engine = platform::CreateSoundEngine();
    }
    start();

    playToTheEnd(input);
}

INSTANTIATE_TEST_SUITE_P(OutOfDescriptors, ThreadlessEngineTest,
                         testing::Values(ThreadlessCase{"NoMainLoop", 0},
                                         ThreadlessCase{"NoWakeUpCounter", 2}),
                         caseName<ThreadlessCase>);

TEST_F(SoundEngineTest, ShutdownFreesEveryStreamUntilInitAgain)
{
    const QString input = tone(u"tone.wav"_qs, 2.0);
    engine->play(engine->createStream(input));
    // Created but not played: it counts as a stream as well, and shutdown has to free it too.
    engine->createStream(input);
    ASSERT_EQ(engine->streamCount(), 2);

    QFile text(inputs.filePath(u"words.mp3"_qs));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Not a sound.\n");
    text.close();
    // This stream is going to fail on the engine's threads, so its report may already be queued
    // when shutdown() frees it.
    engine->play(engine->createStream(text.fileName()));
    ASSERT_EQ(engine->streamCount(), 3);

    engine->shutdown();
    // Gives such a queued report its chance to arrive; the handler must not be called for a stream
    // that is gone.
    deliverReports();
    EXPECT_EQ(engine->streamCount(), 0);
    EXPECT_TRUE(failures.isEmpty()) << "a freed stream was reported";
    // Between shutdown() and the next init() a good file is refused as well.
    EXPECT_EQ(engine->createStream(input), 0U);

    ASSERT_TRUE(engine->init());
    EXPECT_NE(engine->createStream(input), 0U);
}

} // namespace
