#pragma once

#include <QString>

// The language the user chose in the language dialog, carried to the next start in a small file
// of its own in the settings folder (settings.ini keeps its fixed keys).

// Stores the chosen language file's name (language name + ".lang.txt"), the built-in English
// included, so that a desktop in another language does not take the choice back. Throws
// SystemError, naming the file, when it cannot be stored.
void SetLanguageFile(const QString &settingsFolder, const QString &fileName);

// The stored name; empty when none is stored, when it cannot be read or when it is no plain
// file name (it must not lead out of the languages folder).
QString StoredLanguageFile(const QString &settingsFolder);
