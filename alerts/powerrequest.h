#pragma once

#include "platform/systempower.h"

#include <QString>

#include <functional>

// How asking the system for an action ended.
enum class PowerRequestOutcome {
    Taken,
    Denied,      // this user may not
    Unavailable, // the machine cannot
    Failed,      // no answer, an error, or the request refused
};

// Asks whether the action is allowed, then takes it where it is, letting the system ask the user
// to authenticate where it wants that. Nothing else is tried when it cannot be taken. done is
// called once, on the caller's thread.
void RequestPowerAction(platform::SystemPower &power, platform::PowerAction action,
                        std::function<void(PowerRequestOutcome outcome)> done);

// The alert for an outcome other than Taken, in the user's language: "Cannot Suspend", then why.
QString CannotLine(platform::PowerAction action);
QString ReasonLine(PowerRequestOutcome outcome);
