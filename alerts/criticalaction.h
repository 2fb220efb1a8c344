#pragma once

#include "platform/systempower.h"

#include <QString>

#include <optional>

// What the program does when the battery runs down to the critical level (Settings > At Critical
// Level): nothing, or one of the system's actions after a countdown.
enum class CriticalAction { None, Suspend, Hibernate, PowerOff };

// The system's action it asks for; none for None.
std::optional<platform::PowerAction> PowerActionOf(CriticalAction action);

// "Critical Battery", the countdown alert's first line.
QString CriticalBatteryTitle();
// "Suspending in 60 s — plug in to cancel", in the user's language.
QString CountdownLine(CriticalAction action, int secondsLeft);
