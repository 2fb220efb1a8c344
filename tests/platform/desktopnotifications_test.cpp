#include "platform/desktopnotifications.h"

#include "tests/qtprint.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using platform::DesktopNotification;
using Urgency = DesktopNotification::Urgency;

namespace {

const QString Service = u"org.freedesktop.Notifications"_qs;

// Stops a process this test started, and waits for it.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished();
}

class DesktopNotificationsTest : public testing::Test
{
protected:
    // Before anything in this process asks for the session bus, which Qt connects to once.
    static void SetUpTestSuite()
    {
        // Without the machine's activatable services, so that no real notification service can
        // start on it.
        s_bus.start(u"dbus-daemon"_qs,
                    {u"--nofork"_qs, u"--print-address=1"_qs,
                     u"--config-file="_qs + QStringLiteral(AMPELORA_PRIVATE_BUS_CONFIG)});
        ASSERT_TRUE(s_bus.waitForReadyRead(10000)) << s_bus.errorString().toStdString();
        qputenv("DBUS_SESSION_BUS_ADDRESS", s_bus.readLine().trimmed());
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }

    static void TearDownTestSuite() { stop(s_bus); }

    void TearDown() override { stop(m_service); }

    // python3-dbusmock's notification service, which records each call; Debian's own Python, where
    // the package is installed.
    void startService()
    {
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_service.start(u"/usr/bin/python3"_qs,
                        {u"-m"_qs, u"dbusmock"_qs, u"--template"_qs, u"notification_daemon"_qs});
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        // A guard against a service that never comes, not a measure of time.
        for (int tries = 0; tries < 400 && !bus->isServiceRegistered(Service); ++tries)
            QThread::msleep(25);
        ASSERT_TRUE(bus->isServiceRegistered(Service));
    }

    // What the service was asked, in order: the arguments of each Notify call.
    static std::vector<QVariantList> notifyCalls()
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(Service, u"/org/freedesktop/Notifications"_qs,
                                           u"org.freedesktop.DBus.Mock"_qs, u"GetMethodCalls"_qs);
        call << u"Notify"_qs;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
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

    static QProcess s_bus;
    QProcess m_service;
};

QProcess DesktopNotificationsTest::s_bus;

// The answer send() gave, once it came.
std::optional<quint32> sent(platform::DesktopNotifications &notifications,
                            const DesktopNotification &notification)
{
    std::optional<std::optional<quint32>> answer;
    QEventLoop loop;
    notifications.send(notification, [&](std::optional<quint32> id) {
        answer = id;
        loop.quit();
    });
    // A guard against an answer that never comes, above the send's own bound.
    QTimer::singleShot(3 * platform::DesktopNotifications::SendTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(answer.has_value()) << "no answer";
    return answer.value_or(std::nullopt);
}

TEST_F(DesktopNotificationsTest, EachNotificationIsSentWithItsFieldsAndHints)
{
    ASSERT_NO_FATAL_FAILURE(startService());
    const auto notifications = platform::CreateDesktopNotifications();
    struct Case
    {
        DesktopNotification notification;
        quint32 id;         // the mock numbers new ones from 1 and keeps a replaced one's id
        uchar urgencyLevel; // as the service reads it
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{u"Ampelora"_qs, u"com.zelvion.Ampelora"_qs, u"Low Battery"_qs, u"Battery Percentage: 9%"_qs,
          Urgency::Critical, u"device"_qs, true, 5000, 0}, 1, 2},
        {{u"Ampelora"_qs, u"com.zelvion.Ampelora"_qs, u"Full Battery"_qs, u"two\nlines"_qs,
          Urgency::Normal, u"device"_qs, true, 5000, 0}, 2, 1},
        {{u"App"_qs, u"icon"_qs, u"Again"_qs, {}, Urgency::Low, u"other"_qs, false, -1, 2}, 2, 0},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(sent(*notifications, c.notification), c.id)
            << c.notification.summary.toStdString();

    const std::vector<QVariantList> calls = notifyCalls();
    ASSERT_EQ(calls.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const DesktopNotification &n = cases[index].notification;
        SCOPED_TRACE(n.summary.toStdString());
        const QVariantList &call = calls[index];
        ASSERT_EQ(call.size(), 8);
        EXPECT_EQ(call[0], QVariant(n.appName));
        EXPECT_EQ(call[1], QVariant(n.replacesId));
        EXPECT_EQ(call[2], QVariant(n.iconName));
        EXPECT_EQ(call[3], QVariant(n.summary));
        EXPECT_EQ(call[4], QVariant(n.body));
        EXPECT_EQ(call[5], QVariant(QStringList()));
        const QVariantMap hints = call[6].toMap();
        EXPECT_EQ(hints.keys(), (QStringList{u"category"_qs, u"suppress-sound"_qs, u"urgency"_qs}));
        // A byte, as the service expects it; the type counts as much as the value.
        EXPECT_EQ(hints.value(u"urgency"_qs).metaType(), QMetaType::fromType<uchar>());
        EXPECT_EQ(hints.value(u"urgency"_qs), QVariant::fromValue(cases[index].urgencyLevel));
        EXPECT_EQ(hints.value(u"category"_qs), QVariant(n.category));
        EXPECT_EQ(hints.value(u"suppress-sound"_qs), QVariant(n.suppressSound));
        EXPECT_EQ(call[7], QVariant(qint32(n.expireTimeoutMs)));
    }
}

TEST_F(DesktopNotificationsTest, NoServiceOnTheBusReportsFailure)
{
    const auto notifications = platform::CreateDesktopNotifications();
    DesktopNotification unheard;
    unheard.summary = u"Unheard"_qs;
    EXPECT_EQ(sent(*notifications, unheard), std::nullopt);
}

} // namespace
