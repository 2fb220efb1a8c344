/*
 * Maps language names to flag pictures through one table whose row numbers are the picture
 * indexes. A caller turns a name into an index and the index into an icon, whose resource path is
 * built from the row's picture name.
 */
#include "languagepictures.h"

#include <QStringView>

namespace {

struct PictureEntry
{
    QStringView picture;
    // Empty for the pictures that show no language.
    QStringView language;
};

// Rows must keep their places, as the header's constants count on them: tick_button is 32, copy
// 33, flag 34. A row too few would still compile and leave an empty entry at the end.
constexpr PictureEntry Pictures[LanguagePictureCount] = {
    {u"xx", u""},
    {u"english", u"English"},
    {u"de", u"German"},
    {u"fr", u"French"},
    {u"tr", u"Turkish"},
    {u"al", u"Albanian"},
    {u"sa", u"Arabic"},
    {u"bg", u"Bulgarian"},
    {u"cn", u"ChineseSimplified"},
    {u"tw", u"ChineseTraditional"},
    {u"cz", u"Czech"},
    {u"nl", u"Dutch"},
    {u"fi", u"Finnish"},
    {u"gr", u"Greek"},
    {u"il", u"Hebrew"},
    {u"hu", u"Hungarian"},
    {u"it", u"Italian"},
    {u"jp", u"Japanese"},
    {u"kr", u"Korean"},
    {u"ir", u"Persian"},
    {u"pl", u"Polish"},
    {u"br", u"PortugueseBrazil"},
    {u"pt", u"PortuguesePortugal"},
    {u"ro", u"Romanian"},
    {u"ru", u"Russian"},
    {u"si", u"Slovenian"},
    {u"es", u"Spanish"},
    {u"se", u"Swedish"},
    {u"ua", u"Ukrainian"},
    {u"vi", u"Vietnamese"},
    {u"sk", u"Slovak"},
    {u"us", u""},
    {u"tick_button", u""},
    {u"copy", u""},
    {u"flag", u""},
    {u"ab", u"Abkhazian"},
    {u"no", u"Norwegian"},
    {u"ca", u"Catalan"},
    {u"in", u"Hindi"},
};

} // namespace

// The index is not checked and must be from 0 to 38.
QString LanguagePictureName(int index)
{
    return Pictures[index].picture.toString();
}

int LanguagePictureIndex(const QString &languageName)
{
    // The empty name must not find the pictures that show no language.
    if (languageName.isEmpty())
        return UnknownLanguagePicture;
    for (int index = 0; index < LanguagePictureCount; ++index) {
        if (Pictures[index].language == languageName)
            return index;
    }
    return UnknownLanguagePicture;
}

QIcon LanguagePicture(int index)
{
    // Index 2, for example, gives ":/flags/de.svg".
    return QIcon(u":/flags/"_qs + LanguagePictureName(index) + u".svg"_qs);
}
