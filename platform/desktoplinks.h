#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// Hands things to the desktop's own handlers, the way a user's double-click would. Both return
// at once, without waiting for the handler to finish; false when the handler could not be
// started. The caller decides what an address may be: these open whatever they are given.

// Opens a web address (or any address the desktop knows how to open) in the user's browser.
bool OpenWebAddress(const QUrl &address);

// Opens a local file in the user's default viewer for its type.
bool OpenFileInViewer(const QString &path);

} // namespace platform
