/*
 * Tests how a language file is split into lines and how TranslateString finds an entry in them.
 * The cases write their bytes to Test.lang.txt, load it by name without any table, and ask for one
 * text. A text without a usable entry comes back unchanged, so many cases expect their own input.
 * The last tests look at the stored lines themselves and at the state when nothing could be
 * loaded.
 */
#include "languagefolder.h"

#include "tests/qtprint.h"

#include <QStringEncoder>

namespace {

// Puts the byte order mark in front, FF FE for little-endian and FE FF for big-endian, from which
// the loader can tell the encoding.
QByteArray utf16(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

struct EntryCase
{
    const char *name;
    QByteArray file;
    QString text;
    QString expected;
};

void PrintTo(const EntryCase &entryCase, std::ostream *out)
{
    *out << entryCase.name;
}

class LanguageEntries : public LanguageFolderTest, public testing::WithParamInterface<EntryCase>
{
};

// Each file is loaded by name, as the language dialog's choice is, and asked for one text.
TEST_P(LanguageEntries, TranslateAsTheFileSays)
{
    const EntryCase &entry = GetParam();
    writeLanguageFile(u"Test.lang.txt"_qs, entry.file);
    load(u"Test.lang.txt"_qs);
    // Shows that the file was found, so a text that comes back unchanged below is due to its entry
    // and not to a missing file.
    EXPECT_EQ(LanguageName, u"Test"_qs);
    EXPECT_EQ(TranslateString(entry.text), entry.expected);
}

// A single line without a break, long enough to show that an entry after it is still reached.
const QByteArray MegabyteLine(1'000'000, 'x');

// An entry needs its brace as the first character of the line and its key in the same letter case.
// The first entry with the key decides, even an empty one: "{Send}" before "{Send}Zweite" leaves
// "Send" untranslated. In the NUL case the length 19 keeps the NULs in the array, and the two at
// the start stop "{No}x" from being an entry, so "Nein" is found. The bytes C3 28 FF become a
// replacement character, "(" and another replacement character.
INSTANTIATE_TEST_SUITE_P(
    Rules, LanguageEntries,
    testing::Values(
        EntryCase{"exact key", "{Send}Senden\n", u"Send"_qs, u"Senden"_qs},
        EntryCase{"key in other letter case", "{send}Senden\n", u"Send"_qs, u"Send"_qs},
        EntryCase{"space before the brace", " {Send}Senden\n", u"Send"_qs, u"Send"_qs},
        EntryCase{"nothing after the brace", "{Send}\n", u"Send"_qs, u"Send"_qs},
        EntryCase{"first of two entries", "{Send}Erste\n{Send}Zweite\n", u"Send"_qs, u"Erste"_qs},
        EntryCase{"first of two entries is empty", "{Send}\n{Send}Zweite\n", u"Send"_qs,
                  u"Send"_qs},
        EntryCase{"spaces at both ends kept", "{Send}  Senden \t\n", u"Send"_qs, u"  Senden \t"_qs},
        EntryCase{"longer key only", "{Send now}Jetzt\n", u"Send"_qs, u"Send"_qs},
        EntryCase{"key that is a prefix", "{Send}Senden\n", u"Sen"_qs, u"Sen"_qs},
        EntryCase{"braces in the translation", "{Send}a}b{c\n", u"Send"_qs, u"a}b{c"_qs},
        EntryCase{"placeholder kept", "{About %s}Über %s\n", u"About %s"_qs, u"Über %s"_qs},
        EntryCase{"notes and blank lines", "note\n\n; {Send}x\n{Send}Senden", u"Send"_qs,
                  u"Senden"_qs},
        EntryCase{"UTF-8 mark before the first entry", "\xEF\xBB\xBF{Send}Senden\n", u"Send"_qs,
                  u"Senden"_qs},
        EntryCase{"CR line ends", "{Yes}Ja\r{No}Nein\r", u"No"_qs, u"Nein"_qs},
        EntryCase{"CR LF line ends", "{Yes}Ja\r\n{No}Nein\r\n", u"Yes"_qs, u"Ja"_qs},
        EntryCase{"last line without an end", "{Yes}Ja\n{No}Nein", u"No"_qs, u"Nein"_qs},
        EntryCase{"UTF-16 little-endian", utf16(QStringConverter::Utf16LE, u"{No}Hayır\r\n"_qs),
                  u"No"_qs, u"Hayır"_qs},
        EntryCase{"UTF-16 big-endian", utf16(QStringConverter::Utf16BE, u"{No}Нет\r\n"_qs),
                  u"No"_qs, u"Нет"_qs},
        EntryCase{"NUL bytes before an entry", QByteArray("\0\0{No}x\n\0\n{No}Nein\n", 19),
                  u"No"_qs, u"Nein"_qs},
        EntryCase{"invalid UTF-8", "{Yes}\xC3\x28\xFF\n{No}Nein\n", u"Yes"_qs, u"\uFFFD(\uFFFD"_qs},
        EntryCase{"a line of a megabyte", MegabyteLine + "\n{No}Nein\n", u"No"_qs, u"Nein"_qs}),
    [](const testing::TestParamInfo<EntryCase> &info) {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

TEST_F(LanguageFolderTest, LinesAreKeptAsReadWithoutTheMark)
{
    // CR, CR LF and LF each end one line here. CR LF counts once, so the LF after it makes the one
    // empty line, and the final LF adds no fifth line.
    writeLanguageFile(u"Test.lang.txt"_qs, "\xEF\xBB\xBF{Yes}Ja \r{No}Nein\r\n\n last\n");
    load(u"Test.lang.txt"_qs);
    EXPECT_EQ(LanguageLines, (QStringList{u"{Yes}Ja "_qs, u"{No}Nein"_qs, QString(), u" last"_qs}));
    EXPECT_EQ(LanguageFile, languagesFolder() + u"/Test.lang.txt"_qs);
}

TEST_F(LanguageFolderTest, NoTextIsTranslatedWithoutALoadedFile)
{
    // No folder: nothing is loaded, and an entry-like text comes back as it is.
    load(u"Test.lang.txt"_qs);
    EXPECT_TRUE(LanguageFile.isEmpty());
    EXPECT_EQ(TranslateString(u"Send"_qs), u"Send"_qs);
    // A null text is accepted too and stays empty.
    EXPECT_EQ(TranslateString(QString()), QString());
}

} // namespace
