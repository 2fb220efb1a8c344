#pragma once

#include "platform/systempower.h"

#include <QString>

#include <functional>

// How asking the system for an action ended.
enum class PowerRequestOutcome {
    Taken,
    Denied,         // this user may not
    Unavailable,    // the machine cannot
    NoPowerManager, // nothing on the system to ask
    Failed,         // no answer, an error, or the request refused
    NoLongerDue,    // the machine was plugged in while the system was asked
};

// Asks whether the action is allowed, then takes it where it is, letting the system ask the user
// to authenticate where it wants that. Nothing else is tried when it cannot be taken. The answer
// may take long: stillDue is asked again before the action is, and where it says no (mains power
// is back), nothing is. done is called once, on the caller's thread.
void RequestPowerAction(platform::SystemPower &power, platform::PowerAction action,
                        std::function<bool()> stillDue,
                        std::function<void(PowerRequestOutcome outcome)> done);

// The alert for an outcome other than Taken, in the user's language: "Cannot Suspend", then why.
QString CannotLine(platform::PowerAction action);
QString ReasonLine(PowerRequestOutcome outcome);
