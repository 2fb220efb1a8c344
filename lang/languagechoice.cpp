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
        platform::replaceSmallFile(path, fileName.toUtf8(), platform::LinkHandling::ReplaceLink);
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
    // A file written by hand ends in a line break, as echo writes it.
    QString fileName = QString::fromUtf8(stored.bytes);
    while (!fileName.isEmpty() && fileName.back().isSpace())
        fileName.chop(1);
    if (fileName.contains(u'/') || fileName.contains(QChar::Null) || fileName == u"."_qs
        || fileName == u".."_qs)
        return {};
    return fileName;
}
