/*
 * Loads, reads, changes and saves the settings, with SettingsText holding the text in between.
 * open replaces that text from the disk, the read and write methods work on it in memory alone,
 * and nothing reaches the file until save. Integers are stored as strings and parsed again at each
 * read.
 */
#include "settingsfile.h"

#include "platform/smallfile.h"
#include "platform/systemerror.h"

#include <limits>
#include <optional>
#include <utility>

namespace {

// Gives 0 to 15 for a hexadecimal digit of either case and -1 for anything else; the caller
// rejects digits too big for its base.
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
    // One sign at most is taken, and it comes before the base prefix: "-0x10" gives -16, while
    // "+-5" fails at the second sign.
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
    // A negative number may reach one further: "-2147483648" is accepted, "2147483648" is not.
    const qint64 limit = qint64{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (const QChar c : text) {
        const int digit = asciiDigitValue(c.unicode());
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // Checked after every digit, so the magnitude stays far inside 64 bits however long the
        // text is.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace

SettingsFile::SettingsFile(QString path, platform::LinkHandling links)
    : m_path(std::move(path))
    , m_links(links)
{
}

void SettingsFile::open()
{
    // Emptied first, so that every way out below, the exception included, leaves either the loaded
    // text or an empty one.
    m_text = {};
    platform::removeInterruptedReplaces(m_path, m_links);
    const platform::SmallFileContents file = platform::readSmallFile(m_path, MaximumFileSize);
    if (!file.exists)
        return;
    // Holds the reason from whichever step failed, reading or decoding, for the message below.
    QString failure = file.failure;
    if (failure.isEmpty()) {
        if (std::optional<SettingsText> text = SettingsText::fromFileBytes(file.bytes, failure)) {
            m_text = std::move(*text);
            return;
        }
    }
    // Moved aside, the user can still recover the file.
    const QString badPath = m_path + u".bad"_qs;
    try {
        platform::moveFileAside(m_path, badPath);
    } catch (const SystemError &error) {
        throw SystemError::fromErrno(
            error.code(),
            u"Could not read the settings from \"%1\" (%2), nor move the file aside to \"%3\""_qs
                .arg(m_path, failure, badPath));
    }
}

QString SettingsFile::readString(const QString &key, const QString &defaultValue) const
{
    return m_text.value(key).value_or(defaultValue);
}

int SettingsFile::readInteger(const QString &key, int defaultValue) const
{
    // A missing key reads as an empty string, which is no number, so it ends in defaultValue like
    // any malformed text.
    return parseInteger(readString(key, {})).value_or(defaultValue);
}

void SettingsFile::writeString(const QString &key, const QString &value)
{
    // Written raw, a line break would turn the rest of the value into lines of their own, and
    // so into keys.
    if (value.contains(u'\r') || value.contains(u'\n'))
        throw AppError(
            u"\"%1\" holds a line break, which the settings file cannot store."_qs.arg(value));
    m_text.setValue(key, value);
}

void SettingsFile::writeInteger(const QString &key, int value)
{
    writeString(key, QString::number(value));
}

void SettingsFile::save() const
{
    try {
        platform::replaceSmallFile(m_path, m_text.fileBytes(), m_links);
    } catch (const SystemError &error) {
        throw SystemError::fromErrno(error.code(),
                                     u"Could not save the settings to \"%1\""_qs.arg(m_path));
    }
}
