#pragma once

#include "platform/smallfile.h"
#include "settingstext.h"

#include <QString>
#include <QtGlobal>

// The program's settings file: INI text whose section "Settings" holds the program's keys. The
// text is held whole in memory and every line of it is saved back, so a save never loses a line
// the program does not understand (comments, other sections, repeated keys). Names of sections
// and keys match without regard to case; values are compared exactly.
class SettingsFile final
{
public:
    // Far above any real settings file; a bigger file is treated as unreadable.
    static constexpr qint64 MaximumFileSize = 1024 * 1024;

    // links: what a save does where path is a symbolic link.
    SettingsFile(QString path, platform::LinkHandling links);

    // Loads the file when it exists, after removing temporary files that an interrupted save left
    // beside it. A file that cannot be used is moved aside to path + ".bad" (replacing an older
    // one) so the user's values are not lost, and the object starts empty. That is a file that
    // cannot be read, is not valid UTF-8, is bigger than MaximumFileSize, is no regular file (a
    // folder, a device, a pipe), or holds keys before any section. Throws SystemError when such a
    // file cannot be moved aside; the object is empty and usable then too.
    void open();

    QString readString(const QString &key, const QString &defaultValue) const;
    // Decimal, or hexadecimal after "0x" or "$"; a text that is no 32-bit integer gives defaultValue.
    int readInteger(const QString &key, int defaultValue) const;

    // Change the copy in memory only; a new key goes after the last key of the section. key is one
    // of the program's own names. Throws AppError, changing nothing, for a value holding a line
    // break, which the file cannot store.
    void writeString(const QString &key, const QString &value);
    void writeInteger(const QString &key, int value);

    // Rewrites the whole file (UTF-8 with byte-order mark, CR LF line ends): writes a temporary
    // file in the same folder, syncs it to the disk and renames it over the file. Throws
    // SystemError when any step fails; the file then keeps its previous bytes, no temporary file
    // is left and the values stay in memory.
    void save() const;

    const QString &path() const { return m_path; }

private:
    QString m_path;
    platform::LinkHandling m_links;
    SettingsText m_text;
};
