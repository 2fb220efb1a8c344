/*
 * Exercises reading, replacing, cleaning up and moving aside small files, including cases where
 * the system makes a step fail. Each test works on one path in a scratch folder and compares bytes
 * and folder entries afterwards, so a failed replace has to leave both as they were. Failures are
 * provoked for real: by a lowered file size limit, a tiny tmpfs, or a seccomp filter that makes
 * chosen system calls return an error. The last two cannot be undone or would disturb other tests,
 * so they run on a thread that ends with the case. Tests whose setup the machine refuses are
 * skipped.
 */
#include "platform/smallfile.h"

#include "platform/systemerror.h"
#include "tests/qtprint.h"
#include "tests/scratchfiles.h"
#include "tests/testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Makes writing past limit bytes into any file fail, as on a full disk, while the object lives.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit drops. By default SIGXFSZ kills the process; ignored,
    // the oversized write returns EFBIG instead.
    explicit FileSizeLimit(rlim_t limit)
        : m_savedHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Starting from the saved values keeps the hard limit, so the destructor may raise the
        // soft limit again without privileges.
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order: the signal gets its old handling back once the low limit is
        // gone.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

private:
    void (*m_savedHandler)(int);
    rlimit m_saved{};
};

// Runs body on a thread of its own, after prepare changed what only that thread sees (a
// system-call filter, a mount namespace); the change ends with the thread. Exceptions of body
// reach the caller. Returns why prepare could not, or nothing.
std::optional<std::string>
runOnOwnThread(const std::function<std::optional<std::string>()> &prepare,
               const std::function<void()> &body)
{
    // The thread fills both variables by reference. join() comes before they are read, so no lock
    // is needed.
    std::optional<std::string> unavailable;
    std::exception_ptr thrown;
    std::thread thread([&] {
        // Runs on the new thread, because the filter or namespace applies to the thread that asks
        // for it. If it fails, body is skipped.
        unavailable = prepare();
        if (unavailable)
            return;
        try {
            body();
        } catch (...) {
            // An exception that left the thread function would call std::terminate, so it is
            // carried across and rethrown after the join.
            thrown = std::current_exception();
        }
    });
    thread.join();
    if (thrown)
        std::rethrow_exception(thrown);
    return unavailable;
}

// Reads errno, so call it directly after the call that failed, before anything else can overwrite
// it.
std::string systemFailure(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Makes the calling thread's system calls of the given numbers fail with error.
std::optional<std::string> failSystemCalls(const std::vector<long> &calls, int error)
{
#if defined(__x86_64__)
    constexpr quint32 arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr quint32 arch = AUDIT_ARCH_AARCH64;
#else
    return "no system-call filter for this processor in the test";
#endif
    // The two numbers in a jump are how many instructions to skip on a match and on a mismatch. A
    // matching architecture skips the first ALLOW and loads the call number; another architecture
    // is let through, since its numbers mean other calls.
    std::vector<sock_filter> filter = {
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, offsetof(seccomp_data, arch)},
        {BPF_JMP | BPF_JEQ | BPF_K, 1, 0, arch},
        {BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW},
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, offsetof(seccomp_data, nr)},
    };
    for (const long call : calls) {
        // A match falls through to the error return, a mismatch skips it and reaches the next
        // comparison. Three calls give 4 + 3 * 2 + 1 = 11 instructions; an empty list gives 5 and
        // allows everything.
        filter.push_back({BPF_JMP | BPF_JEQ | BPF_K, 0, 1, quint32(call)});
        // The low 16 bits of the return value carry the errno that the caller sees. The call
        // itself is not carried out.
        filter.push_back({BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ERRNO | quint32(error)});
    }
    filter.push_back({BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW});
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // Without this flag the kernel refuses a filter from a thread that lacks CAP_SYS_ADMIN.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return systemFailure("no_new_privs");
    // A filter cannot be taken off again, which is why this must run on a thread that is about to
    // end.
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return systemFailure("seccomp");
    return std::nullopt;
}

// Gives the calling thread a mount namespace of its own with a tmpfs of the given size at folder.
std::optional<std::string> mountTinyDisk(const QString &folder, int kibibytes)
{
    // Needs CAP_SYS_ADMIN, so ordinary users usually get an error text here, and the test is
    // skipped.
    if (unshare(CLONE_NEWNS) != 0)
        return systemFailure("unshare");
    // Mounts may be shared with the parent namespace. Making them private, recursively, keeps the
    // tmpfs from showing up outside this thread.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemFailure("private mounts");
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + 'k';
    if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return systemFailure("mount tmpfs");
    return std::nullopt;
}

class SmallFileTest : public ScratchFolderTest
{
protected:
    // replace runs the replace of path under what makes it fail.
    void expectFailedReplaceChangesNothing(const std::function<void()> &replace,
                                           std::optional<int> expectedCode = {}) const
    {
        // Taken before the replace, so the helper works for a missing, old or odd path alike: it
        // compares with what was there, not with fixed bytes.
        const QByteArray bytesBefore = readBytes(path);
        const QStringList entriesBefore = folderEntries();
        try {
            replace();
            // Not fatal, so the comparisons below still run. An exception of another type than
            // SystemError passes through and fails the test.
            ADD_FAILURE() << "replaceSmallFile() did not throw";
        } catch (const SystemError &error) {
            EXPECT_FALSE(error.message().isEmpty()) << "no reason given";
            // Without an expected code, any SystemError with a message is accepted.
            if (expectedCode) {
                EXPECT_EQ(error.code(), *expectedCode) << error.message().toStdString();
            }
        }
        EXPECT_EQ(readBytes(path), bytesBefore);
        EXPECT_EQ(folderEntries(), entriesBefore) << "a temporary file was left behind";
    }

    const QString path = dir.filePath(u"settings.ini"_qs);
    const QByteArray oldBytes = "old bytes";
    // 64 KiB, chosen to exceed both the 4096-byte file limit and the 32 KiB disk used below, while
    // the nine old bytes fit in either.
    const QByteArray newBytes = QByteArray(64 * 1024, 'x');
};

TEST_F(SmallFileTest, ReadsWholeRegularFileWithinTheLimit)
{
    const qint64 limit = 100;
    struct Case
    {
        const char *name;
        // No value means that no file is made, which differs from an empty QByteArray, a file of
        // zero bytes.
        std::optional<QByteArray> bytes;
        platform::SmallFileContents expected;
    };
    // A limit of 100 includes 100 bytes; 101 give no bytes at all rather than the first 100, and
    // the reason goes into failure. A missing file is not a failure.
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
        // Clears what the previous case wrote; the "missing" case relies on it.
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
        EXPECT_TRUE(read.exists);
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_EQ(read.failure, u"it is no regular file"_qs);
        // remove() takes away the link itself or the pipe, and rmdir() handles the folder, so the
        // next case finds the path free.
        ASSERT_TRUE(QFile::remove(path) || QDir().rmdir(path));
    }
}

TEST_F(SmallFileTest, ReplacesBytesKeepingLinkAndPermissions)
{
    const QString target = dir.filePath(u"elsewhere/target.ini"_qs);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    writeBytes(target, oldBytes);
    // 0640 differs from 0600 and from the 0644 that a new file gets under the common umask 022, so
    // a mode that was not carried over shows up.
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, path));

    platform::replaceSmallFile(path, "new bytes", platform::LinkHandling::FollowLink);

    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readBytes(target), "new bytes");
    struct stat status = {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // The target has a folder to itself, so a temporary file left beside it, hidden or not, would
    // appear in this list.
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

    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readBytes(path), "new bytes");
    EXPECT_EQ(readBytes(victim), oldBytes);
}

TEST_F(SmallFileTest, ReplaceOverFolderFails)
{
    makeFolderWithContent(path);

    // A file cannot be renamed over a folder; EISDIR is the code for that.
    expectFailedReplaceChangesNothing(
        [this] { platform::replaceSmallFile(path, newBytes, platform::LinkHandling::ReplaceLink); },
        EISDIR);
    EXPECT_EQ(readBytes(path + u"/content.txt"_qs), "content");
}

TEST_F(SmallFileTest, ReplaceInReadOnlyFolderFails)
{
    writeBytes(path, oldBytes);

    const ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.stopsWriting())
        GTEST_SKIP() << "running with privileges that write into read-only folders";
    expectFailedReplaceChangesNothing(
        [this] { platform::replaceSmallFile(path, newBytes, platform::LinkHandling::ReplaceLink); },
        EACCES);
}

TEST_F(SmallFileTest, ReplaceOverFileSizeLimitFails)
{
    writeBytes(path, oldBytes);

    // The limit lives inside the lambda, so it is lifted before the helper reads the files and
    // compares them.
    expectFailedReplaceChangesNothing([this] {
        const FileSizeLimit limit(4096);
        platform::replaceSmallFile(path, newBytes, platform::LinkHandling::ReplaceLink);
    });
}

TEST_F(SmallFileTest, ReplaceOnFullDiskFails)
{
    // Everything runs on the thread that sees the tiny disk over the test's folder.
    const std::optional<std::string> unavailable = runOnOwnThread(
        [this] { return mountTinyDisk(dir.path(), 32); },
        [this] {
            // Written after the mount, because the fresh tmpfs hides what the folder held before.
            writeBytes(path, oldBytes);
            expectFailedReplaceChangesNothing(
                [this] {
                    platform::replaceSmallFile(path, newBytes, platform::LinkHandling::ReplaceLink);
                },
                ENOSPC);
        });
    if (unavailable)
        GTEST_SKIP() << "no tiny disk: " << *unavailable;
}

TEST_F(SmallFileTest, ReplaceFailingAtAnyStepFails)
{
    struct Case
    {
        const char *name;
        // Several calls can do the same step, so each one is blocked, whichever the implementation
        // or the C library uses.
        std::vector<long> calls;
        int error;
    };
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
    // A trial with no calls to block shows whether filters work here at all. The loop below can
    // then ignore the result of runOnOwnThread(); if a filter did fail there, the missing
    // exception would be reported.
    if (const auto unavailable = runOnOwnThread([] { return failSystemCalls({}, EIO); }, [] {}))
        GTEST_SKIP() << *unavailable;
    writeBytes(path, oldBytes);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectFailedReplaceChangesNothing(
            [&] {
                // Each case needs a new thread, or the filters would add up. The comparisons run
                // on the unfiltered test thread.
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
    // The names that count as leftovers end in six letters or digits after ".saving-". The others
    // below have seven, five or a hyphen, or belong to another file name.
    const QStringList leftovers = {u"settings.ini.saving-AbC123"_qs,
                                   u"settings.ini.saving-000000"_qs};
    const QStringList others = {
        u"settings.ini.saving-AbC1234"_qs, // not our name
        u"settings.ini.saving-AbC12"_qs,   u"settings.ini.saving-AbC-12"_qs,
        u"settings.ini.backup"_qs,         u"other.ini.saving-AbC123"_qs,
        u"settings.ini.saving-Saving"_qs, // locked: a replace of another instance under way
        u"settings.ini.saving-Linked"_qs, // a link, never ours
    };
    writeBytes(path, oldBytes);
    for (const QString &name : leftovers + others) {
        // "Linked" and "Saving" fit the name pattern, so only being a link or being locked can
        // spare them.
        if (name.endsWith(u"Linked"_qs))
            ASSERT_TRUE(QFile::link(path, dir.filePath(name)));
        else
            writeBytes(dir.filePath(name), "half a replace");
    }
    const int saving =
        ::open(QFile::encodeName(dir.filePath(u"settings.ini.saving-Saving"_qs)).constData(),
               O_RDONLY | O_CLOEXEC);
    ASSERT_GE(saving, 0);
    // A flock belongs to the open file description, so a second open of the file meets the lock
    // even within this process.
    ASSERT_EQ(flock(saving, LOCK_EX), 0);

    platform::removeInterruptedReplaces(path, platform::LinkHandling::ReplaceLink);
    ::close(saving);

    QStringList expected = others + QStringList{u"settings.ini"_qs};
    // List comparison depends on order, and the names above are grouped by reason, not sorted.
    expected.sort();
    EXPECT_EQ(folderEntries(), expected);
    EXPECT_EQ(readBytes(path), oldBytes);
}

TEST_F(SmallFileTest, RemovesTemporaryFilesBesideTheLinkedFile)
{
    const QString target = dir.filePath(u"elsewhere/target.ini"_qs);
    // The leftover lies beside the target, not beside the link, so it is found only if the link is
    // followed first.
    const QString leftover = target + u".saving-AbC123"_qs;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    writeBytes(target, oldBytes);
    writeBytes(leftover, "half a replace");
    ASSERT_TRUE(QFile::link(target, path));

    platform::removeInterruptedReplaces(path, platform::LinkHandling::FollowLink);

    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(readBytes(target), oldBytes);
}

TEST_F(SmallFileTest, MovesAsideOverWhateverIsThere)
{
    const QString aside = path + u".bad"_qs;
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"nothing", [] {}},
        {"an older file", [&aside] { writeBytes(aside, "older"); }},
        {"an empty folder", [&aside] { ASSERT_TRUE(QDir().mkpath(aside)); }},
    };
    for (const auto &[name, makeOld] : cases) {
        SCOPED_TRACE(name);
        writeBytes(path, oldBytes);
        // The ASSERT in the folder case returns from its lambda alone; the checks below still run.
        makeOld();
        platform::moveFileAside(path, aside);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(readBytes(aside), oldBytes);
        ASSERT_TRUE(QFile::remove(aside));
    }

    // The reverse mix: rename() refuses to put a folder over a file, so this covers more than the
    // cases above.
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
        EXPECT_EQ(error.code(), ENOTEMPTY) << error.message().toStdString();
    }
    // A failed move must leave both sides as they were.
    EXPECT_EQ(readBytes(path), oldBytes);
    EXPECT_EQ(readBytes(aside + u"/content.txt"_qs), "content");
}

} // namespace
