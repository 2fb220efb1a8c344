/*
 * Sends form posts over a socket of its own and turns the outcome into text or a failure. The
 * endpoint functions supply an address without a scheme, postToServerWith tries it over HTTPS and
 * then perhaps over plain HTTP, and PostForm picks the socket type from the scheme. Below them,
 * post writes the request, feeds what arrives to an HttpReplyReader and waits in a local event
 * loop until the reply, an error or the deadline settles it. Failures travel up as TransportError
 * and become an unsuccessful ServerReply in postToServerWith.
 */
#include "online/serverrequests.h"

#include "base/serverconfig.h"
#include "online/formencoding.h"

#include "online/httpreplyreader.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

TransportError::TransportError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString TransportError::message() const
{
    // Both conversions use UTF-8, so translated or non-Latin text survives the trip through
    // std::runtime_error.
    return QString::fromStdString(what());
}

namespace {

// How much of the reply the socket buffers before it waits for the reader to take it.
constexpr qint64 ReadBufferSize = 64 * 1024;

// Changes A to Z only; QString::toLower would also fold letters outside ASCII.
QString asciiLower(const QString &text)
{
    QString lower = text;
    for (QChar &character : lower) {
        if (character >= u'A' && character <= u'Z')
            character = QChar(character.unicode() + (u'a' - u'A'));
    }
    return lower;
}

// The charset parameter of a Content-Type value, or empty.
QByteArray declaredCharset(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type itself, so the search starts after it: text/html; Charset="utf-8"
    // gives utf-8.
    for (qsizetype index = 1; index < parts.size(); ++index) {
        const QByteArray parameter = parts.at(index).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // A lone quote mark both starts and ends the value, so the size is checked before a pair
        // is stripped.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// The body decoded by the charset the reply declares; UTF-8 when it declares none or one we do not know.
QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = declaredCharset(contentType);
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

// The request line and headers of a form post to target, then its body.
QByteArray requestBytes(const QUrl &target, const QByteArray &contentType, const QByteArray &body)
{
    // Fully encoded, the path is plain ASCII, so the conversion to Latin-1 loses nothing.
    QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (target.hasQuery())
        path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = target.host(QUrl::FullyEncoded).toLatin1();
    // QUrl gives an IPv6 host without brackets, but the Host header needs them to tell the address
    // from the port: ::1 with port 8080 becomes [::1]:8080.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (target.port() != -1)
        host += ':' + QByteArray::number(target.port());
    // Content-Length counts the encoded bytes of the body. Asking for the connection to be closed
    // lets a reply without a stated length end at the close.
    return "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: " + contentType
           + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

// Makes one attempt and throws TransportError unless a complete reply arrives. The handlers
// capture the locals by reference, so they may run only while this call is on the stack; they are
// disconnected before the outcome is judged.
QString post(const QString &url, const QStringList &fields, int timeoutMs, bool secure)
{
    const QString failed = u"Posting to "_qs + url + u" failed: "_qs;
    const QUrl target(url);
    if (!target.isValid() || target.host().isEmpty())
        throw TransportError(failed + u"not a valid address"_qs);
    const QByteArray request =
        requestBytes(target,
                     secure ? QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8")
                            : QByteArrayLiteral("application/x-www-form-urlencoded"),
                     encodeForm(fields, secure ? FormDialect::Secure : FormDialect::Plain));

    // The reply is read here, within its bounds, as it arrives: a server can make the program hold
    // no more than them, whatever it sends.
    HttpReplyReader reader(MaximumReplySize);
    std::unique_ptr<QTcpSocket> socket =
        secure ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    socket->setReadBufferSize(ReadBufferSize);
    QString socketFailure;
    bool timedOut = false;
    QEventLoop loop;
    const auto stopWhenDecided = [&] {
        if (reader.state() != HttpReplyReader::State::Reading || !socketFailure.isEmpty())
            loop.quit();
    };
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, [&] {
        // Stops as soon as the reader has decided, so bytes after a complete or failed reply are
        // left unread.
        while (socket->bytesAvailable() > 0 && reader.state() == HttpReplyReader::State::Reading)
            reader.feed(socket->read(ReadBufferSize));
        stopWhenDecided();
    });
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [&] {
        // The last bytes may still sit in the socket; they must reach the reader before finish(),
        // or a body that runs to the close would lose its end.
        reader.feed(socket->readAll());
        reader.finish();
        stopWhenDecided();
    });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         // The end of a reply that runs to the close is no failure.
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             return;
                         socketFailure = socket->errorString();
                         loop.quit();
                     });
    const auto send = [&] { socket->write(request); };
    const quint16 port = quint16(target.port(secure ? 443 : 80));
    // The request is written only once the connection is ready, which for TLS means after the
    // handshake, so the form is never sent before encryption is in place.
    if (auto *sslSocket = qobject_cast<QSslSocket *>(socket.get())) {
        // Verified against the system's certificates, for the host named in the address.
        QObject::connect(sslSocket, &QSslSocket::encrypted, &loop, send);
        sslSocket->connectToHostEncrypted(target.host(), port);
    } else {
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, send);
        socket->connectToHost(target.host(), port);
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // Started once and never restarted by arriving data, so a server that trickles its reply
    // cannot stretch the wait.
    deadline.start(timeoutMs);
    // Returns at once when the thread or the application has been told to quit.
    loop.exec();
    // What happened is decided; closing the connection adds nothing to it.
    QObject::disconnect(socket.get(), nullptr, &loop, nullptr);
    socket->abort();

    // The reader's verdict comes first: a complete reply counts even if a socket error or the
    // deadline came as well, and a malformed one is reported by its own reason.
    if (reader.state() == HttpReplyReader::State::Failed)
        throw TransportError(failed + reader.failure());
    if (reader.state() != HttpReplyReader::State::Complete) {
        if (!socketFailure.isEmpty())
            throw TransportError(failed + socketFailure);
        if (timedOut)
            throw TransportError(failed + u"no reply within "_qs + QString::number(timeoutMs)
                                 + u" ms"_qs);
        // With no socket error and no timeout, the loop was ended from outside by a quit of the
        // thread or application.
        throw TransportError(failed + u"interrupted"_qs);
    }
    const int status = reader.status();
    // A 302 or 500 fails here over plain HTTP, while over HTTPS its body goes back to the caller.
    if (!secure && (status < 200 || status > 299))
        throw TransportError(failed + u"status "_qs + QString::number(status));
    return decodeBody(reader.body(), reader.header("Content-Type"));
}

QString endpoint(QStringView path)
{
    // The empty result makes postToServerWith return before it opens a connection.
    if (ServerHost.isEmpty())
        return {};
    // Joined as strings: GCC 12 mistakes the builder over a constant view for an overrun.
    return ServerHost.toString() + path;
}

} // namespace

QString PostForm(const QString &url, const QStringList &fields, int timeoutMs)
{
    // The lower-case copy serves only this test; the address is passed on with its letters
    // unchanged.
    const bool secure = asciiLower(url).startsWith(u"https://"_qs);
    return post(url, fields, timeoutMs, secure);
}

ServerReply PostToServer(const QString &endpoint, const QStringList &fields, int timeoutMs)
{
    return postToServerWith(endpoint, fields, timeoutMs, PlainHttpFallback);
}

// Each attempt gets the full timeoutMs, so with the fallback a call can wait twice as long: up to
// 20000 ms for a timeout of 10000.
ServerReply postToServerWith(const QString &endpoint, const QStringList &fields, int timeoutMs,
                             bool plainHttpFallback)
{
    if (endpoint.isEmpty())
        return {};
    try {
        return {true, PostForm(u"https://"_qs + endpoint, fields, timeoutMs)};
    } catch (const TransportError &) {
        // Only a transport failure leads here. An error status over HTTPS is a successful post and
        // is not repeated over plain HTTP.
        if (!plainHttpFallback)
            return {};
    }
    try {
        return {true, PostForm(u"http://"_qs + endpoint, fields, timeoutMs)};
    } catch (const TransportError &) {
        return {};
    }
}

QStringList CommonFields(const QString &command, const QString &appName, const QString &appVersion)
{
    return {u"cmd="_qs + command, u"appname="_qs + appName, u"version="_qs + appVersion};
}

QString TagValue(const QString &line, const QString &tag)
{
    if (line.isEmpty() || tag.isEmpty())
        return {};
    const QString name = asciiLower(tag);
    const QString opening = u'<' + name + u'>';
    const QString closing = u"</"_qs + name + u'>';
    // The length check keeps the size passed to mid() from going negative. For "<ver>1.2</ver>"
    // and the tag "VER", 14 characters less 5 and 6 leave the 3 of "1.2". The line itself is not
    // lowered, so "<VER>" does not match.
    if (line.size() < opening.size() + closing.size() || !line.startsWith(opening)
        || !line.endsWith(closing))
        return {};
    return line.mid(opening.size(), line.size() - opening.size() - closing.size());
}

QString CheckEndpoint()
{
    return endpoint(u"/php/check2.php");
}

QString FeedbackEndpoint()
{
    return endpoint(u"/php/feedback.php");
}
