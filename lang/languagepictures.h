#pragma once

#include <QIcon>
#include <QString>

// The pictures of the language dialog in the order of its image list: the flags of the
// languages, and the pictures of the OK button and the "Copy" entry.

inline constexpr int LanguagePictureCount = 39;
// Shown for every language name the table lacks.
inline constexpr int UnknownLanguagePicture = 0;
inline constexpr int TickButtonPicture = 32;
inline constexpr int CopyPicture = 33;
inline constexpr int FlagPicture = 34;

// The picture's name, which is also its file's name in the resources' "flags" folder.
QString LanguagePictureName(int index);

// The picture shown for a language name, compared exactly (letter case included);
// UnknownLanguagePicture for any name the table lacks, the empty name included.
int LanguagePictureIndex(const QString &languageName);

// The picture, drawn from its vector file at whatever size and scale it is shown.
QIcon LanguagePicture(int index);
