/*
 * Builds a URL-encoded form body from "name=value" strings, escaping names and values byte by
 * byte.
 */
#include "online/formencoding.h"

namespace {

bool isUnreserved(char byte, FormDialect dialect)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
           || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_'
           || (byte == '*' && dialect == FormDialect::Plain);
}

void appendEncoded(QByteArray &body, QStringView text, FormDialect dialect)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    for (const char byte : text.toUtf8()) {
        if (byte == ' ') {
            body += '+';
        } else if (isUnreserved(byte, dialect)) {
            body += byte;
        } else {
            // Unsigned, since a negative char would give a negative index: "é" is the bytes C3 A9
            // and becomes "%C3%A9".
            const auto value = static_cast<unsigned char>(byte);
            body += '%';
            body += hexDigits[value >> 4];
            body += hexDigits[value & 0x0F];
        }
    }
}

} // namespace

QByteArray encodeForm(const QStringList &fields, FormDialect dialect)
{
    QByteArray body;
    bool first = true;
    for (const QString &field : fields) {
        // Later "=" signs belong to the value: "a=b=c" is sent as "a=b%3Dc".
        const qsizetype equals = field.indexOf(u'=');
        if (equals < 0)
            continue;
        // Goes by what was sent, not by position, so a skipped first field leaves no stray "&".
        if (!first)
            body += '&';
        first = false;
        appendEncoded(body, QStringView(field).left(equals), dialect);
        body += '=';
        appendEncoded(body, QStringView(field).mid(equals + 1), dialect);
    }
    return body;
}
