/*
 * Plays out what happens when a program is started while another instance owns the same channel
 * name, has crashed, is ending or does not answer. claim tells a start whether it owns the
 * session, and listen lets the owner take requests from later starts. Requests are answered on the
 * owner's event loop, so a test that expects an answer must keep that loop turning while the other
 * claim waits. The channels meet in the runtime folder, which holds the socket.
 */
#include "platform/instancechannel.h"

#include "tests/scratchfiles.h"
#include "tests/testfolders.h"

#include <QCoreApplication>

#include <future>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using platform::InstanceChannel;
using namespace std::chrono_literals;

namespace {

const QString Name = u"channel-test"_qs;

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

    ScopedFolderVariable runtimeFolder{"XDG_RUNTIME_DIR", dir.path()};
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
