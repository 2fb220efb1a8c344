#include "settingsfile.h"

#include "platform/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace {

const QString SettingsSection = QStringLiteral("Settings");

struct FileText
{
    QString text;
    QString failure; // why the text could not be had; empty when it was read
};

FileText readUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, file.errorString()};
    // Stateless, so that a sequence cut off at the end counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {{}, u"the text is not valid UTF-8"_qs};
    return {text, {}};
}

// QIODevice::write() may write only part of the bytes without an error, as when the disk fills
// up; writing on until an error is raised makes the failure and its reason known.
bool writeAll(QIODevice &device, const QByteArray &bytes)
{
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 result = device.write(bytes.constData() + written, bytes.size() - written);
        if (result <= 0)
            return false;
        written += result;
    }
    return true;
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Renames the unreadable file to path + ".bad" so that the user can still recover it.
void moveAside(const QString &path, const QString &readFailure)
{
    const QString badPath = path + u".bad"_qs;
    const std::filesystem::path from = nativePath(path);
    const std::filesystem::path to = nativePath(badPath);
    std::error_code error;
    std::filesystem::rename(from, to, error);
    // A rename cannot replace a file by a folder or the other way round; an old ".bad" goes first
    // then, unless it is a folder with content.
    if (error && std::filesystem::exists(std::filesystem::symlink_status(to))
        && std::filesystem::remove(to, error))
        std::filesystem::rename(from, to, error);
    if (error)
        throw SystemError::fromErrno(
            error.value(),
            u"Could not read the settings from \"%1\" (%2), nor move the file aside to \"%3\""_qs
                .arg(path, readFailure, badPath));
}

// Calls handle for each line; CR LF, LF and CR all end a line.
template <typename Handler>
void forEachLine(QStringView text, Handler handle)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        handle(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        handle(text.sliced(start));
}

int asciiDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Spaces around the number are allowed: "Key = 90" leaves a space before the value.
std::optional<int> parseInteger(QStringView text)
{
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    int base = 10;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.sliced(2);
    } else if (text.startsWith(u'$')) {
        base = 16;
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    const qint64 limit = qint64{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (const QChar c : text) {
        const int digit = asciiDigitValue(c.unicode());
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace

SettingsFile::SettingsFile(QString path)
    : m_path(std::move(path))
{
}

void SettingsFile::open()
{
    m_sections = {};
    if (!QFileInfo::exists(m_path))
        return;
    const FileText read = readUtf8(m_path);
    if (read.failure.isEmpty())
        parse(read.text);
    else
        moveAside(m_path, read.failure);
}

QString SettingsFile::readString(const QString &key, const QString &defaultValue) const
{
    const Section *section = m_sections.find(SettingsSection);
    const Entry *entry = section ? section->entries.find(key) : nullptr;
    return entry ? entry->value : defaultValue;
}

int SettingsFile::readInteger(const QString &key, int defaultValue) const
{
    return parseInteger(readString(key, {})).value_or(defaultValue);
}

void SettingsFile::writeString(const QString &key, const QString &value)
{
    Entry &entry = m_sections.findOrAppend(SettingsSection).first.entries.findOrAppend(key).first;
    entry.name = key;
    entry.value = value;
}

void SettingsFile::writeInteger(const QString &key, int value)
{
    writeString(key, QString::number(value));
}

void SettingsFile::save() const
{
    QSaveFile file(m_path);
    // Writing in place when no temporary file can be made would risk a half-written file.
    file.setDirectWriteFallback(false);
    // Qt leaves errno as the failing system call set it; it stays 0 when Qt refuses by itself.
    errno = 0;
    const bool saved = file.open(QIODevice::WriteOnly) && writeAll(file, serialize()) && file.commit();
    if (!saved)
        throw SystemError(errno,
                          u"Could not save the settings to \"%1\": %2"_qs.arg(m_path, file.errorString()));
}

void SettingsFile::parse(QStringView text)
{
    NamedList<Entry> *entries = nullptr;
    forEachLine(text, [&](QStringView line) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = trimmed.sliced(1, trimmed.size() - 2).trimmed().toString();
            entries = &m_sections.findOrAppend(name).first.entries;
            return;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!entries || equals < 0 || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            return;
        const QString name = line.first(equals).trimmed().toString();
        if (name.isEmpty())
            return;
        // The first of duplicate keys wins.
        auto [entry, added] = entries->findOrAppend(name);
        if (added)
            entry.value = line.sliced(equals + 1).toString();
    });
}

QByteArray SettingsFile::serialize() const
{
    QString text;
    for (const Section &section : m_sections) {
        text += u'[' + section.name + u"]\r\n";
        for (const Entry &entry : section.entries)
            text += entry.name + u'=' + entry.value + u"\r\n";
        text += u"\r\n";
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
