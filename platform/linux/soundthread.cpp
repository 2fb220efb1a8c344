#include "platform/linux/soundthread.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <future>

namespace platform {

SoundThread::SoundThread()
    : m_loop(pa_mainloop_new())
    , m_wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    pa_mainloop_set_poll_func(m_loop, &SoundThread::poll, this);
    m_thread = std::thread([this] { loop(); });
}

SoundThread::~SoundThread()
{
    post({});
    m_thread.join();
    pa_mainloop_free(m_loop);
    close(m_wakeUp);
}

void SoundThread::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    const eventfd_t one = 1;
    eventfd_write(m_wakeUp, one);
}

void SoundThread::run(std::function<void()> job)
{
    std::promise<void> done;
    post([&job, &done] {
        job();
        done.set_value();
    });
    done.get_future().wait();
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
    return ready - (all.back().revents != 0 ? 1 : 0);
}

void SoundThread::loop()
{
    pthread_setname_np(pthread_self(), "ampelora-sound");
    while (runJobs()) {
        if (pa_mainloop_iterate(m_loop, 1, nullptr) < 0)
            break;
    }
}

bool SoundThread::runJobs()
{
    eventfd_t handed = 0;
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
