/*
 * Judges characters by Unicode category and replaces them one for one, so "a\r\n" becomes "a" and
 * two U+FFFD.
 */
#include "controlcharacters.h"

#include <algorithm>

bool IsControlCharacter(QChar character)
{
    switch (character.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString ControlCharactersReplaced(QString text)
{
    std::ranges::replace_if(text, IsControlCharacter, QChar::ReplacementCharacter);
    return text;
}
