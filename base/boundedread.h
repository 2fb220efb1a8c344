#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// A reader's read() as the read of a BoundedRead: the reader goes with the read's thread, which
// may outlive the BoundedRead while a read runs on.
template <typename Reader>
auto ReadOf(std::unique_ptr<Reader> reader)
{
    return [reader = std::shared_ptr<Reader>(std::move(reader))] { return reader->read(); };
}

// A read that may block (a driver waiting on its embedded controller, a FUSE node where an
// attribute should be). While reads end within a bound, as they do on most machines, they run on
// the caller's thread and cost no more than a read. Once one has not, they run on a thread of
// their own from then on, so that the caller waits for one no longer than the bound: only the
// slow read that shows it holds the caller up, once, for its length. One read at a time: while
// one runs on, no other starts.
template <typename Value>
class BoundedRead final
{
public:
    using Read = std::function<Value()>;
    using Late = std::function<void(Value)>;

    // late gets the value of a read that ran on past the bound, on context's thread; never once
    // this object is gone.
    BoundedRead(Read read, std::chrono::milliseconds bound, QObject *context, Late late)
        : m_shared(std::make_shared<Shared>(std::move(read), context, std::move(late)))
        , m_bound(bound)
    {
    }

    // Never waits for a read that runs on: its thread ends by itself once the read returns.
    ~BoundedRead()
    {
        if (!m_thread.joinable())
            return;
        bool busy = false;
        {
            const std::lock_guard lock(m_shared->mutex);
            m_shared->closing = true;
            busy = m_shared->busy;
        }
        m_shared->wake.notify_all();
        if (busy)
            m_thread.detach();
        else
            m_thread.join();
    }

    Q_DISABLE_COPY_MOVE(BoundedRead)

    // A read now: its value when it ends within the bound, or on the caller's thread; none when
    // it runs on (late gets the value then) or when an earlier read still runs on (nothing is
    // started).
    std::optional<Value> operator()()
    {
        if (!m_thread.joinable()) {
            const auto start = std::chrono::steady_clock::now();
            Value value = m_shared->read();
            if (std::chrono::steady_clock::now() - start > m_bound)
                m_thread = std::thread([shared = m_shared] { shared->loop(); });
            return value;
        }
        std::unique_lock lock(m_shared->mutex);
        if (m_shared->busy)
            return std::nullopt;
        m_shared->busy = true;
        m_shared->requested = true;
        m_shared->waiting = true;
        m_shared->wake.notify_all();
        m_shared->ended.wait_for(lock, m_bound, [this] { return m_shared->value.has_value(); });
        m_shared->waiting = false;
        return std::exchange(m_shared->value, std::nullopt);
    }

private:
    // What the thread and the caller share; the thread keeps it while a read runs on.
    struct Shared
    {
        Shared(Read read, QObject *context, Late late)
            : read(std::move(read))
            , context(context)
            , late(std::move(late))
        {
        }

        void loop()
        {
            std::unique_lock lock(mutex);
            for (;;) {
                wake.wait(lock, [this] { return closing || requested; });
                if (closing)
                    return;
                requested = false;
                lock.unlock();
                Value got = read();
                lock.lock();
                busy = false;
                if (waiting) {
                    value = std::move(got);
                    ended.notify_all();
                } else if (!closing) {
                    // Under the lock: the context is not yet being destroyed, and a call queued
                    // for it is dropped if it is before the call comes.
                    QMetaObject::invokeMethod(
                        context,
                        [late = late, got = std::move(got)]() mutable { late(std::move(got)); },
                        Qt::QueuedConnection);
                }
            }
        }

        const Read read;
        QObject *const context;
        const Late late;
        std::mutex mutex;
        std::condition_variable wake;  // a read is asked for, or the end
        std::condition_variable ended; // a read the caller waits for has ended
        bool requested = false;        // asked for, not yet taken by the thread
        bool busy = false;             // asked for, not yet ended
        bool waiting = false;          // the caller waits for the read under way
        bool closing = false;
        std::optional<Value> value; // the ended read's, for the caller that waits
    };

    const std::shared_ptr<Shared> m_shared;
    const std::chrono::milliseconds m_bound;
    std::thread m_thread; // once a read has run past the bound
};
