#pragma once

#include "localeenvironment.h"

#include <QList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// The Windows interface-language ids (LANGID) that LanguageCodes.csv is written in, so that the
// same table serves wherever the program runs: 1031 for German (Germany), 1033 for English
// (United States), and so on.

// The id of a locale name (de_DE.UTF-8, de-DE or de). A language without a region, or with a
// region the table lacks, has the id of the language's main region (de → 1031); a language
// the table lacks has none.
std::optional<quint16> LanguageIdForLocale(QStringView localeName);

// The ids of the user's interface languages, most preferred first, each once; a language that has
// none is left out. Empty when no language is set (the C locale) or none is known.
QList<quint16> UserInterfaceLanguageIds(const LocaleEnvironment &environment);

// Whether id is one of English's, the language the program's texts are written in.
bool IsEnglishLanguageId(quint16 id);
