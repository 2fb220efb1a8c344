/*
 * Feeds raw server bytes to HttpReplyReader, limited to a body of 100 bytes, and checks the state,
 * status, body or failure reason that results. The order is the one a connection gives: feed for
 * each arriving piece, finish when the peer closes, then the accessors. The table covers bodies
 * ended by a length, by chunks or by the close, along with malformed and oversized replies. A
 * second test sends a header that never ends and checks that the reader gives up near its bound.
 */
#include "online/httpreplyreader.h"

#include "tests/qtprint.h"

#include <gtest/gtest.h>

namespace {

using State = HttpReplyReader::State;

// One reply and what the reader must report once the connection has closed. The status and body
// are compared only for a complete reply and the failure only otherwise, so the fields that do not
// apply hold fillers such as 0 or {}.
struct ReplyCase
{
    const char *name;
    QByteArray bytes; // what the server sends before it closes the connection
    State state;      // after the close
    int status;
    QByteArray body; // when complete
    QString failure; // a part of the reason, when failed
};

// Read whole, and again a byte at a time, since replies arrive in pieces of any size.
void expectRead(const ReplyCase &c, qsizetype pieceSize)
{
    // Adds the case and piece size to every failure below, since all cases share the same
    // expectations.
    SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(pieceSize));
    // A fresh reader for each pass, because it gathers state across calls. The table's bound cases
    // are built around this 100.
    HttpReplyReader reader(100);
    // Feeding goes on even after the reader has reached its result: in "hello and more" the bytes
    // after the first five must change nothing. The min shortens the last piece, as sliced must
    // stay inside the array. For the empty reply the loop does not run and finish is the first
    // call.
    for (qsizetype at = 0; at < c.bytes.size(); at += pieceSize)
        reader.feed(QByteArrayView(c.bytes).sliced(at, std::min(pieceSize, c.bytes.size() - at)));
    // Stands for the peer closing. For a body without length or chunks this is what makes it
    // complete; for one still owed bytes it is the failure.
    EXPECT_EQ(reader.finish(), c.state) << reader.failure().toStdString();
    if (c.state == State::Complete) {
        EXPECT_EQ(reader.status(), c.status);
        EXPECT_EQ(reader.body(), c.body);
    } else {
        EXPECT_TRUE(reader.failure().contains(c.failure)) << reader.failure().toStdString();
        // A failed reader hands out no partial body: with a length of 9 and only "hello" received,
        // body() is still empty.
        EXPECT_TRUE(reader.body().isEmpty());
    }
}

TEST(HttpReplyReaderTest, ReadsEachWayABodyCanEndAndRefusesWhatIsNoReply)
{
    // Has no blank line, so that each case can add headers before ending them, and "headers cut
    // off" can use it as it is. In "chunks past the bound" the size 64 is hexadecimal, so 100
    // bytes exactly fill the limit and the announced next byte breaks it before its data arrives.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    // clang-format off
    const ReplyCase cases[] = {
        {"length", head + "Content-Length: 5\r\n\r\nhello and more", State::Complete, 200, "hello", {}},
        {"to the close", head + "\r\nhello", State::Complete, 200, "hello", {}},
        {"chunked", head + "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nT: 1\r\n\r\n",
         State::Complete, 200, "hello", {}},
        {"chunked wins over a length", head + "Content-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n",
         State::Complete, 200, "x", {}},
        {"bare line feeds", "HTTP/1.0 404 Not Found\nContent-Length: 2\n\nno", State::Complete, 404, "no", {}},
        {"an interim reply first", "HTTP/1.1 100 Continue\r\n\r\n" + head + "Content-Length: 2\r\n\r\nok",
         State::Complete, 200, "ok", {}},
        {"no body", "HTTP/1.1 204 No Content\r\n\r\n", State::Complete, 204, "", {}},
        {"a body of the bound", head + "\r\n" + QByteArray(100, 'x'), State::Complete, 200, QByteArray(100, 'x'), {}},
        {"one byte past the bound", head + "\r\n" + QByteArray(101, 'x'), State::Failed, 0, {}, u"longer than 100"_qs},
        {"a length past the bound", head + "Content-Length: 101\r\n\r\n", State::Failed, 0, {}, u"longer than 100"_qs},
        {"chunks past the bound", head + "Transfer-Encoding: chunked\r\n\r\n64\r\n" + QByteArray(100, 'x') + "\r\n1\r\n",
         State::Failed, 0, {}, u"longer than 100"_qs},
        {"a short body", head + "Content-Length: 9\r\n\r\nhello", State::Failed, 0, {}, u"closed before"_qs},
        {"nothing", "", State::Failed, 0, {}, u"closed without a reply"_qs},
        {"headers cut off", head, State::Failed, 0, {}, u"closed before"_qs},
        {"no HTTP", "SSH-2.0-OpenSSH\r\n\r\n", State::Failed, 0, {}, u"no HTTP/1 reply"_qs},
        {"no status", "HTTP/1.1 004 Odd\r\n\r\n", State::Failed, 0, {}, u"no HTTP/1 reply"_qs},
        {"a header without a colon", head + "Broken\r\n\r\n", State::Failed, 0, {}, u"malformed header"_qs},
        {"a malformed length", head + "Content-Length: -1\r\n\r\n", State::Failed, 0, {}, u"length is malformed"_qs},
        {"a malformed chunk", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", State::Failed, 0, {}, u"chunks are malformed"_qs},
        {"an unknown transfer coding", head + "Transfer-Encoding: gzip\r\n\r\n", State::Failed, 0, {}, u"transfer coding"_qs},
        {"compressed", head + "Content-Encoding: gzip\r\n\r\n\x1f\x8b", State::Failed, 0, {}, u"compressed"_qs},
        {"headers past their bound", head + "X: " + QByteArray(HttpReplyReader::MaximumHeaderSize, 'x') + "\r\n\r\n",
         State::Failed, 0, {}, u"headers are longer than"_qs},
    };
    // clang-format on
    for (const ReplyCase &c : cases) {
        // One more than the length puts the whole reply into a single feed and keeps the piece
        // size above zero for the empty reply.
        expectRead(c, c.bytes.size() + 1);
        expectRead(c, 1);
    }
}

TEST(HttpReplyReaderTest, AFloodFailsAsSoonAsItPassesTheBoundWithoutWaitingForItsEnd)
{
    HttpReplyReader reader(100);
    // The header line is left open, so everything fed afterwards belongs to one value without an
    // end.
    EXPECT_EQ(reader.feed("HTTP/1.1 200 OK\r\nX-Endless: "), State::Reading);
    const QByteArray flood(4096, 'x');
    qsizetype fed = 0;
    // The cap of ten times the bound ends the loop if the reader never fails, so that the test
    // fails instead of hanging.
    while (reader.state() == State::Reading && fed < 10 * HttpReplyReader::MaximumHeaderSize) {
        reader.feed(flood);
        fed += flood.size();
    }
    EXPECT_EQ(reader.state(), State::Failed);
    // The state is looked at only between pieces, so the total may pass the bound by at most the
    // one 4096-byte piece that crossed it.
    EXPECT_LE(fed, HttpReplyReader::MaximumHeaderSize + flood.size());
    // The value cut off by the failure is not reported as a header.
    EXPECT_EQ(reader.header("x-endless"), QByteArray());
}

} // namespace
