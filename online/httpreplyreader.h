#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Reads one HTTP/1.1 reply as its bytes arrive, within bounds: the status line and headers together
// at most MaximumHeaderSize bytes, the body at most maximumBody bytes. A reply that passes a bound
// fails as soon as it does, so that a server can never make the program hold more than that.
class HttpReplyReader final
{
public:
    static constexpr qsizetype MaximumHeaderSize = 64 * 1024;

    enum class State { Reading, Complete, Failed };

    explicit HttpReplyReader(qsizetype maximumBody);

    // The next bytes of the connection; the state after them.
    State feed(QByteArrayView bytes);
    // The connection has closed: completes a body that runs to the close, fails anything unfinished.
    State finish();

    State state() const { return m_state; }
    // Failed: why, as a phrase ("the reply is longer than …").
    const QString &failure() const { return m_failure; }

    int status() const { return m_status; }
    // The value of the first header of that name (any letter case); empty when there is none.
    QByteArray header(QByteArrayView name) const;
    const QByteArray &body() const { return m_body; }

private:
    enum class Part { Head, FixedBody, ChunkSize, ChunkData, ChunkEnd, Trailers, BodyToClose };

    State fail(const QString &why);
    State failTooLong();
    // Takes one line of the head or a chunk's framing off m_pending; false when it has not ended yet.
    bool takeLine(QByteArray &line);
    State readHead();
    State startBody();
    State appendBody(qsizetype count);

    const qsizetype m_maximumBody;
    State m_state = State::Reading;
    Part m_part = Part::Head;
    QString m_failure;
    QByteArray m_pending;      // received, not yet taken
    qsizetype m_headSize = 0;  // bytes of the head (or of the trailers) so far
    qsizetype m_remaining = 0; // of the fixed body or of the current chunk
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
};
