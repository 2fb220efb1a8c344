/*
 * Pins down how SettingsFile reads, changes and saves an ini file, byte for byte. Most tests put
 * bytes at one path, open them, read or write keys in memory and look at the disk again after
 * save(). Files that cannot be used must end up whole under the same name with ".bad" added,
 * leaving the settings empty but usable. Failed saves and refused values must leave both the file
 * and the values in memory as they were. The integer tests need no disk, as they neither open nor
 * save.
 */
#include "base/settingsfile.h"

#include "platform/systemerror.h"
#include "tests/qtprint.h"
#include "tests/scratchfiles.h"
#include "tests/testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Writes = std::vector<std::pair<QString, QString>>;

// U+FEFF in UTF-8. Being a QByteArray, it turns a following + with a literal into byte joining.
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Holds the two paths that the tests watch: the settings file and the name it gets when it is
// moved aside.
class SettingsFileTest : public ScratchFolderTest
{
protected:
    // Reads the disk anew on each call, so a call after save() shows what reached the file and not
    // what an earlier object still holds in memory.
    SettingsFile openedSettings() const
    {
        SettingsFile settings(path, platform::LinkHandling::FollowLink);
        settings.open();
        return settings;
    }

    // The settings must hold Alert=new.
    void expectFailedSaveChangesNothing(const SettingsFile &settings, int expectedCode) const
    {
        // Both snapshots are taken before the attempt: one for the file's content, one for stray
        // files beside it.
        const QByteArray bytesBefore = readBytes(path);
        const QStringList entriesBefore = folderEntries();
        const QString prefix = u"Could not save the settings to \""_qs + path + u"\": "_qs;
        try {
            settings.save();
            // Not fatal, so the checks of the disk and of the values below still run.
            ADD_FAILURE() << "save() did not throw";
        } catch (const SystemError &error) {
            EXPECT_TRUE(error.message().startsWith(prefix)) << error.message().toStdString();
            // The prefix alone is not enough: the system's reason must follow it.
            EXPECT_GT(error.message().size(), prefix.size()) << "no reason given";
            EXPECT_EQ(error.code(), expectedCode) << error.message().toStdString();
        }
        EXPECT_EQ(readBytes(path), bytesBefore);
        EXPECT_EQ(folderEntries(), entriesBefore) << "a temporary file was left behind";
        // The new value stays in memory, so a failed save costs no setting.
        EXPECT_EQ(settings.readString(u"Alert"_qs, {}), u"new"_qs);
    }

    const QString path = dir.filePath(u"settings.ini"_qs);
    // Must stay declared below path, since members are initialised in order of declaration and
    // this one is built from path.
    const QString badPath = path + u".bad"_qs;
};

// Compares whole files, which shows the rules of saving: one byte-order mark in front, CR LF after
// each line and an empty line at the end. Lines that were not written keep their text, even when
// they are no valid ini.
TEST_F(SettingsFileTest, SavesExactBytes)
{
    struct Case
    {
        const char *name;
        // No value means that there is no file, which differs from an empty one.
        std::optional<QByteArray> before;
        Writes writes;
        QByteArray expected;
    };
    // Keys match in any case. In the fourth row, Delta=4 finds no match and goes below Beta, the
    // last key; ALPHA=9 matches alpha=1 and takes over its line, with the new spelling. Of
    // repeated keys only the first is rewritten, as that is the one reading returns: A=1, B=b, A=2
    // becomes A=3, B=b, A=2.
    const std::vector<Case> cases = {
        {"new file in order of writing",
         {},
         {{u"A"_qs, u"1"_qs}, {u"B"_qs, u"x"_qs}},
         Bom + "[Settings]\r\nA=1\r\nB=x\r\n\r\n"},
        {"rewritten key keeps its line",
         {},
         {{u"A"_qs, u"1"_qs}, {u"B"_qs, u"x"_qs}, {u"A"_qs, u"2"_qs}},
         Bom + "[Settings]\r\nA=2\r\nB=x\r\n\r\n"},
        {"nothing written", {}, {}, Bom},
        {"existing key updated in place under the written name, new key after the last key",
         QByteArray("[Settings]\nalpha=1\nBeta=2\n"),
         {{u"Delta"_qs, u"4"_qs}, {u"ALPHA"_qs, u"9"_qs}},
         Bom + "[Settings]\r\nALPHA=9\r\nBeta=2\r\nDelta=4\r\n\r\n"},
        {"other sections kept in order, Settings created at the end after an empty line",
         QByteArray("[Window]\nLeft=10\n[Empty]\n[Extra]\nX=y"),
         {{u"A"_qs, u"1"_qs}},
         Bom + "[Window]\r\nLeft=10\r\n[Empty]\r\n[Extra]\r\nX=y\r\n\r\n[Settings]\r\nA=1\r\n\r\n"},
        {"Settings updated where it stands",
         QByteArray("[Before]\nK=v\n[settings]\nA=1\n[After]\nZ=z\n"),
         {{u"B"_qs, u"3"_qs}, {u"a"_qs, u"2"_qs}},
         Bom + "[Before]\r\nK=v\r\n[settings]\r\na=2\r\nB=3\r\n[After]\r\nZ=z\r\n\r\n"},
        {"new key goes after the last key, before comments after it",
         QByteArray("[Settings]\r\n; about A\r\nA=1\r\n\r\n; end\r\n"),
         {{u"B"_qs, u"2"_qs}},
         Bom + "[Settings]\r\n; about A\r\nA=1\r\nB=2\r\n\r\n; end\r\n\r\n"},
        {"new key goes right after the header of a section without keys",
         QByteArray("[Settings]\r\n\r\n; end\r\n"),
         {{u"B"_qs, u"2"_qs}},
         Bom + "[Settings]\r\nB=2\r\n\r\n; end\r\n\r\n"},
        {"new key goes to the last block of a repeated section",
         QByteArray("[Settings]\nA=1\n[Other]\nX=1\n[SETTINGS]\nB=2\n[Last]\n"),
         {{u"C"_qs, u"3"_qs}},
         Bom + "[Settings]\r\nA=1\r\n[Other]\r\nX=1\r\n[SETTINGS]\r\nB=2\r\nC=3\r\n[Last]\r\n\r\n"},
        {"comments, garbage, repeated keys and lines before any section kept, an empty line added at the end",
         Bom + "; note\r\ngarbage\r\n[Settings]\r\n# note\r\ngarbage\r\n=orphan\r\nA=1\r\nB=b\r\nA=2\r\n",
         {{u"A"_qs, u"3"_qs}},
         Bom + "; note\r\ngarbage\r\n[Settings]\r\n# note\r\ngarbage\r\n=orphan\r\nA=3\r\nB=b\r\nA=2\r\n\r\n"},
        {"unusual spacing kept on lines not written",
         QByteArray("  [ Settings ]  \n  A  =  1  \n B = 2\n"),
         {{u"A"_qs, u"3"_qs}},
         Bom + "  [ Settings ]  \r\nA=3\r\n B = 2\r\n\r\n"},
        {"two byte-order marks: one written, every key kept",
         Bom + Bom + "[Settings]\r\nA=1\r\nB=2\r\n",
         {{u"C"_qs, u"3"_qs}},
         Bom + "[Settings]\r\nA=1\r\nB=2\r\nC=3\r\n\r\n"},
        {"header behind a byte-order mark inside the text, as when files are joined",
         Bom + "[Other]\r\nX=1\r\n" + Bom + "[Settings]\r\nA=1\r\n",
         {{u"A"_qs, u"2"_qs}},
         Bom + "[Other]\r\nX=1\r\n" + Bom + "[Settings]\r\nA=2\r\n\r\n"},
        {"header with a comment",
         QByteArray("[Settings] ; ours\nA=1\n"),
         {{u"A"_qs, u"2"_qs}},
         Bom + "[Settings] ; ours\r\nA=2\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the result of the case before, or a case that starts without a file would begin
        // with that one. On the first round there is nothing to remove, so the result is ignored.
        QFile::remove(path);
        if (c.before)
            writeBytes(path, *c.before);
        SettingsFile settings = openedSettings();
        for (const auto &[key, value] : c.writes)
            settings.writeString(key, value);
        settings.save();
        EXPECT_EQ(readBytes(path), c.expected);
    }
}

// A full round trip through the disk with two separate objects, so no value can come from memory.
TEST_F(SettingsFileTest, ReadsBackWhatItWrites)
{
    // Each value follows "KeyN=" on its line, so one that looks like a comment or a header is
    // still a value, and only the first equals sign divides the line.
    const QStringList values = {
        u"  spaces around  "_qs, u"a=b=c"_qs,     u"Grüße ✓ 漢字 😀"_qs, u""_qs, u"MiXeD"_qs,
        u"; not a comment"_qs,   u"[Settings]"_qs};
    // Written without open(): a new object takes values and can be saved at once.
    SettingsFile written(path, platform::LinkHandling::FollowLink);
    for (qsizetype i = 0; i < values.size(); ++i)
        written.writeString(u"Key%1"_qs.arg(i), values[i]);
    written.save();

    // The default differs from all the values, so the empty one cannot be mistaken for an absent
    // key.
    const SettingsFile read = openedSettings();
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(read.readString(u"Key%1"_qs.arg(i), u"default"_qs), values[i]);
}

// Covers reading alone: line ends, letter case, spaces, comments, repeated names and byte-order
// marks in odd places.
TEST_F(SettingsFileTest, ReadsKeysAndValues)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        QString key;
        QString expected;
    };
    // A line that is no proper header leaves the current section as it is. After "[broken" the
    // keys still belong to Settings, so A is 1; after "[Settings] x" they still belong to Other,
    // so A is not found. A comment behind the bracket is allowed.
    const std::vector<Case> cases = {
        {"BOM and CR LF", Bom + "[Settings]\r\nA=1\r\n", u"A"_qs, u"1"_qs},
        {"no BOM and LF", "[Settings]\nA=1\n", u"A"_qs, u"1"_qs},
        {"CR only", "[Settings]\rA=1\rB=2\r", u"B"_qs, u"2"_qs},
        {"mixed line ends", "[Settings]\r\nA=1\rB=2\nC=3", u"C"_qs, u"3"_qs},
        {"no line end after the last line", "[Settings]\nA=1", u"A"_qs, u"1"_qs},
        {"section name in other case", "[sETTINGS]\nA=1\n", u"A"_qs, u"1"_qs},
        {"key name in other case", "[Settings]\nalertfull=90\n", u"AlertFull"_qs, u"90"_qs},
        {"value case kept", "[Settings]\nA=MiXeD\n", u"A"_qs, u"MiXeD"_qs},
        {"spaces around the key name trimmed", "[Settings]\n  A  =v\n", u"A"_qs, u"v"_qs},
        {"spaces in the value kept", "[Settings]\nA = v w \n", u"A"_qs, u" v w "_qs},
        {"value after the first equals sign", "[Settings]\nA=b=c\n", u"A"_qs, u"b=c"_qs},
        {"empty value is no default", "[Settings]\nA=\n", u"A"_qs, u""_qs},
        {"absent key", "[Settings]\nA=1\n", u"B"_qs, u"default"_qs},
        {"key outside any section", "A=1\n[Settings]\n", u"A"_qs, u"default"_qs},
        {"key in another section only", "[Settings]\n[Other]\nA=1\n", u"A"_qs, u"default"_qs},
        {"semicolon comment", "[Settings]\n;A=1\n", u"A"_qs, u"default"_qs},
        {"hash comment", "[Settings]\n # A=1\n", u"A"_qs, u"default"_qs},
        {"garbage lines skipped", "[Settings]\nno equals\n[broken\n=orphan\nA=1\n", u"A"_qs,
         u"1"_qs},
        {"first duplicate wins", "[Settings]\nA=1\na=2\n", u"A"_qs, u"1"_qs},
        {"repeated section adds keys", "[Settings]\nA=1\n[Other]\n[SETTINGS]\nA=2\nB=3\n", u"B"_qs,
         u"3"_qs},
        {"repeated section keeps first duplicate", "[Settings]\nA=1\n[Other]\n[SETTINGS]\nA=2\n",
         u"A"_qs, u"1"_qs},
        {"BOM only", Bom, u"A"_qs, u"default"_qs},
        {"two BOMs", Bom + Bom + "[Settings]\r\nA=1\r\n", u"A"_qs, u"1"_qs},
        {"three BOMs and no line end", Bom + Bom + Bom + "[Settings]\r\nA=1", u"A"_qs, u"1"_qs},
        {"header behind a BOM inside the text", "[Other]\nA=2\n" + Bom + "[Settings]\nA=1\n",
         u"A"_qs, u"1"_qs},
        {"key behind a BOM", "[Settings]\n" + Bom + "A=1\n", u"A"_qs, u"1"_qs},
        {"header with a comment", "[Settings] ; ours\nA=1\n", u"A"_qs, u"1"_qs},
        {"header with text after it is none", "[Other]\n[Settings] x\nA=1\n", u"A"_qs,
         u"default"_qs},
        {"BOM inside a value kept", "[Settings]\nA=" + Bom + "1\n", u"A"_qs, u"\uFEFF1"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, because open() moves some files away, such as one with a
        // key before the first section.
        writeBytes(path, c.file);
        EXPECT_EQ(openedSettings().readString(c.key, u"default"_qs), c.expected);
    }
}

// A number may have one sign, then an optional 0x or $ for hexadecimal, with spaces around the
// whole. $5A is 5 * 16 + 10 = 90 and -0x10 is -16. Anything else gives the fallback, and so does a
// number outside int: $7FFFFFFF is INT_MAX, while $80000000 is one more and must not wrap to
// INT_MIN. Digits of other scripts, such as U+0663, do not count.
TEST(SettingsFileIntegerTest, ReadsDecimalAndHexadecimalWithinRange)
{
    struct Case
    {
        QString text;
        int expected;
    };
    // Differs from the result of each readable row, so a fallback cannot pass for a parsed number.
    const int fallback = 42;
    // clang-format off
    const std::vector<Case> cases = {
        {u"90"_qs, 90}, {u"0x5A"_qs, 90}, {u"0X5a"_qs, 90}, {u"$5A"_qs, 90}, {u"0"_qs, 0},
        {u"-5"_qs, -5}, {u"+7"_qs, 7}, {u"-0x10"_qs, -16}, {u"-$10"_qs, -16},
        {u" 12"_qs, 12}, {u"12 "_qs, 12},
        {u"2147483647"_qs, INT_MAX}, {u"-2147483648"_qs, INT_MIN}, {u"$7FFFFFFF"_qs, INT_MAX},
        {u"abc"_qs, fallback}, {u""_qs, fallback}, {u"12abc"_qs, fallback}, {u"1 2"_qs, fallback},
        {u"1.5"_qs, fallback}, {u"5A"_qs, fallback}, {u"\u0663"_qs, fallback},
        {u"99999999999"_qs, fallback}, {u"2147483648"_qs, fallback}, {u"-2147483649"_qs, fallback},
        {u"$80000000"_qs, fallback},
        {u"0x"_qs, fallback}, {u"$"_qs, fallback}, {u"-"_qs, fallback},
        {u"--5"_qs, fallback}, {u"0x-5"_qs, fallback}, {u"0x0x10"_qs, fallback},
    };
    // clang-format on
    for (const Case &c : cases) {
        // The name is only a label here: the text goes in through writeString() and comes back
        // from memory.
        SettingsFile settings(u"unused.ini"_qs, platform::LinkHandling::FollowLink);
        settings.writeString(u"Value"_qs, c.text);
        EXPECT_EQ(settings.readInteger(u"Value"_qs, fallback), c.expected) << c.text.toStdString();
    }
    // An absent key takes the same way out as unreadable text.
    EXPECT_EQ(SettingsFile(u"unused.ini"_qs, platform::LinkHandling::FollowLink)
                  .readInteger(u"Absent"_qs, fallback),
              fallback);
}

// Checks the stored text as well as the number, since reading would also accept a hexadecimal
// form. INT_MIN is included because its positive counterpart does not fit into an int.
TEST(SettingsFileIntegerTest, WritesDecimal)
{
    SettingsFile settings(u"unused.ini"_qs, platform::LinkHandling::FollowLink);
    for (const int value : {0, -5, INT_MAX, INT_MIN}) {
        settings.writeInteger(u"Value"_qs, value);
        EXPECT_EQ(settings.readString(u"Value"_qs, {}), QString::number(value));
        EXPECT_EQ(settings.readInteger(u"Value"_qs, 42), value);
    }
}

// Opening a missing file is no error, and values reach the disk through save() alone.
TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndCreatesNothing)
{
    {
        // The inner block destroys the object before the folder is checked, so a destructor that
        // saved would be caught.
        SettingsFile settings = openedSettings();
        EXPECT_EQ(settings.readString(u"A"_qs, u"default"_qs), u"default"_qs);
        settings.writeString(u"A"_qs, u"1"_qs);
    }
    EXPECT_TRUE(folderEntries().isEmpty()) << "something was saved without save()";
}

// A file without content is valid, whether it has a byte-order mark or not: it is neither moved
// aside nor rewritten by open().
TEST_F(SettingsFileTest, EmptyFileIsKept)
{
    for (const QByteArray &bytes : {QByteArray(), Bom}) {
        writeBytes(path, bytes);
        EXPECT_EQ(openedSettings().readString(u"A"_qs, u"default"_qs), u"default"_qs);
        EXPECT_EQ(readBytes(path), bytes);
        EXPECT_FALSE(QFileInfo::exists(badPath));
    }
}

// One fault condemns the whole file: no key is taken from it, and its bytes stay complete under
// the other name for the user to recover.
TEST_F(SettingsFileTest, FileThatCannotBeUsedIsMovedAsideWhole)
{
    // Valid apart from its size: the last line is a comment, filled up with x to one byte over the
    // limit.
    QByteArray tooBig = "[Settings]\r\nAlertEmpty=20\r\n;";
    tooBig += QByteArray(SettingsFile::MaximumFileSize + 1 - tooBig.size(), 'x');
    // In the first five rows the UTF-8 is broken. DC and E9 start longer sequences but ordinary
    // characters follow; C3 has nothing after it; C0 AF would be a slash spelled in two bytes; ED
    // A0 80 would be the surrogate U+D800.
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"Latin-1 text", "[Settings]\r\nAlertFull=\xDC\r\nAlertEmpty=20\r\n"},
        {"after a BOM", Bom + "[Settings]\r\nSound=\xE9t\xE9\r\n"},
        {"sequence cut off at the end", "[Settings]\r\nA=\xC3"},
        {"overlong encoding", "[Settings]\r\nA=\xC0\xAF\r\n"},
        {"encoded surrogate", "[Settings]\r\nA=\xED\xA0\x80\r\n"},
        // Their keys would go unread, and lost at the next save.
        {"keys before any section", "AlertEmpty=20\r\n[Settings]\r\nAlertFull=ON\r\n"},
        {"keys and no section", Bom + "AlertEmpty=20\r\nAlertFull=ON\r\n"},
        {"header cut short", Bom + "[Settings\r\nAlertEmpty=20\r\n"},
        {"one byte over the size limit", tooBig},
    };
    // A bad file from before must give way. From the second round on, the one moved there by the
    // previous case does too.
    writeBytes(badPath, "older bad file");
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeBytes(path, bytes);
        const SettingsFile settings = openedSettings();
        // Several of these files hold a well-formed AlertEmpty=20 that could have been read, so
        // the default proves that nothing was taken over.
        EXPECT_EQ(settings.readString(u"AlertEmpty"_qs, u"default"_qs), u"default"_qs);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(readBytes(badPath), bytes);
    }
}

// The counterpart of the case one byte over: the limit itself still counts as allowed.
TEST_F(SettingsFileTest, FileAtTheSizeLimitIsRead)
{
    QByteArray bytes = "[Settings]\r\nA=1\r\n;";
    // The total is exactly MaximumFileSize, again filled up inside a comment so that A stays
    // readable.
    bytes += QByteArray(SettingsFile::MaximumFileSize - bytes.size(), 'x');
    writeBytes(path, bytes);

    EXPECT_EQ(openedSettings().readString(u"A"_qs, {}), u"1"_qs);
    EXPECT_EQ(readBytes(path), bytes);
}

// The kind of file has to be found out before reading, through a link as well. Opened and read
// like a normal file, these would hang the test instead of failing it.
TEST_F(SettingsFileTest, FileThatIsNoRegularFileIsMovedAsideUnread)
{
    // Read whole, a device never ends and a pipe without a writer never answers.
    const QString pipe = dir.filePath(u"pipe"_qs);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Each entry creates its object at path and tells whether that worked. The first two are
    // links, so the link itself is what has to move, not its target.
    const std::vector<std::pair<const char *, std::function<bool()>>> cases = {
        {"link to an endless device", [this] { return QFile::link(u"/dev/zero"_qs, path); }},
        {"link to a pipe", [this, &pipe] { return QFile::link(pipe, path); }},
        {"pipe", [this] { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
    };
    for (const auto &[name, make] : cases) {
        SCOPED_TRACE(name);
        // Takes away what the previous case left, so that whatever is found there after open()
        // comes from this one.
        QFile::remove(badPath);
        ASSERT_TRUE(make());
        struct stat made = {};
        // lstat() describes the link itself, where stat() would follow it. The inode number
        // survives a rename within a file system, so equal numbers mean that the object was moved,
        // not copied.
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &made), 0);

        SettingsFile settings = openedSettings();
        EXPECT_EQ(settings.readString(u"A"_qs, u"default"_qs), u"default"_qs);
        struct stat aside = {};
        ASSERT_EQ(lstat(QFile::encodeName(badPath).constData(), &aside), 0);
        EXPECT_EQ(aside.st_ino, made.st_ino) << "not moved aside";

        // With the link or pipe out of the way, save() must create an ordinary file here and not
        // write through to the old target.
        settings.writeString(u"A"_qs, u"1"_qs);
        settings.save();
        // isFile() follows links, so the second condition is needed to rule one out.
        EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        EXPECT_EQ(readBytes(path), Bom + "[Settings]\r\nA=1\r\n\r\n");
        // Frees the name for the next case, as neither link() nor mkfifo() replaces an existing
        // file.
        QFile::remove(path);
    }
}

// A rename cannot put a folder over an existing file, so the older bad file makes this harder than
// moving a file aside.
TEST_F(SettingsFileTest, FolderInPlaceOfTheFileIsMovedAside)
{
    makeFolderWithContent(path);
    writeBytes(badPath, "older bad file");

    SettingsFile settings = openedSettings();
    // The content came along, so the folder was moved and not emptied or made anew.
    EXPECT_EQ(readBytes(badPath + u"/content.txt"_qs), "content");

    settings.writeString(u"A"_qs, u"1"_qs);
    settings.save();
    EXPECT_EQ(readBytes(path), Bom + "[Settings]\r\nA=1\r\n\r\n");
}

// Renaming needs rights on the folder, not on the file, so a file that cannot be read can still be
// moved. Its bytes are not compared, since the test cannot read them either.
TEST_F(SettingsFileTest, UnreadableFileIsMovedAside)
{
    writeBytes(path, "[Settings]\r\nA=1\r\n");
    QFile::setPermissions(path, {});
    // Tries it instead of asking for the user, because a privileged process ignores permission
    // bits and the case could not arise.
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with privileges that read any file";

    EXPECT_EQ(openedSettings().readString(u"A"_qs, u"default"_qs), u"default"_qs);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(badPath));
}

// The only way out for a bad file is blocked here, so open() must report it and leave both paths
// alone.
TEST_F(SettingsFileTest, FileThatCannotBeMovedAsideThrowsAndLeavesSettingsEmpty)
{
    const QByteArray bytes = "[Settings]\r\nA=\xDC\r\n";
    writeBytes(path, bytes);
    // A folder with content cannot be replaced, not even by a privileged user.
    makeFolderWithContent(badPath);

    SettingsFile settings(path, platform::LinkHandling::FollowLink);
    // Present before open() so that the check after the failure shows it is gone: even an open()
    // that throws discards the old values.
    settings.writeString(u"A"_qs, u"before open"_qs);
    try {
        settings.open();
        ADD_FAILURE() << "open() did not throw";
    } catch (const SystemError &error) {
        // The message must name both paths, since the user has to clear the second to free the
        // first.
        EXPECT_TRUE(error.message().contains(u'"' + path + u'"')) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(u'"' + badPath + u'"'))
            << error.message().toStdString();
    }
    EXPECT_EQ(settings.readString(u"A"_qs, u"default"_qs), u"default"_qs);
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_EQ(readBytes(badPath + u"/content.txt"_qs), "content");
}

// Does without openedSettings(), because open() would move the folder aside and save() would then
// succeed.
TEST_F(SettingsFileTest, SaveOverFolderFails)
{
    makeFolderWithContent(path);
    SettingsFile settings(path, platform::LinkHandling::FollowLink);
    settings.writeString(u"Alert"_qs, u"new"_qs);

    expectFailedSaveChangesNothing(settings, EISDIR);
    EXPECT_EQ(readBytes(path + u"/content.txt"_qs), "content");
}

// The file itself stays writable; the folder's permissions are what has to stop the save.
TEST_F(SettingsFileTest, SaveInReadOnlyFolderFails)
{
    writeBytes(path, Bom + "[Settings]\r\nAlert=old\r\n\r\n");
    // Opened and changed before the folder is locked, so that save() is the only step that can
    // fail.
    SettingsFile settings = openedSettings();
    settings.writeString(u"Alert"_qs, u"new"_qs);

    const ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.stopsWriting())
        GTEST_SKIP() << "running with privileges that write into read-only folders";
    expectFailedSaveChangesNothing(settings, EACCES);
}

// The link at path has to survive while its target in another folder gets the new content.
TEST_F(SettingsFileTest, OpenAndSaveGoThroughALink)
{
    const QString target = dir.filePath(u"elsewhere/target.ini"_qs);
    // Named after the target and placed beside it, where a save through the link would have left
    // it, not beside the link.
    const QString leftover = target + u".saving-AbC123"_qs;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    writeBytes(target, Bom + "[Settings]\r\nA=1\r\n");
    writeBytes(leftover, "half a save");
    ASSERT_TRUE(QFile::link(target, path));

    SettingsFile settings = openedSettings();
    EXPECT_EQ(settings.readString(u"A"_qs, {}), u"1"_qs);
    // Checked before this test saves, so it is open() that clears such remains away.
    EXPECT_FALSE(QFileInfo::exists(leftover)) << "a killed save's temporary file was left";
    settings.writeString(u"A"_qs, u"2"_qs);
    settings.save();

    // A save that renamed its new file onto path would have put a plain file in place of the link.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readBytes(target), Bom + "[Settings]\r\nA=2\r\n\r\n");
}

// A line break would end the value early and turn the rest into a line of its own: "/music/a",
// then AlertFull=ON.mp3 read as a setting. So writeString() refuses LF, CR and both together, even
// at the very end of a value.
TEST_F(SettingsFileTest, ValueWithLineBreakIsRefusedAndChangesNothing)
{
    const QByteArray before = Bom + "[Settings]\r\nSoundLowBattery=/old.mp3\r\n\r\n";
    const QStringList values = {u"/music/a\nAlertFull=ON.mp3"_qs, u"/music/a\rAlertFull=ON.mp3"_qs,
                                u"/music/a\r\nAlertFull=ON.mp3"_qs,
                                u"\n[Settings]\nAlertFull=ON"_qs, u"/music/a.mp3\n"_qs};
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        writeBytes(path, before);
        SettingsFile settings = openedSettings();
        // The first key exists and must keep its value; the second does not and must not be
        // created by the failed call.
        for (const QString &key : {u"SoundLowBattery"_qs, u"SoundFullBattery"_qs}) {
            try {
                settings.writeString(key, value);
                ADD_FAILURE() << "writeString() did not throw";
            } catch (const AppError &error) {
                EXPECT_EQ(error.message(),
                          u'"' + value
                              + u"\" holds a line break, which the settings file cannot store."_qs);
            }
        }
        EXPECT_EQ(settings.readString(u"SoundLowBattery"_qs, {}), u"/old.mp3"_qs);
        EXPECT_EQ(settings.readString(u"SoundFullBattery"_qs, u"absent"_qs), u"absent"_qs);
        EXPECT_EQ(settings.readString(u"AlertFull"_qs, u"absent"_qs), u"absent"_qs);

        // The bytes were already in saved form, with mark, CR LF and closing empty line, so saving
        // must give them back unchanged and add no second empty line.
        settings.save();
        EXPECT_EQ(readBytes(path), before);
        const SettingsFile reopened = openedSettings();
        EXPECT_EQ(reopened.readString(u"SoundLowBattery"_qs, {}), u"/old.mp3"_qs);
        EXPECT_EQ(reopened.readString(u"AlertFull"_qs, u"absent"_qs), u"absent"_qs);
    }
}

// The section looked for comes after 20000 others, behind 60000 lines. The file has about 878,000
// bytes, so MaximumFileSize must stay above that, or open() would move it aside and the key would
// not be found.
TEST_F(SettingsFileTest, LoadsLargeGarbageFile)
{
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "[Section" + QByteArray::number(i) + "]\r\nKey" + QByteArray::number(i)
                 + "=garbage\r\nno equals\r\n";
    bytes += "[Settings]\r\nLast=found\r\n";
    writeBytes(path, bytes);

    EXPECT_EQ(openedSettings().readString(u"Last"_qs, {}), u"found"_qs);
}

} // namespace
