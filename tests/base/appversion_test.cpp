/*
 * Checks what ReadAppIdentity() puts into the global names and version, for version blocks written
 * to files and for the built program itself. The globals outlive each call, so the tables reset
 * them before each case. Missing parts must get defaults, and a block that cannot be read must
 * throw, but only once all four globals hold usable values.
 */
#include "base/appversion.h"

#include "base/versiondata.h"
#include "platform/systemerror.h"
#include "tests/base/versionfixture.h"
#include "tests/qtprint.h"

#include <cerrno>

namespace {

using AppVersionTest = VersionFileTest;

TEST_F(AppVersionTest, VersionIsMajorDotMinorOfTheFixedFileVersion)
{
    // Only the first two numbers count: 10, 0, 3, 7 gives "10.0". Without fixed information both
    // parts become 65535, the largest value of 16 bits.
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
        // Without this, a call that sets nothing could pass on the value of the case before.
        AppVersion.clear();
        ReadAppIdentity(writeBlockFile(EnglishVersionInfo(c.fixedInfo, {})));
        EXPECT_EQ(AppVersion, c.version);
    }
}

TEST_F(AppVersionTest, NamesComeFromTheBlockAndFallBackOnTheBuiltInOnes)
{
    const AppNames builtIn = BuiltInAppNames();
    // Were the built-in names empty, the cases below could not tell a fallback from a name left
    // empty.
    ASSERT_FALSE(builtIn.company.isEmpty());
    ASSERT_FALSE(builtIn.product.isEmpty());
    // Each name falls back on its own, and an empty string in the block counts as absent.
    const struct
    {
        QList<VersionString> strings;
        QString companyName;
        QString productName;
    } cases[] = {
        {{{u"CompanyName"_qs, u"ACME"_qs}, {u"ProductName"_qs, u"Watt"_qs}},
         u"ACME"_qs,
         u"Watt"_qs},
        {{{u"CompanyName"_qs, u"ACME"_qs}}, u"ACME"_qs, builtIn.product},
        {{{u"ProductName"_qs, u"Watt"_qs}}, builtIn.company, u"Watt"_qs},
        {{{u"CompanyName"_qs, QString()}, {u"ProductName"_qs, QString()}},
         builtIn.company,
         builtIn.product},
        {{{u"FileDescription"_qs, u"Battery charge alerts"_qs}}, builtIn.company, builtIn.product},
    };
    for (const auto &c : cases) {
        // A value that no case expects, so a global that is left untouched fails the comparison.
        AppCompanyName = AppProductName = AppName = u"stale"_qs;
        ReadAppIdentity(writeBlockFile(EnglishVersionInfo(std::nullopt, c.strings)));
        EXPECT_EQ(AppCompanyName, c.companyName);
        EXPECT_EQ(AppProductName, c.productName);
        EXPECT_EQ(AppName, c.companyName + u" - "_qs + c.productName);
    }
}

TEST_F(AppVersionTest, AnUnreadableBlockIsReportedAfterEveryValueIsSet)
{
    const AppNames builtIn = BuiltInAppNames();
    // The fixed information stays readable without the translation table, so this case still gives
    // 3.4 while the names fall back. The other two have nothing to read and end at 65535.65535.
    VersionInfo noTranslation = EnglishVersionInfo(ApplicationFixedFileInfo(3, 4, 0, 0), {});
    noTranslation.translations.clear();
    const struct
    {
        const char *name;
        QString file;
        QString version;
    } cases[] = {
        {"no version information", writeFile("no version information"), u"65535.65535"_qs},
        {"no translation table", writeBlockFile(noTranslation), u"3.4"_qs},
        {"no file", u"/nonexistent/ampelora"_qs, u"65535.65535"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppCompanyName = AppProductName = AppVersion = AppName = QString();
        // The globals are read after the exception, which proves that they were set before it was
        // thrown.
        EXPECT_THROW(ReadAppIdentity(c.file), SystemError);
        EXPECT_EQ(AppCompanyName, builtIn.company);
        EXPECT_EQ(AppProductName, builtIn.product);
        EXPECT_EQ(AppVersion, c.version);
        EXPECT_EQ(AppName, builtIn.company + u" - "_qs + builtIn.product);
    }
}

TEST(ProgramVersion, IsReadFromTheBuiltExecutable)
{
    const QString exePath = QString::fromUtf8(AMPELORA_EXE);
    ReadAppIdentity(exePath);
    EXPECT_EQ(AppCompanyName, QString::fromUtf8(AMPELORA_COMPANY_NAME));
    EXPECT_EQ(AppProductName, QString::fromUtf8(AMPELORA_PRODUCT_NAME));
    EXPECT_EQ(AppVersion, QString::fromUtf8(AMPELORA_MAJOR_MINOR));
    EXPECT_EQ(AppName, AppCompanyName + u" - "_qs + AppProductName);
    // The fallback names must equal those in the executable, or the program would change its name
    // whenever its block cannot be read.
    EXPECT_EQ(BuiltInAppNames().company, AppCompanyName);
    EXPECT_EQ(BuiltInAppNames().product, AppProductName);

    TEXEVersionData data;
    ReadVersionData(exePath, data);
    EXPECT_EQ(data.InternalName, u"ampelora"_qs);
    EXPECT_EQ(data.OriginalFileName, u"ampelora"_qs);
    // The added dot keeps 1.2 from matching a file version such as 1.20.0.0.
    EXPECT_TRUE(data.FileVersion.startsWith(AppVersion + u'.')) << data.FileVersion.toStdString();
}

} // namespace
