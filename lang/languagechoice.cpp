#include "languagechoice.h"

#include "platform/smallfile.h"
#include "platform/systemerror.h"

#include <QDir>

namespace {

// File names are at most a few hundred bytes; anything bigger is not ours.
constexpr qint64 MaximumChoiceSize = 4096;

QString choicePath(const QString &settingsFolder)
{
    return settingsFolder + u"language.txt"_qs;
}

} // namespace

void SetLanguageFile(const QString &settingsFolder, const QString &fileName)
{
    const QString path = choicePath(settingsFolder);
    try {
        platform::replaceSmallFile(path, fileName.toUtf8());
    } catch (const SystemError &error) {
        throw SystemError::fromErrno(error.code(),
                                     u"Could not store the language choice in \"%1\""_qs.arg(
                                         QDir::toNativeSeparators(path)));
    }
}

QString StoredLanguageFile(const QString &settingsFolder)
{
    // Without a settings folder there is nowhere a choice could have been stored.
    if (settingsFolder.isEmpty())
        return {};
    const platform::SmallFileContents stored =
        platform::readSmallFile(choicePath(settingsFolder), MaximumChoiceSize);
    if (!stored.failure.isEmpty())
        return {};
    const QString fileName = QString::fromUtf8(stored.bytes);
    if (fileName.contains(u'/') || fileName == u"."_qs || fileName == u".."_qs)
        return {};
    return fileName;
}
