#pragma once

#include <QByteArray>
#include <QStringList>

// The body of an application/x-www-form-urlencoded post. Each field "name=value" is split at its first
// "="; name and value are sent as UTF-8 with a space as "+", ASCII letters, digits, "-", "." and "_"
// as they are, and every other byte as "%" and two upper-case hex digits. The plain-HTTP client leaves
// "*" as it is too. A field without "=" is not sent. Pairs are joined by "&".
enum class FormDialect { Secure, Plain };

QByteArray encodeForm(const QStringList &fields, FormDialect dialect);
