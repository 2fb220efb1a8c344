#pragma once

#include <QtGlobal>

#include <pulse/mainloop.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct pollfd;

namespace platform {

// The sound engine's one thread, kept for the engine's life rather than started per sound: a
// PulseAudio main loop that also runs the jobs other threads hand it, in the order handed. It
// sleeps in poll() while there is nothing to do, and wakes only for a job, a timer of its loop or
// the sound server.
class SoundThread final
{
public:
    // Without a main loop or a way to wake it (out of descriptors, say) no thread starts, and
    // every job is refused as once the loop has ended.
    SoundThread();
    // Runs the jobs handed before, then ends the thread.
    ~SoundThread();

    // From any thread; returns at once. False when the thread runs no more jobs: its loop could
    // not be made or has ended, and the job is dropped, as are those handed but not yet taken
    // when the loop ends.
    bool post(std::function<void()> job);
    // Runs job on the thread and waits until it has run; never from the thread itself. Once the
    // thread runs no more jobs, nothing touches the loop any more: job then runs here instead.
    void run(const std::function<void()> &job);

    // The main loop's interface, for the thread's own jobs and callbacks only.
    pa_mainloop_api *api() const { return pa_mainloop_get_api(m_loop); }

private:
    Q_DISABLE_COPY_MOVE(SoundThread)

    static int poll(struct pollfd *fds, unsigned long count, int timeoutMs, void *thread);
    void loop();
    // Takes the jobs handed so far and runs them; false once the thread is to end.
    bool runJobs();

    pa_mainloop *const m_loop;
    // Counts the jobs handed and not yet taken; a count above zero ends the loop's poll.
    const int m_wakeUp;
    std::mutex m_mutex;
    // Told when a job of run() has run, and when the loop has ended.
    std::condition_variable m_settled;
    std::deque<std::function<void()>> m_jobs;
    // Set once the thread takes no more jobs.
    bool m_ended = false;
    // The descriptors of the last poll, kept so that a poll allocates nothing.
    std::vector<pollfd> m_polled;
    std::thread m_thread;
};

} // namespace platform
