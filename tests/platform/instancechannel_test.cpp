#include "platform/instancechannel.h"

#include "platform/linux/filedescriptor.h"
#include "tests/namedcases.h"
#include "tests/scratchfiles.h"
#include "tests/testfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <future>
#include <list>
#include <string>
#include <thread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::InstanceChannel;
using namespace std::chrono_literals;

namespace {

const QString Name = u"channel-test"_qs;

// What a start of another user makes of the running instance, told as its exit status.
enum Outcome { Answered, Refused, Unanswered, Unreachable };

// In a child process: connects to the socket as uid and hands it a request.
int startAs(uid_t uid, const char *folder, const char *socketName)
{
    // The name relative to the folder: the way there may pass folders closed to that user.
    if (::chdir(folder) != 0 || ::setuid(uid) != 0)
        return Unreachable;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketName, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return Unreachable;
    // Either may fail once the instance has closed the connection; the answer tells.
    ::send(fd, "/quit", 5, MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, 10000) <= 0)
        return Unanswered;
    char answer[16];
    const ssize_t got = ::recv(fd, answer, sizeof answer, 0);
    if (got > 0)
        return Answered;
    return got == 0 || errno == ECONNRESET ? Refused : Unanswered;
}

// Each test has a runtime folder of its own, as each user session does.
class InstanceChannelTest : public ScratchFolderTest
{
protected:
    // Another start of the program, claiming on a thread of its own while this one runs the
    // event loop that the running instance answers on.
    InstanceChannel::Claim claimFromAnotherStart(const QByteArray &request,
                                                 std::chrono::milliseconds wait)
    {
        auto claim = std::async(std::launch::async, [&] {
            InstanceChannel later(Name);
            return later.claim(request, wait);
        });
        // Without these turns of the event loop the running instance could not answer, and the
        // claim would use up its wait.
        while (claim.wait_for(10ms) != std::future_status::ready)
            QCoreApplication::processEvents();
        return claim.get();
    }

    // A start that connects and then says nothing, as a hung one does; -1 when it cannot connect.
    int connectSilently() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(dir.filePath(Name + u".socket"_qs));
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0
            && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    ScopedFolderVariable runtimeFolder{"XDG_RUNTIME_DIR", dir.path()};
};

// Runs the event loop until done() holds; false when it does not within a bound that only ends a
// test whose fault would keep it waiting for ever.
template <typename Done>
bool runUntil(Done done)
{
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Closed by the instance, or answered: either makes the start's end readable.
bool readable(const platform::FileDescriptor &start)
{
    pollfd wait{start.get(), POLLIN, 0};
    return ::poll(&wait, 1, 0) == 1;
}

int openDescriptors()
{
    return int(QDir(u"/proc/self/fd"_qs)
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

std::chrono::microseconds threadCpuTime()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    const auto time = [](const timeval &value) {
        return std::chrono::seconds(value.tv_sec) + std::chrono::microseconds(value.tv_usec);
    };
    return time(usage.ru_utime) + time(usage.ru_stime);
}

// Leaves the process no descriptor to open while it lives.
class NoSpareDescriptors
{
public:
    NoSpareDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        // The lowest free one is the next to be given out.
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit none = m_saved;
        none.rlim_cur = rlim_t(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoSpareDescriptors() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    Q_DISABLE_COPY_MOVE(NoSpareDescriptors)

    static bool hold()
    {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno == EMFILE;
        ::close(fd);
        return false;
    }

private:
    rlimit m_saved{};
};

TEST_F(InstanceChannelTest, ALaterStartHandsItsRequestToTheRunningInstance)
{
    InstanceChannel running(Name);
    ASSERT_EQ(running.claim("first", 1s), InstanceChannel::Claim::Own);
    QByteArrayList received;
    ASSERT_TRUE(running.listen([&](const QByteArray &request) { received.append(request); }));

    // The length is given because the request contains NUL bytes: 5 + 1 + 6 + 1 + 6 = 19. They
    // must arrive unchanged, and so must the empty request that follows.
    EXPECT_EQ(claimFromAnotherStart(QByteArray("/auto\0-style\0fusion", 19), 2s),
              InstanceChannel::Claim::HandedOver);
    EXPECT_EQ(claimFromAnotherStart({}, 2s), InstanceChannel::Claim::HandedOver);
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QByteArrayList({QByteArray("/auto\0-style\0fusion", 19), QByteArray()}));
}

TEST_F(InstanceChannelTest, AStartOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only a privileged user starts as another user";
    InstanceChannel running(Name);
    ASSERT_EQ(running.claim({}, 0ms), InstanceChannel::Claim::Own);
    QByteArrayList received;
    ASSERT_TRUE(running.listen([&](const QByteArray &request) { received.append(request); }));
    // The runtime folder keeps other users out; opened up, the instance still refuses them.
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray socketName = QFile::encodeName(Name + u".socket"_qs);
    ASSERT_EQ(::chmod(folder.constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(Name + u".socket"_qs)).constData(), 0666), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(startAs(65534, folder.constData(), socketName.constData()));
    auto exit = std::async(std::launch::async, [child] {
        int status = 0;
        return ::waitpid(child, &status, 0) == child ? status : -1;
    });
    while (exit.wait_for(10ms) != std::future_status::ready)
        QCoreApplication::processEvents();
    const int ended = exit.get();
    ASSERT_TRUE(WIFEXITED(ended));
    EXPECT_EQ(WEXITSTATUS(ended), Refused);
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.isEmpty());
}

// What may stand in the lock's place in the runtime folder: none of it tells whether an instance
// runs, so a start says so rather than run as a second instance.
struct LockInTheWay
{
    const char *name;
    bool (*make)(const char *path);
    const char *problem; // after the lock's path
    bool anotherUsers = false;
};

// To a file of the user's own: following it would lock that file instead.
bool linkToOwnFile(const char *path)
{
    const std::string target = path + std::string(".elsewhere");
    return ::close(::creat(target.c_str(), 0600)) == 0 && ::symlink(target.c_str(), path) == 0;
}

bool anotherUsersFile(const char *path, mode_t mode)
{
    const int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    const bool made = fd >= 0 && ::fchown(fd, 65534, 65534) == 0 && ::fchmod(fd, mode) == 0;
    return ::close(fd) == 0 && made;
}

class LockInTheWayTest : public InstanceChannelTest,
                         public testing::WithParamInterface<LockInTheWay>
{
};

TEST_P(LockInTheWayTest, AStartSaysWhyAndDoesNotRun)
{
    if (GetParam().anotherUsers && ::geteuid() != 0)
        GTEST_SKIP() << "only a privileged user makes another user's file";
    const QString path = dir.filePath(Name + u".lock"_qs);
    ASSERT_TRUE(GetParam().make(QFile::encodeName(path).constData()));

    InstanceChannel start(Name);
    EXPECT_EQ(start.claim({}, 0ms), InstanceChannel::Claim::NoLock);
    EXPECT_EQ(start.problem(), path + u' ' + QString::fromLatin1(GetParam().problem));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, LockInTheWayTest, testing::Values(
    LockInTheWay{"SymbolicLink", linkToOwnFile, "is a symbolic link"},
    LockInTheWay{"Folder", [](const char *path) { return ::mkdir(path, 0700) == 0; },
                 "is a folder"},
    LockInTheWay{"Fifo", [](const char *path) { return ::mkfifo(path, 0600) == 0; },
                 "is not a plain file"},
    LockInTheWay{"AnotherUsersFile",
                 [](const char *path) { return anotherUsersFile(path, 0600); },
                 "belongs to another user", true},
    // Open to all, so that even a user without privileges opens it.
    LockInTheWay{"AnotherUsersFileOpenToAll",
                 [](const char *path) { return anotherUsersFile(path, 0666); },
                 "belongs to another user", true}),
    caseName<LockInTheWay>);
// clang-format on

// Without XDG_RUNTIME_DIR, the fallback folder under the temporary folder may have been made by
// another user, who then has every file in it in hand.
TEST_F(InstanceChannelTest, AStartSaysWhenTheRuntimeFolderIsAnotherUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only a privileged user makes another user's folder";
    const passwd *user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const ScopedFolderVariable temporary("TMPDIR", dir.path());
    qunsetenv("XDG_RUNTIME_DIR"); // the fixture sets it again after the test
    const QByteArray fallback =
        QFile::encodeName(dir.filePath(u"runtime-"_qs + QString::fromLocal8Bit(user->pw_name)));
    ASSERT_EQ(::mkdir(fallback.constData(), 0700), 0);
    ASSERT_EQ(::chown(fallback.constData(), 65534, 65534), 0);

    InstanceChannel start(Name);
    EXPECT_EQ(start.claim({}, 0ms), InstanceChannel::Claim::NoLock);
    EXPECT_EQ(start.problem(), u"no private runtime folder (XDG_RUNTIME_DIR)"_qs);
}

TEST_F(InstanceChannelTest, AnInstanceThatCrashedLeavesTheSessionFree)
{
    // SIGKILL runs no destructors, so the child leaves its socket file behind as a crash would. If
    // it fails to own the session it leaves through _exit, which keeps it from running the
    // remaining tests or cleaning up the parent's folder.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceChannel crashing(Name);
        if (crashing.claim({}, 0ms) == InstanceChannel::Claim::Own && crashing.listen({}))
            ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not get to own the session";
    ASSERT_TRUE(QFile::exists(dir.filePath(Name + u".socket"_qs)));

    InstanceChannel next(Name);
    EXPECT_EQ(next.claim({}, 0ms), InstanceChannel::Claim::Own);
    EXPECT_TRUE(next.listen({}));
    EXPECT_EQ(claimFromAnotherStart({}, 2s), InstanceChannel::Claim::HandedOver);
}

TEST_F(InstanceChannelTest, AStartWaitsForAnEndingInstanceThenTakesOver)
{
    // Held by pointer so that the test decides when the instance is gone: close ends the
    // answering, but the session stays owned until reset.
    auto ending = std::make_unique<InstanceChannel>(Name);
    ASSERT_EQ(ending->claim({}, 0ms), InstanceChannel::Claim::Own);
    ASSERT_TRUE(ending->listen({}));
    // As before a restart: no longer answering, but not yet gone.
    ending->close();

    auto successor = std::async(std::launch::async, [] {
        InstanceChannel next(Name);
        return next.claim({}, 10s);
    });
    // Still waiting after 300 ms shows that the closed channel keeps its claim.
    EXPECT_EQ(successor.wait_for(300ms), std::future_status::timeout);
    ending.reset();
    EXPECT_EQ(successor.get(), InstanceChannel::Claim::Own);
}

TEST_F(InstanceChannelTest, AStartThatSaysNothingIsDroppedAfterTheBound)
{
    InstanceChannel running(Name, 50ms);
    ASSERT_EQ(running.claim({}, 0ms), InstanceChannel::Claim::Own);
    ASSERT_TRUE(running.listen({}));
    const platform::FileDescriptor silent(connectSilently());
    ASSERT_TRUE(silent.valid());

    ASSERT_TRUE(runUntil([&] { return readable(silent); }));
    char answer = 0;
    EXPECT_EQ(::recv(silent.get(), &answer, 1, 0), 0) << "answered a start that said nothing";
}

// Starts that connected and hung hold every place there is: a later one is still answered, as the
// one hung longest makes room for it.
TEST_F(InstanceChannelTest, ALaterStartIsAnsweredWhileHungStartsHoldEveryPlace)
{
    // None is dropped for its silence while the test runs.
    InstanceChannel running(Name, 1h);
    ASSERT_EQ(running.claim({}, 0ms), InstanceChannel::Claim::Own);
    ASSERT_TRUE(running.listen({}));
    const int before = openDescriptors();
    std::list<platform::FileDescriptor> hung;
    for (std::size_t i = 0; i < InstanceChannel::MaxConnections; ++i) {
        hung.emplace_back(connectSilently());
        ASSERT_TRUE(hung.back().valid());
    }
    // Each is taken once the instance holds a descriptor of its own for it.
    ASSERT_TRUE(runUntil(
        [&] { return openDescriptors() == before + 2 * int(InstanceChannel::MaxConnections); }));

    EXPECT_EQ(claimFromAnotherStart({}, 5s), InstanceChannel::Claim::HandedOver);
    EXPECT_TRUE(runUntil([&] { return readable(hung.front()); }));
    EXPECT_FALSE(readable(hung.back()));
}

// Out of descriptors, the instance cannot take a start waiting in the socket's queue; it waits for
// descriptors to come free rather than try again at once for as long as the shortage lasts.
TEST_F(InstanceChannelTest, OutOfDescriptorsTheInstanceWaitsWithoutSpinning)
{
    InstanceChannel running(Name);
    ASSERT_EQ(running.claim({}, 0ms), InstanceChannel::Claim::Own);
    ASSERT_TRUE(running.listen({}));
    const platform::FileDescriptor waiting(connectSilently());
    ASSERT_TRUE(waiting.valid());

    std::chrono::microseconds busy{};
    std::chrono::steady_clock::duration interval{};
    {
        const NoSpareDescriptors none;
        ASSERT_TRUE(NoSpareDescriptors::hold());
        const auto started = std::chrono::steady_clock::now();
        const auto cpuAtStart = threadCpuTime();
        QEventLoop loop;
        QTimer::singleShot(1s, &loop, &QEventLoop::quit);
        loop.exec();
        busy = threadCpuTime() - cpuAtStart;
        interval = std::chrono::steady_clock::now() - started;
    }
    // Generous: trying again at once takes all of it.
    EXPECT_LT(busy, interval / 5) << "CPU time: " << busy.count() << " us";
    EXPECT_EQ(claimFromAnotherStart({}, 5s), InstanceChannel::Claim::HandedOver);
}

TEST_F(InstanceChannelTest, AStartGivesUpOnAnInstanceThatNeverAnswers)
{
    InstanceChannel running(Name);
    ASSERT_EQ(running.claim({}, 0ms), InstanceChannel::Claim::Own);

    // Not listening (its socket could not be made), or listening but never reading.
    InstanceChannel later(Name);
    EXPECT_EQ(later.claim({}, 200ms), InstanceChannel::Claim::NoAnswer);
    ASSERT_TRUE(running.listen({}));
    // This claim blocks the thread whose event loop would have to answer, so the request stays
    // unread.
    EXPECT_EQ(later.claim({}, 200ms), InstanceChannel::Claim::NoAnswer);
}

} // namespace
