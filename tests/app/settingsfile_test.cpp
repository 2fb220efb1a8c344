/*
 * Tests SettingsFile by the bytes it leaves on disk and by the values it hands back. Each fixture
 * test gets a temporary folder with the paths of the settings file and of its ".bad" neighbour; it
 * puts raw bytes there, opens, reads or writes through SettingsFile, and then looks at the folder
 * again. Content that cannot be read or decoded must end up under the ".bad" name, and a failed
 * save must throw a SystemError and leave the folder as it was. The integer tests need no folder,
 * since they keep their values in memory and neither open nor save.
 */
#include "app/settingsfile.h"

#include "platform/systemerror.h"
#include "tests/qtprint.h"
#include "tests/testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Writes = std::vector<std::pair<QString, QString>>;

// The UTF-8 byte order mark. save() puts it first even when there is nothing else to write, so a
// save without any key gives exactly these three bytes.
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Replaces the whole content, because WriteOnly alone truncates the file. A failed ASSERT leaves
// just this helper: the test is marked as failed but runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Gives an empty array for an empty file, but also for a missing one, an unreadable one or a
// folder. Where that difference matters, the tests ask QFileInfo::exists() or read a file inside
// the folder as well.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes writing past limit bytes into any file fail, as on a full disk, while the object lives.
class FileSizeLimit
{
public:
    // SIGXFSZ ends the process by default when a write crosses the limit. With the signal ignored,
    // write() returns an error instead, which is what save() has to cope with. The signal is
    // ignored in the initialiser list, so before the limit drops.
    explicit FileSizeLimit(rlim_t limit)
        : m_savedHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit lowered = m_saved;
        // Just the soft limit is lowered. An unprivileged process may raise that again up to the
        // hard limit, but could not undo a lowered hard limit.
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // Reverse order of the constructor: the old limit is back before the old signal handler,
        // so no write meets the low limit with the deadly default action in place.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another object's life.
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

private:
    void (*m_savedHandler)(int);
    rlimit m_saved{};
};

class SettingsFileTest : public testing::Test
{
protected:
    // Hidden and System are included so that a leftover temporary file with a leading dot, or a
    // broken link, shows up too.
    QStringList folderEntries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    // The content matters: an empty folder could be replaced by a rename or removed by a plain
    // rmdir, a filled one cannot.
    void makeFolderWithContent(const QString &folder) const
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        writeBytes(folder + u"/content.txt"_qs, "content");
    }

    // Reads the file as it is at the time of the call, so tests must write their bytes first.
    SettingsFile openedSettings() const
    {
        SettingsFile settings(path);
        settings.open();
        return settings;
    }

    // The settings must hold Alert=new. The file size limit, when given, applies to the save alone.
    void expectFailedSaveChangesNothing(const SettingsFile &settings,
                                        std::optional<rlim_t> fileSizeLimit = {}) const
    {
        // The state before the save is taken without the size limit, and compared after the limit
        // is gone again.
        const QByteArray bytesBefore = readBytes(path);
        const QStringList entriesBefore = folderEntries();
        const QString prefix = u"Could not save the settings to \""_qs + path + u"\": "_qs;
        try {
            {
                // The inner scope ends the limit as soon as save() returns or throws: unwinding
                // destroys it before the catch block runs. Otherwise the limit would also hit
                // whatever the test program itself writes to a file, such as a report of the
                // failures below.
                std::optional<FileSizeLimit> limit;
                if (fileSizeLimit)
                    limit.emplace(*fileSizeLimit);
                settings.save();
            }
            ADD_FAILURE() << "save() did not throw";
        } catch (const SystemError &error) {
            EXPECT_TRUE(error.message().startsWith(prefix)) << error.message().toStdString();
            // Equal sizes would mean that the message stops after the prefix, without the reason
            // from the system.
            EXPECT_GT(error.message().size(), prefix.size()) << "no reason given";
        }
        EXPECT_EQ(readBytes(path), bytesBefore);
        EXPECT_EQ(folderEntries(), entriesBefore) << "a temporary file was left behind";
        // The value in memory must survive the failure, so that a later save can still write it.
        EXPECT_EQ(settings.readString(u"Alert"_qs, {}), u"new"_qs);
    }

    QTemporaryDir dir;
    // Members are initialised in order of declaration: path needs dir, and badPath needs path, so
    // the three must stay in this order.
    const QString path = dir.filePath(u"settings.ini"_qs);
    const QString badPath = path + u".bad"_qs;
};

TEST_F(SettingsFileTest, SavesExactBytes)
{
    struct Case
    {
        const char *name;
        // No value means that there is no file at all, which is not the same as a file of zero
        // bytes.
        std::optional<QByteArray> before;
        Writes writes;
        QByteArray expected;
    };
    // Every section ends with an empty line, so an empty one becomes "[Empty]", CR LF, CR LF. Keys
    // keep their first position: with alpha=1 and Beta=2 on disk, writing Delta and then ALPHA
    // gives ALPHA, Beta, Delta, as ALPHA takes over the line of alpha and Delta goes to the end.
    // With A=1, B=b, A=2 on disk, writing A=3 gives A=3, B=b: the second A is gone and cannot
    // contradict the new value.
    const std::vector<Case> cases = {
        {"new file in order of writing", {}, {{u"A"_qs, u"1"_qs}, {u"B"_qs, u"x"_qs}},
         Bom + "[Settings]\r\nA=1\r\nB=x\r\n\r\n"},
        {"rewritten key keeps its line", {}, {{u"A"_qs, u"1"_qs}, {u"B"_qs, u"x"_qs}, {u"A"_qs, u"2"_qs}},
         Bom + "[Settings]\r\nA=2\r\nB=x\r\n\r\n"},
        {"nothing written", {}, {}, Bom},
        {"existing key updated in place under the written name, new key appended",
         QByteArray("[Settings]\nalpha=1\nBeta=2\n"), {{u"Delta"_qs, u"4"_qs}, {u"ALPHA"_qs, u"9"_qs}},
         Bom + "[Settings]\r\nALPHA=9\r\nBeta=2\r\nDelta=4\r\n\r\n"},
        {"other sections kept in order, Settings created at the end",
         QByteArray("[Window]\nLeft=10\n[Empty]\n[Extra]\nX=y\n"), {{u"A"_qs, u"1"_qs}},
         Bom + "[Window]\r\nLeft=10\r\n\r\n[Empty]\r\n\r\n[Extra]\r\nX=y\r\n\r\n[Settings]\r\nA=1\r\n\r\n"},
        {"Settings updated where it stands", QByteArray("[Before]\nK=v\n[settings]\nA=1\n[After]\nZ=z\n"),
         {{u"B"_qs, u"3"_qs}, {u"a"_qs, u"2"_qs}},
         Bom + "[Before]\r\nK=v\r\n\r\n[settings]\r\na=2\r\nB=3\r\n\r\n[After]\r\nZ=z\r\n\r\n"},
        {"first of duplicate keys written, comments and garbage dropped",
         Bom + "; note\r\n[Settings]\r\n# note\r\ngarbage\r\nA=1\r\nB=b\r\nA=2\r\n",
         {{u"A"_qs, u"3"_qs}}, Bom + "[Settings]\r\nA=3\r\nB=b\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one path. Without this, a case that starts with no file would load the
        // output of the case before.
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

TEST_F(SettingsFileTest, ReadsBackWhatItWrites)
{
    // Each value tempts a parser into an error: trimming spaces, splitting at a later equals sign,
    // losing a character beyond 16 bits, taking an empty value for an absent one, folding case, or
    // reading the value as a comment or a section.
    const QStringList values = {u"  spaces around  "_qs, u"a=b=c"_qs, u"Grüße ✓ 漢字 😀"_qs, u""_qs,
                                u"MiXeD"_qs, u"; not a comment"_qs, u"[Settings]"_qs};
    SettingsFile written(path);
    for (qsizetype i = 0; i < values.size(); ++i)
        written.writeString(u"Key%1"_qs.arg(i), values[i]);
    written.save();

    const SettingsFile read = openedSettings();
    // The default differs from all values written, so a lost key shows, even the one with the
    // empty value.
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(read.readString(u"Key%1"_qs.arg(i), u"default"_qs), values[i]);
}

TEST_F(SettingsFileTest, ReadsKeysAndValues)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        QString key;
        QString expected;
    };
    // Key names are trimmed but values are not: "A = v w " gives the key "A" and the value " v w
    // ", with both outer spaces. A section that comes up again adds to the first one: after A=1, a
    // second block with A=2 and B=3 leaves A at 1 and gives B as 3.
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
        {"garbage lines skipped", "[Settings]\nno equals\n[broken\n=orphan\nA=1\n", u"A"_qs, u"1"_qs},
        {"first duplicate wins", "[Settings]\nA=1\na=2\n", u"A"_qs, u"1"_qs},
        {"repeated section adds keys", "[Settings]\nA=1\n[Other]\n[SETTINGS]\nA=2\nB=3\n", u"B"_qs, u"3"_qs},
        {"repeated section keeps first duplicate", "[Settings]\nA=1\n[Other]\n[SETTINGS]\nA=2\n", u"A"_qs,
         u"1"_qs},
        {"BOM only", Bom, u"A"_qs, u"default"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, c.file);
        EXPECT_EQ(openedSettings().readString(c.key, u"default"_qs), c.expected);
    }
}

TEST(SettingsFileIntegerTest, ReadsDecimalAndHexadecimalWithinRange)
{
    struct Case
    {
        QString text;
        int expected;
    };
    // None of the valid texts below stands for 42, so this result can only come from the fallback.
    const int fallback = 42;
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
    for (const Case &c : cases) {
        SettingsFile settings(u"unused.ini"_qs);
        settings.writeString(u"Value"_qs, c.text);
        EXPECT_EQ(settings.readInteger(u"Value"_qs, fallback), c.expected) << c.text.toStdString();
    }
    EXPECT_EQ(SettingsFile(u"unused.ini"_qs).readInteger(u"Absent"_qs, fallback), fallback);
}

TEST(SettingsFileIntegerTest, WritesDecimal)
{
    SettingsFile settings(u"unused.ini"_qs);
    // INT_MIN is the delicate one: its magnitude, 2147483648, does not fit an int, so reading the
    // digits into an int before applying the sign would overflow.
    for (const int value : {0, -5, INT_MAX, INT_MIN}) {
        settings.writeInteger(u"Value"_qs, value);
        EXPECT_EQ(settings.readString(u"Value"_qs, {}), QString::number(value));
        EXPECT_EQ(settings.readInteger(u"Value"_qs, 42), value);
    }
}

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndCreatesNothing)
{
    {
        // The settings die at the end of this block with an unsaved value, so a save in the
        // destructor would show in the folder check below.
        SettingsFile settings = openedSettings();
        EXPECT_EQ(settings.readString(u"A"_qs, u"default"_qs), u"default"_qs);
        settings.writeString(u"A"_qs, u"1"_qs);
    }
    EXPECT_TRUE(folderEntries().isEmpty()) << "something was saved without save()";
}

TEST_F(SettingsFileTest, EmptyFileIsKept)
{
    // No bytes and a lone BOM are both valid UTF-8 without any key, so neither file counts as bad.
    for (const QByteArray &bytes : {QByteArray(), Bom}) {
        writeBytes(path, bytes);
        EXPECT_EQ(openedSettings().readString(u"A"_qs, u"default"_qs), u"default"_qs);
        EXPECT_EQ(readBytes(path), bytes);
        EXPECT_FALSE(QFileInfo::exists(badPath));
    }
}

TEST_F(SettingsFileTest, FileThatIsNoUtf8IsMovedAsideWhole)
{
    // Each file breaks UTF-8 in another way: \xDC, \xE9 and the last \xC3 lack the byte that must
    // follow, \xC0\xAF spells a slash in two bytes instead of one, and \xED\xA0\x80 encodes half
    // of a surrogate pair.
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"Latin-1 text", "[Settings]\r\nAlertFull=\xDC\r\nAlertEmpty=20\r\n"},
        {"after a BOM", Bom + "[Settings]\r\nSound=\xE9t\xE9\r\n"},
        {"sequence cut off at the end", "[Settings]\r\nA=\xC3"},
        {"overlong encoding", "[Settings]\r\nA=\xC0\xAF\r\n"},
        {"encoded surrogate", "[Settings]\r\nA=\xED\xA0\x80\r\n"},
    };
    // An older bad file must not block the move. In the later cases the bad file of the case
    // before plays this part.
    writeBytes(badPath, "older bad file");
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeBytes(path, bytes);
        const SettingsFile settings = openedSettings();
        // AlertEmpty=20 in the first case is plain ASCII, yet it must not be read: one bad byte
        // discards the whole file, not just its line.
        EXPECT_EQ(settings.readString(u"AlertEmpty"_qs, u"default"_qs), u"default"_qs);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(readBytes(badPath), bytes);
    }
}

TEST_F(SettingsFileTest, FolderInPlaceOfTheFileIsMovedAside)
{
    makeFolderWithContent(path);
    // A rename cannot put a folder in the place of a file, so the older bad file has to be out of
    // the way before the folder can take its name.
    writeBytes(badPath, "older bad file");

    SettingsFile settings = openedSettings();
    EXPECT_EQ(readBytes(badPath + u"/content.txt"_qs), "content");

    // With the folder moved away, its path is free and an ordinary save works again.
    settings.writeString(u"A"_qs, u"1"_qs);
    settings.save();
    EXPECT_EQ(readBytes(path), Bom + "[Settings]\r\nA=1\r\n\r\n");
}

TEST_F(SettingsFileTest, UnreadableFileIsMovedAside)
{
    writeBytes(path, "[Settings]\r\nA=1\r\n");
    QFile::setPermissions(path, {});
    // Root reads files whatever their permissions, so the case cannot be set up then. Renaming
    // needs rights on the folder, not on the file, so open() can still move what it cannot read.
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with privileges that read any file";

    EXPECT_EQ(openedSettings().readString(u"A"_qs, u"default"_qs), u"default"_qs);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(badPath));
}

TEST_F(SettingsFileTest, FileThatCannotBeMovedAsideThrowsAndLeavesSettingsEmpty)
{
    const QByteArray bytes = "[Settings]\r\nA=\xDC\r\n";
    writeBytes(path, bytes);
    // A folder with content cannot be replaced, not even by a privileged user.
    makeFolderWithContent(badPath);

    SettingsFile settings(path);
    // open() must drop this value even though it fails, or settings from before would pass for the
    // content of the file.
    settings.writeString(u"A"_qs, u"before open"_qs);
    try {
        settings.open();
        ADD_FAILURE() << "open() did not throw";
    } catch (const SystemError &error) {
        EXPECT_TRUE(error.message().contains(u'"' + path + u'"')) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(u'"' + badPath + u'"')) << error.message().toStdString();
    }
    EXPECT_EQ(settings.readString(u"A"_qs, u"default"_qs), u"default"_qs);
    // Both sides stay as they were: the bad file keeps its name, and the folder in its way keeps
    // its content.
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_EQ(readBytes(badPath + u"/content.txt"_qs), "content");
}

TEST_F(SettingsFileTest, SaveOverFolderFails)
{
    makeFolderWithContent(path);
    SettingsFile settings(path);
    settings.writeString(u"Alert"_qs, u"new"_qs);

    expectFailedSaveChangesNothing(settings);
    // The helper reads the folder's path as empty before and after, so the content is checked here
    // on its own.
    EXPECT_EQ(readBytes(path + u"/content.txt"_qs), "content");
}

TEST_F(SettingsFileTest, SaveInReadOnlyFolderFails)
{
    writeBytes(path, Bom + "[Settings]\r\nAlert=old\r\n\r\n");
    SettingsFile settings = openedSettings();
    settings.writeString(u"Alert"_qs, u"new"_qs);

    // Made after the old file is written and loaded, and held by name so that it lasts until the
    // end of the test and thus covers the save.
    const ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.stopsWriting())
        GTEST_SKIP() << "running with privileges that write into read-only folders";
    expectFailedSaveChangesNothing(settings);
}

TEST_F(SettingsFileTest, SaveOnFullDiskFails)
{
    writeBytes(path, Bom + "[Settings]\r\nAlert=old\r\n\r\n");
    SettingsFile settings = openedSettings();
    settings.writeString(u"Alert"_qs, u"new"_qs);
    // 65536 characters of one byte each, far beyond the 4096 bytes allowed below. Alert=new alone
    // would fit and the save would succeed.
    settings.writeString(u"Filler"_qs, QString(64 * 1024, u'x'));

    expectFailedSaveChangesNothing(settings, 4096);
}

TEST_F(SettingsFileTest, LoadsLargeGarbageFile)
{
    // 20000 sections of one key and one garbage line each. [Settings] comes last, so the value is
    // found only if the loader gets through everything before it.
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "[Section" + QByteArray::number(i) + "]\r\nKey" + QByteArray::number(i)
                 + "=garbage\r\nno equals\r\n";
    bytes += "[Settings]\r\nLast=found\r\n";
    writeBytes(path, bytes);

    EXPECT_EQ(openedSettings().readString(u"Last"_qs, {}), u"found"_qs);
}

} // namespace
