#pragma once

#include <QString>

namespace platform {

// The user's own folder for the settings of desktop programs, without a trailing separator.
QString userSettingsFolder();

// The user's own folder for what programs keep between runs that is neither settings nor
// cache (histories, logs), without a trailing separator.
QString userStateFolder();

} // namespace platform
