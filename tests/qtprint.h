/*
 * Prints Qt values in failed expectations; GoogleTest finds these overloads by argument type, so
 * they must stay in the global namespace, where Qt's types are.
 */
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

#include <ostream>

// Readable GoogleTest failure messages for Qt values.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Hexadecimal keeps zeros and unprintable bytes visible.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << bytes.toHex(' ').toStdString();
}

inline void PrintTo(QPoint point, std::ostream *out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << '(' << rect.x() << ", " << rect.y() << ' ' << rect.width() << 'x' << rect.height()
         << ')';
}
