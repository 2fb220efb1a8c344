/*
 * Turns what the user entered into the fields of the post, and the server's reply into a yes or
 * no. The message goes through FeedbackMessage, FeedbackBody and FeedbackFields in that order
 * before PostFeedback sends it.
 */
#include "online/feedbackrequest.h"

#include "base/appversion.h"
#include "lang/textlines.h"

#include <QRegularExpression>

namespace {

const QString CrLf = u"\r\n"_qs;

} // namespace

bool IsValidEmail(const QString &text)
{
    // anchoredPattern: "$" alone would also match before a final line feed.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        u"^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$"_qs));
    return pattern.match(text).hasMatch();
}

QString FeedbackMessage(const QString &boxText)
{
    return TrimSpacesAndControls(SplitLines(boxText).join(CrLf)).toString();
}

QString FeedbackBody(QStringView englishCaption, const QString &shownCaption,
                     const QString &message)
{
    if (englishCaption.isEmpty())
        return message;
    QString choice = englishCaption.toString();
    if (shownCaption != englishCaption)
        choice += u" ("_qs + shownCaption + u')';
    return choice + u'\r' + message;
}

QStringList FeedbackFields(const QString &body, const QString &email)
{
    QStringList fields = CommonFields(u"feedback"_qs, AppName, AppVersion);
    fields.append(u"feedback="_qs + body);
    if (!email.isEmpty())
        fields.append(u"email="_qs + email);
    return fields;
}

bool FeedbackDelivered(const ServerReply &reply)
{
    // The succeeded flag alone is not enough: "OK" followed by a line break passes, "OK." does
    // not.
    return reply.succeeded && TrimSpacesAndControls(SplitLines(reply.text).join(CrLf)) == u"OK";
}

ServerReply PostFeedback(const QStringList &fields)
{
    return PostToServer(FeedbackEndpoint(), fields, FeedbackTimeoutMs);
}
