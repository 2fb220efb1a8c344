#include "platform/instancechannel.h"

#include "filedescriptor.h"
#include "runtimefiles.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>
#include <thread>

#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto RetryInterval = std::chrono::milliseconds(50);
// How long the socket is left alone when the process has no descriptor to spare for a start.
constexpr auto AcceptPause = std::chrono::milliseconds(500);
const QByteArray Answer = QByteArrayLiteral("ok\n");

bool socketAddress(const QByteArray &path, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

int remainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Writes all of data, waiting for the socket until the deadline.
bool sendAll(int fd, QByteArray data, Clock::time_point deadline)
{
    while (!data.isEmpty()) {
        const ssize_t written =
            ::send(fd, data.constData(), std::size_t(data.size()), MSG_NOSIGNAL);
        if (written > 0) {
            data.remove(0, written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd wait{fd, POLLOUT, 0};
        if (::poll(&wait, 1, remainingMs(deadline)) <= 0)
            return false;
    }
    return true;
}

// The running instance's answer, read until it closes the connection or the deadline passes.
bool receiveAnswer(int fd, Clock::time_point deadline)
{
    QByteArray answer;
    char buffer[64];
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, remainingMs(deadline)) <= 0)
            return false;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got == 0)
            return answer == Answer;
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (got > 0 && (answer += QByteArray(buffer, got)).size() > Answer.size())
            return false;
    }
}

enum class HandOver { Done, NobodyListens, NoAnswer };

HandOver handOver(const QByteArray &socketPath, const QByteArray &request,
                  Clock::time_point deadline)
{
    sockaddr_un address;
    if (!socketAddress(socketPath, address))
        return HandOver::NobodyListens;
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.valid())
        return HandOver::NobodyListens;
    const int fd = socket.get();
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // A full backlog is an instance that is alive but not reading: worth waiting for.
        return errno == EAGAIN ? HandOver::NoAnswer : HandOver::NobodyListens;
    }
    if (!sendAll(fd, request, deadline) || ::shutdown(fd, SHUT_WR) != 0)
        return HandOver::NoAnswer;
    return receiveAnswer(fd, deadline) ? HandOver::Done : HandOver::NoAnswer;
}

} // namespace

struct InstanceChannel::State
{
    // One start's connection to the running instance, read until the start has said all.
    struct Connection
    {
        FileDescriptor fd;
        QByteArray request;
        std::unique_ptr<QSocketNotifier> notifier;
        QTimer timeout;
        bool dropped = false;
    };

    std::chrono::milliseconds requestTimeout;
    QByteArray lockPath;
    QByteArray socketPath;
    FileDescriptor lock;
    QString problem;
    FileDescriptor server;
    std::unique_ptr<QSocketNotifier> serverNotifier;
    std::list<Connection> connections;
    std::function<void(const QByteArray &)> onRequest;

    void accept();
    void pauseAccepting();
    // Makes room for one more connection when all are being read.
    void dropOldestWhenFull();
    void read(std::list<Connection>::iterator connection);
    // Later, not inside the connection's own signals.
    void drop(std::list<Connection>::iterator connection);
};

InstanceChannel::InstanceChannel(const QString &name, std::chrono::milliseconds requestTimeout)
    : m_state(std::make_unique<State>())
{
    m_state->requestTimeout = requestTimeout;
    m_state->lockPath = runtimeFilePath(name + u".lock"_qs);
    m_state->socketPath = runtimeFilePath(name + u".socket"_qs);
}

InstanceChannel::~InstanceChannel()
{
    close();
}

InstanceChannel::Claim InstanceChannel::claim(const QByteArray &request,
                                              std::chrono::milliseconds wait)
{
    m_state->lock.reset(openRuntimeLockFile(m_state->lockPath, &m_state->problem));
    if (!m_state->lock.valid())
        return Claim::NoLock;

    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        // The lock, not the socket, says who owns the session: the system drops it with its
        // holder, so a crash never leaves the next start waiting.
        if (::flock(m_state->lock.get(), LOCK_EX | LOCK_NB) == 0)
            return Claim::Own;
        if (handOver(m_state->socketPath, request.left(MaxRequestSize), deadline) == HandOver::Done)
            return Claim::HandedOver;
        if (Clock::now() >= deadline)
            return Claim::NoAnswer;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(RetryInterval, deadline - Clock::now()));
    }
}

QString InstanceChannel::problem() const
{
    return m_state->problem;
}

bool InstanceChannel::listen(std::function<void(const QByteArray &)> onRequest)
{
    State &state = *m_state;
    sockaddr_un address;
    if (state.socketPath.isEmpty() || !socketAddress(state.socketPath, address))
        return false;
    // The lock is ours, so a socket left there belongs to an instance that has ended.
    ::unlink(state.socketPath.constData());
    state.server.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!state.server.valid()
        || ::bind(state.server.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address)
               != 0
        || ::listen(state.server.get(), int(MaxConnections)) != 0) {
        state.server.reset();
        return false;
    }
    state.onRequest = std::move(onRequest);
    state.serverNotifier =
        std::make_unique<QSocketNotifier>(state.server.get(), QSocketNotifier::Read);
    QObject::connect(state.serverNotifier.get(), &QSocketNotifier::activated,
                     state.serverNotifier.get(), [&state] { state.accept(); });
    return true;
}

void InstanceChannel::State::accept()
{
    const int fd = ::accept4(server.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            pauseAccepting();
        return;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    // The runtime folder is private already; a socket of another user's is never answered.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
        ::close(fd);
        return;
    }
    dropOldestWhenFull();
    Connection &connection = connections.emplace_back();
    const auto it = std::prev(connections.end());
    connection.fd.reset(fd);
    connection.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(connection.notifier.get(), &QSocketNotifier::activated,
                     connection.notifier.get(), [this, it] { read(it); });
    connection.timeout.setSingleShot(true);
    QObject::connect(&connection.timeout, &QTimer::timeout, connection.notifier.get(),
                     [this, it] { drop(it); });
    connection.timeout.start(requestTimeout);
}

// Out of descriptors or memory: the start stays in the socket's queue, and the socket, readable
// still, would wake the loop again at once for as long as the shortage lasts.
void InstanceChannel::State::pauseAccepting()
{
    serverNotifier->setEnabled(false);
    QTimer::singleShot(AcceptPause, serverNotifier.get(),
                       [this] { serverNotifier->setEnabled(true); });
}

// The oldest has had the longest to say all; a new start has most likely said all already, as it
// writes its request while it waits in the queue.
void InstanceChannel::State::dropOldestWhenFull()
{
    const auto reading = [](const Connection &connection) { return !connection.dropped; };
    if (std::size_t(std::ranges::count_if(connections, reading)) >= MaxConnections)
        drop(std::ranges::find_if(connections, reading));
}

void InstanceChannel::State::drop(std::list<Connection>::iterator connection)
{
    if (connection->dropped)
        return;
    connection->dropped = true;
    connection->notifier->setEnabled(false);
    connection->timeout.stop();
    // Queued on the server's notifier: closing the channel takes the pending call with it.
    QMetaObject::invokeMethod(
        serverNotifier.get(), [this, connection] { connections.erase(connection); },
        Qt::QueuedConnection);
}

void InstanceChannel::State::read(std::list<Connection>::iterator connection)
{
    char buffer[1024];
    const ssize_t got = ::recv(connection->fd.get(), buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got > 0) {
        connection->request.append(buffer, got);
        if (connection->request.size() > MaxRequestSize)
            drop(connection);
        return;
    }
    // The start has said all (or broke off): answer, then act on what it asked.
    const QByteArray request = got == 0 ? connection->request : QByteArray();
    const bool complete =
        got == 0
        && sendAll(connection->fd.get(), Answer, Clock::now() + std::chrono::milliseconds(100));
    drop(connection);
    if (complete && onRequest)
        onRequest(request);
}

void InstanceChannel::close()
{
    State &state = *m_state;
    state.connections.clear();
    state.serverNotifier.reset();
    if (state.server.valid()) {
        state.server.reset();
        ::unlink(state.socketPath.constData());
    }
}

} // namespace platform
