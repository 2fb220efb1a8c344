/*
 * Carries out a power action in two asynchronous steps, the question whether it is permitted and
 * then the request itself, and words a failure in the user's language. Each step runs in the
 * callback of the one before, so the function returns while the outcome is still open. An answer
 * that rules the action out ends the chain before the request.
 */
#include "powerrequest.h"

#include "lang/languages.h"

using platform::SystemPower;
using Permission = SystemPower::Permission;

void RequestPowerAction(SystemPower &power, platform::PowerAction action,
                        std::function<bool()> stillDue,
                        std::function<void(PowerRequestOutcome outcome)> done)
{
    // power is held by reference, so it must still exist when the answer arrives; the two
    // callables are moved into the callback and live as long as it does.
    power.permission(action,
                     [&power, action, stillDue = std::move(stillDue),
                      done = std::move(done)](std::optional<Permission> permission) mutable {
                         // No value means that the question got no answer, which is reported apart
                         // from a refusal.
                         if (!permission) {
                             done(PowerRequestOutcome::Failed);
                             return;
                         }
                         switch (*permission) {
                         case Permission::Allowed:
                         // A need to authenticate does not stop the action: the same request goes
                         // out as for Allowed.
                         case Permission::AllowedAfterAuthentication:
                             break;
                         case Permission::Denied:
                             done(PowerRequestOutcome::Denied);
                             return;
                         case Permission::Unavailable:
                             done(PowerRequestOutcome::Unavailable);
                             return;
                         case Permission::NoPowerManager:
                             done(PowerRequestOutcome::NoPowerManager);
                             return;
                         }
                         // Asked only after permission is known and right before the request, so
                         // that the whole wait for the answer is covered.
                         if (!stillDue()) {
                             done(PowerRequestOutcome::NoLongerDue);
                             return;
                         }
                         // done can be moved on here because the branches that call it above have
                         // all returned; the outer lambda is mutable for this move.
                         power.request(action, [done = std::move(done)](bool taken) {
                             done(taken ? PowerRequestOutcome::Taken : PowerRequestOutcome::Failed);
                         });
                     });
}

QString CannotLine(platform::PowerAction action)
{
    switch (action) {
    case platform::PowerAction::Suspend:
        // Suspend takes the line after the switch, which also gives the function a result for a
        // value outside the enum.
        break;
    case platform::PowerAction::Hibernate:
        return TranslateString(u"Cannot Hibernate"_qs);
    case platform::PowerAction::PowerOff:
        return TranslateString(u"Cannot Power Off"_qs);
    }
    return TranslateString(u"Cannot Suspend"_qs);
}

QString ReasonLine(PowerRequestOutcome outcome)
{
    switch (outcome) {
    case PowerRequestOutcome::Denied:
        return TranslateString(u"The system does not allow it."_qs);
    case PowerRequestOutcome::Unavailable:
        return TranslateString(u"This machine does not support it."_qs);
    case PowerRequestOutcome::NoPowerManager:
        return TranslateString(u"No power manager runs on this system."_qs);
    // Taken and NoLongerDue have no reason of their own and would get the general line meant for
    // Failed.
    case PowerRequestOutcome::Taken:
    case PowerRequestOutcome::Failed:
    case PowerRequestOutcome::NoLongerDue:
        break;
    }
    return TranslateString(u"The request to the system failed."_qs);
}
