/*
 * Checks the steps that turn a feedback form into request fields and then judge the server's
 * answer: the address check, the tidying of the message, the body with its like or dislike line,
 * the list of fields, and the verdict on the reply. Each test calls one function with literal
 * input, so no network is used and a failure points at one step. The shapes still fit together:
 * the CR LF text that the message test expects is what the body test passes in. The fields also
 * draw on the globals AppName and AppVersion, which their test sets first.
 */
#include "base/appversion.h"
#include "online/feedbackrequest.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

namespace {

TEST(FeedbackRequestTest, EmailAddressesAcceptedAndRefused)
{
    const QString accepted[] = {
        u"user@example.com"_qs,
        u"first.last+tag@mail.example.co.uk"_qs, // several dots after "@"
        u"a_b-c.d@x-y.org"_qs,
        u"UPPER@EXAMPLE.COM"_qs,
        u"1@2.3"_qs,
        u"user@example.c-d.com"_qs,
        u"user@example..com"_qs, // the part after the first dot may hold dots anywhere but at its end
        u"...@b.c"_qs,
    };
    for (const QString &address : accepted)
        EXPECT_TRUE(IsValidEmail(address)) << qUtf8Printable(address);

    // The first entry is a null string, so an empty box counts as refused. The entries with a
    // space or line feed at an end show that the check does not trim, so a caller has to pass the
    // address already trimmed.
    const QString refused[] = {
        {},
        u"user"_qs,
        u"user@example"_qs,      // no dot after "@"
        u"user@example."_qs,     // ends in a dot
        u"user@example.com."_qs, // ends in a dot
        u"user@example.co-"_qs,  // ends in a hyphen
        u"user@exam_ple.com"_qs, // an underscore after "@"
        u"user@example.c_m"_qs,  // an underscore after "@"
        u"user@.com"_qs,         // nothing between "@" and the dot
        u"@example.com"_qs,
        u"user@@example.com"_qs,
        u"us er@example.com"_qs,
        u"user@ex ample.com"_qs,
        u" user@example.com"_qs,
        u"user@example.com "_qs,
        u"user@example.com\n"_qs,    // "$" alone would take this
        u"\u00fcser@example.com"_qs, // letters are ASCII only
        u"user@ex\u00e4mple.com"_qs,
        u"user@example.\uff43om"_qs, // a full-width letter
        u"user@example.com@example.com"_qs,
    };
    for (const QString &address : refused)
        EXPECT_FALSE(IsValidEmail(address)) << qUtf8Printable(address);
}

TEST(FeedbackRequestTest, TheMessageIsTheLinesJoinedWithCrLfWithoutSpacesOrControlsAtItsEnds)
{
    struct Case
    {
        QString boxText;
        QString message;
    };
    // "\r\n" counts as one break and a lone "\r" as another, so "a\r\nb\rc" gives three lines, not
    // four. An empty line in the middle survives, while blank lines, spaces and control characters
    // at the ends go. Text made only of those becomes empty.
    const Case cases[] = {
        {u"Nice."_qs, u"Nice."_qs},
        {u"  two\nlines \n"_qs, u"two\r\nlines"_qs},
        {u"first\n\nthird"_qs, u"first\r\n\r\nthird"_qs},
        {u"a\r\nb\rc"_qs, u"a\r\nb\r\nc"_qs},
        {u"\t\x01 inner \t spaces kept \x1f\n"_qs, u"inner \t spaces kept"_qs},
        {u"   "_qs, {}},
        {u"\n \n\t\n"_qs, {}},
        {{}, {}},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(FeedbackMessage(testCase.boxText), testCase.message)
            << qUtf8Printable(testCase.boxText);
}

TEST(FeedbackRequestTest, TheBodyStartsWithTheChoiceInEnglishAndItsTranslationThenCr)
{
    struct Case
    {
        QStringView english;
        QString shown;
        QString body;
    };
    const QString message = u"Line one\r\nLine two"_qs;
    // Without a choice the body is the message alone, with no leading CR. A shown caption equal to
    // the English one is written once; a different one follows in brackets, so the English wording
    // is present whatever the language. The choice ends in a lone CR, whereas the message keeps
    // its CR LF breaks.
    const Case cases[] = {
        {{}, {}, message},
        {LikeCaption, u"I like it!"_qs, u"I like it!\rLine one\r\nLine two"_qs},
        {DislikeCaption, u"I dislike it!"_qs, u"I dislike it!\rLine one\r\nLine two"_qs},
        {LikeCaption, u"Ich mag es!"_qs, u"I like it! (Ich mag es!)\rLine one\r\nLine two"_qs},
        {DislikeCaption, u"\u6211\u4e0d\u559c\u6b22\uff01"_qs,
         u"I dislike it! (\u6211\u4e0d\u559c\u6b22\uff01)\rLine one\r\nLine two"_qs},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(FeedbackBody(testCase.english, testCase.shown, message), testCase.body)
            << qUtf8Printable(testCase.shown);
}

TEST(FeedbackRequestTest, TheFieldsComeInOrderAndTheAddressOnlyWhenGiven)
{
    // FeedbackFields takes the program's name and version from these globals, so they are set to
    // known values before the call.
    AppName = u"ZELVION - Ampelora"_qs;
    AppVersion = u"1.3"_qs;
    EXPECT_EQ(FeedbackFields(u"I like it!\rGreat"_qs, u"me@example.com"_qs),
              (QStringList{u"cmd=feedback"_qs, u"appname=ZELVION - Ampelora"_qs, u"version=1.3"_qs,
                           u"feedback=I like it!\rGreat"_qs, u"email=me@example.com"_qs}));
    // A null address leaves the field out altogether instead of sending an empty "email=", so the
    // list has four entries rather than five.
    EXPECT_EQ(FeedbackFields(u"Great"_qs, {}),
              (QStringList{u"cmd=feedback"_qs, u"appname=ZELVION - Ampelora"_qs, u"version=1.3"_qs,
                           u"feedback=Great"_qs}));
}

TEST(FeedbackRequestTest, OnlyOkAloneBetweenBlankLinesAndSpacesIsDelivered)
{
    struct Case
    {
        ServerReply reply;
        bool delivered;
    };
    // Both halves of the reply must agree: "OK" with succeeded false is not a delivery, nor is a
    // success with other text. The comparison is case-sensitive and covers the whole trimmed text,
    // so "OK\nOK" and an HTML page containing OK are refused.
    const Case cases[] = {
        {{true, u"OK"_qs}, true},
        {{true, u"\r\n\r\nOK\r\n\r\n"_qs}, true},
        {{true, u"\n\n  OK \t\n"_qs}, true},
        {{true, u"\rOK\r"_qs}, true},
        {{true, u"ok"_qs}, false},
        {{true, u"Ok"_qs}, false},
        {{true, u"OK."_qs}, false},
        {{true, u"OK\nOK"_qs}, false},
        {{true, u"O K"_qs}, false},
        {{true, u"<html><body>OK</body></html>"_qs}, false},
        {{true, u"\u00a0OK"_qs}, false}, // a no-break space is no plain space
        {{true, {}}, false},
        {{false, u"OK"_qs}, false},
    };
    // The flag is printed too, because the text "OK" occurs in the table with both values of
    // succeeded.
    for (const Case &testCase : cases)
        EXPECT_EQ(FeedbackDelivered(testCase.reply), testCase.delivered)
            << qUtf8Printable(testCase.reply.text) << " " << testCase.reply.succeeded;
}

} // namespace
