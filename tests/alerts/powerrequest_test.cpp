/*
 * Checks that RequestPowerAction asks for permission first, asks for the action itself just when
 * that is granted and the action is still due, and reports a single outcome. FakeSystemPower
 * answers inside the call, so the record and the outcomes are complete when RequestPowerAction
 * returns.
 */
#include "alerts/powerrequest.h"

#include "tests/alerts/fakesystempower.h"
#include "tests/qtprint.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::PowerAction;
using Permission = platform::SystemPower::Permission;

TEST(PowerRequestTest, TheActionIsAskedForOnlyWhereTheSystemAllowsIt)
{
    struct Case
    {
        const char *name;
        std::optional<Permission> answer;
        bool taken;
        QStringList asked;
        PowerRequestOutcome outcome;
        // Read through the lambda given to RequestPowerAction. With Allowed and false here the
        // record ends at "may Suspend" and the outcome is NoLongerDue.
        bool stillDue = true; // when the answer comes
    };
    const QString may = u"may Suspend"_qs;
    const Case cases[] = {
        {"yes", Permission::Allowed, true, {may, u"Suspend"_qs}, PowerRequestOutcome::Taken},
        {"challenge: the system asks the user",
         Permission::AllowedAfterAuthentication,
         true,
         {may, u"Suspend"_qs},
         PowerRequestOutcome::Taken},
        {"no", Permission::Denied, true, {may}, PowerRequestOutcome::Denied},
        {"na", Permission::Unavailable, true, {may}, PowerRequestOutcome::Unavailable},
        {"no power manager on the bus",
         Permission::NoPowerManager,
         true,
         {may},
         PowerRequestOutcome::NoPowerManager},
        {"no answer", std::nullopt, true, {may}, PowerRequestOutcome::Failed},
        {"allowed, then the request fails",
         Permission::Allowed,
         false,
         {may, u"Suspend"_qs},
         PowerRequestOutcome::Failed},
        {"allowed, but plugged in meanwhile",
         Permission::Allowed,
         true,
         {may},
         PowerRequestOutcome::NoLongerDue,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new one for each row, because its record grows with each question.
        FakeSystemPower power;
        power.answer = c.answer;
        power.taken = c.taken;
        // A list and not a single value, so that a second report fails the comparison just as a
        // missing one does.
        std::vector<PowerRequestOutcome> outcomes;
        RequestPowerAction(
            power, PowerAction::Suspend, [&c] { return c.stillDue; },
            [&](PowerRequestOutcome outcome) { outcomes.push_back(outcome); });
        EXPECT_EQ(power.asked, c.asked);
        EXPECT_EQ(outcomes, std::vector<PowerRequestOutcome>{c.outcome});
    }
}

TEST(PowerRequestTest, EachActionIsAskedForByItsName)
{
    // Suspend alone is used in the table above; this catches an action mixed up on its way to the
    // system.
    const std::pair<PowerAction, QString> actions[] = {{PowerAction::Suspend, u"Suspend"_qs},
                                                       {PowerAction::Hibernate, u"Hibernate"_qs},
                                                       {PowerAction::PowerOff, u"PowerOff"_qs}};
    for (const auto &[action, name] : actions) {
        FakeSystemPower power;
        power.answer = Permission::Allowed;
        RequestPowerAction(
            power, action, [] { return true; }, [](PowerRequestOutcome) {});
        // The permission and the request must name the same action, in this order: "may
        // Hibernate", then "Hibernate".
        EXPECT_EQ(power.asked, (QStringList{u"may "_qs + name, name}));
    }
}

} // namespace
