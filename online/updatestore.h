#pragma once

#include "base/settingsfile.h"

#include <QString>

// The 32 upper-case hexadecimal digits of the MD5 of appName, one byte per character in 7-bit
// ASCII ("?" for any other character): the update store's name.
QString UpdateStoreKeyName(const QString &appName);

// The update check's own store: the day's count of requests, the last reply and the user's
// "Update Notifications" choice. A small INI file per user, section "Settings", every value
// as text, each write saved at once. A value that is missing, or an integer that does not
// convert, reads as the caller's default.
class UpdateStore final
{
public:
    // The file named UpdateStoreKeyName(appName) + ".ini" in folder; nothing is read yet.
    UpdateStore(const QString &folder, const QString &appName);

    // Creates the folder when it is missing and reads the file. A file that cannot be used
    // (corrupt, unreadable, no regular file) is moved aside and the store starts empty. Throws
    // AppError when that fails; the store is empty and usable then too.
    void open();

    QString readText(const QString &name, const QString &defaultValue) const;
    int readInteger(const QString &name, int defaultValue) const;

    // Throw AppError when the value cannot be stored; it is kept for this run all the same.
    void writeText(const QString &name, const QString &value);
    void writeInteger(const QString &name, int value);

    const QString &path() const { return m_file.path(); }

private:
    QString m_folder;
    SettingsFile m_file;
};
