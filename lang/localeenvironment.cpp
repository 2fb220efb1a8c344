/*
 * Reads the locale variables and turns them into an ordered list of interface languages, and
 * separately splits one locale name into language and region. fromProcess takes a snapshot, and
 * uiLanguages builds on messagesLocale over those stored values alone, so later changes to the
 * environment do not reach them. SplitLocaleName handles a single name, so a list from uiLanguages
 * must be passed to it entry by entry.
 */
#include "localeenvironment.h"

#include <QtGlobal>

namespace {

// An empty text passes too, so SplitLocaleName pairs this test with a length check.
bool isAsciiLetters(QStringView text)
{
    for (const QChar c : text) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

bool isAsciiDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

LocaleEnvironment LocaleEnvironment::fromProcess()
{
    // The values fill the fields by position and must follow their order of declaration.
    return {qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"),
            qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG")};
}

QString LocaleEnvironment::messagesLocale() const
{
    for (const QString *value : {&lcAll, &lcMessages, &lang}) {
        if (!value->isEmpty())
            return *value;
    }
    return {};
}

QStringList LocaleEnvironment::uiLanguages() const
{
    // gettext ignores LANGUAGE in the C locale, whose output must not change with it.
    const QString locale = messagesLocale();
    if (locale.isEmpty() || locale == u"C" || locale == u"POSIX")
        return {};
    // LANGUAGE "de::fr" with LANG "en_US.UTF-8" gives de, fr, en_US.UTF-8; the empty entry is
    // dropped.
    QStringList languages = language.split(u':', Qt::SkipEmptyParts);
    languages.append(locale);
    return languages;
}

LocaleParts SplitLocaleName(QStringView name)
{
    // language[_REGION][.codeset][@modifier], or the BCP 47 form language[-Script][-REGION].
    for (const QChar ending : {u'.', u'@'}) {
        if (const qsizetype at = name.indexOf(ending); at >= 0)
            name = name.first(at);
    }
    QList<QStringView> parts;
    for (const QStringView part : name.split(u'_'))
        parts.append(part.split(u'-'));
    const QStringView language = parts.takeFirst();
    // A four-letter script is dropped when another part follows it: "zh-Hant-TW" leaves zh and TW.
    if (parts.size() > 1 && parts.first().size() == 4 && isAsciiLetters(parts.first()))
        parts.removeFirst();
    const QStringView region = parts.isEmpty() ? QStringView() : parts.first();
    const bool validLanguage =
        (language.size() == 2 || language.size() == 3) && isAsciiLetters(language);
    // The three-digit form admits area codes, as in "es-419".
    const bool validRegion = region.isEmpty() || (region.size() == 2 && isAsciiLetters(region))
                             || (region.size() == 3 && isAsciiDigits(region));
    // One bad part rejects the whole name, so callers need to test only the language for
    // emptiness.
    if (parts.size() > 1 || !validLanguage || !validRegion)
        return {};
    return {language.toString().toLower(), region.toString().toUpper()};
}
