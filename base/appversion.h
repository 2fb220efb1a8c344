#pragma once

#include <QString>

// The program's names and version, set once at start-up from its own version block and only
// read afterwards (from any thread).
extern QString AppCompanyName;
extern QString AppProductName;
extern QString AppVersion; // "major.minor"
extern QString AppName;    // AppCompanyName + " - " + AppProductName

// The names the build gives the program.
struct AppNames
{
    QString company;
    QString product;
};
AppNames BuiltInAppNames();

// Sets the four values from the version block of exePath, reading the file once. A name the block
// lacks is the build's own, so that no name is ever empty (they make folder names); a version the
// block lacks is "65535.65535". When the block cannot be read at all, every value is set that way
// and SystemError is thrown afterwards, so that start-up can report it.
void ReadAppIdentity(const QString &exePath);
