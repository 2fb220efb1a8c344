#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariantList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// A bus and stand-ins for the desktop's services on it, for the tests of the platform's D-Bus
// backends: never the machine's own buses.

// Stops a process the test started, and waits for it.
inline void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished();
}

// A bus daemon of the test's own, without the machine's activatable services (see
// tests/privatebus.conf).
class PrivateBus
{
public:
    PrivateBus() = default;
    Q_DISABLE_COPY_MOVE(PrivateBus)
    ~PrivateBus() { stop(); }

    // Starts it and sets variable (DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS) to its
    // address: before anything in the process asks for that bus, which Qt connects to once.
    void start(const char *variable)
    {
        m_daemon.start(u"dbus-daemon"_qs,
                       {u"--nofork"_qs, u"--print-address=1"_qs,
                        u"--config-file="_qs + QString::fromUtf8(AMPELORA_PRIVATE_BUS_CONFIG)});
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000)) << m_daemon.errorString().toStdString();
        qputenv(variable, m_daemon.readLine().trimmed());
    }

    void stop() { stopProcess(m_daemon); }

private:
    QProcess m_daemon;
};

// python3-dbusmock's stand-in for a service, from one of its templates; Debian's own Python,
// where the package is installed. It records each call made to it.
class MockService
{
public:
    MockService(QDBusConnection bus, QString service, QString path)
        : m_bus(std::move(bus))
        , m_service(std::move(service))
        , m_path(std::move(path))
    {
    }
    Q_DISABLE_COPY_MOVE(MockService)
    ~MockService() { stop(); }

    // templateName, with its parameters as a JSON object (empty: the template's defaults).
    void start(const QString &templateName, const QString &parameters = {})
    {
        QStringList arguments{u"-m"_qs, u"dbusmock"_qs, u"--template"_qs, templateName};
        if (!parameters.isEmpty())
            arguments << u"--parameters"_qs << parameters;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(u"/usr/bin/python3"_qs, arguments);
        QDBusConnectionInterface *names = m_bus.interface();
        // A guard against a service that never comes, not a measure of time.
        for (int tries = 0; tries < 400 && !names->isServiceRegistered(m_service); ++tries)
            QThread::msleep(25);
        ASSERT_TRUE(names->isServiceRegistered(m_service));
    }

    void stop()
    {
        stopProcess(m_process);
        // Gone from the bus before a next one takes the name.
        for (int tries = 0; tries < 400 && m_bus.interface()->isServiceRegistered(m_service);
             ++tries)
            QThread::msleep(25);
    }

    // What it was asked, in order: the arguments of each call of method.
    std::vector<QVariantList> calls(const QString &method) const
    {
        const QDBusMessage reply = m_bus.call(mockCall(u"GetMethodCalls"_qs) << method);
        std::vector<QVariantList> calls;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            ADD_FAILURE() << reply.errorMessage().toStdString();
            return calls;
        }
        const auto recorded = reply.arguments().value(0).value<QDBusArgument>();
        recorded.beginArray();
        while (!recorded.atEnd()) {
            quint64 timestamp = 0;
            QVariantList arguments;
            recorded.beginStructure();
            recorded >> timestamp >> arguments;
            recorded.endStructure();
            for (QVariant &argument : arguments) {
                if (argument.canConvert<QDBusArgument>())
                    argument = qdbus_cast<QVariantMap>(argument.value<QDBusArgument>());
            }
            calls.push_back(arguments);
        }
        recorded.endArray();
        return calls;
    }

    // The service sends one of its signals, as the real one would.
    void emitSignal(const QString &interface, const QString &name, const QString &signature,
                    const QVariantList &arguments) const
    {
        QVariantList wrapped;
        for (const QVariant &argument : arguments)
            wrapped << QVariant::fromValue(QDBusVariant(argument));
        const QDBusMessage reply =
            m_bus.call(mockCall(u"EmitSignal"_qs) << interface << name << signature << wrapped);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The method's code replaced by Python code of the test's, with the method's signature.
    void replaceMethod(const QString &interface, const QString &name, const QString &inSignature,
                       const QString &outSignature, const QString &code) const
    {
        const QDBusMessage reply = m_bus.call(
            mockCall(u"AddMethod"_qs) << interface << name << inSignature << outSignature << code);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // A property of the object's, as the real service would have it.
    void addProperty(const QString &interface, const QString &name, const QVariant &value) const
    {
        const QDBusMessage reply =
            m_bus.call(mockCall(u"AddProperty"_qs)
                       << interface << name << QVariant::fromValue(QDBusVariant(value)));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

private:
    QDBusMessage mockCall(const QString &method) const
    {
        return QDBusMessage::createMethodCall(m_service, m_path, u"org.freedesktop.DBus.Mock"_qs,
                                              method);
    }

    QDBusConnection m_bus;
    const QString m_service;
    const QString m_path;
    QProcess m_process;
};

// Lets the event loop run until done() holds: the answers and signals of the bus come through it.
// A guard against what never comes, not a measure of time.
template <typename Done>
void runEventsUntil(Done done)
{
    for (int tries = 0; tries < 200 && !done(); ++tries) {
        QEventLoop loop;
        QTimer::singleShot(25, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
