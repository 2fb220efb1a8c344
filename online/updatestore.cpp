/*
 * Keeps named values in an INI file whose name is a hash of the application name. The constructor
 * only settles the path; open() makes the folder and then loads the file. Each write goes through
 * writeText, which saves at once.
 */
#include "updatestore.h"

#include "platform/systemerror.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>

QString UpdateStoreKeyName(const QString &appName)
{
    QByteArray ascii;
    ascii.reserve(appName.size());
    // Goes by UTF-16 unit: "é" gives one "?", a character beyond the basic plane gives two. Names
    // that differ only in such characters can share a store.
    for (const QChar c : appName)
        ascii.append(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
    return QString::fromLatin1(
        QCryptographicHash::hash(ascii, QCryptographicHash::Md5).toHex().toUpper());
}

UpdateStore::UpdateStore(const QString &folder, const QString &appName)
    : m_folder(folder)
    , m_file(QDir(folder).filePath(UpdateStoreKeyName(appName) + u".ini"_qs),
             platform::LinkHandling::ReplaceLink)
{
}

void UpdateStore::open()
{
    // Like the registry key it stands for, the store's place is made on first use.
    if (!QDir().mkpath(m_folder))
        throw AppError(u"Could not create the folder \"%1\""_qs.arg(m_folder));
    m_file.open();
}

QString UpdateStore::readText(const QString &name, const QString &defaultValue) const
{
    return m_file.readString(name, defaultValue);
}

int UpdateStore::readInteger(const QString &name, int defaultValue) const
{
    return m_file.readInteger(name, defaultValue);
}

void UpdateStore::writeText(const QString &name, const QString &value)
{
    // Set before save(), so the new value stays in use for this run even when saving throws.
    m_file.writeString(name, value);
    m_file.save();
}

void UpdateStore::writeInteger(const QString &name, int value)
{
    writeText(name, QString::number(value));
}
