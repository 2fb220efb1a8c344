#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// loopback_server.py run for one test: a stand-in for the maker's server on 127.0.0.1 with a test CA
// of its own, answering by script and recording every request.
class LoopbackServer final
{
public:
    // Starts the server and waits until it listens; throws std::runtime_error when it cannot start.
    LoopbackServer();
    ~LoopbackServer();
    Q_DISABLE_COPY_MOVE(LoopbackServer)

    // Makes the test CA trusted by this process's default TLS configuration until the server ends:
    // the program's own verification stays as it is and now accepts the server's certificate.
    void trustTestCa();

    // host:port of the HTTPS port with the CA's certificate, the HTTPS port with an untrusted
    // self-signed one, and the plain-HTTP port.
    QString secureHost() const;
    QString untrustedHost() const;
    QString plainHost() const;

    // How the next requests are answered: path (or "*") to an answer, as loopback_server.py tells.
    void setScript(const QJsonObject &script) const;
    // Every request so far, oldest first.
    QJsonArray requests() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_securePort = 0;
    int m_untrustedPort = 0;
    int m_plainPort = 0;
    // The default TLS configuration before trustTestCa, put back at the end.
    std::optional<QSslConfiguration> m_untrustingTls;
};

// The pairs of a recorded request's form as the server decoded them ("name=value" each).
QStringList decodedForm(const QJsonObject &request);
// A recorded request's header value, empty when absent; the name's case does not matter.
QString requestHeader(const QJsonObject &request, const QString &name);
