#include "languages.h"

#include "languagecodes.h"
#include "languageids.h"
#include "textlines.h"

#include "base/programfolders.h"
#include "platform/smallfile.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <optional>

QString LanguagesFolder;
QStringList LanguageFiles;
QString LanguageName;
QString LanguageFile;
QStringList LanguageLines;

namespace {

// A language file holds a few dozen short lines. A much bigger file is none, and reading it
// whole would only cost time and memory.
constexpr qint64 MaximumLanguageFileSize = 1024 * 1024;

const QString LanguageSuffix = QStringLiteral(".lang.txt");

// The file, with the letter case it has on the disk, that LanguageCodes.csv names for the first of
// the user's interface languages that has one here, as gettext goes down its list; empty when
// none has, or when English, the program's own language, comes first.
QString fileForUserLanguage(const LocaleEnvironment &environment)
{
    const QString codesPath = LanguagesFolder + u"/LanguageCodes.csv"_qs;
    if (!QFileInfo(codesPath).isFile())
        return {};
    // An unreadable list is as good as an empty one.
    const platform::SmallFileContents codes =
        platform::readSmallFile(codesPath, MaximumLanguageFileSize);
    const QStringList codeLines = SplitLines(DecodeText(codes.bytes, QStringConverter::System));
    for (const quint16 languageId : UserInterfaceLanguageIds(environment)) {
        if (IsEnglishLanguageId(languageId))
            return {};
        const QString wanted = LanguageFileForId(codeLines, QString::number(languageId)).toLower();
        for (const QString &file : std::as_const(LanguageFiles)) {
            if (file.toLower() == wanted)
                return file;
        }
    }
    return {};
}

} // namespace

void LoadLanguage(const QString &fileName, const QString &executablePath,
                  const LocaleEnvironment &environment)
{
    LanguagesFolder = programDataFile(executablePath, u"Languages"_qs);
    LanguageFiles.clear();
    LanguageName.clear();
    LanguageFile.clear();
    LanguageLines.clear();
    if (!QFileInfo(LanguagesFolder).isDir())
        return;
    FindLanguageFiles(LanguagesFolder);

    const QString chosen =
        TrimSpacesAndControls(fileName).isEmpty() ? fileForUserLanguage(environment) : fileName;
    const QString path = LanguagesFolder + u'/' + chosen;
    // A folder, a pipe or a dangling link is no language file.
    if (chosen.isEmpty() || !QFileInfo(path).isFile())
        return;

    const qsizetype suffixAt = chosen.indexOf(LanguageSuffix);
    LanguageName = suffixAt < 0 ? QString() : chosen.first(suffixAt);
    LanguageFile = path;
    LanguageLines = ReadLanguageLines(path);
}

QStringList ReadLanguageLines(const QString &path)
{
    const platform::SmallFileContents contents =
        platform::readSmallFile(path, MaximumLanguageFileSize);
    if (!contents.exists || !contents.failure.isEmpty()) {
        const QString reason = contents.exists ? contents.failure : u"it is gone"_qs;
        throw AppError(u"The language file %1 cannot be read: %2."_qs.arg(
            QDir::toNativeSeparators(path), reason));
    }
    return SplitLines(DecodeText(contents.bytes, QStringConverter::Utf8));
}

void FindLanguageFiles(const QString &folder)
{
    // Without QDir::CaseSensitive the pattern ignores letter case; System adds the entries that
    // are neither file nor folder, such as dangling links, which loading then refuses.
    QDirIterator entries(folder, {u"*lang.txt"_qs}, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        LanguageFiles.append(entries.fileName());
    }
}

QString TranslateString(const QString &text)
{
    if (LanguageFile.isEmpty())
        return text;
    const QString key = u'{' + text + u'}';
    for (const QString &line : std::as_const(LanguageLines)) {
        if (line.startsWith(key)) {
            const QString translation = line.sliced(line.indexOf(u'}') + 1);
            return translation.isEmpty() ? text : translation;
        }
    }
    return text;
}
