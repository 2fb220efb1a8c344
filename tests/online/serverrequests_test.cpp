/*
 * Checks form encoding, the parsing of a reply line and posts over HTTPS and plain HTTP, the posts
 * mostly against a loopback server. A server test scripts the answer first, posts next, and then
 * asks newRequests() what really arrived. PostForm makes a single attempt by the URL's scheme and
 * reports failure as a TransportError, which failureOf turns into text; postToServerWith takes an
 * address without a scheme, tries HTTPS first and returns a ServerReply, its last argument
 * deciding whether a plain attempt may follow.
 */
#include "base/serverconfig.h"
#include "online/formencoding.h"
#include "online/serverrequests.h"

#include "loopbackservertest.h"
#include "tests/qtprint.h"

#include <QFile>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Short, so that the failing cases end soon; long enough for a loopback exchange on a busy machine.
constexpr int StallTimeoutMs = 300;
// An upper bound for exchanges that should end on their own. Tests that expect a particular
// failure look for its wording, so that running into this limit cannot pass for the failure they
// mean.
constexpr int ReplyTimeoutMs = 20000;

// The key "*" serves whatever path a test posts to. A script that must answer differently by path,
// as in the redirect test, is written out with the paths as keys.
QJsonObject answer(const QJsonObject &action)
{
    return QJsonObject{{u"*"_qs, action}};
}

// Returns the message of the TransportError, or an empty string when the post succeeded; the reply
// itself is dropped. Other kinds of exception pass through and fail the test.
QString failureOf(const QString &url, const QStringList &fields = {u"cmd=check"_qs},
                  int timeoutMs = ReplyTimeoutMs)
{
    try {
        PostForm(url, fields, timeoutMs);
    } catch (const TransportError &error) {
        return error.message();
    }
    return {};
}

// bothClients() is static and still reaches server(), so the server does not belong to one test
// object. A test that expects an answer therefore sets its own script before it posts.
class ServerRequestsTest : public LoopbackServerTest<>
{
protected:
    // The server's address for the secure and for the plain client.
    static QStringList bothClients()
    {
        // The addresses end without a slash; callers append the path themselves.
        return {u"https://"_qs + server().secureHost(), u"http://"_qs + server().plainHost()};
    }
};

// The wanted tag is lowered before the comparison, the line is not: "VERSION" finds <version>,
// while <Version> is not found even when asked for as "Version". The value is all that lies
// between the opening tag at the start and the closing tag at the very end, so "<v>1</v><v>2</v>"
// gives "1</v><v>2". Entities and inner spaces stay as they are. An empty element and a missing
// one both give an empty string, so a caller cannot tell them apart.
TEST(TagValueTest, TheWholeLineMustBeTheElementWithALowerCaseTag)
{
    struct Case
    {
        QString line;
        QString tag;
        QString value;
    };
    const Case cases[] = {
        {u"<version>1.3</version>"_qs, u"version"_qs, u"1.3"_qs},
        {u"<version>1.3</version>"_qs, u"VERSION"_qs, u"1.3"_qs},
        {u" <version>1.3</version>"_qs, u"version"_qs, {}},
        {u"<version>1.3</version> "_qs, u"version"_qs, {}},
        {u"<version></version>"_qs, u"version"_qs, {}},
        {u"<Version>1.3</Version>"_qs, u"Version"_qs, {}},
        {u"<url>https://x/?a=<b>&c</url>"_qs, u"url"_qs, u"https://x/?a=<b>&c"_qs},
        {u"<v>1</v><v>2</v>"_qs, u"v"_qs, u"1</v><v>2"_qs},
        {u"<v> 1 &amp; 2 </v>"_qs, u"v"_qs, u" 1 &amp; 2 "_qs},
        {u"<version>1.3</url>"_qs, u"version"_qs, {}},
        {u"<version>1.3"_qs, u"version"_qs, {}},
        {u"<v>"_qs, u"v"_qs, {}},
        {{}, u"version"_qs, {}},
        {u"<>x</>"_qs, {}, {}},
        {u"ERROR"_qs, u"version"_qs, {}},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(TagValue(testCase.line, testCase.tag), testCase.value)
            << qUtf8Printable(testCase.line) << " / " << qUtf8Printable(testCase.tag);
}

// A field is split at its first equals sign: "a=x=y&z+1" keeps the name a and escapes the second
// sign as %3D. An empty name or value is kept, but a field with no equals sign is dropped along
// with its separator. Line breaks go out as they came, CR LF as %0D%0A. In these cases the
// dialects differ in one character, the asterisk, which Secure writes as %2A and Plain leaves
// alone.
TEST(FormEncodingTest, EncodesUtf8WithPlusForSpaceUpperCaseHexAndTheUnreservedSet)
{
    struct Case
    {
        QStringList fields;
        QByteArray secure;
        QByteArray plain;
    };
    const Case cases[] = {
        {{u"cmd=check"_qs, u"appname=ZELVION - Ampelora"_qs},
         "cmd=check&appname=ZELVION+-+Ampelora",
         "cmd=check&appname=ZELVION+-+Ampelora"},
        {{u"a=x=y&z+1"_qs}, "a=x%3Dy%26z%2B1", "a=x%3Dy%26z%2B1"},
        {{u"a=*~!'()"_qs}, "a=%2A%7E%21%27%28%29", "a=*%7E%21%27%28%29"},
        {{u"a=-._09AZaz"_qs}, "a=-._09AZaz", "a=-._09AZaz"},
        {{u"a=\u00e9\r\n\u20ac"_qs}, "a=%C3%A9%0D%0A%E2%82%AC", "a=%C3%A9%0D%0A%E2%82%AC"},
        {{u"na me=v"_qs, u"=x"_qs, u"e="_qs}, "na+me=v&=x&e=", "na+me=v&=x&e="},
        {{u"no equals sign"_qs, u"a=1"_qs}, "a=1", "a=1"},
        {{}, "", ""},
    };
    for (const Case &testCase : cases) {
        EXPECT_EQ(encodeForm(testCase.fields, FormDialect::Secure), testCase.secure)
            << qUtf8Printable(testCase.fields.join(u'|'));
        EXPECT_EQ(encodeForm(testCase.fields, FormDialect::Plain), testCase.plain)
            << qUtf8Printable(testCase.fields.join(u'|'));
    }
}

TEST_F(ServerRequestsTest, FieldsReachTheServersFormDecoderIntactOverBothClients)
{
    // The values contain the form's own separators, a line break and a character beyond 16 bits,
    // which takes two QChars and four UTF-8 bytes. An escape missed or applied twice would change
    // the decoded list.
    const QStringList fields{
        u"cmd=feedback"_qs,
        u"feedback=a&b=c+d e\r\nzweite Zeile \u00e4\u00f6\u00fc \u20ac \U0001F50B"_qs,
        u"email=x=y==z"_qs, u"empty="_qs};
    server().setScript(answer({{u"body"_qs, u"OK"_qs}}));
    EXPECT_EQ(PostForm(u"https://"_qs + server().secureHost() + u"/php/feedback.php"_qs, fields,
                       ReplyTimeoutMs),
              u"OK"_qs);
    EXPECT_EQ(PostForm(u"http://"_qs + server().plainHost() + u"/php/feedback.php"_qs, fields,
                       ReplyTimeoutMs),
              u"OK"_qs);

    const QJsonArray requests = newRequests();
    // The checks below go by position: request 0 is the secure post, request 1 the plain one.
    ASSERT_EQ(requests.size(), 2);
    // In the order of the posts above. The secure client names the charset and the plain client
    // does not, though both send UTF-8.
    const QString contentTypes[] = {u"application/x-www-form-urlencoded; charset=utf-8"_qs,
                                    u"application/x-www-form-urlencoded"_qs};
    for (qsizetype index = 0; index < 2; ++index) {
        const QJsonObject request = requests.at(index).toObject();
        EXPECT_EQ(request.value(u"method"_qs).toString(), u"POST"_qs);
        EXPECT_EQ(request.value(u"path"_qs).toString(), u"/php/feedback.php"_qs);
        EXPECT_EQ(decodedForm(request), fields);
        EXPECT_EQ(requestHeader(request, u"Content-Type"_qs), contentTypes[index]);
        EXPECT_EQ(requestHeader(request, u"Connection"_qs).toLower(), u"close"_qs);
    }
    EXPECT_EQ(requests.at(0).toObject().value(u"scheme"_qs).toString(), u"https"_qs);
    EXPECT_EQ(requests.at(1).toObject().value(u"scheme"_qs).toString(), u"http"_qs);
}

TEST_F(ServerRequestsTest, TheSchemeChoosesTheClientInAnyCaseOfLetters)
{
    server().setScript(answer({{u"body"_qs, u"OK"_qs}}));
    // One address serves all four spellings, because the secure port answers plain HTTP as well.
    // The scheme is thus the only thing that can decide which client is used.
    const QString host = server().secureHost();
    for (const QString &scheme : {u"HTTPS://"_qs, u"hTtPs://"_qs, u"HTTP://"_qs, u"http://"_qs})
        EXPECT_EQ(PostForm(scheme + host + u"/x"_qs, {u"a=1"_qs}, ReplyTimeoutMs), u"OK"_qs)
            << qUtf8Printable(scheme);

    QStringList schemes;
    for (const QJsonValue &request : newRequests())
        schemes.append(request.toObject().value(u"scheme"_qs).toString());
    EXPECT_EQ(schemes, (QStringList{u"https"_qs, u"https"_qs, u"http"_qs, u"http"_qs}));
}

TEST_F(ServerRequestsTest, AnErrorStatusOverHttpsIsAReplyAndNoPlainAttemptFollows)
{
    server().setScript(answer({{u"status"_qs, 404}, {u"body"_qs, u"<h1>Not Found</h1>"_qs}}));
    EXPECT_EQ(PostForm(u"https://"_qs + server().secureHost() + u"/php/check2.php"_qs, {u"a=1"_qs},
                       ReplyTimeoutMs),
              u"<h1>Not Found</h1>"_qs);

    const ServerReply reply = postToServerWith(server().secureHost() + u"/php/check2.php"_qs,
                                               {u"a=1"_qs}, ReplyTimeoutMs, true);
    // Over HTTPS, success means that a reply came, not that its status was good. A caller has to
    // judge the text, which may be an error page.
    EXPECT_TRUE(reply.succeeded);
    EXPECT_EQ(reply.text, u"<h1>Not Found</h1>"_qs);
    // One request from PostForm and one from postToServerWith. The latter was allowed to fall
    // back, so a plain attempt after the 404 would have made it three.
    EXPECT_EQ(newRequests().size(), 2);
}

TEST_F(ServerRequestsTest, AnErrorStatusOverPlainHttpIsAFailure)
{
    // Unlike the secure client, the plain one reports an error status as a failure and drops the
    // body; the message carries the status number.
    server().setScript(answer({{u"status"_qs, 500}, {u"body"_qs, u"oops"_qs}}));
    EXPECT_TRUE(
        failureOf(u"http://"_qs + server().plainHost() + u"/x"_qs).contains(u"status 500"_qs));
}

TEST_F(ServerRequestsTest, TheReplyIsDecodedByItsDeclaredCharsetAndAsUtf8WithoutOne)
{
    // The text has to exist in both legacy charsets but with different bytes: the euro sign is
    // 0x80 in windows-1250 and 0xA4 in ISO-8859-15. Decoding with the wrong table would give other
    // characters.
    const QString text = u"Caf\u00e9 \u20ac \u017d\u0160"_qs;
    for (const QString &url : bothClients()) {
        for (const QString &charset : {u"windows-1250"_qs, u"ISO-8859-15"_qs, u"\"utf-8\""_qs}) {
            QJsonObject action{{u"body"_qs, text}, {u"charset"_qs, QString(charset).remove(u'"')}};
            action.insert(u"content_type"_qs, u"text/plain; format=flowed"_qs);
            if (charset.startsWith(u'"'))
                action.insert(u"charset"_qs, u"utf-8"_qs);
            server().setScript(answer(action));
            EXPECT_EQ(PostForm(url + u"/x"_qs, {u"a=1"_qs}, ReplyTimeoutMs), text)
                << qUtf8Printable(url) << " " << qUtf8Printable(charset);
        }
        server().setScript(answer({{u"body"_qs, text}, {u"content_type"_qs, u"text/plain"_qs}}));
        EXPECT_EQ(PostForm(url + u"/x"_qs, {u"a=1"_qs}, ReplyTimeoutMs), text)
            << qUtf8Printable(url);
    }
}

TEST_F(ServerRequestsTest, AnUntrustedCertificateIsAFailureWithNoPlainAttemptByDefault)
{
    server().setScript(answer({{u"body"_qs, u"OK"_qs}}));
    const QString endpoint = server().untrustedHost() + u"/php/check2.php"_qs;
    EXPECT_FALSE(failureOf(u"https://"_qs + endpoint).isEmpty());

    // The final false is what forbids the plain attempt. With true, the same host gives a
    // successful reply, as a later test shows.
    const ServerReply reply = postToServerWith(endpoint, {u"a=1"_qs}, ReplyTimeoutMs, false);
    EXPECT_FALSE(reply.succeeded);
    EXPECT_TRUE(reply.text.isEmpty());
    // The untrusted port answers plain HTTP too: nothing reached it.
    EXPECT_EQ(newRequests().size(), 0);
}

TEST_F(ServerRequestsTest, TheBuildWithoutTheFallbackMakesNoPlainAttempt)
{
    // PostToServer takes no fallback argument and so depends on how the program was built. The
    // tests that pass the choice to postToServerWith run in either kind of build.
    if (PlainHttpFallback)
        GTEST_SKIP() << "built with the plain-HTTP fallback";
    server().setScript(answer({{u"body"_qs, u"OK"_qs}}));
    EXPECT_FALSE(
        PostToServer(server().untrustedHost() + u"/x"_qs, {u"a=1"_qs}, ReplyTimeoutMs).succeeded);
    EXPECT_EQ(newRequests().size(), 0);
}

TEST_F(ServerRequestsTest, WithTheFallbackAFailedSecureAttemptIsFollowedByAPlainOne)
{
    server().setScript(answer({{u"body"_qs, u"<version>1.3</version>"_qs}}));
    const QStringList fields{u"cmd=check"_qs, u"guid="_qs};
    const ServerReply reply = postToServerWith(server().untrustedHost() + u"/php/check2.php"_qs,
                                               fields, ReplyTimeoutMs, true);
    EXPECT_TRUE(reply.succeeded);
    EXPECT_EQ(reply.text, u"<version>1.3</version>"_qs);

    const QJsonArray requests = newRequests();
    // The failed secure attempt leaves no request behind, since it ends at the certificate. The
    // one that arrived must be the plain attempt, with the same path and the same fields, the
    // empty guid included.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).toObject().value(u"scheme"_qs).toString(), u"http"_qs);
    EXPECT_EQ(requests.at(0).toObject().value(u"path"_qs).toString(), u"/php/check2.php"_qs);
    EXPECT_EQ(decodedForm(requests.at(0).toObject()), fields);
}

TEST_F(ServerRequestsTest, APlainAttemptDoesNotFollowARedirect)
{
    // The target of the redirect would answer OK, so a client that followed it would succeed and
    // fail this test.
    server().setScript(QJsonObject{
        {u"/x"_qs, QJsonObject{{u"mode"_qs, u"redirect"_qs}, {u"location"_qs, u"/elsewhere"_qs}}},
        {u"/elsewhere"_qs, QJsonObject{{u"body"_qs, u"OK"_qs}}}});
    EXPECT_TRUE(
        failureOf(u"http://"_qs + server().plainHost() + u"/x"_qs).contains(u"status 302"_qs));
    // The secure attempt fails on the certificate, and the plain one that follows meets the same
    // redirect.
    EXPECT_FALSE(
        postToServerWith(server().untrustedHost() + u"/x"_qs, {u"a=1"_qs}, ReplyTimeoutMs, true)
            .succeeded);

    const QJsonArray requests = newRequests();
    // One request from failureOf and one from the plain attempt of postToServerWith. Following a
    // redirect would add a request for /elsewhere.
    ASSERT_EQ(requests.size(), 2);
    for (const QJsonValue &request : requests)
        EXPECT_EQ(request.toObject().value(u"path"_qs).toString(), u"/x"_qs);
}

TEST_F(ServerRequestsTest, AStalledOrClosedConnectionIsAFailureOfBothAttempts)
{
    struct Case
    {
        QString mode;
        int timeoutMs;
        QString failure;
    };
    // The stalled case has to wait out its limit, hence the short one. The closed case gets the
    // long limit, so that its failure comes from the closed connection and not from the clock.
    const Case cases[] = {{u"stall"_qs, StallTimeoutMs, u"no reply within"_qs},
                          {u"close"_qs, ReplyTimeoutMs, u"closed"_qs}};
    for (const Case &testCase : cases) {
        server().setScript(answer({{u"mode"_qs, testCase.mode}}));
        for (const QString &url : bothClients()) {
            const QString failure = failureOf(url + u"/x"_qs, {u"a=1"_qs}, testCase.timeoutMs);
            EXPECT_TRUE(failure.contains(testCase.failure)) << qUtf8Printable(failure);
        }
        // Asking for the new requests does not use them up: the later list still holds those
        // counted here, so only growth beyond this number proves that the last call sent
        // something.
        const qsizetype requestsBefore = newRequests().size();
        const ServerReply reply = postToServerWith(server().secureHost() + u"/x"_qs, {u"a=1"_qs},
                                                   testCase.timeoutMs, true);
        EXPECT_FALSE(reply.succeeded) << qUtf8Printable(testCase.mode);
        EXPECT_TRUE(reply.text.isEmpty());
        // After the failed secure attempt came a plain one. (Qt itself sends a request again, twice at
        // most, when the server closes the connection before a byte of reply.)
        const QJsonArray requests = newRequests();
        ASSERT_GT(requests.size(), requestsBefore);
        EXPECT_EQ(requests.last().toObject().value(u"scheme"_qs).toString(), u"http"_qs);
    }
}

TEST_F(ServerRequestsTest, NoServerListeningIsAFailure)
{
    // Nothing listens on port 1 of the loopback.
    EXPECT_FALSE(failureOf(u"https://127.0.0.1:1/x"_qs).isEmpty());
    EXPECT_FALSE(
        postToServerWith(u"127.0.0.1:1/x"_qs, {u"a=1"_qs}, ReplyTimeoutMs, true).succeeded);
    // An empty address leaves a URL without a host. The outcome must still be a failed reply and
    // not an exception that escapes postToServerWith.
    EXPECT_FALSE(postToServerWith({}, {u"a=1"_qs}, ReplyTimeoutMs, true).succeeded);
}

TEST_F(ServerRequestsTest, AReplyLongerThanTheLimitIsAFailureReadNoFurther)
{
    struct Case
    {
        qint64 size;
        bool declareLength;
        bool accepted;
    };
    // The limit itself is accepted and one byte more is refused. Each size comes with and without
    // a declared length, because without one the excess shows only while the body is being read.
    const Case cases[] = {
        {MaximumReplySize, true, true},      {MaximumReplySize, false, true},
        {MaximumReplySize + 1, true, false}, {MaximumReplySize + 1, false, false},
        {100 * 1024 * 1024, true, false},    {100 * 1024 * 1024, false, false},
    };
    for (const Case &testCase : cases) {
        server().setScript(answer({{u"mode"_qs, u"stream"_qs},
                                   {u"size"_qs, testCase.size},
                                   {u"declare_length"_qs, testCase.declareLength}}));
        for (const QString &url : bothClients()) {
            // Written out instead of calling failureOf, because the size of an accepted reply
            // matters too. Both branches check the expectation, so a wrong outcome fails whichever
            // way the post ends.
            try {
                const QString reply = PostForm(url + u"/x"_qs, {u"a=1"_qs}, ReplyTimeoutMs);
                EXPECT_TRUE(testCase.accepted) << qUtf8Printable(url) << " " << testCase.size;
                // Compares characters with bytes, which works because the streamed body decodes to
                // one character per byte.
                EXPECT_EQ(reply.size(), testCase.size);
            } catch (const TransportError &error) {
                EXPECT_FALSE(testCase.accepted) << qUtf8Printable(url) << " " << testCase.size
                                                << ": " << qUtf8Printable(error.message());
                EXPECT_TRUE(error.message().contains(u"longer than"_qs))
                    << qUtf8Printable(error.message());
            }
        }
    }
}

// The program never asks for a compressed reply: one that comes compressed all the same is a failure,
// whatever its size, and nothing is unpacked.
TEST_F(ServerRequestsTest, ACompressedReplyThatWasNotAskedForIsAFailure)
{
    // The small reply is far below the size limit, so only its compression can be the reason for
    // refusing it. The large one must fail with the same message, not with the one about length.
    for (const qint64 size : {qint64(10), qint64(100 * 1024 * 1024)}) {
        server().setScript(
            answer({{u"mode"_qs, u"stream"_qs}, {u"size"_qs, size}, {u"gzip"_qs, true}}));
        for (const QString &url : bothClients()) {
            EXPECT_TRUE(failureOf(url + u"/x"_qs).contains(u"compressed"_qs))
                << qUtf8Printable(url) << " " << size;
        }
    }
    for (const QJsonValue &request : newRequests())
        EXPECT_EQ(requestHeader(request.toObject(), u"Accept-Encoding"_qs), QString());
}

// The peak memory of this process in KiB, since the last resetPeakMemory().
qint64 peakMemoryKiB()
{
    // Linux keeps the peak in a line such as "VmHWM:    51200 kB". Dropping the six characters of
    // the label, trimming, and taking the first word leaves 51200. The result is -1 when the file
    // or the line is not there.
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void resetPeakMemory()
{
    // Writing 5 to this file makes Linux set the peak back to the memory in use now. Without it,
    // the peak left by earlier tests with large replies would hide any growth measured afterwards.
    QFile clearRefs(u"/proc/self/clear_refs"_qs);
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Headers that never end, as many lines or as one: the attempt fails as soon as they pass their
// bound, long before the time is up, and the program holds no more than that bound of them.
TEST_F(ServerRequestsTest, HeadersPastTheirBoundAreAFailureReadNoFurther)
{
    for (const bool oneLine : {false, true}) {
        // The size is 1 GiB, which still fits an int. It is 128 times the growth of 8 MiB allowed
        // below, so keeping even a small part of the flood would show.
        server().setScript(answer({{u"mode"_qs, u"stream"_qs},
                                   {u"size"_qs, 1024 * 1024 * 1024},
                                   {u"in_headers"_qs, true},
                                   {u"endless_line"_qs, oneLine}}));
        for (const QString &url : bothClients()) {
            resetPeakMemory();
            // Read right after the reset, so it stands for the memory in use before the post and
            // not for an older peak.
            const qint64 before = peakMemoryKiB();
            // Far longer than the flood takes to fill the memory, if nothing stopped it.
            const QString failure = failureOf(url + u"/x"_qs, {u"a=1"_qs}, 60 * 1000);
            EXPECT_TRUE(failure.contains(u"headers are longer than"_qs))
                << qUtf8Printable(url) << " " << oneLine << ": " << qUtf8Printable(failure);
            EXPECT_LT(peakMemoryKiB() - before, 8 * 1024) << qUtf8Printable(url) << " " << oneLine;
        }
    }
}

TEST_F(ServerRequestsTest, WorksOnAWorkerThreadWithoutAnEventLoopOfItsOwn)
{
    server().setScript(answer({{u"body"_qs, u"OK"_qs}}));
    QString reply;
    // The function given to QThread::create replaces the thread's usual event loop, so PostForm
    // has to run one for itself while it waits. The reply is read only after wait() has returned,
    // when the worker no longer writes to it.
    const std::unique_ptr<QThread> worker{QThread::create([&] {
        reply = PostForm(u"https://"_qs + server().secureHost() + u"/x"_qs, {u"a=1"_qs},
                         ReplyTimeoutMs);
    })};
    worker->start();
    // Twice the post's own limit, so that a slow post ends by itself before this wait gives up.
    ASSERT_TRUE(worker->wait(QDeadlineTimer(ReplyTimeoutMs * 2)));
    EXPECT_EQ(reply, u"OK"_qs);
}

TEST_F(ServerRequestsTest, QuittingTheWorkerThreadEndsAWaitingPost)
{
    server().setScript(answer({{u"mode"_qs, u"stall"_qs}}));
    QString failure;
    const std::unique_ptr<QThread> worker{QThread::create([&] {
        // Far longer than the test may take: only the quit can end it.
        failure =
            failureOf(u"https://"_qs + server().secureHost() + u"/x"_qs, {u"a=1"_qs}, 3600 * 1000);
    })};
    worker->start();
    // Quits only once the server has the request, so that the quit meets a post that is already
    // waiting for its reply.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !newRequests().isEmpty(); }, ReplyTimeoutMs));
    worker->quit();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(ReplyTimeoutMs)));
    // The wording tells a post ended by the quit from one that ran out of time or lost its
    // connection.
    EXPECT_TRUE(failure.contains(u"interrupted"_qs)) << qUtf8Printable(failure);
}

TEST_F(ServerRequestsTest, TheCallingThreadKeepsHandlingEventsWhileItWaits)
{
    server().setScript(answer({{u"mode"_qs, u"stall"_qs}}));
    bool timerFired = false;
    // A timer of zero fires only when this thread handles events, and nothing but the post below
    // does so before the check. The server stalls to make sure that the post really waits.
    QTimer::singleShot(0, qApp, [&timerFired] { timerFired = true; });
    EXPECT_FALSE(
        failureOf(u"https://"_qs + server().secureHost() + u"/x"_qs, {u"a=1"_qs}, StallTimeoutMs)
            .isEmpty());
    EXPECT_TRUE(timerFired);
}

} // namespace
