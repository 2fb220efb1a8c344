#pragma once

#include <QByteArray>
#include <QString>

// The script that starts the program again once this run has ended: "start.sh" in the settings
// folder, run by /bin/sh.

// The script's text: two comment lines, a pause of a second, and the program started in the
// shell's place. The path is single-quoted, so no character in it can change the command.
// executablePath must be absolute.
// executablePath: its bytes, as the file system names it.
QByteArray RestartScript(const QByteArray &executablePath);

// Writes the script into settingsFolder (ending in '/'), replacing an old one, and returns its
// path. Throws SystemError, naming the file, when it cannot be written.
QString WriteRestartScript(const QString &settingsFolder, const QByteArray &executablePath);
