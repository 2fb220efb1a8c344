/*
 * Checks the language files that ship with the program, read from their real folder, rather than
 * samples made for a test. One half parses the raw text: entries are lines of the form
 * {key}translation, compared with the list of keys and with the placeholders inside each key,
 * while a separate CSV table maps numeric ids to file names. The other half links that folder
 * beside a scratch program path, loads a language through a locale and looks at what LanguageName
 * and TranslateString then give. A text added to the program needs its entry in Keys, the new
 * count, and a line in each language file.
 */
#include "languagefolder.h"

#include "tests/qtprint.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QStringDecoder>

namespace {

// The macro has to expand to a string literal, the path of the folder, since QStringLiteral takes
// nothing else.
const QString Shipped = QStringLiteral(AMPELORA_LANGUAGES);

// Every text the program passes through TranslateString.
// clang-format off
const QStringList Keys = {
    u"Language"_qs, u"User Interface Language:"_qs, u"Translated by:"_qs, u"OK"_qs,
    u"Contribute to Translation"_qs, u"Copy"_qs, u"Select All"_qs,
    u"Yes"_qs, u"No"_qs, u"Confirmation"_qs, u"Restart Application?"_qs,
    u"About %s"_qs, u"Info"_qs, u"Acknowledgements..."_qs, u"How to uninstall..."_qs, u"License..."_qs,
    u"License"_qs, u"File not found!"_qs,
    u"feedback"_qs, u"We would really appreciate your feedback."_qs, u"What did you like or dislike?"_qs,
    u"Include my e-mail:"_qs, u"Send"_qs, u"I like it!"_qs, u"I dislike it!"_qs, u"Failure"_qs,
    u"Invalid e-mail address!"_qs, u"Success"_qs, u"Your feedback is received."_qs, u"Thank you!"_qs,
    u"Something went wrong. Your feedback could not be delivered."_qs, u"Please try again later."_qs,
    u"Tell us you like the program"_qs, u"Tell us you dislike the program"_qs, u"Message"_qs,
    u"E-mail address"_qs, u"Optional, so that we can reply to you"_qs,
    u"UPDATE AVAILABLE"_qs, u"Click to download"_qs,
    u"Show"_qs, u"Hide"_qs, u"Pause Alerts for 1 Hour"_qs, u"Exit"_qs, u"charging"_qs, u"discharging"_qs,
    u"fully charged"_qs, u"on AC power"_qs, u"state unknown"_qs,
    u"This build of the program has no server to reach."_qs,
    u"&Battery Details..."_qs, u"Battery Details"_qs, u"All batteries"_qs, u"Unknown"_qs,
    u"Charge"_qs, u"State"_qs, u"Time remaining"_qs, u"Power draw"_qs, u"Energy now"_qs,
    u"Energy when full"_qs, u"Design energy"_qs, u"Health"_qs, u"Charge limit"_qs,
    u"Technology"_qs, u"Manufacturer"_qs, u"Model"_qs,
    u"Charging"_qs, u"No charge history yet"_qs, u"Full alert"_qs, u"Low alert"_qs,
    u"not charging"_qs, u"held at the charge limit"_qs, u"no battery"_qs,
    u"level critical"_qs, u"level low"_qs, u"level normal"_qs, u"level high"_qs, u"level full"_qs,
    u"health %1 %"_qs, u"(%1 cycles)"_qs, u"charge limit %1 %"_qs,
    u"less than 1 min"_qs, u"%1 min"_qs, u"%1 h"_qs, u"%1 h %2 min"_qs, u"%1 left"_qs,
    u"%1 until full"_qs,
    u"Charge Limit"_qs, u"Charging stops at %1 %."_qs, u"The full alert at %1 % cannot fire."_qs,
    u"Alerts as &Desktop Notifications"_qs,
    u"At &Critical Level"_qs, u"Do &Nothing"_qs, u"&Suspend"_qs, u"&Hibernate"_qs, u"&Power Off"_qs,
    u"Critical &Level..."_qs, u"Critical Level"_qs, u"Act at this charge or below (1 to %1 %):"_qs,
    u"Cancel"_qs, u"Critical Battery"_qs, u"Suspending in %1 s — plug in to cancel"_qs,
    u"Hibernating in %1 s — plug in to cancel"_qs, u"Powering off in %1 s — plug in to cancel"_qs,
    u"Cannot Suspend"_qs, u"Cannot Hibernate"_qs, u"Cannot Power Off"_qs,
    u"The system does not allow it."_qs, u"This machine does not support it."_qs,
    u"No power manager runs on this system."_qs, u"No web browser could be opened for %1."_qs,
    u"The request to the system failed."_qs,
};
// clang-format on
const QString TranslatorsKey = QStringLiteral("INFO:Translated By");

// Gives bare file names, without the folder, so callers put Shipped in front. A directory iterator
// promises no order; sorting keeps the order of failures the same on each machine. A missing
// folder gives an empty list, which the loops over it would pass without a check, hence the lower
// bound on the count in the first test.
QStringList shippedLanguageFiles()
{
    QStringList files;
    QDirIterator entries(Shipped, {u"*.lang.txt"_qs}, QDir::Files);
    while (entries.hasNext()) {
        entries.next();
        files.append(entries.fileName());
    }
    files.sort();
    return files;
}

TEST(ShippedLanguages, EveryFileTranslatesEveryKeyOnce)
{
    // Pins the length of the list, so a key added or dropped by accident shows here first. Change
    // the number together with Keys.
    ASSERT_EQ(Keys.size(), 111);
    const QStringList files = shippedLanguageFiles();
    ASSERT_GE(files.size(), 12);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = readBytes(Shipped + u'/' + file);
        // QString::fromUtf8 would quietly put replacement characters in place of bad bytes. The
        // decoder remembers the error, but its hasError() tells something only after the text has
        // been decoded.
        QStringDecoder decoder(QStringConverter::Utf8);
        const QString text = decoder.decode(bytes);
        EXPECT_FALSE(decoder.hasError()) << "not valid UTF-8";
        EXPECT_FALSE(text.contains(QChar(0)));

        // A list for each key, not a single text, so that a key translated twice is seen instead
        // of the later line replacing the earlier one.
        QMap<QString, QStringList> translations;
        for (const QString &line : text.split(u'\n')) {
            if (!line.startsWith(u'{'))
                continue;
            // The line starts with a brace, so the closing one is at 1 or later, or at -1 when it
            // is missing. For "{OK}Ja" it is at 3: the key is the 2 characters from 1, the
            // translation starts at 4.
            const qsizetype end = line.indexOf(u'}');
            ASSERT_GT(end, 0) << line.toStdString();
            translations[line.sliced(1, end - 1)].append(line.sliced(end + 1));
        }
        for (const QString &key : Keys + QStringList{TranslatorsKey}) {
            SCOPED_TRACE(key.toStdString());
            // take() also removes the key, so whatever is left in the map after the loop is a key
            // the list does not have. A missing key gives an empty list and a repeated one a
            // longer list; both fail the size check.
            const QStringList found = translations.take(key);
            ASSERT_EQ(found.size(), 1);
            EXPECT_FALSE(found.first().isEmpty());
            EXPECT_EQ(found.first(), found.first().trimmed());
            EXPECT_FALSE(found.first().contains(u'\r'));
        }
        EXPECT_TRUE(translations.isEmpty()) << "keys the program never asks for: "
                                            << translations.keys().join(u", "_qs).toStdString();
    }
}

// The %s, %1 and %2 of a text, sorted, and a lone % for each percent sign.
QStringList percentSigns(const QString &text)
{
    // "%1 h %2 min" gives %1 and %2, "health %1 %" gives % and %1. Sorting lets a translation put
    // its placeholders in another order, while losing or doubling one still makes the lists
    // differ.
    QStringList signs;
    for (qsizetype at = text.indexOf(u'%'); at >= 0; at = text.indexOf(u'%', at + 1)) {
        // A percent sign at the very end has no next character; the null QChar is neither s nor a
        // digit, so it counts as a lone sign.
        const QChar next = at + 1 < text.size() ? text.at(at + 1) : QChar();
        signs.append(next == u's' || next.isDigit() ? text.mid(at, 2) : u"%"_qs);
    }
    signs.sort();
    return signs;
}

TEST(ShippedLanguages, PlaceholdersAreKept)
{
    for (const QString &file : shippedLanguageFiles()) {
        SCOPED_TRACE(file.toStdString());
        const QString text = QString::fromUtf8(readBytes(Shipped + u'/' + file));
        const qsizetype at = text.indexOf(u"{About %s}"_qs);
        ASSERT_GE(at, 0);
        // The rest of the line from the key on. Two %s are expected: one in the key itself, one in
        // its translation.
        const QString line = text.sliced(at).section(u'\n', 0, 0);
        EXPECT_EQ(line.count(u"%s"_qs), 2) << line.toStdString();
        for (const QString &entry : text.split(u'\n')) {
            const qsizetype end = entry.indexOf(u'}');
            // Lines that are no entries, such as headers, may not hold a percent sign, so an entry
            // that lost its brace cannot slip past the comparison below.
            if (!entry.startsWith(u'{') || end < 0) {
                EXPECT_FALSE(entry.contains(u'%')) << entry.toStdString();
                continue;
            }
            EXPECT_EQ(percentSigns(entry.sliced(end + 1)), percentSigns(entry.sliced(1, end - 1)))
                << entry.toStdString();
        }
    }
}

TEST(ShippedLanguages, TheTableNamesEveryFileAndOnlyThoseThatShip)
{
    const QStringList files = shippedLanguageFiles();
    const QString table = QString::fromUtf8(readBytes(Shipped + u"/LanguageCodes.csv"_qs));
    QStringList named;
    QStringList ids;
    // mid(1) skips the heading line. A table with CRLF line ends would fail below, since the
    // carriage return stays on the file name.
    for (const QString &line : table.split(u'\n', Qt::SkipEmptyParts).mid(1)) {
        const QStringList fields = line.split(u',');
        ASSERT_EQ(fields.size(), 2) << line.toStdString();
        EXPECT_TRUE(files.contains(fields.at(1))) << line.toStdString();
        bool decimal = false;
        // The id must fit 16 bits and have no leading zero. Ids are compared as text, so 1031 and
        // 01031 would otherwise pass as two different ones. Several ids may name the same file.
        fields.at(0).toUShort(&decimal);
        EXPECT_TRUE(decimal && !fields.at(0).startsWith(u'0')) << line.toStdString();
        EXPECT_FALSE(ids.contains(fields.at(0))) << "a second line for " << line.toStdString();
        ids.append(fields.at(0));
        named.append(fields.at(1));
    }
    for (const QString &file : files)
        EXPECT_TRUE(named.contains(file)) << file.toStdString();
}

// The shipped folder beside a program, as the build and the installation put it.
class ShippedFolder : public LanguageFolderTest
{
protected:
    // The folder is a link to the shipped one, so writeLanguageFile() in a test of this fixture
    // would write into the shipped files themselves. The link cannot be made if a Languages folder
    // is there already.
    void SetUp() override { ASSERT_TRUE(QFile::link(Shipped, languagesFolder())); }
};

// With an empty file name the locale picks the language. "Battery" is not among the keys, so it
// has to come back unchanged.
TEST_F(ShippedFolder, GermanUsersGetGermanTexts)
{
    load(QString(), langVariable(u"de_DE.UTF-8"_qs));
    EXPECT_EQ(LanguageName, u"German"_qs);
    EXPECT_EQ(TranslateString(u"Restart Application?"_qs), u"Anwendung neu starten?"_qs);
    EXPECT_EQ(TranslateString(u"About %s"_qs), u"Über %s"_qs);
    EXPECT_EQ(TranslateString(u"UPDATE AVAILABLE"_qs), u"UPDATE VERFÜGBAR"_qs);
    EXPECT_EQ(TranslateString(u"Battery"_qs), u"Battery"_qs);
    EXPECT_EQ(TranslateString(TranslatorsKey), u"ZELVION"_qs);
}

struct LocaleChoice
{
    const char *lang;
    const char *languageName; // empty: no file, English
};

// GoogleTest finds this through the namespace of the type. Without it a case would print as raw
// bytes, pointers included, which differ from run to run.
void PrintTo(const LocaleChoice &choice, std::ostream *out)
{
    *out << choice.lang;
}

// ShippedFolder already brings testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ShippedChoice : public ShippedFolder, public testing::WithParamInterface<LocaleChoice>
{
};

// Ties the two results together: a language name goes with a changed text, an empty name with the
// English one. The text used must therefore differ from English in each language listed.
TEST_P(ShippedChoice, EachLocaleGetsItsLanguage)
{
    load(QString(), langVariable(QString::fromLatin1(GetParam().lang)));
    EXPECT_EQ(LanguageName, QString::fromLatin1(GetParam().languageName));
    const bool translated =
        TranslateString(u"Restart Application?"_qs) != u"Restart Application?"_qs;
    EXPECT_EQ(translated, !LanguageName.isEmpty());
}

// Regions without a file of their own share one, as de_AT does with de_DE, while Brazil and
// Portugal each have theirs. zh_TW gets English rather than the simplified script.
INSTANTIATE_TEST_SUITE_P(
    Locales, ShippedChoice,
    testing::Values(LocaleChoice{"de_DE.UTF-8", "German"}, LocaleChoice{"de_AT.UTF-8", "German"},
                    LocaleChoice{"de_CH.UTF-8", "German"}, LocaleChoice{"fr_FR.UTF-8", "French"},
                    LocaleChoice{"fr_CA.UTF-8", "French"}, LocaleChoice{"es_ES.UTF-8", "Spanish"},
                    LocaleChoice{"es_MX.UTF-8", "Spanish"}, LocaleChoice{"it_IT.UTF-8", "Italian"},
                    LocaleChoice{"pt_BR.UTF-8", "PortugueseBrazil"},
                    LocaleChoice{"pt_PT.UTF-8", "PortuguesePortugal"},
                    LocaleChoice{"tr_TR.UTF-8", "Turkish"}, LocaleChoice{"ru_RU.UTF-8", "Russian"},
                    LocaleChoice{"pl_PL.UTF-8", "Polish"}, LocaleChoice{"nl_NL.UTF-8", "Dutch"},
                    LocaleChoice{"nl_BE.UTF-8", "Dutch"}, LocaleChoice{"ja_JP.UTF-8", "Japanese"},
                    LocaleChoice{"zh_CN.UTF-8", "ChineseSimplified"},
                    LocaleChoice{"zh_SG.UTF-8", "ChineseSimplified"},
                    LocaleChoice{"zh_TW.UTF-8", ""}, LocaleChoice{"en_US.UTF-8", ""},
                    LocaleChoice{"C", ""}),
    [](const testing::TestParamInfo<LocaleChoice> &info) {
        // Test names may hold only letters, digits and underscores: "de_DE.UTF-8" becomes
        // "de_DE_UTF_8".
        std::string name = info.param.lang;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

} // namespace
