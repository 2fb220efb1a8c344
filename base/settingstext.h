#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The INI text of the settings file, whose section "Settings" holds the program's keys. Every
// line is kept, so that writing the text back never loses a line the program does not understand
// (comments, other sections, repeated keys). Names of sections and keys match without regard to
// case; values are kept exactly.
class SettingsText final
{
public:
    // The text of a file's bytes: UTF-8 with or without byte-order marks, any line ends. Nothing,
    // and why in failure, for bytes that are no UTF-8 or hold keys before any section.
    static std::optional<SettingsText> fromFileBytes(QByteArrayView bytes, QString &failure);

    // UTF-8 with a byte-order mark and CR LF line ends.
    QByteArray fileBytes() const;

    // The first of repeated keys counts.
    std::optional<QString> value(QStringView key) const;
    // A new key goes after the last key of the section. value must hold no line break.
    void setValue(const QString &key, const QString &value);

private:
    // Every line, each ending in LF, without the byte-order mark, and a last empty line.
    QString m_text;
};
