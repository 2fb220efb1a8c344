/*
 * Runs the functions that read, replace, append to, clean up after and move aside small files
 * against real files in a scratch folder. Each test puts a file, link, pipe, folder or nothing at
 * the fixture's path, makes its call, then reads the folder back to see what was left. Failures
 * come from the system itself: folders in the way, missing permissions, full disks, or system
 * calls made to fail on a separate thread. A replace that fails goes through one shared check: it
 * must throw SystemError, keep the old bytes and add no entry. Tests that need a fault the machine
 * cannot provide are skipped.
 */
#include "platform/smallfile.h"

#include "platform/systemerror.h"
#include "tests/namedcases.h"
#include "tests/qtprint.h"
#include "tests/scratchfiles.h"
#include "tests/systemfaults.h"
#include "tests/testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// path is only a name at first: each test decides what stands there, and a test that writes
// nothing starts with no file.
class SmallFileTest : public ScratchFolderTest
{
protected:
    // replace runs the replace of path under what makes it fail.
    void expectFailedReplaceChangesNothing(const std::function<void()> &replace,
                                           std::optional<int> expectedCode = {}) const
    {
        // Both snapshots are taken before the replace, on the thread that calls this helper. Under
        // the tiny disk the helper itself has to run on the thread that sees that disk, or it
        // would compare another folder.
        const QByteArray bytesBefore = readBytes(path);
        const QStringList entriesBefore = folderEntries();
        try {
            replace();
            // ADD_FAILURE records the failure without returning, so the comparisons after the
            // catch still run. An exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "replaceSmallFile() did not throw";
        } catch (const SystemError &error) {
            EXPECT_FALSE(error.message().isEmpty()) << "no reason given";
            if (expectedCode) {
                EXPECT_EQ(error.code(), *expectedCode) << error.message().toStdString();
            }
        }
        EXPECT_EQ(readBytes(path), bytesBefore);
        EXPECT_EQ(folderEntries(), entriesBefore) << "a temporary file was left behind";
    }

    const QString path = dir.filePath(u"settings.ini"_qs);
    const QByteArray oldBytes = "old bytes";
    // 65536 bytes, well over the 4096 byte limit of the full disk tests, while the 9 old bytes fit
    // under it. Making this small would let those writes succeed.
    const QByteArray newBytes = QByteArray(64 * 1024, 'x');
};

TEST_F(SmallFileTest, ReadsWholeRegularFileWithinTheLimit)
{
    // The number is repeated in the expected failure text below, so the two change together.
    const qint64 limit = 100;
    struct Case
    {
        const char *name;
        // No value means that no file is written; an empty array means a file of zero bytes. The
        // two must read differently: exists is false for the first and true for the second, and
        // neither is a failure.
        std::optional<QByteArray> bytes;
        platform::SmallFileContents expected;
    };
    // The limit is inclusive: 100 bytes are read whole, 101 give a failure and no bytes at all,
    // not the first 100.
    const std::vector<Case> cases = {
        {"missing", {}, {false, {}, {}}},
        {"empty", QByteArray(), {true, {}, {}}},
        {"at the limit", QByteArray(limit, 'a'), {true, QByteArray(limit, 'a'), {}}},
        {"one byte over the limit",
         QByteArray(limit + 1, 'a'),
         {true, {}, u"it is bigger than 100 bytes"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the case before, so that "missing" holds wherever it stands in the
        // list.
        QFile::remove(path);
        if (c.bytes)
            writeBytes(path, *c.bytes);
        const platform::SmallFileContents read = platform::readSmallFile(path, limit);
        EXPECT_EQ(read.exists, c.expected.exists);
        EXPECT_EQ(read.bytes, c.expected.bytes);
        EXPECT_EQ(read.failure, c.expected.failure);
    }
}

TEST_F(SmallFileTest, ReadsNoFileThatIsNotRegular)
{
    // Read whole, a device never ends and a pipe without a writer never answers.
    const std::vector<std::pair<const char *, std::function<bool()>>> cases = {
        {"link to an endless device", [this] { return QFile::link(u"/dev/zero"_qs, path); }},
        {"pipe", [this] { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"folder", [this] { return QDir().mkpath(path); }},
    };
    for (const auto &[name, make] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(make());
        const platform::SmallFileContents read = platform::readSmallFile(path, 1024);
        // Something is there, so it must not pass for a missing file, which has exists false and
        // no failure.
        EXPECT_TRUE(read.exists);
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_EQ(read.failure, u"it is no regular file"_qs);
        // Frees the name for the next case. QFile::remove takes away the link, not the device, and
        // the pipe; the folder needs rmdir.
        ASSERT_TRUE(QFile::remove(path) || QDir().rmdir(path));
    }
}

TEST_F(SmallFileTest, ReplacesBytesKeepingLinkAndPermissions)
{
    // The target lies in a folder of its own, so the listing at the end shows at once whether a
    // temporary file stayed beside it.
    const QString target = dir.filePath(u"elsewhere/target.ini"_qs);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    writeBytes(target, oldBytes);
    // A mode that common defaults do not give: new files usually get 0644, and those of mkstemp
    // 0600. Finding 0640 afterwards shows that the mode was carried over.
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, path));

    platform::replaceSmallFile(path, "new bytes", platform::LinkHandling::FollowLink);

    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readBytes(target), "new bytes");
    struct stat status = {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100640 becomes 0640.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"target.ini"_qs});
}

TEST_F(SmallFileTest, ReplacingALinkItselfLeavesWhatItPointedToAlone)
{
    // A link planted where the program writes a file of its own, aiming at one of the user's.
    const QString victim = dir.filePath(u"elsewhere/victim.txt"_qs);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(victim).path()));
    writeBytes(victim, oldBytes);
    ASSERT_TRUE(QFile::link(victim, path));

    platform::replaceSmallFile(path, "new bytes", platform::LinkHandling::ReplaceLink);

    // Writing through the link would leave a link here and put the new bytes into victim, so all
    // three checks are needed.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readBytes(path), "new bytes");
    EXPECT_EQ(readBytes(victim), oldBytes);
}

TEST_F(SmallFileTest, ReplaceOverFolderFails)
{
    makeFolderWithContent(path);

    // EISDIR is what rename gives when a file is to take the name of a folder.
    expectFailedReplaceChangesNothing(
        [this] { platform::replaceSmallFile(path, newBytes, platform::LinkHandling::ReplaceLink); },
        EISDIR);
    // path is a folder here, so the helper's comparison of its bytes says nothing about the file
    // inside.
    EXPECT_EQ(readBytes(path + u"/content.txt"_qs), "content");
}

TEST_F(SmallFileTest, ReplaceInReadOnlyFolderFails)
{
    writeBytes(path, oldBytes);

    // The old file has to be written before this line, while the folder still takes new entries.
    const ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.stopsWriting())
        GTEST_SKIP() << "running with privileges that write into read-only folders";
    expectFailedReplaceChangesNothing(
        [this] { platform::replaceSmallFile(path, newBytes, platform::LinkHandling::ReplaceLink); },
        EACCES);
}

// Ways for a write of more than a few KiB to fail partway, as on a disk that fills up.
struct FullDiskCase
{
    const char *name;
    // Runs body with the fault on the test's folder; returns why it cannot.
    std::optional<std::string> (*run)(const QString &folder, const std::function<void()> &body);
    // The errno that the fault causes. Both the replace and the append must pass it on unchanged
    // in SystemError.
    int error;
};

class SmallFileFullDiskTest : public SmallFileTest, public testing::WithParamInterface<FullDiskCase>
{
protected:
    void runWithFullDisk(const std::function<void()> &body) const
    {
        // GTEST_SKIP returns from this function only, not from the test, so a test keeps all its
        // work inside body.
        if (const std::optional<std::string> unavailable = GetParam().run(dir.path(), body))
            GTEST_SKIP() << *unavailable;
    }
};

TEST_P(SmallFileFullDiskTest, ReplaceFails)
{
    runWithFullDisk([this] {
        // Written under the fault, not before it: the tiny disk covers the folder and would hide a
        // file made earlier.
        writeBytes(path, oldBytes);
        expectFailedReplaceChangesNothing(
            [this] {
                platform::replaceSmallFile(path, newBytes, platform::LinkHandling::ReplaceLink);
            },
            GetParam().error);
    });
}

TEST_P(SmallFileFullDiskTest, AppendFailsLeavingNoneOfItsBytes)
{
    runWithFullDisk([this] {
        writeBytes(path, oldBytes);
        const QStringList entriesBefore = folderEntries();
        try {
            platform::appendToSmallFile(path, newBytes);
            ADD_FAILURE() << "appendToSmallFile() did not throw";
        } catch (const SystemError &error) {
            EXPECT_EQ(error.code(), GetParam().error) << error.message().toStdString();
        }
        // Under the 4096 byte limit, 4096 - 9 = 4087 new bytes can land before the append fails.
        // Unless the append takes them back, the file ends up 4096 bytes long.
        const QByteArray after = readBytes(path);
        // Same size and same start together mean exactly the old bytes, and a failure prints two
        // numbers instead of kilobytes of content.
        EXPECT_EQ(after.size(), oldBytes.size()) << "part of the bytes stayed";
        EXPECT_TRUE(after.startsWith(oldBytes));
        EXPECT_EQ(folderEntries(), entriesBefore);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallFileFullDiskTest,
    testing::Values(FullDiskCase{"FileSizeLimit",
                                 [](const QString &, const std::function<void()> &body) {
                                     // Lies between the 9 old bytes, which must fit, and the 65536
                                     // new ones, which must not. The empty optional returned below
                                     // says that body did run.
                                     const FileSizeLimit limit(4096);
                                     body();
                                     return std::optional<std::string>();
                                 },
                                 EFBIG},
                    // Everything runs on the thread that sees the tiny disk over the folder.
                    FullDiskCase{"TinyDisk",
                                 [](const QString &folder, const std::function<void()> &body) {
                                     return runOnOwnThread(
                                         [&folder] { return mountTinyDisk(folder, 32); }, body);
                                 },
                                 ENOSPC}),
    caseName<FullDiskCase>);

TEST_F(SmallFileTest, ReplaceFailingAtAnyStepFails)
{
    struct Case
    {
        const char *name;
        // Every call that could do the step, since the C library or the kernel's architecture
        // decides which one is used. Some architectures have no SYS_rename, hence the #ifdef
        // below.
        std::vector<long> calls;
        int error;
    };
    // The old bytes must survive each case, so a replace has to see the errors of write, sync and
    // close before its rename puts the new file in place.
    const std::vector<Case> cases = {
        {"write", {SYS_write, SYS_writev, SYS_pwrite64}, ENOSPC},
        // Some file systems report a full disk or a lost write only when the data goes to disk.
        {"sync", {SYS_fsync, SYS_fdatasync, SYS_sync_file_range}, EIO},
        {"close", {SYS_close}, EIO},
#ifdef SYS_rename
        {"rename", {SYS_rename, SYS_renameat, SYS_renameat2}, EIO},
#else
        {"rename", {SYS_renameat, SYS_renameat2}, EIO},
#endif
    };
    // A trial with no calls to fail and nothing to run, only to learn whether the fault can be set
    // up. The loop below ignores what runOnOwnThread returns, so without this an unavailable fault
    // would look like a replace that did not throw.
    if (const auto unavailable = runOnOwnThread([] { return failSystemCalls({}, EIO); }, [] {}))
        GTEST_SKIP() << *unavailable;
    // Written once for all cases, as each failed replace must leave it as it was for the next.
    writeBytes(path, oldBytes);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectFailedReplaceChangesNothing(
            [&] {
                // Only the replace runs on the other thread; the helper's own reads stay on this
                // one, away from the failing calls. The helper's catch relies on the exception
                // being passed on to this thread.
                runOnOwnThread([&c] { return failSystemCalls(c.calls, c.error); },
                               [this] {
                                   platform::replaceSmallFile(path, newBytes,
                                                              platform::LinkHandling::ReplaceLink);
                               });
            },
            c.error);
    }
}

TEST_F(SmallFileTest, RemovesTemporaryFilesOfKilledReplacesOnly)
{
    // The names to remove: the file's own name, ".saving-" and exactly six letters or digits.
    const QStringList leftovers = {u"settings.ini.saving-AbC123"_qs,
                                   u"settings.ini.saving-000000"_qs};
    // The first three miss the pattern by their ending: seven characters, five, and six with a
    // hyphen. "Saving" and "Linked" do fit it, so only the lock and the link spare them.
    const QStringList others = {
        u"settings.ini.saving-AbC1234"_qs, // not our name
        u"settings.ini.saving-AbC12"_qs,   u"settings.ini.saving-AbC-12"_qs,
        u"settings.ini.backup"_qs,         u"other.ini.saving-AbC123"_qs,
        u"settings.ini.saving-Saving"_qs, // locked: a replace of another instance under way
        u"settings.ini.saving-Linked"_qs, // a link, never ours
    };
    writeBytes(path, oldBytes);
    for (const QString &name : leftovers + others) {
        if (name.endsWith(u"Linked"_qs))
            ASSERT_TRUE(QFile::link(path, dir.filePath(name)));
        else
            writeBytes(dir.filePath(name), "half a replace");
    }
    const int saving =
        ::open(QFile::encodeName(dir.filePath(u"settings.ini.saving-Saving"_qs)).constData(),
               O_RDONLY | O_CLOEXEC);
    ASSERT_GE(saving, 0);
    // A flock belongs to the open file description, so it also blocks a second open of the file
    // within this process, just as one held by another program would. The descriptor stays open
    // until the cleanup is done, because closing it drops the lock.
    ASSERT_EQ(flock(saving, LOCK_EX), 0);

    platform::removeInterruptedReplaces(path, platform::LinkHandling::ReplaceLink);
    ::close(saving);

    QStringList expected = others + QStringList{u"settings.ini"_qs};
    // Lists compare equal only in the same order.
    expected.sort();
    EXPECT_EQ(folderEntries(), expected);
    EXPECT_EQ(readBytes(path), oldBytes);
}

TEST_F(SmallFileTest, RemovesTemporaryFilesBesideTheLinkedFile)
{
    const QString target = dir.filePath(u"elsewhere/target.ini"_qs);
    // With FollowLink the temporary files lie beside the target, not beside the link, so the
    // cleanup has to resolve the link before it looks for them.
    const QString leftover = target + u".saving-AbC123"_qs;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    writeBytes(target, oldBytes);
    writeBytes(leftover, "half a replace");
    ASSERT_TRUE(QFile::link(target, path));

    platform::removeInterruptedReplaces(path, platform::LinkHandling::FollowLink);

    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(readBytes(target), oldBytes);
}

TEST_F(SmallFileTest, MovesAsideToAFreeNameNeverOverAnother)
{
    const QString aside = path + u".damaged"_qs;
    writeBytes(aside, "older");
    makeFolderWithContent(aside + u".1"_qs);
    // An empty folder and a link to nothing, which a rename could take the place of.
    ASSERT_TRUE(QDir().mkpath(aside + u".2"_qs));
    // QFileInfo::exists() is false for a link to nothing, so a check with it alone would take this
    // name for free.
    ASSERT_TRUE(QFile::link(dir.filePath(u"nowhere"_qs), aside + u".3"_qs));
    writeBytes(path, oldBytes);

    // The plain name and .1 to .3 are taken, each by another kind of entry, so .4 is the first
    // free one.
    EXPECT_EQ(platform::moveAsideToFreeName(path, aside), aside + u".4"_qs);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(readBytes(aside + u".4"_qs), oldBytes);
    EXPECT_EQ(readBytes(aside), "older");
    EXPECT_EQ(readBytes(aside + u".1/content.txt"_qs), "content");
    EXPECT_TRUE(QFileInfo(aside + u".2"_qs).isDir());
    EXPECT_TRUE(QFileInfo(aside + u".3"_qs).isSymLink());

    // Takes the remaining names, .5 up to FreeAsideNames - 1; .4 holds the file moved above. With
    // none free the move must fail with EEXIST and leave the file where it is.
    for (int number = 5; number < platform::FreeAsideNames; ++number)
        writeBytes(aside + u'.' + QString::number(number), "older");
    writeBytes(path, "newer");
    try {
        platform::moveAsideToFreeName(path, aside);
        ADD_FAILURE() << "moveAsideToFreeName() did not throw";
    } catch (const SystemError &error) {
        EXPECT_EQ(error.code(), EEXIST) << error.message().toStdString();
    }
    EXPECT_EQ(readBytes(path), "newer");
    EXPECT_EQ(readBytes(aside + u".4"_qs), oldBytes);
}

TEST_F(SmallFileTest, MovesAsideOverWhateverIsThere)
{
    const QString aside = path + u".bad"_qs;
    // The empty folder is the hard case: rename alone does not put a file in the place of a
    // folder, even an empty one.
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"nothing", [] {}},
        {"an older file", [&aside] { writeBytes(aside, "older"); }},
        {"an empty folder", [&aside] { ASSERT_TRUE(QDir().mkpath(aside)); }},
    };
    for (const auto &[name, makeOld] : cases) {
        SCOPED_TRACE(name);
        // Written anew for each case, because the move before took it away.
        writeBytes(path, oldBytes);
        makeOld();
        platform::moveFileAside(path, aside);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(readBytes(aside), oldBytes);
        ASSERT_TRUE(QFile::remove(aside));
    }

    // The other way round, a folder over a file, which a plain rename refuses too.
    makeFolderWithContent(path);
    writeBytes(aside, "older");
    platform::moveFileAside(path, aside);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(readBytes(aside + u"/content.txt"_qs), "content");
}

TEST_F(SmallFileTest, MoveAsideOverFolderWithContentFailsWithItsCode)
{
    const QString aside = path + u".bad"_qs;
    writeBytes(path, oldBytes);
    // Not even a privileged user can replace a folder with content.
    makeFolderWithContent(aside);

    try {
        platform::moveFileAside(path, aside);
        ADD_FAILURE() << "moveFileAside() did not throw";
    } catch (const SystemError &error) {
        // The code for a folder that cannot be removed because of its content; a plain rename of a
        // file onto it would give EISDIR.
        EXPECT_EQ(error.code(), ENOTEMPTY) << error.message().toStdString();
    }
    // A failed move must lose neither side: the file keeps its name and the folder its content.
    EXPECT_EQ(readBytes(path), oldBytes);
    EXPECT_EQ(readBytes(aside + u"/content.txt"_qs), "content");
}

} // namespace
