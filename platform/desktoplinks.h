#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// Hands things to the desktop's own handlers, the way a user's double-click would. Both return
// at once, without waiting for the handler to finish; false when the handler could not be
// started. failed, when given, is called later on the caller's thread where the desktop's opener
// tells within OpenFailureBoundMs that it found nothing to open the address with (no browser
// installed); it is not called once the handler has run longer, as a browser's own exit says
// nothing of the opening. The caller decides what an address may be: these open whatever they
// are given.
inline constexpr int OpenFailureBoundMs = 10000;

// Opens a web address (or any address the desktop knows how to open) in the user's browser.
bool OpenWebAddress(const QUrl &address, std::function<void()> failed = {});

// Opens a local file in the user's default viewer for its type.
bool OpenFileInViewer(const QString &path, std::function<void()> failed = {});

} // namespace platform
