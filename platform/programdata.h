#pragma once

#include <QString>

namespace platform {

// Where the program finds a file it ships (a sound, later a language file): beside the executable
// when it is there (a portable folder), else in ../share/ampelora/ relative to the executable (an
// installed tree, wherever it was unpacked). When neither holds it, the path beside the
// executable, so that a missing file is reported where a user of the portable folder looks.
QString programDataFile(const QString &executablePath, const QString &name);

} // namespace platform
