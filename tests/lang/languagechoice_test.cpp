/*
 * Tests how the name of the chosen language file is kept in language.txt and read back. Usual
 * names go through SetLanguageFile and StoredLanguageFile, while hand-edited or unusable contents
 * are written to the file directly. An unusable name reads back as empty, the same answer as when
 * nothing is stored, whereas a failed write throws and leaves the earlier choice in place.
 */
#include "lang/languagechoice.h"
#include "platform/systemerror.h"
#include "tests/scratchfiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class LanguageChoiceTest : public ScratchFolderTest
{
protected:
    QString folder() const { return dir.path() + u'/'; }
};

TEST_F(LanguageChoiceTest, AStoredNameComesBackAsItWasAndReplacesTheEarlierOne)
{
    EXPECT_EQ(StoredLanguageFile(folder()), QString()) << "nothing stored yet";
    for (const QString &name : {u"German.lang.txt"_qs, u"English.lang.txt"_qs,
                                u" Ünïcödé $(touch x) `y` 'z' \"w\"\n.lang.txt"_qs}) {
        SetLanguageFile(folder(), name);
        EXPECT_EQ(StoredLanguageFile(folder()), name);
    }
    // Three writes leave no temporary or backup file beside the choice.
    EXPECT_EQ(folderEntries(), QStringList({u"language.txt"_qs}));
}

TEST_F(LanguageChoiceTest, AChoiceWrittenByHandMayEndInALineBreak)
{
    for (const QByteArray &stored :
         {QByteArray("German.lang.txt\n"), QByteArray("German.lang.txt \r\n")}) {
        writeBytes(folder() + u"language.txt"_qs, stored);
        EXPECT_EQ(StoredLanguageFile(folder()), u"German.lang.txt"_qs) << stored.toStdString();
    }
}

TEST_F(LanguageChoiceTest, ANameThatLeadsOutOfTheLanguagesFolderOrIsTooBigIsNone)
{
    // The length 16 keeps the NUL inside the name: 6 letters, the NUL and 9 more characters.
    // Without it the array would end at "German".
    for (const QByteArray &stored :
         {QByteArray("../../secret.lang.txt"), QByteArray("/etc/passwd"), QByteArray(".."),
          QByteArray(5000, 'a'), QByteArray("German\0.lang.txt", 16), QByteArray("..\n")}) {
        writeBytes(folder() + u"language.txt"_qs, stored);
        EXPECT_EQ(StoredLanguageFile(folder()), QString()) << stored.left(40).toStdString();
    }
    EXPECT_EQ(StoredLanguageFile(QString()), QString()) << "no settings folder";
}

TEST_F(LanguageChoiceTest, AFolderThatBecameReadOnlyKeepsTheOldChoiceAndTheErrorNamesTheFile)
{
    SetLanguageFile(folder(), u"French.lang.txt"_qs);
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    try {
        SetLanguageFile(folder(), u"German.lang.txt"_qs);
        ADD_FAILURE() << "a read-only folder took the choice";
    } catch (const SystemError &error) {
        EXPECT_TRUE(error.message().contains(folder() + u"language.txt"_qs)) << error.what();
    }
    EXPECT_EQ(StoredLanguageFile(folder()), u"French.lang.txt"_qs);
    // Entries cannot be deleted from a folder without write permission, so it is given back before
    // the scratch folder is cleaned up.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
