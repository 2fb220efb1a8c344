#pragma once

#include "online/serverrequests.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the feedback post carries and how its reply is judged; no windows.

// The choice of the two toggle panels, by their English captions.
inline constexpr QStringView LikeCaption = u"I like it!";
inline constexpr QStringView DislikeCaption = u"I dislike it!";

// An address the maker's server takes: letters, digits and "_.+-" before the "@"; after it a
// name of letters, digits and "-", a ".", and a rest of letters, digits, "-" and "." that ends
// in a letter or digit. Letters are ASCII only. The whole text must match.
bool IsValidEmail(const QString &text);

// The text box's lines joined with CR LF, without spaces and control characters at either end.
QString FeedbackMessage(const QString &boxText);

// The feedback field: the chosen panel's English caption, with the shown one in parentheses when
// the interface translated it, then CR and the message; the message alone when nothing is chosen
// (englishCaption empty).
QString FeedbackBody(QStringView englishCaption, const QString &shownCaption,
                     const QString &message);

// The fields of the post, in order: command, program name, version, feedback and, only when an
// address was given, the address.
QStringList FeedbackFields(const QString &body, const QString &email);

// The server took the feedback: its reply is exactly "OK", but for spaces, control characters
// and blank lines around it.
bool FeedbackDelivered(const ServerReply &reply);

// Sends the fields and returns the server's reply; never throws.
using FeedbackPost = std::function<ServerReply(const QStringList &fields)>;

// The program's post: to the maker's feedback address, HTTPS first, FeedbackTimeoutMs for each
// attempt. A build without a server fails at once.
ServerReply PostFeedback(const QStringList &fields);
