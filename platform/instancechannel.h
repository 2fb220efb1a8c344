#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// The one instance of the program in the user's session, and the way a later start hands it what
// it was started for. The instance holds a lock that the system drops when its process ends,
// crashed or not, and answers on a socket that only the same user can reach.
class InstanceChannel final
{
public:
    enum class Claim {
        Own,        // this process is the session's instance
        HandedOver, // the running instance took the request
        NoAnswer,   // an instance holds the session but did not answer or end in time
        NoLock,     // the session's lock cannot be taken safely: problem() tells why
    };

    // name: the file names in the user's runtime folder. requestTimeout: how long a start that
    // has connected may take to say all; it is dropped then.
    explicit InstanceChannel(const QString &name,
                             std::chrono::milliseconds requestTimeout = std::chrono::seconds(2));
    ~InstanceChannel();

    // Becomes the session's instance, or hands request (at most MaxRequestSize bytes) to the
    // running one. An instance that no longer answers, as one does while it ends for a restart,
    // is waited for, at most wait. Without a private runtime folder, or with something other
    // than the user's own plain file in the lock's place (a link, a folder, another user's file),
    // no start can tell whether an instance runs: NoLock, and running anyway would make a second.
    Claim claim(const QByteArray &request, std::chrono::milliseconds wait);

    // After a NoLock claim: why, in one line for the user, naming the lock file.
    QString problem() const;

    // After an Own claim: answers later starts from now on, on this thread's event loop, and hands
    // each request to onRequest. False when the socket cannot be made; the instance then runs
    // unreachable, and later starts wait for it and give up. At most MaxConnections starts are
    // read at once: one more drops the one that has been connected longest without saying all.
    bool listen(std::function<void(const QByteArray &request)> onRequest);

    // Stops answering: a start from now on waits for this process to end, then takes over.
    void close();

    static constexpr qsizetype MaxRequestSize = 4096;
    static constexpr std::size_t MaxConnections = 8;

private:
    Q_DISABLE_COPY_MOVE(InstanceChannel)

    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace platform
