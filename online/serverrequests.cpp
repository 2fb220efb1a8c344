#include "online/serverrequests.h"

#include "base/serverconfig.h"
#include "online/formencoding.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

TransportError::TransportError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString TransportError::message() const
{
    return QString::fromStdString(what());
}

namespace {

// How much of the reply Qt buffers before it stops reading the socket until we take it.
constexpr qint64 ReadBufferSize = 64 * 1024;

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
    for (qsizetype index = 1; index < parts.size(); ++index) {
        const QByteArray parameter = parts.at(index).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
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

// Errors that Qt reports for a response that did arrive with an error status. Qt reports some failures
// of a response with a success status (a body it cannot decompress) in the same range.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = error;
    return code > 200 && error != QNetworkReply::ContentReSendError
           && error != QNetworkReply::ProtocolUnknownError
           && error != QNetworkReply::ProtocolFailure;
}

QString post(const QString &url, const QStringList &fields, int timeoutMs, bool secure)
{
    const QString failed = u"Posting to "_qs + url + u" failed: "_qs;
    const auto tooLong = [&failed] {
        return TransportError(failed + u"the reply is longer than "_qs
                              + QString::number(MaximumReplySize) + u" bytes"_qs);
    };

    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Connection", "close");
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      secure ? QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8")
                             : QByteArrayLiteral("application/x-www-form-urlencoded"));
    // "Connection: close" is a header of HTTP/1.1; HTTP/2 forbids it.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!secure)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);

    QNetworkAccessManager manager;
    const std::unique_ptr<QNetworkReply> reply{manager.post(
        request, encodeForm(fields, secure ? FormDialect::Secure : FormDialect::Plain))};
    reply->setReadBufferSize(ReadBufferSize);

    QByteArray body;
    bool finished = false;
    bool timedOut = false;
    bool tooBig = false;
    QEventLoop loop;
    const auto takeBody = [&] {
        body += reply->read(qMin(reply->bytesAvailable(), MaximumReplySize + 1 - body.size()));
        if (body.size() > MaximumReplySize) {
            tooBig = true;
            loop.quit();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > MaximumReplySize) {
            tooBig = true;
            loop.quit();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, takeBody);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    deadline.start(timeoutMs);
    // Returns at once when the thread or the application has been told to quit.
    loop.exec();

    if (!finished || tooBig) {
        reply->abort();
        if (tooBig)
            throw tooLong();
        if (timedOut)
            throw TransportError(failed + u"no reply within "_qs + QString::number(timeoutMs)
                                 + u" ms"_qs);
        throw TransportError(failed + u"interrupted"_qs);
    }
    takeBody();
    if (tooBig)
        throw tooLong();

    // 0 when no response arrived.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool successStatus = status >= 200 && status <= 299;
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError && (successStatus || status == 0 || !isStatusError(error)))
        throw TransportError(failed + reply->errorString());
    if (!secure && !successStatus)
        throw TransportError(failed + u"status "_qs + QString::number(status));
    return decodeBody(body, reply->rawHeader("Content-Type"));
}

QString endpoint(QStringView path)
{
    if (ServerHost.isEmpty())
        return {};
    // Joined as strings: GCC 12 mistakes the builder over a constant view for an overrun.
    return ServerHost.toString() + path;
}

} // namespace

QString PostForm(const QString &url, const QStringList &fields, int timeoutMs)
{
    const bool secure = asciiLower(url).startsWith(u"https://"_qs);
    return post(url, fields, timeoutMs, secure);
}

ServerReply PostToServer(const QString &endpoint, const QStringList &fields, int timeoutMs)
{
    return postToServerWith(endpoint, fields, timeoutMs, PlainHttpFallback);
}

ServerReply postToServerWith(const QString &endpoint, const QStringList &fields, int timeoutMs,
                             bool plainHttpFallback)
{
    if (endpoint.isEmpty())
        return {};
    try {
        return {true, PostForm(u"https://"_qs + endpoint, fields, timeoutMs)};
    } catch (const TransportError &) {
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
