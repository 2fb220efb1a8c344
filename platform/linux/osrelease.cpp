/*
 * Finds the distribution's name and version in the os-release file. readOsRelease gives the first
 * file that reads without failure to parseOsRelease, which splits it into lines and passes the
 * values through unquote. Fields without a line keep their defaults.
 */
#include "platform/osrelease.h"

#include "platform/smallfile.h"

#include <QList>

namespace platform {

namespace {

constexpr qint64 MaximumOsReleaseSize = 64 * 1024;

// A value as the shell would read it: the quotes removed and, inside double quotes, the backslash
// escapes of "\"", "\\", "\$" and "\`" undone.
QString unquote(QByteArrayView value)
{
    // The size check stops a lone quote from matching as both ends, which would ask sliced for -1
    // characters.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return QString::fromUtf8(value.sliced(1, value.size() - 2));
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return QString::fromUtf8(value);
    QByteArray text;
    const QByteArrayView inner = value.sliced(1, value.size() - 2);
    for (qsizetype index = 0; index < inner.size(); ++index) {
        const char character = inner.at(index);
        // Other backslashes stay, a trailing one included: a\$b becomes a$b, but a\nb is
        // unchanged.
        if (character == '\\' && index + 1 < inner.size()
            && QByteArrayView("\"\\$`").contains(inner.at(index + 1)))
            text += inner.at(++index);
        else
            text += character;
    }
    return QString::fromUtf8(text);
}

} // namespace

OsRelease parseOsRelease(QByteArrayView text)
{
    OsRelease release;
    for (const QByteArray &rawLine : text.toByteArray().split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const qsizetype equals = line.indexOf('=');
        // No '=' gives -1 and an empty key gives 0; both are skipped, blank lines among them.
        if (line.startsWith('#') || equals <= 0)
            continue;
        const QByteArrayView key = QByteArrayView(line).first(equals);
        const QString value = unquote(QByteArrayView(line).sliced(equals + 1));
        if (key == "NAME")
            release.name = value;
        else if (key == "PRETTY_NAME")
            release.prettyName = value;
        else if (key == "VERSION_ID")
            release.versionId = value;
    }
    return release;
}

OsRelease readOsRelease()
{
    // The second path is tried only when the first is absent or fails to read; their keys are
    // never merged.
    for (const QString &path : {u"/etc/os-release"_qs, u"/usr/lib/os-release"_qs}) {
        const SmallFileContents contents = readSmallFile(path, MaximumOsReleaseSize);
        if (contents.exists && contents.failure.isEmpty())
            return parseOsRelease(contents.bytes);
    }
    return {};
}

} // namespace platform
