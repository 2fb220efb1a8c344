#pragma once

#include "alertkind.h"
#include "criticalaction.h"

#include <QString>

#include <optional>

// The user's choices for the alerts, handed to what decides and what shows them whenever one
// changes, so that no alert reads a setting.
struct AlertChoices
{
    struct Alert
    {
        bool enabled = false;
        int level = 0;
        QString soundFile; // a path; "None", or no file there, plays nothing

        // The level in effect; none while the alert is off.
        std::optional<int> activeLevel() const
        {
            return enabled ? std::optional(level) : std::nullopt;
        }
    };

    Alert low{.enabled = false, .level = 10, .soundFile = {}};
    Alert full{.enabled = false, .level = 90, .soundFile = {}};
    // Through the desktop's notification service rather than the program's own windows.
    bool desktopNotifications = false;
    CriticalAction criticalAction = CriticalAction::None;
    int criticalLevel = 5;

    const Alert &alert(AlertKind kind) const { return kind == AlertKind::Low ? low : full; }
};
