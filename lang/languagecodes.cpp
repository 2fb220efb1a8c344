/*
 * Looks an id up in comma-separated lines; only a line's first comma splits it, so the name may
 * itself contain commas.
 */
#include "languagecodes.h"

#include "textlines.h"

QString LanguageFileForId(const QStringList &csvLines, QStringView id)
{
    for (const QString &line : csvLines) {
        const qsizetype comma = line.indexOf(u',');
        if (comma < 0)
            continue;
        if (TrimSpacesAndControls(QStringView(line).first(comma)) == id)
            return TrimSpacesAndControls(QStringView(line).sliced(comma + 1)).toString();
    }
    return {};
}
