/*
 * Runs queued jobs and a PulseAudio main loop on one thread. A job goes into the queue under the
 * mutex and raises an eventfd counter, which ends the loop's poll; the loop then takes the whole
 * queue and runs it unlocked before it polls again. The same mutex guards the end flag, so a job
 * is either queued before the end or refused.
 */
#include "platform/linux/soundthread.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

SoundThread::SoundThread()
    : m_loop(pa_mainloop_new())
    , m_wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!m_loop || m_wakeUp < 0) {
        m_ended = true;
        return;
    }
    pa_mainloop_set_poll_func(m_loop, &SoundThread::poll, this);
    m_thread = std::thread([this] { loop(); });
}

SoundThread::~SoundThread()
{
    post({});
    if (m_thread.joinable())
        m_thread.join();
    if (m_loop)
        pa_mainloop_free(m_loop);
    if (m_wakeUp >= 0)
        close(m_wakeUp);
}

bool SoundThread::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_ended)
            return false;
        m_jobs.push_back(std::move(job));
    }
    const eventfd_t one = 1;
    eventfd_write(m_wakeUp, one);
    return true;
}

void SoundThread::run(const std::function<void()> &job)
{
    bool ran = false;
    // Holds references to locals of run(), which stay valid because run() waits until the job has
    // run or the loop has ended.
    post([this, &job, &ran] {
        job();
        const std::lock_guard lock(m_mutex);
        ran = true;
        m_settled.notify_all();
    });
    std::unique_lock lock(m_mutex);
    m_settled.wait(lock, [this, &ran] { return ran || m_ended; });
    if (ran)
        return;
    // The job may call post(), which takes the same mutex.
    lock.unlock();
    job();
}

// The loop's own descriptors, and the job counter beside them.
int SoundThread::poll(struct pollfd *fds, unsigned long count, int timeoutMs, void *thread)
{
    auto *self = static_cast<SoundThread *>(thread);
    std::vector<pollfd> &all = self->m_polled;
    all.assign(fds, fds + count);
    all.push_back({self->m_wakeUp, POLLIN, 0});
    const int ready = ::poll(all.data(), all.size(), timeoutMs);
    if (ready < 0)
        return errno == EINTR ? 0 : ready;
    for (unsigned long i = 0; i < count; ++i)
        fds[i].revents = all[i].revents;
    // The main loop expects a count of its own descriptors only: with one of them and the job
    // counter both ready, poll gives 2 and the loop is told 1.
    return ready - (all.back().revents != 0 ? 1 : 0);
}

void SoundThread::loop()
{
    pthread_setname_np(pthread_self(), "ampelora-sound");
    while (runJobs()) {
        if (pa_mainloop_iterate(m_loop, 1, nullptr) < 0)
            break;
    }
    // Whatever ended the loop, no job runs here any more: later ones are refused, and those not
    // yet taken are dropped once the lock is let go.
    std::deque<std::function<void()>> dropped;
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    dropped.swap(m_jobs);
    m_settled.notify_all();
}

bool SoundThread::runJobs()
{
    eventfd_t handed = 0;
    // Reset before the queue is taken: a job posted in between raises the counter again and at
    // worst costs one idle pass, whereas the other order could leave it queued with nothing to end
    // the poll.
    eventfd_read(m_wakeUp, &handed);
    std::deque<std::function<void()>> jobs;
    {
        const std::lock_guard lock(m_mutex);
        jobs.swap(m_jobs);
    }
    for (std::function<void()> &job : jobs) {
        // An empty job is the end.
        if (!job)
            return false;
        job();
    }
    return true;
}

} // namespace platform
