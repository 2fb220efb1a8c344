/*
 * Reads the strings and the file version out of an executable's version block. The overloads
 * taking a file name open the block and hand it to those taking a resource, so a caller needing
 * both can open it once. The strings depend on the translation table, the version does not, so a
 * block without that table can still give a version.
 */
#include "versiondata.h"

#include "platform/systemerror.h"
#include "platform/versionblock.h"
#include "platform/versionresource.h"

#include <QDir>

#include <cerrno>

namespace {

// Ties a string's name in the block to the member it fills, so that one loop can serve all the
// fields.
struct StringField
{
    QLatin1String key;
    QString TEXEVersionData::*field;
};

const StringField StringFields[] = {
    {QLatin1String("CompanyName"), &TEXEVersionData::CompanyName},
    {QLatin1String("FileDescription"), &TEXEVersionData::FileDescription},
    {QLatin1String("FileVersion"), &TEXEVersionData::FileVersion},
    {QLatin1String("InternalName"), &TEXEVersionData::InternalName},
    {QLatin1String("LegalCopyright"), &TEXEVersionData::LegalCopyright},
    {QLatin1String("LegalTrademarks"), &TEXEVersionData::LegalTrademarks},
    {QLatin1String("OriginalFileName"), &TEXEVersionData::OriginalFileName},
    {QLatin1String("ProductName"), &TEXEVersionData::ProductName},
    {QLatin1String("ProductVersion"), &TEXEVersionData::ProductVersion},
    {QLatin1String("Comments"), &TEXEVersionData::Comments},
    {QLatin1String("PrivateBuild"), &TEXEVersionData::PrivateBuild},
    {QLatin1String("SpecialBuild"), &TEXEVersionData::SpecialBuild},
};

} // namespace

void ReadVersionData(const QString &fileName, TEXEVersionData &data)
{
    ReadVersionData(VersionResource(fileName), data);
}

void ReadVersionData(const VersionResource &resource, TEXEVersionData &data)
{
    const std::optional<QByteArrayView> translations =
        resource.value(u"\\VarFileInfo\\Translation\\");
    const QList<VersionTranslation> pairs =
        translations ? VersionTranslations(*translations) : QList<VersionTranslation>();
    // A missing table and one without any pair both end here, before data is touched.
    if (pairs.isEmpty()) {
        throw SystemError(ENODATA,
                          u"The version information of %1 has no translation table."_qs.arg(
                              QDir::toNativeSeparators(resource.fileName())));
    }
    // The first pair names the table the program reads; other translations are ignored.
    const QString table = u"\\StringFileInfo\\"_qs + StringTableName(pairs.first()) + u'\\';
    for (const StringField &string : StringFields) {
        // The table path already ends in a backslash, so the key is simply appended. A string the
        // block lacks leaves its field as the caller passed it.
        if (const std::optional<QByteArrayView> value = resource.value(QString(table + string.key)))
            data.*string.field = VersionText(*value);
    }
}

// Unlike ReadVersionData, reports an unreadable file through the return value: the SystemError
// from opening it ends here.
quint32 FileVersionMS(const QString &fileName)
{
    try {
        return FileVersionMS(VersionResource(fileName));
    } catch (const SystemError &) {
        return UnknownFileVersionMS;
    }
}

quint32 FileVersionMS(const VersionResource &resource)
{
    // The lone backslash is the block's root, where the fixed, language-independent part is kept.
    const std::optional<QByteArrayView> fixed = resource.value(u"\\");
    const std::optional<FixedFileInfo> info = fixed ? ParseFixedFileInfo(*fixed) : std::nullopt;
    return info ? info->fileVersionMS : UnknownFileVersionMS;
}
