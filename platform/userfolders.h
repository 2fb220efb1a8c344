#pragma once

#include <QString>

namespace platform {

// The user's own folder for the settings of desktop programs, without a trailing separator.
QString userSettingsFolder();

} // namespace platform
