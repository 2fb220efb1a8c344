#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QStringView>

// The text of a file: a UTF-8 byte-order mark is skipped, a UTF-16 mark (little- or big-endian)
// makes it UTF-16; without a mark it is in withoutMark. Bytes that are no valid text become
// replacement characters.
QString DecodeText(QByteArrayView bytes, QStringConverter::Encoding withoutMark);

// The lines of text, each ending at CR LF, LF or CR; a last line without an ending counts, and
// an empty text has no line.
QStringList SplitLines(QStringView text);

// text without the spaces and control characters at either end.
QStringView TrimSpacesAndControls(QStringView text);
