#pragma once

namespace platform {

// Makes the program's own window positions hold on this desktop (notifications are placed in a
// screen corner by the program). Call before the QApplication exists.
void EnableWindowPositioning();

} // namespace platform
