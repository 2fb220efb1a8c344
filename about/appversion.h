#pragma once

#include <QString>

// The program's names and version, set once at start-up from its own version block and only
// read afterwards (from any thread).
extern QString AppCompanyName;
extern QString AppProductName;
extern QString AppVersion; // "major.minor"
extern QString AppName;    // AppCompanyName + " - " + AppProductName

// Sets AppCompanyName and AppProductName from the version block of exePath; throws SystemError.
void ReadAppNames(const QString &exePath);
// Sets AppVersion from the fixed file version of exePath ("65535.65535" when unreadable).
void ReadAppVersion(const QString &exePath);
// Sets AppName from the two names.
void ComposeAppName();
