#pragma once

#include <QLoggingCategory>
#include <QString>

// The program's log on stderr, one line a message, by category so that QT_LOGGING_RULES can
// silence or widen each ("ampelora.sound.warning=false", "ampelora.*.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcErrors)   // "ampelora.errors": what the user is shown in a box
Q_DECLARE_LOGGING_CATEGORY(lcSound)    // "ampelora.sound": a sound that could not be played
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)   // "ampelora.update": a failed update check
Q_DECLARE_LOGGING_CATEGORY(lcInstance) // "ampelora.instance": the one instance of the session
Q_DECLARE_LOGGING_CATEGORY(lcInsight)  // "ampelora.insight": the charge history's file
Q_DECLARE_LOGGING_CATEGORY(lcPower) // "ampelora.power": the critical level's action and its state

// text on one line, its line breaks as spaces, so that each message is one line of the log.
QString logLine(const QString &text);
