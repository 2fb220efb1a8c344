#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// Form posts to the maker's server. Each call makes, uses and frees its own network objects, so calls
// on different threads share nothing. A call waits in a local event loop: on the GUI thread windows keep
// repainting, and on a worker thread no event loop of the thread's own is needed. QThread::quit() on the
// calling thread (or QCoreApplication::quit() on the GUI thread) ends a waiting call at once as a failure,
// and so every later call on that thread, so that the program can leave while a post still waits on the
// network.

// A failed post: no connection, a refused certificate, the time ran out, a reply too big, or (over plain
// HTTP) a status other than 2xx. The text says which.
class TransportError final : public std::runtime_error
{
public:
    explicit TransportError(const QString &message);

    QString message() const;
};

// The most a reply may hold; a longer one is a failure, read no further.
inline constexpr qint64 MaximumReplySize = 1024 * 1024;

// Sends one POST of the fields ("name=value" each, split at the first "=") to url and returns the reply
// body. An "https://" url (any case) is verified against the system's certificates and the body of an
// error status is returned like any other; any other url goes over plain HTTP, where every status but
// 2xx, redirects included, is a failure. timeoutMs bounds the whole attempt, connection included.
// Throws TransportError.
QString PostForm(const QString &url, const QStringList &fields, int timeoutMs);

struct ServerReply
{
    bool succeeded = false;
    QString text;
};

// Posts to "https://" + endpoint; when that fails and the build allows the plain-HTTP fallback, to
// "http://" + endpoint. Failure gives an empty text. Never throws.
ServerReply PostToServer(const QString &endpoint, const QStringList &fields, int timeoutMs);
// The same with the fallback given rather than taken from the build.
ServerReply postToServerWith(const QString &endpoint, const QStringList &fields, int timeoutMs,
                             bool plainHttpFallback);

// The value of a reply line that is exactly "<tag>value</tag>", the tag looked for in lower case; empty
// for any other line.
QString TagValue(const QString &line, const QString &tag);

// The fields every request begins with, in their order on the wire: the command, the program's
// name and its version.
QStringList CommonFields(const QString &command, const QString &appName, const QString &appVersion);

// The server's host and path, no scheme; empty when the build names no server, and then nothing is sent.
QString CheckEndpoint();
QString FeedbackEndpoint();

// Timeouts of one attempt.
inline constexpr int CheckTimeoutMs = 10000;
inline constexpr int FeedbackTimeoutMs = 3000;
