#include "localename.h"

#include <QLocale>

namespace {

const QString UnknownLocale = QStringLiteral("xx");

} // namespace

QString CurrentLocaleName()
{
    return LocaleNameFor(LocaleEnvironment::fromProcess());
}

QString LocaleNameFor(const LocaleEnvironment &environment)
{
    const LocaleParts parts = SplitLocaleName(environment.messagesLocale());
    if (parts.language.isEmpty())
        return UnknownLocale;
    const QLocale::Language language = QLocale::codeToLanguage(parts.language);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return UnknownLocale;
    const QLocale::Territory territory =
        parts.region.isEmpty() ? QLocale::AnyTerritory : QLocale::codeToTerritory(parts.region);
    if (!parts.region.isEmpty() && territory == QLocale::AnyTerritory)
        return UnknownLocale;
    // Qt's locale data stands for the system's list of locales; asked for a pair it lacks, it
    // answers with another locale, which does not count.
    const QLocale known(language, territory);
    if (known.language() != language
        || (territory != QLocale::AnyTerritory && known.territory() != territory))
        return UnknownLocale;
    return QLocale::languageToCode(known.language()) + u'-'
           + QLocale::territoryToCode(known.territory());
}
