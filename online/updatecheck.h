#pragma once

#include "updatestore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What one update check needs from the world; a test gives its own clock, poster and folder.
struct UpdateCheckContext
{
    QString appName;    // names the store and is sent
    QString appVersion; // sent, and compared with the reply's version
    QString storeFolder;
    // Host and path without a scheme; empty when the build names no server, and then nothing
    // is sent.
    QString endpoint;
    // Retry a failed HTTPS post over plain HTTP.
    bool plainHttpFallback = false;
    // Today in the user's short date format.
    std::function<QString()> today;
    // Sends one post and returns the reply, or throws (PostForm's contract).
    std::function<QString(const QString &url, const QStringList &fields, int timeoutMs)> postForm;
};

// The context of this program: its names and version, the store in the user's folder for the
// program's settings, the build's server, the system's date format and the real transport.
UpdateCheckContext ProgramUpdateCheckContext();

// What the check hands to the GUI thread once it is finished.
struct UpdateCheckResult
{
    bool UpdateAvailable = false; // a version is to be announced
    QString LatestVersion;
    QString LatestURL;         // the download address, as the server sent it
    int ShowUpdateSetting = 1; // as read by this check
    // Open for the rest of the run; from now on only the GUI thread uses it.
    std::unique_ptr<UpdateStore> store;
};

// The update check, start to end: the store, the daily limits (five requests, announcements on
// the first three), the post and the reply. Every failure is silent and ends the check early;
// it never throws.
UpdateCheckResult CheckNow(const UpdateCheckContext &context);
