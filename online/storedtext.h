#pragma once

#include <QString>

// The stored form of the download address in the update store: a reversible scramble, so that
// the address is not kept as plain text. No secret: it keeps casual edits and searches away.
QString EncodeStoredText(const QString &text);
// Empty for text that is not the stored form of anything: a pair that is no hexadecimal byte,
// or bytes that are no UTF-8. A last odd character is ignored.
QString DecodeStoredText(const QString &text);
