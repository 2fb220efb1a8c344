#pragma once

#include <QString>

namespace platform {

// The full path of this program's executable, as the system knows it; works before Qt's
// application object exists. Empty when the system cannot tell.
QString runningExecutablePath();

} // namespace platform
