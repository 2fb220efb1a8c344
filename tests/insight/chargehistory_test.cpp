// The charge history's file: kept across runs, seven days long and no longer, rewritten at most
// once an hour, a damaged line left out, a foreign file kept aside under a name of its own (or
// left where it is, the history going on beside it), a torn last line and a killed rewrite's
// files gone, a full disk costing only the samples that found no room and a sleeping machine's
// gap left as it is.
#include "insight/chargehistory.h"
#include "tests/namedcases.h"
#include "tests/qtprint.h"
#include "tests/scratchfiles.h"
#include "tests/systemfaults.h"
#include "tests/testfolders.h"

#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>

void PrintTo(const ChargeSample &sample, std::ostream *out)
{
    *out << ChargeHistoryFile::sampleLine(sample).trimmed().toStdString();
}

namespace {

using State = platform::BatteryDetails::State;

constexpr qint64 Day = 24 * 3600;
constexpr qint64 Now = 1'800'000'000;

class ChargeHistoryTest : public ScratchFolderTest
{
protected:
    QString path() const { return dir.path() + u"/state/charge-history.txt"_qs; }

    std::vector<ChargeSample> loaded(qint64 now = Now) const
    {
        ChargeHistory history(path());
        history.load(now);
        return history.recent();
    }
};

QByteArray fileOf(const std::vector<ChargeSample> &samples)
{
    QByteArray text = ChargeHistoryFile::headerLine();
    for (const ChargeSample &sample : samples)
        text += ChargeHistoryFile::sampleLine(sample);
    return text;
}

TEST_F(ChargeHistoryTest, SamplesSurviveARestartUnknownsIncluded)
{
    const std::vector<ChargeSample> samples{
        {Now - 120, 64, State::Discharging, 9.25},
        {Now - 60, std::nullopt, State::Unknown, std::nullopt},
        // A sleeping machine: the next sample comes an hour later, nothing in between.
        {Now - 60 + 3600, 60, State::Charging, 20.5},
    };
    {
        ChargeHistory history(path());
        history.load(Now - 180);
        for (const ChargeSample &sample : samples)
            history.addSample(sample);
    }
    EXPECT_EQ(loaded(Now + 3600), samples);
    EXPECT_EQ(readBytes(path()), "# Ampelora charge history 1\n" + QByteArray::number(Now - 120)
                                     + " 64 D 9.25\n" + QByteArray::number(Now - 60) + " - U -\n"
                                     + QByteArray::number(Now + 3540) + " 60 C 20.50\n");
}

TEST_F(ChargeHistoryTest, KeepsSevenDaysInTheFileAndOneInMemory)
{
    QByteArray text = ChargeHistoryFile::headerLine();
    for (qint64 time = Now - 8 * Day; time < Now; time += 3600)
        text += ChargeHistoryFile::sampleLine({time, 50, State::Discharging, 5.0});
    QDir().mkpath(QFileInfo(path()).path());
    writeBytes(path(), text);

    const std::vector<ChargeSample> recent = loaded();
    // Hourly samples: 23 within the last 24 hours, 167 within the last seven days.
    ASSERT_EQ(recent.size(), 23u);
    EXPECT_GT(recent.front().time, Now - Day);
    // The eighth day is gone from the file.
    std::vector<ChargeSample> kept;
    ASSERT_TRUE(ChargeHistoryFile::parseSamples(readBytes(path()), kept));
    EXPECT_EQ(kept.size(), 167u);
    EXPECT_GT(kept.front().time, Now - 7 * Day);
}

TEST_F(ChargeHistoryTest, ALongRunRewritesTheFileBeforeItGrowsPastEightDays)
{
    ChargeHistory history(path());
    history.load(Now);
    const qint64 minutes = 8 * 24 * 60 + 1;
    for (qint64 minute = 0; minute < minutes; ++minute)
        history.addSample({Now + minute * 60, 50, State::Discharging, 5.0});
    std::vector<ChargeSample> kept;
    ASSERT_TRUE(ChargeHistoryFile::parseSamples(readBytes(path()), kept));
    EXPECT_LE(qint64(kept.size()), 8 * 24 * 60);
    EXPECT_GT(kept.front().time, Now + (minutes - 1) * 60 - 7 * Day - 60);
    EXPECT_EQ(history.recent().size(), 24u * 60);
}

TEST_F(ChargeHistoryTest, AFileOfTooManyRecentSamplesIsRewrittenAtMostOnceAnHour)
{
    // Two instances once wrote twice a week's samples within a week: trimming leaves them all.
    std::vector<ChargeSample> samples;
    for (qint64 i = 20'000; i > 0; --i)
        samples.push_back({Now - i * 20, 50, State::Discharging, 5.0});
    QDir().mkpath(QFileInfo(path()).path());
    writeBytes(path(), fileOf(samples));
    ChargeHistory history(path());
    history.load(Now);

    const qint64 hours = 2;
    qint64 rewrites = 0;
    for (qint64 minute = 1; minute <= hours * 60; ++minute) {
        // A rewrite renames a new file over the name; the old one is kept open meanwhile, so that
        // the new one cannot take its number.
        QFile old(path());
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        samples.push_back({Now + minute * 60, 50, State::Discharging, 5.0});
        history.addSample(samples.back());
        struct stat before = {};
        struct stat after = {};
        ASSERT_EQ(fstat(old.handle(), &before), 0);
        ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &after), 0);
        if (before.st_ino != after.st_ino)
            ++rewrites;
    }
    EXPECT_LE(rewrites, hours);
    EXPECT_TRUE(readBytes(path()) == fileOf(samples)) << "a rewrite lost samples";
}

TEST_F(ChargeHistoryTest, ADamagedOrForeignFileIsKeptAsideAndANewOneStarted)
{
    const QByteArray line =
        ChargeHistoryFile::sampleLine({Now - 60, 50, State::Full, std::nullopt});
    const QByteArrayList damagedFiles{
        "some other program's notes\n",
        // Another version's, or one that lost its header.
        "# Ampelora charge history 2\n" + line,
        line,
    };
    for (const QByteArray &damaged : damagedFiles) {
        SCOPED_TRACE(damaged.toStdString());
        QDir().mkpath(QFileInfo(path()).path());
        writeBytes(path(), damaged);
        ChargeHistory history(path());
        history.load(Now);
        EXPECT_TRUE(history.recent().empty());
        EXPECT_EQ(readBytes(path() + u".damaged"_qs), damaged);
        history.addSample({Now, 40, State::Discharging, 7.0});
        EXPECT_EQ(loaded(Now + 1).size(), 1u);
        QFile::remove(path());
        QFile::remove(path() + u".damaged"_qs);
    }
}

TEST_F(ChargeHistoryTest, ADamagedLineCostsThatLineAlone)
{
    std::vector<ChargeSample> samples;
    for (qint64 i = 10'000; i > 0; --i)
        samples.push_back({Now - i * 60, 50, State::Discharging, 5.0});
    const QByteArray good = fileOf(samples);
    const qsizetype middle = good.indexOf(ChargeHistoryFile::sampleLine(samples[5000]));
    const std::vector<ChargeSample> recent(samples.end() - 1439, samples.end());
    const QByteArrayList damagedLines{
        "1800000000 50 X -",
        "1800000000 150 D -",
        "1800000000 50 D -3",
        "1800000000 50 D nan",
        "yesterday 50 D 1",
        "99999999999999999999 50 D -",
        "1800000000 50 D 1 extra",
        // A sample glued onto part of another, as a full disk used to leave them.
        "1799999940 51800000000 50 D 5.00",
        "",
        QByteArray("\0\0\0", 3),
    };
    QDir().mkpath(QFileInfo(path()).path());
    for (const QByteArray &damaged : damagedLines) {
        SCOPED_TRACE(damaged.toStdString());
        writeBytes(path(), QByteArray(good).insert(middle, damaged + '\n'));
        EXPECT_EQ(loaded(), recent);
        EXPECT_FALSE(QFileInfo::exists(path() + u".damaged"_qs));
        // Gone from the file, the only line that went.
        EXPECT_TRUE(readBytes(path()) == good);
    }
}

TEST_F(ChargeHistoryTest, ALineCutShortByACrashIsLeftOut)
{
    QDir().mkpath(QFileInfo(path()).path());
    writeBytes(path(), ChargeHistoryFile::headerLine()
                           + ChargeHistoryFile::sampleLine({Now - 60, 50, State::Discharging, 5.0})
                           + "1800000000 4");
    EXPECT_EQ(loaded().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(path() + u".damaged"_qs));
    // The run after the crash appends to the file: the torn line must not spoil the next load.
    {
        ChargeHistory history(path());
        history.load(Now);
        history.addSample({Now, 49, State::Discharging, 5.0});
    }
    EXPECT_EQ(loaded(Now + 1).size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(path() + u".damaged"_qs));
}

TEST_F(ChargeHistoryTest, WhatAKilledRewriteLeftIsRemovedAtTheNextStart)
{
    const std::vector<ChargeSample> samples{{Now - 60, 50, State::Discharging, 5.0}};
    QDir().mkpath(QFileInfo(path()).path());
    writeBytes(path(), fileOf(samples));
    const QString leftover = path() + u".saving-AbC123"_qs;
    writeBytes(leftover, fileOf(samples) + QByteArray(256 * 1024, '\n'));

    EXPECT_EQ(loaded(), samples);
    EXPECT_FALSE(QFileInfo::exists(leftover));
}

TEST_F(ChargeHistoryTest, APlantedLinkIsNeverWrittenThrough)
{
    QDir().mkpath(QFileInfo(path()).path());
    const QString target = dir.path() + u"/elsewhere.txt"_qs;
    writeBytes(target, "not the program's");
    ASSERT_TRUE(QFile::link(target, path()));
    ChargeHistory history(path());
    history.load(Now);
    history.addSample({Now, 40, State::Discharging, 7.0});
    EXPECT_EQ(readBytes(target), "not the program's");
    EXPECT_EQ(history.recent().size(), 1u);
}

// What lies beside a file that is no history, and what the system does while it is set aside.
struct DamagedCase
{
    const char *name;
    void (*arrange)(const QString &path);
    // Runs starts as the case has it; returns why it cannot.
    std::optional<std::string> (*run)(const QString &folder, const std::function<void()> &starts);
    // Where the damaged file is then, after path: empty where it was left.
    QString keptAs;
    // The file in path's folder that the history goes on in; empty: none.
    QString newFile;
};

std::optional<std::string> runPlainly(const QString &, const std::function<void()> &starts)
{
    starts();
    return std::nullopt;
}

void arrangeNothing(const QString &) {}

class ChargeHistoryDamagedTest : public ChargeHistoryTest,
                                 public testing::WithParamInterface<DamagedCase>
{
protected:
    // Every other file in the folder, with its bytes.
    std::map<QString, QByteArray> otherFiles() const
    {
        std::map<QString, QByteArray> files;
        QDirIterator entries(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString file = entries.next();
            if (file != path())
                files[file] = readBytes(file);
        }
        return files;
    }
};

TEST_P(ChargeHistoryDamagedTest, NewSamplesGoIntoANewFileAndNothingIsReplaced)
{
    const DamagedCase &test = GetParam();
    const QByteArray damaged = "some other program's notes\n";
    const QString folder = QFileInfo(path()).path();
    QDir().mkpath(folder);
    writeBytes(path(), damaged);
    test.arrange(path());
    const std::map<QString, QByteArray> others = otherFiles();
    const std::vector<ChargeSample> samples{{Now, 40, State::Discharging, 7.0},
                                            {Now + 60, 39, State::Discharging, 7.0}};
    std::vector<ChargeSample> afterRestart;

    const std::optional<std::string> unavailable = test.run(folder, [&] {
        ChargeHistory history(path());
        history.load(Now);
        EXPECT_TRUE(history.recent().empty());
        history.addSample(samples[0]);
        ChargeHistory restarted(path());
        restarted.load(Now + 60);
        afterRestart = restarted.recent();
        restarted.addSample(samples[1]);
    });
    if (unavailable)
        GTEST_SKIP() << *unavailable;

    EXPECT_EQ(readBytes(path() + test.keptAs), damaged);
    std::map<QString, QByteArray> othersAfter = otherFiles();
    EXPECT_EQ(othersAfter.erase(path() + test.keptAs), test.keptAs.isEmpty() ? 0u : 1u);
    if (test.newFile.isEmpty()) {
        EXPECT_TRUE(afterRestart.empty());
        EXPECT_EQ(othersAfter, others);
        return;
    }
    const QString newFile = folder + u'/' + test.newFile;
    EXPECT_EQ(readBytes(newFile), fileOf(samples));
    EXPECT_EQ(afterRestart, std::vector<ChargeSample>{samples[0]});
    // Where the status line reads it.
    EXPECT_EQ(ChargeHistory::readRecent(path(), Now + 60), samples);
    othersAfter.erase(newFile);
    EXPECT_EQ(othersAfter, others);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChargeHistoryDamagedTest,
    testing::Values(
        DamagedCase{"Alone", arrangeNothing, runPlainly, u".damaged"_qs, u"charge-history.txt"_qs},
        DamagedCase{"BesideAnEarlierOne",
                    [](const QString &path) { writeBytes(path + u".damaged"_qs, "earlier"); },
                    runPlainly, u".damaged.1"_qs, u"charge-history.txt"_qs},
        DamagedCase{"BesideAFolderOfItsName",
                    [](const QString &path) {
                        QDir().mkpath(path + u".damaged"_qs);
                        writeBytes(path + u".damaged/notes.txt"_qs, "the user's");
                    },
                    runPlainly, u".damaged.1"_qs, u"charge-history.txt"_qs},
        DamagedCase{"EveryNameTaken",
                    [](const QString &path) {
                        writeBytes(path + u".damaged"_qs, "earlier");
                        for (int number = 1; number < 10; ++number)
                            writeBytes(path + u".damaged."_qs + QString::number(number), "earlier");
                    },
                    runPlainly, QString(), u"charge-history-2.txt"_qs},
        DamagedCase{
            "RenamesFail", arrangeNothing,
            [](const QString &, const std::function<void()> &starts) {
                return runOnOwnThread(
                    [] {
                        return failSystemCalls({SYS_rename, SYS_renameat, SYS_renameat2}, EIO);
                    },
                    starts);
            },
            QString(), u"charge-history-2.txt"_qs},
        DamagedCase{"InAReadOnlyFolder", arrangeNothing,
                    [](const QString &folder, const std::function<void()> &starts) {
                        const ReadOnlyFolder readOnly(folder);
                        if (!readOnly.stopsWriting())
                            return std::optional<std::string>(
                                "running with privileges that write into read-only folders");
                        starts();
                        return std::optional<std::string>();
                    },
                    QString(), QString()}),
    caseName<DamagedCase>);

// A disk that fills up under the history and gets room again.
class FullDisk
{
public:
    virtual ~FullDisk() = default;
    // On the test's own thread, before anything is written; returns why it cannot.
    virtual std::optional<std::string> prepare(const QString &) { return std::nullopt; }
    // No room from here on: the next append gets part of its line written at most.
    virtual void fill(const QString &file) = 0;
    virtual void free() = 0;
};

// The file can grow by a few bytes only.
class FileSizeLimited : public FullDisk
{
public:
    void fill(const QString &file) override
    {
        m_limit.emplace(rlim_t(QFileInfo(file).size() + 10));
    }
    void free() override { m_limit.reset(); }

private:
    std::optional<FileSizeLimit> m_limit;
};

// Nor can the part of a line written be cut off again.
class FileSizeLimitedWithoutCuts : public FileSizeLimited
{
public:
    std::optional<std::string> prepare(const QString &) override
    {
        return failSystemCalls({SYS_ftruncate}, EIO);
    }
};

// A tmpfs of its own over the history's folder, filled by another file to the last byte.
class TinyDisk : public FullDisk
{
public:
    std::optional<std::string> prepare(const QString &folder) override
    {
        m_filler = folder + u"/filler"_qs;
        return mountTinyDisk(folder, 64);
    }
    void fill(const QString &) override
    {
        QFile filler(m_filler);
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        for (qint64 size = 4096; size > 0; size /= 2) {
            while (filler.write(QByteArray(size, 'f')) == size) {
            }
        }
    }
    void free() override { ASSERT_TRUE(QFile::remove(m_filler)); }

private:
    QString m_filler;
};

struct FullDiskCase
{
    const char *name;
    std::function<std::unique_ptr<FullDisk>()> make;
};

class ChargeHistoryFullDiskTest : public ChargeHistoryTest,
                                  public testing::WithParamInterface<FullDiskCase>
{
};

TEST_P(ChargeHistoryFullDiskTest, LosesOnlyTheSamplesThatFoundNoRoom)
{
    const std::unique_ptr<FullDisk> disk = GetParam().make();
    const QString folder = QFileInfo(path()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    qint64 time = Now;
    const auto next = [&time] {
        time += 60;
        return ChargeSample{time, int(time / 60 % 100), State::Discharging, 7.5};
    };
    // Everything runs on the thread that sees the fault, the next start too.
    const std::optional<std::string> unavailable = runOnOwnThread(
        [&] { return disk->prepare(folder); },
        [&] {
            std::vector<ChargeSample> written;
            ChargeHistory history(path());
            history.load(Now);
            for (int i = 0; i < 5; ++i) {
                written.push_back(next());
                history.addSample(written.back());
            }
            disk->fill(path());
            // Until one finds no room (a tmpfs still has the rest of the file's last page), and
            // a few after it.
            int failed = 0;
            while (failed < 3 && written.size() < 1000) {
                const qint64 size = QFileInfo(path()).size();
                const ChargeSample sample = next();
                history.addSample(sample);
                if (QFileInfo(path()).size() == size + ChargeHistoryFile::sampleLine(sample).size())
                    written.push_back(sample);
                else
                    ++failed;
            }
            ASSERT_EQ(failed, 3) << "the disk never filled up";
            disk->free();
            for (int i = 0; i < 5; ++i) {
                written.push_back(next());
                history.addSample(written.back());
            }
            EXPECT_EQ(QString::fromLatin1(readBytes(path())), QString::fromLatin1(fileOf(written)));
            EXPECT_EQ(loaded(time), written);
            EXPECT_FALSE(QFileInfo::exists(path() + u".damaged"_qs));
        });
    if (unavailable)
        GTEST_SKIP() << *unavailable;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChargeHistoryFullDiskTest,
    testing::Values(FullDiskCase{"FileSizeLimit",
                                 [] { return std::make_unique<FileSizeLimited>(); }},
                    FullDiskCase{"FileSizeLimitWithoutCuts",
                                 [] { return std::make_unique<FileSizeLimitedWithoutCuts>(); }},
                    FullDiskCase{"TinyDisk", [] { return std::make_unique<TinyDisk>(); }}),
    caseName<FullDiskCase>);

} // namespace
