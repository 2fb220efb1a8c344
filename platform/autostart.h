#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The desktop's entry that starts the program with "/auto" when the user logs in, one per
// application id (the name of its installed desktop entry).

// On when an entry exists and asks for a start, whatever program it names: an entry written by
// a copy of the program that has moved since still counts.
bool autostartEnabled(const QString &appId);

// Writes the entry for the program at executablePath (its bytes, as the file system names it),
// shown to the user as name. Throws AppError when it cannot.
void enableAutostart(const QString &appId, const QString &name, const QByteArray &executablePath);

// Removes the entry and nothing else; no entry is no failure. Throws AppError when it cannot.
void disableAutostart(const QString &appId);

} // namespace platform
