/*
 * Checks how the program's version and names are read from a file's version information into
 * global variables. Most tests write a small file with a block made for the case, call the readers
 * and compare the globals; one reads the built executable instead. ComposeAppName() joins the
 * company and product names already stored, so it comes after ReadAppNames().
 */
#include "about/appversion.h"

#include "about/versiondata.h"
#include "platform/systemerror.h"
#include "tests/about/versionfixture.h"
#include "tests/qtprint.h"

#include <cerrno>

namespace {

using AppVersionTest = VersionFileTest;

TEST_F(AppVersionTest, IsMajorDotMinorOfTheFixedFileVersion)
{
    // Only the first two of the four numbers count: 10, 0, 3, 7 gives 10.0. Without the fixed
    // part, both numbers come out as 65535, the largest 16-bit value.
    const struct
    {
        std::optional<FixedFileInfo> fixedInfo;
        QString version;
    } cases[] = {
        {ApplicationFixedFileInfo(1, 2, 0, 0), u"1.2"_qs},
        {ApplicationFixedFileInfo(10, 0, 3, 7), u"10.0"_qs},
        {ApplicationFixedFileInfo(2, 15, 0, 0), u"2.15"_qs},
        {std::nullopt, u"65535.65535"_qs},
    };
    for (const auto &c : cases) {
        // Cleared so that the result of the case before cannot pass for this one's.
        AppVersion.clear();
        ReadAppVersion(writeBlockFile(EnglishVersionInfo(c.fixedInfo, {})));
        EXPECT_EQ(AppVersion, c.version);
    }
}

TEST_F(AppVersionTest, NamesComeFromTheCompanyAndProductStrings)
{
    const struct
    {
        QList<VersionString> strings;
        QString companyName;
        QString productName;
        QString appName;
    } cases[] = {
        {{{u"CompanyName"_qs, u"ZELVION"_qs}, {u"ProductName"_qs, u"Ampelora"_qs}},
         u"ZELVION"_qs, u"Ampelora"_qs, u"ZELVION - Ampelora"_qs},
        {{{u"CompanyName"_qs, u"ZELVION"_qs}}, u"ZELVION"_qs, QString(), u"ZELVION - "_qs},
        {{{u"FileDescription"_qs, u"Battery charge alerts"_qs}}, QString(), QString(), u" - "_qs},
    };
    for (const auto &c : cases) {
        // A missing string must empty its name, not leave the old value standing. The separator
        // stays even when both names are empty.
        AppCompanyName = AppProductName = u"stale"_qs;
        ReadAppNames(writeBlockFile(EnglishVersionInfo(std::nullopt, c.strings)));
        ComposeAppName();
        EXPECT_EQ(AppCompanyName, c.companyName);
        EXPECT_EQ(AppProductName, c.productName);
        EXPECT_EQ(AppName, c.appName);
    }
}

TEST_F(AppVersionTest, ReadAppNamesFailsWithoutVersionInformation)
{
    const QString fileName = writeFile("no version information");
    try {
        ReadAppNames(fileName);
        ADD_FAILURE() << "no error";
    } catch (const SystemError &error) {
        // The file can be read, so the code reports the missing information rather than a failed
        // read.
        EXPECT_EQ(error.code(), ENODATA);
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST(ProgramVersion, IsReadFromTheBuiltExecutable)
{
    const QString exePath = QString::fromUtf8(AMPELORA_EXE);
    ReadAppNames(exePath);
    ReadAppVersion(exePath);
    ComposeAppName();
    EXPECT_EQ(AppCompanyName, QString::fromUtf8(AMPELORA_COMPANY_NAME));
    EXPECT_EQ(AppProductName, QString::fromUtf8(AMPELORA_PRODUCT_NAME));
    EXPECT_EQ(AppVersion, QString::fromUtf8(AMPELORA_MAJOR_MINOR));
    EXPECT_EQ(AppName, AppCompanyName + u" - "_qs + AppProductName);

    TEXEVersionData data;
    ReadVersionData(exePath, data);
    EXPECT_EQ(data.InternalName, u"ampelora"_qs);
    EXPECT_EQ(data.OriginalFileName, u"ampelora"_qs);
    // The added dot makes the match end at a whole number: 1.2 alone would also match 1.25.0.
    EXPECT_TRUE(data.FileVersion.startsWith(AppVersion + u'.')) << data.FileVersion.toStdString();
}

} // namespace
