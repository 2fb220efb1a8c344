/*
 * Tests where the Languages folder is looked for, which of its entries count as language files,
 * and what happens when the chosen one cannot be read. The tests build real folders, links and
 * pipes in a scratch folder, load, and check the global results. Two outcomes are kept apart: an
 * entry that is no regular file is passed over in silence, while a file that is unreadable or too
 * big throws to the caller. In both, TranslateString goes on returning the English text.
 */
#include "languagefolder.h"

#include "platform/systemerror.h"
#include "tests/qtprint.h"

#include <QFile>

#include <functional>

#include <sys/stat.h>

namespace {

const QString German = u"German.lang.txt"_qs;

TEST_F(LanguageFolderTest, WithoutAFolderNothingIsFoundOrLoaded)
{
    // The file lies beside the program and not in a Languages folder, so it must not be picked up.
    writeBytes(dir.filePath(German), "{No}Nein\n");
    load(German, langVariable(u"de_DE.UTF-8"_qs));
    // The path beside the program is set even though no such folder exists.
    EXPECT_EQ(LanguagesFolder, languagesFolder());
    EXPECT_TRUE(LanguageFiles.isEmpty());
    EXPECT_TRUE(LanguageName.isEmpty());
    EXPECT_TRUE(LanguageFile.isEmpty());
    EXPECT_EQ(TranslateString(u"No"_qs), u"No"_qs);
}

TEST_F(LanguageFolderTest, TheInstalledDataFolderServesWhenNoneIsBesideTheProgram)
{
    const QString installed = dir.filePath(u"share/ampelora/Languages"_qs);
    ASSERT_TRUE(QDir().mkpath(installed));
    writeBytes(installed + u'/' + German, "{No}Nein\n");
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"bin"_qs)));
    // Called directly because load() passes a program path in the scratch folder itself. From
    // bin/ampelora there is no bin/Languages, so ../share/ampelora/Languages is used.
    LoadLanguage(German, dir.filePath(u"bin/ampelora"_qs), {});
    EXPECT_EQ(LanguagesFolder, QDir::cleanPath(installed));
    EXPECT_EQ(TranslateString(u"No"_qs), u"Nein"_qs);
}

TEST_F(LanguageFolderTest, TheSearchIgnoresLetterCaseTakesHiddenFilesAndSkipsFolders)
{
    // The ending that counts is lang.txt in any letter case, without a dot needed before it:
    // Germanlang.txt is taken, while notes.txt and German.lang.txt.bak are not.
    for (const QString &name : {German, u"FRENCH.LANG.TXT"_qs, u".Hidden.lang.txt"_qs,
                                u"Germanlang.txt"_qs, u"notes.txt"_qs, u"German.lang.txt.bak"_qs})
        writeLanguageFile(name, "{No}x\n");
    ASSERT_TRUE(QDir().mkpath(languagesFolder() + u"/Folder.lang.txt"_qs));
    ASSERT_TRUE(QFile::link(languagesFolder(), languagesFolder() + u"/LinkToFolder.lang.txt"_qs));

    load(QString());

    QStringList found = LanguageFiles;
    // A folder's listing has no fixed order. Sorted by character code, the dot comes before
    // capitals, and "German." before "Germanl".
    found.sort();
    EXPECT_EQ(found, (QStringList{u".Hidden.lang.txt"_qs, u"FRENCH.LANG.TXT"_qs, German,
                                  u"Germanlang.txt"_qs}));
}

struct NoLanguageFile
{
    const char *name;
    // A plain function pointer, so the cases' lambdas must not capture anything. They return void,
    // which the ASSERT macros inside them require.
    void (*make)(const QString &path);
};

void PrintTo(const NoLanguageFile &entry, std::ostream *out)
{
    *out << entry.name;
}

class NotALanguageFile : public LanguageFolderTest,
                         public testing::WithParamInterface<NoLanguageFile>
{
};

// What the table names is no file to read: nothing is loaded, nothing is reported, and
// nothing waits (a pipe without a writer would block a plain open).
TEST_P(NotALanguageFile, LoadsNothingAndReportsNothing)
{
    makeLanguagesFolder();
    writeBytes(languagesFolder() + u"/LanguageCodes.csv"_qs, "1031,German.lang.txt\n");
    // An ASSERT that fails in here leaves only the lambda, and the test itself goes on.
    GetParam().make(languagesFolder() + u'/' + German);

    EXPECT_NO_THROW(load(QString(), langVariable(u"de_DE.UTF-8"_qs)));
    EXPECT_TRUE(LanguageFile.isEmpty());
    EXPECT_EQ(TranslateString(u"No"_qs), u"No"_qs);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, NotALanguageFile,
    testing::Values(
        NoLanguageFile{"Folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }},
        NoLanguageFile{"LinkLoop",
                       [](const QString &path) {
                           const QString other = QFileInfo(path).path() + u"/Other.lang.txt"_qs;
                           // Each link points to the other, so following either one never reaches
                           // a file and opening it fails.
                           ASSERT_TRUE(QFile::link(other, path));
                           ASSERT_TRUE(QFile::link(path, other));
                       }},
        NoLanguageFile{
            "DanglingLink",
            [](const QString &path) { ASSERT_TRUE(QFile::link(path + u".gone"_qs, path)); }},
        NoLanguageFile{"Pipe",
                       [](const QString &path) {
                           ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                       }}),
    [](const testing::TestParamInfo<NoLanguageFile> &info) {
        return std::string(info.param.name);
    });

// A file that is there but cannot be read is reported to the caller, which goes on with every
// text in English.
void expectReportedAndEnglish(const std::function<void()> &loading)
{
    EXPECT_THROW(loading(), AppError);
    // The name and path are set before the file is read and stay set after the failure, so a
    // caller can still tell which file it was. The lines stay empty.
    EXPECT_EQ(LanguageName, u"German"_qs);
    EXPECT_FALSE(LanguageFile.isEmpty());
    EXPECT_TRUE(LanguageLines.isEmpty());
    EXPECT_EQ(TranslateString(u"No"_qs), u"No"_qs);
}

TEST_F(LanguageFolderTest, AnUnreadableFileIsReported)
{
    writeLanguageFile(German, "{No}Nein\n");
    const QString path = languagesFolder() + u'/' + German;
    // No permission bits at all: the file can still be found and listed, but an ordinary user
    // cannot open it.
    QFile::setPermissions(path, QFileDevice::Permissions());
    if (!readBytes(path).isEmpty())
        GTEST_SKIP() << "this user reads files without read permission";
    expectReportedAndEnglish([this] { load(German); });
}

TEST_F(LanguageFolderTest, AHugeFileIsRefusedUnread)
{
    writeLanguageFile(German, "{No}Nein\n");
    // A hundred megabytes that take no room on the disk.
    QFile file(languagesFolder() + u'/' + German);
    // QFile::resize extends the file behind its valid first entry. As "No" then stays English, the
    // file was refused whole and not read up to some limit.
    ASSERT_TRUE(file.resize(100 * 1024 * 1024));
    expectReportedAndEnglish([this] { load(German); });
}

} // namespace
