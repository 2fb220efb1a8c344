#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The language file that the lines of LanguageCodes.csv name for a language id: the name after
// the first comma of the first line whose text before that comma is id, both without spaces and
// control characters at their ends. The id is compared as text, so "01031" is not "1031". Lines
// without a comma are skipped; later lines for the same id are not looked at, even when the
// first one names a missing file. Empty when no line is for id.
QString LanguageFileForId(const QStringList &csvLines, QStringView id);
