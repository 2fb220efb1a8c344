/*
 * Runs the notification backend against a mock service on a private session bus, and checks what
 * reaches the service and what the backend tells its caller. The bus lives through the whole
 * suite, while the mock belongs to a single test and runs only once that test starts it. The
 * helpers sent() and holding() turn the backend's callbacks into return values by running the
 * event loop. Signals and late replies come through that loop too, so a test has to let it run
 * before it looks at what was heard.
 */
#include "platform/desktopnotifications.h"

#include "tests/platform/dbusmock.h"
#include "tests/qtprint.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using platform::DesktopNotification;
using Urgency = DesktopNotification::Urgency;

namespace {

// Both the bus name the mock takes and the interface of its signals, of Notify and of the
// Inhibited property.
const QString Service = u"org.freedesktop.Notifications"_qs;

class DesktopNotificationsTest : public testing::Test
{
protected:
    // The address has to be set before the first call of sessionBus(), and the member service
    // below makes such a call when a test object is built. Setting up here, before the first test
    // object exists, keeps that order.
    static void SetUpTestSuite()
    {
        s_bus.start("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }

    static void TearDownTestSuite() { s_bus.stop(); }

    // python3-dbusmock's notification service.
    void startService() { service.start(u"notification_daemon"_qs); }

    // The service sends one of its signals, as it does for any notification on the desktop.
    void emitSignal(const QString &name, const QString &signature, const QVariantList &arguments)
    {
        service.emitSignal(Service, name, signature, arguments);
    }

    static PrivateBus s_bus;
    // Building it starts no process; startService() does, so a test can also run with no service
    // on the bus. Its destructor stops the mock, so the next test begins with the name free and no
    // calls recorded.
    MockService service{QDBusConnection::sessionBus(), Service,
                        u"/org/freedesktop/Notifications"_qs};
};

PrivateBus DesktopNotificationsTest::s_bus;

// The answer send() gave, once it came.
std::optional<quint32> sent(platform::DesktopNotifications &notifications,
                            const DesktopNotification &notification,
                            platform::DesktopNotifications::Events events = {})
{
    // Two layers: the outer one says whether the callback has run, the inner one is what it told,
    // with nullopt for a send that failed.
    std::optional<std::optional<quint32>> answer;
    QEventLoop loop;
    notifications.send(
        notification,
        [&](std::optional<quint32> id) {
            answer = id;
            loop.quit();
        },
        std::move(events));
    // A guard against an answer that never comes, above the send's own bound.
    QTimer::singleShot(3 * platform::DesktopNotifications::SendTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(answer.has_value()) << "no answer";
    // No answer and a failed send both return nullopt; only the expectation above tells them
    // apart.
    return answer.value_or(std::nullopt);
}

TEST_F(DesktopNotificationsTest, EachNotificationIsSentWithItsFieldsAndHints)
{
    ASSERT_NO_FATAL_FAILURE(startService());
    const auto notifications = platform::CreateDesktopNotifications();
    // The cases go to one service in this order, and their ids depend on it: 1, 2, then 2 again
    // because the third replaces number 2, then 3.
    struct Case
    {
        DesktopNotification notification;
        quint32 id;         // the mock numbers new ones from 1 and keeps a replaced one's id
        uchar urgencyLevel; // as the service reads it
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{u"Ampelora"_qs, u"com.zelvion.Ampelora"_qs, u"Low Battery"_qs, u"Battery Percentage: 9%"_qs,
          Urgency::Critical, u"device"_qs, true, 5000, 0, {}}, 1, 2},
        {{u"Ampelora"_qs, u"com.zelvion.Ampelora"_qs, u"Full Battery"_qs, u"two\nlines"_qs,
          Urgency::Normal, u"device"_qs, true, 5000, 0, {}}, 2, 1},
        {{u"App"_qs, u"icon"_qs, u"Again"_qs, {}, Urgency::Low, u"other"_qs, false, -1, 2, {}}, 2, 0},
        {{u"Ampelora"_qs, u"com.zelvion.Ampelora"_qs, u"Critical Battery"_qs, u"Suspending"_qs,
          Urgency::Critical, u"device"_qs, true, 60000, 0,
          {{u"cancel"_qs, u"Cancel"_qs}, {u"now"_qs, u"Now"_qs}}}, 3, 2},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(sent(*notifications, c.notification), c.id)
            << c.notification.summary.toStdString();

    const std::vector<QVariantList> notifyCalls = service.calls(u"Notify"_qs);
    ASSERT_EQ(notifyCalls.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const DesktopNotification &n = cases[index].notification;
        SCOPED_TRACE(n.summary.toStdString());
        const QVariantList &call = notifyCalls[index];
        ASSERT_EQ(call.size(), 8);
        EXPECT_EQ(call[0], QVariant(n.appName));
        EXPECT_EQ(call[1], QVariant(n.replacesId));
        EXPECT_EQ(call[2], QVariant(n.iconName));
        EXPECT_EQ(call[3], QVariant(n.summary));
        EXPECT_EQ(call[4], QVariant(n.body));
        QStringList actions; // key, then label, for each
        for (const DesktopNotification::Action &action : n.actions)
            actions << action.key << action.label;
        // The actions travel as one flat list: the last case gives cancel, Cancel, now, Now.
        EXPECT_EQ(call[5], QVariant(actions));
        const QVariantMap hints = call[6].toMap();
        // A QMap lists its keys sorted, hence the alphabetical order here. The comparison is
        // exact, so an additional hint fails it.
        EXPECT_EQ(hints.keys(), (QStringList{u"category"_qs, u"suppress-sound"_qs, u"urgency"_qs}));
        // A byte, as the service expects it; the type counts as much as the value.
        EXPECT_EQ(hints.value(u"urgency"_qs).metaType(), QMetaType::fromType<uchar>());
        EXPECT_EQ(hints.value(u"urgency"_qs), QVariant::fromValue(cases[index].urgencyLevel));
        EXPECT_EQ(hints.value(u"category"_qs), QVariant(n.category));
        EXPECT_EQ(hints.value(u"suppress-sound"_qs), QVariant(n.suppressSound));
        EXPECT_EQ(call[7], QVariant(qint32(n.expireTimeoutMs)));
    }
}

TEST_F(DesktopNotificationsTest, ANotificationsActionsAndItsCloseAreHeardUntilItCloses)
{
    using CloseReason = platform::DesktopNotifications::CloseReason;
    ASSERT_NO_FATAL_FAILURE(startService());
    const auto notifications = platform::CreateDesktopNotifications();
    DesktopNotification countdown;
    countdown.summary = u"Critical Battery"_qs;
    countdown.actions = {{u"cancel"_qs, u"Cancel"_qs}};
    QStringList invoked;
    std::vector<CloseReason> closed;
    const std::optional<quint32> id =
        sent(*notifications, countdown,
             {.actionInvoked = [&](const QString &key) { invoked << key; },
              .closed = [&](CloseReason reason) { closed.push_back(reason); }});
    ASSERT_TRUE(id.has_value());
    // Another program's notification, whose signals are none of ours.
    DesktopNotification other;
    other.summary = u"Other"_qs;
    const std::optional<quint32> otherId = sent(*notifications, other);
    ASSERT_TRUE(otherId.has_value());

    // The other notification's signal goes first. Signals of one sender arrive in order, so once
    // cancel has been heard, default has been passed over and is not merely delayed.
    emitSignal(u"ActionInvoked"_qs, u"us"_qs, {*otherId, u"default"_qs});
    emitSignal(u"ActionInvoked"_qs, u"us"_qs, {*id, u"cancel"_qs});
    emitSignal(u"NotificationClosed"_qs, u"uu"_qs, {*otherId, 2u});
    runEventsUntil([&] { return !invoked.isEmpty(); });
    EXPECT_EQ(invoked, QStringList{u"cancel"_qs});
    EXPECT_TRUE(closed.empty());

    // Closed by the program: the service is asked, and tells of the close (the stand-in says
    // "expired").
    notifications->close(*id);
    // The test emits no close here; the signal is the mock's own response to CloseNotification.
    runEventsUntil([&] { return !closed.empty(); });
    EXPECT_EQ(closed, std::vector<CloseReason>{CloseReason::Expired});
    const std::vector<QVariantList> closeCalls = service.calls(u"CloseNotification"_qs);
    ASSERT_EQ(closeCalls.size(), 1u);
    EXPECT_EQ(closeCalls[0].value(0).toUInt(), *id);

    // Once closed, nothing more is told of it.
    emitSignal(u"ActionInvoked"_qs, u"us"_qs, {*id, u"cancel"_qs});
    emitSignal(u"NotificationClosed"_qs, u"uu"_qs, {*id, 2u});
    // Silence gives nothing to wait for. The answer to this send comes from the same service after
    // the two signals, so they have arrived by the time it is here.
    const std::optional<quint32> after = sent(*notifications, other);
    EXPECT_TRUE(after.has_value()) << "a round trip after the signals";
    EXPECT_EQ(invoked, QStringList{u"cancel"_qs});
    EXPECT_EQ(closed, std::vector<CloseReason>{CloseReason::Expired});
}

TEST_F(DesktopNotificationsTest, ANotificationTheServiceShowsAfterTheBoundIsTakenOffAgain)
{
    using CloseReason = platform::DesktopNotifications::CloseReason;
    ASSERT_NO_FATAL_FAILURE(startService());
    // It shows each notification, but tells its id only after the program's bound.
    ASSERT_NO_FATAL_FAILURE(service.replaceMethod(Service, u"Notify"_qs, u"susssasa{sv}i"_qs,
                                                  u"u"_qs, u"time.sleep(3); ret = 42"_qs));
    // The mock sleeps for 3 seconds, so the test relies on SendTimeoutMs being shorter; otherwise
    // the send would succeed with id 42.
    const auto notifications = platform::CreateDesktopNotifications();
    DesktopNotification late;
    late.summary = u"Critical Battery"_qs;
    late.actions = {{u"cancel"_qs, u"Cancel"_qs}};
    QStringList invoked;
    std::vector<CloseReason> closed;
    // An alert, then the countdown with its events.
    const platform::DesktopNotifications::Events cases[] = {
        {},
        {.actionInvoked = [&](const QString &key) { invoked << key; },
         .closed = [&](CloseReason reason) { closed.push_back(reason); }},
    };
    // The mock's record grows across both cases, so the number of close calls to expect grows with
    // it.
    std::size_t withdrawn = 0;
    for (const auto &events : cases) {
        SCOPED_TRACE(events.closed ? "with events" : "without events");
        EXPECT_EQ(sent(*notifications, late, events), std::nullopt) << "told as shown";
        ++withdrawn;
        // Only the late reply brings the id that the backend needs to ask for the close, and it
        // takes a running event loop to arrive.
        runEventsUntil([&] { return service.calls(u"CloseNotification"_qs).size() == withdrawn; });
        const std::vector<QVariantList> closeCalls = service.calls(u"CloseNotification"_qs);
        ASSERT_EQ(closeCalls.size(), withdrawn) << "the late notification stayed";
        EXPECT_EQ(closeCalls.back().value(0).toUInt(), 42u);
    }

    // The caller shows its own window: nothing of the late one is told.
    emitSignal(u"ActionInvoked"_qs, u"us"_qs, {42u, u"cancel"_qs});
    emitSignal(u"NotificationClosed"_qs, u"uu"_qs, {42u, 2u});
    // emitSignal() waits for the mock's reply, which follows the signal on the same connection, so
    // both signals have reached the process before the pending events are handled here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(invoked.isEmpty());
    EXPECT_TRUE(closed.empty());
}

TEST_F(DesktopNotificationsTest, AServiceThatLeavesTheBusTellsItsNotificationsGone)
{
    using CloseReason = platform::DesktopNotifications::CloseReason;
    ASSERT_NO_FATAL_FAILURE(startService());
    const auto notifications = platform::CreateDesktopNotifications();
    DesktopNotification countdown;
    countdown.summary = u"Critical Battery"_qs;
    std::vector<CloseReason> closed;
    const platform::DesktopNotifications::Events events{
        .actionInvoked = {}, .closed = [&](CloseReason reason) { closed.push_back(reason); }};
    ASSERT_TRUE(sent(*notifications, countdown, events).has_value());

    // The process is killed, so it sends no NotificationClosed. The backend can learn of the loss
    // only from the name leaving the bus.
    service.stop();
    runEventsUntil([&] { return !closed.empty(); });
    EXPECT_EQ(closed, std::vector<CloseReason>{CloseReason::ServiceGone});

    // A service that comes again is heard again.
    ASSERT_NO_FATAL_FAILURE(startService());
    // The new mock process numbers from 1 again, so this id equals that of the notification lost
    // above; its close must still be told.
    const std::optional<quint32> id = sent(*notifications, countdown, events);
    ASSERT_TRUE(id.has_value());
    emitSignal(u"NotificationClosed"_qs, u"uu"_qs, {*id, 2u});
    runEventsUntil([&] { return closed.size() == 2; });
    EXPECT_EQ(closed, (std::vector<CloseReason>{CloseReason::ServiceGone, CloseReason::Dismissed}));
}

TEST_F(DesktopNotificationsTest, ACloseReachesTheBusBeforeTheBackendIsGone)
{
    ASSERT_NO_FATAL_FAILURE(startService());
    // A process that ends right after, as the program does once its alerts are taken down.
    QProcess ending;
    ending.setProcessChannelMode(QProcess::ForwardedChannels);
    // The child inherits the environment, and with it the private bus's address, so its request
    // reaches this test's mock. No notification 7 was shown before; the recorded request is what
    // counts.
    ending.start(QString::fromUtf8(AMPELORA_CLOSE_THEN_EXIT), {u"7"_qs});
    ASSERT_TRUE(ending.waitForFinished(30000));
    ASSERT_EQ(ending.exitCode(), 0);
    runEventsUntil([&] { return !service.calls(u"CloseNotification"_qs).empty(); });
    const std::vector<QVariantList> closeCalls = service.calls(u"CloseNotification"_qs);
    ASSERT_EQ(closeCalls.size(), 1u) << "the close went with the process";
    EXPECT_EQ(closeCalls[0].value(0).toUInt(), 7u);
}

// Whether the service holds notifications back, once it has answered.
bool holding(platform::DesktopNotifications &notifications)
{
    std::optional<bool> answer;
    notifications.askHolding([&](bool held) { answer = held; });
    runEventsUntil([&] { return answer.has_value(); });
    EXPECT_TRUE(answer.has_value()) << "no answer";
    // False can also stand for no answer, but the expectation above has then already failed the
    // test.
    return answer.value_or(false);
}

// Do Not Disturb as the service tells it: dunst's "paused", Plasma's "Inhibited"; a service that
// tells neither, or no service at all, holds nothing back.
TEST_F(DesktopNotificationsTest, HoldingIsWhatTheServiceTells)
{
    // One backend lives through the services started below, so it must ask the one that is there
    // now and cannot rely on an earlier answer.
    const auto notifications = platform::CreateDesktopNotifications();
    EXPECT_FALSE(holding(*notifications)) << "no service";
    startService();
    EXPECT_FALSE(holding(*notifications)) << "a service that tells neither";
    service.addProperty(u"org.dunstproject.cmd0"_qs, u"paused"_qs, false);
    EXPECT_FALSE(holding(*notifications)) << "dunst not paused";
    service.stop();
    startService();
    service.addProperty(u"org.dunstproject.cmd0"_qs, u"paused"_qs, true);
    EXPECT_TRUE(holding(*notifications)) << "dunst paused";
    service.stop();
    startService();
    // Plasma's property sits on the notification interface itself, dunst's on one of its own;
    // either being true is enough.
    service.addProperty(Service, u"Inhibited"_qs, true);
    EXPECT_TRUE(holding(*notifications)) << "Plasma inhibited";
}

TEST_F(DesktopNotificationsTest, NoServiceOnTheBusReportsFailure)
{
    const auto notifications = platform::CreateDesktopNotifications();
    DesktopNotification unheard;
    unheard.summary = u"Unheard"_qs;
    // The nullopt from the send is all the caller hears of the failure; closed must stay silent
    // for a notification that was never shown.
    bool told = false;
    EXPECT_EQ(
        sent(*notifications, unheard, {.actionInvoked = {}, .closed = [&](auto) { told = true; }}),
        std::nullopt);
    EXPECT_FALSE(told);
}

} // namespace
