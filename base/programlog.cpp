/*
 * Defines the log categories and flattens message text to one line.
 */
#include "programlog.h"

Q_LOGGING_CATEGORY(lcErrors, "ampelora.errors")
Q_LOGGING_CATEGORY(lcSound, "ampelora.sound")
Q_LOGGING_CATEGORY(lcUpdate, "ampelora.update")
Q_LOGGING_CATEGORY(lcInstance, "ampelora.instance")
Q_LOGGING_CATEGORY(lcInsight, "ampelora.insight")
Q_LOGGING_CATEGORY(lcPower, "ampelora.power")

QString logLine(const QString &text)
{
    // Also trims the ends and collapses inner runs of whitespace: "a\r\n  b " gives "a b".
    return text.simplified();
}
