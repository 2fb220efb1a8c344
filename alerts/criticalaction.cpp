/*
 * Maps the chosen critical action to the system's power action and to the words of its countdown.
 * None gives no power action, so a caller must check for an empty result.
 */
#include "criticalaction.h"

#include "lang/languages.h"

std::optional<platform::PowerAction> PowerActionOf(CriticalAction action)
{
    switch (action) {
    case CriticalAction::None:
        break;
    case CriticalAction::Suspend:
        return platform::PowerAction::Suspend;
    case CriticalAction::Hibernate:
        return platform::PowerAction::Hibernate;
    case CriticalAction::PowerOff:
        return platform::PowerAction::PowerOff;
    }
    return std::nullopt;
}

QString CriticalBatteryTitle()
{
    return TranslateString(u"Critical Battery"_qs);
}

QString CountdownLine(CriticalAction action, int secondsLeft)
{
    QString line;
    switch (action) {
    case CriticalAction::None:
    case CriticalAction::Suspend:
        // None has no words of its own and shares these, so the line is not left empty.
        line = TranslateString(u"Suspending in %1 s — plug in to cancel"_qs);
        break;
    case CriticalAction::Hibernate:
        line = TranslateString(u"Hibernating in %1 s — plug in to cancel"_qs);
        break;
    case CriticalAction::PowerOff:
        line = TranslateString(u"Powering off in %1 s — plug in to cancel"_qs);
        break;
    }
    // The number goes in after the translation, so a translated text must keep %1. Hibernate with
    // 60 starts "Hibernating in 60 s" in English.
    return line.arg(secondsLeft);
}
