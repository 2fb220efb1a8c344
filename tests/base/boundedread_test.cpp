#include "base/boundedread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Reads of a machine found slow: the first, 0, takes longer than any bound of the tests, then each
// later one counts itself and waits for the gate unless it is open.
class GatedReads
{
public:
    int operator()()
    {
        if (!m_slowShown.exchange(true)) {
            std::this_thread::sleep_for(30ms);
            return 0;
        }
        const int number = ++m_started;
        m_gate.wait();
        return number;
    }

    void open() { m_opening.set_value(); }
    int started() const { return m_started; }

private:
    std::promise<void> m_opening;
    std::shared_future<void> m_gate = m_opening.get_future().share();
    std::atomic<int> m_started = 0;
    std::atomic<bool> m_slowShown = false;
};

// What came late, and on which thread.
struct LateValues
{
    QList<int> values;
    bool offTheContextsThread = false;
};

TEST(BoundedReadTest, ReadsThatEndWithinTheBoundRunOnTheCallersThread)
{
    QObject context;
    int reads = 0;
    bool elsewhere = false;
    BoundedRead<int> read(
        [&] {
            elsewhere |= QThread::currentThread() != qApp->thread();
            return ++reads * 10;
        },
        60s, &context, [](int) {});
    EXPECT_EQ(read(), 10);
    EXPECT_EQ(read(), 20) << "one read for each call";
    EXPECT_FALSE(elsewhere) << "a thread woken for a read that costs less";
}

TEST(BoundedReadTest, OnceOneRanPastTheBoundAReadComesLateOnTheContextsThreadAndNoneStartsMeanwhile)
{
    QObject context;
    GatedReads reads;
    LateValues late;
    BoundedRead<int> read([&reads] { return reads(); }, 10ms, &context,
                          [&late](int value) {
                              late.values << value;
                              late.offTheContextsThread |=
                                  QThread::currentThread() != qApp->thread();
                          });

    EXPECT_EQ(read(), 0) << "the slow read that shows it is the caller's";
    EXPECT_EQ(read(), std::nullopt);
    EXPECT_EQ(read(), std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(late.values.isEmpty());

    reads.open();
    ASSERT_TRUE(QTest::qWaitFor([&late] { return !late.values.isEmpty(); }, 10000));
    EXPECT_FALSE(late.offTheContextsThread);
    // The gate stays open: reads end within the bound again, and nothing more comes late.
    EXPECT_EQ(read(), 2);
    QTest::qWait(50);
    EXPECT_EQ(reads.started(), 2) << "a read started while the first ran on";
    EXPECT_EQ(late.values, QList<int>{1});
}

TEST(BoundedReadTest, GoneWhileAReadRunsOnItWaitsForNothingAndNothingComesLate)
{
    QObject context;
    auto reads = std::make_shared<GatedReads>();
    int late = 0;
    {
        BoundedRead<int> read([reads] { return (*reads)(); }, 10ms, &context,
                              [&late](int) { ++late; });
        EXPECT_EQ(read(), 0);
        EXPECT_EQ(read(), std::nullopt);
    }
    reads->open();
    // The read's thread ends once the read returns; give a late value every chance to come.
    QTest::qWait(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(late, 0);
}

} // namespace
