/*
 * Checks the description of the operating system and the identifier derived from the machine's id
 * file. The description is built from os-release fixtures, a kernel release and an architecture
 * passed in as text, so the results do not depend on the machine; one further test checks only the
 * form of the real machine's description. The identifier tests write id files into a temporary
 * folder and pass their paths to machineGuidFrom. The fixtures are found through the environment
 * variable AMPELORA_TEST_DATA, which must be set for the run.
 */
#include "online/machinefacts.h"

#include "platform/osrelease.h"
#include "tests/qtprint.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The expectation matters for more than the message: an unopened file gives empty bytes, which
// would otherwise pass for the "empty" fixture.
QByteArray fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("AMPELORA_TEST_DATA") + u"/os-release/"_qs + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qUtf8Printable(file.fileName());
    return file.readAll();
}

TEST(OSDescriptionTest, NamesTheDistributionItsVersionTheKernelAndTheBits)
{
    struct Case
    {
        QString osRelease;
        QString kernelRelease;
        QString architecture;
        QString description;
    };
    // Two wordings are expected. Where the fixture's version is used, the kernel release is quoted
    // whole as the OS build. The "arch-rolling" and "empty" cases take both numbers from the
    // kernel release instead: 6.7.4-arch1-1 gives Version 6.7, Build 4, and 6.8-rc1, having no
    // third number, gives Build 0. The edition follows the architecture, so i386 and arm are
    // 32-bit while s390x and power64 are 64-bit.
    const Case cases[] = {
        {u"debian12"_qs, u"6.1.0-18-amd64"_qs, u"x86_64"_qs,
         u"Debian GNU/Linux (Version 12, OS Build 6.1.0-18-amd64, 64-bit Edition)"_qs},
        {u"debian12"_qs, u"6.1.0-18-686-pae"_qs, u"i386"_qs,
         u"Debian GNU/Linux (Version 12, OS Build 6.1.0-18-686-pae, 32-bit Edition)"_qs},
        {u"debian12"_qs, u"6.1.0-18-arm64"_qs, u"arm64"_qs,
         u"Debian GNU/Linux (Version 12, OS Build 6.1.0-18-arm64, 64-bit Edition)"_qs},
        {u"debian12"_qs, u"6.1.0-18-armmp"_qs, u"arm"_qs,
         u"Debian GNU/Linux (Version 12, OS Build 6.1.0-18-armmp, 32-bit Edition)"_qs},
        {u"fedora-single-quotes"_qs, u"6.5.6-300.fc39.x86_64"_qs, u"x86_64"_qs,
         u"Fedora Linux (Version 39, OS Build 6.5.6-300.fc39.x86_64, 64-bit Edition)"_qs},
        {u"arch-rolling"_qs, u"6.7.4-arch1-1"_qs, u"x86_64"_qs,
         u"Arch Linux (Version 6.7, Build 4, 64-bit Edition)"_qs},
        {u"arch-rolling"_qs, u"6.8-rc1"_qs, u"x86_64"_qs,
         u"Arch Linux (Version 6.8, Build 0, 64-bit Edition)"_qs},
        {u"escapes-and-spaces"_qs, u"5.15.0"_qs, u"s390x"_qs,
         u"Say \"Hi\" $HOME \\ `x` (Version 2024.1, OS Build 5.15.0, 64-bit Edition)"_qs},
        {u"pretty-name-only"_qs, u"6.6.1-0-lts"_qs, u"power64"_qs,
         u"Tiny Linux (Version 3.19, OS Build 6.6.1-0-lts, 64-bit Edition)"_qs},
        {u"empty"_qs, u"6.1.0"_qs, u"x86_64"_qs,
         u"Linux (Version 6.1, Build 0, 64-bit Edition)"_qs},
    };
    for (const Case &testCase : cases) {
        EXPECT_EQ(osDescriptionOf(platform::parseOsRelease(fixture(testCase.osRelease)),
                                  testCase.kernelRelease, testCase.architecture),
                  testCase.description)
            << qUtf8Printable(testCase.osRelease);
    }
}

TEST(OSDescriptionTest, DescribesThisMachineOnOneLine)
{
    // The text differs from machine to machine, so only its form is checked: a single line with
    // the edition at the end.
    const QString description = OSDescription();
    EXPECT_FALSE(description.contains(u'\n'));
    EXPECT_TRUE(description.endsWith(u"-bit Edition)"_qs)) << qUtf8Printable(description);
}

class MachineGuidTest : public testing::Test
{
protected:
    // Writes the content to a new file and returns its path. The counter gives each call its own
    // name, so several ids can exist within one test. The file is closed as the function returns,
    // which flushes the content before the path is used.
    QString idFile(const QByteArray &content)
    {
        const QString path = m_folder.filePath(u"machine-id-"_qs + QString::number(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir m_folder;
    int m_files = 0;
};

TEST_F(MachineGuidTest, IsAStableGuidThatDoesNotShowTheMachineId)
{
    const QByteArray machineId = "0123456789abcdef0123456789abcdef";
    const QString guid = machineGuidFrom(idFile(machineId + '\n'));
    // Fixed by the program's key: a changed key would give every machine a new identifier.
    EXPECT_EQ(guid, u"50111ab9-1d77-419b-b95d-affc0fa40301"_qs);
    // The form of a version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or
    // b.
    EXPECT_TRUE(QRegularExpression(
                    u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_qs)
                    .match(guid)
                    .hasMatch());
    // The same id without its line feed gives the same identifier, so the line ending is not part
    // of what is hashed or compared.
    EXPECT_EQ(machineGuidFrom(idFile(machineId)), guid);
    // Slides a window of six digits over the 32 of the id, from start 0 to 26, and expects none of
    // them in the identifier. The hyphens are removed first, since they could split a run that is
    // there.
    for (qsizetype start = 0; start + 6 <= machineId.size(); ++start)
        EXPECT_FALSE(
            QString(guid).remove(u'-').contains(QString::fromLatin1(machineId.mid(start, 6))));
    // Differs from the first id only in its leading digit, and that must be enough for another
    // identifier.
    EXPECT_NE(machineGuidFrom(idFile("1123456789abcdef0123456789abcdef\n")), guid);
}

TEST_F(MachineGuidTest, IsEmptyWhenTheMachineHasNoId)
{
    // Only exactly 32 hexadecimal digits count as an id: 16 digits are too few, the last entry has
    // 33, and the one ending in g has the right length but a wrong digit.
    const QByteArray contents[] = {"",
                                   "\n",
                                   "uninitialized\n",
                                   "0123456789abcdef",
                                   "not hex at all, not hex at al",
                                   "0123456789abcdef0123456789abcdeg\n",
                                   "0123456789abcdef0123456789abcdef0\n"};
    for (const QByteArray &content : contents)
        EXPECT_TRUE(machineGuidFrom(idFile(content)).isEmpty()) << content.constData();
    // A missing file and a folder in place of a file are treated like an unusable id: the result
    // is empty.
    EXPECT_TRUE(machineGuidFrom(m_folder.filePath(u"missing"_qs)).isEmpty());
    EXPECT_TRUE(machineGuidFrom(m_folder.path()).isEmpty());
}

} // namespace
