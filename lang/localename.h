#pragma once

#include "localeenvironment.h"

#include <QString>

// The user's default locale as "language-REGION" (de-DE), or "xx" when none can be told: no
// locale set, the C or POSIX locale, or a language and region that no known locale has.
// Reads the environment on each call and keeps no state, so any thread may call it.
QString CurrentLocaleName();

// The same for the locale that environment names: its messages locale, completed to the
// language's main region when it names none (de → de-DE).
QString LocaleNameFor(const LocaleEnvironment &environment);
