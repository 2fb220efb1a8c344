/*
 * Raises signals in the test process itself to check that a live EndSignals tells its callback
 * from the event loop and, once destroyed, gives back the earlier handler.
 */
#include "platform/endsignals.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

namespace {

TEST(EndSignalsTest, EachSignalToEndComesToTheEventLoopInsteadOfEndingTheProcess)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        QEventLoop loop;
        int ended = 0;
        const platform::EndSignals endSignals([&] {
            ++ended;
            loop.quit();
        });
        // raise() returns only after the handler has run, so a count above 0 here would mean that
        // the callback ran inside it.
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(ended, 0) << "told inside the signal handler";
        // A guard against a call that never comes, not a measure of time.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(ended, 1);
    }
}

volatile std::sig_atomic_t s_formerCalled = 0;

TEST(EndSignalsTest, OnceDestroyedTheSignalsAreHandledAsBefore)
{
    struct sigaction former = {};
    former.sa_handler = [](int) { s_formerCalled = 1; };
    sigemptyset(&former.sa_mask);
    struct sigaction saved = {};
    ASSERT_EQ(::sigaction(SIGHUP, &former, &saved), 0);
    {
        // Made after former is installed, so former is what its destruction must bring back.
        const platform::EndSignals endSignals([] {});
    }
    std::raise(SIGHUP);
    EXPECT_EQ(s_formerCalled, 1);
    ::sigaction(SIGHUP, &saved, nullptr);
}

} // namespace
