#pragma once

#include <QChar>
#include <QString>

// Characters that act where a text is printed instead of showing: the C0 and C1 controls (line
// breaks, tabs, the escape that starts a terminal's sequences, the bell), DEL, and Unicode's line
// and paragraph separators. No name a person gave a battery or its maker holds one.
bool IsControlCharacter(QChar character);

// The text with each control character replaced by U+FFFD: printed, it stays on its line and
// shows that something was there.
QString ControlCharactersReplaced(QString text);
