#include "platform/endsignals.h"

#include "platform/linux/filedescriptor.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::array<int, 3> Signals{SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe: a handler may do little more than write(), so it only wakes the
// event loop, which reads the pipe.
volatile sig_atomic_t s_wakeFd = -1;

void wake(int)
{
    const int saved = errno;
    const char byte = 0;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(s_wakeFd, &byte, 1);
    errno = saved;
}

} // namespace

struct EndSignals::Hold
{
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    std::unique_ptr<QSocketNotifier> notifier;
    std::array<struct sigaction, Signals.size()> former{};
};

EndSignals::EndSignals(std::function<void()> ended)
    : m_hold(std::make_unique<Hold>())
{
    Q_ASSERT(s_wakeFd < 0);
    int ends[2];
    // Without the pipe the signals keep ending the process at once.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_hold->readEnd.reset(ends[0]);
    m_hold->writeEnd.reset(ends[1]);
    s_wakeFd = ends[1];
    m_hold->notifier =
        std::make_unique<QSocketNotifier>(m_hold->readEnd.get(), QSocketNotifier::Read);
    QObject::connect(m_hold->notifier.get(), &QSocketNotifier::activated, m_hold->notifier.get(),
                     [fd = m_hold->readEnd.get(), ended = std::move(ended)] {
                         char bytes[16];
                         while (::read(fd, bytes, sizeof bytes) > 0) {
                         }
                         ended();
                     });
    struct sigaction action = {};
    action.sa_handler = wake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &action, &m_hold->former[i]);
}

EndSignals::~EndSignals()
{
    if (!m_hold->writeEnd.valid())
        return;
    for (std::size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &m_hold->former[i], nullptr);
    s_wakeFd = -1;
}

} // namespace platform
