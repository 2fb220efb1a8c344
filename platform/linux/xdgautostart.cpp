#include "platform/autostart.h"

#include "platform/smallfile.h"
#include "platform/systemerror.h"
#include "platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace platform {
namespace {

// An entry is a few lines; anything much bigger is not one of ours and is not read whole.
constexpr qint64 MaximumEntrySize = 64 * 1024;

QString autostartFolder()
{
    return userSettingsFolder() + u"/autostart"_qs;
}

QString entryPath(const QString &appId)
{
    return autostartFolder() + u'/' + appId + u".desktop"_qs;
}

// A value of type string: backslash and the control characters the format can name are escaped.
QString escapeValue(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        // clang-format off
        case u'\\': escaped += u"\\\\"_qs; break;
        case u'\n': escaped += u"\\n"_qs; break;
        case u'\t': escaped += u"\\t"_qs; break;
        case u'\r': escaped += u"\\r"_qs; break;
        default: escaped += c;
            // clang-format on
        }
    }
    return escaped;
}

// One argument of an Exec line, quoted so that no character in it is read as syntax or as a
// field code: inside double quotes '"', '`', '$' and '\' take a backslash, and '%' is doubled.
QString quoteArgument(const QString &argument)
{
    QString quoted = u"\""_qs;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return quoted + u'"';
}

// Whether a path can stand as it is in an Exec line that every launcher starts exactly. GLib
// (GNOME and others) looks for the program named before unescaping "%%", and a key file holds
// neither control characters nor bytes that are not UTF-8.
bool isPlainInExec(const QByteArray &path)
{
    return !path.contains('%') && QString::fromUtf8(path).toUtf8() == path
           && std::none_of(path.begin(), path.end(),
                           [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7F; });
}

// The path's bytes in printf's %b notation, letters, digits and "/._-" as they are and every
// other byte as an octal escape, so that it passes through the Exec line as plain ASCII.
QString printfEscaped(const QByteArray &path)
{
    QString escaped;
    for (const char c : path) {
        const uchar byte = uchar(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || byte == '/' || byte == '.' || byte == '_'
            || byte == '-')
            escaped += QLatin1Char(char(byte));
        else
            escaped += u"\\0"_qs + QString::number(byte, 8).rightJustified(3, u'0');
    }
    return escaped;
}

// The Exec line that starts the program at path with "/auto", the path as one argument. Where the
// path cannot stand as it is, the shell rebuilds its exact bytes from the escaped form (the "x"
// keeps a final line break from the command substitution).
QString execLine(const QByteArray &bytes)
{
    if (isPlainInExec(bytes))
        return quoteArgument(QString::fromUtf8(bytes)) + u" /auto"_qs;
    return u"/bin/sh -c "_qs + quoteArgument(u"p=$(printf %bx \"$0\") && exec \"${p%x}\" /auto"_qs)
           + u' ' + quoteArgument(printfEscaped(bytes));
}

struct EntryKeys
{
    bool isDesktopEntry = false;
    QString exec;
    bool hidden = false; // Hidden=true, or switched off by the desktop
};

EntryKeys readEntryKeys(const QByteArray &bytes)
{
    EntryKeys keys;
    bool inMainGroup = false;
    for (const QByteArray &rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]"_qs;
            keys.isDesktopEntry = keys.isDesktopEntry || inMainGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"Exec"_qs)
            keys.exec = value;
        else if (key == u"Hidden"_qs)
            keys.hidden = keys.hidden || value == u"true"_qs;
        // How GNOME's settings switch an autostart entry off.
        else if (key == u"X-GNOME-Autostart-enabled"_qs)
            keys.hidden = keys.hidden || value == u"false"_qs;
    }
    return keys;
}

} // namespace

bool autostartEnabled(const QString &appId)
{
    const SmallFileContents entry = readSmallFile(entryPath(appId), MaximumEntrySize);
    if (!entry.exists || !entry.failure.isEmpty())
        return false;
    const EntryKeys keys = readEntryKeys(entry.bytes);
    return keys.isDesktopEntry && !keys.exec.isEmpty() && !keys.hidden;
}

void enableAutostart(const QString &appId, const QString &name, const QByteArray &executablePath)
{
    const QString folder = autostartFolder();
    if (!QDir().mkpath(folder))
        throw AppError(
            u"Could not create the folder \"%1\" for starting with the desktop."_qs.arg(folder));
    const QString entry =
        u"[Desktop Entry]\n"
        u"Type=Application\n"
        u"Name="_qs
        + escapeValue(name) + u"\nExec="_qs + escapeValue(execLine(executablePath)) + u"\nIcon="_qs
        + escapeValue(appId) + u"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n"_qs;
    const QString path = entryPath(appId);
    try {
        replaceSmallFile(path, entry.toUtf8(), LinkHandling::ReplaceLink);
    } catch (const SystemError &error) {
        throw SystemError::fromErrno(error.code(), u"Could not write \"%1\""_qs.arg(path));
    }
}

void disableAutostart(const QString &appId)
{
    const QString path = entryPath(appId);
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return;
    const int error = errno;
    if (error != ENOENT)
        throw SystemError::fromErrno(error, u"Could not remove \"%1\""_qs.arg(path));
}

} // namespace platform
