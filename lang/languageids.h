#pragma once

#include "localeenvironment.h"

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

// The id of the user's interface language: that of the first of the user's interface languages
// that has one; none when no language is set (the C locale) or none is known.
std::optional<quint16> UserInterfaceLanguageId(const LocaleEnvironment &environment);
