/*
 * Runs the Python server as a child process and exchanges files with it in a temporary folder: the
 * ports, the CA certificate and the recorded requests are read from there, and the script of
 * answers is written there. The constructor blocks until the server prints a line and only then
 * reads the ports, so the host methods are usable once it returns. trustTestCa changes the TLS
 * default of the whole process, and the destructor restores it after stopping the server.
 */
#include "loopbackserver.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSslCertificate>

#include <stdexcept>

namespace {

// Bounds each single wait, for output at the start and for the exit at the end, not their sum.
constexpr int StartTimeoutMs = 30000;

// A file that cannot be opened reads as empty. So requests() gives an empty array while no record
// exists, and an absent ports.json ends in the constructor's "no ports" error.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

LoopbackServer::LoopbackServer()
{
    if (!m_folder.isValid())
        throw std::runtime_error("no temporary folder for the loopback server");
    // The server's errors appear in the test's own error output, while its standard output stays
    // readable here for the line awaited below.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(u"python3"_qs, {QStringLiteral(AMPELORA_LOOPBACK_SERVER),
                                    u"--until-stdin-closes"_qs, m_folder.path()});
    // The server prints one line when it listens.
    while (!m_process.canReadLine()) {
        // Also returns false when the process fails to start or exits early, so a machine without
        // python3 ends here too. The loop is needed because one read may bring only part of the
        // line.
        if (!m_process.waitForReadyRead(StartTimeoutMs))
            throw std::runtime_error("the loopback server did not start");
    }
    const QJsonObject ports =
        QJsonDocument::fromJson(readAll(m_folder.filePath(u"ports.json"_qs))).object();
    // A missing or non-numeric entry becomes 0, which the check below rejects.
    m_securePort = ports.value(u"https"_qs).toInt();
    m_untrustedPort = ports.value(u"untrusted"_qs).toInt();
    m_plainPort = ports.value(u"http"_qs).toInt();
    if (m_securePort == 0 || m_untrustedPort == 0 || m_plainPort == 0)
        throw std::runtime_error("the loopback server gave no ports");
}

LoopbackServer::~LoopbackServer()
{
    // Closing its standard input asks the server to stop, as --until-stdin-closes arranges;
    // killing it is the fallback after the timeout.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(StartTimeoutMs))
        m_process.kill();
    // Returns at once if the process has already ended. After a kill it waits for the real end, so
    // the folder is not removed under a running server.
    m_process.waitForFinished();
    if (m_untrustingTls)
        QSslConfiguration::setDefaultConfiguration(*m_untrustingTls);
}

void LoopbackServer::trustTestCa()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Only the first call saves the configuration. A second call would otherwise save one that
    // already trusts the test CA, and the destructor would restore that.
    if (!m_untrustingTls)
        m_untrustingTls = configuration;
    configuration.addCaCertificates(QSslCertificate::fromPath(m_folder.filePath(u"ca.pem"_qs)));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

QString LoopbackServer::secureHost() const
{
    return u"localhost:"_qs + QString::number(m_securePort);
}

QString LoopbackServer::untrustedHost() const
{
    return u"localhost:"_qs + QString::number(m_untrustedPort);
}

QString LoopbackServer::plainHost() const
{
    return u"localhost:"_qs + QString::number(m_plainPort);
}

void LoopbackServer::setScript(const QJsonObject &script) const
{
    // Replaced whole, so that the server never reads half of it.
    QSaveFile file(m_folder.filePath(u"script.json"_qs));
    // The commit, which puts the new file in place, is reached only after a successful open and
    // write, so a failure leaves the previous script standing.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(script).toJson()) < 0
        || !file.commit())
        throw std::runtime_error("cannot write the loopback server's script");
}

QJsonArray LoopbackServer::requests() const
{
    QJsonArray requests;
    for (const QByteArray &line : readAll(m_folder.filePath(u"requests.jsonl"_qs)).split('\n')) {
        // The file holds one JSON object per line, and splitting after the final line feed leaves
        // an empty last piece that is no request.
        if (!line.isEmpty())
            requests.append(QJsonDocument::fromJson(line).object());
    }
    return requests;
}

QStringList decodedForm(const QJsonObject &request)
{
    QStringList fields;
    // Each pair is an array of name and value, which keeps the order of the fields and any
    // repeated names.
    for (const QJsonValue &pair : request.value(u"form"_qs).toArray())
        fields.append(pair.toArray().at(0).toString() + u'=' + pair.toArray().at(1).toString());
    return fields;
}

QString requestHeader(const QJsonObject &request, const QString &name)
{
    for (const QJsonValue &header : request.value(u"headers"_qs).toArray()) {
        // The first header with that name wins when it occurs more than once.
        if (header.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return header.toArray().at(1).toString();
    }
    return {};
}
