#pragma once

#include "localeenvironment.h"

#include <QString>
#include <QStringList>

// The interface texts' translations, from one language file chosen at start-up. The state is
// written only by LoadLanguage, once at start-up, and only read afterwards.

// The "Languages" folder of the program, without a trailing separator.
extern QString LanguagesFolder;
// The names (without folder) of the language files found there, in the order the folder
// listing gives them.
extern QStringList LanguageFiles;
// The loaded file's name before ".lang.txt"; empty when none is loaded or its name lacks it.
extern QString LanguageName;
// The loaded file's full path; empty when none is loaded.
extern QString LanguageFile;
// The loaded file's lines in file order.
extern QStringList LanguageLines;

// Finds the "Languages" folder beside executablePath (or in the installed data folder) and
// loads one of its language files: fileName when it is not blank, else the file that
// LanguageCodes.csv names for the user's interface language in environment. A missing folder,
// list entry or file loads nothing. Throws AppError when the chosen file cannot be read;
// LanguageName and LanguageFile are then set and no text is translated.
void LoadLanguage(const QString &fileName, const QString &executablePath,
                  const LocaleEnvironment &environment = LocaleEnvironment::fromProcess());

// Appends the names of the files in folder whose names end in "lang.txt" in any letter case,
// hidden ones included, to LanguageFiles. Folders are skipped.
void FindLanguageFiles(const QString &folder);

// The lines of the language file at path, in file order. Throws AppError when it cannot be read
// (gone, no regular file, over the size a language file can have).
QStringList ReadLanguageLines(const QString &path);

// The loaded file's translation of an English interface text, or the text itself.
QString TranslateString(const QString &text);
