#include "online/storedtext.h"
#include "online/updatecheck.h"
#include "online/updatecheckthread.h"

#include "online/serverrequests.h"
#include "tests/online/stalledpost.h"
#include "tests/qtprint.h"
#include "tests/scratchfiles.h"

#include <QFileInfo>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

const QString Endpoint = u"updates.test/php/check2.php"_qs;
// The stored day is compared as text, not as a date. The same day written as 12/16/26 counts as a
// new day and starts the count again.
const QString Today = u"16/12/2026"_qs;
const QString Url = u"https://example.com/ampelora-1.10.tar.gz"_qs;

using Values = std::map<QString, QString>;

QString reply(const QString &version, const QString &url = Url, const QString &status = u"1"_qs)
{
    // One arg() call with all three strings replaces the markers in a single pass, so a percent
    // sign inside an address is not taken for a marker.
    return u"<version>%1</version>\r\n<url>%2</url>\r\n<note>unused</note>\r\n<result>%3</result>\r\n"_qs
        .arg(version, url, status);
}

// One attempt as the check made it. It is recorded before the outcome is decided, so failed
// attempts are counted too.
struct Post
{
    QString url;
    QStringList fields;
    int timeoutMs;
};

// One check over a fake clock, a scripted server and a store in a folder of its own.
class UpdateCheckTest : public ScratchFolderTest
{
protected:
    // The functions in the returned context hold a pointer to this test, so the context must not
    // outlive it. When a TChecker uses it, they run on the worker thread; the test then leaves
    // posts and answers alone until wait() has returned.
    UpdateCheckContext context()
    {
        return {
            .appName = u"ZELVION - Ampelora"_qs,
            .appVersion = u"1.9"_qs,
            .storeFolder = storeFolder,
            .endpoint = Endpoint,
            .plainHttpFallback = false,
            .today = [this] { return today; },
            .postForm =
                [this](const QString &url, const QStringList &fields, int timeoutMs) {
                    // Recording comes first because the new size gives the index: the first post
                    // makes the size 1 and takes answer 0. A post beyond the scripted answers
                    // makes at() throw std::out_of_range instead of reading past the end.
                    posts.push_back({url, fields, timeoutMs});
                    const std::optional<QString> answer = answers.at(posts.size() - 1);
                    // Fails in the way PostForm does, with a TransportError, so the check takes
                    // its normal path for a failed attempt.
                    if (!answer)
                        throw TransportError(u"no connection"_qs);
                    return *answer;
                },
        };
    }

    // Adds to what the store already holds; names not listed keep their values. The local store
    // object is gone when this returns, before the check opens one of its own.
    void store(const Values &values)
    {
        UpdateStore store(storeFolder, u"ZELVION - Ampelora"_qs);
        store.open();
        for (const auto &[name, value] : values)
            store.writeText(name, value);
    }

    // A value that was never written reads as "(none)".
    QString stored(const QString &name) const
    {
        // Opens the store anew, so it sees what the check left on disk and not what some object
        // still remembers.
        UpdateStore store(storeFolder, u"ZELVION - Ampelora"_qs);
        store.open();
        return store.readText(name, u"(none)"_qs);
    }

    QString storeBytes() const
    {
        // The raw file, without going through the store's reading. Tests compare it before and
        // after a check to show that nothing was written, and search it for text that must not
        // appear in the clear.
        return QString::fromUtf8(
            readBytes(UpdateStore(storeFolder, u"ZELVION - Ampelora"_qs).path()));
    }

    // Only a path at this point; the folder does not exist until the check or store() creates it.
    const QString storeFolder = dir.filePath(u"config"_qs);
    QString today = Today;
    // One per attempt, in order; nothing makes the attempt fail.
    std::vector<std::optional<QString>> answers{reply(u"1.10"_qs)};
    // Its size also selects the next answer, so clearing it starts the script from the beginning.
    std::vector<Post> posts;
};

TEST_F(UpdateCheckTest, FirstRunCreatesTheStoreAsksTheServerAndAnnouncesTheNewVersion)
{
    const UpdateCheckResult result = CheckNow(context());

    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, u"https://"_qs + Endpoint);
    EXPECT_EQ(posts[0].timeoutMs, 10000);
    // Only the names are compared for all six fields, because the values of the last three depend
    // on the machine or the run.
    QStringList names;
    for (const QString &field : posts[0].fields)
        names.append(field.section(u'=', 0, 0));
    EXPECT_EQ(names, (QStringList{u"cmd"_qs, u"appname"_qs, u"version"_qs, u"os"_qs, u"local"_qs,
                                  u"guid"_qs}));
    EXPECT_EQ(posts[0].fields.mid(0, 3),
              (QStringList{u"cmd=check"_qs, u"appname=ZELVION - Ampelora"_qs, u"version=1.9"_qs}));

    EXPECT_TRUE(result.UpdateAvailable);
    EXPECT_EQ(result.LatestVersion, u"1.10"_qs);
    EXPECT_EQ(result.LatestURL, Url);
    EXPECT_EQ(result.ShowUpdateSetting, 1);
    ASSERT_TRUE(result.store);
    EXPECT_EQ(stored(u"LastUpdateCheck"_qs), Today);
    EXPECT_EQ(stored(u"LastUpdateCheckCount"_qs), u"1"_qs);
    EXPECT_EQ(stored(u"CurrentVersion"_qs), u"1.10"_qs);
    // The store holds the encoded form while the result carries the plain address, so the encoding
    // stays inside the store.
    EXPECT_EQ(stored(u"CurrentURL"_qs), EncodeStoredText(Url));
    EXPECT_FALSE(storeBytes().contains(Url)) << "the address is stored in the clear";
}

// The daily limits, the comparison of versions and the reply's lines.
TEST_F(UpdateCheckTest, CasesOfTheDayAndOfTheReply)
{
    // The count limits two things. Up to the third check of a day a new version is announced; the
    // fourth and fifth still ask the server and store the version but stay silent; with 5 already
    // stored, nothing is sent or written.
    struct Case
    {
        const char *name;
        // Written to the store before the check. Left empty, the check starts with no store at
        // all.
        Values before;
        std::optional<QString> answer; // nothing: the server cannot be reached
        bool posted;
        // A version need not be higher to be announced: 1.5 is announced to a program at 1.9. The
        // same version is not, nor are 1.10beta and 1.2147483648, whose last part is one more than
        // a signed 32-bit number can hold; all three are stored nevertheless.
        bool announced;
        // A request is counted even when no server is reached. With ShowUpdate 0 nothing is
        // counted, and the value reads "(none)".
        QString countAfter;
        QString versionAfter; // "(none)": not evaluated
    };
    // Two checks are already counted today, so the one under test is the third, the last that may
    // announce.
    const Values thirdToday{{u"LastUpdateCheck"_qs, Today}, {u"LastUpdateCheckCount"_qs, u"2"_qs}};
    // clang-format off
    const std::vector<Case> cases{
        {"third run of the day", thirdToday, reply(u"1.10"_qs), true, true, u"3"_qs, u"1.10"_qs},
        {"fourth run of the day",
         {{u"LastUpdateCheck"_qs, Today}, {u"LastUpdateCheckCount"_qs, u"3"_qs}},
         reply(u"1.10"_qs), true, false, u"4"_qs, u"1.10"_qs},
        {"fifth run of the day",
         {{u"LastUpdateCheck"_qs, Today}, {u"LastUpdateCheckCount"_qs, u"4"_qs}},
         reply(u"1.10"_qs), true, false, u"5"_qs, u"1.10"_qs},
        {"sixth run of the day",
         {{u"LastUpdateCheck"_qs, Today}, {u"LastUpdateCheckCount"_qs, u"5"_qs}},
         reply(u"1.10"_qs), false, false, u"5"_qs, u"(none)"_qs},
        {"a new day",
         {{u"LastUpdateCheck"_qs, u"15/12/2026"_qs}, {u"LastUpdateCheckCount"_qs, u"5"_qs}},
         reply(u"1.10"_qs), true, true, u"1"_qs, u"1.10"_qs},
        {"a changed date format",
         {{u"LastUpdateCheck"_qs, u"12/16/26"_qs}, {u"LastUpdateCheckCount"_qs, u"5"_qs}},
         reply(u"1.10"_qs), true, true, u"1"_qs, u"1.10"_qs},
        {"a count that is no number", {{u"LastUpdateCheck"_qs, Today}, {u"LastUpdateCheckCount"_qs, u"x"_qs}},
         reply(u"1.10"_qs), true, true, u"1"_qs, u"1.10"_qs},
        {"the same version", {}, reply(u"1.9"_qs), true, false, u"1"_qs, u"1.9"_qs},
        {"an older version", {}, reply(u"1.5"_qs), true, true, u"1"_qs, u"1.5"_qs},
        {"a beta label", {}, reply(u"1.10beta"_qs), true, false, u"1"_qs, u"1.10beta"_qs},
        {"digits beyond 32 bits", {}, reply(u"1.2147483648"_qs), true, false, u"1"_qs, u"1.2147483648"_qs},
        {"a signed version", {}, reply(u"-1.5"_qs), true, true, u"1"_qs, u"-1.5"_qs},
        {"ShowUpdate 0", {{u"ShowUpdate"_qs, u"0"_qs}}, reply(u"1.10"_qs), false, false, u"(none)"_qs,
         u"(none)"_qs},
        {"ShowUpdate 2", {{u"ShowUpdate"_qs, u"2"_qs}}, reply(u"1.10"_qs), true, false, u"1"_qs, u"1.10"_qs},
        {"lines 1 and 2 missing", {}, u"\n\n\n<result>0</result>"_qs, true, false, u"1"_qs, u""_qs},
        {"lines 1 and 2 not their elements", {},
         u"<Version>1.10</Version>\n <url>x</url>\n\n<result>0</result>"_qs, true, false, u"1"_qs, u""_qs},
        {"lines split at CR alone", {}, reply(u"1.10"_qs).replace(u"\r\n"_qs, u"\r"_qs), true, true, u"1"_qs,
         u"1.10"_qs},
        {"lines split at LF alone, no last line break", {},
         reply(u"1.10"_qs).replace(u"\r\n"_qs, u"\n"_qs).trimmed(),
         true, true, u"1"_qs, u"1.10"_qs},
        {"status 2", {}, reply(u"1.10"_qs, Url, u"2"_qs), true, false, u"1"_qs, u"(none)"_qs},
        {"status line missing", {}, u"<version>1.10</version>\n<url>x</url>\n"_qs, true, false, u"1"_qs,
         u"(none)"_qs},
        {"an empty line where the status should be", {},
         reply(u"1.10"_qs).replace(u"<note>unused</note>\r\n"_qs, u"\r\n\r\n"_qs),
         true, false, u"1"_qs, u"(none)"_qs},
        {"ERROR", {}, u"ERROR\n"_qs + reply(u"1.10"_qs), true, false, u"1"_qs, u"(none)"_qs},
        {"a 404 page", {}, u"<html><body>Not Found</body></html>"_qs, true, false, u"1"_qs, u"(none)"_qs},
        {"no server reached", thirdToday, std::nullopt, true, false, u"3"_qs, u"(none)"_qs},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a store of its own. It also succeeds when the folder does not exist yet,
        // as in the first case.
        ASSERT_TRUE(QDir(storeFolder).removeRecursively());
        posts.clear();
        answers = {c.answer};
        if (!c.before.empty())
            store(c.before);
        // Taken after the seeding, so a difference later can only come from the check.
        const QString bytesBefore = storeBytes();

        const UpdateCheckResult result = CheckNow(context());

        // Without the plain-HTTP fallback a failed secure attempt is the end.
        EXPECT_EQ(posts.size(), c.posted ? 1u : 0u);
        EXPECT_EQ(result.UpdateAvailable, c.announced);
        EXPECT_EQ(stored(u"LastUpdateCheckCount"_qs), c.countAfter);
        EXPECT_EQ(stored(u"CurrentVersion"_qs), c.versionAfter);
        if (!c.posted) {
            EXPECT_EQ(storeBytes(), bytesBefore) << "a check without a request wrote to the store";
        }
    }
}

TEST_F(UpdateCheckTest, ShowUpdateIsHandedOverAsRead)
{
    for (const int showUpdate : {0, 1, 2}) {
        // Each round needs answer 0 again. The round with 1 sends a post, so without this the
        // round with 2 would ask for a second answer that is not there.
        posts.clear();
        store({{u"ShowUpdate"_qs, QString::number(showUpdate)}});
        EXPECT_EQ(CheckNow(context()).ShowUpdateSetting, showUpdate);
    }
}

TEST_F(UpdateCheckTest, ABuildWithoutAServerSendsNothingAndWritesNothing)
{
    UpdateCheckContext withoutServer = context();
    withoutServer.endpoint.clear();
    // The value 2 differs from the 1 that a first run reports, so finding it in the result proves
    // that the store was read although no server is set.
    store({{u"ShowUpdate"_qs, u"2"_qs}});
    const QString bytesBefore = storeBytes();

    const UpdateCheckResult result = CheckNow(withoutServer);

    EXPECT_TRUE(posts.empty());
    EXPECT_FALSE(result.UpdateAvailable);
    EXPECT_EQ(result.ShowUpdateSetting, 2);
    EXPECT_TRUE(result.store) << "the menu command needs the store";
    EXPECT_EQ(storeBytes(), bytesBefore);
}

TEST_F(UpdateCheckTest, AFailedCheckKeepsTheAddressOfTheLastReply)
{
    // Seeded in the encoded form the store uses. No reply arrives in this test, so the plain
    // address in the result can only have been read from here and decoded.
    store({{u"CurrentURL"_qs, EncodeStoredText(Url)}});
    answers = {std::nullopt};
    EXPECT_EQ(CheckNow(context()).LatestURL, Url);
}

TEST_F(UpdateCheckTest, ThePlainAttemptFollowsAFailedSecureOneOnlyWhenTheBuildAllowsIt)
{
    UpdateCheckContext withFallback = context();
    withFallback.plainHttpFallback = true;
    // The first entry fails the secure attempt and the second answers the plain one.
    answers = {std::nullopt, reply(u"1.10"_qs)};

    const UpdateCheckResult result = CheckNow(withFallback);

    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].url, u"http://"_qs + Endpoint);
    EXPECT_EQ(posts[1].fields, posts[0].fields);
    // The plain attempt gets the full time again, not what the first one left over, so a check
    // with the fallback can take twice the limit.
    EXPECT_EQ(posts[1].timeoutMs, posts[0].timeoutMs);
    EXPECT_TRUE(result.UpdateAvailable);

    posts.clear();
    answers = {std::nullopt, std::nullopt};
    EXPECT_FALSE(CheckNow(withFallback).UpdateAvailable);
    // Two failures end the check; there is no third attempt.
    EXPECT_EQ(posts.size(), 2u);
}

// A store that cannot be opened marks the check failed: the request still counts and goes out,
// but only a reply over plain HTTP clears the mark.
TEST_F(UpdateCheckTest, AStoreThatCannotBeOpenedLeavesTheReplyUnevaluated)
{
    writeBytes(storeFolder, "a file where the folder belongs");
    UpdateCheckResult result = CheckNow(context());
    EXPECT_EQ(posts.size(), 1u);
    EXPECT_FALSE(result.UpdateAvailable);
    // The reply did hold version 1.10, but the failed store kept it from being evaluated.
    EXPECT_TRUE(result.LatestVersion.isEmpty());

    UpdateCheckContext withFallback = context();
    withFallback.plainHttpFallback = true;
    posts.clear();
    answers = {std::nullopt, reply(u"1.10"_qs)};
    result = CheckNow(withFallback);
    EXPECT_TRUE(result.UpdateAvailable);
}

// Whatever the store file holds, the check ends, and the next one works.
TEST_F(UpdateCheckTest, ABadStoreFileDoesNotStopTheNextCheck)
{
    const QString path = UpdateStore(storeFolder, u"ZELVION - Ampelora"_qs).path();
    // Each entry damages the store in its own way and runs only inside the loop, after the folder
    // has been made afresh. The garbage is given an explicit length because it begins with a NUL,
    // which would otherwise end the string at once. Taking away the permissions has no effect for
    // root, who can read the file all the same.
    const std::vector<std::pair<const char *, std::function<void()>>> badStores{
        {"binary garbage",
         [&] { writeBytes(path, QByteArray("\0\xFF[Settings\x80\n=\n", 16).repeated(5000)); }},
        {"a folder", [&] { makeFolderWithContent(path); }},
        {"a folder, and one where it would be moved aside",
         [&] {
             makeFolderWithContent(path);
             makeFolderWithContent(path + u".bad"_qs);
         }},
        {"unreadable",
         [&] {
             writeBytes(path, "[Settings]\nShowUpdate=1\n");
             QFile::setPermissions(path, {});
         }},
    };
    for (const auto &[name, makeBad] : badStores) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QDir(storeFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(storeFolder));
        makeBad();
        answers = {reply(u"1.10"_qs), reply(u"1.10"_qs)};
        posts.clear();
        // The result does not matter here; the check only has to end.
        CheckNow(context());
        // The check may leave a folder in the file's place, for instance when the name for moving
        // it aside is taken as well. It is cleared away so that the next check can create its
        // file.
        if (QFileInfo(path).isDir()) {
            ASSERT_TRUE(QDir(path).removeRecursively());
        }
        EXPECT_TRUE(CheckNow(context()).UpdateAvailable);
        // Both checks sent their request, so a bad store did not keep the first from asking.
        EXPECT_EQ(posts.size(), 2u);
    }
}

TEST_F(UpdateCheckTest, BadRepliesAreRefusedWithoutHarm)
{
    // A valid reply followed by 10,000 more lines: what comes after the fourth line must not
    // change the outcome.
    QString manyLines = reply(u"1.10"_qs);
    for (int i = 0; i < 10000; ++i)
        manyLines += u"<line>%1</line>\n"_qs.arg(i);
    // Binary garbage as the transport hands it on: decoded as UTF-8.
    QByteArray bytes(1 << 20, '\0');
    // Fills the buffer with bytes that look random but are the same in every run. The unsigned
    // product wraps at 32 bits and its top byte is kept: i = 1 gives 0x9E, i = 2 gives 0x3C.
    for (quint32 i = 0; i < quint32(bytes.size()); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
    const QString garbage = QString::fromUtf8(bytes);
    // The layout is valid and the status is 1, so it is the version of 1,048,576 nines that keeps
    // this reply from being announced.
    const QString longLine =
        u"<version>"_qs + QString(1 << 20, u'9') + u"</version>\n\n\n<result>1</result>"_qs;
    struct Case
    {
        const char *name;
        QString answer;
        bool announced;
    };
    for (const Case &c : std::vector<Case>{{"10,000 lines", manyLines, true},
                                           {"binary garbage", garbage, false},
                                           {"a line of 1 MiB", longLine, false},
                                           {"NUL characters", QString(4096, QChar(0)), false}}) {
        SCOPED_TRACE(c.name);
        // Starts the daily count again, so that a missing announcement is due to the reply and not
        // to the limit.
        ASSERT_TRUE(QDir(storeFolder).removeRecursively());
        answers = {c.answer};
        posts.clear();
        EXPECT_EQ(CheckNow(context()).UpdateAvailable, c.announced);
    }
}

// The worker thread: the result is complete once the thread has ended, and the program can
// leave while the check still waits on the network.
TEST_F(UpdateCheckTest, TheWorkerHandsOverItsResult)
{
    TChecker checker(context());
    EXPECT_FALSE(checker.isFinished());
    checker.start();
    ASSERT_TRUE(checker.wait());
    ASSERT_TRUE(checker.isFinished());
    EXPECT_TRUE(checker.result().UpdateAvailable);
    EXPECT_EQ(checker.result().LatestVersion, u"1.10"_qs);
}

TEST_F(UpdateCheckTest, LeavingWhileTheCheckWaitsEndsTheWaitAndTheNextStartWorks)
{
    QSemaphore waiting;
    UpdateCheckContext stalled = context();
    stalled.postForm = StalledPost(waiting);
    {
        TChecker checker(stalled);
        checker.start();
        waiting.acquire();
    } // Hangs here when leaving does not end the wait.

    EXPECT_EQ(stored(u"LastUpdateCheckCount"_qs), u"1"_qs);
    EXPECT_EQ(stored(u"CurrentVersion"_qs), u"(none)"_qs);
    EXPECT_TRUE(CheckNow(context()).UpdateAvailable);
}

} // namespace
