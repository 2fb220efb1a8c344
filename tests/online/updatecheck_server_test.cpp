#include "online/updatecheck.h"
#include "online/updatecheckthread.h"

#include "online/serverrequests.h"
#include "tests/online/loopbackservertest.h"
#include "tests/qtprint.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString CheckPath = u"/php/check2.php"_qs;
const QString NewerVersion =
    u"<version>1.10</version>\n<url>https://example.com/a</url>\n\n<result>1</result>\n"_qs;

// The check through the real transport, against the loopback stand-in for the maker's server.
class UpdateCheckServerTest : public LoopbackServerTest<>
{
protected:
    static void answer(const QJsonObject &how) { server().setScript({{CheckPath, how}}); }

    UpdateCheckContext context(const QString &host) const
    {
        return {
            .appName = u"ZELVION - Ampelora"_qs,
            .appVersion = u"1.9"_qs,
            .storeFolder = m_store.path(),
            .endpoint = host + CheckPath,
            .plainHttpFallback = false,
            .today = [] { return u"16/12/2026"_qs; },
            .postForm = &PostForm,
        };
    }

    QTemporaryDir m_store;
};

TEST_F(UpdateCheckServerTest, AReplyOverHttpsIsEvaluated)
{
    answer({{u"body"_qs, NewerVersion}});

    const UpdateCheckResult result = CheckNow(context(server().secureHost()));

    EXPECT_TRUE(result.UpdateAvailable);
    EXPECT_EQ(result.LatestURL, u"https://example.com/a"_qs);
    ASSERT_EQ(newRequests().size(), 1);
    const QJsonObject request = server().requests().last().toObject();
    EXPECT_EQ(request[u"scheme"_qs].toString(), u"https"_qs);
    EXPECT_EQ(decodedForm(request).mid(0, 3),
              (QStringList{u"cmd=check"_qs, u"appname=ZELVION - Ampelora"_qs, u"version=1.9"_qs}));
}

// Anyone on the network could answer in the server's place over plain HTTP; by default a server
// whose certificate is not trusted is a failure, with no second attempt.
TEST_F(UpdateCheckServerTest, AnUntrustedCertificateIsAFailureWithNoPlainAttempt)
{
    answer({{u"body"_qs, NewerVersion}});

    const UpdateCheckResult result = CheckNow(context(server().untrustedHost()));

    EXPECT_FALSE(result.UpdateAvailable);
    EXPECT_TRUE(result.LatestVersion.isEmpty());
    EXPECT_EQ(newRequests().size(), 0);

    // The same server, when the build allows the fallback: the plain attempt arrives.
    UpdateCheckContext withFallback = context(server().untrustedHost());
    withFallback.plainHttpFallback = true;
    EXPECT_TRUE(CheckNow(withFallback).UpdateAvailable);
    ASSERT_EQ(newRequests().size(), 1);
    EXPECT_EQ(server().requests().last().toObject()[u"scheme"_qs].toString(), u"http"_qs);
}

TEST_F(UpdateCheckServerTest, LeavingWhileTheServerStallsEndsTheCheck)
{
    answer({{u"mode"_qs, u"stall"_qs}});
    UpdateCheckContext stalled = context(server().secureHost());
    // Far beyond the test's own time limit: only leaving can end the wait.
    stalled.postForm = [](const QString &url, const QStringList &fields, int) {
        return PostForm(url, fields, 3600 * 1000);
    };
    {
        TChecker checker(stalled);
        checker.start();
        // The request has arrived and the server keeps it waiting.
        for (int wait = 0; wait < 2000 && newRequests().isEmpty(); ++wait)
            QTest::qWait(5);
        ASSERT_EQ(newRequests().size(), 1);
        EXPECT_FALSE(checker.isFinished());
    }
}

} // namespace
