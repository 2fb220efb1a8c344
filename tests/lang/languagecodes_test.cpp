/*
 * Tests how LanguageCodes.csv leads from the user's locale to a language file. Each test fills a
 * scratch Languages folder with a table and language files, calls load with made-up locale
 * variables, and then looks at the global results LanguageName, LanguageFile and LanguageFiles and
 * at what TranslateString returns. The parameterised cases cover the format of the table's lines;
 * the tests after them cover the order of preferred languages, a name given by the caller, and a
 * table that cannot be read.
 */
#include "languagefolder.h"

#include "tests/qtprint.h"

#include <QStringEncoder>

namespace {

struct CodesCase
{
    const char *name;
    // Raw bytes rather than text, so that a case can carry a byte order mark or UTF-16.
    QByteArray csv;
    QStringList files;  // language files in the folder, each holding the entry {No}+its name
    QString lang;       // the LANG variable
    // Empty also for Germanlang.txt, which is loaded but has no dot before lang.txt.
    QString loadedName; // LanguageName after loading
    QString loadedFile; // the file loaded; empty when none is
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in
// failures instead of a dump of its bytes.
void PrintTo(const CodesCase &codesCase, std::ostream *out)
{
    *out << codesCase.name;
}

class LanguageCodes : public LanguageFolderTest, public testing::WithParamInterface<CodesCase>
{
};

// de_DE.UTF-8 stands for the id 1031, which a line must give in plain decimal: 01031 does not
// match, nor does 0x0407, although it is the same number. The first line with the id decides. If
// its file name is empty or missing from the folder, nothing is loaded, even when a later line for
// 1031 names a file that exists.
TEST_P(LanguageCodes, ChooseTheFileForTheUsersLanguage)
{
    const CodesCase &codes = GetParam();
    makeLanguagesFolder();
    writeBytes(languagesFolder() + u"/LanguageCodes.csv"_qs, codes.csv);
    // Each file translates "No" to its own name, so one lookup after loading tells which file was
    // read.
    for (const QString &file : codes.files)
        writeLanguageFile(file, "{No}" + file.toUtf8() + '\n');

    load(QString(), langVariable(codes.lang));

    EXPECT_EQ(LanguageName, codes.loadedName);
    if (codes.loadedFile.isEmpty()) {
        EXPECT_TRUE(LanguageFile.isEmpty()) << LanguageFile.toStdString();
        EXPECT_EQ(TranslateString(u"No"_qs), u"No"_qs);
    } else {
        // The path has the spelling found in the folder: a table line with german.LANG.TXT still
        // gives German.lang.txt.
        EXPECT_EQ(LanguageFile, languagesFolder() + u'/' + codes.loadedFile);
        EXPECT_EQ(TranslateString(u"No"_qs), codes.loadedFile);
    }
}

const QString German = u"German.lang.txt"_qs;
const QString French = u"French.lang.txt"_qs;
const QString GermanUtf8 = u"de_DE.UTF-8"_qs;

QByteArray utf16Csv()
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // The text starts with the mark FF FE. French stands first, so the German line is found only
    // if the UTF-16 line ends are recognised.
    return encoder.encode(u"1036,French.lang.txt\r\n1031,German.lang.txt\r\n"_qs);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, LanguageCodes,
    testing::Values(
        CodesCase{"plain line", "1031,German.lang.txt\n", {German, French}, GermanUtf8, u"German"_qs, German},
        CodesCase{"other language", "1031,German.lang.txt\n1036,French.lang.txt\n", {German, French},
                  u"fr_FR.UTF-8"_qs, u"French"_qs, French},
        CodesCase{"spaces and other letter case", " \t1031  ,  german.LANG.TXT \r\n", {German},
                  GermanUtf8, u"German"_qs, German},
        CodesCase{"header and notes", "id,file\nnotes without a comma\n1031,German.lang.txt", {German},
                  GermanUtf8, u"German"_qs, German},
        CodesCase{"first line names a missing file",
                  "1031,Missing.lang.txt\n1031,German.lang.txt\n", {German}, GermanUtf8, QString(), QString()},
        CodesCase{"leading zero", "01031,German.lang.txt\n", {German}, GermanUtf8, QString(), QString()},
        CodesCase{"hexadecimal", "0x0407,German.lang.txt\n407,German.lang.txt\n", {German}, GermanUtf8,
                  QString(), QString()},
        CodesCase{"no line for the language", "1036,French.lang.txt\n", {German, French}, GermanUtf8,
                  QString(), QString()},
        CodesCase{"further commas belong to the name", "1031,German,old.lang.txt\n",
                  {German, u"German,old.lang.txt"_qs}, GermanUtf8, u"German,old"_qs, u"German,old.lang.txt"_qs},
        CodesCase{"name without a dot before lang.txt", "1031,Germanlang.txt\n", {u"Germanlang.txt"_qs},
                  GermanUtf8, QString(), u"Germanlang.txt"_qs},
        CodesCase{"UTF-8 mark", "\xEF\xBB\xBF" "1031,German.lang.txt\n", {German}, GermanUtf8, u"German"_qs,
                  German},
        CodesCase{"UTF-16 with its mark", utf16Csv(), {German, French}, GermanUtf8, u"German"_qs, German},
        CodesCase{"CR line ends", "1036,French.lang.txt\r1031,German.lang.txt\r", {German, French},
                  GermanUtf8, u"German"_qs, German},
        CodesCase{"C locale", "1031,German.lang.txt\n1033,German.lang.txt\n", {German}, u"C"_qs, QString(),
                  QString()},
        CodesCase{"empty name", "1031,\n1031,German.lang.txt\n", {German}, GermanUtf8, QString(), QString()}),
    [](const testing::TestParamInfo<CodesCase> &info) {
        std::string name = info.param.name;
        // GoogleTest takes only letters, digits and underscores in these names, so "UTF-8 mark"
        // becomes UTF_8_mark. Two case names that differ only in other characters would collide.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });
// clang-format on

TEST_F(LanguageFolderTest, PreferredLanguagesComeFromLanguageBeforeLang)
{
    writeLanguageFile(French, "{No}Non\n");
    // English stands first in the table, yet the user's order decides: fr gives 1036, whose file
    // is there, and en is not reached.
    writeLanguageFile(u"LanguageCodes.csv"_qs, "1033,Missing.lang.txt\n1036,French.lang.txt\n");
    LocaleEnvironment environment;
    environment.language = u"fr:en"_qs;
    environment.lang = u"en_US.UTF-8"_qs;
    load(QString(), environment);
    EXPECT_EQ(LanguageName, u"French"_qs);
    EXPECT_EQ(TranslateString(u"No"_qs), u"Non"_qs);
}

TEST_F(LanguageFolderTest, EachPreferredLanguageInTurnUntilOneHasAFileOrIsEnglish)
{
    writeLanguageFile(German, "{No}Nein\n");
    writeLanguageFile(u"Spanish.lang.txt"_qs, "{No}No (es)\n");
    // Danish and English have lines here but no files. With da:de the id 1030 leads to the absent
    // Danish.lang.txt, so the search goes on to 1031 and loads German. With en:de it ends at
    // English, although a German file exists.
    writeLanguageFile(u"LanguageCodes.csv"_qs, "1030,Danish.lang.txt\n1031,German.lang.txt\n"
                                               "3082,Spanish.lang.txt\n1033,English.lang.txt\n");
    const struct
    {
        QString language; // LANGUAGE
        QString lang;     // LANG
        QString loaded;   // LanguageName
    } cases[] = {
        {u"da:de"_qs, GermanUtf8, u"German"_qs},         // no Danish file: the next one
        {u"ca:es"_qs, u"ca_ES.UTF-8"_qs, u"Spanish"_qs}, // Catalan has no line at all
        {u"da"_qs, GermanUtf8, u"German"_qs},            // the locale comes after the list
        {u"en:de"_qs, GermanUtf8, QString()},            // English first: the program's own texts
        {u"eo:xx:da"_qs, u"C.UTF-8"_qs, QString()},
    };
    // The same globals serve all five rounds, so each load must also clear what the one before
    // left: the fourth round expects an empty name right after German was loaded.
    for (const auto &c : cases) {
        LocaleEnvironment environment;
        environment.language = c.language;
        environment.lang = c.lang;
        load(QString(), environment);
        EXPECT_EQ(LanguageName, c.loaded) << c.language.toStdString();
    }
}

TEST_F(LanguageFolderTest, AGivenNameIsLoadedWhateverTheTableSays)
{
    writeLanguageFile(German, "{No}Nein\n");
    writeLanguageFile(French, "{No}Non\n");
    writeLanguageFile(u"LanguageCodes.csv"_qs, "1031,German.lang.txt\n");
    load(French, langVariable(GermanUtf8));
    EXPECT_EQ(LanguageName, u"French"_qs);

    // Blank, the name leaves the choice to the table.
    load(u" \t "_qs, langVariable(GermanUtf8));
    EXPECT_EQ(LanguageName, u"German"_qs);

    // A given name that is not in the folder is not replaced by the table's choice, although 1031
    // would lead to an existing file.
    load(u"Missing.lang.txt"_qs, langVariable(GermanUtf8));
    EXPECT_TRUE(LanguageFile.isEmpty());
}

TEST_F(LanguageFolderTest, AnUnreadableTableLoadsNothing)
{
    writeLanguageFile(German, "{No}Nein\n");
    writeLanguageFile(u"LanguageCodes.csv"_qs, "1031,German.lang.txt\n");
    QFile::setPermissions(languagesFolder() + u"/LanguageCodes.csv"_qs, QFileDevice::Permissions());
    // A privileged user can read the file even with no permission bits set, and then the case
    // cannot be produced.
    if (!readBytes(languagesFolder() + u"/LanguageCodes.csv"_qs).isEmpty())
        GTEST_SKIP() << "this user reads files without read permission";
    load(QString(), langVariable(GermanUtf8));
    EXPECT_TRUE(LanguageFile.isEmpty());
    // The folder was still searched, so only the table's choice is lost, not the list of files.
    EXPECT_EQ(LanguageFiles, QStringList{German});
}

TEST_F(LanguageFolderTest, ATableThatIsAFolderLoadsNothing)
{
    writeLanguageFile(German, "{No}Nein\n");
    ASSERT_TRUE(QDir().mkpath(languagesFolder() + u"/LanguageCodes.csv"_qs));
    load(QString(), langVariable(GermanUtf8));
    EXPECT_TRUE(LanguageFile.isEmpty());
}

} // namespace
