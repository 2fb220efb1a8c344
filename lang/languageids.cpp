/*
 * Turns locale names into Windows language ids by way of one fixed table. A name is split into
 * language and region, looked up as the pair and then, if that fails, as the language alone. The
 * list of the user's languages goes through the same lookup one name at a time, keeping its order.
 * The test for English needs no table, since the language can be read from the id's own bits.
 */
#include "languageids.h"

#include <QString>

#include <algorithm>
#include <iterator>

namespace {

// The views point at string literals, which last as long as the program, so the table can be
// constexpr and owns no text.
struct LanguageId
{
    QStringView locale; // "language-REGION", or "language" alone for the language's main region
    quint16 id;
};

// Windows builds an id from a primary language number in its low ten bits and a region number
// above them; the values are Windows's own.
// clang-format off
constexpr LanguageId LanguageIds[] = {
    {u"af", 1078}, {u"af-ZA", 1078},
    {u"ar", 1025}, {u"ar-SA", 1025}, {u"ar-EG", 3073}, {u"ar-AE", 14337},
    {u"be", 1059}, {u"be-BY", 1059},
    {u"bg", 1026}, {u"bg-BG", 1026},
    {u"bn", 1093}, {u"bn-IN", 1093},
    {u"ca", 1027}, {u"ca-ES", 1027},
    {u"cs", 1029}, {u"cs-CZ", 1029},
    {u"da", 1030}, {u"da-DK", 1030},
    {u"de", 1031}, {u"de-DE", 1031}, {u"de-CH", 2055}, {u"de-AT", 3079}, {u"de-LU", 4103},
    {u"de-LI", 5127},
    {u"el", 1032}, {u"el-GR", 1032},
    {u"en", 1033}, {u"en-US", 1033}, {u"en-GB", 2057}, {u"en-AU", 3081}, {u"en-CA", 4105},
    {u"en-NZ", 5129}, {u"en-IE", 6153}, {u"en-ZA", 7177}, {u"en-IN", 16393},
    {u"es", 3082}, {u"es-ES", 3082}, {u"es-MX", 2058}, {u"es-GT", 4106}, {u"es-CR", 5130},
    {u"es-PA", 6154}, {u"es-DO", 7178}, {u"es-VE", 8202}, {u"es-CO", 9226}, {u"es-PE", 10250},
    {u"es-AR", 11274}, {u"es-EC", 12298}, {u"es-CL", 13322}, {u"es-UY", 14346},
    {u"es-PY", 15370}, {u"es-BO", 16394}, {u"es-SV", 17418}, {u"es-HN", 18442},
    {u"es-NI", 19466}, {u"es-PR", 20490}, {u"es-US", 21514}, {u"es-419", 22538},
    {u"et", 1061}, {u"et-EE", 1061},
    {u"eu", 1069}, {u"eu-ES", 1069},
    {u"fa", 1065}, {u"fa-IR", 1065},
    {u"fi", 1035}, {u"fi-FI", 1035},
    {u"fr", 1036}, {u"fr-FR", 1036}, {u"fr-BE", 2060}, {u"fr-CA", 3084}, {u"fr-CH", 4108},
    {u"fr-LU", 5132}, {u"fr-MC", 6156},
    {u"gl", 1110}, {u"gl-ES", 1110},
    {u"he", 1037}, {u"he-IL", 1037},
    {u"hi", 1081}, {u"hi-IN", 1081},
    {u"hr", 1050}, {u"hr-HR", 1050},
    {u"hu", 1038}, {u"hu-HU", 1038},
    {u"hy", 1067}, {u"hy-AM", 1067},
    {u"id", 1057}, {u"id-ID", 1057},
    {u"is", 1039}, {u"is-IS", 1039},
    {u"it", 1040}, {u"it-IT", 1040}, {u"it-CH", 2064},
    {u"ja", 1041}, {u"ja-JP", 1041},
    {u"ka", 1079}, {u"ka-GE", 1079},
    {u"kk", 1087}, {u"kk-KZ", 1087},
    {u"ko", 1042}, {u"ko-KR", 1042},
    {u"lt", 1063}, {u"lt-LT", 1063},
    {u"lv", 1062}, {u"lv-LV", 1062},
    {u"mk", 1071}, {u"mk-MK", 1071},
    {u"ms", 1086}, {u"ms-MY", 1086},
    {u"nb", 1044}, {u"nb-NO", 1044}, {u"no", 1044}, {u"no-NO", 1044},
    {u"nn", 2068}, {u"nn-NO", 2068},
    {u"nl", 1043}, {u"nl-NL", 1043}, {u"nl-BE", 2067},
    {u"pl", 1045}, {u"pl-PL", 1045},
    {u"pt", 1046}, {u"pt-BR", 1046}, {u"pt-PT", 2070},
    {u"ro", 1048}, {u"ro-RO", 1048}, {u"ro-MD", 2072},
    {u"ru", 1049}, {u"ru-RU", 1049}, {u"ru-MD", 2073},
    {u"sk", 1051}, {u"sk-SK", 1051},
    {u"sl", 1060}, {u"sl-SI", 1060},
    {u"sq", 1052}, {u"sq-AL", 1052},
    {u"sv", 1053}, {u"sv-SE", 1053}, {u"sv-FI", 2077},
    {u"sw", 1089}, {u"sw-KE", 1089},
    {u"ta", 1097}, {u"ta-IN", 1097},
    {u"th", 1054}, {u"th-TH", 1054},
    {u"tr", 1055}, {u"tr-TR", 1055},
    {u"uk", 1058}, {u"uk-UA", 1058},
    {u"ur", 1056}, {u"ur-PK", 1056},
    {u"vi", 1066}, {u"vi-VN", 1066},
    {u"zh", 2052}, {u"zh-CN", 2052}, {u"zh-TW", 1028}, {u"zh-HK", 3076}, {u"zh-SG", 4100},
    {u"zh-MO", 5124},
};
// clang-format on

std::optional<quint16> findId(QStringView locale)
{
    // Compares exactly, letter case included, so the parts must arrive spelled as in the table:
    // "de-AT" is found, "DE-at" is not.
    const auto found =
        std::find_if(std::begin(LanguageIds), std::end(LanguageIds),
                     [locale](const LanguageId &entry) { return entry.locale == locale; });
    if (found == std::end(LanguageIds))
        return std::nullopt;
    return found->id;
}

} // namespace

std::optional<quint16> LanguageIdForLocale(QStringView localeName)
{
    // parts stays in scope for both lookups. An empty language ends the search here, before a key
    // such as "-DE" could be built.
    const LocaleParts parts = SplitLocaleName(localeName);
    if (parts.language.isEmpty())
        return std::nullopt;
    if (!parts.region.isEmpty()) {
        // findId takes a view, so the joined text is made a QString that lives until the call has
        // returned; the result is a plain number and keeps no hold on it. "de" with "AT" gives
        // 3079 at once, while "de" with "BE" is not in the table and falls through to "de", 1031.
        if (const std::optional<quint16> id = findId(QString(parts.language + u'-' + parts.region)))
            return id;
    }
    return findId(parts.language);
}

QList<quint16> UserInterfaceLanguageIds(const LocaleEnvironment &environment)
{
    QList<quint16> ids;
    for (const QString &language : environment.uiLanguages()) {
        const std::optional<quint16> id = LanguageIdForLocale(language);
        // Different names can share an id, as "nb" and "no" both give 1044; the first one fixes
        // the place in the list and later ones are dropped. Names without an id are passed over
        // without ending the loop.
        if (id && !ids.contains(*id))
            ids.append(*id);
    }
    return ids;
}

bool IsEnglishLanguageId(quint16 id)
{
    // The low ten bits of a language id name the language, the rest its region.
    constexpr quint16 PrimaryLanguageMask = 0x3FF;
    constexpr quint16 English = 0x09;
    // For example, 2057 (en-GB) is 0x809 and leaves 0x09, so it counts as English; 1031 (de-DE) is
    // 0x407 and leaves 0x07. A region added to the table later therefore needs no change here.
    return (id & PrimaryLanguageMask) == English;
}
