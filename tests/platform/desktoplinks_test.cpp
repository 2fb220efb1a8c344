#include "platform/desktoplinks.h"
#include "tests/platform/fakedesktophandler.h"
#include "tests/qtprint.h"
#include "tests/testfolders.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char *given;
    const char *handed;
};

class WebAddressTest : public testing::TestWithParam<AddressCase>
{
};

// The opener gets the address as its one argument, encoded so that no character of it is
// special to anything on the way.
TEST_P(WebAddressTest, ReachesTheDesktopHandlerAsOneArgument)
{
    const FakeDesktopHandler handler;
    ASSERT_TRUE(platform::OpenWebAddress(QUrl(QString::fromUtf8(GetParam().given))));
    EXPECT_EQ(handler.waitForCalls(1),
              QStringList{u"1:"_qs + QString::fromUtf8(GetParam().handed)});
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddressTest,
    testing::Values(AddressCase{"https://example.com/download", "https://example.com/download"},
                    AddressCase{"http://127.0.0.1:8080/a?b=1&c=2",
                                "http://127.0.0.1:8080/a?b=1&c=2"},
                    AddressCase{"https://example.com/a b;$(reboot)`x`",
                                "https://example.com/a%20b;$(reboot)%60x%60"},
                    AddressCase{"https://example.com/\xC3\xBC", "https://example.com/%C3%BC"}));

TEST(DesktopLinksTest, FileOpensAsAFileAddressEvenWhenItsNameLooksLikeAnOption)
{
    const FakeDesktopHandler handler;
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"-licence text.txt"_qs);
    ASSERT_TRUE(platform::OpenFileInViewer(path));
    EXPECT_EQ(handler.waitForCalls(1),
              QStringList{u"1:"_qs + QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(handler.calls().constFirst().startsWith(u"1:file:///"_qs));
}

// Nothing that could be read as an option or a relative name reaches the opener.
TEST(DesktopLinksTest, AddressWithoutSchemeAndEmptyPathAreRefused)
{
    const FakeDesktopHandler handler;
    EXPECT_FALSE(platform::OpenWebAddress(QUrl(u"--help"_qs)));
    EXPECT_FALSE(platform::OpenWebAddress(QUrl()));
    EXPECT_FALSE(platform::OpenFileInViewer(QString()));
    // A later call that is let through shows that the refused ones started nothing.
    ASSERT_TRUE(platform::OpenWebAddress(QUrl(u"https://example.com/"_qs)));
    EXPECT_EQ(handler.waitForCalls(1), QStringList{u"1:https://example.com/"_qs});
}

// Where the caller asks, an opener that finds no handler (no browser installed) is told; one that
// opened the address is not.
TEST(DesktopLinksTest, AnOpenerThatFindsNoHandlerIsTold)
{
    for (const int status : {3, 0}) {
        SCOPED_TRACE(status);
        const FakeDesktopHandler handler(status);
        int failures = 0;
        ASSERT_TRUE(
            platform::OpenWebAddress(QUrl(u"https://example.com/"_qs), [&] { ++failures; }));
        ASSERT_EQ(handler.waitForCalls(1).size(), 1);
        // The opener's end reaches the program through its event loop.
        QTest::qWait(500);
        EXPECT_EQ(failures, status == 0 ? 0 : 1);
    }
}

TEST(DesktopLinksTest, WithoutAnOpenerOnTheSystemNothingOpens)
{
    const QTemporaryDir emptyFolder;
    const ScopedFolderVariable path("PATH", emptyFolder.path());
    EXPECT_FALSE(platform::OpenWebAddress(QUrl(u"https://example.com/"_qs)));
    EXPECT_FALSE(platform::OpenFileInViewer(u"/etc/hostname"_qs));
}

} // namespace
