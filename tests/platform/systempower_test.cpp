/*
 * Checks how logind's replies, errors and sleep signals come out of SystemPower. The suite shares
 * one private bus, while each test gets a fresh mock and a fresh SystemPower and starts the mock
 * itself. Answers arrive through callbacks, so the helpers run the event loop until one has come.
 */
#include "platform/systempower.h"

#include "tests/platform/dbusmock.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

#include <vector>

using platform::PowerAction;
using platform::SystemPower;
using Permission = SystemPower::Permission;

namespace {

const QString Service = u"org.freedesktop.login1"_qs;
const QString Manager = u"org.freedesktop.login1.Manager"_qs;

// The power manager against python3-dbusmock's logind on a system bus of the test's own.
class SystemPowerTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Must come before the first use of systemBus(): Qt connects then and keeps that
        // connection, so a later change of the address would go unnoticed.
        s_bus.start("DBUS_SYSTEM_BUS_ADDRESS");
        ASSERT_TRUE(QDBusConnection::systemBus().isConnected());
    }

    static void TearDownTestSuite() { s_bus.stop(); }

    // The answer permission() gave, once it came.
    std::optional<Permission> permission(PowerAction action)
    {
        // The outer optional tells whether the callback ran, the inner one is what it gave. For
        // "maybe" the callback gives nullopt, yet has_value() is true and the wait ends.
        std::optional<std::optional<Permission>> answer;
        power->permission(action, [&](std::optional<Permission> given) { answer = given; });
        runEventsUntil([&] { return answer.has_value(); });
        EXPECT_TRUE(answer.has_value()) << "no answer";
        return answer.value_or(std::nullopt);
    }

    std::optional<bool> request(PowerAction action)
    {
        // Stays empty if no answer comes, and an empty optional equals neither true nor false, so
        // the callers' comparisons fail then too.
        std::optional<bool> answer;
        power->request(action, [&](bool taken) { answer = taken; });
        runEventsUntil([&] { return answer.has_value(); });
        return answer;
    }

    static PrivateBus s_bus;
    MockService logind{QDBusConnection::systemBus(), Service, u"/org/freedesktop/login1"_qs};
    // Created before the test body starts logind, and destroyed before the mock because it is
    // declared after it.
    std::unique_ptr<SystemPower> power = platform::CreateSystemPower();
};

PrivateBus SystemPowerTest::s_bus;

TEST_F(SystemPowerTest, EachActionsPermissionIsAskedOfLogindAndRead)
{
    ASSERT_NO_FATAL_FAILURE(logind.start(
        u"logind"_qs,
        uR"({"CanSuspend": "yes", "CanHibernate": "challenge", "CanPowerOff": "no"})"_qs));
    EXPECT_EQ(permission(PowerAction::Suspend), Permission::Allowed);
    EXPECT_EQ(permission(PowerAction::Hibernate), Permission::AllowedAfterAuthentication);
    EXPECT_EQ(permission(PowerAction::PowerOff), Permission::Denied);
    logind.stop();

    // The same SystemPower now meets a restarted logind with other answers, so a permission
    // remembered from the first one would fail here.
    ASSERT_NO_FATAL_FAILURE(
        logind.start(u"logind"_qs, uR"({"CanSuspend": "na", "CanHibernate": "maybe"})"_qs));
    EXPECT_EQ(permission(PowerAction::Suspend), Permission::Unavailable);
    EXPECT_EQ(permission(PowerAction::Hibernate), std::nullopt) << "an answer logind never gives";
    EXPECT_TRUE(logind.calls(u"Suspend"_qs).empty()) << "asking is not acting";
}

TEST_F(SystemPowerTest, EachActionIsRequestedOnceLettingLogindAskTheUser)
{
    ASSERT_NO_FATAL_FAILURE(logind.start(u"logind"_qs));
    const std::pair<PowerAction, QString> actions[] = {{PowerAction::Suspend, u"Suspend"_qs},
                                                       {PowerAction::Hibernate, u"Hibernate"_qs},
                                                       {PowerAction::PowerOff, u"PowerOff"_qs}};
    for (const auto &[action, method] : actions) {
        SCOPED_TRACE(method.toStdString());
        EXPECT_EQ(request(action), true);
        const std::vector<QVariantList> calls = logind.calls(method);
        // Fatal, because calls[0] below would read past the end of an empty list.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], QVariantList{true}) << "interactive";
    }
    EXPECT_TRUE(logind.calls(u"Reboot"_qs).empty());
}

TEST_F(SystemPowerTest, ARefusedRequestIsAFailureAndNoLogindIsNoPowerManager)
{
    ASSERT_NO_FATAL_FAILURE(logind.start(u"logind"_qs));
    // Suspend now answers with a D-Bus error, which has to reach the callback as false.
    logind.replaceMethod(Manager, u"Suspend"_qs, u"b"_qs, QString(),
                         u"raise dbus.exceptions.DBusException('Access denied', "
                         "name='org.freedesktop.DBus.Error.AccessDenied')"_qs);
    EXPECT_EQ(request(PowerAction::Suspend), false);
    logind.stop();
    // An absent service has a value of its own here, whereas request() gives false for both
    // refusal and absence.
    EXPECT_EQ(permission(PowerAction::Suspend), Permission::NoPowerManager);
    EXPECT_EQ(request(PowerAction::Suspend), false);
}

TEST_F(SystemPowerTest, OnlyTheWakingFromSleepIsTold)
{
    ASSERT_NO_FATAL_FAILURE(logind.start(u"logind"_qs));
    int resumed = 0;
    power->setResumed([&] { ++resumed; });
    // Heard once the subscription reached the bus: a round trip after it.
    permission(PowerAction::Suspend);

    // True announces sleep and false the waking. Counting both would make resumed 2 instead of 1.
    logind.emitSignal(Manager, u"PrepareForSleep"_qs, u"b"_qs, {true});
    logind.emitSignal(Manager, u"PrepareForSleep"_qs, u"b"_qs, {false});
    runEventsUntil([&] { return resumed > 0; });
    // A round trip more, for anything that would come after it.
    permission(PowerAction::Suspend);
    EXPECT_EQ(resumed, 1);

    // A second waking without a new setResumed() shows that the callback stays in place after its
    // first call.
    logind.emitSignal(Manager, u"PrepareForSleep"_qs, u"b"_qs, {false});
    runEventsUntil([&] { return resumed > 1; });
    EXPECT_EQ(resumed, 2);
}

} // namespace
